// The survey formats through whole jobs: each format to itself with the same
// projection on both sides, files written read back to the same points, the
// job faults of the formats interactive and unattended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "job/job_fixture.h"

namespace trevo::test {
namespace {

// Runs whole conversions through the program's window and compares the bytes of the target.
// Formats are numbered here as Setup takes them: 2 is UCC, 3 the NGS Blue Book, 4 SDMS.
class SurveyJob : public JobTest {
 protected:
  // Converts fixture survey/<name> and returns the target's bytes.
  std::string Run(int format, const std::string& name, int sp, int tp, char su, char tu,
                  const std::string& target = "out", const std::function<void()>& before = {}) {
    // The framework has already called SetUp once for the test; this further call throws away
    // anything the test set before Run. Settings that must hold during the job therefore go into
    // the before function, which runs on the fresh program.
    SetUp();  // a fresh program for every job
    if (before) before();
    Setup(format, format, File(name, ReadBytes(FixturePath("survey/" + name))), Path(target), sp, tp, su, tu);
    window->ChkSuppress.SetValue(true);
    // Cleared as late as possible, so that the boxes left afterwards come from the conversion
    // alone.
    ui.Boxes.clear();
    Convert();
    return ReadBytes(Path(target));
  }
  // Converts a file written by a job once more, the same way.
  std::string Again(int format, const std::string& bytes, int sp, int tp, char su, char tu) {
    // The bytes come in as a value, so the second job does not depend on the first one's files.
    // For the way back the caller swaps the two unit letters.
    SetUp();
    window->ChkSuppress.SetValue(true);
    Setup(format, format, File("again.in", bytes), Path("again.out"), sp, tp, su, tu);
    Convert();
    return ReadBytes(Path("again.out"));
  }
  // Asks for both the outcome and the closing message. The ASSERT leaves only this method when it
  // fails, and the calling test goes on.
  void ExpectFinished() {
    EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
    ASSERT_FALSE(ui.Boxes.empty());
    EXPECT_EQ(ui.Boxes.back().Text, "Output File Written");
  }
};

TEST_F(SurveyJob, UccToUccKeepsEveryColumnAndReadsBack) {
  const std::string out = Run(2, "plain.ucc", 3, 3, 'E', 'E');
  ExpectFinished();
  EXPECT_EQ(out, ReadBytes(FixturePath("survey/plain.expected.ucc")));
  // Reading its own output must give the same bytes again, so nothing may shift by a column or be
  // added a second time, the tag line included.
  EXPECT_EQ(Again(2, out, 3, 3, 'E', 'E'), out);
}

TEST_F(SurveyJob, UccAlignmentFeetToMetersAndBack) {
  const std::string out = Run(2, "alignment.ucc", 3, 3, 'E', 'M');
  ExpectFinished();
  EXPECT_EQ(out, ReadBytes(FixturePath("survey/alignment.meters.ucc")));
  // Back in feet: the stations and the distance radius come home; the degree
  // of curve became a radius.
  const auto lines = Lines(Again(2, out, 3, 3, 'M', 'E'));
  ASSERT_EQ(lines.size(), 4u);
  // Columns 10 to 34: the station right-aligned in twelve, then the radius and the letter of the
  // curve's direction. Both are back to the feet they started from.
  EXPECT_EQ(lines[1].substr(9, 25), "    12+34.56   1145.916 R");
  EXPECT_EQ(lines[2].substr(9, 25), "    15+00.00   1145.916  ");
  // Only the station is compared on this line; the columns after it are left out.
  EXPECT_EQ(lines[3].substr(9, 13), "    17+65.44 ");
}

// Covers both kinds of record: *81* with plane coordinates under projection 3, and *80* with
// latitude and longitude under projection 0. Each output must also survive a second pass
// unchanged.
TEST_F(SurveyJob, BlueBookToBlueBook) {
  std::string out = Run(3, "points81.blu", 3, 3, 'M', 'M');
  ExpectFinished();
  EXPECT_EQ(out, ReadBytes(FixturePath("survey/points81.expected.blu")));
  EXPECT_EQ(Again(3, out, 3, 3, 'M', 'M'), out);

  out = Run(3, "points80.blu", 0, 0, 'M', 'M');
  ExpectFinished();
  EXPECT_EQ(out, ReadBytes(FixturePath("survey/points80.expected.blu")));
  EXPECT_EQ(Again(3, out, 0, 0, 'M', 'M'), out);
}

TEST_F(SurveyJob, BlueBookLatLongIsPackedWhateverTheButtonsSay) {
  // The decimal degrees button is on before the job starts, yet the result must equal the file
  // expected without it, and the job's angle format ends as "S".
  const std::string out = Run(3, "points80.blu", 0, 0, 'M', 'M', "out", [this] { window->btnDD.SetValue(true); });
  EXPECT_EQ(state.Job.AngleFormat, "S");
  EXPECT_EQ(out, ReadBytes(FixturePath("survey/points80.expected.blu")));
}

TEST_F(SurveyJob, BlueBookBlankNumbersAreNumberedEvenWhenBlanksAreAllowed) {
  const auto lines = Lines(Run(3, "points81.blu", 3, 3, 'M', 'M', "out", [this] {
    window->chkAllowBlank.SetValue(true);
    // Two records have no number: they get 100 and 100 + 5, written with four digits in columns 11
    // to 14, and the next free number is then 110.
    state.Job.NextPointNumber = 100;
    state.Job.PointIncrement = 5;
  }));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(10, 4), "0100");
  EXPECT_EQ(lines[3].substr(10, 4), "0105");
  EXPECT_EQ(state.Job.NextPointNumber, 110);
}

// The sample also holds a record without coordinates, which gives no point, so just the bytes are
// compared and not the outcome.
TEST_F(SurveyJob, SdmsToSdms) {
  const std::string out = Run(4, "sample.sdms", 3, 3, 'E', 'E');
  EXPECT_EQ(out, ReadBytes(FixturePath("survey/sample.expected.sdms")));
  EXPECT_EQ(Again(4, out, 3, 3, 'E', 'E'), out);
}

TEST_F(SurveyJob, SdmsFromAnotherFormat) {
  Setup(2, 4, File("in.ucc", ReadBytes(FixturePath("survey/plain.ucc"))), Path("out.sdms"), 3, 3, 'E', 'M');
  window->ChkSuppress.SetValue(true);
  Convert();
  const auto lines = Lines(ReadBytes(Path("out.sdms")));
  // The lines up to index 8 are looked at below, so a shorter file has to stop the test here.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[1], "HD:NAD83");
  EXPECT_EQ(lines[2], "CM:Projection=Kestava State Plane Central NAD83");
  EXPECT_EQ(lines[3], "CM:Units=METERS");
  EXPECT_EQ(lines[4], "AC:SS");
  EXPECT_EQ(lines[5], "PN:0001");
  EXPECT_EQ(lines[6], "PH:MON");
  EXPECT_EQ(lines[7], "OW:ARDL");
  // A search from position 0 tests only how the line begins; what follows the four digits is left
  // open.
  EXPECT_EQ(lines[8].rfind("OD:0002", 0), 0u);
}

TEST_F(SurveyJob, UccFromSdmsGetsTheDefaultTail) {
  Setup(4, 2, File("in.sdms", ReadBytes(FixturePath("survey/sample.sdms"))), Path("out.ucc"), 3, 3);
  window->ChkSuppress.SetValue(true);
  Convert();
  const auto lines = Lines(ReadBytes(Path("out.ucc")));
  // The tag line and two points; the third record of the sample has no coordinates and leaves no
  // line. Number 101 is filled up to 0101, and X and Y touch because each fills its fixed columns.
  ASSERT_EQ(lines.size(), 3u);
  // PH, OW and OD of the SDMS record do not reach columns 65-80.
  EXPECT_EQ(lines[1], "0101BRASS CAP                     2647094.452592169.402  1234.56  MONARDL23CXXXX");
}

TEST_F(SurveyJob, TabFaultKeepsThePointsBeforeItButIsNoSuccess) {
  const std::string good = "0001A                             2647094.452592169.402\r\n";
  File("out.ucc", "old target\r\n");
  // Two good records stand before the TAB and one after it. The last must not be written, although
  // it is valid by itself.
  Setup(2, 2, File("tab.ucc", good + good + "0003\tC\r\n" + good), Path("out.ucc"), 3, 3);
  window->ChkSuppress.SetValue(true);
  ui.Boxes.clear();
  Convert();
  EXPECT_NE(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  // Exactly one box: the fault is shown and no message of success follows it.
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Invalid UCC file");
  EXPECT_EQ(ui.Boxes[0].Text.rfind("This UCC file contains at least one TAB.  Please correct this.\r\n"
                                   "The output file will be complete to the first line with a TAB.",
                                   0),
            0u)
      << ui.Boxes[0].Text;
  EXPECT_EQ(Lines(ReadBytes(Path("out.ucc"))).size(), 3u);  // tag line and two points
}

TEST_F(SurveyJob, HeaderFaultsLeaveTheOldTarget) {
  const struct {
    int format;
    std::string bytes, text, title;
    char units;
  } cases[] = {
      {2, "$ nothing\r\n   \r\n", "This UCC file does not contain any valid records.  Please correct this.",
       "Invalid UCC file", 'E'},
      {3, "000010*80*0001\r\n", "This NGS file does not contain any valid records.  Please correct this.",
       "Invalid NGS file", 'M'},
      {4, "", "This SDMS file does not contain valid coordinates.  Please correct this.", "Invalid SDMS file", 'E'},
      {4, "JB:x\r\nAC:PR\r\n", "This SDMS file does not contain valid coordinates.  Please correct this.",
       "Invalid SDMS file", 'E'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case needs a fresh program, as the loop runs four jobs within one test.
    SetUp();
    File("out", "old target\r\n");
    Setup(c.format, c.format, File("in", c.bytes), Path("out"), 3, 3, c.units, c.units);
    ui.Boxes.clear();
    Convert();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Text, c.text);
    EXPECT_EQ(ui.Boxes[0].Title, c.title);
    EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kExclamation);
    // A fault found in the header comes before any point, so the old file stays byte for byte and
    // no out.partial remains. A fault at a later record, as in the TAB test, replaces the target
    // with the points read so far.
    EXPECT_EQ(ReadBytes(Path("out")), "old target\r\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out.partial")));
  }
}

