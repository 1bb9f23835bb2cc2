// The three database dump jobs run from the main window through the scripted
// user, against fixtures whose coordinates were computed with PROJ's tools.
#include <gtest/gtest.h>

#include <filesystem>

#include "geodb/batchjobs.h"
#include "geodb/geodb_fixture.h"

namespace trevo::test {
namespace {

// The real engine, with a record of the lookups and the conversions asked.
class RecordingEngine : public Engine {
 public:
  explicit RecordingEngine(Engine& real) : real_(real) {}
  double GetVersion() override { return real_.GetVersion(); }
  int16_t TrevoVert(double& sy, double& sx, double& se, std::string& sp, double& ty, double& tx, double& te,
                    std::string& tp, std::string& theta, std::string& form) override {
    Conversions.push_back(sp + ">" + tp);
    return real_.TrevoVert(sy, sx, se, sp, ty, tx, te, tp, theta, form);
  }
  int16_t TrevoVert(double& sy, double& sx, double& se, std::string& sp, double& ty, double& tx, double& te,
                    std::string& tp, std::string& theta) override {
    Conversions.push_back(sp + ">" + tp);
    return real_.TrevoVert(sy, sx, se, sp, ty, tx, te, tp, theta);
  }
  std::string ErrorText(int16_t& code) override { return real_.ErrorText(code); }
  std::string GetProjectionData(int16_t& code) override { return real_.GetProjectionData(code); }
  int16_t SelectProjection(std::string& buffer, const std::string& title) override {
    return real_.SelectProjection(buffer, title);
  }
  int16_t GetProjectionFromText(std::string& place, std::string& zone) override {
    Lookups.push_back(place);
    return real_.GetProjectionFromText(place, zone);
  }
  std::string CheckJob(const std::string& s, const std::string& t) override { return real_.CheckJob(s, t); }
  std::vector<ProjectionEntry> Projections() override { return real_.Projections(); }
  void SetChooser(ProjectionChooser* chooser) override { real_.SetChooser(chooser); }

  std::vector<std::string> Lookups;
  std::vector<std::string> Conversions;

 private:
  Engine& real_;
};

std::string RbtCorner(const std::string& county, const std::string& y, const std::string& x, const std::string& system,
                      const std::string& units = "") {
  std::vector<std::string> f(55);
  f[20] = county, f[24] = y, f[25] = x, f[26] = system, f[27] = units;
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
  return line + "\r\n";
}

class DumpJobs : public JobTest {
 protected:
  // Sets up source item src (its partner target follows) and converts.
  void Run(int src, const std::string& fixture, const std::string& targetBox = "0") {
    const std::string in = File("in.txt", ReadBytes(FixturePath("geodb/" + fixture)));
    Setup(src, src + 1, in, Path("out.txt"), 0, 0);
    // The units buttons write their letter into the projection box.
    (targetBox.find('M') != std::string::npos ? window->btnTargetMetric : window->btnTargetEnglish).SetValue(true);
    window->txtTargetProjection.SetText(targetBox);
    window->lstAccuracy.SetListIndex(3);
    ui.Boxes.clear();
    Convert();
  }
  std::string Output() { return ReadBytes(Path("out.txt")); }
};

TEST_F(DumpJobs, GeodeticsSpecialTurnsItsFixtureIntoTheExpectedTable) {
  Run(kSrcGeodeticsSpecial, "gs_input.txt");
  ExpectSameOutput(Output(), ReadBytes(FixturePath("geodb/gs_expected.txt")));
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[0].Title, "Lines Not Converted");
  EXPECT_EQ(ui.Boxes[0].Text,
            "3 line(s) of the source could not be converted and are listed here:\r\n"
            "line 5: county \"Nowhere Zone\" not found\r\n"
            "line 7: the latitude or longitude is no number\r\n"
            "line 8: fewer than six commas");
  EXPECT_EQ(ui.Boxes[1].Text, "Geodetics Special Output File Written");
  EXPECT_EQ(ui.Boxes[1].Title, "Finished");
  EXPECT_EQ(ui.Boxes[1].Style, BoxStyle::kInformation);
  // The rounding chosen in the window comes back after the job.
  EXPECT_EQ(state.Job.Accuracy, 3);
}

TEST_F(DumpJobs, GeodeticsSpecialInMetersConvertsToMetricTexts) {
  Run(kSrcGeodeticsSpecial, "gs_input.txt", "0M");
  const std::vector<std::string> first = Fields(Lines(Output())[1]);
  // The feet values of the fixture, in meters.
  const double meter = 1200.0 / 3937.0;
  EXPECT_NEAR(*StrictNumber(first[4]), 2698191.0229 * meter, 0.0011);
  EXPECT_NEAR(*StrictNumber(first[5]), 842226.6931 * meter, 0.0011);
  EXPECT_NEAR(*StrictNumber(first[6]), 472254.2592 * meter, 0.0011);
  EXPECT_NEAR(*StrictNumber(first[7]), 131153.9808 * meter, 0.0011);
}

TEST_F(DumpJobs, RbtTurnsItsFixtureIntoTheExpectedCopy) {
  Run(kSrcRbtBatch, "rbt_input.txt");
  const std::string out = Output();
  ExpectSameOutput(out, ReadBytes(FixturePath("geodb/rbt_expected.txt")));
  const std::vector<std::string> header = Fields(Lines(out)[0]);
  ASSERT_EQ(header.size(), 67u);
  EXPECT_EQ(header[20], "COUNTY");
  EXPECT_EQ(header[54], "USGS_QUADRANGLE");
  EXPECT_EQ(header[55], "HA83_FT");
  EXPECT_EQ(header[66], "SOURCE_COORDS");
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[0].Text,
            "3 line(s) of the source could not be converted and are listed here:\r\n"
            "line 5: county \"Nowhere\" not found\r\n"
            "line 10: fewer than 33 commas\r\n"
            "line 11: LAT_NORTH_Y or LONG_EAST_X is no number");
  EXPECT_EQ(ui.Boxes[1].Text, "RBT Batch Output File Written");
}

