// TrevoVert's mathematics checked against GeographicLib computed here, the
// stored cs2cs table for NADCON, and Snyder's worked oblique Mercator example.

#include <GeographicLib/LambertConformalConic.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <fstream>
#include <sstream>

#include "engine/angles.h"
#include "engine_support.h"

namespace trevo::test {
namespace {

using engine::CatalogueRow;
using engine::Datum;
using engine::ParseDecimal;
using engine::Units;

// Falls back to `otherwise` only when the row lacks the key. A key that is present is expected to
// hold a decimal number.
double Param(const CatalogueRow& row, const char* key, double otherwise = 0) {
  const auto v = row.Parameter(key);
  return v ? *ParseDecimal(*v) : otherwise;
}

// Meters per unit of the row's own lengths, so multiplying a row parameter by it gives meters. It
// says nothing about the units of an engine result, which follow the letter on the code text.
double RowUnit(const CatalogueRow& row) { return row.RowUnits == Units::UsFeet ? kUsFoot : 1.0; }

// GeographicLib's easting, northing (meters) and gamma (degrees) of a point
// on a catalogue row, from the row's parameters alone.
struct Plane {
  // X and Y include the false easting and northing, so they compare directly with an engine result
  // once that is in meters.
  double X, Y, Gamma;
};
Plane GeographicLibForward(const CatalogueRow& row, double lat, double lon) {
  const bool nad83 = row.RowDatum == Datum::NAD83;
  const double a0 = nad83 ? 6378137.0 : 6378206.4;
  // Clarke 1866 is defined by its two semi-axes, so its flattening is worked out as (a - b) / a,
  // about 1/294.98, while GRS 80 takes its inverse flattening directly.
  const double f = nad83 ? 1 / 298.257222101 : (6378206.4 - 6356583.8) / 6378206.4;
  const double unit = RowUnit(row);
  // h is in the row's units and must be scaled before it is added: 1700 US feet add 518.16 m. The
  // flattening stays the same, and a row without h keeps the datum's own axis.
  const double a = a0 + Param(row, "h") * unit;  // the ellipsoid enlarged by h
  double x = 0, y = 0, gamma = 0, k = 0;
  if (row.Method == "utm") {
    // Central meridian of the zone: zone 15 gives -183 + 90 = -93. UTM takes the plain axis a0 and
    // needs no origin shift, because its northings already count from the equator.
    const double lon0 = -183 + 6 * Param(row, "zone");
    GeographicLib::TransverseMercator tm(a0, f, 0.9996);
    tm.Forward(lon0, lat, lon, x, y, gamma, k);
    return {x + 500000, y, gamma};
  }
  const double lat0 = Param(row, "lat_0"), lon0 = Param(row, "lon_0");
  // The false origin is stored in the row's units, while GeographicLib works in meters. Without
  // the scaling, a row in feet would be off by a factor of about 3.28.
  const double fe = Param(row, "x_0") * unit, fn = Param(row, "y_0") * unit;
  if (row.Method == "tmerc") {
    GeographicLib::TransverseMercator tm(a, f, Param(row, "k_0", 1));
    double x0, y0, g0, k0;
    // GeographicLib counts northings from the equator, so the row's origin is projected first and
    // its y0 subtracted below. On the central meridian x0 is zero, which is why only y needs the
    // correction.
    tm.Forward(lon0, lat0, lon0, x0, y0, g0, k0);
    tm.Forward(lon0, lat, lon, x, y, gamma, k);
    return {x + fe, y - y0 + fn, gamma};
  }
  if (row.Method == "lcc") {
    // Scale is 1 on the two standard parallels. The library picks its own origin latitude, so
    // lat_0 is projected as well and its northing taken off, as in the transverse Mercator branch.
    GeographicLib::LambertConformalConic lcc(a, f, Param(row, "lat_1"), Param(row, "lat_2"), 1);
    double x0, y0, g0, k0;
    lcc.Forward(lon0, lat0, lon0, x0, y0, g0, k0);
    lcc.Forward(lon0, lat, lon, x, y, gamma, k);
    return {x + fe, y - y0 + fn, gamma};
  }
  // Oblique Mercator rows end up here. The failure is recorded without stopping the test, and the
  // zeros only give the caller something to return, so kCases must hold no such row.
  ADD_FAILURE() << "no GeographicLib form for method " << row.Method;
  return {0, 0, 0};
}

// A point inside a row's zone: its area's centre, or a given one.
struct Case {
  int Code;
  double Lat, Lon;   // 0, 0: the centre of the row's area
  // Shown only in the trace of a failing case; no calculation uses it.
  const char* Source;
};

// Every state plane zone and UTM zone on both datums, the statewide systems,
// and a sample of county zones (tmerc and lcc, single and multi-zone) on both
// datums. Expected values: GeographicLib, computed in the test.
const Case kCases[] = {
    {1, 47.5, -93.2, "GeographicLib TransverseMercator, UTM 15"},
    {104, 45.1, -94.6, "GeographicLib TransverseMercator, UTM 15 Clarke 1866"},
    {266, 46.2, -97.3, "GeographicLib TransverseMercator, UTM 14"},
    {264, 48.8, -96.9, "GeographicLib TransverseMercator, UTM 14 Clarke 1866"},
    {267, 44.0, -89.7, "GeographicLib TransverseMercator, UTM 16"},
    {265, 47.3, -89.9, "GeographicLib TransverseMercator, UTM 16 Clarke 1866"},
    {2, 48.3, -92.1, "GeographicLib LambertConformalConic, state plane North"},
    {3, 46.2, -95.7, "GeographicLib LambertConformalConic, state plane Central"},
    {4, 44.4, -90.3, "GeographicLib LambertConformalConic, state plane South"},
    {105, 47.9, -96.4, "GeographicLib LambertConformalConic, state plane North NAD27"},
    {106, 45.8, -91.2, "GeographicLib LambertConformalConic, state plane Central NAD27"},
    {107, 43.9, -93.6, "GeographicLib LambertConformalConic, state plane South NAD27"},
    {102, 46.6, -90.1, "GeographicLib TransverseMercator, statewide project"},
    {205, 44.6, -96.8, "GeographicLib TransverseMercator, statewide project NAD27"},
    {268, 48.7, -95.2, "GeographicLib LambertConformalConic, statewide Lambert"},
    {5, 0, 0, "GeographicLib TransverseMercator, county 1"},
    {7, 0, 0, "GeographicLib LambertConformalConic, county 3"},
    {8, 0, 0, "GeographicLib TransverseMercator, county 4 North"},
    {9, 0, 0, "GeographicLib TransverseMercator, county 4 South"},
    {22, 0, 0, "county 16 North"},
    {47, 0, 0, "county 38 Lake mainland"},
    {80, 0, 0, "GeographicLib LambertConformalConic, county 69 North"},
    {81, 0, 0, "county 69 Central"},
    {82, 0, 0, "county 69 South"},
    {60, 0, 0, "county 53"},
    {101, 0, 0, "county 87"},
    {111, 0, 0, "county 4 North NAD27"},
    {150, 0, 0, "county 38 mainland NAD27"},
    {204, 0, 0, "county 87 NAD27"},
};

std::pair<double, double> PointOf(const Case& c, const CatalogueRow& row) {
  // Latitude alone decides: zero means no point was given, which works because no case lies on the
  // equator.
  if (c.Lat != 0) return {c.Lat, c.Lon};
  // A case listed with 0, 0 needs a row that has an area. Systems without one must be given an
  // explicit point in the table.
  const auto& a = *row.ZoneArea;
  // The small offsets move the point off the exact middle, where a central meridian could make
  // easting and convergence trivially zero.
  return {(a.South + a.North) / 2 + 0.013, (a.West + a.East) / 2 + 0.17};
}

TEST(Conversion, MatchesGeographicLibForwardAndInverseInFeetAndMeters) {
  auto e = MakeEngine();
  for (const auto& c : kCases) {
    const CatalogueRow& row = *TheCatalogue().Find(c.Code);
    const auto [lat, lon] = PointOf(c, row);
    const Plane want = GeographicLibForward(row, lat, lon);
    // The geographic system on the row's own datum, "0" for NAD83 and "103" for NAD27. With no
    // datum shift in play, a mismatch points at the projection itself.
    const std::string geo = row.RowDatum == Datum::NAD83 ? "0" : "103";
    for (const bool meters : {false, true}) {
      const std::string text = std::to_string(c.Code) + (meters ? "M" : "");
      // A code without M gives US survey feet whatever units the row is stored in, so this factor
      // depends on the text and not on RowUnit.
      const double unit = meters ? 1.0 : kUsFoot;
      SCOPED_TRACE(text + " (" + c.Source + ")");
      const Result fwd = Vert(*e, 0, lat, lon, geo, text, "D");
      // A fatal assertion ends the whole test, so the cases after a failing one are not run.
      ASSERT_EQ(fwd.Status, 0) << text;
      // Both sides are compared in meters, so the tolerance is a tenth of a millimeter for the
      // feet and the meter text alike.
      EXPECT_NEAR(fwd.X * unit, want.X, 1e-4);
      EXPECT_NEAR(fwd.Y * unit, want.Y, 1e-4);
      // The inverse starts from GeographicLib's coordinates, not from fwd. Feeding fwd back would
      // let equal and opposite errors in the two directions cancel.
      const Result inv = Vert(*e, 0, want.Y / unit, want.X / unit, text, geo);
      ASSERT_EQ(inv.Status, 0);
      EXPECT_LT(GroundDistance(engine::UnpackDms(inv.Y), engine::UnpackDms(inv.X), lat, lon), 1e-4);
      EXPECT_LT(engine::UnpackDms(inv.X), 0) << "output longitudes are west";
    }
  }
}

// theta "D M S.ss" back to degrees.
double ThetaDegrees(const std::string& text) {
  std::istringstream in(text);
  std::string d;
  double m = 0, s = 0;
  in >> d >> m >> s;
  // The degrees are made positive first so that minutes and seconds add to their size. Adding them
  // to a negative number would pull the angle towards zero.
  const double deg = std::fabs(std::stod(d));
  const double v = deg + m / 60 + s / 3600;
  // The sign comes from the text because a number would lose it at zero degrees: "-0 12 30.00" has
  // to give -0.20833, and its degrees alone compare equal to 0.
  return d[0] == '-' ? -v : v;
}

TEST(Convergence, MatchesGeographicLibGammaOnBothSidesOfTheCentralMeridian) {
  auto e = MakeEngine();
  for (const auto& c : kCases) {
    const CatalogueRow& row = *TheCatalogue().Find(c.Code);
    auto [lat, lon] = PointOf(c, row);
    const double lon0 = row.Method == "utm" ? -183 + 6 * Param(row, "zone") : Param(row, "lon_0");
    const std::string geo = row.RowDatum == Datum::NAD83 ? "0" : "103";
    for (const double side : {-1.0, 1.0}) {
      // Mirrors the case's distance from the central meridian to either side, with at least 0.2
      // degrees so that theta has a definite sign. For UTM 14, with lon0 -99 and a point at -97.3,
      // the sides are -100.7 and -97.3, and the first is skipped below.
      const double l = lon0 + side * std::max(0.2, std::fabs(lon - lon0));
      if (l < -98.4 || l > -88.6) continue;  // UTM 14 and 16: one side lies outside the state
      const Plane want = GeographicLibForward(row, lat, l);
      const Result r = Vert(*e, 0, lat, l, geo, std::to_string(c.Code));
      ASSERT_EQ(r.Status, 0);
      SCOPED_TRACE(std::to_string(c.Code) + " theta " + r.Theta);
      // Theta is written to hundredths of a second, so the tolerance is one unit of its last
      // digit.
      EXPECT_NEAR(ThetaDegrees(r.Theta), want.Gamma, 0.01 / 3600);
      // Theta is positive east of the central meridian, negative west of it.
      EXPECT_EQ(r.Theta[0] == '-', side < 0);
    }
  }
}

TEST(Convergence, ThetaIsZeroForAGeographicTarget) {
  auto e = MakeEngine();
  const Result plane = Vert(*e, 0, 48.1, -92.6, "0", "2");
  ASSERT_EQ(plane.Status, 0);
  // Shows first that this point has a convergence other than zero on the plane, so the zero
  // expected below comes from the geographic target and not from the choice of point.
  EXPECT_NE(plane.Theta, "0 0 0.00");
  const Result r = Vert(*e, 0, plane.Y, plane.X, "2", "0");
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.Theta, "0 0 0.00");
}

// A job that shows no theta asks its conversion for none (the dumps, a file
// job without a report): over the state and its margin, and a little past
// them where a shifted point may lie, every system gives such a job the
// status and coordinates it gives with theta, and TrevoVert's.
TEST(Convergence, AJobWithoutThetaConvertsEveryPointAsOneWithIt) {
  auto e = MakeEngine();
  const auto& cat = TheCatalogue();
  const double m = cat.StateMargin + 0.02;
  const engine::Area a{cat.StateArea.South - m, cat.StateArea.North + m, cat.StateArea.West - m,
                       cat.StateArea.East + m};
  int converted = 0, refused = 0;
  for (const CatalogueRow& row : cat.Rows) {
    if (row.Method == "longlat") continue;
    const std::string geo = row.RowDatum == Datum::NAD83 ? "0" : "103", to = std::to_string(row.Code);
    std::string cannot;
    const auto with = e->CheckJob(geo, to, TransformOptions{"D", true, false}, cannot);
    const auto without = e->CheckJob(geo, to, TransformOptions{"D", false, false}, cannot);
    ASSERT_TRUE(with && without) << cannot;
    constexpr int kSteps = 20;
    for (int i = 0; i <= kSteps; ++i) {
      for (int j = 0; j <= kSteps; ++j) {
        const double lat = a.South + (a.North - a.South) * i / kSteps;
        const double lon = a.West + (a.East - a.West) * j / kSteps;
        const ConvertedPoint on = with->Convert(lat, lon, 0, 0), off = without->Convert(lat, lon, 0, 0);
        const Result vert = Vert(*e, 0, lat, lon, geo, to);
        SCOPED_TRACE(to + " at " + std::to_string(lat) + ", " + std::to_string(lon));
        ASSERT_EQ(off.Status, on.Status);
        ASSERT_EQ(vert.Status, on.Status);
        if (on.Status > 0) {
          ++refused;
          continue;
        }
        ++converted;
        EXPECT_EQ(off.Y, on.Y);
        EXPECT_EQ(off.X, on.X);
        EXPECT_TRUE(off.Theta.empty());
        EXPECT_EQ(vert.Y, on.Y);
        EXPECT_EQ(vert.X, on.X);
        EXPECT_EQ(vert.Theta, on.Theta);
      }
    }
  }
  // The rows past the state's edge are refused: the test reaches them.
  EXPECT_GT(refused, 0);
  EXPECT_GT(converted, 200 * 19 * 19);
}

struct Shift {
  double Lat27, Lon27, Lat83, Lon83;
};
std::vector<Shift> Cs2csTable() {
  std::ifstream in(FixturePath("engine/nad27_nad83_cs2cs.txt"));
  std::vector<Shift> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # carry no data. Every other line is read as four
    // numbers in the order of Shift's fields.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Shift r{};
    s >> r.Lat27 >> r.Lon27 >> r.Lat83 >> r.Lon83;
    rows.push_back(r);
  }
  return rows;
}

