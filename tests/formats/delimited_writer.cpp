// The delimited writer, its header line, and files written and read back.

#include <gtest/gtest.h>

#include <cmath>

#include "core/formatting.h"
#include "formats/delimited/delimited.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

// Builds delimited lines from converted points and compares them as exact text, then reads lines
// back to show that writer and reader agree on a layout. The field list drives the line code by
// code, while the settings supply the rounding, the kind of coordinates and the job's date and
// time. A round trip returns the rounded, trimmed value, so inputs are either chosen to survive it
// exactly or compared after rounding. The header, the factor codes and the settings taken from a
// job are checked as well.
DelimFormat Layout(std::string_view list, char delim = ',', uint8_t form = 0) {
  DelimFormat f;
  f.Name = "test";
  f.Delim = delim;
  f.FieldList = list;
  f.LLForm = form;
  return f;
}

DelimitedWriteSettings Settings(int accuracy, bool geographic) {
  return DelimitedWriteSettings{accuracy, geographic, "01/02/2026", "10:00:00"};
}

// The texts carry outer blanks so that trimming shows in the written line. An elevation of 0 is
// written as an empty field, so a test that wants a number there sets its own.
PointRecord ConvertedPoint(bool geographic) {
  PointRecord p;
  // Packed degrees-minutes-seconds as the engine returns them, or plane values.
  p.TargetY = geographic ? 45.1234567 : 1234567.8916;
  p.TargetX = geographic ? -93.0530123 : 456789.1234;
  p.Elevation = 0;
  p.GeoidHeight = 12.3456;
  p.EllipsoidHeight = -7.5;
  p.PointName = "  P 1 ";
  p.PointNumber = " 7 ";
  p.Comment = " note ";
  p.AnythingElse = "a,b";
  p.PhField = " x ";
  p.Attributes[0] = " one ";
  return p;
}

struct WriteCase {
  const char* what;
  std::string_view list;
  char delim;
  uint8_t form;
  bool geographic;
  int accuracy;
  std::string expected;
  std::string name = "  P 1 ";
};

TEST(BuildDelimitedLine, Cases) {
  // Some codes do more than add a field. Code 7 ends the line, so the code 2 after it writes
  // nothing; code 25 puts a semicolon before its comment although the delimiter is a comma; code
  // 98 discards the text so far and starts over with WP,DMS. An unknown code writes an empty
  // field, in step with the reader, which skips one.
  const WriteCase cases[] = {
      {"standard layout, empty elevation", kStandardFieldList, ',', 0, false, 0,
       "1234567.892,456789.123,P 1,7,,12.346,-7.500,a,b"},
      {"rounded to whole units", " 0~ 1~", ',', 0, false, 3, "1234568,456789"},
      {"form 0", " 0~ 1~", ',', 0, true, 0, "451234.56700,-930530.12300"},
      {"form 1", " 0~ 1~", ',', 1, true, 0, "45.123456700,-93.053012300"},
      {"form 2", " 0~ 1~", ',', 2, true, 0, "45 12 34.56700,-93 05 30.12300"},
      {"form 3", " 0~ 1~", ',', 3, true, 0, "45.2096019,-93.0917008"},
      {"form 3 ignores the rounding", " 0~ 1~", ',', 3, true, 5, "45.2096019,-93.0917008"},
      {"form 0, whole seconds", " 0~ 1~", ',', 0, true, 5, "451235.,-930530."},
      {"form 1, whole seconds", " 0~ 1~", ',', 1, true, 5, "45.1235,-93.0530"},
      {"form 2, two decimals", " 0~ 1~", ',', 2, true, 3, "45 12 34.57,-93 05 30.12"},
      {"semicolon before a Geopak comment", " 0~ 1~ 2~ 25~", ',', 0, false, 3, "1234568,456789,P 1;note"},
      {"anything else ends the line", " 0~ 1~ 7~ 2~", ',', 0, false, 3, "1234568,456789,a,b"},
      {"a comment written twice", " 24~ 24~", ',', 0, false, 0, "note,note"},
      {"empty field list writes Y only", "", ',', 0, false, 3, "1234568"},
      {"unknown code, empty field", " 0~ 40~ 1~", ',', 0, false, 3, "1234568,,456789"},
      {"text fields trimmed", " 8~ 15~ 16~", ',', 0, false, 0, "x,one,"},
      {"tab delimiter", " 0~ 1~ 2~", '\t', 0, false, 3, "1234568\t456789\tP 1"},
      {"line-feed delimiter", " 3~ 2~", '\n', 0, false, 3, "7\nP 1"},
      {"Waypoints+ writing list", kWaypointsWriteList, ',', 1, true, 0,
       "WP,DMS,7,45.123456700,-93.053012300,01/02/2026,10:00:00,P 1"},
      {"Waypoints+ point without a name", kWaypointsWriteList, ',', 1, true, 3,
       "WP,DMS,7,45.123457,-93.053012,01/02/2026,10:00:00,", "   "},
      {"code 98 drops what came before", " 2~ 98~ 3~", ',', 0, false, 0, "WP,DMS,7"},
  };
  for (const auto& c : cases) {
    PointRecord p = ConvertedPoint(c.geographic);
    p.PointName = c.name;
    EXPECT_EQ(BuildDelimitedLine(p, Layout(c.list, c.delim, c.form), Settings(c.accuracy, c.geographic)),
              c.expected)
        << c.what;
  }
}

