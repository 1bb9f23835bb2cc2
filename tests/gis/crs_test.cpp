// Every system of the catalogue, in metres and in US survey feet, written
// into a GeoPackage and a Shapefile with the system the file stores, read
// back through GDAL and carried by PROJ from the file's system to NAD83 and
// NAD27 latitudes and longitudes: each point lands within a millimetre of
// where the engine's own inverse puts it.

#include <proj.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/engine_support.h"
#include "engine/filecrs.h"
#include "engine/userstore.h"
#include "gis/gis_support.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;
using engine::Catalogue;
using engine::CatalogueRow;

struct System {
  std::string Label;  // for messages
  std::string Text;   // the projection text: "25", "25M"
  engine::Datum OnDatum;
  engine::Area Extent;
};

// Geographic points on a 3 x 3 grid over the area, corners and centre among
// them.
std::vector<std::pair<double, double>> PointsOver(const engine::Area& a) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      points.emplace_back(a.South + (a.North - a.South) * i / 2, a.West + (a.East - a.West) * j / 2);
  return points;
}

std::string GeographicText(engine::Datum d) { return d == engine::Datum::NAD83 ? "0" : "103"; }

double Degrees(double packed) { return *engine::AngleFromForm(packed, 'S'); }

struct ProjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};

class FileSystems : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ctx_ = proj_context_create();
    // The NADCON grid of the tests, and PROJ's database.
    const std::string grids = GridDir().string();
    const char* paths[] = {grids.c_str(), "/usr/share/proj"};
    proj_context_set_search_paths(ctx_, 2, paths);
  }
  static void TearDownTestSuite() { proj_context_destroy(ctx_); }

  // Writes the system's points into a file of that kind, reads them back
  // and checks them against the engine on both datums.
  void Check(Engine& e, const System& s, gis::FileKind kind) {
    SCOPED_TRACE(s.Label + " as " + s.Text);
    std::string error;
    const std::optional<FileCrs> crs = e.FileCrsOf(s.Text, error);
    ASSERT_TRUE(crs) << error;
    const bool geographic = crs->Geographic;
    // The points in the system, by the engine.
    std::vector<gis::Feature> features;
    for (const auto& [lat, lon] : PointsOver(s.Extent)) {
      gis::Feature f;
      f.HasPoint = true;
      if (geographic) {
        f.X = lon;
        f.Y = lat;
      } else {
        const Result r = Vert(e, 0, lat, lon, GeographicText(s.OnDatum), s.Text, "D");
        ASSERT_LE(r.Status, 0) << lat << " " << lon;
        f.X = r.X;
        f.Y = r.Y;
      }
      features.push_back(f);
    }
    const bool gpkg = kind == gis::FileKind::kGeoPackage;
    const fs::path file = dir_ / (std::to_string(serial_++) + (gpkg ? ".gpkg" : ".shp"));
    {
      const gis::Crs stored{crs->Epsg, gpkg ? crs->Wkt1 : crs->EsriWkt};
      auto writer = Gdal().Create(kind, file.string(), "points", "", stored, {}, false, error);
      ASSERT_TRUE(writer) << error;
      for (const gis::Feature& f : features) ASSERT_TRUE(writer->Write(f)) << writer->Error();
      ASSERT_TRUE(writer->Close()) << writer->Error();
    }
    if (!gpkg) {
      const std::string prj = ReadBytes(fs::path(file).replace_extension(".prj"));
      EXPECT_EQ(prj.rfind(geographic ? "GEOGCS[" : "PROJCS[", 0), 0u) << prj;
      EXPECT_NE(prj.find(s.OnDatum == engine::Datum::NAD83 ? "D_North_American_1983" : "D_North_American_1927"),
                std::string::npos)
          << prj;
      if (!crs->Meters) {
        EXPECT_NE(prj.find("0.304800609601219"), std::string::npos) << prj;
      }
    }
    auto reader = Gdal().Open(kind, file.string(), error);
    ASSERT_TRUE(reader) << error;
    const std::string wkt = reader->CrsWkt();
    ASSERT_FALSE(wkt.empty());
    std::unique_ptr<PJ, ProjDeleter> fileCrs(proj_create(ctx_, wkt.c_str()));
    ASSERT_TRUE(fileCrs) << wkt;
    // The datum is the row's own, not one made up for an enlarged ellipsoid.
    std::unique_ptr<PJ, ProjDeleter> datum(proj_crs_get_datum(ctx_, fileCrs.get()));
    ASSERT_TRUE(datum) << wkt;
    EXPECT_STREQ(proj_get_name(datum.get()), s.OnDatum == engine::Datum::NAD83 ? "North American Datum 1983"
                                                                                : "North American Datum 1927")
        << wkt;
    std::vector<gis::Feature> read;
    gis::Feature f;
    while (reader->Read(f) == gis::LayerReader::Next::kFeature) read.push_back(f);
    ASSERT_EQ(read.size(), features.size());
    for (const engine::Datum to : {engine::Datum::NAD83, engine::Datum::NAD27}) {
      const char* epsg = to == engine::Datum::NAD83 ? "EPSG:4269" : "EPSG:4267";
      std::unique_ptr<PJ, ProjDeleter> raw(proj_create_crs_to_crs(ctx_, wkt.c_str(), epsg, nullptr));
      ASSERT_TRUE(raw) << epsg;
      std::unique_ptr<PJ, ProjDeleter> op(proj_normalize_for_visualization(ctx_, raw.get()));
      for (std::size_t i = 0; i < read.size(); ++i) {
        // PROJ's database gives its NADCON shift for the United States
        // alone: north of 49 degrees it would pick another way across.
        if (to != s.OnDatum && PointsOver(s.Extent)[i].first > 49) continue;
        PJ_COORD c = proj_trans(op.get(), PJ_FWD, proj_coord(read[i].X, read[i].Y, 0, 0));
        // The engine's inverse, into the same datum.
        double lat = 0, lon = 0;
        if (geographic && to == s.OnDatum) {
          lat = features[i].Y;
          lon = features[i].X;
        } else {
          const Result r = Vert(e, 0, features[i].Y, features[i].X, s.Text, GeographicText(to), "D");
          ASSERT_LE(r.Status, 0);
          lat = Degrees(r.Y);
          lon = -std::fabs(Degrees(r.X));
        }
        EXPECT_LT(GroundDistance(c.lp.phi, c.lp.lam, lat, lon), 0.001)
            << epsg << " point " << i << ": PROJ " << c.lp.phi << " " << c.lp.lam << ", engine " << lat << " "
            << lon << "\n"
            << wkt;
      }
    }
  }

  void CheckEveryRow(gis::FileKind kind) {
    auto e = MakeEngine();
    ASSERT_TRUE(e);
    const Catalogue& cat = TheCatalogue();
    for (const CatalogueRow& row : cat.Rows) {
      const engine::Area area = row.ZoneArea.value_or(cat.StateArea);
      for (const bool meters : {false, true}) {
        if (row.Geographic() && meters) continue;
        Check(*e, {row.Name, std::to_string(row.Code) + (meters ? "M" : ""), row.RowDatum, area}, kind);
      }
    }
  }

  // The user-defined project systems: a transverse Mercator in feet and a
  // two-parallel Lambert with a scale of its own in metres.
  void CheckProjects(gis::FileKind kind) {
    UserProject tm{"Quarry TM", "tmerc", 45.5, -93.25, 0, 0, 0.99995, 100000, 50000, false};
    UserProject lcc{"Airport LCC", "lcc", 44.5, -94.0, 44.8, 45.6, 1.00004, 20000, 10000, true};
    const engine::Area area{44.9, 45.5, -94.4, -93.6};
    for (const UserProject& p : {tm, lcc}) {
      const fs::path file = dir_ / ("project" + std::to_string(serial_++) + ".txt");
      std::string error;
      ASSERT_TRUE(engine::SaveUserProject(file.string(), p, error)) << error;
      auto e = MakeEngine(file.string());
      ASSERT_TRUE(e);
      for (const bool meters : {false, true})
        Check(*e, {p.Name, meters ? "263M" : "263", engine::Datum::NAD27, area}, kind);
    }
  }

  TempDir dir_;
  int serial_ = 0;
  static PJ_CONTEXT* ctx_;
};
PJ_CONTEXT* FileSystems::ctx_ = nullptr;

