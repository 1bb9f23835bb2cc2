// Lines between points: the geodesic from PROJ's geodesic routines, the
// grid figures from the system's own projection.

#include "engine/inverse.h"

#include <geodesic.h>
#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>


namespace trevo {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
// The step along the geodesic either side of a point whose projected
// direction gives the grid azimuth T of the geodesic there (central
// differences: the error goes with the square of the step, the rounding of
// plane coordinates near 1e7 m with its inverse; 1 m keeps both far below
// 0.0001").
constexpr double kTangentStep = 20.0;
// The forward computation's new point is settled when it moves less than
// this (metres).
constexpr double kSettled = 1e-5;
// The longest stretch of a line whose mean k is taken by Simpson's rule
// from its ends and middle alone (metres).
constexpr double kSimpsonPanel = 25000;
// Two points closer than a micrometre are the same point.
constexpr double kSamePoint = 1e-6;

double Norm360(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  return a >= 360 ? 0 : a;
}

double Norm180(double a) {
  a = Norm360(a);
  return a > 180 ? a - 360 : a;
}

class Reduction final : public LineReduction {
 public:
  Reduction(const LineSystem& system, PJ_CONTEXT* ctx, PJ* pj) : sys_(system), ctx_(ctx), pj_(pj) {
    geod_init(&geod_, sys_.A, 1 / sys_.Rf);
    scale_ = (sys_.A + sys_.H0) / sys_.A;
  }
  ~Reduction() override {
    if (pj_) proj_destroy(pj_);
    if (ctx_) proj_context_destroy(ctx_);
  }
  Reduction(const Reduction&) = delete;
  Reduction& operator=(const Reduction&) = delete;

  bool Plane() const override { return pj_ != nullptr; }
  const LineSystem& System() const override { return sys_; }

  std::optional<LineStation> AtGrid(double north, double east, double height, std::string& why) const override {
    if (!Plane()) {
      why = "A geographic system has no plane coordinates.";
      return std::nullopt;
    }
    if (!std::isfinite(north) || !std::isfinite(east) || !std::isfinite(height) || std::fabs(north) > 1e9 ||
        std::fabs(east) > 1e9) {
      why = "The point's coordinates are not numbers.";
      return std::nullopt;
    }
    PJ_COORD c = proj_coord(east * sys_.Unit, north * sys_.Unit, 0, 0);
    proj_errno_reset(pj_);
    c = proj_trans(pj_, PJ_INV, c);
    if (c.lp.lam == HUGE_VAL || !std::isfinite(c.lp.phi) || !std::isfinite(c.lp.lam) ||
        !Inside(c.lp.phi / kDeg, c.lp.lam / kDeg)) {
      why = "The point N " + Number(north) + ", E " + Number(east) + " lies outside the area of the system.";
      return std::nullopt;
    }
    LineStation s;
    s.North = north;
    s.East = east;
    s.Latitude = c.lp.phi / kDeg;
    s.Longitude = c.lp.lam / kDeg;
    s.Height = height;
    return s;
  }

  std::optional<LineStation> AtLatLon(double latitude, double longitude, double height,
                                      std::string& why) const override {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(height) ||
        std::fabs(latitude) > 90 || std::fabs(longitude) > 540) {
      why = "The point's latitude and longitude are not numbers, or out of their range.";
      return std::nullopt;
    }
    LineStation s;
    s.Latitude = latitude;
    s.Longitude = Norm180(longitude);
    s.Height = height;
    if (!Inside(s.Latitude, s.Longitude) || (Plane() && !Project(s.Latitude, s.Longitude, s.North, s.East))) {
      why = "The point at latitude " + Number(latitude) + ", longitude " + Number(s.Longitude) +
            " lies outside the area of the system.";
      return std::nullopt;
    }
    return s;
  }

