// The geodetic database CSV source: finding the sheets, the scan, the choice
// lists and their rules, the Convert-time checks, and a job over three sheets
// run from the main window through the scripted user (the reader's own tests
// are with the other formats').
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/geodbcsv_fixture.h"
#include "geodb/csvsource.h"
#include "geodb/geodb_fixture.h"

namespace trevo::test {
namespace {

class Sheets : public ::testing::Test {
 protected:
  std::string Sheet(const std::string& name, const std::string& bytes = "NAME\r\n") {
    WriteBytes(dir / name, bytes);
    return (dir / name).string();
  }
  int Find(const std::string& chosen, SheetAnswer answer) {
    asked.clear();
    return FindMapSheets(fs, chosen, csv, [&](const std::string& text, const std::string& title) {
      asked = title + ": " + text;
      return answer;
    });
  }
  TempDir dir;
  FileSystem fs;
  GeodeticCsvSettings csv;
  std::string asked;
};

TEST_F(Sheets, SiblingSheetsInNameOrderAndTheQuestion) {
  Sheet("ARD3.csv");
  const std::string one = Sheet("ard1.CSV");
  Sheet("ARD2.csv");
  Sheet("ARD2.txt");
  Sheet("BEL1.csv");
  EXPECT_EQ(Find(one, SheetAnswer::kYes), 3);
  EXPECT_EQ(asked,
            "Multiple Map Sheets: The current folder has 3 map sheets for this county.\r\n"
            "Do you want to process all 3?");
  EXPECT_EQ(csv.SheetCount, 3);
  EXPECT_EQ(std::filesystem::path(csv.SheetFiles[0]).filename(), "ard1.CSV");
  EXPECT_EQ(std::filesystem::path(csv.SheetFiles[1]).filename(), "ARD2.csv");
  EXPECT_EQ(std::filesystem::path(csv.SheetFiles[2]).filename(), "ARD3.csv");

  EXPECT_EQ(Find(one, SheetAnswer::kNo), 1);
  EXPECT_EQ(csv.SheetFiles[0], one);  // as the user gave it
  EXPECT_EQ(csv.SheetFiles[1], "");
  EXPECT_EQ(Find(one, SheetAnswer::kCancel), 0);
  EXPECT_EQ(csv.SheetCount, 0);

  std::filesystem::remove(dir / "ARD3.csv");
  EXPECT_EQ(Find(one, SheetAnswer::kYes), 2);
  EXPECT_NE(asked.find("Do you want to process both?"), std::string::npos);
  const std::string bel = Sheet("BEL1.csv");
  EXPECT_EQ(Find(bel, SheetAnswer::kCancel), 1);  // a single sheet asks nothing
  EXPECT_EQ(asked, "");
}

TEST_F(Sheets, MoreThanSevenSheetsReadTheFirstSevenWithTheChosenOne) {
  for (int i = 1; i <= 8; ++i) Sheet("COR" + std::to_string(i) + ".csv");
  const std::string chosen = Sheet("COR9.csv");
  EXPECT_EQ(Find(chosen, SheetAnswer::kYes), 7);
  EXPECT_EQ(asked,
            "Multiple Map Sheets: The current folder has 9 map sheets for this county.\r\n"
            "One job reads at most 7 of them: the first by name and the one chosen.\r\n"
            "Left out: COR7.csv, COR8.csv.\r\n"
            "Do you want to process all 7?");
  EXPECT_EQ(std::filesystem::path(csv.SheetFiles[5]).filename(), "COR6.csv");
  EXPECT_EQ(std::filesystem::path(csv.SheetFiles[6]).filename(), "COR9.csv");
  // The chosen one among the first: the last by name is left out.
  EXPECT_EQ(Find(Sheet("COR2.csv"), SheetAnswer::kYes), 7);
  EXPECT_NE(asked.find("the first by name.\r\nLeft out: COR8.csv, COR9.csv.\r\n"), std::string::npos) << asked;
}

TEST_F(Sheets, ScanOffersWhatTheSheetsHold) {
  const struct {
    const char* note;
    std::string bytes;
    std::vector<std::string> horizontal, zones, vertical;
    std::string county;
    std::string problem = {};
  } cases[] = {
      {"header in another order, two zones",
       std::string(kHeader) + "\r\n" + Station("1", "A", "46.45", "92.3", "1200", "Corwen - North") + "\r\n" +
           Station("2", "B", "0", "92.3", "", "Corwen - South") + "\r\n",
       {"NAD83(2007) ADJ.", "Reference Coords."},
       {"North", "South"},
       {"NAVD88"},
       "Corwen"},
      {"no header: the default positions",
       "A,46.45,92.3,46.45,92.3,46.45,92.3,46.45,92.3,46.45,92.3,1200,1190,Abelin,7,46.45,92.3\r\n",
       {"NAD83(2011) ADJ.", "NAD83(2007) ADJ.", "NAD83(1996) ADJ.", "NAD83(1986) ADJ.", "Reference Coords.", "NAD27"},
       {},
       {"NAVD88", "NGVD29"},
       "Abelin"},
      {"Lake with its North Shore",
       std::string(kHeader) + "\r\n" + Station("1", "A", "47.1", "89.9", "", "Lake") + "\r\n" +
           Station("2", "B", "47.1", "89.9", "", "Lake - Lake (North Shore)") + "\r\n",
       {"NAD83(2007) ADJ.", "Reference Coords."},
       {"Lake County", "North Shore"},
       {},
       "Lake"},
      {"a header naming a few columns: the others are not read",
       "NAME,NAD83(07)LAT,NAD83(07)LON,NAVD88,COUNTY ZONE\r\nA,46.45,92.3,1200,Abelin\r\n",
       {"NAD83(2007) ADJ.", "Reference Coords."},
       {},
       {"NAVD88"},
       "Abelin"},
      {"nothing usable", "NAME\r\n", {"Reference Coords."}, {}, {}, "",
       "X1.csv: the first line names no latitude and longitude columns."},
      {"several counties: each county's zones by name, none standing for the others",
       std::string(kHeader) + "\r\n" + Station("1", "A", "46.45", "92.3", "", "Fenwick - North") + "\r\n" +
           Station("2", "B", "46.45", "92.3", "", "Ardmoor") + "\r\n" +
           Station("3", "C", "46.45", "92.3", "", "FENWICK - SOUTH") + "\r\n" +
           Station("4", "D", "46.45", "92.3", "", "Ardmoor - North") + "\r\n",
       {"NAD83(2007) ADJ.", "Reference Coords."},
       {"Fenwick - North", "Fenwick - South", "Ardmoor", "Ardmoor - North"},
       {},
       ""},
      {"a header without NAME, in its own order",
       "STATION,GSID,COUNTY ZONE,NAD83(11)LAT,NAD83(11)LON,NAVD88\r\n"
       "FALCON,KV2203,Fenwick - North,48 01 22.1,90 35 44.5,1588.04\r\n",
       {"NAD83(2011) ADJ.", "Reference Coords."},
       {"North"},
       {"NAVD88"},
       "Fenwick"},
      {"column names none of which is known: refused, not read by the default positions",
       "STATION,LATITUDE,LONGITUDE,HEIGHT\r\nFALCON,48.0122,90.3544,1588.04\r\n",
       {"Reference Coords."},
       {},
       {},
       "",
       "X1.csv: the first line names no column this program reads (NAME, GSID, NAD83(11)LAT, NAD83(11)LON, ...)."},
      {"a header naming no latitude and longitude pair",
       "NAME,NAD83(11)LAT,COUNTY ZONE\r\nA,48.1,Fenwick\r\n",
       {"Reference Coords."},
       {},
       {},
       "Fenwick",
       "X1.csv: the first line names no latitude and longitude columns."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    csv.SheetFiles[0] = Sheet("X1.csv", c.bytes);
    csv.SheetCount = 1;
    const GeodeticScan scan = ScanGeodeticCsv(csv);
    EXPECT_EQ(scan.Horizontal, c.horizontal);
    EXPECT_EQ(scan.Zones, c.zones);
    EXPECT_EQ(scan.Vertical, c.vertical);
    EXPECT_EQ(csv.CountyName, c.county);
    EXPECT_EQ(csv.ZoneFilter, c.county);
    EXPECT_EQ(scan.Problems, c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
  }
}

TEST(CsvZoneChoice, GivesTheFilterOfTheChosenCountyAndZone) {
  const struct {
    const char* item;
    const char* filter;
  } cases[] = {
      {"North", "Corwen - North"},
      {"Central", "Corwen - Central"},
      {"North Shore", "Corwen - Lake (North Shore)"},
      {"Lake County", "Corwen"},
      {"Fenwick - North", "Fenwick - North"},
      {"Ardmoor - North Shore", "Ardmoor - Lake (North Shore)"},
      {"Ardmoor", "Ardmoor"},
  };
  for (const auto& c : cases) {
    GeodeticCsvSettings csv;
    csv.CountyName = "Corwen";
    ChooseCsvZone(csv, c.item);
    EXPECT_EQ(csv.ZoneFilter, c.filter) << c.item;
  }
}

// ---------------------------------------------------------------------------
// From the main window

class CsvJob : public JobTest {
 protected:
  // Three sheets of Corwen (ABL is the map-sheet name the fixture knows).
  void MakeSheets() {
    sheet1 = File("ABL1.csv", std::string(kHeader) + "\r\n" +
                                  Station("101", "ONE", "46.5", "94.4", "1201", "Corwen - North") + "\r\n" +
                                  Station("102", "TWO", "46.51", "94.41", "1202", "Corwen - South") + "\r\n");
    File("ABL2.csv", std::string(kHeader) + "\r\n" + Station("201", "THREE", "46.52", "94.42", "1203", "Corwen - North") +
                         "\r\n" + kHeader + "\r\n" + Station("202", "NO SET", "", "", "1204", "Corwen - North") + "\r\n");
    File("ABL3.csv", std::string(kHeader) + "\r\n" + Station("301", "FOUR", "46.53", "94.43", "1205", "Corwen - North") +
                         "\r\n" + "302,BAD,4x,94.4\r\n");
  }
  void ChooseSheets(BoxAnswer answer) {
    ui.BoxAnswers.push_back(answer);
    Setup(kSrcGeodeticCsv, kTgtDelimited, sheet1, Path("out.csv"), 0, 0);
  }
  std::string sheet1;
};

TEST_F(CsvJob, ListsAndTheirRules) {
  MakeSheets();
  ChooseSheets(BoxAnswer::kYes);
  frmTrevo& w = *window;
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "Multiple Map Sheets");
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kYesNoCancel);
  EXPECT_EQ(w.txCsvtSrcFile.Text(), sheet1 + "  (+2 more)");
  EXPECT_EQ(w.lstHorizontal.Items, (std::vector<std::string>{"NAD83(2007) ADJ.", "Reference Coords."}));
  EXPECT_EQ(w.lstHorizontal.ListIndex(), -1);
  EXPECT_EQ(w.lstCsvZone.Items, (std::vector<std::string>{"North", "South"}));
  EXPECT_EQ(w.lstCsvZone.ListIndex(), -1);
  EXPECT_EQ(w.lstCsvVertical.Items, (std::vector<std::string>{"NAVD88"}));
  EXPECT_EQ(w.lstCsvVertical.ListIndex(), 0);
  EXPECT_EQ(state.GeodeticCsv.VerticalSet, 13);
  EXPECT_EQ(w.lstCsvVertical.Caption, "Vertical");
  EXPECT_EQ(w.lstCsvVertical.ToolTip, "Select the vertical data set to process.");

  // Convert refuses until a set and a zone are chosen.
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "You must select a horizontal reference option.");
  EXPECT_EQ(ui.Boxes[0].Title, "CSV Input Error");
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kExclamation);
  EXPECT_EQ(w.FocusedControl, "lstHorizontal");
  w.lstHorizontal.SetListIndex(0);
  EXPECT_EQ(w.lblCsvSource.Caption, "Projection = 0    (Latitude and Longitude : NAD83)");
  EXPECT_TRUE(w.adj07btn.Value());
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "You must select a county zone.");
  EXPECT_EQ(w.FocusedControl, "lstCsvZone");
  EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));

  w.lstCsvZone.SetListIndex(1);
  EXPECT_EQ(state.GeodeticCsv.ZoneFilter, "Corwen - South");
  w.lstHorizontal.SetListIndex(1);
  EXPECT_EQ(state.GeodeticCsv.HorizontalSet, 11);
  EXPECT_FALSE(w.adj07btn.Value());
}