TEST_F(FileSystems, EveryCatalogueRowInAGeoPackageLandsWhereTheEngineSays) {
  CheckEveryRow(gis::FileKind::kGeoPackage);
}
TEST_F(FileSystems, EveryCatalogueRowInAShapefileLandsWhereTheEngineSays) {
  CheckEveryRow(gis::FileKind::kShapefile);
}
TEST_F(FileSystems, ProjectSystemsLandWhereTheEngineSays) {
  CheckProjects(gis::FileKind::kGeoPackage);
  CheckProjects(gis::FileKind::kShapefile);
}

// What the files are told: the EPSG code where the system has one, and a
// county system's enlargement carried in its scale factor.
TEST(FileCrs, CodesWhereTheyExistAndTheEnlargementInTheScale) {
  const Catalogue& cat = TheCatalogue();
  auto crsOf = [&](int code, bool meters) {
    std::string error;
    const std::optional<FileCrs> crs = engine::FileCrsOfRow(*cat.Find(code), meters, &error);
    EXPECT_TRUE(crs) << error;
    return crs.value_or(FileCrs{});
  };
  EXPECT_EQ(crsOf(0, false).Epsg, 4269);
  EXPECT_EQ(crsOf(103, false).Epsg, 4267);
  EXPECT_EQ(crsOf(1, true).Epsg, 26915);
  EXPECT_EQ(crsOf(264, true).Epsg, 26714);
  EXPECT_EQ(crsOf(1, false).Epsg, 0);  // no code for UTM in feet
  EXPECT_EQ(crsOf(3, true).Epsg, 0);
  // Abelin County: k0 1, h 1700 ft on GRS 1980.
  const double k = (6378137.0 + 1700 * kUsFoot) / 6378137.0;
  const FileCrs abelin = crsOf(5, false);
  char scale[64];
  std::snprintf(scale, sizeof scale, "%.15g", k);
  EXPECT_NE(abelin.Wkt1.find(std::string("\"scale_factor\",") + scale), std::string::npos) << abelin.Wkt1;
  EXPECT_NE(abelin.Wkt1.find("AUTHORITY[\"EPSG\",\"4269\"]"), std::string::npos) << abelin.Wkt1;
  EXPECT_NE(abelin.Wkt1.find("\"false_easting\",500000"), std::string::npos) << abelin.Wkt1;
  // Ashvale County, a Lambert: the .prj keeps both parallels with the scale.
  const FileCrs ashvale = crsOf(7, false);
  EXPECT_NE(ashvale.EsriWkt.find("PARAMETER[\"Standard_Parallel_2\",44.6]"), std::string::npos) << ashvale.EsriWkt;
  EXPECT_NE(ashvale.EsriWkt.find("PARAMETER[\"Scale_Factor\",1.0000"), std::string::npos) << ashvale.EsriWkt;
  EXPECT_NE(ashvale.Wkt1.find("Lambert_Conformal_Conic_1SP"), std::string::npos) << ashvale.Wkt1;
}

}  // namespace
}  // namespace trevo::test