TEST(Nadcon, Nad27ToNad83MatchesTheStoredCs2csTable) {
  auto e = MakeEngine();
  const auto table = Cs2csTable();
  // A fixture file that can't be opened gives an empty table, and the loop would then pass without
  // checking anything.
  ASSERT_GE(table.size(), 40u);
  for (const auto& r : table) {
    SCOPED_TRACE(std::to_string(r.Lat27) + " " + std::to_string(r.Lon27));
    const Result fwd = Vert(*e, 0, r.Lat27, r.Lon27, "103", "0");
    ASSERT_EQ(fwd.Status, 0);
    // 1e-9 degrees of latitude is about 0.1 mm on the ground.
    EXPECT_NEAR(engine::UnpackDms(fwd.Y), r.Lat83, 1e-9);
    EXPECT_NEAR(engine::UnpackDms(fwd.X), r.Lon83, 1e-9);
    // Starts from the table's NAD83 position, not from fwd, so the reverse shift is checked on its
    // own.
    const Result back = Vert(*e, 0, r.Lat83, r.Lon83, "0", "103");
    ASSERT_EQ(back.Status, 0);
    EXPECT_NEAR(engine::UnpackDms(back.Y), r.Lat27, 1e-9);
    EXPECT_NEAR(engine::UnpackDms(back.X), r.Lon27, 1e-9);
  }
}