TEST_F(CsvJob, NadTwentySevenShowsItsProjection) {
  File("ABL1.csv", "NAME,NAD83(07)LAT,NAD83(07)LON,NAD83(96)LAT,NAD83(96)LON,NAD83(86)LAT,NAD83(86)LON,NAD27_LAT,NAD27_LON\r\n"
                   "A,,,,,,,46.5,92.3\r\n");
  sheet1 = Path("ABL1.csv");
  Setup(kSrcGeodeticCsv, kTgtDelimited, sheet1, Path("out.csv"), 0, 0);
  frmTrevo& w = *window;
  EXPECT_TRUE(ui.Boxes.empty());  // one sheet: no question
  ASSERT_EQ(w.lstHorizontal.Items, (std::vector<std::string>{"Reference Coords.", "NAD27"}));
  EXPECT_TRUE(w.lstCsvZone.Items.empty());
  w.SelectAdjustmentYear(1996);
  w.lstHorizontal.SetListIndex(1);
  EXPECT_EQ(w.lblCsvSource.Caption, "Projection = 103    (Latitude and Longitude : NAD27)");
  EXPECT_EQ(state.Job.SourceProjection, 103);
  EXPECT_FALSE(state.Job.AdjustmentYear.Y1996);
  EXPECT_EQ(state.GeodeticCsv.HorizontalSet, 9);
}

