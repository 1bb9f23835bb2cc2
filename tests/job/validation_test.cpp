#include <gtest/gtest.h>

#include <filesystem>

#include "job/job_fixture.h"

namespace trevo::test {
namespace {

struct RefusalCase {
  const char* note;
  int src, tgt, sp, tp;
  char su, tu;
  const char* text;  // prefix of the box text
  const char* title;
  BoxStyle style;
};

class Validation : public JobTest {};

TEST_F(Validation, RefusalsTable) {
  const char* k80LL = "Ardel 80 column format not valid with NAD27 or NAD83 lat/long map projection";
  const char* k80Utm = "Ardel 80 column format not valid with NAD27 or NAD83 UTM map projection";
  const char* kSrc = "Invalid source combination";
  const char* kTgt = "Invalid target combination";
  const RefusalCase cases[] = {
      {"both user-defined", 1, 1, 263, 263, 'E', 'E',
       "Both Source and Target Map Projections cannot be 'User Defined Project'", "Invalid conversion combination",
       BoxStyle::kOkOnly},
      {"batch-only code", 1, 1, 269, 3, 'E', 'E', "For DWL or RBT batch calculations only", "Invalid map projection",
       BoxStyle::kOkOnly},
      {"80-column source, lat/long", 2, 1, 0, 3, 'E', 'E', k80LL, kSrc, BoxStyle::kOkOnly},
      {"80-column source, UTM", 2, 1, 104, 3, 'E', 'E', k80Utm, kSrc, BoxStyle::kExclamation},
      {"Trimble PN, UTM", 5, 1, 1, 3, 'E', 'E',
       "Trimble Coords.log format not valid with NAD27 or NAD83 UTM map projection", kSrc, BoxStyle::kExclamation},
      {"Blue Book source, state plane in feet", 3, 1, 3, 3, 'E', 'E',
       "Units must be meters in NGS files containing state plane coordinates", kSrc, BoxStyle::kExclamation},
      {"Blue Book source, county", 3, 1, 25, 3, 'M', 'E',
       "NGS Blue Book format not valid with a county map projection or project coordinate system", kSrc,
       BoxStyle::kExclamation},
      {"Trimble PN, user project counts as project system", 5, 1, 263, 3, 'E', 'E',
       "Trimble Coords.log format not valid with a county map projection or project coordinate system", kSrc,
       BoxStyle::kExclamation},
      {"keyboard to 80-column, lat/long target", 0, 2, 3, 0, 'E', 'E', k80LL, kTgt, BoxStyle::kExclamation},
      {"80-column target, UTM", 1, 2, 3, 1, 'E', 'E', k80Utm, kTgt, BoxStyle::kExclamation},
      {"Blue Book target, state plane in feet", 1, 3, 3, 106, 'E', 'E',
       "Units must be meters in NGS Blue Book files containing state plane coordinates.", kTgt, BoxStyle::kOkOnly},
      {"Blue Book target, county", 1, 3, 3, 25, 'E', 'M',
       "NGS Blue Book format not valid with a county map projection or county coordinate system", kTgt,
       BoxStyle::kExclamation},
      {"Geodimeter control, lat/long", 1, 7, 3, 0, 'E', 'E',
       "Geodimeter Raw format not valid with NAD27 or NAD83 lat/long map projection", kTgt, BoxStyle::kExclamation},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.note);
    SetUp();
    ui.Boxes.clear();
    const std::string in = File("in.csv", "45,93\r\n");
    Setup(c.src, c.tgt, in, Path("out.csv"), c.sp, c.tp, c.su, c.tu);
    ui.Boxes.clear();
    Convert();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Text.rfind(c.text, 0), 0u) << ui.Boxes[0].Text;
    EXPECT_EQ(ui.Boxes[0].Title, c.title);
    EXPECT_EQ(ui.Boxes[0].Style, c.style);
    EXPECT_EQ(state.ErrorMessage, ui.Boxes[0].Text);
    EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));  // nothing opened
  }
}

