// The three database dump jobs run from the main window through the scripted
// user, against fixtures whose coordinates were computed with PROJ's tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "geodb/batchjobs.h"
#include "geodb/geodb_fixture.h"

namespace trevo::test {
namespace {

// The real engine with a record of the lookups and the conversions asked.
// It has no conversions of its own: a job's conversion made on it converts
// each point through its TrevoVert.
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

// A dump whose target names its source, by the same name or another one
// (typed, or chosen in the save dialog), is refused and the source stays.
TEST_F(DumpJobs, ATargetThatIsTheSourceIsRefused) {
  for (const int src : {kSrcGeodeticsSpecial, kSrcRbtBatch, kSrcDwlBatch}) {
    SCOPED_TRACE(src);
    const std::string bytes = ReadBytes(FixturePath(src == kSrcRbtBatch ? "geodb/rbt_input.txt" : "geodb/dwl_input.txt"));
    const std::string in = File("same.txt", bytes);
    for (const std::string& target : {in, (dir / "." / "same.txt").string()}) {
      SetUp();  // a fresh program for every job
      Setup(src, src + 1, in, target, 0, 0);
      ui.Boxes.clear();
      Convert();
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_EQ(ui.Boxes[0].Text, "Source file has same name as target file.");
      EXPECT_EQ(ui.Boxes[0].Title, "Conflicting file names");
      EXPECT_EQ(ReadBytes(in), bytes);
    }
  }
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

// Lines of the dumps that their rules treat apart, one job call each.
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

// A DWL line whose X is no number is listed among the lines not converted,
// never passed by like a header; headers and blank lines still are.
TEST_F(DumpJobs, ADwlLineWhoseXIsNoNumberIsListed) {
  Engine& engine = *state.Engine;
  TextReader source;
  source.OpenBytes(
      "X,Y,COUNTY,CODE\r\n46.1230,93.1545,Ardmoor,LL\r\nabc,93.1545,Ardmoor,LL\r\n\r\n"
      "1e999,93.1545,Ardmoor,LL\r\nX,Y,COUNTY,CODE\r\n46.1230,93.1545,Ardmoor,LL\r\n");
  const DumpOutput out = DwlLines(engine, source, 0);
  EXPECT_EQ(out.Unreadable,
            (std::vector<std::string>{"line 3: X or Y is no number", "line 5: X or Y is no number"}));
  EXPECT_EQ(Lines(out.Text).size(), 3u);  // the heading and two points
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

// Sources of more lines than two blocks hold (a block's records are then used
// again for the third), in which good lines come between unreadable ones,
// points outside the state, NAD27 points and unknown counties. The RBT
// corners carry a county from one corner to the next: a CCS system naming
// another county changes the zone of the Ardmoor corners after it, a corner
// without a county takes the one before it, and a corner whose system has no
// zone still changes the county.
struct MixedSources {
  std::string Rbt, Dwl, Gs;
};
MixedSources MakeMixedSources(int lines) {
  auto rbt = [](int i) {
    const std::string lat = "46.1" + std::to_string(100 + i % 50), lon = "93.1" + std::to_string(200 + i % 40);
    switch (i % 14) {
      case 0: return RbtCorner("Ardmoor", lat, lon, "LAT/LONG NAD83");
      case 1: return RbtCorner("Ardmoor", "1" + std::to_string(50000 + i % 997), "830000", "CCS-04-", "METERS");
      case 2: return RbtCorner("Ardmoor", "250000", std::to_string(830000 + i % 991), "SPC-C", "METERS");
      case 3: return RbtCorner("Barrowmere", "48.01" + std::to_string(i % 10), "95.3000", "LAT");
      case 4: return RbtCorner("", lat, lon, "LAT");
      case 5: return RbtCorner("Lake Oblique", "47.1", "89.5" + std::to_string(i % 10), "LAT");
      case 6: return RbtCorner("Nowhere", lat, lon, "LAT");
      case 7: return std::string("SEC,R1,short\r\n");
      case 8: return RbtCorner("Ardmoor", "abc", lon, "LAT");
      case 9: return RbtCorner("Ardmoor", "41.1", lon, "LAT");
      case 10: return RbtCorner("Abelin", lat, lon, "SPC-NAD83");
      case 11: return RbtCorner("Ardmoor", lat, lon, "LAT/LONG NAD27");
      case 12: return RbtCorner("Ardmoor", "41.1", lon, "LAT NAD 27");
      default: return RbtCorner("Abelin", "46.4" + std::to_string(100 + i % 50), "92.18" + std::to_string(10 + i % 40), "LAT");
    }
  };
  auto dwl = [](int i) -> std::string {
    const std::string n = std::to_string(i);
    switch (i % 12) {
      case 0: return "46.1" + std::to_string(200 + i % 50) + ",93.1545,Ardmoor,LL,P" + n;
      case 1: return std::to_string(830000 + i % 997) + ",250000,Ardmoor,MSPC,P" + n;
      case 2: return "500000,1" + std::to_string(10000 + i % 991) + ",Barrowmere,CCN,P" + n;
      case 3: return "48.0100,95.3" + std::to_string(100 + i % 50) + ",Barrowmere,LL,P" + n;
      case 4: return "1,2,Nowhere,LL,P" + n;
      case 5: return "5,6";
      case 6: return "x,6,Ardmoor,LL";
      case 7: return "41.1000,93.1545,Ardmoor,LL,P" + n;
      case 8: return "2000000,5" + std::to_string(10000 + i % 991) + ",Barrowmere,SPN27,P" + n;
      case 9: return "41.1000,93.1545,Ardmoor,LL27,P" + n;
      case 10: return "2000000,9" + std::to_string(100000 + i % 991) + ",Barrowmere,SPN27,P" + n;
      default: return "1,2,OUT OF STATE,LL,P" + n;
    }
  };
  auto gs = [](int i) -> std::string {
    const std::string lat = "4612" + std::to_string(100 + i % 500), n = std::to_string(i);
    switch (i % 7) {
      case 0: return lat + ",9312345,STA " + n + ",Ardmoor,,x,FIRST";
      case 1: return "4801500,95" + std::to_string(30000 + i % 999) + ",STA " + n + ",Barrowmere,North,x,B";
      case 2: return lat + ",9312345,STA " + n + ",OUT OF STATE,,x,SECOND";
      case 3: return lat + ",9312345,STA " + n + ",Nowhere,Zone,x,THIRD";
      case 4: return "abc,9312345,BAD,Ardmoor,,x,Z";
      case 5: return "4112345,9312345,STA " + n + ",Ardmoor,,x,SOUTH";
      default: return "1,2,short";
    }
  };
  MixedSources s{"CORNER_TYPE,TYPE_NUM\r\n", "X,Y,COUNTY,CODE\r\n", "Stations\r\n"};
  for (int i = 0; i < lines; ++i) {
    s.Rbt += rbt(i);
    s.Dwl += dwl(i) + "\r\n";
    s.Gs += gs(i) + "\r\n";
  }
  return s;
}

// One dump job over a source, on so many threads.
struct DumpRun {
  const char* Job;
  const std::string& Source;
  std::function<DumpOutput(Engine&, TextReader&, unsigned)> Run;
  DumpOutput operator()(Engine& engine, unsigned threads) const {
    TextReader source;
    source.OpenBytes(Source);
    return Run(engine, source, threads);
  }
};
std::vector<DumpRun> DumpRuns(const MixedSources& s) {
  return {
      {"RBT", s.Rbt, [](Engine& e, TextReader& r, unsigned threads) { return RbtLines(e, r, 2, threads); }},
      {"DWL", s.Dwl, [](Engine& e, TextReader& r, unsigned threads) { return DwlLines(e, r, 2, threads); }},
      {"Geodetics Special", s.Gs,
       [](Engine& e, TextReader& r, unsigned threads) { return GeodeticsSpecialLines(e, r, "M", 2, threads); }},
  };
}

TEST_F(DumpJobs, SeveralThreadsWriteWhatOneThreadWrites) {
  Engine& engine = *state.Engine;
  ASSERT_NE(engine.Clone(), nullptr);
  constexpr int kLines = 17000;
  const MixedSources sources = MakeMixedSources(kLines);
  const std::map<std::string, const char*> refused = {
      // In the text of a point outside the state.
      {"RBT", "Point Outside The State"},
      {"DWL", "Conversion Failed"},
      {"Geodetics Special", "Point Outside The State"},
  };
  for (const DumpRun& j : DumpRuns(sources)) {
    SCOPED_TRACE(j.Job);
    const DumpOutput one = j(engine, 1);
    // The mix is there: lines written, lines refused and lines left out.
    ASSERT_GT(Lines(one.Text).size(), kLines / 2u);
    ASSERT_NE(one.Text.find(refused.at(j.Job)), std::string::npos);
    ASSERT_GT(one.Unreadable.size(), kLines / 10u);
    for (unsigned threads : {3u, 8u}) {
      const DumpOutput many = j(engine, threads);
      EXPECT_TRUE(many.Text == one.Text) << threads << " threads";
      EXPECT_EQ(many.Unreadable, one.Unreadable) << threads << " threads";
      EXPECT_TRUE(many.DataFound);
    }
  }
}

// The dumps convert through a conversion of each pair of systems they meet;
// every line comes out as it does when each point goes through TrevoVert
// (the recording engine has no conversions of its own), with the grid and
// without it: without, a NAD27 point in the state is refused for want of
// the grid and one outside it for being outside, as TrevoVert refuses them.
TEST_F(DumpJobs, EveryLineIsWhatTrevoVertMakesOfIt) {
  const MixedSources sources = MakeMixedSources(600);
  EngineSettings noGrid;
  noGrid.CatalogueFile = (ShareDir() / "catalogue.txt").string();
  noGrid.GridFile = (dir / "missing" / "us_noaa_conus.tif").string();
  std::string error;
  const std::unique_ptr<Engine> gridless = CreateEngine("TrevoX.Trvo", noGrid, &error);
  ASSERT_TRUE(gridless) << error;
  for (Engine* real : {state.Engine.get(), gridless.get()}) {
    SCOPED_TRACE(real == gridless.get() ? "without the grid" : "with the grid");
    RecordingEngine byVert(*real);
    for (const DumpRun& j : DumpRuns(sources)) {
      SCOPED_TRACE(j.Job);
      const DumpOutput want = j(byVert, 1);
      for (unsigned threads : {1u, 3u}) {
        const DumpOutput got = j(*real, threads);
        EXPECT_TRUE(got.Text == want.Text) << threads << " threads";
        EXPECT_EQ(got.Unreadable, want.Unreadable) << threads << " threads";
      }
      if (real == gridless.get() && std::string(j.Job) != "Geodetics Special") {
        EXPECT_NE(want.Text.find("NADCON Grid us_noaa_conus.tif Not Found"), std::string::npos);
        EXPECT_NE(want.Text.find("Point Outside The State"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace trevo::test
