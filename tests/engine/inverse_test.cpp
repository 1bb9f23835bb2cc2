// Lines between points: the geodesic against Vincenty's formulae worked
// here, the grid figures against numerical ones from the projection along a
// densely sampled geodesic, forward after inverse, the traverse totals and
// the messages.

#include "engine/inverse.h"

#include <proj.h>

#include <cmath>
#include <vector>

#include "engine_support.h"

namespace trevo::test {
namespace {

constexpr double kRad = M_PI / 180;
constexpr double kArcSecond = 1.0 / 3600;

// Vincenty's inverse and direct formulae (Survey Review XXIII, 176, 1975),
// on an ellipsoid of semi-major axis a and flattening f; degrees and metres.
struct Vincenty {
  double a, f;
  double b() const { return a * (1 - f); }
  void Series(double cos2Alpha, double& A, double& B) const {
    const double u2 = cos2Alpha * (a * a - b() * b()) / (b() * b());
    A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
    B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
  }
  static double DeltaSigma(double B, double sinS, double cosS, double cos2Sm) {
    return B * sinS *
           (cos2Sm + B / 4 *
                         (cosS * (-1 + 2 * cos2Sm * cos2Sm) -
                          B / 6 * cos2Sm * (-3 + 4 * sinS * sinS) * (-3 + 4 * cos2Sm * cos2Sm)));
  }
  void Inverse(double lat1, double lon1, double lat2, double lon2, double& s, double& az1, double& az2) const {
    const double L = (lon2 - lon1) * kRad;
    const double U1 = std::atan((1 - f) * std::tan(lat1 * kRad)), U2 = std::atan((1 - f) * std::tan(lat2 * kRad));
    const double sU1 = std::sin(U1), cU1 = std::cos(U1), sU2 = std::sin(U2), cU2 = std::cos(U2);
    double lambda = L, sinS = 0, cosS = 0, sigma = 0, cos2A = 0, cos2Sm = 0;
    for (int i = 0; i < 200; ++i) {
      const double sl = std::sin(lambda), cl = std::cos(lambda);
      sinS = std::hypot(cU2 * sl, cU1 * sU2 - sU1 * cU2 * cl);
      cosS = sU1 * sU2 + cU1 * cU2 * cl;
      sigma = std::atan2(sinS, cosS);
      const double sinA = cU1 * cU2 * sl / sinS;
      cos2A = 1 - sinA * sinA;
      cos2Sm = cos2A != 0 ? cosS - 2 * sU1 * sU2 / cos2A : 0;
      const double C = f / 16 * cos2A * (4 + f * (4 - 3 * cos2A));
      const double next =
          L + (1 - C) * f * sinA * (sigma + C * sinS * (cos2Sm + C * cosS * (-1 + 2 * cos2Sm * cos2Sm)));
      const bool done = std::fabs(next - lambda) < 1e-14;
      lambda = next;
      if (done) break;
    }
    double A = 0, B = 0;
    Series(cos2A, A, B);
    s = b() * A * (sigma - DeltaSigma(B, sinS, cosS, cos2Sm));
    const double sl = std::sin(lambda), cl = std::cos(lambda);
    az1 = std::atan2(cU2 * sl, cU1 * sU2 - sU1 * cU2 * cl) / kRad;
    az2 = std::atan2(cU1 * sl, -sU1 * cU2 + cU1 * sU2 * cl) / kRad;
  }
  void Direct(double lat1, double lon1, double az1, double s, double& lat2, double& lon2) const {
    const double a1 = az1 * kRad;
    const double U1 = std::atan((1 - f) * std::tan(lat1 * kRad));
    const double sU1 = std::sin(U1), cU1 = std::cos(U1);
    const double sigma1 = std::atan2(std::tan(U1), std::cos(a1));
    const double sinA = cU1 * std::sin(a1), cos2A = 1 - sinA * sinA;
    double A = 0, B = 0;
    Series(cos2A, A, B);
    double sigma = s / (b() * A), sinS = 0, cosS = 0, cos2Sm = 0;
    for (int i = 0; i < 200; ++i) {
      cos2Sm = std::cos(2 * sigma1 + sigma);
      sinS = std::sin(sigma);
      cosS = std::cos(sigma);
      const double next = s / (b() * A) + DeltaSigma(B, sinS, cosS, cos2Sm);
      const bool done = std::fabs(next - sigma) < 1e-14;
      sigma = next;
      if (done) break;
    }
    sinS = std::sin(sigma);
    cosS = std::cos(sigma);
    cos2Sm = std::cos(2 * sigma1 + sigma);
    lat2 = std::atan2(sU1 * cosS + cU1 * sinS * std::cos(a1),
                      (1 - f) * std::hypot(sinA, sU1 * sinS - cU1 * cosS * std::cos(a1))) /
           kRad;
    const double lambda = std::atan2(sinS * std::sin(a1), cU1 * cosS - sU1 * sinS * std::cos(a1));
    const double C = f / 16 * cos2A * (4 + f * (4 - 3 * cos2A));
    const double L =
        lambda - (1 - C) * f * sinA * (sigma + C * sinS * (cos2Sm + C * cosS * (-1 + 2 * cos2Sm * cos2Sm)));
    lon2 = lon1 + L / kRad;
  }
};

double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// The system's projection as the test computes with it (metres, radians).
class Plane {
 public:
  explicit Plane(const LineSystem& s) : ctx_(proj_context_create()), pj_(proj_create(ctx_, s.Definition.c_str())) {}
  ~Plane() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  void Project(double lat, double lon, double& n, double& e) const {
    PJ_COORD c = proj_trans(pj_, PJ_FWD, proj_coord(lon * kRad, lat * kRad, 0, 0));
    e = c.xy.x;
    n = c.xy.y;
  }
  double K(double lat, double lon) const {
    return proj_factors(pj_, proj_coord(lon * kRad, lat * kRad, 0, 0)).parallel_scale;
  }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

// The systems the lines are checked on, with a point in each one's area:
// UTM, the three state plane zones, transverse Mercator and Lambert
// counties, an oblique county zone and the statewide systems, on both datums.
struct SystemCase {
  const char* Text;
  double Lat, Lon;
  const char* What;
};
const SystemCase kSystems[] = {
    {"1M", 46.0, -93.0, "UTM 15 NAD83"},
    {"104M", 46.0, -93.0, "UTM 15 NAD27 (Clarke 1866)"},
    {"266M", 46.0, -91.5, "UTM 14 NAD83, far east of its meridian"},
    {"2M", 48.0, -92.0, "state plane North NAD83"},
    {"3", 46.0, -95.0, "state plane Central NAD83, feet"},
    {"4M", 44.0, -91.0, "state plane South NAD83"},
    {"106", 46.0, -95.0, "state plane Central NAD27, feet"},
    {"5", 46.8, -92.1, "Abelin County, tmerc, h0 1700 ft"},
    {"7", 44.4, -91.6, "Ashvale County, lcc, h0 1450 ft"},
    {"24", 47.17, -90.6, "Fenwick County North Shore, omerc"},
    {"108", 46.8, -92.1, "Abelin County NAD27"},
    {"205M", 45.0, -93.0, "statewide transverse Mercator NAD27"},
    {"268M", 45.0, -93.0, "statewide Lambert NAD83"},
};
// Lengths (metres) and azimuths of the lines from each system's point; a
// line of 200 km starts from the middle of the state, to stay inside it.
const double kLengths[] = {10, 1000, 20000, 200000};
const double kAzimuths[] = {17, 135, 250, 301.5};

struct Reduced {
  LineSystem System;
  std::unique_ptr<LineReduction> Reduction;
};
Reduced ReducedOn(Engine& e, const std::string& text) {
  Reduced s;
  const auto sys = e.SystemOf(text);
  EXPECT_TRUE(sys) << text;
  if (!sys) return s;
  s.System = *sys;
  std::string why;
  s.Reduction = LineReduction::Make(*sys, why);
  EXPECT_TRUE(s.Reduction) << why;
  return s;
}

LineStation At(const LineReduction& r, double lat, double lon, double height = 0) {
  std::string why;
  const auto s = r.AtLatLon(lat, lon, height, why);
  EXPECT_TRUE(s) << why;
  return s.value_or(LineStation{});
}

// Every line of every system: the geodesic against Vincenty, the grid
// figures against the numbers of the projection itself.
TEST(Inverse, EveryZoneFamilyAgainstVincentyAndTheProjection) {
  auto e = MakeEngine();
  int lines = 0;
  for (const SystemCase& c : kSystems) {
    Reduced s = ReducedOn(*e, c.Text);
    ASSERT_TRUE(s.Reduction) << c.What;
    const LineSystem& sys = s.System;
    const Vincenty v{sys.A, 1 / sys.Rf};
    const Plane plane(sys);
    const double scale = (sys.A + sys.H0) / sys.A;
    for (const double length : kLengths) {
      for (const double azimuth : kAzimuths) {
        SCOPED_TRACE(std::string(c.What) + ", " + std::to_string(length) + " m at " + std::to_string(azimuth));
        const double lat1 = length > 20000 ? 46.5 : c.Lat, lon1 = length > 20000 ? -93.5 : c.Lon;
        double lat2 = 0, lon2 = 0;
        v.Direct(lat1, lon1, azimuth, length, lat2, lon2);
        const LineStation p1 = At(*s.Reduction, lat1, lon1, 300 / sys.Unit);
        const LineStation p2 = At(*s.Reduction, lat2, lon2, 250 / sys.Unit);
        const LineResult r = s.Reduction->Inverse(p1, p2);
        ASSERT_TRUE(r) << r.Error;
        const LineFigures& f = *r.Line;
        ASSERT_TRUE(f.Plane);
        ++lines;

        // The geodesic.
        double vs = 0, va1 = 0, va2 = 0;
        v.Inverse(lat1, lon1, lat2, lon2, vs, va1, va2);
        EXPECT_NEAR(f.Geodesic * sys.Unit, vs, 2e-6);
        EXPECT_NEAR(AngleDiff(f.AtFrom.Azimuth, va1), 0, 1e-4 * kArcSecond);
        EXPECT_NEAR(AngleDiff(f.AtTo.Azimuth, va2 + 180), 0, 1e-4 * kArcSecond);

        // t = alpha - gamma + delta at both ends (at 2 for the line back to 1).
        EXPECT_NEAR(AngleDiff(f.GridAzimuth, f.AtFrom.Azimuth - f.AtFrom.Convergence + f.AtFrom.ArcToChord), 0,
                    0.001 * kArcSecond);
        EXPECT_NEAR(AngleDiff(f.GridAzimuth + 180, f.AtTo.Azimuth - f.AtTo.Convergence + f.AtTo.ArcToChord), 0,
                    0.001 * kArcSecond);

        // The projected geodesic sampled densely: the chord azimuth from 1
        // to a point u along it, fitted by a cubic in u, is T at u = 0; the
        // same from 2 backwards gives T at 2. Lines of 1 km and more, where
        // the samples lie far enough apart for their plane coordinates.
        if (length >= 1000) {
          auto tangentBy = [&](double latA, double lonA, double az) {
            double nA = 0, eA = 0;
            plane.Project(latA, lonA, nA, eA);
            constexpr int kSamples = 400;
            // Least squares of phi(u) = c0 + c1 u + c2 u^2 + c3 u^3, u in (0, 1].
            double m[4][5] = {};
            for (int i = 1; i <= kSamples; ++i) {
              const double u = static_cast<double>(i) / kSamples;
              double la = 0, lo = 0, n = 0, x = 0;
              v.Direct(latA, lonA, az, length * u, la, lo);
              plane.Project(la, lo, n, x);
              const double phi = std::atan2(x - eA, n - nA) / kRad;
              const double p[4] = {1, u, u * u, u * u * u};
              for (int r0 = 0; r0 < 4; ++r0) {
                for (int c0 = 0; c0 < 4; ++c0) m[r0][c0] += p[r0] * p[c0];
                m[r0][4] += p[r0] * phi;
              }
            }
            for (int k = 0; k < 4; ++k)
              for (int r0 = 0; r0 < 4; ++r0)
                if (r0 != k) {
                  const double q = m[r0][k] / m[k][k];
                  for (int c0 = 0; c0 < 5; ++c0) m[r0][c0] -= q * m[k][c0];
                }
            return m[0][4] / m[0][0];
          };
          const double T1 = tangentBy(lat1, lon1, va1);
          const double T2back = tangentBy(lat2, lon2, va2 + 180);
          EXPECT_NEAR(AngleDiff(f.GridAzimuth - T1, f.AtFrom.ArcToChord), 0, 0.001 * kArcSecond);
          EXPECT_NEAR(AngleDiff(f.GridAzimuth + 180 - T2back, f.AtTo.ArcToChord), 0, 0.001 * kArcSecond);
        }

        // k12 against the mean of k along the geodesic (composite Simpson
        // over 200 intervals), taken to the datum's ellipsoid; grid =
        // geodesic x k12.
        constexpr int kIntervals = 200;
        double sum = 0;
        for (int i = 0; i <= kIntervals; ++i) {
          double la = 0, lo = 0;
          v.Direct(lat1, lon1, va1, vs * i / kIntervals, la, lo);
          const double w = i == 0 || i == kIntervals ? 1 : (i % 2 ? 4 : 2);
          sum += w * plane.K(la, lo);
        }
        const double meanK = sum / (3 * kIntervals) * scale;
        EXPECT_NEAR(f.MeanScale, meanK, 2e-9);
        EXPECT_NEAR(f.Grid * sys.Unit, f.Geodesic * sys.Unit * f.LineScale, 1e-6 + 5e-10 * length);

        // Ground is the geodesic raised to the mean height: by the per-point
        // rule R / (R + h - h0) on the system's own ellipsoid (a + h0) at the
        // middle, taken from that ellipsoid to the datum's; and within 0.1
        // ppm of the plain (R + h) / R on the datum's, which a county's h0
        // taken twice or never would miss by h0 / a, 81 ppm at 1700 ft.
        const double fl = 1 / sys.Rf, e2 = fl * (2 - fl);
        double latm = 0, lonm = 0;
        v.Direct(lat1, lon1, va1, vs / 2, latm, lonm);
        const double sp = std::sin(latm * kRad);
        const double radius = sys.A * std::sqrt(1 - e2) / (1 - e2 * sp * sp);
        const double own = radius * scale;
        EXPECT_NEAR(f.Ground * sys.Unit, vs * scale * (own + 275 - sys.H0) / own, 1e-6 + 5e-10 * length);
        EXPECT_NEAR(f.Ground * sys.Unit / vs, (radius + 275) / radius, 1e-7);
        EXPECT_NEAR(f.Ground, f.Grid / f.Combined, 1e-9 * f.Ground);
        EXPECT_NEAR(f.Combined, f.LineScale * f.ElevationFactor, 1e-15);
      }
    }
  }
  EXPECT_EQ(lines, 13 * 4 * 4);
}

// On a short line the combined factor is the one the point factors give at
// its ends; the county's h0 (Abelin 1700 ft) is in both.
TEST(Inverse, CombinedFactorAgreesWithThePointFactors) {
  auto e = MakeEngine();
  for (const char* text : {"3", "5", "7", "24"}) {
    SCOPED_TRACE(text);
    Reduced s = ReducedOn(*e, text);
    ASSERT_TRUE(s.Reduction);
    std::string cannot;
    const auto t = e->CheckJob("0", text, TransformOptions{"D", true, true}, cannot);
    ASSERT_TRUE(t) << cannot;
    const SystemCase* c = nullptr;
    for (const SystemCase& k : kSystems)
      if (std::string(k.Text) == text) c = &k;
    ASSERT_TRUE(c);
    const double height = 900;  // feet, the unit of "0" and of these systems
    const LineStation p1 = At(*s.Reduction, c->Lat, c->Lon, height);
    const LineStation p2 = At(*s.Reduction, c->Lat + 0.003, c->Lon + 0.004, height);
    const LineResult r = s.Reduction->Inverse(p1, p2);
    ASSERT_TRUE(r) << r.Error;
    const PointFactors f1 = t->Convert(c->Lat, -c->Lon, 0, height).Factors;
    const PointFactors f2 = t->Convert(c->Lat + 0.003, -(c->Lon + 0.004), 0, height).Factors;
    ASSERT_TRUE(f1.Plane && f2.Plane);
    EXPECT_NEAR(r.Line->Combined, (f1.Combined + f2.Combined) / 2, 1e-9);
    EXPECT_NEAR(r.Line->AtFrom.GridScale, f1.GridScale, 1e-12);
  }
}

// Forward after inverse gives point 2 back, for every kind of azimuth and
// distance.
TEST(Forward, GivesBackPointTwoWithinATenthOfAMillimetre) {
  auto e = MakeEngine();
  for (const SystemCase& c : kSystems) {
    Reduced s = ReducedOn(*e, c.Text);
    ASSERT_TRUE(s.Reduction);
    const Vincenty v{s.System.A, 1 / s.System.Rf};
    for (const double length : {10.0, 5000.0, 200000.0}) {
      double lat2 = 0, lon2 = 0;
      v.Direct(c.Lat, c.Lon, 301.5, length, lat2, lon2);
      const LineStation p1 = At(*s.Reduction, c.Lat, c.Lon, 1000 / s.System.Unit);
      const LineStation p2 = At(*s.Reduction, lat2, lon2, 1000 / s.System.Unit);
      const LineFigures f = *s.Reduction->Inverse(p1, p2).Line;
      struct Leg {
        AzimuthKind Az;
        double Azimuth;
        DistanceKind Dist;
        double Distance;
      };
      const Leg legs[] = {{AzimuthKind::kGrid, f.GridAzimuth, DistanceKind::kGround, f.Ground},
                          {AzimuthKind::kGrid, f.GridAzimuth, DistanceKind::kGrid, f.Grid},
                          {AzimuthKind::kGeodetic, f.AtFrom.Azimuth, DistanceKind::kGeodesic, f.Geodesic},
                          {AzimuthKind::kGeodetic, f.AtFrom.Azimuth, DistanceKind::kGround, f.Ground}};
      for (const Leg& leg : legs) {
        SCOPED_TRACE(std::string(c.What) + ", " + std::to_string(length) + " m, kinds " +
                     std::to_string(static_cast<int>(leg.Az)) + std::to_string(static_cast<int>(leg.Dist)));
        ForwardLeg fl;
        fl.Azimuth = leg.Azimuth;
        fl.AzimuthIs = leg.Az;
        fl.Distance = leg.Distance;
        fl.DistanceIs = leg.Dist;
        const LineResult r = s.Reduction->Forward(p1, fl);
        ASSERT_TRUE(r) << r.Error;
        const LineStation& to = r.Line->To;
        EXPECT_NEAR((to.North - p2.North) * s.System.Unit, 0, 1e-4);
        EXPECT_NEAR((to.East - p2.East) * s.System.Unit, 0, 1e-4);
        EXPECT_NEAR(to.Height, p1.Height, 0);
      }
    }
  }
}

TEST(Forward, NewPointTakesTheHeightGiven) {
  auto e = MakeEngine();
  Reduced s = ReducedOn(*e, "5");
  const LineStation p1 = At(*s.Reduction, 46.8, -92.1, 1000);
  ForwardLeg leg{45, AzimuthKind::kGrid, 3000, DistanceKind::kGround, 1400.0};
  const LineResult r = s.Reduction->Forward(p1, leg);
  ASSERT_TRUE(r) << r.Error;
  EXPECT_EQ(r.Line->To.Height, 1400);
  EXPECT_NEAR(r.Line->Ground, 3000, 1e-5);
  EXPECT_NEAR(r.Line->GridAzimuth, 45, 1e-3 / 3600);
  EXPECT_NEAR(r.Line->MeanHeight, 1200, 0);
}

// A geographic system gives the geodetic figures, over any length: half the
// earth's circumference and more.
TEST(Inverse, GeographicSystemOverTwentyThousandKilometres) {
  auto e = MakeEngine();
  Reduced s = ReducedOn(*e, "0M");
  ASSERT_TRUE(s.Reduction);
  EXPECT_FALSE(s.Reduction->Plane());
  const LineStation p1 = At(*s.Reduction, 45, -93);
  ForwardLeg leg{30, AzimuthKind::kGeodetic, 20000000, DistanceKind::kGeodesic, {}};
  const LineResult r = s.Reduction->Forward(p1, leg);
  ASSERT_TRUE(r) << r.Error;
  // The leg as given, though past the antipode a shorter geodesic joins
  // the two points.
  EXPECT_EQ(r.Line->Geodesic, 20000000);
  EXPECT_EQ(r.Line->AtFrom.Azimuth, 30);
  const Vincenty v{s.System.A, 1 / s.System.Rf};
  double lat2 = 0, lon2 = 0;
  v.Direct(45, -93, 30, 20000000, lat2, lon2);
  EXPECT_NEAR(r.Line->To.Latitude, lat2, 1e-9);
  EXPECT_NEAR(AngleDiff(r.Line->To.Longitude, lon2), 0, 1e-9);
  const LineResult back = s.Reduction->Inverse(p1, r.Line->To);
  ASSERT_TRUE(back) << back.Error;
  EXPECT_GT(back.Line->Geodesic, 19990000);
  EXPECT_LT(back.Line->Geodesic, 20000000);
  // Nearly antipodal points, where Vincenty's inverse fails.
  const LineResult far = s.Reduction->Inverse(p1, At(*s.Reduction, -44.9, 87.1));
  ASSERT_TRUE(far) << far.Error;
  EXPECT_GT(far.Line->Geodesic, 19900000);
  // No grid there.
  leg.AzimuthIs = AzimuthKind::kGrid;
  EXPECT_EQ(s.Reduction->Forward(p1, leg).Error,
            "A geographic system has no grid: give a geodetic azimuth and a geodesic distance.");
}

// Each fault gets its message, and no figure is ever NaN.
TEST(Inverse, ClearMessagesForPointsThatMakeNoLine) {
  auto e = MakeEngine();
  Reduced s = ReducedOn(*e, "3M");
  ASSERT_TRUE(s.Reduction);
  const LineReduction& r = *s.Reduction;
  const LineStation p1 = At(r, 46, -94);
  std::string why;
  EXPECT_EQ(r.Inverse(p1, p1).Error, "The two points are the same point: a line needs two points apart.");
  EXPECT_FALSE(r.AtGrid(9000000, 800000, 0, why));
  EXPECT_EQ(why, "The point N 9000000.0000, E 800000.0000 lies outside the area of the system.");
  EXPECT_FALSE(r.AtGrid(NAN, 800000, 0, why));
  EXPECT_EQ(why, "The point's coordinates are not numbers.");
  EXPECT_FALSE(r.AtLatLon(30, -94, 0, why));
  EXPECT_EQ(why, "The point at latitude 30.0000, longitude -94.0000 lies outside the area of the system.");
  ForwardLeg leg{10, AzimuthKind::kGrid, 20000000, DistanceKind::kGround, {}};
  EXPECT_EQ(r.Forward(p1, leg).Error, "The new point lies outside the area of the system.");
  leg.Distance = 0;
  EXPECT_EQ(r.Forward(p1, leg).Error, "The distance must be a number more than 0.");
  leg.Distance = NAN;
  EXPECT_EQ(r.Forward(p1, leg).Error, "The distance must be a number more than 0.");
  leg = {NAN, AzimuthKind::kGrid, 10, DistanceKind::kGround, {}};
  EXPECT_EQ(r.Forward(p1, leg).Error, "The azimuth or the height is not a number.");
  // Two points a micrometre apart and more are a line.
  const LineStation p2 = *r.AtGrid(p1.North + 2e-6, p1.East, 0, why);
  const LineResult near = r.Inverse(p1, p2);
  ASSERT_TRUE(near) << near.Error;
  EXPECT_NEAR(near.Line->GridAzimuth, 0, 1e-6);
  EXPECT_TRUE(std::isfinite(near.Line->Ground));
}

// A definition given directly, not a catalogue row, and one PROJ refuses.
TEST(Inverse, TakesAnyProjectionDefinition) {
  LineSystem sys;
  sys.Definition = "+proj=tmerc +lat_0=0 +lon_0=-90 +k_0=0.9999 +x_0=500000 +y_0=0 +ellps=GRS80 +units=m";
  std::string why;
  const auto r = LineReduction::Make(sys, why);
  ASSERT_TRUE(r) << why;
  const LineStation p1 = *r->AtLatLon(40, -90, 0, why);
  const LineStation p2 = *r->AtLatLon(40.1, -90, 0, why);
  const LineFigures f = *r->Inverse(p1, p2).Line;
  // On the central meridian: no convergence, no arc-to-chord, k = k0 (as
  // PROJ works it out, to some 1e-10).
  EXPECT_NEAR(f.AtFrom.Convergence, 0, 1e-12);
  EXPECT_NEAR(f.AtFrom.ArcToChord, 0, 1e-9);
  EXPECT_NEAR(f.LineScale, 0.9999, 1e-10);
  EXPECT_NEAR(f.GridAzimuth, 0, 1e-12);
  sys.Definition = "+proj=nonsense";
  EXPECT_FALSE(LineReduction::Make(sys, why));
  EXPECT_NE(why.find("PROJ refuses the definition \"+proj=nonsense\""), std::string::npos) << why;
}

// A loop back to its first station, one that ends elsewhere and one with a
// line missing.
TEST(Traverse, TotalsMisclosureAndPrecision) {
  auto e = MakeEngine();
  Reduced s = ReducedOn(*e, "3");  // feet
  const LineReduction& r = *s.Reduction;
  std::string why;
  const double n0 = 500000, e0 = 2600000;
  const LineStation a = *r.AtGrid(n0, e0, 1000, why);
  const LineStation b = *r.AtGrid(n0 + 1000, e0, 1000, why);
  const LineStation c = *r.AtGrid(n0 + 1000, e0 + 1000, 1000, why);
  const LineStation back = *r.AtGrid(n0 + 0.03, e0 - 0.04, 1000, why);  // 0.05 ft off
  TraverseTotals loop(s.System);
  loop.Add("1", "2", *r.Inverse(a, b).Line);
  loop.Add("2", "3", *r.Inverse(b, c).Line);
  const LineFigures last = *r.Inverse(c, back).Line;
  loop.Add("3", "1", last);
  EXPECT_TRUE(loop.Closes());
  EXPECT_TRUE(loop.MisclosureKnown());
  EXPECT_NEAR(loop.MisclosureNorth(), 0.03, 1e-9);
  EXPECT_NEAR(loop.MisclosureEast(), -0.04, 1e-9);
  EXPECT_NEAR(loop.Misclosure(), 0.05, 1e-9);
  EXPECT_NEAR(loop.Grid(), 2000 + last.Grid, 1e-9);
  EXPECT_NEAR(loop.Precision(), loop.Grid() / 0.05, 1e-3);
  EXPECT_GT(loop.Ground(), 0);

  TraverseTotals open(s.System);
  open.Add("1", "2", *r.Inverse(a, b).Line);
  open.Add("2", "3", *r.Inverse(b, c).Line);
  EXPECT_FALSE(open.Closes());
  EXPECT_EQ(open.Precision(), 0);

  TraverseTotals gap(s.System);
  gap.Add("1", "2", *r.Inverse(a, b).Line);
  gap.Missed("2", "X");
  gap.Missed("X", "1");
  EXPECT_TRUE(gap.Closes());
  EXPECT_FALSE(gap.MisclosureKnown());
  EXPECT_EQ(gap.Lines(), 1);
  EXPECT_EQ(gap.MissedLines(), 2);
}

TEST(Angles, TextsAndTypedAzimuths) {
  EXPECT_EQ(DmsText(45.504166666667), "45 30 15.000");
  EXPECT_EQ(DmsText(-0.5), "-0 30 00.000");
  EXPECT_EQ(DmsText(-1e-9), "0 00 00.000");
  EXPECT_EQ(DmsText(10.999999999), "11 00 00.000");  // no 60.000 seconds
  struct Bearing {
    double Azimuth;
    const char* Text;
  };
  const Bearing bearings[] = {{45.504166666667, "N 45 30 15.000 E"}, {134.495833333333, "S 45 30 15.000 E"},
                              {225.504166666667, "S 45 30 15.000 W"}, {314.495833333333, "N 45 30 15.000 W"},
                              {359.9999999999, "N 0 00 00.000 E"},   {90, "N 90 00 00.000 E"}};
  for (const Bearing& b : bearings) EXPECT_EQ(BearingText(b.Azimuth), b.Text) << b.Azimuth;
  EXPECT_EQ(AzimuthText(359.9999999999), "0 00 00.000");
  EXPECT_EQ(AzimuthText(-0.5), "359 30 00.000");

  struct Typed {
    const char* Text;
    char Form;
    std::optional<double> Azimuth;
  };
  const double a = 45 + 30.0 / 60 + 15.0 / 3600;
  const Typed typed[] = {
      {"45.504166666667", 'D', 45.504166666667}, {"45.3015", 'S', a},  {"245.3015", 'S', 200 + a},
      {"45.3025", 'M', 45 + 30.25 / 60},         {"45 30 15", 'D', a}, {"45\xC2\xB0 30' 15\"", 'S', a},
      {"N 45 30 15 E", 'S', a},                  {"s45.3015w", 'S', 180 + a}, {"S 45 30 15 E", 'D', 180 - a},
      {"N 45.5 W", 'D', 314.5},                  {"360", 'D', 0},      {"361", 'D', std::nullopt},
      {"-10", 'D', std::nullopt},                {"N 91 E", 'D', std::nullopt}, {"45.6015", 'S', std::nullopt},
      {"45 60 00", 'D', std::nullopt},           {"abc", 'D', std::nullopt}, {"", 'D', std::nullopt},
  };
  // Digits past a double's range in the seconds' fraction are no fault.
  const std::string tiny = "4." + std::string(400, '0') + "5301";
  EXPECT_EQ(ParseAzimuth(tiny, 'S'), 4.0);
  EXPECT_EQ(ParseAzimuth(tiny, 'M'), 4.0);
  for (const Typed& t : typed) {
    const auto got = ParseAzimuth(t.Text, t.Form);
    ASSERT_EQ(got.has_value(), t.Azimuth.has_value()) << t.Text;
    if (got) {
      EXPECT_NEAR(*got, *t.Azimuth, 1e-10) << t.Text;
    }
  }
}

}  // namespace
}  // namespace trevo::test