TEST(DelimitedHeader, WrittenWithoutItsLastCharacterWhenAskedFor) {
  DelimFormat f = Layout(" 0~ 1~");
  // The stored header ends with a delimiter, and that is the character the writer cuts off. A
  // header stored without it would lose the last letter of its last caption.
  f.Header = "Y,X,";
  EXPECT_EQ(DelimitedHeaderLine(f), "");
  f.ShowHeader = true;
  EXPECT_EQ(DelimitedHeaderLine(f), "Y,X");
  f.Header.clear();
  EXPECT_EQ(DelimitedHeaderLine(f), "");

  test::TempDir dir;
  {
    TextWriter out(dir / "h.csv", OpenMode::kReplace);
    // Succeeds without writing even a line end, so the file below holds just the one header line.
    ASSERT_TRUE(WriteDelimitedHeader(out, f));  // nothing to write
    f.Header = kStandardHeader;
    ASSERT_TRUE(WriteDelimitedHeader(out, f));
    ASSERT_TRUE(out.Close());
  }
  EXPECT_EQ(test::ReadBytes(dir / "h.csv"),
            "Y Coordinate , X Coordinate , Point Name , Point Number , Elevation , "
            "Geoid Height , Ellipsoid Height , Anything Else \r\n");
}

// Writing a geographic point and reading the line back gives the angle the
// writer put out: the same degrees, minutes and rounded seconds, or the same
// decimal degrees to the seven places of form 3.
TEST(DelimitedRoundTrip, EveryLatLongForm) {
  // These are packed values: 43.5 is 43 degrees 50 minutes, not 43 and a half. In -89.5959999996
  // the seconds are 59.999996, which round up to 60 at each accuracy used here, so the carry runs
  // into the degrees. In -96.0000001 the seconds are 0.001, which vanish at accuracy 5.
  const double angles[][2] = {{45.1234567, -93.0530123}, {48.0112, -89.5959999996}, {43.5, -96.0000001}};
  for (int form = 0; form < 4; ++form) {
    for (int accuracy : {0, 2, 5}) {
      for (const auto& a : angles) {
        SCOPED_TRACE("form " + std::to_string(form) + " accuracy " + std::to_string(accuracy) +
                     " at " + std::to_string(a[0]));
        DelimFormat f = Layout(kStandardFieldList, ',', static_cast<uint8_t>(form));
        PointRecord out = ConvertedPoint(true);
        out.TargetY = a[0];
        out.TargetX = a[1];
        std::string line = BuildDelimitedLine(out, f, Settings(accuracy, true));
        PointRecord in;
        ASSERT_TRUE(ReadDelimitedLine(line, f, in)) << line;
        for (int axis = 0; axis < 2; ++axis) {
          double written = axis == 0 ? a[0] : a[1];
          double read = axis == 0 ? in.SourceY : in.SourceX;
          // Splitting the written and the read value with the same accuracy lets one check serve
          // forms 0 to 2, though form 1 reads back as 45.1234567 and forms 0 and 2 as 451234.567.
          AngleParts w = SplitAngle(written, 'O', accuracy);
          if (form == 3) {
            // The tolerance is half a unit in the seventh decimal, the most that rounding to seven
            // places can move the value.
            EXPECT_NEAR(read, w.DecimalDegrees, 5e-8) << line;
          } else {
            AngleParts r = SplitAngle(read, 'O', accuracy);
            EXPECT_EQ(r.DegText, w.DegText) << line;
            EXPECT_EQ(r.MinText, w.MinText) << line;
            EXPECT_EQ(r.SecText, w.SecText) << line;
          }
        }
        EXPECT_EQ(in.PointName, "P 1");
        EXPECT_EQ(in.PointNumber, "7");
        EXPECT_EQ(in.AnythingElse, "a,b");
      }
    }
  }
}