  LineResult Inverse(const LineStation& from, const LineStation& to) const override {
    LineResult r;
    LineFigures f;
    f.From = from;
    f.To = to;
    f.Plane = Plane();
    double s12 = 0, az1 = 0, az2 = 0;
    geod_inverse(&geod_, from.Latitude, from.Longitude, to.Latitude, to.Longitude, &s12, &az1, &az2);
    if (!std::isfinite(s12) || !std::isfinite(az1) || !std::isfinite(az2)) {
      r.Error = "The geodesic between the points could not be computed.";
      return r;
    }
    if (s12 < kSamePoint) {
      r.Error = "The two points are the same point: a line needs two points apart.";
      return r;
    }
    f.Geodesic = s12 / sys_.Unit;
    f.AtFrom.Azimuth = Norm360(az1);
    f.ForwardAzimuthAtTo = Norm360(az2);
    f.AtTo.Azimuth = Norm360(az2 + 180);
    if (Plane()) {
      double latm = 0, lonm = 0, azm = 0;
      geod_direct(&geod_, from.Latitude, from.Longitude, az1, s12 / 2, &latm, &lonm, &azm);
      double t1 = 0, t2 = 0;
      if (!Factors(from.Latitude, from.Longitude, f.AtFrom.GridScale, f.AtFrom.Convergence) ||
          !Factors(to.Latitude, to.Longitude, f.AtTo.GridScale, f.AtTo.Convergence) ||
          !Tangent(from.Latitude, from.Longitude, az1, t1) ||
          !Tangent(to.Latitude, to.Longitude, az2, t2)) {
        r.Error = "The projection could not be computed along the line.";
        return r;
      }
      f.DeltaNorth = to.North - from.North;
      f.DeltaEast = to.East - from.East;
      f.Grid = std::hypot(f.DeltaNorth, f.DeltaEast);
      f.GridAzimuth = Norm360(std::atan2(f.DeltaEast, f.DeltaNorth) / kDeg);
      // At 2 the line runs back to 1: its chord is t + 180, its geodesic's
      // grid azimuth T2 + 180, so delta there is t - T2 as well.
      f.AtFrom.ArcToChord = Norm180(f.GridAzimuth - t1);
      f.AtTo.ArcToChord = Norm180(f.GridAzimuth - t2);
      // k of the projection is relative to its own ellipsoid; scale_ takes
      // it to the datum's, which the geodesic is on.
      // Simpson's rule, (k1 + 4 km + k2) / 6; a line longer than a panel is
      // taken in panels, each with Simpson's rule, which keeps the mean
      // within 0.0001 ppm of k's integral on a 200 km line at a zone's edge.
      // The grid distance is the chord, shorter than the projected geodesic
      // where that bows away from it: k12 is the mean of k cos(psi), psi the
      // geodesic's grid direction less the chord's (-delta at the ends).
      // Near the edge of a zone a 200 km line's chord is some 0.02 ppm, 4 mm,
      // shorter than its arc.
      const int panels = static_cast<int>(std::ceil(s12 / kSimpsonPanel));
      double sumK = 0, sumChord = 0;
      for (int i = 0; i <= 2 * panels; ++i) {
        double k = 0, psi = 0;
        if (i == 0) {
          k = f.AtFrom.GridScale, psi = -f.AtFrom.ArcToChord;
        } else if (i == 2 * panels) {
          k = f.AtTo.GridScale, psi = -f.AtTo.ArcToChord;
        } else {
          double lat = 0, lon = 0, az = 0, gamma = 0, tangent = 0;
          geod_direct(&geod_, from.Latitude, from.Longitude, az1, s12 * i / (2 * panels), &lat, &lon, &az);
          if (!Factors(lat, lon, k, gamma) || !Tangent(lat, lon, az, tangent)) {
            r.Error = "The projection could not be computed along the line.";
            return r;
          }
          psi = Norm180(tangent - f.GridAzimuth);
          if (i == panels) f.MidScale = k;
        }
        const double w = i == 0 || i == 2 * panels ? 1 : (i % 2 ? 4 : 2);
        sumK += w * k;
        sumChord += w * k * std::cos(psi * kDeg);
      }
      f.MeanScale = sumK / (6 * panels) * scale_;
      f.LineScale = sumChord / (6 * panels) * scale_;
      f.MeanHeight = (from.Height + to.Height) / 2;
      // The per-point rule R / (R + h - h0) on the projection's ellipsoid,
      // divided by the same scale_: the factor from the datum's ellipsoid
      // to the ground.
      const double a = sys_.A + sys_.H0;
      const double fl = 1 / sys_.Rf;
      const double e2 = fl * (2 - fl);
      const double sp = std::sin(latm * kDeg);
      const double radius = a * std::sqrt(1 - e2) / (1 - e2 * sp * sp);
      f.ElevationFactor = radius / (radius + f.MeanHeight * sys_.Unit - sys_.H0) / scale_;
      f.Combined = f.LineScale * f.ElevationFactor;
      f.Ground = f.Grid / f.Combined;
      if (!std::isfinite(f.Ground) || !(f.Combined > 0)) {
        r.Error = "The line's factors could not be computed.";
        return r;
      }
    }
    r.Line = f;
    return r;
  }