TEST_F(CsvJob, ThreeSheetsIntoOneTargetWithTheHeaderBeforeEachSheet) {
  MakeSheets();
  DelimFormat layout = StandardDelimFormat();
  layout.Name = "with header";
  layout.ShowHeader = true;
  layout.Header = "Y,X,NAME,";
  definitions.SelectedOutput = definitions.Add(layout);
  ChooseSheets(BoxAnswer::kYes);
  frmTrevo& w = *window;
  w.lstHorizontal.SetListIndex(0);
  w.lstCsvZone.SetListIndex(0);  // North
  w.txtTargetProjection.SetText("16");  // a county target reads the chosen zone only
  ui.Boxes.clear();
  Convert();
  const std::vector<std::string> lines = Lines(ReadBytes(Path("out.csv")));
  std::vector<std::string> names;
  int headers = 0;
  for (const std::string& line : lines) {
    if (line == "Y,X,NAME") ++headers;
    for (const char* name : {",ONE,", ",TWO,", ",THREE,", ",FOUR,", ",NO SET,"})
      if (line.find(name) != std::string::npos) names.push_back(name);
  }
  EXPECT_EQ(headers, 3);
  EXPECT_EQ(names, (std::vector<std::string>{",ONE,", ",THREE,", ",FOUR,"}));
  EXPECT_EQ(lines[0].rfind("$Trevo#16-2007$ NAD83(2007) ", 0), 0u) << lines[0];
  // One summary box, never one per line.
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.Boxes[0].Title, "Geodetic CSV Source");
  EXPECT_EQ(ui.Boxes[0].Text,
            "2 station(s) passed over: without the chosen horizontal data set, or of another county zone.\r\n"
            "1 header line(s) inside the sheets skipped.\r\n"
            "1 line(s) could not be read and were not converted:\r\n"
            "ABL3.csv line 3: a coordinate is no number");
  EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted);
  // The job set the source up as the database gives it.
  EXPECT_TRUE(w.btnSourceEnglish.Value());
  EXPECT_TRUE(w.btnDMS.Value());
  EXPECT_TRUE(state.Job.ZoneFilterOn);
}