TEST(Nadcon, CrossDatumPlaneMatchesGeographicLibOnTheCs2csPosition) {
  // NAD83 geographic -> NAD27 UTM 15: cs2cs gives the NAD27 position,
  // GeographicLib its UTM coordinates.
  auto e = MakeEngine();
  const CatalogueRow& utm27 = *TheCatalogue().Find(104);
  for (const auto& r : Cs2csTable()) {
    // Keeps to table points around the state, because a plane target refuses points outside it
    // with error 7, while the geographic test above can use the whole table.
    if (r.Lat27 < 43.5 || r.Lon27 < -97.5 || r.Lon27 > -89.5) continue;
    const Plane want = GeographicLibForward(utm27, r.Lat27, r.Lon27);
    const Result got = Vert(*e, 0, r.Lat83, r.Lon83, "0", "104M");
    ASSERT_EQ(got.Status, 0);
    EXPECT_NEAR(got.X, want.X, 1e-4);
    EXPECT_NEAR(got.Y, want.Y, 1e-4);
  }
}

TEST(RoundTrip, AnyToAnyAndBackWithinATenthOfAMillimeter) {
  auto e = MakeEngine();
  const std::vector<std::string> texts = {"1",   "2",  "3M", "4",   "8",   "9M",  "24",  "48",
                                          "83M", "47", "81", "102", "104", "105", "111", "127",
                                          "151", "186", "205", "264", "265M", "266", "267",
                                          "268M"};
  const double lat = 47.17, lon = -91.3;  // near the North Shore, inside the grid
  for (const auto& a : texts) {
    const Result start = Vert(*e, 0, lat, lon, "0", a);
    ASSERT_EQ(start.Status, 0) << a;
    const double unitA = a.back() == 'M' ? 1.0 : kUsFoot;
    // Includes b equal to a, and pairs on different datums, which also go through the grid shift
    // both ways.
    for (const auto& b : texts) {
      const Result there = Vert(*e, 0, start.Y, start.X, a, b);
      ASSERT_EQ(there.Status, 0) << a << " -> " << b;
      const Result back = Vert(*e, 0, there.Y, there.X, b, a);
      ASSERT_EQ(back.Status, 0) << b << " -> " << a;
      // Scaled by the unit of a, the system returned to, so the limit stays a tenth of a
      // millimeter whether a is in feet or meters.
      EXPECT_NEAR(back.X * unitA, start.X * unitA, 1e-4) << a << " -> " << b;
      EXPECT_NEAR(back.Y * unitA, start.Y * unitA, 1e-4) << a << " -> " << b;
    }
  }
}

