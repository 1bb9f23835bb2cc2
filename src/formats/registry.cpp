/*
 * Holds the two tables of formats, sources and targets, and makes the reader or writer of a row on
 * request. An index is checked against the table by SourceFormatAt or TargetFormatAt,
 * CanReadSource or CanWriteTarget then looks for a maker in the row, and the maker builds the
 * object from the job, the delimited definitions or fixed template arguments. The lookup takes the
 * index as the position in the table and does not compare it with the row's Index, so the rows
 * must stand in the order of their indexes. Rows without a maker give nullptr.
 */
#include "formats/registry.h"

#include <iterator>
#include <type_traits>
#include <utility>

#include "formats/delimited/delimited.h"
#include "formats/exchange/delorme.h"
#include "formats/exchange/maptech.h"
#include "formats/exchange/waypoints.h"
#include "formats/gis/gisfiles.h"
#include "formats/survey/geodbcsv.h"
#include "formats/survey/bluebook.h"
#include "formats/survey/geodimeter.h"
#include "formats/survey/geopak.h"
#include "formats/survey/sdms.h"
#include "formats/survey/trimble.h"
#include "formats/survey/ucc80.h"

namespace trevo {
namespace {

// Delimited files.
class DelimitedReader : public SourceReader {
 public:
  explicit DelimitedReader(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter*) override {
    // With a line-feed delimiter a lone LF separates fields, not lines.
    source.SetLoneLfEndsLine(definitions_.ActiveInput.Delim != '\n');
    // Set again with each header, so that a reader started on another source takes its first line
    // as a first record once more.
    firstRecord_ = true;
    return std::nullopt;
  }
  // Parses with the input layout active at the moment of the call. Only record.Point is passed on;
  // the values in record.Handed stay as the caller left them.
  ReadResult ReadPoint(TextReader& source, TextWriter*, Record& record) override {
    return ReadDelimitedRecord(source, definitions_.ActiveInput, record.Point, line_, firstRecord_);
  }

 private:
  // Not owned: the definitions must outlive the reader, and a change of ActiveInput takes effect
  // at the next record.
  DelimitedDefinitions& definitions_;
  bool firstRecord_ = true;
  std::string line_;  // the last line read
};

class DelimitedWriter : public TargetWriter {
 public:
  DelimitedWriter(const FormatJob& job, DelimitedDefinitions& definitions) : job_(job), definitions_(definitions) {}
  // The header here and each point below look up ActiveOutput when they are called, so the layout
  // must stay the same from the opening to the last point for header and rows to agree.
  bool WriteOpening(TextWriter& target) override { return WriteDelimitedHeader(target, definitions_.ActiveOutput); }
  WriteResult WritePoint(TextWriter& target, Record& record) override {
    std::string notes;
    // When the line cannot be written the result is Failed and its notes are dropped; the notes of
    // a written line travel on with the result.
    if (!WriteDelimited(target, record.Point, definitions_.ActiveOutput, DelimitedWriteSettingsOf(job_), line_,
                        &notes))
      return WriteResult::Failed();
    return WriteResult::Written(std::move(notes));
  }

