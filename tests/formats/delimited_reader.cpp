// The delimited reader: field texts, one record per line, and whole files.

#include <gtest/gtest.h>

#include "formats/delimited/delimited.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

// Reads delimited survey text at three levels: one field, one line against a layout, and a whole
// file. A layout pairs a delimiter with a list of numeric codes, and the line's fields go to the
// codes in order. In the plain form a line is accepted when both Y and X come out non-zero; the
// file reader relies on this, and on the delimiter being present, to pass over tag lines and
// headers. Exchange sources use stricter rules and get a reason for each refusal.
DelimFormat Layout(std::string_view list, char delim = ',') {
  DelimFormat f;
  f.Name = "test";
  f.Delim = delim;
  f.FieldList = list;
  return f;
}

// Quotes win over trimming: the value runs from the first quote to the next one, or to the end of
// the text if there is none. A quote as the last character therefore gives an empty value, and
// text after a closing quote is dropped.
TEST(GetVal, QuotedOrTrimmed) {
  struct Case { std::string field, value; };
  const Case cases[] = {
      {"  P 1  ", "P 1"},
      {"\"  P 1  \"", "  P 1  "},
      {"  \"A B\" tail", "A B"},
      {"\"open to the end ", "open to the end "},
      {"B\"", ""},
      {"\"\"", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // A copy is needed because getVal changes the text it is given, and the cases are const.
    std::string field = c.field;
    EXPECT_EQ(getVal(field), c.value) << '[' << c.field << ']';
    EXPECT_EQ(field, c.value) << "the caller's text holds the value too";
  }
}

struct ReadCase {
  const char* what;
  std::string_view list;
  char delim;
  std::string line;
  bool accepted;
  // Expected values default to zero and empty. They are compared for refused lines too, since what
  // was read before the refusal stays in the record.
  double y = 0, x = 0;
  std::string name = {}, number = {}, comment = {}, anything = {};
  double elevation = 0;
};

// The plain reader splits the line before it looks at quotes. In 100,200,"A,B",5 the fields after
// the coordinates are "A then B" then 5: the name becomes A, the number is empty because nothing
// follows its quote, and 5 is beyond the layout.
TEST(ReadDelimitedLine, Cases) {
  // Code 7 takes the rest of the line unsplit, so when it comes first nothing is left for Y and X
  // and the line is refused. A code outside the table still uses up its field, which keeps later
  // ones in step: 1,skip,2 with codes 0, 30, 1 gives Y 1 and X 2.
  const ReadCase cases[] = {
      {"standard layout", kStandardFieldList, ',', "100.5,200.25, P 1 ,7,12.5,1,2,rest,of,it",
       true, 100.5, 200.25, "P 1", "7", "", "rest,of,it", 12.5},
      {"anything else takes the rest of the line", " 0~ 1~ 7~", ',', "100,200,a,b,c",
       true, 100, 200, "", "", "", "a,b,c"},
      {"Geopak comment after a semicolon", " 0~ 1~ 2~ 25~", ',', "100,200,P1;note",
       true, 100, 200, "P1", "", "note", ""},
      {"Geopak comment after the delimiter", " 0~ 1~ 2~ 25~", ',', "100,200,P1,note",
       true, 100, 200, "P1", "", "note", ""},
      {"quoted name keeps its blanks", " 0~ 1~ 2~ 3~", ',', "100,200,\"  P 1  \",  12 ",
       true, 100, 200, "  P 1  ", "12", "", ""},
      {"a delimiter inside quotes still splits", " 0~ 1~ 2~ 3~", ',', "100,200,\"A,B\",5",
       true, 100, 200, "A", "", "", ""},
      {"quoted coordinate reads as 0", " 0~ 1~ 2~", ',', "\"100\",200,P", false, 0, 200, "P"},
      {"fewer fields than the layout", " 0~ 1~ 2~ 3~", ',', "100,200", true, 100, 200},
      {"X missing", " 0~ 1~ 2~", ',', "100,", false, 100},
      {"more fields than the layout", " 0~ 1~", ',', "100,200,300,400", true, 100, 200},
      {"header of captions", " 0~ 1~", ',', std::string(kStandardHeader), false},
      {"empty field list reads Y only", "", ',', "100,200", false, 100},
      {"two comments are joined", " 0~ 1~ 24~ 24~", ',', "1,2,ab, cd ", true, 1, 2, "", "", "abcd", ""},
      {"blanks inside numbers are ignored", " 0~ 1~ 2~", ',', "45 30 15.5,93 10 05,N",
       true, 453015.5, 931005, "N"},
      {"tab delimiter", " 0~ 1~ 2~", '\t', "100\t200\tP", true, 100, 200, "P"},
      {"codes outside the table are skipped", " 0~ 30~ 1~", ',', "1,skip,2", true, 1, 2},
      {"Maptech reading list", kMaptechReadList, ',', "45.2096019,-93.0916953,\"P 1\",\"12\",ff,3",
       true, 45.2096019, -93.0916953, "P 1", "12", "ff", "3"},
      {"anything else first", " 7~ 0~ 1~", ',', "1,2", false, 0, 0, "", "", "", "1,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PointRecord p;
    // Stale values that the read must clear, even when the layout has no code for them or the line
    // stops before them.
    p.Comment = "left over";
    p.PointNumber = "99";
    EXPECT_EQ(ReadDelimitedLine(c.line, Layout(c.list, c.delim), p), c.accepted);
    EXPECT_EQ(p.SourceY, c.y);
    EXPECT_EQ(p.SourceX, c.x);
    EXPECT_EQ(p.PointName, c.name);
    EXPECT_EQ(p.PointNumber, c.number);
    EXPECT_EQ(p.Comment, c.comment);
    EXPECT_EQ(p.AnythingElse, c.anything);
    EXPECT_EQ(p.Elevation, c.elevation);
  }
}

// Unlike the name and number, these texts keep their outer blanks. Code 15 lands in Attributes[0]
// and code 23 in Attributes[8]. One record serves all the reads, so a missing reset would let
// earlier values show through.
TEST(ReadDelimitedLine, TextFieldsAreKeptRawAndResetForEveryRecord) {
  DelimFormat f = Layout(" 0~ 1~ 8~ 9~ 10~ 11~ 12~ 13~ 14~ 15~ 23~ 5~ 6~");
  PointRecord p;
  ASSERT_TRUE(ReadDelimitedLine("1,2, a , b ,c,d,e,f,g, one ,nine,3.5,-4", f, p));
  EXPECT_EQ(p.PhField, " a ");
  EXPECT_EQ(p.OwField, " b ");
  EXPECT_EQ(p.OdField, "c");
  EXPECT_EQ(p.FeField, "d");
  EXPECT_EQ(p.FgField, "e");
  EXPECT_EQ(p.Station, "f");
  EXPECT_EQ(p.Offset, "g");
  EXPECT_EQ(p.Attributes[0], " one ");
  EXPECT_EQ(p.Attributes[8], "nine");
  EXPECT_EQ(p.GeoidHeight, 3.5);
  EXPECT_EQ(p.EllipsoidHeight, -4);

  // Fields the line stops short of are stored empty.
  ASSERT_TRUE(ReadDelimitedLine("1,2", f, p));
  EXPECT_EQ(p.PhField, "");
  // Fields the layout lacks start from their reset values.
  ASSERT_TRUE(ReadDelimitedLine("1,2", Layout(" 0~ 1~"), p));
  // Blanks of fixed length stand for a field the layout never had, while one the line stopped
  // short of is empty, so an absent value can show up either way.
  EXPECT_EQ(p.PhField, "   ");
  EXPECT_EQ(p.OwField, "    ");
  EXPECT_EQ(p.OdField, "    ");
  EXPECT_EQ(p.FeField, "");
  EXPECT_EQ(p.Attributes[0], "");
  EXPECT_EQ(p.GeoidHeight, 0);
}

// The two leading texts go to Attributes[0] and [1], the date and time to [2] and [3]. In the
// datum line the fourth field, where Y is expected, is 0, which is enough to refuse it.
TEST(ReadDelimitedLine, WaypointsReadingList) {
  PointRecord p;
  ASSERT_TRUE(ReadDelimitedLine("WP,DMS,12,45.123456700,-93.053012300,01/02/2026,10:00:00,Tower",
                                Layout(kWaypointsReadList), p));
  EXPECT_EQ(p.Attributes[0], "WP");
  EXPECT_EQ(p.Attributes[1], "DMS");
  EXPECT_EQ(p.Attributes[2], "01/02/2026");
  EXPECT_EQ(p.Attributes[3], "10:00:00");
  EXPECT_EQ(p.PointNumber, "12");
  EXPECT_DOUBLE_EQ(p.SourceY, 45.1234567);
  EXPECT_DOUBLE_EQ(p.SourceX, -93.0530123);
  EXPECT_EQ(p.PointName, "Tower");
  // The datum line of such a file has no coordinates.
  EXPECT_FALSE(ReadDelimitedLine("Datum,North America 1983,GRS 80,0,-1.6E-7,0,0,0",
                                 Layout(kWaypointsReadList), p));
}

TEST(ReadDelimitedLine, ExchangeFilesReadQuotedFieldsWholeAndRefuseShortLines) {
  // Maptech and Waypoints+ files written by other programs: a text with a
  // comma is quoted, and a line cut short (the last of a file copied in
  // part) must give no point. The user's layouts split at every delimiter
  // and let a line stop short ("Cases" above).
  struct Case {
    const char* what;
    std::string_view list;
    std::string line;
    std::string reason;  // "" when accepted
    std::string name = {}, number = {};
    double y = 0, x = 0;
    std::string comment = {}, anything = {};
  };
  // Too few fields is reported ahead of an open quote. A Maptech line cut inside its name has 3 of
  // 6 fields and counts as short; a Waypoints+ line cut inside its last field has all 8, so the
  // unclosed quote is the reason. A delimiter at the end of the line opens one more, empty field,
  // which counts.
  const Case cases[] = {
      {"Maptech name with a comma", kMaptechReadList, "45.5,-93.25,\"B, with comma\",\"7\",ff,3", "",
       "B, with comma", "7", 45.5, -93.25, "ff", "3"},
      {"Maptech number with a comma", kMaptechReadList, "45.5,-93.25,\"B\",\"7,A\",ff,3", "", "B", "7,A", 45.5,
       -93.25, "ff", "3"},
      {"blanks inside quotes kept, outside dropped", kMaptechReadList, "45.5,-93.25, \" B \" ,\"\",ff,3", "",
       " B ", "", 45.5, -93.25, "ff", "3"},
      {"a doubled quote inside quotes is one quote", kMaptechReadList,
       "45.5,-93.25,\"SIGN \"\"A\"\", EAST\",\"7\",ff,3", "", "SIGN \"A\", EAST", "7", 45.5, -93.25, "ff", "3"},
      {"a quote inside an unquoted field is text", kMaptechReadList, "45.5,-93.25, 6\" PIPE ,7,ff,3", "",
       "6\" PIPE", "7", 45.5, -93.25, "ff", "3"},
      {"quoted coordinates", kMaptechReadList, "\"45.5\",\"-93.25\",B,7,ff,3", "", "B", "7", 45.5, -93.25, "ff",
       "3"},
      {"the rest of the line as it stands", kMaptechReadList, "45.5,-93.25,B,7,ff,\"3\",x", "", "B", "7", 45.5,
       -93.25, "ff", "\"3\",x"},
      {"Maptech line cut in its longitude", kMaptechReadList, "45.5,-93.2", "too few fields (2 of 6)", "", "",
       45.5, -93.2},
      {"Maptech line cut before its symbol", kMaptechReadList, "45.5,-93.25,\"B\",\"7\",ff",
       "too few fields (5 of 6)", "B", "7", 45.5, -93.25, "ff"},
      {"Maptech line cut inside a quoted name", kMaptechReadList, "45.5,-93.25,\"B, wi",
       "too few fields (3 of 6)", "B, wi", "", 45.5, -93.25},
      {"an empty symbol is still a field", kMaptechReadList, "45.5,-93.25,\"B\",\"7\",ff,", "", "B", "7", 45.5,
       -93.25, "ff"},
      {"a quote closed inside a field", kMaptechReadList, "45.5,-93.25,\"B,\"7\",ff,3,4",
       "text after a closing double quote", "B,", "ff", 45.5, -93.25, "3", "4"},
      {"whole but without a latitude", kMaptechReadList, "0,-93.25,\"B\",\"7\",ff,3", "no coordinates", "B",
       "7", 0, -93.25, "ff", "3"},
      {"Waypoints+ name with a comma", kWaypointsReadList,
       "WP,DMS,\"12\",45.1234567,-93.0530123,01/02/2026,10:00:00,\"TANK, NORTH\"", "", "TANK, NORTH", "12",
       45.1234567, -93.0530123},
      {"Waypoints+ line cut in its longitude", kWaypointsReadList, "WP,DMS,12,45.1234567,-93.05",
       "too few fields (5 of 8)", "", "12", 45.1234567, -93.05},
      {"Waypoints+ line cut after its time", kWaypointsReadList,
       "WP,DMS,12,45.1234567,-93.0530123,01/02/2026,10:00:00", "too few fields (7 of 8)", "", "12", 45.1234567,
       -93.0530123},
      {"Waypoints+ line cut inside a quoted name", kWaypointsReadList,
       "WP,DMS,12,45.1234567,-93.0530123,01/02/2026,10:00:00,\"TANK, NO", "a double quote not closed",
       "TANK, NO", "12", 45.1234567, -93.0530123},
      {"Waypoints+ point without a name", kWaypointsReadList,
       "WP,DMS,12,45.1234567,-93.0530123,01/02/2026,10:00:00,", "", "", "12", 45.1234567, -93.0530123},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PointRecord p;
    // In "B,"7",ff,3,4 the name closes at the second quote as B with its comma, and the stray 7 is
    // dropped. Then ff moves up into the number, 3 into the comment and 4 into the rest, so the
    // field count is met and only the text after the quote gives the line away.
    const DelimitedLineRead read = ReadDelimitedLine(c.line, Layout(c.list), kExchangeLineRules, p);
    EXPECT_EQ(read.Accepted, c.reason.empty());
    EXPECT_EQ(read.Reason, c.reason);
    EXPECT_EQ(p.PointName, c.name);
    EXPECT_EQ(p.PointNumber, c.number);
    EXPECT_DOUBLE_EQ(p.SourceY, c.y);
    EXPECT_DOUBLE_EQ(p.SourceX, c.x);
    EXPECT_EQ(p.Comment, c.comment);
    EXPECT_EQ(p.AnythingElse, c.anything);
  }

  // Only these two sources read so; a user's layout keeps its own rules.
  EXPECT_EQ(DelimitedLineRulesOf(kSrcMaptech).QuotedFields, true);
  EXPECT_EQ(DelimitedLineRulesOf(kSrcWaypointsPlus).EveryField, true);
  EXPECT_EQ(DelimitedLineRulesOf(kSrcDelimited).QuotedFields, false);
  EXPECT_EQ(DelimitedLineRulesOf(kSrcDelimited).EveryField, false);
}

// The tag line, the empty line and the line of plain words hold no comma; the captions and the
// zero record are split but yield no coordinates. One call goes past as many of these as it must,
// so two calls reach A and B.
TEST(ReadDelimited, SkipsLinesWithoutTheDelimiterAndRecordsWithoutCoordinates) {
  test::TempDir dir;
  test::WriteBytes(dir / "points.csv",
                   "$Trevo#1$ NAD83 UTM (Feet)\r\n"
                   "Y Coordinate , X Coordinate , Point Name\r\n"
                   "\r\n"
                   "100,200,A\r\n"
                   "no delimiter here\r\n"
                   "0,5,zero\r\n"
                   "300,400,B");  // no line end on the last line
  TextReader in(dir / "points.csv");
  DelimFormat f = Layout(" 0~ 1~ 2~");
  PointRecord p;
  std::string line;
  ASSERT_TRUE(ReadDelimited(in, f, p, line));
  EXPECT_EQ(p.PointName, "A");
  EXPECT_EQ(line, "100,200,A");
  ASSERT_TRUE(ReadDelimited(in, f, p, line));
  EXPECT_EQ(p.PointName, "B");
  EXPECT_EQ(p.SourceY, 300);
  EXPECT_FALSE(ReadDelimited(in, f, p, line));
  // Asked again at the end of the file, the reader must still say no and not hand out B a second
  // time.
  EXPECT_FALSE(ReadDelimited(in, f, p, line));
}

TEST(ReadDelimited, WithALineFeedDelimiterALoneLineFeedSeparatesFields) {
  test::TempDir dir;
  // Records end at CR LF or CR; the fields are separated by lone line feeds.
  test::WriteBytes(dir / "lf.txt", "1\n2\nA\r\n3\n4\nB C\r5\n6\r\n");
  TextReader in(dir / "lf.txt");
  // Set before the first read. If a lone line feed ended a line, most fields would arrive as lines
  // of their own, without a delimiter, and be skipped.
  in.SetLoneLfEndsLine(false);
  DelimFormat f = Layout(" 0~ 1~ 2~", '\n');
  PointRecord p;
  std::string line;
  ASSERT_TRUE(ReadDelimited(in, f, p, line));
  EXPECT_EQ(p.SourceY, 1);
  EXPECT_EQ(p.PointName, "A");
  ASSERT_TRUE(ReadDelimited(in, f, p, line));
  EXPECT_EQ(p.SourceX, 4);
  EXPECT_EQ(p.PointName, "B C");
  ASSERT_TRUE(ReadDelimited(in, f, p, line));
  EXPECT_EQ(p.SourceY, 5);
  // This record has only two fields, so the name must come back empty and not as the B C of the
  // record before.
  EXPECT_EQ(p.PointName, "");
  EXPECT_FALSE(ReadDelimited(in, f, p, line));
}

// Blanks do not stand in for the delimiter: the first line holds three values but no tab, so the
// first call goes on to Q.
TEST(ReadDelimited, ATabDelimitedLineWithoutTabsIsSkipped) {
  test::TempDir dir;
  test::WriteBytes(dir / "t.txt", "100 200 P\r\n100\t200\tQ\r\n");
  TextReader in(dir / "t.txt");
  PointRecord p;
  std::string line;
  ASSERT_TRUE(ReadDelimited(in, Layout(" 0~ 1~ 2~", '\t'), p, line));
  EXPECT_EQ(p.PointName, "Q");
}

}  // namespace
}  // namespace trevo
