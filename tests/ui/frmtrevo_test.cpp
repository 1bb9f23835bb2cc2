// The main window's rules, driven as the user or start-up drives them.

#include <gtest/gtest.h>

#include "ui/batchmode.h"
#include "window_fixture.h"

namespace trevo::test {
namespace {

using Window = WindowTest;

TEST_F(Window, EmptyCommandLineStartsOnKeyboardToScreenInFeet) {
  StartInteractive();
  frmTrevo& w = *window;
  EXPECT_EQ(w.txtSourceProjection.Text(), "0");
  EXPECT_EQ(w.txtTargetProjection.Text(), "1");
  EXPECT_EQ(w.txtSourceName.Text(), "Geographic NAD83");
  EXPECT_EQ(w.txtTargetName.Text(), "UTM Zone 15 NAD83");
  EXPECT_EQ(state.Job.SourceUnitsLabel, "(f)");
  EXPECT_TRUE(w.frameLLfmt.Enabled);
  EXPECT_TRUE(w.lblSrcLL.Visible);
  EXPECT_FALSE(w.lblSrcXYZ.Visible);
  EXPECT_FALSE(w.lblTgtLL.Visible);
  EXPECT_TRUE(w.lblTgtXYZ.Visible);
  EXPECT_EQ(w.txtSourceFile.Text(), "");
  EXPECT_TRUE(w.cmdExecute.Enabled);
  EXPECT_EQ(w.lstAccuracy.ListIndex(), 0);
  EXPECT_TRUE(ui.OpenRequests.empty());
}

TEST_F(Window, UnitsLetterFollowsTheUnitsAndTypedCodesReadBack) {
  StartInteractive();
  frmTrevo& w = *window;
  w.btnSourceMetric.SetValue(true);
  w.txtSourceProjection.SetText("25");
  EXPECT_EQ(w.txtSourceProjection.Text(), "25M");
  EXPECT_EQ(state.Job.SourceProjection, 25);
  EXPECT_EQ(w.txtSourceName.Text(), "Arden County NAD83");
  EXPECT_FALSE(w.frameLLfmt.Visible);
  EXPECT_TRUE(w.lblSrcXYZ.Visible);
  EXPECT_EQ(state.Job.SourceUnitsLabel, "(m)");

  w.btnSourceEnglish.SetValue(true);
  EXPECT_EQ(w.txtSourceProjection.Text(), "25");

  w.btnSourceMetric.SetValue(true);
  w.txtSourceProjection.SetText("31M");
  EXPECT_EQ(state.Job.SourceProjection, 31);
  EXPECT_EQ(w.txtSourceProjection.SelStart, 2);
  EXPECT_EQ(w.txtSourceName.Text(), "Bell County NAD83");
}

TEST_F(Window, UndescribedOrOutOfRangeCodesLeaveTheNameAlone) {
  StartInteractive();
  frmTrevo& w = *window;
  w.txtSourceProjection.SetText("77");  // the fake engine lacks 77
  EXPECT_EQ(state.Job.SourceProjection, 77);
  EXPECT_EQ(w.txtSourceName.Text(), "Geographic NAD83");
  EXPECT_TRUE(w.lblSrcLL.Visible);

  w.txtSourceProjection.SetText("99999");  // beyond 16 bits: the rule ends quietly
  EXPECT_EQ(state.Job.SourceProjection, 77);
}

TEST_F(Window, NameBoxClickAsksTheEngineChooser) {
  StartInteractive();
  frmTrevo& w = *window;
  engine->SelectAnswers = {31};
  w.txtSourceName.Click();
  ASSERT_EQ(engine->SelectTitles.size(), 1u);
  EXPECT_EQ(engine->SelectTitles[0], "Select the Source Projection");
  EXPECT_EQ(state.Job.SourceProjection, 31);
  EXPECT_EQ(w.txtSourceProjection.Text(), "31");
  EXPECT_EQ(w.txtSourceName.Text(), "Bell County NAD83");

  // A cancelled chooser gives the current code back: nothing changes.
  w.btnTargetMetric.SetValue(true);
  w.txtTargetName.Click();
  EXPECT_EQ(engine->SelectTitles.back(), "Select the Target Projection");
  EXPECT_EQ(state.Job.TargetProjection, 1);
  EXPECT_EQ(w.txtTargetProjection.Text(), "1M");
}

TEST_F(Window, BatchItemsPairTheListsAndRestoreOnTheWayOut) {
  StartInteractive();
  frmTrevo& w = *window;
  const std::string in = File("in.txt"), out = (dir / "out.txt").string();
  ui.OpenAnswers = {in};
  ui.SaveAnswers = {out};
  w.lstSourceFormat.SetListIndex(kSrcBlueBook);
  w.btnTargetMetric.SetValue(true);
  w.txtTargetProjection.SetText("3");
  w.lstTargetFormat.SetListIndex(kTgtDelimited);
  EXPECT_EQ(w.txtTargetProjection.Text(), "3M");

  // Source 9 pairs with target 10 in feet; both dialogs are answered.
  ui.OpenAnswers = {in};
  ui.SaveAnswers = {out};
  w.lstSourceFormat.SetListIndex(kSrcRbtBatch);
  EXPECT_EQ(w.lstTargetFormat.ListIndex(), kTgtRbtBatch);
  EXPECT_TRUE(w.btnTargetEnglish.Value());
  EXPECT_TRUE(state.Job.BatchJobMode);
  EXPECT_FALSE(w.txtSourceProjection.Visible);
  EXPECT_FALSE(w.txtTargetProjection.Visible);
  EXPECT_EQ(w.txtSourceName.Text(), "See Batch File Specification");
  EXPECT_EQ(w.txtTargetName.Text(), "See Batch File Specification");
  EXPECT_EQ(state.Job.SourceProjection, -2);
  EXPECT_EQ(state.Job.TargetProjection, -2);
  EXPECT_EQ(w.SavedSourceProjection, 0);
  EXPECT_EQ(w.SavedTargetProjection, 3);
  EXPECT_TRUE(w.cmdExecute.Enabled);

  // Back to Blue Book: codes and the earlier target item come back.
  ui.OpenAnswers = {in};
  ui.SaveAnswers = {out};
  w.lstSourceFormat.SetListIndex(kSrcBlueBook);
  EXPECT_FALSE(state.Job.BatchJobMode);
  EXPECT_EQ(w.lstTargetFormat.ListIndex(), kTgtDelimited);
  EXPECT_EQ(state.Job.SourceProjection, 0);
  EXPECT_EQ(state.Job.TargetProjection, 3);
  EXPECT_EQ(w.txtSourceName.Text(), "Geographic NAD83");
  EXPECT_EQ(w.txtTargetName.Text(), "State Plane Central NAD83");
  EXPECT_TRUE(w.txtSourceProjection.Visible);
  EXPECT_TRUE(w.txtTargetProjection.Visible);
  EXPECT_TRUE(w.btnTargetMetric.Enabled);
}

TEST_F(Window, TargetBatchItemsChooseTheirSourcePartners) {
  StartInteractive();
  frmTrevo& w = *window;
  ui.OpenAnswers = {File("dwl.txt")};
  ui.SaveAnswers = {(dir / "dwl.out").string()};
  w.lstTargetFormat.SetListIndex(kTgtDwlBatch);
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcDwlBatch);
  EXPECT_TRUE(w.btnTargetEnglish.Value());
  EXPECT_EQ(w.txtSourceName.Text(), "See Batch File Specification");