 private:
  // A copy of the job, while the definitions below are the caller's own object and must outlive
  // the writer.
  const FormatJob job_;
  DelimitedDefinitions& definitions_;
  std::string line_;  // the point's line, made anew for each
};

// A format's reader or writer made with what it takes: the job (when it
// reads any of it) first, then fixed arguments, or the delimited
// definitions.
template <class T, class... Args>
std::unique_ptr<T> MadeFor(const FormatJob& job, Args&&... args) {
  // Decided at compile time, and a constructor that takes the job first wins. DelimitedWriter has
  // one, so it gets the job and the definitions; DelimitedReader takes the definitions alone and
  // falls to the other branch. The branch not taken is discarded, so a type needs only one of the
  // two constructors.
  if constexpr (std::is_constructible_v<T, const FormatJob&, Args...>) {
    return std::make_unique<T>(job, std::forward<Args>(args)...);
  } else {
    return std::make_unique<T>(std::forward<Args>(args)...);
  }
}
// Makers of formats that need the job at most, with fixed arguments.
template <class T, auto... Args>
std::unique_ptr<SourceReader> NewFormatReader(const FormatJob& job, DelimitedDefinitions&) {
  // The arguments are template constants, so each combination is a function of its own with the
  // plain ReaderMaker signature the table stores. NewFormatReader<GisReader, gis::FileKind::kKml>
  // thus calls MadeFor<GisReader>(job, kKml). The definitions parameter is unnamed and unused, and
  // is there only to fit that signature.
  return MadeFor<T>(job, Args...);
}
template <class T, auto... Args>
std::unique_ptr<TargetWriter> NewFormatWriter(const FormatJob& job, DelimitedDefinitions&) {
  // One class can serve several rows through its constants: GeopakWriter is made with true for the
  // XY file and with false for the NE file.
  return MadeFor<T>(job, Args...);
}
// Makers of formats that read or write through the delimited definitions.
template <class T>
std::unique_ptr<SourceReader> NewReader(const FormatJob& job, DelimitedDefinitions& d) {
  // The definitions are forwarded as a reference to the caller's object, so a reader that keeps
  // that reference sees the layouts as they are when it reads, not as they were when it was made.
  return MadeFor<T>(job, d);
}
template <class T>
std::unique_ptr<TargetWriter> NewWriter(const FormatJob& job, DelimitedDefinitions& d) {
  // As NewReader: the writer is given the caller's definitions themselves, so they must live as
  // long as a writer that keeps the reference.
  return MadeFor<T>(job, d);
}

// Spreadsheets: rows of the active delimited layouts.
std::unique_ptr<SourceReader> NewSheetReader(const FormatJob& job, DelimitedDefinitions& definitions) {
  // A maker is not told the file's name, so the kind is kXlsx even when the file is an .ods;
  // SheetKind answers alike for the two.
  auto reader = std::make_unique<GisReader>(job, gis::FileKind::kXlsx);
  // The constructor leaves the layouts null, so they are set before the reader is handed out. This
  // second step is why a spreadsheet has a maker of its own instead of NewFormatReader. Only the
  // pointer is kept: the definitions must outlive the reader.
  reader->ReadCellsBy(&definitions);
  return reader;
}
std::unique_ptr<TargetWriter> NewSheetWriter(const FormatJob& job, DelimitedDefinitions& definitions) {
  auto writer = std::make_unique<GisWriter>(job, gis::FileKind::kXlsx);
  // As for the reader, the layouts are a pointer to the caller's definitions and must be set
  // before the writer is used.
  writer->WriteCellsBy(&definitions);
  return writer;
}

constexpr RefusalBox kOk = RefusalBox::kOkOnly;
constexpr RefusalBox kExcl = RefusalBox::kExclamation;

// Used by the source row and the target row of this format, which differ in the box: plain for the
// source, with an exclamation mark for the target.
constexpr char k80LatLong[] = "Ardel 80 column format not valid with NAD27 or NAD83 lat/long map projection";
constexpr char k80Utm[] = "Ardel 80 column format not valid with NAD27 or NAD83 UTM map projection";
// This text and the county one below belong to the PN source row; the PD row refuses no
// projection.
constexpr char kTrimbleUtm[] = "Trimble Coords.log format not valid with NAD27 or NAD83 UTM map projection";
constexpr char kTrimbleCounty[] =
    "Trimble Coords.log format not valid with a county map projection or project coordinate system";
// These targets write coordinates as lengths rounded to the accuracy: a
// latitude would lose its seconds (46.0933120 written as 46.093).
constexpr char kAlignmentLatLong[] =
    "Geodimeter Raw Alignment format not valid with NAD27 or NAD83 lat/long map projection:\r\n"
    "its coordinates are written as lengths rounded to the chosen accuracy, which would put "
    "latitudes and longitudes up to 100 m off.";
constexpr char kGeopakLatLong[] =
    "Geopak Input format not valid with NAD27 or NAD83 lat/long map projection:\r\n"
    "its coordinates are written as lengths rounded to the chosen accuracy, which would put "
    "latitudes and longitudes up to 100 m off.";

// Stands in the Trimble Waypoints row as its LatLongQuestion with an empty LatLongLate beside it,
// so latitudes and longitudes are questioned there but not refused.
constexpr char kTrimbleLatLongQuestion[] =
    "Trimble documentation indicates that latitude and longitude are not valid\r\n"
    "options for waypoint import files.  This may have changed in later versions.\r\n"
    "Do you want to continue?";

// Every refusal in it keeps its null Text and so tests false: a row with these rules turns no
// projection away.
constexpr ProjectionRules kAnyProjection{};

// Index, caption, maker, database job, delimited layout, NAD83 lat/long
// only, refused projections, name in the help, the lat/long form it always
// holds, its own layout.
const SourceFormatRow kSources[] = {
    {kSrcKeyboard, "Keyboard", nullptr, false, false, false, kAnyProjection},
    {kSrcDelimited, "Comma Delimited File", NewReader<DelimitedReader>, false, true, false, kAnyProjection},
    {kSrc80Column, "Ardel 80 Column File", NewFormatReader<UccReader>, false, false, false,
     {.LatLong = {k80LatLong, kOk}, .Utm = {k80Utm, kExcl}}},
    {kSrcBlueBook, "NGS Blue Book File", NewFormatReader<BlueBookReader>, false, false, false,
     {.StatePlaneInFeet = {"Units must be meters in NGS files containing state plane coordinates", kExcl},
      .County = {"NGS Blue Book format not valid with a county map projection or project coordinate system",
                 kExcl}},
     nullptr, 'S'},
    {kSrcSdms, "SDMS File", NewFormatReader<SdmsReader>, false, false, false, kAnyProjection, nullptr, 'S'},
    {kSrcTrimblePN, "Trimble Coords.log File  (Trimble PN)", NewFormatReader<CoordsLogReader, false>, false,
     false, false, {.Utm = {kTrimbleUtm, kExcl}, .County = {kTrimbleCounty, kExcl}}, "Trimble Coords.log (PN)",
     'S'},
    {kSrcTrimblePD, "Trimble Coords.log File  (PN in PD)", NewFormatReader<CoordsLogReader, true>, false, false,
     false, kAnyProjection, "Trimble Coords.log (PD)"},
    {kSrcGeopakPrint, "Geopak Print Points File", NewFormatReader<GeopakReader>, false, false, false,
     kAnyProjection},
    {kSrcGeodeticsSpecial, "Geodetics Special", nullptr, true, false, false, kAnyProjection},
    {kSrcRbtBatch, "RBT Batch Input File", nullptr, true, false, false, kAnyProjection},
    {kSrcDwlBatch, "DWL Batch Input File", nullptr, true, false, false, kAnyProjection},
    {kSrcMaptech, "Maptech Export File (*.MXF)", NewReader<MaptechReader>, false, true, true, kAnyProjection,
     "Maptech Export File", 'D', &DelimitedDefinitions::InstallMaptechSource},
    {kSrcWaypointsPlus, "WayPoints+ Format (from Garmin)", NewReader<WaypointsReader>, false, true, true,
     kAnyProjection, "WayPoints+ Format", 'S', &DelimitedDefinitions::InstallWaypointsSource},
    {kSrcGeodeticCsv, "Ardel Geodetic Database CSV File", NewFormatReader<GeodeticCsvReader>, false, false, false,
     kAnyProjection},
    {kSrcGeoPackage, "GeoPackage (*.gpkg)", NewFormatReader<GisReader, gis::FileKind::kGeoPackage>, false, false,
     false, kAnyProjection, "GeoPackage", 'D'},
    {kSrcShapefile, "Esri Shapefile (*.shp)", NewFormatReader<GisReader, gis::FileKind::kShapefile>, false, false,
     false, kAnyProjection, "Esri Shapefile", 'D'},
    {kSrcDxf, "DXF Drawing (*.dxf)", NewFormatReader<GisReader, gis::FileKind::kDxf>, false, false, false,
     kAnyProjection, "DXF Drawing", 'D'},
    {kSrcKml, "KML File (*.kml)", NewFormatReader<GisReader, gis::FileKind::kKml>, false, false, true, kAnyProjection,
     "KML File", 'D'},
    {kSrcGeoJson, "GeoJSON File (*.geojson)", NewFormatReader<GisReader, gis::FileKind::kGeoJson>, false, false, true,
     kAnyProjection, "GeoJSON File", 'D'},
    {kSrcGpx, "GPX Waypoints (*.gpx)", NewFormatReader<GisReader, gis::FileKind::kGpx>, false, false, true,
     kAnyProjection, "GPX Waypoints", 'D'},
    {kSrcSpreadsheet, "Spreadsheet (*.xlsx, *.ods)", NewSheetReader, false, false, false, kAnyProjection,
     "Spreadsheet"},
};

// Index, caption, maker, database job, NAD83 lat/long only, projections
// refused before the file names, the question before lat/long, lat/long refused after
// the file names, name in the help, its own layout.
const TargetFormatRow kTargets[] = {
    {kTgtScreen, "Screen only", nullptr, false, false, kAnyProjection, nullptr, {}},
    {kTgtDelimited, "Comma Delimited File", NewWriter<DelimitedWriter>, false, false, kAnyProjection, nullptr, {}},
    {kTgt80Column, "Ardel 80 Column File", NewFormatWriter<UccWriter>, false, false,
     {.LatLong = {k80LatLong, kExcl}, .Utm = {k80Utm, kExcl}}, nullptr, {}},
    {kTgtBlueBook, "NGS Blue Book File", NewFormatWriter<BlueBookWriter>, false, false,
     {.StatePlaneInFeet = {"Units must be meters in NGS Blue Book files containing state plane coordinates.", kOk},
      .County = {"NGS Blue Book format not valid with a county map projection or county coordinate system",
                 kExcl}},
     nullptr, {}},
    {kTgtSdms, "SDMS File", NewFormatWriter<SdmsWriter>, false, false, kAnyProjection, nullptr, {}},
    {kTgtTrimbleWaypoints, "Trimble Waypoints File", NewFormatWriter<TrimbleWaypointWriter>, false, false,
     kAnyProjection, kTrimbleLatLongQuestion, {}},
    {kTgtDeLorme, "DeLorme Import File", NewFormatWriter<DelormeWriter>, false, true, kAnyProjection, nullptr, {}},
    {kTgtGeodimeterControl, "Geodimeter Raw Control File", NewFormatWriter<GeodimeterControlWriter>, false, false,
     kAnyProjection, nullptr, {"Geodimeter Raw format not valid with NAD27 or NAD83 lat/long map projection", kExcl},
     "Geodimeter Raw Control"},
    {kTgtGeodimeterAlignment, "Geodimeter Raw Alignment File", NewFormatWriter<GeodimeterAlignmentWriter>, false,
     false, kAnyProjection, nullptr, {kAlignmentLatLong, kExcl}, "Geodimeter Raw Alignment"},
    {kTgtGeodeticsSpecial, "Geodetics Special", nullptr, true, false, kAnyProjection, nullptr, {}},
    {kTgtRbtBatch, "RBT Batch Output File", nullptr, true, false, kAnyProjection, nullptr, {}},
    {kTgtDwlBatch, "DWL Batch Output File", nullptr, true, false, kAnyProjection, nullptr, {}},
    {kTgtMaptech, "Maptech Export File (*.MXF)", NewFormatWriter<MaptechWriter>, false, true, kAnyProjection, nullptr,
     {}, "Maptech Export File"},
    {kTgtWaypointsPlus, "WayPoints+ Format (to Garmin)", NewWriter<WaypointsWriter>, false, true, kAnyProjection,
     nullptr, {}, "WayPoints+ Format", /*OwnLayout=*/true},
    {kTgtGeopakXY, "Geopak XY Input File", NewFormatWriter<GeopakWriter, true>, false, false, kAnyProjection, nullptr,
     {kGeopakLatLong, kExcl}},
    {kTgtGeopakNE, "Geopak NE Input File", NewFormatWriter<GeopakWriter, false>, false, false, kAnyProjection, nullptr,
     {kGeopakLatLong, kExcl}},
    {kTgtGeoPackage, "GeoPackage (*.gpkg)", NewFormatWriter<GisWriter, gis::FileKind::kGeoPackage>, false, false,
     kAnyProjection, nullptr, {}, "GeoPackage"},
    {kTgtShapefile, "Esri Shapefile (*.shp)", NewFormatWriter<GisWriter, gis::FileKind::kShapefile>, false, false,
     kAnyProjection, nullptr, {}, "Esri Shapefile"},
    {kTgtDxf, "DXF Drawing (*.dxf)", NewFormatWriter<GisWriter, gis::FileKind::kDxf>, false, false, kAnyProjection,
     nullptr, {}, "DXF Drawing"},
    {kTgtKml, "KML File (*.kml)", NewFormatWriter<GisWriter, gis::FileKind::kKml>, false, true, kAnyProjection,
     nullptr, {}, "KML File"},
    {kTgtGeoJson, "GeoJSON File (*.geojson)", NewFormatWriter<GisWriter, gis::FileKind::kGeoJson>, false, true,
     kAnyProjection, nullptr, {}, "GeoJSON File"},
    {kTgtGpx, "GPX Waypoints (*.gpx)", NewFormatWriter<GisWriter, gis::FileKind::kGpx>, false, true, kAnyProjection,
     nullptr, {}, "GPX Waypoints"},
    {kTgtSpreadsheet, "Spreadsheet (*.xlsx, *.ods)", NewSheetWriter, false, false, kAnyProjection, nullptr, {},
     "Spreadsheet"},
};

}  // namespace

// The span looks into a constant array that lives as long as the program, so callers may keep it
// and pointers to its rows.
std::span<const SourceFormatRow> SourceFormats() { return kSources; }
std::span<const TargetFormatRow> TargetFormats() { return kTargets; }

const SourceFormatRow* SourceFormatAt(int index) {
  // With the 21 rows above, 0 to 20 give a row, while -1 and 21 give nullptr. The size is cast to
  // int so that both comparisons are between signed numbers.
  return index >= 0 && index < static_cast<int>(std::size(kSources)) ? &kSources[index] : nullptr;
}
const TargetFormatRow* TargetFormatAt(int index) {
  // Targets are numbered apart from sources, so an index means nothing without its table: the
  // GeoPackage row is at position 14 among the sources and at 16 here.
  return index >= 0 && index < static_cast<int>(std::size(kTargets)) ? &kTargets[index] : nullptr;
}

bool CanReadSource(int f) {
  const SourceFormatRow* row = SourceFormatAt(f);
  // False both for an index outside the table and for a row whose maker is null, such as the
  // keyboard. The row is tested first because it may itself be null.
  return row && row->Make;
}
bool CanWriteTarget(int f) {
  const TargetFormatRow* row = TargetFormatAt(f);
  // The same two cases answer false here: no such row, or a row without a maker, such as the
  // screen or a database job.
  return row && row->Make;
}

std::unique_ptr<SourceReader> MakeSourceReader(int f, const FormatJob& job, DelimitedDefinitions& definitions) {
  // CanReadSource has ruled out a null row and a null maker, so the row can be used and its maker
  // called without further tests. The caller owns the reader, and must keep the definitions alive
  // for as long as a reader that refers to them.
  return CanReadSource(f) ? SourceFormatAt(f)->Make(job, definitions) : nullptr;
}
std::unique_ptr<TargetWriter> MakeTargetWriter(int f, const FormatJob& job, DelimitedDefinitions& definitions) {
  // Each call makes a separate writer with state of its own, such as the line buffer of
  // DelimitedWriter. Delimited writers made with the same definitions still share that one object,
  // so its active output layout must not change while any of them is writing, least of all when
  // they run on several threads.
  return CanWriteTarget(f) ? TargetFormatAt(f)->Make(job, definitions) : nullptr;
}

}  // namespace trevo