TEST(DelimitedRoundTrip, StandardLayoutOfABatchJob) {
  DelimitedDefinitions defs;
  defs.InstallBatchLists();
  PointRecord out = ConvertedPoint(false);
  // At most three decimals, the plane precision at accuracy 0, so the numbers read back can be
  // compared for equality.
  out.TargetY = 1234567.891;
  out.TargetX = -456789.123;
  out.Elevation = 250.5;
  out.GeoidHeight = -28.25;
  out.EllipsoidHeight = 222.25;
  // Holds the delimiter and quotes on purpose: the last field takes the rest of the line as it
  // stands, so nothing is split or stripped on the way back.
  out.AnythingElse = "rest, with; all \"kinds\"";
  std::string line = BuildDelimitedLine(out, defs.ActiveOutput, Settings(0, false));
  PointRecord in;
  ASSERT_TRUE(ReadDelimitedLine(line, defs.ActiveInput, in)) << line;
  EXPECT_EQ(in.SourceY, 1234567.891);
  EXPECT_EQ(in.SourceX, -456789.123);
  EXPECT_EQ(in.Elevation, 250.5);
  EXPECT_EQ(in.GeoidHeight, -28.25);
  EXPECT_EQ(in.EllipsoidHeight, 222.25);
  EXPECT_EQ(in.PointName, "P 1");
  EXPECT_EQ(in.PointNumber, "7");
  EXPECT_EQ(in.AnythingElse, out.AnythingElse);
}

// The layout's delimiter inside a text field is written as a blank, with a
// note for each field, so that the line reads back field for field; the
// rest of the line keeps its commas, and a text without one has no note.
TEST(DelimitedRoundTrip, TheDelimiterInsideATextIsWrittenAsABlank) {
  DelimitedDefinitions defs;
  defs.InstallBatchLists();
  PointRecord out = ConvertedPoint(false);
  out.TargetY = 1234567.891;
  out.TargetX = 456789.123;
  out.Elevation = 31;
  // With its comma left in, this name would split into two fields and push the number and
  // elevation one place on. The comma becomes a blank beside the one already there, hence two
  // blanks in the name read back.
  out.PointName = "BM, K-17";
  out.PointNumber = "12,5";
  out.AnythingElse = "rest, as it is";
  std::string notes;
  const std::string line = BuildDelimitedLine(out, defs.ActiveOutput, Settings(0, false), &notes);
  EXPECT_EQ(notes, "\",\" in the name written as a blank; \",\" in the point number written as a blank");
  PointRecord in;
  ASSERT_TRUE(ReadDelimitedLine(line, defs.ActiveInput, in)) << line;
  EXPECT_EQ(in.PointName, "BM  K-17");
  EXPECT_EQ(in.PointNumber, "12 5");
  EXPECT_EQ(in.Elevation, 31);
  EXPECT_EQ(in.AnythingElse, "rest, as it is");

  // A semicolon matters only to the layout that splits on it: the comma layout gives no note, the
  // semicolon layout gives one. The list 2,3 further down also shows codes separated by commas
  // instead of tildes.
  out.PointName = "BM; K-17";
  out.PointNumber = "12";
  notes.clear();
  BuildDelimitedLine(out, defs.ActiveOutput, Settings(0, false), &notes);
  EXPECT_EQ(notes, "");
  BuildDelimitedLine(out, Layout("2,3", ';'), Settings(0, false), &notes);
  EXPECT_EQ(notes, "\";\" in the name written as a blank");
}