  ui.OpenAnswers = {File("gs.txt")};
  ui.SaveAnswers = {(dir / "gs.out").string()};
  w.lstTargetFormat.SetListIndex(kTgtGeodeticsSpecial);
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcGeodeticsSpecial);
  EXPECT_TRUE(w.btnTargetMetric.Value());
  EXPECT_EQ(state.Job.SourceProjection, 0);
  EXPECT_EQ(state.Job.TargetProjection, 0);
  EXPECT_TRUE(w.cmdExecute.Enabled);
}

TEST_F(Window, RbtSourceStoredByARunDisablesTargetMeters) {
  StartInteractive();
  frmTrevo& w = *window;
  state.Job.SourceFormat = kSrcRbtBatch;
  ui.OpenAnswers = {File("rbt.txt")};
  ui.SaveAnswers = {(dir / "rbt.out").string()};
  w.lstSourceFormat.SetListIndex(kSrcRbtBatch);
  EXPECT_FALSE(w.btnTargetMetric.Enabled);
  ui.OpenAnswers = {File("a.txt")};
  w.lstSourceFormat.SetListIndex(kSrcSdms);
  EXPECT_TRUE(w.btnTargetMetric.Enabled);
}

TEST_F(Window, LatLongFormFollowsSourceItemAndProjection) {
  StartInteractive();
  frmTrevo& w = *window;
  w.txtSourceProjection.SetText("25");
  ui.OpenAnswers = {File("w.txt")};
  w.lstSourceFormat.SetListIndex(kSrcWaypointsPlus);
  EXPECT_TRUE(w.btnDMS.Value());
  EXPECT_TRUE(w.frameLLfmt.Enabled);
  EXPECT_TRUE(state.Job.LatLongFormEnabled);
  EXPECT_EQ(state.Job.SourceProjection, 0);  // set, while the box keeps its text
  EXPECT_EQ(w.txtSourceProjection.Text(), "25");

  ui.OpenAnswers = {File("m.mxf")};
  w.lstSourceFormat.SetListIndex(kSrcMaptech);
  EXPECT_TRUE(w.btnDD.Value());

  w.txtSourceProjection.SetText("0");
  ui.OpenAnswers = {File("c.txt")};
  w.lstSourceFormat.SetListIndex(kSrc80Column);
  EXPECT_FALSE(w.frameLLfmt.Enabled);
  EXPECT_FALSE(state.Job.LatLongFormEnabled);
}