TEST_F(DumpJobs, DwlTurnsItsFixtureIntoTheExpectedCopy) {
  Run(kSrcDwlBatch, "dwl_input.txt");
  ExpectSameOutput(Output(), ReadBytes(FixturePath("geodb/dwl_expected.txt")));
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[0].Text,
            "2 line(s) of the source could not be converted and are listed here:\r\n"
            "line 7: county \"Nowhere\" not found\r\n"
            "line 9: fewer than three commas");
  EXPECT_EQ(ui.Boxes[1].Text, "DWL Batch Output File Written");
}

TEST_F(DumpJobs, WrongTargetIsRefusedAndNothingIsWritten) {
  const std::string in = File("in.txt", ReadBytes(FixturePath("geodb/dwl_input.txt")));
  Setup(kSrcDwlBatch, kTgtDwlBatch, in, Path("out.txt"), 0, 0);
  // A target other than the partner, as a script might leave it.
  auto rule = window->lstTargetFormat.OnClick;
  window->lstTargetFormat.OnClick = nullptr;
  window->lstTargetFormat.SetListIndex(kTgtDelimited);
  window->lstTargetFormat.OnClick = rule;
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Text, "The target format must be DWL Database Dump");
  EXPECT_EQ(ui.Boxes[0].Title, "Invalid target");
  EXPECT_EQ(ui.Boxes[0].Style, BoxStyle::kExclamation);
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
}

