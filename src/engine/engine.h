#pragma once
// The conversion engine as the rest of the program sees it. All projection
// mathematics is behind this interface; callers pass their own variables by
// reference, as the engine may write them.
//
// Result convention of TrevoVert: 0 or less is success, 1 or more an error
// code whose text ErrorText gives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"

namespace trevo {

// One row of the catalogue as the chooser lists it.
struct ProjectionEntry {
  int16_t Code = 0;
  std::string Name;         // display name
  std::string Description;  // GetProjectionData's text
};

// The parameters of the user-defined project system (code 263, on NAD27).
struct UserProject {
  std::string Name;
  std::string Method;          // "tmerc" or "lcc" (see the catalogue notes)
  double OriginLatitude = 0;   // decimal degrees
  double CentralMeridian = 0;  // decimal degrees, negative west
  double StandardParallel1 = 0;
  double StandardParallel2 = 0;
  double ScaleFactor = 1;
  double FalseEasting = 0;     // in the project's units
  double FalseNorthing = 0;
  bool Meters = false;         // false: US survey feet
};

// The latitude and longitude limits of a system's zone, in decimal degrees
// (west negative).
struct ProjectionArea {
  double South = 0, North = 0, West = 0, East = 0;
};

// A system as the lines between points are worked out on it (engine/
// inverse.h): a catalogue code's (Engine::SystemOf) or any projection
// definition given directly.
struct LineSystem {
  std::string Definition;  // PROJ's definition in metres, its ellipsoid included; empty: geographic
  double A = 6378137.0;    // the datum's ellipsoid (metres), which the geodesics are on
  double Rf = 298.257222101;
  double H0 = 0;           // metres: the projection's ellipsoid is the datum's with a + h0
  double Unit = 1;         // metres in one of the system's length units
  // The latitudes and longitudes the system answers for; none: the whole earth.
  std::optional<ProjectionArea> Limits;
};

// A system as GIS files store it, made by PROJ: WKT1 as a GeoPackage holds
// it, the ESRI form of a Shapefile's .prj, and the EPSG code where the
// system has one (UTM in metres, geographic).
struct FileCrs {
  std::string Name;
  std::string Wkt1;
  std::string EsriWkt;
  int Epsg = 0;
  bool Geographic = false;
  bool Meters = true;  // the coordinates' unit: metres, else US survey feet (degrees when geographic)
  // A system without an EPSG code carries the program's own: authority
  // "TREVO", the projection code (1000 more in metres).
  static constexpr const char* kAuthority = "TREVO";
  static constexpr int kMetresId = 1000;
  int Id = 0;
};

// How the engine shows its chooser: implemented by the user-interface layer
// (the windows, or a scripted fake), handed to the engine at start.
class ProjectionChooser {
 public:
  virtual ~ProjectionChooser() = default;
  // The code picked, or nullopt when the user cancelled. project is the stored
  // user-defined project; the chooser may edit it in place (returning true
  // in projectChanged) when the user picked and edited 263.
  virtual std::optional<int16_t> ChooseProjection(const std::vector<ProjectionEntry>& entries,
                                                  int16_t current, const std::string& title,
                                                  UserProject& project, bool& projectChanged) = 0;
};

// What the engine makes of one point.
struct ConvertedPoint {
  int16_t Status = 0;    // 0 or less: converted; 1 or more: the error code ErrorText explains
  double Y = 0, X = 0;   // in the target system, as PointRecord's TargetY and TargetX
  double Elevation = 0;  // in the target's length units
  std::string Theta;     // the meridian convergence "D M S.ss" (as TrevoVert's); empty when not asked for
  // When asked for: the point's factors on the target's plane system (the
  // source's when the target is geographic). The elevation factor is
  // R / (R + h - h0) with h the height Convert is given, R the Gaussian mean
  // radius at the point on the system's ellipsoid and h0 the county's mean
  // elevation (0 for other systems). Plane is false when the point failed
  // or neither system is a plane.
  PointFactors Factors;
};

// The lat/long form of a geographic source, as TrevoVert's angleFormat ("D",
// "M" or "S", blanks around it and either case; empty: "S"; any other text
// fails every point), and what a job asks the engine to work out besides the
// coordinates.
struct TransformOptions {
  std::string Form = "S";
  bool Theta = true;
  bool Factors = false;
};

// The conversion of one job, between the two systems CheckJob was given:
// made once by the engine of one thread, then used for each point on that
// thread only. It lives no longer than its engine, and a new user-defined
// project (the chooser) ends it.
class PointTransform {
 public:
  virtual ~PointTransform() = default;
  // One point: y and x as PointRecord's SourceY and SourceX (a longitude is
  // taken west whatever its sign), elevation in the source's length units;
  // height is the point's ellipsoid height in the source's length units
  // (FactorHeight), for its elevation factor.
  virtual ConvertedPoint Convert(double y, double x, double elevation, double height) const = 0;
  // A length in the source's length units (a geoid or an ellipsoid height)
  // in the target's, as Convert turns the elevation.
  virtual double Length(double sourceLength) const = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;

  virtual double GetVersion() = 0;