TEST_F(Window, LatLongFormFollowsAProjectionChosenAfterTheItem) {
  StartInteractive();
  frmTrevo& w = *window;
  w.txtSourceProjection.SetText("25");
  ui.OpenAnswers = {File("points.csv")};
  w.lstSourceFormat.SetListIndex(kSrcDelimited);
  EXPECT_FALSE(w.frameLLfmt.Enabled);
  w.txtSourceProjection.SetText("0");  // the source becomes geographic afterwards
  EXPECT_TRUE(w.frameLLfmt.Enabled);
  EXPECT_TRUE(state.Job.LatLongFormEnabled);
  w.btnDD.SetValue(true);
  EXPECT_TRUE(w.btnDD.Value());
  ui.ChooserAnswers = {103};  // NAD27 geographic through the chooser
  w.txtSourceName.Click();
  EXPECT_TRUE(w.frameLLfmt.Enabled);
  w.txtSourceProjection.SetText("25");
  EXPECT_FALSE(w.frameLLfmt.Enabled);
  EXPECT_FALSE(state.Job.LatLongFormEnabled);
}

TEST_F(Window, ConvertFollowsUnitsAndProjectionsWithoutAListClick) {
  frmTrevo& w = *window;  // nothing chosen yet, as the command line finds it
  ui.OpenAnswers = {File("in.csv")};
  ui.SaveAnswers = {(dir / "out.csv").string()};
  w.Shown = true;
  w.lstSourceFormat.SetListIndex(kSrcDelimited);
  w.lstTargetFormat.SetListIndex(1);
  w.txtSourceProjection.SetText("0");
  w.txtTargetProjection.SetText("2");
  EXPECT_FALSE(w.cmdExecute.Enabled);  // no units yet
  w.btnSourceEnglish.SetValue(true);
  EXPECT_FALSE(w.cmdExecute.Enabled);
  w.btnTargetMetric.SetValue(true);
  EXPECT_TRUE(w.cmdExecute.Enabled);
  EXPECT_TRUE(w.frameLLfmt.Enabled);
  w.txtTargetProjection.SetText("-1");
  EXPECT_FALSE(w.cmdExecute.Enabled);
}

TEST_F(Window, CancelledDialogsLeaveNoItem) {
  StartInteractive();
  frmTrevo& w = *window;
  w.lstSourceFormat.SetListIndex(kSrcSdms);  // no answer queued: cancel
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), -1);
  EXPECT_EQ(w.txtSourceFile.Text(), "");
  EXPECT_TRUE(w.frameSrcMapPrj.Visible);
  EXPECT_FALSE(w.cmdExecute.Enabled);

  StartInteractive();
  w.lstTargetFormat.SetListIndex(kTgtSdms);
  EXPECT_EQ(w.lstTargetFormat.ListIndex(), -1);
  EXPECT_EQ(w.txtTargetFile.Text(), "");
  EXPECT_FALSE(w.cmdExecute.Enabled);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(Window, DialogsArePresetWithTheFieldOrTheCommandLineFolder) {
  StartInteractive();
  frmTrevo& w = *window;
  state.DialogFolder = dir.path().string();
  w.lstSourceFormat.SetListIndex(kSrcSdms);
  ASSERT_EQ(ui.OpenRequests.size(), 1u);
  EXPECT_EQ(ui.OpenRequests[0].FileName, "");
  EXPECT_EQ(ui.OpenRequests[0].InitialFolder, dir.path().string());
  EXPECT_EQ(ui.OpenRequests[0].Filter, "All Files (*.*)|*.*");

  const std::string in = File("in.txt");
  w.txtSourceFile.SetText(in);
  w.lstSourceFormat.SetListIndex(kSrcBlueBook);
  EXPECT_EQ(ui.OpenRequests[1].FileName, in);
  EXPECT_EQ(ui.OpenRequests[1].InitialFolder, "");
}