TEST_F(Validation, BatchModesReportRefusalsTheirOwnWay) {
  const std::string in = File("in.csv", "45,93\r\n");
  Setup(2, 1, in, Path("out.csv"), 0, 3);
  state.BatchMode = BatchKind::kQuietBatch;
  Convert();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(state.ErrorMessage, "Ardel 80 column format not valid with NAD27 or NAD83 lat/long map projection");

  state.BatchMode = BatchKind::kBatch;
  Convert();
  EXPECT_EQ(state.BatchMode, BatchKind::kInteractive);  // batch mode left: the window is shown first
  EXPECT_EQ(ui.MainWindowShown, 1);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Invalid source combination");
}

TEST_F(Validation, ReportsDisabledForScreenOutput) {
  Setup(0, 0, "", "", 0, 1);
  state.ErrorMessage = "kept";
  window->ChkSuppress.SetValue(true);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "Reports are Disabled");
  EXPECT_EQ(ui.Boxes[0].Title, "Warning");
  EXPECT_EQ(state.ErrorMessage, "kept");
  EXPECT_TRUE(ui.Modals.empty());  // nothing else happens
}

TEST_F(Validation, SameFileByNameOrByLinkIsRefused) {
  const std::string in = File("in.csv", "45,93\r\n");
  Setup(1, 1, in, in, 0, 3);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "Source file has same name as target file.");
  EXPECT_EQ(ui.Boxes[0].Title, "Conflicting file names");

  // Another name for the same file would destroy the source just the same.
  std::filesystem::create_symlink(in, Path("link.csv"));
  window->txtTargetFile.SetText(Path("link.csv"));
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "Source file has same name as target file.");
  EXPECT_EQ(ReadBytes(in), "45,93\r\n");

  // Names differing in letter case are different files here.
  window->txtTargetFile.SetText(Path("IN.csv"));
  ui.Boxes.clear();
  Convert();
  EXPECT_TRUE(std::filesystem::exists(Path("IN.csv")));
}

TEST_F(Validation, DatumChangeInformsAndRuns) {
  Setup(0, 0, "", "", 103, 2);
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoInput*>(m)->Done(); });
  Convert();
  ASSERT_GE(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Warning");
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kInformation);
  EXPECT_EQ(ui.Boxes[0].Text.rfind("You are converting between the 1927 and 1983 North American Datums,\r\n", 0), 0u);
  EXPECT_EQ(ui.Modals.at(0), ModalWindow::kKeyboardEntry);  // the job ran
  EXPECT_EQ(state.ErrorMessage, "");                          // cleared by a normal end

  ui.Boxes.clear();
  window->txtTargetProjection.SetText("104");
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) { static_cast<frmTrevoInput*>(m)->Done(); });
  Convert();
  EXPECT_TRUE(ui.Boxes.empty());  // 103 to 104: both NAD27
}

TEST_F(Validation, TrimblePdIsNotHeldToThePnRows) {
  // UTM and a county pass validation and meet the file's own header checks.
  for (int sp : {1, 25}) {
    ui.Boxes.clear();
    Setup(6, 1, File("in.log", "45,93\r\n"), Path("out.csv"), sp, 3);
    Convert();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Title, "Invalid Trimble Coords.log file");
    EXPECT_EQ(ui.Boxes[0].Text,
              "This Trimble Coords.log file does not contain valid coordinates.  Please correct this.");
  }
}

TEST_F(Validation, TrimbleLatLongQuestion) {
  const std::string in = File("in.csv", "45.3,93.15\r\n");
  Setup(1, 5, in, Path("out.txt"), 0, 0);
  ui.BoxAnswers.push_back(BoxAnswer::kNo);
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kYesNo);
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kEndedQuietly);

  ui.Boxes.clear();
  state.BatchMode = BatchKind::kQuietBatch;  // no question in batch mode
  Convert();
  EXPECT_TRUE(ui.Boxes.empty());
  // Longitude first, in signed decimal degrees.
  EXPECT_EQ(ReadBytes(Path("out.txt")),
            "$Trevo#0$ NAD83 Geographic NAD83 (Feet)\r\n-93.2500000,45.5000000,1000,\"1\"\r\n");
}

}  // namespace
}  // namespace trevo::test
