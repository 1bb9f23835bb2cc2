#pragma once
// Lines between points of one system: the inverse (two points give the
// distances and azimuths between them on the ellipsoid, on the grid and on
// the ground) and the forward problem (a point, an azimuth and a distance
// give the new point), with a traverse's totals and misclosure.
//
// The geodesic is on the datum's ellipsoid. A county system is computed on
// that ellipsoid enlarged by the county's mean elevation h0, so its point
// scale factor k is relative to the enlarged ellipsoid; the line's scale
// factor k12 given here is relative to the datum's, the geodesic's, so that
// grid distance = geodesic distance x k12 holds for every system. The
// elevation factor is then the datum's too: k12 x elevation factor is the
// combined factor the per-point factors give, and ground = grid / combined.
//
// Lengths are in the system's units (US survey feet or metres) unless named
// otherwise; angles in decimal degrees, azimuths clockwise from north in
// [0, 360).

#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace trevo {

// A point of a line, in both forms: plane coordinates in the system's units
// (none on a geographic system) and latitude and longitude (decimal degrees,
// east positive), with the height its elevation factor is taken at (the
// point's ellipsoid height, else its elevation plus its geoid height).
struct LineStation {
  double North = 0, East = 0;
  double Latitude = 0, Longitude = 0;
  double Height = 0;
};

// The figures at one end of a line, for the line leaving that end towards
// the other one.
struct LineEnd {
  double Azimuth = 0;      // geodetic azimuth alpha
  double Convergence = 0;  // gamma: grid north from true north, positive east of the central meridian
  double ArcToChord = 0;   // delta = t - T: the grid azimuth of the chord less that of the projected geodesic
  double GridScale = 0;    // the point's k, relative to the system's own ellipsoid
};

// Everything worked out for the line from point 1 to point 2.
struct LineFigures {
  LineStation From, To;
  bool Plane = false;          // false: a geographic system, the geodetic figures only
  double Geodesic = 0;         // geodesic distance on the datum's ellipsoid
  LineEnd AtFrom;              // leaving 1 towards 2
  LineEnd AtTo;                // leaving 2 towards 1 (its azimuth is the back azimuth)
  double ForwardAzimuthAtTo = 0;  // the geodesic's azimuth at 2, going on past it
  // Plane systems only:
  double Grid = 0;             // grid distance, from the plane coordinates
  double GridAzimuth = 0;      // t, from 1 to 2
  double DeltaNorth = 0, DeltaEast = 0;
  double MidScale = 0;         // k at the geodesic's midpoint (own ellipsoid)
  double MeanScale = 0;        // (k1 + 4 km + k2) / 6 (a line over 25 km in panels of Simpson's
                               // rule), taken to the datum's ellipsoid: the projected
                               // geodesic's length over the geodesic's
  double LineScale = 0;        // k12, the same mean of k cos(psi), psi the projected geodesic's
                               // grid direction less the chord's: grid = geodesic x k12
  double MeanHeight = 0;       // hm, the mean of the two heights
  double ElevationFactor = 0;  // the per-point rule R / (R + hm - h0) at the midpoint, taken to the
                               // datum's ellipsoid (divided by (a + h0) / a, as k12 is multiplied)
  double Combined = 0;         // LineScale x ElevationFactor: grid over ground
  double Ground = 0;           // horizontal distance at the mean height: Grid / Combined
};

// The result of a line: its figures, or the message saying why there are
// none.
struct LineResult {
  std::optional<LineFigures> Line;
  std::string Error;
  explicit operator bool() const { return Line.has_value(); }
};

// What a forward computation is given besides its first point.
enum class AzimuthKind { kGeodetic, kGrid };
enum class DistanceKind { kGround, kGrid, kGeodesic };
struct ForwardLeg {
  double Azimuth = 0;  // decimal degrees, clockwise from north
  AzimuthKind AzimuthIs = AzimuthKind::kGrid;
  double Distance = 0;  // system units, more than 0
  DistanceKind DistanceIs = DistanceKind::kGround;
  std::optional<double> Height;  // the new point's height; none: the first point's
};

