// Feeds arbitrary bytes to the GIS reader as a source file: the first byte
// picks the kind and the units (bits 4 to 6: 0 a GeoPackage, or a Shapefile
// by bit 0; 1 DXF, 2 KML, 3 GeoJSON, 4 GPX, 5 .xlsx, 6 .ods); for a Shapefile the rest is its
// .shp, .shx, .dbf and .prj in turn, parted by the four bytes "\xffSEP". The
// file's system is compared with a county system's, and every point read is
// made into the feature a target of its kind writes (a GeoPackage for a
// Shapefile) and carried through the writer's hand-over, which must give it
// back unchanged. A spreadsheet is read in the standard layout (with a
// semicolon for its delimiter by bit 0), and every point read is made into
// the row of a spreadsheet target in the same layout.
// Seeds: fuzz/seeds/gis

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/state.h"
#include "core/textfile.h"
#include "engine/filecrs.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"
#include "formats/gis/gisfiles.h"

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("fuzz_gis." + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// Ashvale County, a Lambert with an enlarged ellipsoid, in feet.
const trevo::FileCrs& County() {
  static const trevo::FileCrs crs = [] {
    trevo::engine::CatalogueRow row;
    row.Code = 7;
    row.Name = "Ashvale County";
    row.Method = "lcc";
    row.RowUnits = trevo::engine::Units::UsFeet;
    row.Parameters = {{"lat_0", "44"},  {"lon_0", "-91.5"}, {"lat_1", "44.2"},     {"lat_2", "44.6"},
                      {"h", "1450"},    {"x_0", "500000"},  {"y_0", "100000"}};
    return *trevo::engine::FileCrsOfRow(row, false);
  }();
  return crs;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Same(const trevo::gis::Feature& a, const trevo::gis::Feature& b) {
  auto same = [](double x, double y) { return x == y || (x != x && y != y); };
  if (!same(a.X, b.X) || !same(a.Y, b.Y) || a.Values.size() != b.Values.size()) return false;
  if (a.HasZ != b.HasZ || !same(a.Z, b.Z) || a.Labels.size() != b.Labels.size()) return false;
  for (std::size_t i = 0; i < a.Labels.size(); ++i) {
    const trevo::gis::Feature::Label& l = a.Labels[i];
    const trevo::gis::Feature::Label& m = b.Labels[i];
    if (!same(l.X, m.X) || !same(l.Y, m.Y) || !same(l.Height, m.Height) || l.Text != m.Text) return false;
  }
  for (std::size_t i = 0; i < a.Values.size(); ++i) {
    const trevo::gis::Value& v = a.Values[i];
    const trevo::gis::Value& w = b.Values[i];
    if (v.Null != w.Null || v.Text != w.Text || (v.Text.empty() && !v.Null && !same(v.Number, w.Number))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  using trevo::gis::FileKind;
  const int picked = (data[0] >> 4) & 7;
  if (picked > 6) return 0;
  const FileKind kinds[] = {FileKind::kGeoPackage, FileKind::kDxf, FileKind::kKml, FileKind::kGeoJson,
                            FileKind::kGpx,        FileKind::kXlsx, FileKind::kOds};
  const bool shapefile = picked == 0 && (data[0] & 1);
  const FileKind kind = shapefile ? FileKind::kShapefile : kinds[picked];
  const char* names[] = {"in.gpkg", "in.dxf", "in.kml", "in.geojson", "in.gpx", "in.xlsx", "in.ods"};
  const bool sheet = trevo::gis::SheetKind(kind);
  static trevo::DelimitedDefinitions layouts;
  layouts.ActiveInput = trevo::StandardDelimFormat();
  if (sheet && (data[0] & 1)) layouts.ActiveInput.Delim = ';';
  layouts.ActiveOutput = layouts.ActiveInput;
  layouts.ActiveOutput.ShowHeader = true;
  trevo::AppState state;
  state.Job.SourceUnitsLetter = (data[0] & 2) ? "M" : "";
  state.Job.TargetUnitsLetter = (data[0] & 4) ? "M" : "";
  state.Job.TargetProjection = (data[0] & 8) || trevo::gis::LatLongKind(kind) ? 0 : 7;
  const fs::path dir = Folder();
  for (const char* ext : {".gpkg", ".shp", ".shx", ".dbf", ".prj", ".dxf", ".kml", ".geojson", ".gpx", ".xlsx", ".ods"})
    fs::remove(dir / (std::string("in") + ext));
  if (shapefile) {
    std::size_t at = 0;
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
      const std::size_t end = std::min(rest.find("\xffSEP", at), rest.size());
      if (at <= rest.size()) Put(dir / (std::string("in") + ext), rest.substr(at, end - at));
      at = end + 4;
      if (end == rest.size()) break;
    }
    state.Job.SourceFile = (dir / "in.shp").string();
  } else {
    Put(dir / names[picked], rest);
    state.Job.SourceFile = (dir / names[picked]).string();
  }
  const trevo::FormatJob job{state.Job, state.StartDate, state.StartTime, state.GeodeticCsv};
  trevo::GisReader reader(job, kind);
  reader.ReadCellsBy(&layouts);
  reader.CheckSystem([](const std::string& wkt, const std::string&) -> std::optional<trevo::JobFault> {
    if (wkt.empty()) return std::nullopt;
    const trevo::engine::FileSystemMatcher file(wkt);
    trevo::engine::CatalogueRow row;
    row.Method = "lcc";
    file.MayBe(row, false);
    file.Same(County(), {44.1, 44.7, -91.9, -91.1});
    return std::nullopt;
  });
  trevo::TextReader source;
  source.OpenBytes("");
  if (reader.ReadHeader(source, nullptr)) return 0;
  trevo::GisWriter writer(job, shapefile ? FileKind::kGeoPackage : kind);
  const std::vector<trevo::gis::Field> cells =
      trevo::GisWriter::SheetFieldsOf(layouts.ActiveOutput, trevo::IsGeographic(state.Job.TargetProjection));
  trevo::Record rec;
  for (int guard = 0; guard < 10000; ++guard) {
    rec.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, rec);
    if (r.What == trevo::ReadResult::Kind::kPoint) {
      rec.Point.TargetX = rec.Point.SourceX;
      rec.Point.TargetY = rec.Point.SourceY;
      const trevo::gis::Feature f =
          sheet ? trevo::GisWriter::SheetRowOf(cells, rec.Point, layouts.ActiveOutput, job, nullptr)
                : writer.FeatureOf(rec.Point);
      if (sheet) Check(f.Values.size() == cells.size());
      trevo::gis::Feature back;
      Check(trevo::GisWriter::Decode(trevo::GisWriter::Encoded(f), back) && Same(f, back));
      const std::string name = trevo::Utf8Of(rec.Point.PointName);
      Check(trevo::Utf8Of(name) == name);
    }
    if (r.What == trevo::ReadResult::Kind::kEnd || r.What == trevo::ReadResult::Kind::kFault || r.Last) break;
  }
  return 0;
}
