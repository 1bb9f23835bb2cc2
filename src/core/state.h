#pragma once
// The program-wide state: the job the user set up, and what lives as long as
// the program. One AppState is made by start-up and handed by reference to
// every part that needs it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/filesystem.h"

namespace trevo {

class Engine;  // engine/engine.h

// A text that always holds exactly N characters: shorter values are padded
// with blanks on the right, longer ones cut.
template <std::size_t N>
class FixedText {
 public:
  FixedText() : text_(N, ' ') {}
  FixedText(std::string_view s) { assign(s); }  // NOLINT: reads like a text
  FixedText& operator=(std::string_view s) { assign(s); return *this; }
  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT
  bool operator==(std::string_view s) const { return text_ == s; }

 private:
  void assign(std::string_view s) {
    text_.assign(s.substr(0, N));
    text_.resize(N, ' ');
  }
  std::string text_;
};

// The scale factors of a point on a plane system (the target's, or the
// source's when the target is geographic), worked out by the engine only when
// a job asks for them.
struct PointFactors {
  bool Plane = false;         // false: no plane system, or not asked for
  double GridScale = 0;       // k, the projection's point scale factor
  double ElevationFactor = 0; // R / (R + h - h0)
  double Combined = 0;        // GridScale * ElevationFactor: grid distance over ground distance
  double SystemLargest = 0;   // the system's own largest |k - 1| over its area
  // |k - 1| beyond both limit and what the system reaches on its own area.
  bool Distorted(double limit) const;
};

// The one point being converted, from reader to writer. Reset() stores the
// values every pass of the point loop starts from; fields a reader must set
// itself are left alone. Coordinates of a plane system are
// northing (Y) and easting (X) in the system's units (US survey feet, or
// metres); of a geographic one, latitude (Y, north positive) and longitude
// (X) in the lat/long form of the job for the source and packed degrees,
// minutes and seconds (DDDMMSS.sss) for the target; west longitudes are made
// negative before the engine sees them.
struct PointRecord {
  double SourceY = 0;          // reader
  double SourceX = 0;          // reader
  double Elevation = 0;        // in the source's length units as read, the target's once converted
  double GeoidHeight = 0;      // in the source's length units; 0: none
  double EllipsoidHeight = 0;  // in the source's length units; 0: none
  double TargetY = 0;
  double TargetX = 0;
  std::string ThetaAngle;      // convergence, "D M S.ss" (degrees, minutes, seconds) from the engine
  PointFactors Factors;        // from the engine, when asked for
  std::string WriterNote;      // what the target's writer changed to fit the point ("point number 12345 written as 2345")
  std::string PointNumber;     // reader
  std::string PointName = std::string(30, ' ');
  std::string AnythingElse;    // reader
  std::string PhField = "   ";
  std::string OwField = "    ";
  std::string OdField = "    ";
  std::string FeField;
  std::string FgField;
  std::string Station;
  std::string Offset;
  std::string Radius;
  std::string Comment;
  std::array<std::string, 9> Attributes;  // reader; A1..A9
  std::string CodeField = "  ";
  std::string TailField = "  MONARDL23CXXXX";
  std::string BlueBookTag = "BQZ23";

