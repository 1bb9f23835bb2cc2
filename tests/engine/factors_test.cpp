// The point scale factors: k against GeographicLib (exact transverse
// Mercator, Lambert), the oblique zones against a numeric k from the forward
// mapping, and the elevation and combined factors against hand-worked values.

#include <GeographicLib/LambertConformalConic.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include "engine_support.h"

namespace trevo::test {
namespace {

using engine::CatalogueRow;
using engine::Datum;
using engine::ParseDecimal;
using engine::Units;

double Param(const CatalogueRow& row, const char* key, double otherwise = 0) {
  const auto v = row.Parameter(key);
  return v ? *ParseDecimal(*v) : otherwise;
}

struct Spheroid {
  double A, F;
};
// The ellipsoid a row is computed on: its datum's, enlarged by the row's h.
Spheroid SpheroidOf(const CatalogueRow& row) {
  const bool nad83 = row.RowDatum == Datum::NAD83;
  const double unit = row.RowUnits == Units::UsFeet ? kUsFoot : 1.0;
  return {(nad83 ? 6378137.0 : 6378206.4) + Param(row, "h") * unit,
          nad83 ? 1 / 298.257222101 : (6378206.4 - 6356583.8) / 6378206.4};
}

double GeographicLibK(const CatalogueRow& row, double lat, double lon) {
  const Spheroid s = SpheroidOf(row);
  double x, y, gamma, k = 0;
  if (row.Method == "utm") {
    GeographicLib::TransverseMercator(s.A, s.F, 0.9996).Forward(-183 + 6 * Param(row, "zone"), lat, lon, x, y, gamma, k);
  } else if (row.Method == "tmerc") {
    GeographicLib::TransverseMercator(s.A, s.F, Param(row, "k_0", 1)).Forward(Param(row, "lon_0"), lat, lon, x, y, gamma, k);
  } else {
    GeographicLib::LambertConformalConic lcc(s.A, s.F, Param(row, "lat_1"), Param(row, "lat_2"), 1);
    lcc.Forward(Param(row, "lon_0"), lat, lon, x, y, gamma, k);
    k *= Param(row, "k_0", 1);
  }
  return k;
}

// A job's conversion from one system text to another, with its factors
// when factors is true; latitudes and longitudes in decimal degrees.
std::unique_ptr<PointTransform> TransformOf(Engine& e, const std::string& from, const std::string& to,
                                            bool factors = true) {
  std::string cannot;
  std::unique_ptr<PointTransform> t = e.CheckJob(from, to, TransformOptions{"D", true, factors}, cannot);
  EXPECT_TRUE(t) << from << " > " << to << ": " << cannot;
  return t;
}

// The factors of a geographic point (decimal degrees) put on code; its own
// datum's geographic system is the source, so no shift is involved.
PointFactors FactorsAt(Engine& e, const CatalogueRow& row, double lat, double lon, double heightFeet = 0,
                       bool factors = true) {
  const std::string from = row.RowDatum == Datum::NAD83 ? "0" : "103";
  const auto t = TransformOf(e, from, std::to_string(row.Code), factors);
  if (!t) return {};
  const ConvertedPoint p = t->Convert(lat, -lon, 0, heightFeet);
  EXPECT_EQ(p.Status, 0) << row.Code;
  return p.Factors;
}

// The points a row's k is checked at: a 3 x 3 grid over its zone's area, or
// over the state for the systems without one.
std::vector<std::pair<double, double>> SamplePoints(const CatalogueRow& row) {
  const engine::Area a = row.ZoneArea.value_or(TheCatalogue().StateArea);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      points.emplace_back(a.South + (a.North - a.South) * i / 2, a.West + (a.West < a.East ? (a.East - a.West) * j / 2 : 0));
  return points;
}

// Every UTM, transverse Mercator and Lambert row of the catalogue on both
// datums: UTM and the state plane zones over the state, the county systems
// over their areas.
TEST(Factors, GridScaleMatchesGeographicLibOnEveryTmercAndLccRow) {
  auto e = MakeEngine();
  int checked = 0;
  for (const CatalogueRow& row : TheCatalogue().Rows) {
    if (row.Method != "utm" && row.Method != "tmerc" && row.Method != "lcc") continue;
    for (const auto& [lat, lon] : SamplePoints(row)) {
      const PointFactors f = FactorsAt(*e, row, lat, lon);
      ASSERT_TRUE(f.Plane) << row.Code;
      EXPECT_NEAR(f.GridScale, GeographicLibK(row, lat, lon), 1e-9) << row.Code << " at " << lat << ", " << lon;
      ++checked;
    }
  }
  EXPECT_GT(checked, 9 * 180);
}

// Oblique Mercator: k is grid distance over ground distance for ±100 m along
// the meridian and along the parallel, on the row's ellipsoid.
TEST(Factors, ObliqueZonesMatchANumericScaleFromTheForwardMapping) {
  auto e = MakeEngine();
  int checked = 0;
  for (const CatalogueRow& row : TheCatalogue().Rows) {
    if (row.Method != "omerc") continue;
    const Spheroid s = SpheroidOf(row);
    const double e2 = s.F * (2 - s.F);
    for (const auto& [lat, lon] : SamplePoints(row)) {
      const double phi = lat * M_PI / 180, w = 1 - e2 * std::sin(phi) * std::sin(phi);
      const double m = s.A * (1 - e2) / std::pow(w, 1.5), n = s.A / std::sqrt(w);
      const double dLat = 100 / m * 180 / M_PI, dLon = 100 / (n * std::cos(phi)) * 180 / M_PI;
      const std::string from = row.RowDatum == Datum::NAD83 ? "0" : "103";
      const std::string to = std::to_string(row.Code) + "M";
      auto grid = [&](double la, double lo) { return Vert(*e, 0, la, -lo, from, to, "D"); };
      const Result n1 = grid(lat + dLat, lon), s1 = grid(lat - dLat, lon);
      const Result e1 = grid(lat, lon + dLon), w1 = grid(lat, lon - dLon);
      const double kMeridian = std::hypot(n1.X - s1.X, n1.Y - s1.Y) / 200;
      const double kParallel = std::hypot(e1.X - w1.X, e1.Y - w1.Y) / 200;
      const PointFactors f = FactorsAt(*e, row, lat, lon);
      EXPECT_NEAR(f.GridScale, kMeridian, 1e-9) << row.Code << " at " << lat << ", " << lon;
      EXPECT_NEAR(f.GridScale, kParallel, 1e-9) << row.Code << " at " << lat << ", " << lon;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6 * 9);  // three North Shore zones on each datum
}

TEST(Factors, CombinedFactorOnAScaledCountySystem) {
  auto e = MakeEngine();
  const CatalogueRow& abelin = *TheCatalogue().Find(5);  // tmerc, k_0 1, h 1700 ft, lon_0 -92.3
  // At the county's mean elevation ground equals grid on the central meridian.
  PointFactors f = FactorsAt(*e, abelin, 46.8, -92.3, 1700);
  EXPECT_NEAR(f.ElevationFactor, 1, 1e-12);
  EXPECT_NEAR(f.Combined, 1, 1e-9);
  // 100 ft: R = sqrt(MN) = 6379964.5802356 m on a = 6378137 + 1700 ft at
  // 46.8°N, R / (R + (100 - 1700) ft) = 1.0000764452922 (worked to 40 digits).
  f = FactorsAt(*e, abelin, 46.8, -92.3, 100);
  EXPECT_NEAR(f.ElevationFactor, 1.0000764452922, 1e-12);
  EXPECT_NEAR(f.Combined, 1.0000764452922, 1e-9);
  // The same height in meters with a metric source text.
  const auto metric = TransformOf(*e, "0M", "5");
  ASSERT_TRUE(metric);
  const ConvertedPoint m = metric->Convert(46.8, 92.3, 100 * kUsFoot, 100 * kUsFoot);
  ASSERT_EQ(m.Status, 0);
  EXPECT_NEAR(m.Factors.ElevationFactor, 1.0000764452922, 1e-12);
  // Off a central meridian the combined factor is k times the elevation factor.
  f = FactorsAt(*e, abelin, 46.8, -92.7, 0);
  EXPECT_GT(f.GridScale, 1);
  EXPECT_DOUBLE_EQ(f.Combined, f.GridScale * f.ElevationFactor);
}

TEST(Factors, WhichSystemAndWhenThereAreNone) {
  auto e = MakeEngine();
  const CatalogueRow& spc = *TheCatalogue().Find(3);
  EXPECT_FALSE(FactorsAt(*e, spc, 46, -93, 0, /*factors=*/false).Plane) << "off unless asked for";
  const PointFactors onTarget = FactorsAt(*e, spc, 46, -93);
  ASSERT_TRUE(onTarget.Plane);
  // A plane source with a geographic target: the source's factors, on its
  // own datum although the point is shifted to NAD27.
  const Result plane = Vert(*e, 0, 46, 93, "0", "3M", "D");
  const auto toNad27 = TransformOf(*e, "3M", "103");
  ASSERT_TRUE(toNad27);
  const ConvertedPoint geo = toNad27->Convert(plane.Y, plane.X, 0, 0);
  ASSERT_EQ(geo.Status, 0);
  EXPECT_NEAR(geo.Factors.GridScale, onTarget.GridScale, 1e-12);
  EXPECT_FALSE(TransformOf(*e, "0", "103")->Convert(46, 93, 0, 0).Factors.Plane) << "geographic to geographic";
  const ConvertedPoint failed = TransformOf(*e, "0", "3")->Convert(10, 10, 0, 0);
  EXPECT_NE(failed.Status, 0);
  EXPECT_FALSE(failed.Factors.Plane) << "a failed point";
  // A clone's conversion gives them as its original's does.
  auto copy = e->Clone();
  ASSERT_TRUE(copy);
  const ConvertedPoint copied = TransformOf(*copy, "0", "3")->Convert(46, 93, 0, 0);
  EXPECT_TRUE(copied.Factors.Plane);
  EXPECT_EQ(copied.Factors.GridScale, onTarget.GridScale);
}

// The warning: a county system far from its county passes both the limit and
// the county's own largest |k - 1|; UTM and the statewide systems stay quiet
// over the whole state.
TEST(Factors, DistortionWarnsOnAFarZoneOnly) {
  auto e = MakeEngine();
  const auto& cat = TheCatalogue();
  const PointFactors home = FactorsAt(*e, *cat.Find(5), 46.8, -92.6);
  EXPECT_FALSE(home.Distorted(1e-4));
  const PointFactors far = FactorsAt(*e, *cat.Find(5), 46.8, -96.5);  // 320 km west of lon_0
  EXPECT_GT(far.GridScale - 1, 1e-4);
  EXPECT_TRUE(far.Distorted(1e-4));
  for (int code : {1, 104, 102, 268}) {
    const CatalogueRow& row = *cat.Find(code);
    for (double lat : {43.5, 45.3, 46.5, 47.1, 49.5})
      for (double lon : {-97.5, -93.5, -89.5})
        EXPECT_FALSE(FactorsAt(*e, row, lat, lon).Distorted(1e-4)) << code << " at " << lat << ", " << lon;
  }
  // A state plane zone is quiet on its own area, not on a far one.
  for (const auto& [lat, lon] : SamplePoints(*cat.Find(4)))
    EXPECT_FALSE(FactorsAt(*e, *cat.Find(4), lat, lon).Distorted(1e-4)) << lat << ", " << lon;
  EXPECT_TRUE(FactorsAt(*e, *cat.Find(4), 49.5, -93.5).Distorted(1e-4));
}

}  // namespace
}  // namespace trevo::test
