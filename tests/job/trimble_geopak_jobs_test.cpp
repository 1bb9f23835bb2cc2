// Jobs with the Trimble, Geopak and Geodimeter formats over the real engine:
// whole files against their expected outputs, round trips through the
// delimited format, the waypoint name dialog, header faults and the targets
// refused with a geographic projection.

#include <gtest/gtest.h>

#include "job/job_fixture.h"
#include "ui/frmtrevowaypointname.h"

namespace trevo::test {
namespace {

class SurveyJob : public JobTest {
 protected:
  std::string Fixture(const std::string& name) { return FixturePath("survey/" + name).string(); }
  std::string Expected(const std::string& name) { return ReadBytes(FixturePath("survey/" + name)); }
  // Setup for one of several jobs in a test: the window takes the new files
  // as start-up hands them over, without file dialogs.
  void Next(int src, int tgt, const std::string& srcFile, const std::string& tgtFile, int sp, int tp,
            char su = 'E', char tu = 'E') {
    window->Shown = false;
    Setup(src, tgt, srcFile, tgtFile, sp, tp, su, tu);
    window->txtSourceFile.SetText(srcFile);
    window->txtTargetFile.SetText(tgtFile);
  }
};

TEST_F(SurveyJob, FilesConvertToTheirExpectedOutputs) {
  struct Case {
    const char* source;
    int src, tgt, sp, tp;
    char su, tu;
    const char* expected;
  };
  // Same-zone jobs keep the coordinates, so those outputs can be read against
  // their sources; the geographic log was checked against PROJ's lcc with the
  // zone's parameters (1001: 806326.251, 145530.494).
  const Case cases[] = {
      {"geopak-xy.txt", kSrcGeopakPrint, kTgtGeopakNE, 3, 3, 'E', 'E', "geopak-xy-to-ne.txt"},
      {"geopak-xy.txt", kSrcGeopakPrint, kTgtGeodimeterAlignment, 3, 3, 'E', 'M', "geopak-xy-to-alignment.txt"},
      {"trimble-geographic.log", kSrcTrimblePN, kTgtTrimbleWaypoints, 0, 3, 'E', 'M',
       "trimble-geographic-to-waypoints.txt"},
      {"trimble-stateplane.log", kSrcTrimblePN, kTgtGeodimeterControl, 3, 3, 'M', 'M',
       "trimble-stateplane-to-control.txt"},
      // The same logs with their blocks run together or parted by lines of
      // TABs, ending in a DOS end-of-file byte: the same points.
      {"trimble-geographic-run-together.log", kSrcTrimblePN, kTgtTrimbleWaypoints, 0, 3, 'E', 'M',
       "trimble-geographic-to-waypoints.txt"},
      {"trimble-stateplane-run-together.log", kSrcTrimblePN, kTgtGeodimeterControl, 3, 3, 'M', 'M',
       "trimble-stateplane-to-control.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ui.Boxes.clear();
    Next(c.src, c.tgt, Fixture(c.source), Path("out.txt"), c.sp, c.tp, c.su, c.tu);
    Convert();
    EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes[0].Text;
    EXPECT_EQ(ReadBytes(Path("out.txt")), Expected(c.expected));
  }
}

TEST_F(SurveyJob, RoundTripsThroughTheDelimitedFormat) {
  struct Case {
    const char* source;
    int src, tgt, sp;
    char su;
  };
  // A Coords.log read straight into waypoints, or first into a delimited file
  // that is then read back, gives the same waypoints; so does a Geopak print
  // without features into an NE input file.
  const Case cases[] = {
      {"trimble-stateplane.log", kSrcTrimblePN, kTgtTrimbleWaypoints, 3, 'M'},
      {"geopak-ne.txt", kSrcGeopakPrint, kTgtGeopakNE, 3, 'E'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Next(c.src, c.tgt, Fixture(c.source), Path("direct.txt"), c.sp, c.sp, c.su, c.su);
    Convert();
    Next(c.src, kTgtDelimited, Fixture(c.source), Path("mid.csv"), c.sp, c.sp, c.su, c.su);
    Convert();
    Next(kSrcDelimited, c.tgt, Path("mid.csv"), Path("again.txt"), c.sp, c.sp, c.su, c.su);
    Convert();
    EXPECT_TRUE(ui.Boxes.empty()) << ui.Boxes[0].Text;
    const std::string direct = ReadBytes(Path("direct.txt"));
    EXPECT_NE(direct.find("\r\n", direct.find("\r\n") + 2), std::string::npos) << "points were written";
    EXPECT_EQ(ReadBytes(Path("again.txt")), direct);
  }
}

// Unattended, every line of a print points report that holds numbers where
// the coordinates go is either written or named on standard error, and the
// input file holds the points in order with their features and descriptions.
TEST_F(SurveyJob, GeopakPrintPointsUnattendedWriteOrNameEveryPoint) {
  struct Case {
    const char* source;
    std::vector<std::string> said;
    std::vector<std::string> written;  // the point lines of the NE input file
  };
  const Case cases[] = {
      {"geopak-right-aligned.txt",
       {"line 7: passed over: not a point line", "3 of 4 points converted"},
       {"STO POI 7  N 592169.402  E 2647094.452  EL 912.350  FEA FENCE",
        "STO POI 88  N 592200.250  E 2647150.500  EL 905.500  DES \"OLD FEATURE REMOVED\"",
        "STO POI 1003  N 592300.000  E 2647200.000  EL 1015.200"}},
      {"geopak-stray-star.txt",
       {"4 of 4 points converted"},
       {"STO POI 1001  N 592169.402  E 2647094.452  EL 912.350", "STO POI 1002  N 592200.250  E 2647150.500  EL 905.500",
        "STO POI *1003  N 592300.000  E 2647200.000  EL 1015.200  FEA IRON ROD",
        "STO POI 1004  N 592350.000  E 2647250.000  EL 1020.000"}},
      {"geopak-form-feed.txt",
       {"2 of 2 points converted"},
       {"STO POI 1001  N 592169.402  E 2647094.452  EL 912.350", "STO POI 1002  N 592200.250  E 2647150.500  EL 905.500"}},
      {"geopak-elevations.txt",
       {"line 3, point 1001: elevation \"1,234.5 ft\" is not a number",
        "line 4, point 1002: elevation \"2,5\" is not a number", "3 of 5 points converted"},
       {"STO POI 1003  N 592300.000  E 2647200.000  EL 1015.200", "STO POI 1004  N 592350.000  E 2647250.000  EL 0.000",
        "STO POI 1005  N 592400.000  E 2647300.000  EL 912.350"}},
  };
  state.BatchMode = BatchKind::kQuietBatch;
  window->ChkSuppress.SetValue(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> said;
    job->Diagnostics = [&said](const std::string& line) { said.push_back(line); };
    Next(kSrcGeopakPrint, kTgtGeopakNE, Fixture(c.source), Path("out.txt"), 3, 3);
    Convert();
    EXPECT_EQ(said, c.said);
    std::vector<std::string> lines = Lines(ReadBytes(Path("out.txt")));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "$ END");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), c.written);
  }