TEST_F(CsvJob, NoReadsOnlyTheChosenSheetAndCancelFallsBack) {
  MakeSheets();
  ChooseSheets(BoxAnswer::kNo);
  EXPECT_EQ(state.GeodeticCsv.SheetCount, 1);
  EXPECT_EQ(window->txCsvtSrcFile.Text(), sheet1);
  SetUp();
  MakeSheets();
  ChooseSheets(BoxAnswer::kCancel);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), kSrcKeyboard);
}

TEST_F(CsvJob, ChoosingTheItemScansTheFilePickedInTheDialog) {
  MakeSheets();
  Setup(kSrcKeyboard, kTgtDelimited, "", Path("out.csv"), 0, 0);
  ui.OpenAnswers.push_back(Path("ABL2.csv"));
  ui.BoxAnswers.push_back(BoxAnswer::kNo);
  window->lstSourceFormat.SetListIndex(kSrcGeodeticCsv);
  ASSERT_EQ(ui.OpenRequests.size(), 1u);
  EXPECT_EQ(window->lstSourceFormat.ListIndex(), kSrcGeodeticCsv);
  EXPECT_EQ(state.GeodeticCsv.SheetFiles[0], Path("ABL2.csv"));
  EXPECT_EQ(window->txCsvtSrcFile.Text(), Path("ABL2.csv"));
  EXPECT_EQ(window->lstCsvZone.Items, (std::vector<std::string>{"North"}));
  EXPECT_EQ(window->lstCsvZone.ListIndex(), 0);  // the only zone is chosen by itself
  EXPECT_EQ(state.GeodeticCsv.ZoneFilter, "Corwen - North");
}