  LineResult Forward(const LineStation& from, const ForwardLeg& leg) const override {
    LineResult r;
    if (!std::isfinite(leg.Distance) || !(leg.Distance > 0)) {
      r.Error = "The distance must be a number more than 0.";
      return r;
    }
    if (!std::isfinite(leg.Azimuth) || (leg.Height && !std::isfinite(*leg.Height))) {
      r.Error = "The azimuth or the height is not a number.";
      return r;
    }
    if (!Plane() && (leg.AzimuthIs == AzimuthKind::kGrid || leg.DistanceIs != DistanceKind::kGeodesic)) {
      r.Error = "A geographic system has no grid: give a geodetic azimuth and a geodesic distance.";
      return r;
    }
    const double wanted = leg.Distance * sys_.Unit;
    const double height = leg.Height.value_or(from.Height);
    double alpha = leg.Azimuth;
    if (leg.AzimuthIs == AzimuthKind::kGrid) {
      double k = 0, gamma = 0;
      if (!Factors(from.Latitude, from.Longitude, k, gamma)) {
        r.Error = "The projection could not be computed at the point.";
        return r;
      }
      alpha = leg.Azimuth + gamma;
    }
    double s = wanted;
    double lastLat = 0, lastLon = 0;
    // Each pass moves the point by a factor of about the line's length over
    // the earth's radius; a pass more than settling needs is no harm.
    for (int pass = 0; pass < 40; ++pass) {
      double lat2 = 0, lon2 = 0, az2 = 0;
      geod_direct(&geod_, from.Latitude, from.Longitude, alpha, s, &lat2, &lon2, &az2);
      std::string why;
      const std::optional<LineStation> to = AtLatLon(lat2, lon2, height, why);
      if (!to) {
        r.Error = "The new point lies outside the area of the system.";
        return r;
      }
      LineResult line = Inverse(from, *to);
      if (!line) return line;
      const bool geodetic = leg.AzimuthIs == AzimuthKind::kGeodetic && leg.DistanceIs == DistanceKind::kGeodesic;
      double moved = 0;
      if (pass > 0) {
        double azA = 0, azB = 0;
        geod_inverse(&geod_, lastLat, lastLon, lat2, lon2, &moved, &azA, &azB);
      }
      if (geodetic) {
        // The leg as given: past the antipode the inverse's geodesic is a
        // shorter one between the same points.
        LineFigures& f = *line.Line;
        f.Geodesic = leg.Distance;
        f.AtFrom.Azimuth = Norm360(alpha);
        f.ForwardAzimuthAtTo = Norm360(az2);
        f.AtTo.Azimuth = Norm360(az2 + 180);
        return line;
      }
      if (pass > 0 && moved < kSettled) return line;
      lastLat = lat2;
      lastLon = lon2;
      const LineFigures& f = *line.Line;
      if (leg.AzimuthIs == AzimuthKind::kGrid) alpha = leg.Azimuth + f.AtFrom.Convergence - f.AtFrom.ArcToChord;
      // grid = geodesic x k12, ground = grid / (k12 x elevation factor).
      if (leg.DistanceIs == DistanceKind::kGrid) s = wanted / f.LineScale;
      if (leg.DistanceIs == DistanceKind::kGround) s = wanted * f.ElevationFactor;
    }
    r.Error = "The new point did not settle to 0.01 mm.";
    return r;
  }

 private:
  bool Inside(double lat, double lon) const {
    if (!sys_.Limits) return true;
    const ProjectionArea& a = *sys_.Limits;
    return lat >= a.South && lat <= a.North && lon >= a.West && lon <= a.East;
  }

  bool Project(double lat, double lon, double& north, double& east) const {
    PJ_COORD c = proj_coord(lon * kDeg, lat * kDeg, 0, 0);
    proj_errno_reset(pj_);
    c = proj_trans(pj_, PJ_FWD, c);
    if (c.xy.x == HUGE_VAL || !std::isfinite(c.xy.x) || !std::isfinite(c.xy.y)) return false;
    east = c.xy.x / sys_.Unit;
    north = c.xy.y / sys_.Unit;
    return true;
  }

  // k (relative to the projection's ellipsoid) and the convergence in
  // degrees, PROJ's sign.
  bool Factors(double lat, double lon, double& k, double& gamma) const {
    PJ_COORD c = proj_coord(lon * kDeg, lat * kDeg, 0, 0);
    const PJ_FACTORS f = proj_factors(pj_, c);
    if (!std::isfinite(f.parallel_scale) || !std::isfinite(f.meridian_convergence) || !(f.parallel_scale > 0))
      return false;
    k = f.parallel_scale;
    gamma = f.meridian_convergence / kDeg;
    return true;
  }