  // A description with double quotes of its own is written with blanks for
  // them, and the run says so.
  std::vector<std::string> said;
  job->Diagnostics = [&said](const std::string& line) { said.push_back(line); };
  const std::string report = File("quotes.txt",
                                  "   Point      X Coordinate   Y Coordinate   Station      Elevation\r\n"
                                  "----------- -------------- -------------- ------------ ------------\r\n"
                                  "1001          2647094.452     592169.402  10+00.00     912.35\r\n"
                                  "           Description: 6\" IRON PIN\r\n");
  Next(kSrcGeopakPrint, kTgtGeopakXY, report, Path("out.txt"), 3, 3);
  Convert();
  EXPECT_EQ(said, (std::vector<std::string>{"line 3, point 1001 \"6  IRON PIN\": double quotes in the description "
                                            "written as blanks",
                                            "1 of 1 points converted"}));
  const std::vector<std::string> lines = Lines(ReadBytes(Path("out.txt")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "STO POI 1001  X 2647094.452  Y 592169.402  EL 912.350  DES \"6  IRON PIN\"");
}

TEST_F(SurveyJob, WaypointNameDialogChoosesTheNameAndCancelTouchesNothing) {
  Setup(kSrcTrimblePN, kTgtTrimbleWaypoints, Fixture("trimble-geographic.log"), Path("wp.txt"), 0, 3, 'E', 'M');
  WriteBytes(Path("wp.txt"), "old waypoints\r\n");
  // Cancel: the dialog opened with the last choice, no file is touched.
  ui.ModalActions.push_back([](ModalWindow w, WindowModel* m) {
    ASSERT_EQ(w, ModalWindow::kWaypointName);
    auto& d = dynamic_cast<frmTrevoWaypointName&>(*m);
    EXPECT_TRUE(d.optUsePN.Value());
    d.Shown = true;
    d.optUsePD.SetValue(true);
    d.cmdCancel.Click();
  });
  Convert();
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kEndedQuietly);
  EXPECT_EQ(state.ErrorMessage, "");
  EXPECT_EQ(state.Job.WaypointNameSource.str(), "PN");
  EXPECT_EQ(ReadBytes(Path("wp.txt")), "old waypoints\r\n");
  EXPECT_FALSE(std::filesystem::exists(Path("report.rpt")));