TEST_F(DumpJobs, DumpWithoutDataLinesSaysSoAndKeepsAnEarlierTarget) {
  const struct {
    int src;
    const char* bytes;
  } cases[] = {
      {kSrcGeodeticsSpecial, "Station list\r\nno digits here\r\n"},
      {kSrcRbtBatch, "CORNER_TYPE,TYPE_NUM\r\n\r\nnothing\r\n"},
      {kSrcDwlBatch, "X,Y,COUNTY,CODE\r\n0,0\r\n"},
      {kSrcDwlBatch, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    SetUp();
    WriteBytes(dir / "out.txt", "earlier\r\n");
    const std::string in = File("in.txt", c.bytes);
    Setup(c.src, c.src + 1, in, Path("out.txt"), 0, 0);
    ui.Boxes.clear();
    Convert();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_NE(ui.Boxes[0].Text.find("holds no data lines"), std::string::npos) << ui.Boxes[0].Text << " / " << ui.Boxes[0].Title;
    EXPECT_EQ(ReadBytes(dir / "out.txt"), "earlier\r\n");
  }
}

TEST_F(DumpJobs, MissingSourceIsReportedAndNothingIsWritten) {
  Setup(kSrcRbtBatch, kTgtRbtBatch, Path("missing.txt"), Path("out.txt"), 0, 0);
  ui.Boxes.clear();
  Convert();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_NE(ui.Boxes[0].Text.find("cannot be opened"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
}

// Lines the Parts single out, one job call each.
TEST_F(DumpJobs, ReportLinesOfSingleCases) {
  Engine& engine = *state.Engine;
  auto dwl = [&](const std::string& line) {
    TextReader source;
    source.OpenBytes(line + "\r\n");
    return Lines(DwlLines(engine, source, 0).Text);
  };
  // A "LL" pair whose first value is the larger keeps its places.
  const std::vector<std::string> kept = dwl("93.1545,46.1230,Ardmoor,LL");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Fields(kept[0])[4], "46");   // LATD
  EXPECT_EQ(Fields(kept[0])[7], "93");   // LOND
  // "27" makes a state plane code NAD27: SPN27 is projection 105, in feet.
  const std::vector<std::string> nad27 = dwl("2000000,500000,Barrowmere,SPN27");
  ASSERT_EQ(nad27.size(), 1u);
  EXPECT_EQ(Fields(nad27[0]).size(), 18u) << nad27[0];
  // A county named by a long run of digits is no county (it once overflowed
  // the engine's code-text reading).
  EXPECT_EQ(dwl("1,2,5000001000000000000000,CCN")[0].rfind(" **** County Name Was Not Found **** ", 0), 0u);

  auto rbt = [&](const std::string& system, const std::string& county = "Ardmoor") {
    std::vector<std::string> f(55);
    f[20] = county, f[24] = "46.1230", f[25] = "93.1545", f[26] = system;
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
    TextReader source;
    source.OpenBytes(line + "\r\n");
    return Lines(RbtLines(engine, source, 0).Text);
  };
  // The "-N" of "-NAD83" is no North zone.
  EXPECT_EQ(rbt("SPC-NAD83")[1].rfind("**** S.P. Zone Not Found ****", 0), 0u);
  EXPECT_EQ(Fields(rbt("LAT-NAD83")[1]).size(), 67u);
}

TEST_F(DumpJobs, RbtSourceSystemsAndCountyLookups) {
  RecordingEngine engine(*state.Engine);
  const struct {
    std::string corners;
    std::vector<std::string> lookups;
    std::string firstConversion;
  } cases[] = {
      // UTM zone 14 on NAD27, UTM without a zone, state plane in meters.
      {RbtCorner("Ardmoor", "5110000", "700000", "UTM 14 NAD27"), {"Ardmoor County "}, "264>0"},
      {RbtCorner("Ardmoor", "5110000", "500000", "UTM NAD 27"), {"Ardmoor County "}, "104>0"},
      {RbtCorner("Ardmoor", "5110000", "500000", "UTM 16"), {"Ardmoor County "}, "267>0"},
      {RbtCorner("Ardmoor", "250000", "830000", "SPC -C NAD27", "Meters"), {"Ardmoor County "}, "106M>0"},
      // Two corners of one ordinary county: one lookup; of a county with
      // several zones (Barrowmere, number 4): one each.
      {RbtCorner("Ardmoor", "46.1", "93.1", "LAT") + RbtCorner("Ardmoor", "46.1", "93.1", "LAT"),
       {"Ardmoor County "},
       "0>0"},
      {RbtCorner("Barrowmere", "48.1", "95.5", "LAT") + RbtCorner("Barrowmere", "48.1", "95.5", "LAT"),
       {"Barrowmere County ", "Barrowmere County "},
       "0>0"},
      // The oblique mark names the shore zone and keeps the county code.
      {RbtCorner("Lake Oblique", "47.1", "89.9", "LAT"), {"Lake County Shore"}, "0>0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corners);
    engine.Lookups.clear();
    engine.Conversions.clear();
    TextReader source;
    source.OpenBytes(c.corners);
    const DumpOutput out = RbtLines(engine, source, 0);
    EXPECT_EQ(engine.Lookups, c.lookups);
    ASSERT_FALSE(engine.Conversions.empty());
    EXPECT_EQ(engine.Conversions[0], c.firstConversion);
  }
  // A corner already in state plane meters: no engine call for its state
  // plane columns.
  engine.Conversions.clear();
  TextReader source;
  source.OpenBytes(RbtCorner("Ardmoor", "250000", "830000", "SPC-C", "METERS"));
  RbtLines(engine, source, 0);
  EXPECT_EQ(engine.Conversions, (std::vector<std::string>{"3M>0", "3M>6", "3M>1"}));
}

}  // namespace
}  // namespace trevo::test