  // The grid azimuth of the projected geodesic through a point in the
  // direction of azimuth, from points a step either side along it.
  bool Tangent(double lat, double lon, double azimuth, double& gridAzimuth) const {
    double latA = 0, lonA = 0, latB = 0, lonB = 0, az = 0;
    geod_direct(&geod_, lat, lon, azimuth, kTangentStep, &latA, &lonA, &az);
    geod_direct(&geod_, lat, lon, azimuth, -kTangentStep, &latB, &lonB, &az);
    double nA = 0, eA = 0, nB = 0, eB = 0;
    if (!Project(latA, lonA, nA, eA) || !Project(latB, lonB, nB, eB)) return false;
    gridAzimuth = std::atan2(eA - eB, nA - nB) / kDeg;
    return std::isfinite(gridAzimuth);
  }

  static std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
  }

  LineSystem sys_;
  PJ_CONTEXT* ctx_;
  PJ* pj_;
  geod_geodesic geod_{};
  double scale_ = 1;
};

}  // namespace

std::unique_ptr<LineReduction> LineReduction::Make(const LineSystem& system, std::string& why) {
  if (!(system.A > 0) || !(system.Rf > 1) || !(system.Unit > 0) || !std::isfinite(system.H0)) {
    why = "The system's ellipsoid or unit is not usable.";
    return nullptr;
  }
  PJ_CONTEXT* ctx = proj_context_create();
  if (!ctx) {
    why = "PROJ could not start (no context).";
    return nullptr;
  }
  proj_context_set_enable_network(ctx, 0);
  proj_log_level(ctx, PJ_LOG_NONE);
  PJ* pj = nullptr;
  if (!system.Definition.empty()) {
    pj = proj_create(ctx, system.Definition.c_str());
    if (!pj) {
      why = "PROJ refuses the definition \"" + system.Definition +
            "\": " + proj_context_errno_string(ctx, proj_context_errno(ctx));
      proj_context_destroy(ctx);
      return nullptr;
    }
  }
  return std::make_unique<Reduction>(system, ctx, pj);
}

// Traverse totals.

void TraverseTotals::Add(const std::string& from, const std::string& to, const LineFigures& line) {
  if (lines_ + missed_ == 0) {
    first_ = from;
    firstStation_ = line.From;
  }
  ++lines_;
  plane_ = line.Plane;
  ground_ += line.Ground;
  grid_ += line.Grid;
  geodesic_ += line.Geodesic;
  last_ = to;
  lastStation_ = line.To;
}

void TraverseTotals::Missed(const std::string& from, const std::string& to) {
  if (lines_ + missed_ == 0) {
    first_ = from;
    firstStation_.reset();
  }
  ++missed_;
  last_ = to;
  lastStation_.reset();
}

bool TraverseTotals::Closes() const { return lines_ + missed_ >= 2 && !first_.empty() && first_ == last_; }

namespace {
// The geodesic from a to b on an ellipsoid: its length and forward azimuth.
void GeodesicOf(double a, double rf, const LineStation& p, const LineStation& q, double& s, double& azimuth) {
  geod_geodesic g{};
  geod_init(&g, a, 1 / rf);
  double az2 = 0;
  geod_inverse(&g, p.Latitude, p.Longitude, q.Latitude, q.Longitude, &s, &azimuth, &az2);
}
}  // namespace

double TraverseTotals::MisclosureNorth() const {
  if (!MisclosureKnown()) return 0;
  if (plane_) return lastStation_->North - firstStation_->North;
  double s = 0, az = 0;
  GeodesicOf(a_, rf_, *firstStation_, *lastStation_, s, az);
  return s * std::cos(az * kDeg) / unit_;
}

double TraverseTotals::MisclosureEast() const {
  if (!MisclosureKnown()) return 0;
  if (plane_) return lastStation_->East - firstStation_->East;
  double s = 0, az = 0;
  GeodesicOf(a_, rf_, *firstStation_, *lastStation_, s, az);
  return s * std::sin(az * kDeg) / unit_;
}

double TraverseTotals::Misclosure() const { return std::hypot(MisclosureNorth(), MisclosureEast()); }

double TraverseTotals::Precision() const {
  const double mis = Misclosure();
  if (!MisclosureKnown() || mis == 0) return 0;
  return (plane_ ? grid_ : geodesic_) / mis;
}

// Angles.

namespace {
// Thousandths of an arc-second in a whole number, so that no text shows
// 60.000 seconds.
constexpr long long kMilli = 3600LL * 1000;

std::string MilliText(long long total) {
  const long long d = total / kMilli;
  const long long m = total % kMilli / 60000;
  const double s = static_cast<double>(total % 60000) / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%lld %02lld %06.3f", d, m, s);
  return text;
}
}  // namespace