  // Continue with the description: the names are the descriptions, and a
  // point without one falls back to its number.
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) {
    auto& d = dynamic_cast<frmTrevoWaypointName&>(*m);
    d.Shown = true;
    d.optUsePD.SetValue(true);
    d.cmdContinue.Click();
  });
  Convert();
  EXPECT_EQ(state.Job.WaypointNameSource.str(), "PD");
  auto lines = Lines(ReadBytes(Path("wp.txt")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(lines[1].rfind(',')), ",\"FENCE CORNE\"");
  EXPECT_EQ(lines[2].substr(lines[2].rfind(',')), ",\"WITNESS POS\"");
  EXPECT_EQ(lines[3].substr(lines[3].rfind(',')), ",\"1003 IRON P\"");

  // The next job opens the dialog on the kept choice; without stationing the
  // ST choice falls back to the numbers.
  ui.ModalActions.push_back([](ModalWindow, WindowModel* m) {
    auto& d = dynamic_cast<frmTrevoWaypointName&>(*m);
    EXPECT_TRUE(d.optUsePD.Value());
    d.Shown = true;
    d.optUseST.SetValue(true);
    d.cmdContinue.Click();
  });
  Convert();
  lines = Lines(ReadBytes(Path("wp.txt")));
  EXPECT_EQ(lines[1].substr(lines[1].rfind(',')), ",\"1001\"");

  // Unattended the dialog is not shown and the kept choice holds.
  ui.Modals.clear();
  state.BatchMode = BatchKind::kQuietBatch;
  Convert();
  EXPECT_TRUE(ui.Modals.empty());
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
}

TEST_F(SurveyJob, HeaderFaultsLeaveAnExistingTargetAsItWas) {
  struct Case {
    std::string bytes;
    int src, tgt, sp;
    std::string text, title;
  };
  const Case cases[] = {
      {"Datum : NAD-27\r\nPOINT\r\n---\r\n1 A\r\n", kSrcTrimblePN, kTgtGeodimeterControl, 3,
       "This Trimble Coords.log file is not for the North American Datum of 1983.  Please correct this.",
       "Invalid Trimble Coords.log file"},
      {"Zone : Kestava North\r\nPOINT\r\n---\r\n", kSrcTrimblePD, kTgtGeopakXY, 3,
       "This Trimble Coords.log file does not contain Kestava Central state plane coordinates.  Please correct "
       "this.",
       "Invalid Trimble Coords.log file"},
      {"Datum : NAD-83\r\nCoordinate System : UTM\r\nPOINT\r\n---\r\n", kSrcTrimblePD, kTgtGeopakXY, 104,
       "This Trimble Coords.log file is for the North American Datum of 1983, but the source projection is on the "
       "North American Datum of 1927.  Please correct this.",
       "Invalid Trimble Coords.log file"},
      {"just a note\r\n", kSrcGeopakPrint, kTgtTrimbleWaypoints, 3, "No Geopak Points Found in\r\n", "Invalid Geopak File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui.Boxes.clear();
    const std::string source = File("in.txt", c.bytes);
    WriteBytes(Path("out.txt"), "kept\r\nas it was");
    Next(c.src, c.tgt, source, Path("out.txt"), c.sp, c.sp);
    Convert();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    const std::string text = c.src == kSrcGeopakPrint ? c.text + source : c.text;
    EXPECT_EQ(ui.Boxes[0].Text, text);
    EXPECT_EQ(ui.Boxes[0].Title, c.title);
    EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kExclamation);
    EXPECT_EQ(ReadBytes(Path("out.txt")), "kept\r\nas it was");
    EXPECT_EQ(state.ErrorMessage, "");
  }
}

TEST_F(SurveyJob, GeographicTargetsRefused) {
  File("in.txt", "45.3,93.15,A,1\r\n");
  struct Case {
    int tgt;
    std::string text;
  };
  const std::string why =
      " format not valid with NAD27 or NAD83 lat/long map projection:\r\nits coordinates are written as lengths "
      "rounded to the chosen accuracy, which would put latitudes and longitudes up to 100 m off.";
  const Case cases[] = {
      {kTgtGeodimeterControl, "Geodimeter Raw format not valid with NAD27 or NAD83 lat/long map projection"},
      {kTgtGeodimeterAlignment, "Geodimeter Raw Alignment" + why},
      {kTgtGeopakXY, "Geopak Input" + why},
      {kTgtGeopakNE, "Geopak Input" + why},
  };
  for (const Case& c : cases) {
    for (int tp : {0, 103}) {
      ui.Boxes.clear();
      Next(kSrcDelimited, c.tgt, Path("in.txt"), Path("out.txt"), 3, tp);
      Convert();
      ASSERT_EQ(ui.Boxes.size(), 1u) << c.tgt;
      EXPECT_EQ(ui.Boxes[0].Text, c.text);
      EXPECT_EQ(ui.Boxes[0].Title, "Invalid target combination");
      EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kRefused);
      EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
    }
  }
}

}  // namespace
}  // namespace trevo::test