TEST(ObliqueMercator, SnydersWorkedExample) {
  // Snyder, Map Projections - A Working Manual (1987), Hotine oblique Mercator,
  // ellipsoid, alternate A, pp. 274-275: Clarke 1866, k0 0.9996, centre 40N,
  // central line through 47.5N 122.3W and 25.7N 80.2W; the point 40.8N 74W
  // gives u = 4,655,443.69 m, v = 1,586,767.31 m. The fixture catalogue holds
  // that projection as an ordinary row (no_rot no_uoff give u, v).
  auto e = MakeEngine("", GridPath(), FixturePath("engine/snyder_catalogue.txt").string());
  // The longitude is given unsigned and read as west, so the way back is compared with -74.0. Code
  // 127 here is the row of the fixture catalogue, not the one in the project's catalogue.
  const Result r = Vert(*e, 0, 40.8, 74.0, "103", "127M");
  ASSERT_EQ(r.Status, 0);
  // Snyder carries 7-8 significant digits through the hand computation.
  EXPECT_NEAR(r.X, 4655443.69, 0.02);
  // X carries u and Y carries v, so the inverse below takes v first.
  EXPECT_NEAR(r.Y, 1586767.31, 0.02);
  const Result back = Vert(*e, 0, 1586767.31, 4655443.69, "127M", "103");
  ASSERT_EQ(back.Status, 0);
  EXPECT_LT(GroundDistance(engine::UnpackDms(back.Y), engine::UnpackDms(back.X), 40.8, -74.0), 0.02);
}