TEST_F(CsvJob, AHeaderWithoutNameGivesTheColumnsAndUnknownColumnNamesRefuseTheJob) {
  sheet1 = File("ABL1.csv",
                "STATION,GSID,COUNTY ZONE,NAD83(96)LAT,NAD83(96)LON,NAD83(11)LAT,NAD83(11)LON,NAVD88\r\n"
                "FALCON,KV2203,Corwen - North,,,46 30 12.5,94 24 10.25,1588.04\r\n");
  Setup(kSrcGeodeticCsv, kTgtDelimited, sheet1, Path("out.csv"), 0, 0);
  frmTrevo& w = *window;
  ASSERT_EQ(w.lstHorizontal.Items, (std::vector<std::string>{"NAD83(2011) ADJ.", "Reference Coords."}));
  w.lstHorizontal.SetListIndex(0);
  ui.Boxes.clear();
  Convert();
  const std::vector<std::string> lines = Lines(ReadBytes(Path("out.csv")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("-2011$ NAD83(2011) "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("KV2203"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("1588.04"), std::string::npos) << lines[1];
  EXPECT_TRUE(ui.Boxes.empty());

  SetUp();
  sheet1 = File("ABL1.csv", "STATION,LATITUDE,LONGITUDE,HEIGHT\r\nFALCON,46.30125,94.241025,1588.04\r\n");
  Setup(kSrcGeodeticCsv, kTgtDelimited, sheet1, Path("refused.csv"), 0, 0);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "CSV Input Error");
  EXPECT_EQ(ui.Boxes[0].Text,
            "These map sheets could not be read:\r\n"
            "ABL1.csv: the first line names no column this program reads (NAME, GSID, NAD83(11)LAT, NAD83(11)LON, ...).");
  window->lstHorizontal.SetListIndex(0);  // Reference Coords.
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Title, "CSV Input Error");
  EXPECT_EQ(ui.Boxes[0].Text,
            "The first line of the map sheets names no latitude and longitude columns, so no station of ABL1.csv "
            "can be read.\r\nNothing was converted.");
  EXPECT_FALSE(std::filesystem::exists(Path("refused.csv")));
}

TEST_F(CsvJob, SheetsOfSeveralCountiesReadTheCountyAndZoneChosen) {
  sheet1 = File("ABL1.csv", std::string(kHeader) + "\r\n" +
                                Station("101", "FENWICK ONE", "46.5", "94.4", "1201", "Fenwick - North") + "\r\n");
  File("ABL2.csv", std::string(kHeader) + "\r\n" +
                       Station("201", "ARDMOOR ONE", "46.52", "94.42", "1203", "Ardmoor - North") + "\r\n");
  ChooseSheets(BoxAnswer::kYes);
  frmTrevo& w = *window;
  ASSERT_EQ(w.lstCsvZone.Items, (std::vector<std::string>{"Fenwick - North", "Ardmoor - North"}));
  EXPECT_EQ(w.lstCsvZone.ListIndex(), -1);
  w.lstHorizontal.SetListIndex(0);
  w.lstCsvZone.SetListIndex(0);
  EXPECT_EQ(state.GeodeticCsv.ZoneFilter, "Fenwick - North");
  w.txtTargetProjection.SetText("16");
  ui.Boxes.clear();
  Convert();
  const std::string out = ReadBytes(Path("out.csv"));
  EXPECT_NE(out.find("FENWICK ONE"), std::string::npos) << out;
  EXPECT_EQ(out.find("ARDMOOR ONE"), std::string::npos) << out;
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.Boxes[0].Text,
            "1 station(s) passed over: without the chosen horizontal data set, or of another county zone.");
}