// The reductions of one system. One object is used by one thread at a time.
class LineReduction {
 public:
  // nullptr, with the reason in why, when PROJ refuses the definition.
  static std::unique_ptr<LineReduction> Make(const LineSystem& system, std::string& why);
  virtual ~LineReduction() = default;

  virtual bool Plane() const = 0;
  virtual const LineSystem& System() const = 0;

  // A point from its plane coordinates (a plane system) or its latitude and
  // longitude; nullopt, with the message in why, when it lies outside the
  // system or is no number.
  virtual std::optional<LineStation> AtGrid(double north, double east, double height, std::string& why) const = 0;
  virtual std::optional<LineStation> AtLatLon(double latitude, double longitude, double height,
                                              std::string& why) const = 0;

  // The line from 1 to 2. The same point twice has no azimuth: an error.
  virtual LineResult Inverse(const LineStation& from, const LineStation& to) const = 0;

  // The new point leg gives from from, with the line's figures. The grid
  // azimuth and the grid and ground distances are met by iterating k12 and
  // delta until the new point moves by less than 0.01 mm.
  virtual LineResult Forward(const LineStation& from, const ForwardLeg& leg) const = 0;
};

// The totals of a traverse fed line by line in order: lengths, and, when the
// last point is the first station again, the misclosure and precision.
class TraverseTotals {
 public:
  // system: the one the lines are on (its ellipsoid gives a geographic
  // traverse's misclosure).
  explicit TraverseTotals(const LineSystem& system) : a_(system.A), rf_(system.Rf), unit_(system.Unit) {}
  // A line worked out, between the stations named from and to (a point's
  // number, else its name).
  void Add(const std::string& from, const std::string& to, const LineFigures& line);
  // A line that could not be worked out.
  void Missed(const std::string& from, const std::string& to);

  int Lines() const { return lines_; }
  int MissedLines() const { return missed_; }
  double Ground() const { return ground_; }
  double Grid() const { return grid_; }
  double Geodesic() const { return geodesic_; }
  // The last station is the first one again (same non-empty name) and the
  // traverse has at least two lines.
  bool Closes() const;
  // It closes, and every line was worked out: the misclosure can be given.
  bool MisclosureKnown() const { return Closes() && missed_ == 0 && firstStation_ && lastStation_; }
  // Last point less first: grid northing and easting (on a geographic
  // system, along the meridian and the parallel), and its length.
  double MisclosureNorth() const;
  double MisclosureEast() const;
  double Misclosure() const;
  // N of the precision 1:N, the length travelled (grid, or geodesic) over
  // the misclosure; 0 when the traverse closes exactly.
  double Precision() const;

 private:
  double a_, rf_, unit_;
  int lines_ = 0, missed_ = 0;
  double ground_ = 0, grid_ = 0, geodesic_ = 0;
  bool plane_ = false;
  std::string first_, last_;
  std::optional<LineStation> firstStation_, lastStation_;
};

// Angles as shown: "45 30 15.000" (degrees, minutes, seconds to 0.001",
// the sign on the degrees) and the quadrant bearing of an azimuth,
// "N 45 30 15.000 E".
std::string DmsText(double degrees);
std::string BearingText(double azimuth);
// An azimuth in [0, 360) as DmsText shows it: one that rounds to 360 shows
// as 0 00 00.000.
std::string AzimuthText(double azimuth);

// An azimuth or bearing as typed: a quadrant bearing ("N 45 30 15 E",
// "S45.5W", its angle at most 90), degrees minutes and seconds apart
// ("45 30 15.2"), or one number: decimal degrees when form is 'D', packed
// DDD.MMSSsss when it is 'S' and DDD.MMmmm when 'M' (the lat/long forms of
// the job). nullopt for anything else; an azimuth must lie in [0, 360].
std::optional<double> ParseAzimuth(const std::string& text, char form);

}  // namespace trevo