TEST(ObliqueMercator, NorthShoreZonesRoundTripAndAreNearTheirCentre) {
  auto e = MakeEngine();
  for (const int code : {24, 48, 83, 127, 151, 186}) {
    const CatalogueRow& row = *TheCatalogue().Find(code);
    const double lat = Param(row, "lat_0"), lon = Param(row, "lonc");
    const std::string geo = row.RowDatum == Datum::NAD83 ? "0" : "103";
    const Result r = Vert(*e, 0, lat, lon, geo, std::to_string(code));
    ASSERT_EQ(r.Status, 0);
    // The centre maps to the false origin.
    EXPECT_NEAR(r.X, Param(row, "x_0"), 1e-3) << code;
    // x_0 and y_0 are compared unscaled with a result in US feet, which holds only for rows stored
    // in US feet.
    EXPECT_NEAR(r.Y, Param(row, "y_0"), 1e-3) << code;
    // Away from the centre the skewed axes and the changing scale come into play, which a round
    // trip at the centre itself would hardly exercise.
    const Result off = Vert(*e, 0, lat + 0.05, lon - 0.3, geo, std::to_string(code));
    const Result back = Vert(*e, 0, off.Y, off.X, std::to_string(code), geo);
    EXPECT_LT(GroundDistance(engine::UnpackDms(back.Y), engine::UnpackDms(back.X), lat + 0.05, lon - 0.3), 1e-4);
  }
}