  // The per-point reset: every field with an unset value gets it again.
  void Reset();
  // The fields Reset leaves alone, from the point before: what a reader
  // finds of the last point when it reads the next.
  void KeepFrom(const PointRecord& before);
  // Exchanges every field (a block of points trades them without copying).
  friend void swap(PointRecord& a, PointRecord& b) noexcept;
};

// Source format index (SourceFormat).
enum SourceFormatIndex : int16_t {
  kSrcKeyboard = 0,
  kSrcDelimited = 1,
  kSrc80Column = 2,
  kSrcBlueBook = 3,
  kSrcSdms = 4,
  kSrcTrimblePN = 5,
  kSrcTrimblePD = 6,
  kSrcGeopakPrint = 7,
  kSrcGeodeticsSpecial = 8,
  kSrcRbtBatch = 9,
  kSrcDwlBatch = 10,
  kSrcMaptech = 11,
  kSrcWaypointsPlus = 12,
  kSrcGeodeticCsv = 13,
  kSrcGeoPackage = 14,
  kSrcShapefile = 15,
  kSrcDxf = 16,
  kSrcKml = 17,
  kSrcGeoJson = 18,
  kSrcGpx = 19,
  kSrcSpreadsheet = 20,
};

// Target format index (TargetFormat).
enum TargetFormatIndex : int16_t {
  kTgtScreen = 0,
  kTgtDelimited = 1,
  kTgt80Column = 2,
  kTgtBlueBook = 3,
  kTgtSdms = 4,
  kTgtTrimbleWaypoints = 5,
  kTgtDeLorme = 6,
  kTgtGeodimeterControl = 7,
  kTgtGeodimeterAlignment = 8,
  kTgtGeodeticsSpecial = 9,
  kTgtRbtBatch = 10,
  kTgtDwlBatch = 11,
  kTgtMaptech = 12,
  kTgtWaypointsPlus = 13,
  kTgtGeopakXY = 14,
  kTgtGeopakNE = 15,
  kTgtGeoPackage = 16,
  kTgtShapefile = 17,
  kTgtDxf = 18,
  kTgtKml = 19,
  kTgtGeoJson = 20,
  kTgtGpx = 21,
  kTgtSpreadsheet = 22,
};

// Projection code classes: the only knowledge of engine codes the program has.
inline bool IsGeographic(int code) { return code == 0 || code == 103; }
inline bool IsUtm(int code) { return code == 1 || code == 104; }
inline bool IsStatePlane(int code) {
  return (code >= 2 && code <= 4) || (code >= 105 && code <= 107);
}
inline bool IsCountyOrProject(int code) {
  return (code >= 5 && code <= 102) || (code >= 108 && code <= 263) || code == 268;
}
inline bool IsUserDefined(int code) { return code == 263; }
inline bool IsNad27(int code) { return code >= 103 && code <= 265; }
inline bool IsValidForOrdinaryJob(int code) { return code >= 0 && code <= 268; }
constexpr int kUserDefinedProjection = 263;

// The NAD83 adjustment stated for a job; at most one is set.
struct AdjustmentYears {
  bool Y1986 = false;
  bool Y1996 = false;
  bool Y2007 = false;
  bool Y2011 = false;
  void Clear() { *this = {}; }
};

struct JobSettings {
  int16_t SourceFormat = -1;
  int16_t TargetFormat = -1;
  int16_t SourceProjection = -1;  // -2 while a database batch item is selected
  int16_t TargetProjection = -1;
  std::string SourceProjectionText;
  std::string TargetProjectionText;
  std::string SourceProjectionName;
  std::string TargetProjectionName;
  std::string SourceFile;
  std::string TargetFile;
  std::string ReportFile;
  int16_t Accuracy = 0;           // rounding list index 0..5
  std::string AngleFormat;        // "D", "M" or "S"
  bool LatLongFormEnabled = false;
  std::string SourceUnitsLabel;   // "(f)", "(m)" or "L-L"
  std::string SourceUnitsHeading; // "(ft)" or "(m)"
  std::string SourceUnitsLetter;  // "M" or empty
  std::string TargetUnitsLabel;
  std::string TargetUnitsHeading;
  std::string TargetUnitsLetter;
  std::string DefaultWaypointElevation;
  AdjustmentYears AdjustmentYear;
  std::string SourceDatum;
  std::string TargetDatum;
  bool ReportsOn = false;
  std::string ReportTitle;     // the description in the report's header
  bool ReportAppends = true;   // false: the report file is replaced
  bool PrintReport = false;    // the report also goes to the printer
  int32_t NextPointNumber = 1;
  int32_t PointIncrement = 1;
  bool BlankNumbersAllowed = false;  // a point without a number keeps none, unless its format numbers always
  bool BatchJobMode = false;
  bool ZoneFilterOn = false;
  bool SourceNameGiven = false;
  bool TargetNameGiven = false;
  FixedText<2> WaypointNameSource{"PN"};
  // DeLorme and Maptech symbol choices (kept between jobs).
  std::string DeLormeSymbol = "Blue Circle";
  int DeLormeSymbolIndex = 22;
  std::string MaptechColor = "ff";
  int MaptechColorIndex = 0;
  std::string MaptechSymbol = "3";
  int MaptechSymbolIndex = 3;
};

// The geodetic database CSV source: the sheet files of one county, what the
// scan found in them and what the user chose in the CSV frame. Kept while the
// program runs.
struct GeodeticCsvSettings {
  static constexpr int kMaxSheets = 7;
  static constexpr int kColumns = 17;
  std::array<std::string, kMaxSheets> SheetFiles;
  uint8_t SheetCount = 0;
  uint8_t CurrentSheet = 0;  // 1-based during a run
  // Column positions (1-based) in the order NAME, the 2007, 1996, 1986, NAD27
  // and reference pairs, NAVD88, NGVD29, COUNTY ZONE, GSID, the 2011 pair.
  std::array<uint8_t, kColumns> Columns{};
  uint8_t FieldCount = 17;
  // Presence flags of the last scan.
  bool Has2011 = false, Has2007 = false, Has1996 = false, Has1986 = false, HasNad27 = false;
  bool ZoneNorth = false, ZoneCentral = false, ZoneSouth = false, ZoneShore = false;
  bool HasNgvd29 = false, HasNavd88 = false;
  std::string CountyName;
  std::string ZoneSuffix;
  std::string ZoneFilter;
  int16_t HorizontalSet = 0;  // field number 1..14 of the latitude; 0 none chosen
  int16_t VerticalSet = 0;    // 13 NAVD88, 14 NGVD29; 0 none chosen
};

// How the last file job went, for the unattended run's summary and exit
// status.
// How the program runs: with its windows, or unattended from the command
// line, "-B" (a refused job shows the main window) or "-Q" (nothing shown).
enum class BatchKind : int16_t { kInteractive = 0, kBatch = 1, kQuietBatch = 2 };

struct JobSummary {
  int64_t Points = 0;     // records meant to give a point
  int64_t Converted = 0;  // points written
  bool Stopped = false;   // the job was stopped before the end of its source
  // The threads the points were converted on, at most (0: no points were
  // read).
  unsigned BlockThreads = 0;
};

struct AppState {
  std::shared_ptr<trevo::Engine> Engine;
  trevo::FileSystem FileSystem;
  std::string AppFolder;
  std::string DataFolder;
  std::string DialogFolder;
  std::string CommandLine;
  BatchKind BatchMode = BatchKind::kInteractive;
  std::string ErrorMessage;
  std::string StartDate;  // "mm/dd/yyyy"
  std::string StartTime;  // "hh:mm:00"
  int32_t PagesBefore = 0;
  std::string MapSheetList;  // 217 names joined by "~"
  uint16_t Threads = 0;      // threads a file job may convert on (up to 16); 0: as many as the machine has
  bool FactorColumns = false;     // the result grid shows its factor columns (kept in the data folder)
  bool FactorsVerbose = false;    // "-V": factors and warnings on standard error
  double DistortionLimit = 1e-4;  // |k - 1| beyond which a point may be warned of

  JobSettings Job;
  JobSummary LastJob;
  GeodeticCsvSettings GeodeticCsv;
};

// The state steps of the start-up defaults, in order (the window's own steps
// are run by the main window model). mapSheetList is the "~"-joined list.
void SetDefaults(AppState& state, const std::string& mapSheetList);

}  // namespace trevo