// Writing and reading use different lists. The writer produces WP and DMS itself and takes the
// date and time from the settings; the reader stores the four as Attributes[0] to [3].
TEST(DelimitedRoundTrip, WaypointsTargetReadsBackAsWaypointsSource) {
  DelimitedDefinitions defs;
  defs.InstallWaypointsTarget();
  defs.InstallWaypointsSource();
  PointRecord out = ConvertedPoint(true);
  std::string line = BuildDelimitedLine(out, defs.ActiveOutput, Settings(0, true));
  PointRecord in;
  ASSERT_TRUE(ReadDelimitedLine(line, defs.ActiveInput, in)) << line;
  EXPECT_EQ(in.PointNumber, "7");
  EXPECT_EQ(in.PointName, "P 1");
  EXPECT_DOUBLE_EQ(in.SourceY, 45.1234567);
  EXPECT_DOUBLE_EQ(in.SourceX, -93.0530123);
  EXPECT_EQ(in.Attributes[0], "WP");
  EXPECT_EQ(in.Attributes[1], "DMS");
  EXPECT_EQ(in.Attributes[2], "01/02/2026");
  EXPECT_EQ(in.Attributes[3], "10:00:00");
}

// A whole file: tag line, header, points, with fields separated by line feeds.
TEST(DelimitedRoundTrip, LineFeedDelimitedFile) {
  DelimFormat f = Layout(" 3~ 0~ 1~ 4~ 2~ 24~", '\n');
  // The final line feed is the character the header writer drops. The captions then form one
  // record whose coordinates read as 0, so the reader passes over it, as it does over the tag
  // line, which has no line feed inside.
  f.Header = "Point Number\nY Coordinate\nX Coordinate\nElevation\nPoint Name\nComment\n";
  f.ShowHeader = true;
  const DelimitedWriteSettings settings = Settings(0, false);

  PointRecord a = ConvertedPoint(false);
  a.TargetY = 5000.125;
  a.TargetX = 7000.5;
  a.Elevation = 10.25;
  PointRecord b = ConvertedPoint(false);
  b.TargetY = 5100;
  b.TargetX = 7100;
  b.PointNumber = "8";
  b.PointName = "Second";
  // Leaves the last field empty, so the written record ends in a delimiting line feed followed at
  // once by the line end, and the reader must keep the two apart.
  b.Comment = "";

  test::TempDir dir;
  std::string outputLine;
  {
    TextWriter out(dir / "lf.txt", OpenMode::kReplace);
    ASSERT_TRUE(out.WriteLine("$Trevo#2$ NAD83 North (Feet)"));
    ASSERT_TRUE(WriteDelimitedHeader(out, f));
    ASSERT_TRUE(WriteDelimited(out, a, f, settings, outputLine));
    EXPECT_EQ(outputLine, "7\n5000.125\n7000.500\n10.250\nP 1\nnote");
    ASSERT_TRUE(WriteDelimited(out, b, f, settings, outputLine));
    ASSERT_TRUE(out.Close());
  }

  TextReader in(dir / "lf.txt");
  in.SetLoneLfEndsLine(false);
  PointRecord p;
  std::string inputLine;
  ASSERT_TRUE(ReadDelimited(in, f, p, inputLine));
  EXPECT_EQ(p.PointNumber, "7");
  EXPECT_EQ(p.SourceY, 5000.125);
  EXPECT_EQ(p.SourceX, 7000.5);
  EXPECT_EQ(p.Elevation, 10.25);
  EXPECT_EQ(p.PointName, "P 1");
  EXPECT_EQ(p.Comment, "note");
  ASSERT_TRUE(ReadDelimited(in, f, p, inputLine));
  EXPECT_EQ(p.PointNumber, "8");
  EXPECT_EQ(p.SourceY, 5100);
  // Written as an empty field and read as 0, not left at the 10.25 of the first point.
  EXPECT_EQ(p.Elevation, 0);
  EXPECT_EQ(p.PointName, "Second");
  EXPECT_EQ(p.Comment, "");
  EXPECT_FALSE(ReadDelimited(in, f, p, inputLine));
}

