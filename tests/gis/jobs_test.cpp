// GeoPackage and Shapefile jobs from the command line: what the files hold
// as GDAL reads them, the source's system checked, and the rules every job
// keeps.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gis/gis_support.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

struct Row {
  double X = 0, Y = 0;
  std::map<std::string, std::string> Fields;  // the set ones, as GDAL gives their text
};

std::vector<Row> RowsOf(const fs::path& file) {
  const gis::FileKind kind = file.extension() == ".shp" ? gis::FileKind::kShapefile : gis::FileKind::kGeoPackage;
  std::string error;
  auto reader = Gdal().Open(kind, file.string(), error);
  EXPECT_TRUE(reader) << error;
  std::vector<Row> rows;
  if (!reader) return rows;
  gis::Feature f;
  while (reader->Read(f) == gis::LayerReader::Next::kFeature) {
    Row r{f.X, f.Y, {}};
    for (std::size_t i = 0; i < f.Values.size(); ++i)
      if (!f.Values[i].Null) r.Fields[reader->Fields()[i].Name] = f.Values[i].Text;
    rows.push_back(r);
  }
  return rows;
}

// Files other than these in the folder (and the data folder): a temporary
// file or folder left.
std::vector<std::string> Strays(const fs::path& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> strays;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "QzAppsData" && std::find(expected.begin(), expected.end(), name) == expected.end())
      strays.push_back(name);
  }
  return strays;
}

class GisJob : public GisProgramTest {};

constexpr char kPoints[] =
    "45.3,93.15,BRASS CAP,0012,912.35\r\n"
    "46.03,94.12,Caf\xe9 P1,102,897.1\r\n"
    "45.75,93.5,IRON PIN,,1204.6\r\n";