// A target's save dialog opens beside the source (a database dump's output
// goes beside the dump), or in the dialog folder without a source.
TEST_F(Window, TheTargetDialogOpensInTheSourcesFolder) {
  StartInteractive();
  frmTrevo& w = *window;
  state.DialogFolder = (dir / "elsewhere").string();
  std::filesystem::create_directories(dir / "dumps");
  const std::string dump = (dir / "dumps" / "dwl.txt").string();
  WriteBytes(dump, "X,Y,COUNTY,CODE\r\n");
  ui.OpenAnswers = {dump};
  ui.SaveAnswers = {(dir / "dumps" / "out.txt").string()};
  w.lstSourceFormat.SetListIndex(kSrcDwlBatch);  // its partner target asks for its file
  ASSERT_EQ(ui.SaveRequests.size(), 1u);
  EXPECT_EQ(ui.SaveRequests[0].FileName, "");
  EXPECT_EQ(ui.SaveRequests[0].InitialFolder, (dir / "dumps").string());
}

TEST_F(Window, ReselectingTheSelectedItemChangesNothing) {
  StartInteractive();
  frmTrevo& w = *window;
  ui.OpenAnswers = {File("a.txt")};
  w.lstSourceFormat.SetListIndex(kSrcSdms);
  const std::size_t described = engine->DescribedCodes.size();
  w.lstSourceFormat.SetListIndex(kSrcSdms);
  w.txtSourceProjection.SetText(w.txtSourceProjection.Text());
  EXPECT_EQ(ui.OpenRequests.size(), 1u);
  EXPECT_EQ(engine->DescribedCodes.size(), described);
}

struct TagCase {
  const char* name;
  const char* bytes;
  int16_t code;
  bool metric;
  int year;  // 0: no adjustment button selected
};