  // Converts one point. The projection texts are a catalogue code with "M"
  // after it for metres (else US survey feet), as the projection boxes hold
  // them ("3", "3M"). Coordinates are as PointRecord states them: northing
  // and easting in the system's units, or latitude and longitude (west
  // negative) in the form angleFormat names, "D" decimal degrees, "M"
  // packed degrees and minutes, "S" packed degrees, minutes and seconds;
  // a geographic result is packed degrees, minutes and seconds. The
  // elevation goes in in the source's length units and comes out in the
  // target's; sourceElevation and targetElevation may be the same variable
  // (it is read before it is written). thetaAngle: the meridian convergence
  // at the point (grid north from true north, positive east of the central
  // meridian), "D M S.ss".
  virtual int16_t TrevoVert(double& sourceY, double& sourceX, double& sourceElevation,
                            std::string& sourceProjectionText, double& targetY, double& targetX,
                            double& targetElevation, std::string& targetProjectionText,
                            std::string& thetaAngle, std::string& angleFormat) = 0;
  // The nine-argument form: a geographic source is packed degrees-minutes-seconds.
  virtual int16_t TrevoVert(double& sourceY, double& sourceX, double& sourceElevation,
                            std::string& sourceProjectionText, double& targetY, double& targetX,
                            double& targetElevation, std::string& targetProjectionText,
                            std::string& thetaAngle) = 0;

  virtual std::string ErrorText(int16_t& code) = 0;
  // "display name -NN- method: data"; for -263 "name~data" or "None Selected".
  virtual std::string GetProjectionData(int16_t& code) = 0;
  // Shows the chooser; the side's current code is read from buffer (its
  // numeric value). A cancelled chooser returns that code unchanged.
  virtual int16_t SelectProjection(std::string& buffer, const std::string& title) = 0;
  // The county code named by place (103 or more: none), zone letter into zone.
  virtual int16_t GetProjectionFromText(std::string& place, std::string& zone) = 0;

  // Job-level check made once at Convert: empty when the pair of projection
  // texts can be converted, otherwise the message to show.
  virtual std::string CheckJob(const std::string& sourceProjectionText,
                               const std::string& targetProjectionText) = 0;
  // The same check, and the job's conversion when it can run: nullptr, with
  // the message to show in cannot, when it cannot. An engine without a
  // conversion object of its own converts through TrevoVert (VertTransformOf),
  // and gives no factors.
  virtual std::unique_ptr<PointTransform> CheckJob(const std::string& sourceProjectionText,
                                                   const std::string& targetProjectionText,
                                                   const TransformOptions& options, std::string& cannot);

  // The whole catalogue, by code.
  virtual std::vector<ProjectionEntry> Projections() = 0;
  // The area of the zone a code names (a county or state plane zone);
  // nullopt for a system without one.
  virtual std::optional<ProjectionArea> AreaOf(int16_t /*code*/) { return std::nullopt; }
  // The system a projection text names, for the lines between its points;
  // nullopt for a text the catalogue does not define (or no user project).
  // Its limits are those a conversion accepts: the state and its margin for
  // a plane system, none for a geographic one.
  virtual std::optional<LineSystem> SystemOf(const std::string& /*projectionText*/) { return std::nullopt; }

  virtual void SetChooser(ProjectionChooser* chooser) = 0;

  // The system of a projection text as GIS files store it; nullopt, with
  // the reason in error, for a code with no system (or no project chosen).
  virtual std::optional<FileCrs> FileCrsOf(const std::string& /*projectionText*/, std::string& error) {
    error = "this engine gives no coordinate system for GIS files";
    return std::nullopt;
  }
  // How the system a GIS file names (WKT) stands to a projection text's.
  // Two systems are the same when their datums are of one family (NAD83,
  // NAD27) and they put the corners and the centre of the system's area
  // within a millimetre of each other, whatever form each is written in.
  // nullopt, with error, when the file's text is no system PROJ knows.
  struct FileCrsMatch {
    bool Same = false;
    std::string FileName;   // the name the file gives its system
    std::string Match;      // when not the same: the projection text of the program's system that is ("25M"); empty: none
    std::string MatchName;  // its name
  };
  virtual std::optional<FileCrsMatch> MatchFileCrs(const std::string& /*wkt*/, const std::string& /*projectionText*/,
                                                   std::string& error) {
    error = "this engine cannot compare coordinate systems";
    return std::nullopt;
  }

  // A second engine like this one (same catalogue, grid and user project),
  // for converting points on another thread: one engine must never be used
  // by two threads at once. Made on the thread that uses this one, before
  // the threads start. nullptr when this engine cannot be copied.
  virtual std::unique_ptr<Engine> Clone() const { return nullptr; }
};

// A job's conversion through engine's TrevoVert, made whatever CheckJob
// would say: a point it cannot convert gets TrevoVert's own error code.
// TrevoVert gives no factors, so neither does this: Factors.Plane is always
// false, whatever the options ask.
std::unique_ptr<PointTransform> VertTransformOf(Engine& engine, const std::string& sourceProjectionText,
                                                const std::string& targetProjectionText,
                                                const TransformOptions& options);

// Where the engine finds its data.
struct EngineSettings {
  std::string CatalogueFile;   // the projection catalogue
  std::string GridFile;        // NADCON grid, used alone; empty: search PROJ_DATA, PROJ_LIB and
                               // PROJ's folders, then ShippedGridFile
  std::string UserProjectFile; // the stored user-defined project (per-user data folder)
  std::string ShippedGridFile = {};  // the grid installed with the program, looked at last
};

// Where the engine's numbers come from, found without starting it: the PROJ
// library it computes with, its catalogue, and the NADCON grid it would use
// (the setting's file, else the first in PROJ's data folders).
struct EngineSources {
  std::string ProjVersion;     // "9.1.1"
  std::string CatalogueFile;
  std::string GridFile;        // the file used, or the name searched for when none was found
  bool GridFound = false;
};
EngineSources FindEngineSources(const EngineSettings& settings);

// Creates the engine named by progId ("TrevoX.Trvo"). nullptr, with a reason
// in error, when it cannot start (unknown name, catalogue missing or broken,
// PROJ unusable).
std::unique_ptr<Engine> CreateEngine(const std::string& progId, const EngineSettings& settings,
                                     std::string* error = nullptr);

}  // namespace trevo
