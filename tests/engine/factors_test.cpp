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

// The factors of a geographic point (decimal degrees) put on code; its own
// datum's geographic system is the source, so no shift is involved.
PointFactors FactorsAt(Engine& e, const CatalogueRow& row, double lat, double lon, double heightFeet = 0,
                       const std::string& suffix = "") {
  const std::string from = row.RowDatum == Datum::NAD83 ? "0" : "103";
  const Result r = Vert(e, 0, lat, -lon, from, std::to_string(row.Code) + suffix, "D");
  EXPECT_EQ(r.Status, 0) << row.Code;
  return e.LastFactors(heightFeet);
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
  e->SetFactorsWanted(true);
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
  e->SetFactorsWanted(true);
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
  e->SetFactorsWanted(true);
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
  double y = 46.8, x = 92.3, el = 100 * kUsFoot;
  double ty, tx;
  std::string s = "0M", t = "5", theta, form = "D";
  ASSERT_EQ(e->TrevoVert(y, x, el, s, ty, tx, el, t, theta, form), 0);
  EXPECT_NEAR(e->LastFactors(100 * kUsFoot).ElevationFactor, 1.0000764452922, 1e-12);
  // Off a central meridian the combined factor is k times the elevation factor.
  f = FactorsAt(*e, abelin, 46.8, -92.7, 0);
  EXPECT_GT(f.GridScale, 1);
  EXPECT_DOUBLE_EQ(f.Combined, f.GridScale * f.ElevationFactor);
}

TEST(Factors, WhichSystemAndWhenThereAreNone) {
  auto e = MakeEngine();
  const CatalogueRow& spc = *TheCatalogue().Find(3);
  FactorsAt(*e, spc, 46, -93);
  EXPECT_FALSE(e->LastFactors(0).Plane) << "off unless asked for";
  e->SetFactorsWanted(true);
  const PointFactors onTarget = FactorsAt(*e, spc, 46, -93);
  ASSERT_TRUE(onTarget.Plane);
  // A plane source with a geographic target: the source's factors, on its
  // own datum although the point is shifted to NAD27.
  const Result plane = Vert(*e, 0, 46, 93, "0", "3M", "D");
  const Result geo = Vert(*e, 0, plane.Y, plane.X, "3M", "103");
  ASSERT_EQ(geo.Status, 0);
  EXPECT_NEAR(e->LastFactors(0).GridScale, onTarget.GridScale, 1e-12);
  Vert(*e, 0, 46, 93, "0", "103", "D");
  EXPECT_FALSE(e->LastFactors(0).Plane) << "geographic to geographic";
  EXPECT_NE(Vert(*e, 0, 10, 10, "0", "3", "D").Status, 0);
  EXPECT_FALSE(e->LastFactors(0).Plane) << "a failed point";
  // A clone asks for them as its original does.
  auto copy = e->Clone();
  ASSERT_TRUE(copy);
  Vert(*copy, 0, 46, 93, "0", "3", "D");
  EXPECT_TRUE(copy->LastFactors(0).Plane);
}

// The warning: a county system far from its county passes both the limit and
// the county's own largest |k - 1|; UTM and the statewide systems stay quiet
// over the whole state.
TEST(Factors, DistortionWarnsOnAFarZoneOnly) {
  auto e = MakeEngine();
  e->SetFactorsWanted(true);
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