class TagReadBack : public WindowTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagReadBack, SetsProjectionUnitsAndAdjustment) {
  const TagCase& c = GetParam();
  StartInteractive();
  frmTrevo& w = *window;
  w.SelectAdjustmentYear(1996);
  ui.OpenAnswers = {File("tagged.txt", c.bytes)};
  w.lstSourceFormat.SetListIndex(kSrcDelimited);
  ASSERT_EQ(w.lstSourceFormat.ListIndex(), kSrcDelimited);
  EXPECT_EQ(state.Job.SourceProjection, c.code);
  EXPECT_EQ(w.btnSourceMetric.Value(), c.metric);
  EXPECT_EQ(w.adj86btn.Value(), c.year == 1986);
  EXPECT_EQ(w.adj96btn.Value(), c.year == 1996);
  EXPECT_EQ(w.adj07btn.Value(), c.year == 2007);
  EXPECT_EQ(w.adj11btn.Value(), c.year == 2011);
  EXPECT_EQ(state.Job.AdjustmentYear.Y2007, c.year == 2007);
  EXPECT_EQ(state.Job.AdjustmentYear.Y1996, c.year == 1996);
  EXPECT_EQ(w.FocusedControl, "lstSourceFormat");
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagReadBack,
    ::testing::Values(
        TagCase{"MetersAnd2007", "\r\n   \r\n$Trevo#25M-2007$ written\r\n1,2,3\r\n", 25, true, 2007},
        TagCase{"Year1983ClearsAdjustment", "$trevo#25-1983$\r\n", 25, false, 0},
        TagCase{"NoYearClears", "$TREVO#31$\r\n", 31, false, 0},
        TagCase{"NoClosingDollarChangesNothing", "$Trevo#25M-2007\r\n", 0, false, 1996},
        TagCase{"NoTagChangesNothing", "1,2,3\r\n", 0, false, 1996},
        TagCase{"LfOnlyAfterAByteOrderMark", "\xEF\xBB\xBF\n   \n$Trevo#25M-2007$ written\n1,2,3\n", 25, true, 2007},
        TagCase{"CrOnly", "\r\r$TREVO#31$\r1,2,3\r", 31, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// A drawing keeps the tag in a comment after its header; a GPX file in its
// description, below the first line.
TEST_F(Window, TagsOfGisTextFilesAreFoundBelowTheFirstLine) {
  StartInteractive();
  frmTrevo& w = *window;
  std::string header = "  0\nSECTION\n  2\nHEADER\n";
  for (int i = 0; i < 300; ++i) header += "  9\n$VAR" + std::to_string(i) + "\n 70\n     0\n";
  ui.OpenAnswers = {File("pts.dxf", header + "  0\nENDSEC\n999\n$Trevo#25M-2007$ Arden\n  0\nEOF\n")};
  w.lstSourceFormat.SetListIndex(kSrcDxf);
  ASSERT_EQ(w.lstSourceFormat.ListIndex(), kSrcDxf);
  EXPECT_EQ(state.Job.SourceProjection, 25);
  EXPECT_TRUE(w.btnSourceMetric.Value());
  EXPECT_TRUE(w.adj07btn.Value());

  ui.OpenAnswers = {File("w.gpx", "<?xml version=\"1.0\"?>\n<gpx>\n<metadata><desc>$Trevo#0-2011$ NAD83</desc></metadata>\n")};
  w.lstSourceFormat.SetListIndex(kSrcGpx);
  ASSERT_EQ(w.lstSourceFormat.ListIndex(), kSrcGpx);
  EXPECT_TRUE(w.adj11btn.Value());
  EXPECT_TRUE(w.btnDD.Value());
}

TEST_F(Window, TagOfFeetSwitchesMetersBack) {
  StartInteractive();
  frmTrevo& w = *window;
  w.btnSourceMetric.SetValue(true);
  ui.OpenAnswers = {File("t.txt", "$Trevo#25$\r\n")};
  w.lstSourceFormat.SetListIndex(kSrcDelimited);
  EXPECT_TRUE(w.btnSourceEnglish.Value());
  EXPECT_EQ(w.txtSourceProjection.Text(), "25");
  EXPECT_EQ(w.txtSourceName.Text(), "Arden County NAD83");
}

TEST_F(Window, EmptyChosenFileLeavesNoItem) {
  StartInteractive();
  frmTrevo& w = *window;
  ui.OpenAnswers = {File("empty.txt", "\r\n  \r\n")};
  w.lstSourceFormat.SetListIndex(kSrcDelimited);
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), -1);
  EXPECT_EQ(w.txtSourceFile.Text(), "");
  EXPECT_FALSE(w.cmdExecute.Enabled);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(Window, DroppedMapSheetChoosesTheCsvSourceWithoutADialog) {
  StartInteractive();
  frmTrevo& w = *window;
  const std::string sheet = File("ard1.CSV", "NAME,GSID\r\n");
  w.DropOnSourceFile({sheet, File("other.txt")});
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcGeodeticCsv);
  EXPECT_TRUE(ui.OpenRequests.empty());
  EXPECT_FALSE(state.Job.SourceNameGiven);  // taken by the choice
  EXPECT_FALSE(w.frameSrcMapPrj.Visible);
  EXPECT_FALSE(w.txtSourceFile.Visible);
  EXPECT_TRUE(w.frameSrcCsvPrj.Visible);
  EXPECT_TRUE(w.txCsvtSrcFile.Visible);
  EXPECT_EQ(w.txCsvtSrcFile.Text(), sheet);
  EXPECT_EQ(w.txtSourceFile.Text(), sheet);
}

TEST_F(Window, DroppedCsvNamedLikePartOfASheetIsAMapSheet) {
  StartInteractive();
  frmTrevo& w = *window;
  EXPECT_TRUE(w.IsMapSheetFile("/data/ard.csv"));
  EXPECT_TRUE(w.IsMapSheetFile("/data/bel_on.Csv"));
  EXPECT_FALSE(w.IsMapSheetFile("/data/ard.txt"));
  EXPECT_FALSE(w.IsMapSheetFile("/data/xyz1.csv"));
  w.DropOnSourceFile({File("Ard.csv", "NAME,GSID\r\n")});
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcGeodeticCsv);
}