// The factor codes: nine decimals on a plane system, empty without one; the
// header captions; a file written with them reads back with the factor
// fields skipped; and a definitions file keeps the codes.
TEST(DelimitedFactorFields, WrittenReadBackAndKept) {
  const DelimFormat layout = Layout(" 3~ 0~ 1~ 26~ 27~ 28~");
  PointRecord p = ConvertedPoint(false);
  EXPECT_TRUE(ListsFactors(layout.FieldList));
  EXPECT_FALSE(ListsFactors(kStandardFieldList));
  EXPECT_EQ(BuildDelimitedLine(p, layout, Settings(0, false)), "7,1234567.892,456789.123,,,");
  // Until this assignment the record has no factors, and the three codes write empty fields that
  // keep their delimiters. The third number is the product of the first two; the last value has no
  // column in the line.
  p.Factors = {true, 0.99991234567, 1.0000764452922, 0.99991234567 * 1.0000764452922, 1e-5};
  const std::string line = BuildDelimitedLine(p, layout, Settings(0, false));
  EXPECT_EQ(line, "7,1234567.892,456789.123,0.999912346,1.000076445,0.999988784");

  PointRecord back;
  ASSERT_TRUE(ReadDelimitedLine(line, layout, back));
  EXPECT_EQ(back.PointNumber, "7");
  EXPECT_DOUBLE_EQ(back.SourceX, 456789.123);
  EXPECT_FALSE(back.Factors.Plane);  // factors are worked out, never read
  EXPECT_EQ(FieldHeaderCaption(kFieldGridScale), "Grid Scale Factor");
  EXPECT_EQ(FieldHeaderCaption(kFieldCombinedFactor), "Combined Factor");

  test::TempDir dir;
  DelimitedDefinitions defs;
  defs.Assign({StandardDelimFormat(), layout});
  ASSERT_TRUE(defs.Save(dir / "Trevo.cdf"));
  DelimitedDefinitions again;
  EXPECT_TRUE(again.Load(dir / "Trevo.cdf").Clean());
  ASSERT_EQ(again.Count(), 2);
  // The standard layout takes index 0, so the one with the factor codes comes back at index 1.
  EXPECT_EQ(again.At(1).FieldList, layout.FieldList);
}

TEST(DelimitedWriteSettings, TakenFromTheJob) {
  AppState state;
  state.Job.Accuracy = 2;
  state.Job.TargetProjection = 103;
  state.StartDate = "12/18/2026";
  state.StartTime = "14:05:00";
  const FormatJob job{state.Job, state.StartDate, state.StartTime, state.GeodeticCsv};
  DelimitedWriteSettings s = DelimitedWriteSettingsOf(job);
  EXPECT_EQ(s.Accuracy, 2);
  EXPECT_TRUE(s.GeographicTarget);
  EXPECT_EQ(s.StartDate, "12/18/2026");
  EXPECT_EQ(s.StartTime, "14:05:00");
  // Changed after the job was built and still seen through it: the job refers to the state's
  // settings and holds no copy, so the state must outlive the job.
  state.Job.TargetProjection = 2;
  EXPECT_FALSE(DelimitedWriteSettingsOf(job).GeographicTarget);  // read as the job stands
}

}  // namespace
}  // namespace trevo
