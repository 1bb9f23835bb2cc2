#pragma once
// GeoPackage, Shapefile, DXF, KML, GeoJSON and GPX sources and targets,
// through the GDAL module (gislibrary.h).
//
// A target is made by GDAL in a folder of its own beside the target
// (".<name>.trevo-gis-XXXXXX"): the points go into it as the job writes them,
// and at the end its file is copied into the job's target file, so that the
// target is replaced as every other target is, renamed at the end. A
// Shapefile's .shx, .dbf, .prj and .cpg are renamed beside it just before,
// the .shp last. A GeoPackage that did not complete keeps the points written
// so far (".partial"); an unfinished Shapefile keeps nothing.
//
// Records: number and name, the elevation and the geoid and ellipsoid
// heights in the job's units (elev_ft or elev_m...), station, offset, the
// attributes a1..a9 and the comment, as text fields but for the lengths;
// the convergence and the factors when the job shows them. A DXF file holds
// POINT entities with the elevation as their Z, labelled with the name (the
// number when there is none) and the elevation, in no system: the projection
// tag is a comment after its header. KML, GeoJSON and GPX files hold NAD83
// latitudes and longitudes as they are, named WGS 84 as these files must be,
// to nine decimals, with heights in metres; the tag is the description.
//
// A spreadsheet (.xlsx or .ods, by the file's name) holds the rows of a
// delimited layout, a field to a cell: its first sheet is read with the
// active input layout, every cell as text, and written with the active
// output layout, names, numbers and the other texts as text cells ("0012"
// stays), coordinates, heights and factors as numbers. It holds no system
// and no projection tag.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/delimited/definitions.h"
#include "formats/format.h"
#include "formats/gis/gislibrary.h"

namespace trevo {

// The fields of a target, by the target's length units; with factors, the
// convergence (theta) and the grid scale, elevation and combined factors.
std::vector<gis::Field> GisFieldsFor(bool meters, bool factors);

// A name's text as UTF-8: bytes that are not valid UTF-8 are taken as
// Windows-1252.
std::string Utf8Of(const std::string& text);

class GisReader : public SourceReader {
 public:
  GisReader(const FormatJob& job, gis::FileKind kind) : job_(job), kind_(kind) {}
  // What the job says of the file's system (WKT2, empty when the file has
  // none) and its description: a fault that refuses the file, or none.
  using SystemCheck = std::function<std::optional<JobFault>(const std::string& wkt, const std::string& description)>;
  void CheckSystem(SystemCheck check) { check_ = std::move(check); }
  // A spreadsheet's rows are read as records of the active input layout.
  void ReadCellsBy(const DelimitedDefinitions* definitions) { layouts_ = definitions; }

  // The record a spreadsheet row's cells give, a cell to each field of
  // format; firstRecord as the delimited reader's.
  static ReadResult RowOf(const gis::Feature& row, const DelimFormat& format, bool& firstRecord, Record& record);

  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter* target) override;
  ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) override;

  // The point of one feature (for the fuzz target and the tests): fields as
  // the layer names them.
  // heightsInMeters: the point's height (the elevation when no field holds
  // one) is in metres whatever the source's units.
  static ReadResult PointOf(const gis::Feature& feature, const std::vector<int>& columns, bool sourceMeters,
                            const std::vector<bool>& metricColumns, Record& record, bool heightsInMeters = false);
  // Which column of fields each record field is read from (-1 none), in
  // the order of the kColumn... values, and whether each length column is
  // in metres (by its name's unit).
  static std::vector<int> ColumnsOf(const std::vector<gis::Field>& fields, bool sourceMeters,
                                    std::vector<bool>& metricColumns);

 private:
  std::optional<JobFault> Fault(const std::string& why) const;
  const FormatJob job_;
  gis::FileKind kind_;
  SystemCheck check_;
  const DelimitedDefinitions* layouts_ = nullptr;
  bool firstRecord_ = true;
  std::unique_ptr<gis::LayerReader> layer_;
  std::vector<int> columns_;
  std::vector<bool> metric_;
  int64_t read_ = 0;
};

class GisWriter : public TargetWriter {
 public:
  GisWriter(const FormatJob& job, gis::FileKind kind) : job_(job), kind_(kind) {}
  ~GisWriter() override;
  // The system the points are written in (the job's target system), or
  // why it has no form a GIS file can hold.
  void SetSystem(gis::Crs crs) { crs_ = std::move(crs); }
  // A DXF file holds no system, and the latitude and longitude files hold
  // their own: neither needs one.
  void SetSystemFault(const std::string& why) {
    if (kind_ != gis::FileKind::kDxf && !gis::LatLongKind(kind_) && !gis::SheetKind(kind_)) Fail(why);
  }
  // A spreadsheet's rows are written in the active output layout.
  void WriteCellsBy(const DelimitedDefinitions* definitions) { layouts_ = definitions; }
  // The cells of the layout's fields for a sheet, and a point's row in them.
  static std::vector<gis::Field> SheetFieldsOf(const DelimFormat& format, bool geographic);
  static gis::Feature SheetRowOf(const std::vector<gis::Field>& fields, const PointRecord& point,
                                 const DelimFormat& format, const FormatJob& job, std::string* notes);
  // Whether the layer has the fields of the convergence and the factors
  // (when the job shows them).
  void ShowFactors(bool on) { factors_ = on; }

  bool TakeTagLine(const std::string& line) override {
    tag_ = line;
    return true;
  }
  bool WriteOpening(TextWriter& target) override;
  WriteResult WritePoint(TextWriter& target, Record& record) override;
  void FollowOn(std::string& lines) override;
  bool FollowsOn() const override { return true; }
  bool WriteClosing(TextWriter& target) override;
  bool WriteUnfinished(TextWriter& target) override;
  std::string Failure() const override { return error_; }

  // A point's values as WritePoint hands them on, and back.
  static std::string Encoded(const gis::Feature& feature);
  static bool Decode(std::string_view lines, gis::Feature& feature);
  // The feature of a converted point (its coordinates as the file holds
  // them: decimal degrees for a geographic target).
  gis::Feature FeatureOf(const PointRecord& point) const;

 private:
  bool Fail(const std::string& why);
  bool Put(const gis::Feature& feature);
  // Closes GDAL's file and copies the points file into target.
  bool CopyInto(TextWriter& target);
  // The start of a DXF or KML file with the projection tag put in; false
  // when the kind keeps it elsewhere.
  bool WithTag(std::string_view start, std::string& tagged) const;
  void RemoveFolder();
  const FormatJob job_;
  gis::FileKind kind_;
  const DelimitedDefinitions* layouts_ = nullptr;
  std::vector<gis::Field> sheetFields_;
  gis::Crs crs_;
  std::string tag_;
  std::filesystem::path folder_;  // GDAL's folder beside the target
  std::filesystem::path file_;    // the file GDAL writes in it (the .shp of a Shapefile)
  std::unique_ptr<gis::LayerWriter> layer_;
  int64_t written_ = 0;
  bool factors_ = false;
  std::string error_;
};

}  // namespace trevo