// Points to each kind in state plane feet and metres and in latitude and
// longitude, then back to a delimited file: the same points, their numbers
// kept as text, names in UTF-8, elevations in the field of their unit.
TEST_F(GisJob, PointsGoThereAndBackWithTheirFields) {
  WriteBytes(dir / "in.csv", kPoints);
  struct Case {
    const char* target;
    const char* tp;  // target projection and units
    const char* sp;  // the same as a source
    const char* elevation;
  };
  const Case cases[] = {
      {"spc.gpkg", "-TP4 -TUE", "-SP4 -SUE", "elev_ft"},
      {"spc.shp", "-TP4 -TUE", "-SP4 -SUE", "elev_ft"},
      {"spcm.gpkg", "-TP4 -TUM", "-SP4 -SUM", "elev_m"},
      {"geo.shp", "-TP104 -TUE", "-SP104 -SUE", "elev_ft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const bool shp = fs::path(c.target).extension() == ".shp";
    const std::string tf = shp ? "-TF18" : "-TF17";
    const ProgramRun run =
        Trevo(std::string("-Q in.csv ") + c.target + " -SF2 " + tf + " -SP1 " + c.tp + " -SUE -F4",
              "TREVO_NADCON_GRID='" + (GridDir() / "us_noaa_conus.tif").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> rows = RowsOf(dir / c.target);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Fields.at("number"), "0012");
    EXPECT_EQ(rows[1].Fields.at("name"), "Caf\xc3\xa9 P1");
    ASSERT_EQ(rows[0].Fields.count(c.elevation), 1u);
    const double elevation = std::stod(rows[0].Fields.at(c.elevation));
    EXPECT_NEAR(elevation, std::string(c.elevation) == "elev_m" ? 912.35 * 1200 / 3937 : 912.35, 1e-6);
    if (std::string(c.tp).find("104") != std::string::npos) {
      // NAD27 decimal degrees, west negative, shifted from NAD83.
      EXPECT_NEAR(rows[0].Y, 45.3, 1e-3);
      EXPECT_NEAR(rows[0].X, -93.15, 1e-3);
      EXPECT_NE(rows[0].X, -93.15);
    }
    if (shp) {
      EXPECT_EQ(ReadBytes(fs::path(dir / c.target).replace_extension(".cpg")), "UTF-8");
      for (const char* ext : {".shx", ".dbf", ".prj"})
        EXPECT_TRUE(fs::exists(fs::path(dir / c.target).replace_extension(ext))) << ext;
    }
    // And back, in the system the file is in.
    const ProgramRun back =
        Trevo(std::string("-Q ") + c.target + " back.csv " + (shp ? "-SF16" : "-SF15") + " -TF2 " + c.sp + " -TP1 -TUE",
              "TREVO_NADCON_GRID='" + (GridDir() / "us_noaa_conus.tif").string() + "'");
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string text = ReadBytes(dir / "back.csv");
    EXPECT_NE(text.find("451800.00000,-930900.00000,BRASS CAP,0012,912.350"), std::string::npos) << text;
    EXPECT_NE(text.find("460148.00000,-940712.00000,Caf\xc3\xa9 P1,102,897.100"), std::string::npos) << text;
    EXPECT_NE(text.find(",IRON PIN,"), std::string::npos) << text;
  }
  EXPECT_EQ(Strays(dir.path(), {"in.csv", "back.csv", "spc.gpkg", "spc.shp", "spc.shx", "spc.dbf", "spc.prj",
                                "spc.cpg", "spcm.gpkg", "geo.shp", "geo.shx", "geo.dbf", "geo.prj", "geo.cpg"}),
            std::vector<std::string>{});
}

// A source in another system than the one chosen is refused, naming the
// one it is in; a file that names no system is read as the chosen one.
TEST_F(GisJob, TheSourcesSystemIsChecked) {
  WriteBytes(dir / "in.csv", kPoints);
  ASSERT_EQ(Trevo("-Q in.csv spc.shp -SF2 -TF18 -SP1 -TP4 -SUE -TUE -F4").status, 0);
  ASSERT_EQ(Trevo("-Q in.csv utm.gpkg -SF2 -TF17 -SP1 -TP2 -SUE -TUM -F4").status, 0);
  struct Case {
    const char* args;
    const char* said;
  };
  const Case refused[] = {
      // State plane Central in feet read as South.
      {"-Q spc.shp out.csv -SF16 -TF2 -SP5 -TP1 -SUE -TUE",
       "Batch Mode Error: The file's coordinates are in Kestava_State_Plane_Central_NAD83_US_survey_feet; choose "
       "source projection 3 (Kestava State Plane Central NAD83 (US survey feet)): -SP4 -SUE."},
      // The same zone in metres.
      {"-Q spc.shp out.csv -SF16 -TF2 -SP4 -TP1 -SUM -TUE", "choose source projection 3 ("},
      // UTM zone 15 in metres (its EPSG code) read in feet.
      {"-Q utm.gpkg out.csv -SF15 -TF2 -SP2 -TP1 -SUE -TUE",
       "The file's coordinates are in NAD83 / UTM zone 15N; choose source projection 1 (Universal Transverse "
       "Mercator Zone 15 NAD83 (metres)): -SP2 -SUM."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = Trevo(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
  }
  fs::remove(dir / "spc.prj");
  const ProgramRun run = Trevo("-Q spc.shp out.csv -SF16 -TF2 -SP4 -TP1 -SUE -TUE");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("does not say which coordinate system it is in: it is read as source projection 3"),
            std::string::npos)
      << run.err;
}

// A file that is no GeoPackage or Shapefile is refused with GDAL's words,
// and a target that exists is left as it was.
TEST_F(GisJob, AFileOfAnotherKindIsRefused) {
  WriteBytes(dir / "text.gpkg", "Latitude,Longitude\r\n45,93\r\n");
  WriteBytes(dir / "text.shp", std::string(100, '\0'));
  WriteBytes(dir / "old.csv", "old\r\n");
  for (const char* args : {"-Q text.gpkg old.csv -SF15 -TF2 -SP4 -TP1 -SUE -TUE",
                           "-Q text.shp old.csv -SF16 -TF2 -SP4 -TP1 -SUE -TUE"}) {
    SCOPED_TRACE(args);
    const ProgramRun run = Trevo(args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("cannot be read as a "), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir / "old.csv"), "old\r\n");
  }
}

// Points that cannot be converted are named with exit status 4; a job that
// writes none leaves an existing target as it was; a job stopped by a
// fault keeps a GeoPackage's points beside the target.
TEST_F(GisJob, PointsNotWrittenAndTargetsNotReplaced) {
  WriteBytes(dir / "in.csv", "45.3,93.15,A,1\r\n75,93.15,FAR NORTH,2\r\n46.03,94.12,B,3\r\n");
  const std::string grid = "TREVO_NADCON_GRID='" + (GridDir() / "us_noaa_conus.tif").string() + "'";
  ProgramRun run = Trevo("-Q in.csv out.gpkg -SF2 -TF17 -SP1 -TP104 -SUE -TUE -F4", grid);
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.err.rfind("Trevo: line 2, point 2 \"FAR NORTH\": ", 0), 0u) << run.err;
  EXPECT_EQ(RowsOf(dir / "out.gpkg").size(), 2u);

  WriteBytes(dir / "none.csv", "75,93.15,FAR NORTH,2\r\n");
  for (const char* target : {"out.gpkg", "old.shp"}) {
    SCOPED_TRACE(target);
    if (std::string(target) == "old.shp")
      ASSERT_EQ(Trevo("-Q in.csv old.shp -SF2 -TF18 -SP1 -TP4 -SUE -TUE -F4").status, 4);
    const std::string before = ReadBytes(dir / target);
    const std::string dbf = ReadBytes(dir / "old.dbf");
    run = Trevo(std::string("-Q none.csv ") + target + (std::string(target) == "old.shp" ? " -SF2 -TF18" : " -SF2 -TF17") +
                    " -SP1 -TP4 -SUE -TUE -F4",
                grid);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(ReadBytes(dir / target), before);
    EXPECT_EQ(ReadBytes(dir / "old.dbf"), dbf);
  }
  EXPECT_EQ(Strays(dir.path(), {"in.csv", "none.csv", "out.gpkg", "old.shp", "old.shx", "old.dbf", "old.prj",
                                "old.cpg"}),
            std::vector<std::string>{});
}