std::string DmsText(double degrees) {
  if (!std::isfinite(degrees)) return "";
  const long long total = std::llround(std::fabs(degrees) * kMilli);
  return (degrees < 0 && total != 0 ? "-" : "") + MilliText(total);
}

std::string AzimuthText(double azimuth) {
  if (!std::isfinite(azimuth)) return "";
  return MilliText(std::llround(Norm360(azimuth) * kMilli) % (360 * kMilli));
}

std::string BearingText(double azimuth) {
  if (!std::isfinite(azimuth)) return "";
  const long long full = 360 * kMilli;
  long long a = std::llround(Norm360(azimuth) * kMilli) % full;
  const char* ns = "N";
  const char* ew = "E";
  long long angle = a;
  if (a <= 90 * kMilli) {
    angle = a;
  } else if (a < 180 * kMilli) {
    ns = "S", angle = 180 * kMilli - a;
  } else if (a < 270 * kMilli) {
    ns = "S", ew = "W", angle = a - 180 * kMilli;
  } else {
    ew = "W", angle = full - a;
  }
  return std::string(ns) + " " + MilliText(angle) + " " + ew;
}

namespace {
// Degrees of "D M S" (two or three words) or of one number in the form.
std::optional<double> AngleOf(const std::string& text, char form) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  auto number = [](const std::string& w) -> std::optional<double> {
    if (w.empty()) return std::nullopt;
    std::size_t used = 0;
    double v = 0;
    try {
      v = std::stod(w, &used);
    } catch (...) {
      return std::nullopt;
    }
    if (used != w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  };
  if (words.size() == 1) {
    const auto v = number(words[0]);
    if (!v || *v < 0) return std::nullopt;
    if (form == 'D') return *v;
    // DDD.MMSSsss or DDD.MMmmm, taken from the digits as typed (45.3015 is
    // 45 30 15, which no binary fraction holds exactly).
    const std::string& w = words[0];
    const std::size_t dot = w.find('.');
    std::string digits = dot == std::string::npos ? "" : w.substr(dot + 1);
    for (char c : digits)
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const double d = std::floor(*v);
    digits.resize(std::max<std::size_t>(digits.size(), form == 'S' ? 4 : 2), '0');
    // strtod, which throws nothing: a fraction of a second too small for a
    // double (underflow) is 0.
    auto decimal = [](const std::string& part) { return std::strtod(part.c_str(), nullptr); };
    const double m = decimal(form == 'S' ? digits.substr(0, 2) : digits.substr(0, 2) + "." + digits.substr(2));
    const double s = form == 'S' ? decimal(digits.substr(2, 2) + "." + digits.substr(4)) : 0;
    if (m >= 60 || s >= 60) return std::nullopt;
    return d + m / 60 + s / 3600;
  }
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  const auto d = number(words[0]);
  const auto m = number(words[1]);
  const auto s = words.size() == 3 ? number(words[2]) : std::optional<double>(0);
  if (!d || !m || !s || *d < 0 || *d != std::floor(*d) || *m < 0 || *m >= 60 || *s < 0 || *s >= 60)
    return std::nullopt;
  if (words.size() == 3 && *m != std::floor(*m)) return std::nullopt;
  return *d + *m / 60 + *s / 3600;
}
}  // namespace

std::optional<double> ParseAzimuth(const std::string& typed, char form) {
  std::string text;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    // The degree sign (UTF-8 or Latin-1), minute and second marks part the words.
    if (c == 0xC2 && i + 1 < typed.size() && static_cast<unsigned char>(typed[i + 1]) == 0xB0) {
      text += ' ';
      ++i;
    } else if (c == 0xB0 || c == '\'' || c == '"' || c == '\t') {
      text += ' ';
    } else {
      text += static_cast<char>(std::toupper(c));
    }
  }
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  text = text.substr(b, text.find_last_not_of(' ') - b + 1);
  const char first = text.front(), last = text.back();
  if ((first == 'N' || first == 'S') && (last == 'E' || last == 'W') && text.size() > 2) {
    const auto angle = AngleOf(text.substr(1, text.size() - 2), form);
    if (!angle || *angle < 0 || *angle > 90) return std::nullopt;
    double az = first == 'N' ? (last == 'E' ? *angle : 360 - *angle) : (last == 'E' ? 180 - *angle : 180 + *angle);
    return Norm360(az);
  }
  const auto angle = AngleOf(text, form);
  if (!angle || *angle < 0 || *angle > 360) return std::nullopt;
  return Norm360(*angle);
}

}  // namespace trevo