TEST_F(Window, MapSheetCountShowsInTheCsvFieldAndZeroFallsBack) {
  StartInteractive();
  frmTrevo& w = *window;
  int scans = 0;
  w.GeodeticCsv.FindMapSheets = [] { return 3; };
  w.GeodeticCsv.ScanGeodeticCsv = [&] { ++scans; };
  w.SelectAdjustmentYear(2007);
  const std::string sheet = File("ARD1.csv");
  w.DropOnSourceFile({sheet});
  EXPECT_EQ(w.txCsvtSrcFile.Text(), sheet + "  (+2 more)");
  EXPECT_EQ(scans, 1);
  EXPECT_FALSE(w.adj07btn.Value());
  EXPECT_FALSE(state.Job.AdjustmentYear.Y2007);

  // Dropped again on the CSV field: item 13 is processed afresh.
  w.GeodeticCsv.FindMapSheets = [] { return 0; };
  w.DropOnCsvSourceFile({sheet});
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcKeyboard);
  EXPECT_TRUE(w.frameSrcMapPrj.Visible);
}

TEST_F(Window, CsvItemWithoutAnExistingFileAsksForOne) {
  StartInteractive();
  frmTrevo& w = *window;
  w.txtSourceFile.SetText((dir / "missing.csv").string());
  w.lstSourceFormat.SetListIndex(kSrcGeodeticCsv);
  // The open dialog asks; cancelled, no source item remains.
  ASSERT_EQ(ui.OpenRequests.size(), 1u);
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), -1);
  EXPECT_TRUE(w.frameSrcMapPrj.Visible);
}

TEST_F(Window, DroppedOtherFileWaitsForTheNextFileItem) {
  StartInteractive();
  frmTrevo& w = *window;
  const std::string path = File("points.sdms", "$Trevo#25M$\r\n");
  w.lstSourceFormat.SetListIndex(-1);
  w.DropOnSourceFile({path});
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcKeyboard);
  EXPECT_EQ(w.txtSourceFile.Text(), path);
  EXPECT_EQ(state.Job.SourceProjection, 25);  // the tag was read
  EXPECT_TRUE(w.btnSourceMetric.Value());

  w.lstSourceFormat.SetListIndex(kSrcSdms);
  EXPECT_TRUE(ui.OpenRequests.empty());
  EXPECT_EQ(w.txtSourceFile.Text(), path);

  ui.OpenAnswers = {std::nullopt};
  w.lstSourceFormat.SetListIndex(kSrcBlueBook);
  EXPECT_EQ(ui.OpenRequests.size(), 1u);
}