TEST(Values, AngleFormsAndPackedOutput) {
  auto e = MakeEngine();
  const Result d = Vert(*e, 0, 47.5, -93.25, "0", "0", "D");
  // Output is packed as DDMMSS: 47.5 is 47°30'00", hence 473000, and -93.25 is 93°15'00" west,
  // hence -931500.
  EXPECT_DOUBLE_EQ(d.Y, 473000);
  EXPECT_DOUBLE_EQ(d.X, -931500);
  // Form M packs degrees and decimal minutes, so 4730.0 is 47°30.0'. Form S below packs seconds
  // too, and in both an unsigned longitude comes out west.
  EXPECT_EQ(Vert(*e, 0, 4730.0, 9315.0, "0", "0", "M").Y, 473000);
  EXPECT_EQ(Vert(*e, 0, 473000, 931500, "0", "0", "S").X, -931500);
  // The nine-argument form reads packed DMS, also as DD.MMSSsss below 200.
  double y = 48.0112, x = 93.3015, el = 0, ty = 0, tx = 0;
  std::string s = "0", t = "0", th;
  // 48.0112 reads as 48°01'12" and 93.3015 as 93°30'15", which come back as 480112 and -933015.
  ASSERT_EQ(e->TrevoVert(y, x, el, s, ty, tx, el, t, th), 0);
  EXPECT_NEAR(ty, 480112, 1e-6);
  EXPECT_NEAR(tx, -933015, 1e-6);
}

TEST(Values, ElevationsFollowTheUnitsLettersAndMayShareOneVariable) {
  auto e = MakeEngine();
  double y = 47.5, x = 93.2, el = 100, ty = 0, tx = 0;
  std::string s = "0", t = "2M", th, f = "D";
  // el is both the source and the target elevation, so the result replaces the input: 100 ft
  // without a letter becomes 30.48 m under 2M.
  ASSERT_EQ(e->TrevoVert(y, x, el, s, ty, tx, el, t, th, f), 0);
  EXPECT_NEAR(el, 100 * kUsFoot, 1e-9);
  s = "0M";
  t = "2";
  // Set again because the first call overwrote it. Now 30 m must come back as 98.425 ft.
  el = 30;
  ASSERT_EQ(e->TrevoVert(y, x, el, s, ty, tx, el, t, th, f), 0);
  EXPECT_NEAR(el, 30 / kUsFoot, 1e-9);
}

TEST(Engine, VersionIsAtLeast103) { EXPECT_GE(MakeEngine()->GetVersion(), 103); }

}  // namespace
}  // namespace trevo::test