TEST_F(CsvJob, AStationOutsideTheZoneOfTheTargetIsWrittenAndNamed) {
  sheet1 = File("ABL1.csv", std::string(kHeader) + "\r\n" +
                                Station("101", "INSIDE", "46.5", "94.4", "1201", "Corwen - North") + "\r\n" +
                                Station("102", "SOUTH OF IT", "46.3", "94.4", "1202", "Corwen - North") + "\r\n");
  Setup(kSrcGeodeticCsv, kTgtDelimited, sheet1, Path("out.csv"), 0, 0);
  frmTrevo& w = *window;
  w.lstHorizontal.SetListIndex(0);
  w.txtTargetProjection.SetText("16");  // Corwen North
  w.ChkSuppress.SetValue(false);
  w.txtPrintFile.SetText(Path("job.rpt"));
  ui.Boxes.clear();
  Convert();
  const std::string out = ReadBytes(Path("out.csv"));
  EXPECT_NE(out.find("INSIDE"), std::string::npos) << out;
  EXPECT_NE(out.find("SOUTH OF IT"), std::string::npos) << out;
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_EQ(ui.Boxes[0].Title, "Geodetic CSV Source");
  EXPECT_EQ(ui.Boxes[0].Text,
            "1 station(s) lie outside the zone of the chosen coordinate system and were converted all the same:\r\n"
            "ABL1.csv line 3, station 102 \"SOUTH OF IT\": outside its zone");
  const std::string report = ReadBytes(Path("job.rpt"));
  const std::size_t note = report.find("outside its zone");
  ASSERT_NE(note, std::string::npos) << report;
  EXPECT_GT(note, report.find("SOUTH OF IT"));
  EXPECT_EQ(report.find("outside its zone", note + 1), std::string::npos);  // the station inside has no note
}

}  // namespace
}  // namespace trevo::test