TEST_F(Window, UnreadableDropsEndQuietly) {
  StartInteractive();
  frmTrevo& w = *window;
  w.DropOnSourceFile({(dir / "gone.txt").string()});
  EXPECT_EQ(w.txtSourceFile.Text(), (dir / "gone.txt").string());
  w.DropOnCsvSourceFile({File("empty.txt", "")});
  EXPECT_EQ(w.lstSourceFormat.ListIndex(), kSrcKeyboard);
  EXPECT_EQ(w.txtSourceFile.Text(), (dir / "empty.txt").string());
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(Window, TargetDropIsTakenByTheNextTargetChoice) {
  StartInteractive();
  frmTrevo& w = *window;
  w.DropOnTargetFile({"/tmp/out.csv"});
  EXPECT_EQ(w.lstTargetFormat.ListIndex(), kTgtScreen);
  w.lstTargetFormat.SetListIndex(kTgtDelimited);
  EXPECT_TRUE(ui.SaveRequests.empty());
  EXPECT_EQ(w.txtTargetFile.Text(), "/tmp/out.csv");
}

TEST_F(Window, GeographicTargetsSetTheTargetBoxToZero) {
  StartInteractive();
  frmTrevo& w = *window;
  ui.SaveAnswers = {"/tmp/out.mxf"};
  w.lstTargetFormat.SetListIndex(kTgtMaptech);
  EXPECT_EQ(state.Job.TargetProjection, 0);
  EXPECT_EQ(w.txtTargetProjection.Text(), "0");
  EXPECT_TRUE(w.lblTgtLL.Visible);
  for (const int item : {kTgtKml, kTgtGeoJson, kTgtGpx}) {
    SCOPED_TRACE(item);
    w.txtTargetProjection.SetText("25");
    ui.SaveAnswers = {"/tmp/out.kml"};
    w.lstTargetFormat.SetListIndex(item);
    EXPECT_EQ(state.Job.TargetProjection, 0);
    EXPECT_EQ(w.txtTargetProjection.Text(), "0");
  }
}

struct ReadyCase {
  const char* name;
  const char* sourceBox;
  const char* targetBox;
  bool sourceUnits;
  bool targetUnits;
  bool ready;
};

class ConvertReadiness : public WindowTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ConvertReadiness, NeedsItemsUnitsAndProjections) {
  const ReadyCase& c = GetParam();
  StartInteractive();
  frmTrevo& w = *window;
  w.txtSourceProjection.SetText(c.sourceBox);
  w.txtTargetProjection.SetText(c.targetBox);
  if (!c.sourceUnits) w.btnSourceEnglish.SetValue(false);
  if (!c.targetUnits) w.btnTargetEnglish.SetValue(false);
  w.CheckConvertReady();
  EXPECT_EQ(w.cmdExecute.Enabled, c.ready);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertReadiness,
    ::testing::Values(ReadyCase{"AllSet", "25", "1", true, true, true},
                      ReadyCase{"SourceNone", "-1", "1", true, true, false},
                      ReadyCase{"TargetNegative", "25", "-7M", true, true, false},
                      ReadyCase{"NoSourceUnits", "25", "1", false, true, false},
                      ReadyCase{"NoTargetUnits", "25", "1", true, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, ConvertIsAlwaysReadyForBatchSources) {
  frmTrevo& w = *window;  // nothing chosen: no units, no projections
  w.Shown = true;
  ui.OpenAnswers = {File("gs.txt")};
  ui.SaveAnswers = {(dir / "gs.out").string()};
  w.lstSourceFormat.SetListIndex(kSrcGeodeticsSpecial);
  w.btnTargetMetric.SetValue(false);
  w.CheckConvertReady();
  EXPECT_TRUE(w.cmdExecute.Enabled);
}

TEST_F(Window, AdjustmentClickKeepsOneFlagAndCheckSelectsTheFirstFlag) {
  StartInteractive();
  frmTrevo& w = *window;
  w.adj96btn.SetValue(true);
  w.adj11btn.SetValue(true);
  EXPECT_FALSE(state.Job.AdjustmentYear.Y1996);
  EXPECT_TRUE(state.Job.AdjustmentYear.Y2011);
  EXPECT_FALSE(w.adj96btn.Value());

  state.Job.AdjustmentYear.Y1986 = true;  // as the command line sets a flag
  w.CheckConvertReady();
  EXPECT_TRUE(w.adj86btn.Value());
  EXPECT_TRUE(state.Job.AdjustmentYear.Y1986);
  EXPECT_FALSE(state.Job.AdjustmentYear.Y2011);

  w.ClearAdjustment();
  for (OptionButton* b : {&w.adj86btn, &w.adj96btn, &w.adj07btn, &w.adj11btn}) {
    EXPECT_FALSE(b->Value());
  }
  EXPECT_FALSE(state.Job.AdjustmentYear.Y1986);
}

TEST_F(Window, LeaveBatchModeShowsTheWindow) {
  state.BatchMode = BatchKind::kBatch;
  LeaveBatchMode(state, *window, ui);
  EXPECT_EQ(state.BatchMode, BatchKind::kInteractive);
  EXPECT_TRUE(window->Shown);
  EXPECT_EQ(ui.MainWindowShown, 1);
}

TEST_F(Window, AppendMessageJoinsWithCrLf) {
  EXPECT_EQ(AppendMessage(state, "one"), "one");
  state.ErrorMessage = "one";
  EXPECT_EQ(AppendMessage(state, "two"), "one\r\ntwo");
}

TEST_F(Window, ExitReleasesTheEngineOnce) {
  int ended = 0;
  window->OnUnload = [&] { ++ended; };
  window->mnuFileExit.Click();
  window->cmdClose.Click();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(state.Engine, nullptr);
}

TEST_F(Window, ExitAsksFirstWhenToldTo) {
  bool goOn = false;
  int asked = 0;
  window->ConfirmExit = [&] { ++asked; return goOn; };
  window->cmdClose.Click();
  window->mnuFileExit.Click();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(window->Unloaded);
  goOn = true;
  window->mnuFileExit.Click();
  EXPECT_TRUE(window->Unloaded);
}

}  // namespace
}  // namespace trevo::test