// The factors are fields of the points when the job shows them (-V), and
// only then.
TEST_F(GisJob, FactorsGoInWhenTheJobShowsThem) {
  WriteBytes(dir / "in.csv", kPoints);
  ASSERT_EQ(Trevo("-Q in.csv plain.gpkg -SF2 -TF17 -SP1 -TP4 -SUE -TUE -F4").status, 0);
  const ProgramRun shown = Trevo("-Q in.csv shown.shp -SF2 -TF18 -SP1 -TP4 -SUE -TUE -F4 -V");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(RowsOf(dir / "plain.gpkg").at(0).Fields.count("grid_scale"), 0u);
  const Row row = RowsOf(dir / "shown.shp").at(0);
  ASSERT_EQ(row.Fields.count("grid_scale"), 1u);
  ASSERT_EQ(row.Fields.count("combined"), 1u);
  // The same figures standard error tells.
  const std::string said = shown.err.substr(shown.err.find("Factors: 0012, ") + 15);
  EXPECT_NEAR(std::stod(row.Fields.at("grid_scale")), std::stod(said), 1e-8) << shown.err;
  EXPECT_NEAR(std::stod(row.Fields.at("combined")), std::stod(said.substr(said.find(", ") + 2)), 1e-8);
}

// Threads give the rows one thread gives.
TEST_F(GisJob, ThreadsWriteTheRowsOfOneThread) {
  std::string points;
  for (int i = 0; i < 6000; ++i)
    points += std::to_string(45.3 + i * 1e-4) + "," + std::to_string(93.15 + i * 1e-4) + ",P" + std::to_string(i) +
              "," + std::to_string(i) + "," + std::to_string(900 + i % 7) + "\r\n";
  WriteBytes(dir / "in.csv", points);
  for (const char* tf : {"-TF17 ", "-TF18 "}) {
    const std::string ext = std::string(tf) == "-TF17 " ? ".gpkg" : ".shp";
    ASSERT_EQ(Trevo("-Q in.csv many" + ext + " -SF2 " + tf + "-SP1 -TP4 -SUE -TUE -F4", "TREVO_THREADS=4").status, 0);
    ASSERT_EQ(Trevo("-Q in.csv one" + ext + " -SF2 " + tf + "-SP1 -TP4 -SUE -TUE -F4", "TREVO_THREADS=1").status, 0);
    const std::vector<Row> many = RowsOf(dir / ("many" + ext));
    const std::vector<Row> one = RowsOf(dir / ("one" + ext));
    ASSERT_EQ(many.size(), 6000u);
    ASSERT_EQ(one.size(), many.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
      ASSERT_EQ(one[i].X, many[i].X) << i;
      ASSERT_EQ(one[i].Y, many[i].Y) << i;
      ASSERT_EQ(one[i].Fields, many[i].Fields) << i;
    }
  }
}

}  // namespace
}  // namespace trevo::test