TEST_F(SurveyJob, InvalidBlueBookRecordKeepsThePointsBeforeIt) {
  const std::string bad = "000070*81*0009BAD                            18049X702  806838123\r\n";
  // The line end put before the bad record makes sure that it stands on a line of its own,
  // whatever the fixture ends with.
  Setup(3, 3, File("in.blu", ReadBytes(FixturePath("survey/points81.blu")) + "\r\n" + bad), Path("out.blu"), 3, 3,
        'M', 'M');
  window->ChkSuppress.SetValue(true);
  ui.Boxes.clear();
  Convert();
  EXPECT_NE(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text.rfind("Invalid *81* Record Found", 0), 0u) << ui.Boxes[0].Text;
  EXPECT_EQ(ui.Boxes[0].Title, "Blue Book File Error");
  // As many lines as points81.blu gives without the bad record, so all its points were kept and
  // the bad one was not written.
  EXPECT_EQ(Lines(ReadBytes(Path("out.blu"))).size(), 4u);
}

// The built program, unattended.
ProgramRun Trevo(const TempDir& dir, const std::string& args) { return RunTrevo(dir.path(), args); }

TEST(SurveyBatch, FaultsOnStandardErrorWithStatus1) {
  TempDir dir;
  const std::string good = "0001A                             2647094.452592169.402\r\n";
  WriteBytes(dir / "tab.ucc", good + "0002\tB\r\n");
  // On the command line formats and projections count from 1, so -SF3 is format 2 of the window
  // tests and -SP4 is projection 3.
  ProgramRun run = Trevo(dir, "-Q tab.ucc out.ucc -SF3 -TF3 -SP4 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  // The text is that of the message box, but after a prefix and with plain line feeds instead of
  // CR LF.
  EXPECT_NE(run.err.find("Batch Mode Error: This UCC file contains at least one TAB.  Please correct this.\n"
                         "The output file will be complete to the first line with a TAB.\n"),
            std::string::npos)
      << run.err;
  // The tag line and the one point before the TAB: an unattended run keeps the finished part as
  // well, though its status is 1.
  EXPECT_EQ(Lines(ReadBytes(dir / "out.ucc")).size(), 2u);

  WriteBytes(dir / "empty.ucc", "$ nothing\r\n");
  WriteBytes(dir / "old.ucc", "old\r\n");
  run = Trevo(dir, "-Q empty.ucc old.ucc -SF3 -TF3 -SP4 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Batch Mode Error: This UCC file does not contain any valid records.  Please correct this.\n"),
            std::string::npos)
      << run.err;
  // Without a valid record the existing target is left alone here too.
  EXPECT_EQ(ReadBytes(dir / "old.ucc"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "old.ucc.partial"));

  WriteBytes(dir / "in.sdms", "JB:x\r\n");
  run = Trevo(dir, "-Q in.sdms out.sdms -SF5 -TF5 -SP4 -TP4 -SUE -TUE");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Batch Mode Error: This SDMS file does not contain valid coordinates.  Please correct this.\n"),
            std::string::npos)
      << run.err;

  WriteBytes(dir / "in.blu", ReadBytes(FixturePath("survey/points81.blu")) +
                                 "\r\n000070*81*0009BAD                            18049X702  806838123\r\n");
  run = Trevo(dir, "-Q in.blu out.blu -SF4 -TF4 -SP4 -TP4 -SUM -TUM");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Batch Mode Error: Invalid *81* Record Found\n"), std::string::npos) << run.err;
  EXPECT_EQ(Lines(ReadBytes(dir / "out.blu")).size(), 4u);

  // A record without coordinates is named and counts for status 4.
  WriteBytes(dir / "in2.sdms", "AC:SS\r\nPN:1\r\nYC:592169.402\r\nXC:2647094.452\r\nAC:SS\r\nPN:2\r\nPD:NONE\r\n");
  run = Trevo(dir, "-Q in2.sdms out2.sdms -SF5 -TF5 -SP4 -TP4 -SUE -TUE");
  // Status 4 and not 1: a record passed over does not stop the job as a fault does.
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("line 5, point 2 \"NONE\": no coordinates"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace trevo::test
