/*
 * Moves point records between a job and GIS files or spreadsheets through a GDAL layer. On
 * reading, the header step opens the layer and maps its fields to columns, and each point step
 * then turns one feature, or one sheet row run through the delimited layout, into a record. On
 * writing, GDAL builds its file in a temporary folder beside the target, and the closing step
 * copies that file into the job's target. A point reaches the layer either directly or as bytes
 * that one method encodes and FollowOn decodes, so those two formats must change together. The
 * writer keeps its first error, and after it no more points are written.
 */
#include "formats/gis/gisfiles.h"

#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/numbers.h"
#include "core/targetfile.h"
#include "formats/delimited/delimited.h"

namespace trevo {
namespace {

namespace fs = std::filesystem;

// The record's fields in a GIS file, in this order.
enum Column : int {
  kNumber,
  kName,
  kElevation,
  kGeoid,
  kEllipsoid,
  kStation,
  kOffset,
  kA1,
  // The nine attributes take kA1 to kA1 + 8, that is 7 to 15, so the comment is column 16.
  kComment = kA1 + 9,
  // 17 with the list above. The reader maps these columns only; the four after them are written
  // but never read back.
  kColumns,
  // Written when the job shows them.
  kTheta = kColumns,
  kGridScale,
  kElevationFactor,
  kCombined,
  // 21, the size FeatureOf gives its values. The numbers here index those values directly, so
  // GisFieldsFor must list its fields in the same order.
  kAllColumns,
};

// Metres in one US survey foot, about 0.3048006. Multiply feet by it to get metres, divide metres
// by it to get feet.
constexpr double kUsFoot = 1200.0 / 3937.0;

// The words fit after "cannot be read as a" in the reader's fault message.
const char* FileName(gis::FileKind kind) {
  switch (kind) {
    case gis::FileKind::kGeoPackage:
      return "GeoPackage";
    case gis::FileKind::kShapefile:
      return "Shapefile";
    case gis::FileKind::kDxf:
      return "DXF file";
    case gis::FileKind::kKml:
      return "KML file";
    case gis::FileKind::kGeoJson:
      return "GeoJSON file";
    case gis::FileKind::kGpx:
      return "GPX file";
    case gis::FileKind::kXlsx:
    case gis::FileKind::kOds:
      return "spreadsheet";
  }
  return "GIS file";
}

const char* Extension(gis::FileKind kind) {
  switch (kind) {
    case gis::FileKind::kGeoPackage:
      return ".gpkg";
    case gis::FileKind::kShapefile:
      return ".shp";
    case gis::FileKind::kDxf:
      return ".dxf";
    case gis::FileKind::kKml:
      return ".kml";
    case gis::FileKind::kGeoJson:
      return ".geojson";
    case gis::FileKind::kGpx:
      return ".gpx";
    case gis::FileKind::kXlsx:
      return ".xlsx";
    case gis::FileKind::kOds:
      return ".ods";
  }
  return "";
}

// Latitudes and longitudes to nine decimals (a tenth of a millimetre).
double NineDecimals(double degrees) { return std::round(degrees * 1e9) / 1e9; }

// Enough for text between tags, which is where WithTag puts it. Quotation marks stay as they are,
// so the result does not suit an attribute's value.
std::string XmlEscaped(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Windows-1252's characters at 0x80..0x9F (0: none there).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Strict check: besides stray and missing continuation bytes it refuses overlong forms, surrogates
// and code points above U+10FFFF. Utf8Of relies on it to tell UTF-8 from Windows-1252 text.
bool ValidUtf8(const std::string& s) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte sequences start at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
    } else {
      return false;
    }
    // The whole sequence must lie inside the string; this also makes the reads at i + k and i + 1
    // below valid.
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const unsigned char d = static_cast<unsigned char>(s[i + 1]);
    // The second byte decides the edge cases: after E0 or F0 a low one means an overlong form,
    // after ED a high one means a surrogate, and after F4 a high one passes U+10FFFF.
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
      return false;
    i += len;
  }
  return true;
}

// Writes one to three bytes, so it serves code points up to U+FFFF, which covers the Windows-1252
// table and U+FFFD. For example 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A text field's value: null when blank.
gis::Value TextValue(const std::string& text) {
  const std::string t = Trim(text);
  return t.empty() ? gis::Value{} : gis::Value::Of(Utf8Of(t));
}
// A length: null when 0 (none), as the record holds it.
gis::Value LengthValue(double v, bool zeroIsNone) {
  return zeroIsNone && v == 0 ? gis::Value{} : gis::Value::Of(v);
}

double UnpackDms(double packed) {
  const double sign = std::signbit(packed) ? -1.0 : 1.0;
  const double a = std::fabs(packed);
  const double deg = std::floor(a / 10000);
  const double min = std::floor((a - deg * 10000) / 100);
  const double sec = a - deg * 10000 - min * 100;
  return sign * (deg + min / 60 + sec / 3600);
}

// The unit a length field's name tells: 'm', 'f' or 0 (none).
char UnitOfName(const std::string& lower) {
  // The size test asks for something before the suffix, so a field named just "_m" tells no unit.
  if (lower.size() > 2 && lower.compare(lower.size() - 2, 2, "_m") == 0) return 'm';
  if (lower.size() > 3 && lower.compare(lower.size() - 3, 3, "_ft") == 0) return 'f';
  return 0;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The kind of spreadsheet a file's name tells; false when it tells none.
bool SheetKindOf(const fs::path& path, gis::FileKind& kind) {
  // The extension is compared in lower case, so ".XLSX" counts too. When neither matches, kind
  // keeps the value it had.
  const std::string ext = Lower(path.extension().string());
  if (ext == ".xlsx") {
    kind = gis::FileKind::kXlsx;
  } else if (ext == ".ods") {
    kind = gis::FileKind::kOds;
  } else {
    return false;
  }
  return true;
}
constexpr char kSheetNames[] = "its name must end in .xlsx or .ods, which tells the kind of spreadsheet";

// The cells of a sheet row are cut apart at this character in the line the
// delimited writer makes: no text holds it.
constexpr char kCellBreak = '\x1f';

// Whether a layout's field is written as a number: coordinates (but
// latitudes and longitudes in degrees, minutes and seconds with blanks),
// heights and factors.
bool NumberField(int code, const DelimFormat& format, bool geographic) {
  switch (code) {
    case kFieldY:
    case kFieldX:
      // Form 2 gives text with blanks between its parts, which would not parse as one number.
      return !(geographic && format.LLForm == 2);
    case kFieldElevation:
    case kFieldGeoidHeight:
    case kFieldEllipsoidHeight:
    case kFieldGridScale:
    case kFieldElevationFactor:
    case kFieldCombinedFactor:
      return true;
    default:
      return false;
  }
}

// These two append the value's bytes in the machine's own order. GisWriter::Decode copies them
// back the same way, so the bytes are only good between runs of this code on one kind of machine.
void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void PutF64(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

}  // namespace

std::string Utf8Of(const std::string& text) {
  // Text that is already valid UTF-8, plain ASCII included, passes unchanged, so converting twice
  // does no harm. Anything else is read as Windows-1252 throughout.
  if (ValidUtf8(text)) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      const char16_t cp = kCp1252High[c - 0x80];
      // The five codes without a character, such as 0x81, become U+FFFD, the replacement
      // character.
      AppendUtf8(out, cp ? cp : 0xFFFD);
    } else {
      // From 0xA0 up, Windows-1252 and Unicode share their numbers: 0xE9 is U+00E9 and becomes C3
      // A9.
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::vector<gis::Field> GisFieldsFor(bool meters, bool factors) {
  const std::string u = meters ? "_m" : "_ft";
  using T = gis::Field::Type;
  // The order is that of Column, since FeatureOf fills its values by those numbers. The names are
  // also ones ColumnsOf knows, apart from the factors, and none is longer than ten characters, the
  // limit of a Shapefile's field names.
  std::vector<gis::Field> f = {{"number", T::kText, 0, 0},       {"name", T::kText, 0, 0},
                               {"elev" + u, T::kReal, 0, 0},      {"geoid" + u, T::kReal, 0, 0},
                               {"ellip" + u, T::kReal, 0, 0},     {"station", T::kText, 0, 0},
                               {"offset", T::kText, 0, 0}};
  // Gives a1 to a9, the names ColumnsOf matches by their digit.
  for (int i = 1; i <= 9; ++i) f.push_back({"a" + std::to_string(i), T::kText, 0, 0});
  f.push_back({"comment", T::kText, 0, 0});
  // The factors must stay last: a layer without them then takes the first 17 values of a feature,
  // and the rest are left over.
  if (factors) {
    f.push_back({"theta", T::kText, 0, 0});
    f.push_back({"grid_scale", T::kReal, 0, 0});
    f.push_back({"elev_fact", T::kReal, 0, 0});
    f.push_back({"combined", T::kReal, 0, 0});
  }
  return f;
}

// ---------------------------------------------------------------------------
// Reader

std::vector<int> GisReader::ColumnsOf(const std::vector<gis::Field>& fields, bool sourceMeters,
                                      std::vector<bool>& metricColumns) {
  // Each entry is the index of a field in the file, or -1 when no field fits. A column's unit
  // starts as the job's source unit and changes only if the chosen field's name ends in _m or _ft:
  // "ELEV_M" in a job in feet sets column 2 to metric, while plain "elev" leaves it in feet.
  std::vector<int> columns(kColumns, -1);
  metricColumns.assign(kColumns, sourceMeters);
  auto take = [&](int column, int at, const std::string& lower) {
    // The first field that fits keeps the column. This matters for "elev_fact", which also starts
    // with "elev": in a file written with the factors it comes after the elevation and is ignored.
    if (columns[column] >= 0) return;
    columns[column] = at;
    const char unit = UnitOfName(lower);
    if (unit) metricColumns[column] = unit == 'm';
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string n = Lower(fields[i].Name);
    // A GPX file's own fields come back with the prefix of their namespace.
    if (StartsWith(n, "trevo_")) n.erase(0, 6);
    const int at = static_cast<int>(i);
    if (n == "number" || n == "num" || n == "point" || n == "pt" || n == "pnt" || n == "ptno" || n == "point_no") {
      take(kNumber, at, n);
    } else if (n == "name" || n == "desc" || n == "descr" || n == "description") {
      take(kName, at, n);
    } else if (StartsWith(n, "elev") || n == "z") {
      take(kElevation, at, n);
    } else if (StartsWith(n, "geoid")) {
      take(kGeoid, at, n);
    } else if (StartsWith(n, "ellip")) {
      take(kEllipsoid, at, n);
    } else if (n == "station" || n == "sta") {
      take(kStation, at, n);
    } else if (n == "offset" || n == "off") {
      take(kOffset, at, n);
    } else if (n.size() == 2 && n[0] == 'a' && n[1] >= '1' && n[1] <= '9') {
      // "a1" goes to kA1 and "a9" to kA1 + 8; "a0" and "a10" match nothing.
      take(kA1 + (n[1] - '1'), at, n);
    } else if (n == "comment" || n == "note" || n == "remark") {
      take(kComment, at, n);
    }
  }
  return columns;
}

// Fills the record from one feature, or passes it over with a reason. The texts are taken before
// the checks, so a record passed over already holds its number, name and comment.
ReadResult GisReader::PointOf(const gis::Feature& feature, const std::vector<int>& columns, bool sourceMeters,
                              const std::vector<bool>& metricColumns, Record& record, bool heightsInMeters) {
  PointRecord& p = record.Point;
  auto value = [&](int column) -> const gis::Value* {
    // A column with no field, an index past the feature's values and a null value all come out as
    // a null pointer, and the record's own field is then left as it was.
    const int at = column < static_cast<int>(columns.size()) ? columns[column] : -1;
    if (at < 0 || at >= static_cast<int>(feature.Values.size()) || feature.Values[at].Null) return nullptr;
    return &feature.Values[at];
  };
  auto text = [&](int column, std::string& into) {
    if (const gis::Value* v = value(column)) into = v->Text;
  };
  // A length in the source's units, from the unit of its field's name.
  auto length = [&](int column, double& into) {
    const gis::Value* v = value(column);
    if (!v) return true;
    double x = v->Number;
    // A numeric zero is zero in either unit and needs no conversion.
    if (v->Text.empty() && x == 0) {
      into = 0;
      return true;
    }
    // When there is text, it counts rather than the number. It must be a finite number from end to
    // end: "12.5 " passes after trimming, while "12.5 m" or a blank makes the caller pass the
    // point over.
    if (!v->Text.empty()) {
      char* end = nullptr;
      const std::string t = Trim(v->Text);
      x = std::strtod(t.c_str(), &end);
      if (t.empty() || *end != '\0' || !std::isfinite(x)) return false;
    }
    const bool metric = metricColumns[column];
    // Converts only when the column's unit differs from the job's: 100 in a metric column becomes
    // 328.083 in a job in feet, and 100 in a column of feet becomes 30.48006 in a job in metres.
    if (metric != sourceMeters) x = metric ? x / kUsFoot : x * kUsFoot;
    into = x;
    return true;
  };
  text(kNumber, p.PointNumber);
  p.PointNumber = Trim(p.PointNumber);
  if (const gis::Value* v = value(kName)) p.PointName = v->Text;
  text(kStation, p.Station);
  text(kOffset, p.Offset);
  for (int i = 0; i < 9; ++i) text(kA1 + i, p.Attributes[i]);
  text(kComment, p.Comment);
  if (!feature.HasPoint) return ReadResult::PassedOver(feature.Id, "no point");
  if (!std::isfinite(feature.X) || !std::isfinite(feature.Y))
    return ReadResult::PassedOver(feature.Id, "coordinates that are no numbers");
  if (!length(kElevation, p.Elevation)) return ReadResult::PassedOver(feature.Id, "an elevation that is no number");
  // Without a field of its own, the elevation is the point's height (in
  // metres in a KML, GeoJSON or GPX file, in drawing units in a DXF file).
  if (value(kElevation) == nullptr && feature.HasZ) {
    if (!std::isfinite(feature.Z)) return ReadResult::PassedOver(feature.Id, "an elevation that is no number");
    // Only a height known to be in metres, in a job in feet, is converted; otherwise it is taken
    // as it stands.
    p.Elevation = heightsInMeters && !sourceMeters ? feature.Z / kUsFoot : feature.Z;
  }
  if (!length(kGeoid, p.GeoidHeight)) return ReadResult::PassedOver(feature.Id, "a geoid height that is no number");
  if (!length(kEllipsoid, p.EllipsoidHeight))
    return ReadResult::PassedOver(feature.Id, "an ellipsoid height that is no number");
  // The coordinates go into the record just as the layer gave them, X first. No unit conversion
  // happens here, unlike the heights.
  p.SourceX = feature.X;
  p.SourceY = feature.Y;
  return ReadResult::Point(feature.Id);
}

std::optional<JobFault> GisReader::Fault(const std::string& why) const {
  return JobFault{"The source file " + Quoted(job_.Job.SourceFile) + " cannot be read as a " + FileName(kind_) +
                      ": " + why + ".",
                  "Source File"};
}

// Why a DXF file is not handed to GDAL: a binary drawing, or a NUL byte,
// which no text drawing holds and on which GDAL's reader can loop for ever.
// Empty: none.
std::string DxfFault(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that does not open gives no fault here; ReadHeader goes on to open it through the
  // library, which reports its own error.
  if (!in) return {};
  std::string chunk(1 << 16, '\0');
  bool first = true;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    // Only the bytes just read are searched. The chunk begins filled with NUL bytes, so searching
    // all of it would find one in any file shorter than 64 KiB.
    const std::string_view part(chunk.data(), n);
    if (first && part.rfind("AutoCAD Binary DXF", 0) == 0)
      return "it is a binary DXF file, which Trevo does not read: save the drawing as a text (ASCII) DXF file";
    first = false;
    if (part.find('\0') != std::string_view::npos) return "it holds a NUL byte, which no text DXF file holds";
  }
  return {};
}

// Joins a sheet row's cells into one line and gives it to the delimited reader, so a spreadsheet
// follows the same layout rules as a text file.
ReadResult GisReader::RowOf(const gis::Feature& row, const DelimFormat& format, bool& firstRecord, Record& record) {
  // The cells are the fields, whatever they hold: the line is cut at a
  // character no cell holds, and a delimiter inside a cell stays.
  DelimFormat cut = format;
  cut.Delim = kCellBreak;
  std::string line;
  bool blank = true;
  for (std::size_t i = 0; i < row.Values.size(); ++i) {
    if (i > 0) line += kCellBreak;
    std::string cell = row.Values[i].Null ? std::string() : row.Values[i].Text;
    // A line break inside a cell would split the record, and the cell break would shift the cells
    // after it, so each becomes a blank.
    for (char& c : cell)
      if (c == kCellBreak || c == '\r' || c == '\n') c = ' ';
    if (!Trim(cell).empty()) blank = false;
    line += cell;
  }
  // Rows of nothing but empty cells lie between the others.
  if (blank) return ReadResult::PassedOver(row.Id, {});
  DelimitedLineRead read = ReadDelimitedLine(line, cut, kUserLayoutRules, record.Point);
  // The rest of the row, cells apart as in a delimited line.
  for (char& c : record.Point.AnythingElse)
    if (c == kCellBreak) c = format.Delim;
  // Only a row with something in it uses up the flag. Empty rows returned earlier, so a heading
  // below them still counts as the first record.
  const bool first = std::exchange(firstRecord, false);
  if (read.Accepted) return ReadResult::Point(row.Id);
  // The empty reason is a signal: ReadPoint skips such rows silently, while a row with a reason is
  // given back as passed over.
  if (IsDelimitedHeading(first, read.CoordinateDigits)) return ReadResult::PassedOver(row.Id, {});
  return ReadResult::PassedOver(row.Id, std::move(read.Reason));
}

std::optional<JobFault> GisReader::ReadHeader(TextReader&, TextWriter*) {
  // Must come before the layer is opened, as it settles kind_ from the file's extension, and Open
  // is told that kind.
  if (gis::SheetKind(kind_) && !SheetKindOf(job_.Job.SourceFile, kind_)) return Fault(kSheetNames);
  std::string error;
  gis::Library* library = gis::LoadLibrary(error);
  if (!library) return JobFault{error, "Source File"};
  if (kind_ == gis::FileKind::kDxf) {
    // This look at the raw bytes has to come before Open, which is where GDAL first gets the file.
    const std::string why = DxfFault(job_.Job.SourceFile);
    if (!why.empty()) return Fault(why);
  }
  layer_ = library->Open(kind_, job_.Job.SourceFile, error);
  if (!layer_) return Fault(error);
  const bool meters = job_.Job.SourceUnitsLetter == "M";
  // The field map is made once per file; ReadPoint uses columns_ and metric_ for each feature that
  // is not a sheet row.
  columns_ = ColumnsOf(layer_->Fields(), meters, metric_);
  read_ = 0;
  firstRecord_ = true;
  if (gis::SheetKind(kind_)) return layouts_ ? std::nullopt : Fault("no delimited layout is chosen");
  // A KML, GeoJSON or GPX file is in latitude and longitude by its own
  // definition, which the job's fixed system stands for; a DXF file names
  // none, and is read in the system chosen.
  if (gis::LatLongKind(kind_)) return std::nullopt;
  // Any fault the check returns is the fault of the header. Without a check, the layer's own
  // system is not looked at.
  if (check_) return check_(kind_ == gis::FileKind::kDxf ? std::string() : layer_->CrsWkt(), layer_->Description());
  return std::nullopt;
}

// Gives one result a call. Only sheets go round the loop again, to get past headings and empty
// rows.
ReadResult GisReader::ReadPoint(TextReader&, TextWriter*, Record& record) {
  if (!layer_) return ReadResult::End();
  gis::Feature feature;
  for (;;) {
    switch (layer_->Read(feature)) {
      case gis::LayerReader::Next::kEnd:
        return ReadResult::End();
      case gis::LayerReader::Next::kFault:
        return ReadResult::Failure(JobFault{"The source file " + Quoted(job_.Job.SourceFile) + " cannot be read: " +
                                                layer_->Error() +
                                                ".\r\nThe job has stopped; the points after the fault are not converted.",
                                            "Source File", true});
      case gis::LayerReader::Next::kFeature:
        break;
    }
    ++read_;
    // A negative count never marks a point as the last, and the end then shows only when the layer
    // says so.
    const bool last = layer_->Count() >= 0 && read_ >= layer_->Count();
    if (!gis::SheetKind(kind_)) {
      const bool meters = job_.Job.SourceUnitsLetter == "M";
      return PointOf(feature, columns_, meters, metric_, record, gis::LatLongKind(kind_)).LastIf(last);
    }
    // A row is numbered as the sheet shows it (from 1).
    feature.Id = read_;
    ReadResult r = RowOf(feature, layouts_->ActiveInput, firstRecord_, record);
    // The heading and the empty rows give no record at all.
    if (r.What != ReadResult::Kind::kPassedOver || !r.Reason.empty()) return r.LastIf(last);
    // The last row was a heading or empty, so no record is left to carry the mark of the last one.
    if (last) return ReadResult::End();
  }
}

// ---------------------------------------------------------------------------
// Writer

GisWriter::~GisWriter() {
  // The layer goes first, since it still has its file open in the folder that is removed next.
  layer_.reset();
  RemoveFolder();
}

void GisWriter::RemoveFolder() {
  if (folder_.empty()) return;
  std::error_code ec;
  // The error code form does not throw for a failed removal, which matters because the destructor
  // calls this.
  fs::remove_all(folder_, ec);
  folder_.clear();
}

// Keeps the first reason, as later ones often only follow from it. Returning false lets callers
// write "return Fail(...)".
bool GisWriter::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

// Makes one column for each field of the layout, with its name and whether it holds numbers.
// WriteOpening creates the layer from the result and SheetRowOf fills its cells in the same order.
std::vector<gis::Field> GisWriter::SheetFieldsOf(const DelimFormat& format, bool geographic) {
  const std::vector<int> codes = DecodeFieldList(format.FieldList);
  // The header row holds the layout's captions when it shows them; fields
  // named as GDAL names them give none.
  std::vector<std::string> captions;
  // The caption line is cut at the layout's delimiter, so n delimiters give n + 1 captions, blank
  // ones included.
  if (format.ShowHeader && !format.Header.empty()) {
    const std::string header = DelimitedHeaderLine(format);
    std::size_t from = 0;
    for (;;) {
      const std::size_t at = header.find(format.Delim, from);
      captions.push_back(Trim(header.substr(from, at == std::string::npos ? std::string::npos : at - from)));
      if (at == std::string::npos) break;
      from = at + 1;
    }
  }
  std::vector<gis::Field> fields;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    gis::Field f;
    f.Name = "Field" + std::to_string(i + 1);
    if (!captions.empty()) {
      std::string caption = i < captions.size() ? Utf8Of(captions[i]) : std::string();
      // A missing caption in the third place becomes "Field 3", with a space, unlike the "Field3"
      // used when no captions are shown.
      if (caption.empty()) caption = "Field " + std::to_string(i + 1);
      // Each column's name is its own.
      for (const gis::Field& before : fields)
        if (Lower(before.Name) == Lower(caption)) caption += " (" + std::to_string(i + 1) + ")";
      f.Name = caption;
    }
    f.Kind = NumberField(codes[i], format, geographic) ? gis::Field::Type::kReal : gis::Field::Type::kText;
    fields.push_back(std::move(f));
  }
  // There is at least one column in every case, so an empty sheetFields_ in WritePoint can only
  // mean that it has not been made yet.
  if (fields.empty()) fields.push_back({"Field1", gis::Field::Type::kText, 0, 0});
  return fields;
}

// Builds the point's delimited line and cuts it back into cells, so a sheet holds what the text
// file would. Cells missing at the end of the line stay null.
gis::Feature GisWriter::SheetRowOf(const std::vector<gis::Field>& fields, const PointRecord& point,
                                   const DelimFormat& format, const FormatJob& job, std::string* notes) {
  DelimFormat cut = format;
  cut.Delim = kCellBreak;
  // A cell keeps the layout's delimiter: only this character, which no
  // text holds, is a blank.
  std::string line = BuildDelimitedLine(point, cut, DelimitedWriteSettingsOf(job), notes);
  gis::Feature f;
  f.Values.assign(fields.size(), gis::Value{});
  std::size_t from = 0;
  for (std::size_t i = 0; i < fields.size() && from <= line.size(); ++i) {
    std::size_t at = line.find(kCellBreak, from);
    // The last cell takes the rest of the line.
    if (i + 1 == fields.size()) at = std::string::npos;
    std::string cell = line.substr(from, at == std::string::npos ? std::string::npos : at - from);
    for (char& c : cell)
      if (c == kCellBreak) c = ' ';
    // One past the end stops the loop after the last cell. An empty cell after a final break
    // starts exactly at the line's size and is still taken.
    from = at == std::string::npos ? line.size() + 1 : at + 1;
    // A number column takes a real number where the whole cell parses as one, stays null for a
    // blank cell and otherwise keeps the text, so nothing written by the layout is lost.
    if (fields[i].Kind == gis::Field::Type::kReal) {
      const std::string t = Trim(cell);
      char* end = nullptr;
      const double x = std::strtod(t.c_str(), &end);
      if (!t.empty() && *end == '\0' && std::isfinite(x)) {
        f.Values[i] = gis::Value::Of(x);
      } else if (!t.empty()) {
        f.Values[i] = gis::Value::Of(Utf8Of(t));  // written as text
      }
    } else if (!cell.empty()) {
      // Text cells are not trimmed, so blanks from the layout stay in the sheet.
      f.Values[i] = gis::Value::Of(Utf8Of(cell));
    }
  }
  return f;
}

bool GisWriter::WriteOpening(TextWriter&) {
  if (layer_ || !error_.empty()) return error_.empty();  // one layer for every source file of the job
  if (gis::SheetKind(kind_)) {
    // The name is checked on the file finally replaced, and it settles kind_ before the extension
    // and the layer below depend on it.
    if (!SheetKindOf(ReplacedFile(job_.Job.TargetFile), kind_)) return Fail(kSheetNames);
    if (!layouts_) return Fail("no delimited layout is chosen");
  }
  std::string error;
  gis::Library* library = gis::LoadLibrary(error);
  if (!library) return Fail(error);
  const fs::path replaced = ReplacedFile(job_.Job.TargetFile);
  std::string name = replaced.filename().string();
  // GDAL writes a spreadsheet through its zip file system, which takes a
  // folder whose name holds ".xlsx." or ".ods." for the archive.
  if (gis::SheetKind(kind_))
    for (char& c : name)
      if (c == '.') c = '-';
  // The folder lies beside the target and thus normally on the same file system, which the renames
  // in WriteClosing need. For "job.xlsx" the name starts ".job-xlsx.trevo-gis-".
  std::string tmpl = (replaced.parent_path() / ("." + name + ".trevo-gis-XXXXXX")).string();
  // mkdtemp writes the real name over the six X's, so folder_ may be set only after it succeeds.
  // From then on the destructor removes the folder.
  if (!::mkdtemp(tmpl.data())) return Fail(std::string("no folder can be made beside it: ") + std::strerror(errno));
  folder_ = tmpl;
  // The Shapefile's files take the target's name, which the driver writes
  // into none of them.
  const std::string stem = kind_ == gis::FileKind::kShapefile ? replaced.stem().string() : "points";
  file_ = folder_ / (stem + Extension(kind_));
  const bool meters = job_.Job.TargetUnitsLetter == "M";
  if (gis::SheetKind(kind_)) {
    sheetFields_ = SheetFieldsOf(layouts_->ActiveOutput, IsGeographic(job_.Job.TargetProjection));
    // A sheet is created with an empty tag and an empty coordinate system, and with the layout's
    // columns in place of the fixed ones.
    layer_ = library->Create(kind_, file_.string(), "points", {}, {}, sheetFields_, meters, error);
  } else {
    layer_ = library->Create(kind_, file_.string(), stem, tag_, crs_, GisFieldsFor(meters, factors_), meters, error);
  }
  if (!layer_) return Fail(error);
  return true;
}

// Builds the feature for every kind but spreadsheets. All 21 values are set out by Column,
// whatever the layer has fields for.
gis::Feature GisWriter::FeatureOf(const PointRecord& p) const {
  gis::Feature f;
  f.HasPoint = true;
  if (IsGeographic(job_.Job.TargetProjection)) {
    f.Y = UnpackDms(p.TargetY);
    // Geographic targets hold packed degrees, minutes and seconds. The longitude comes out
    // negative, that is west, whatever the sign of TargetX: 1234530 gives -123.758333.
    f.X = -std::fabs(UnpackDms(p.TargetX));
  } else {
    f.X = p.TargetX;
    f.Y = p.TargetY;
  }
  const bool meters = job_.Job.TargetUnitsLetter == "M";
  if (gis::LatLongKind(kind_)) {
    // Heights in metres, as these files hold them.
    f.X = NineDecimals(f.X);
    f.Y = NineDecimals(f.Y);
    // Rounded to a tenth of a millimetre: an elevation of 100 feet is written as 30.4801.
    f.Z = std::round((meters ? p.Elevation : p.Elevation * kUsFoot) * 1e4) / 1e4;
    f.HasZ = true;
  } else if (kind_ == gis::FileKind::kDxf) {
    f.Z = p.Elevation;
    f.HasZ = true;
    char elevation[40];
    std::snprintf(elevation, sizeof elevation, "%.3f", p.Elevation);
    // A point without a name is labelled with its number.
    const std::string name = Trim(p.PointName).empty() ? Trim(p.PointNumber) : Trim(p.PointName);
    // The name beside the point, the elevation under it: text a unit high
    // (a foot or a metre; in latitude and longitude, about a metre).
    const double height = IsGeographic(job_.Job.TargetProjection) ? 1e-5 : 1.0;
    // Both labels start a fifth of the text height to the right. With a height of 1 the
    // elevation's base lies 1.4 below the point.
    f.Labels = {{f.X + height / 5, f.Y, height, Utf8Of(name)},
                {f.X + height / 5, f.Y - height * 1.4, height, elevation}};
  }
  f.Values.resize(kAllColumns);
  f.Values[kNumber] = TextValue(p.PointNumber);
  f.Values[kName] = TextValue(p.PointName);
  // An elevation of 0 is a real height and is written; a geoid or ellipsoid height of 0 means
  // there is none and stays null.
  f.Values[kElevation] = LengthValue(p.Elevation, false);
  f.Values[kGeoid] = LengthValue(p.GeoidHeight, true);
  f.Values[kEllipsoid] = LengthValue(p.EllipsoidHeight, true);
  f.Values[kStation] = TextValue(p.Station);
  f.Values[kOffset] = TextValue(p.Offset);
  for (int i = 0; i < 9; ++i) f.Values[kA1 + i] = TextValue(p.Attributes[i]);
  f.Values[kComment] = TextValue(p.Comment);
  // A layer without the factor fields takes the values before them alone.
  f.Values[kTheta] = TextValue(p.ThetaAngle);
  // Without plane factors the three values stay null, so no misleading zeros are written.
  if (p.Factors.Plane) {
    f.Values[kGridScale] = gis::Value::Of(p.Factors.GridScale);
    f.Values[kElevationFactor] = gis::Value::Of(p.Factors.ElevationFactor);
    f.Values[kCombined] = gis::Value::Of(p.Factors.Combined);
  }
  return f;
}

// Packs a feature into bytes for FollowOn: X, Y, a mark for Z, Z itself, the labels, then the
// values. Each text has its length before it, so it may hold any byte. HasPoint is not packed;
// Decode sets it and FollowOn clears it for sheets.
std::string GisWriter::Encoded(const gis::Feature& f) {
  std::string out;
  PutF64(out, f.X);
  PutF64(out, f.Y);
  out += f.HasZ ? 'z' : '-';
  PutF64(out, f.Z);
  PutU32(out, static_cast<uint32_t>(f.Labels.size()));
  for (const gis::Feature::Label& label : f.Labels) {
    PutF64(out, label.X);
    PutF64(out, label.Y);
    PutF64(out, label.Height);
    PutU32(out, static_cast<uint32_t>(label.Text.size()));
    out += label.Text;
  }
  PutU32(out, static_cast<uint32_t>(f.Values.size()));
  for (const gis::Value& v : f.Values) {
    if (v.Null) {
      // Each value starts with a letter: n for null, d for a number, t for text. A value with
      // empty text is taken for a number, so empty text has to arrive as null, which TextValue and
      // SheetRowOf see to.
      out += 'n';
    } else if (v.Text.empty()) {
      out += 'd';
      PutF64(out, v.Number);
    } else {
      out += 't';
      PutU32(out, static_cast<uint32_t>(v.Text.size()));
      out += v.Text;
    }
  }
  return out;
}

// Reads what Encoded packed, in the same order. On false, f may be partly filled and must not be
// used.
bool GisWriter::Decode(std::string_view in, gis::Feature& f) {
  std::size_t at = 0;
  auto take = [&](void* into, std::size_t n) {
    // at never passes the size, so this subtraction cannot wrap round, and nothing is copied
    // beyond the end.
    if (in.size() - at < n) return false;
    std::memcpy(into, in.data() + at, n);
    at += n;
    return true;
  };
  uint32_t count = 0;
  char z = 0;
  // Each label or value takes at least one byte, so a count above the whole size is wrong.
  // Refusing it here avoids reserving a huge list for damaged input.
  if (!take(&f.X, 8) || !take(&f.Y, 8) || !take(&z, 1) || (z != 'z' && z != '-') || !take(&f.Z, 8) ||
      !take(&count, 4) || count > in.size())
    return false;
  f.HasZ = z == 'z';
  f.Labels.assign(count, gis::Feature::Label{});
  for (gis::Feature::Label& label : f.Labels) {
    uint32_t n = 0;
    if (!take(&label.X, 8) || !take(&label.Y, 8) || !take(&label.Height, 8) || !take(&n, 4) || in.size() - at < n)
      return false;
    label.Text.assign(in.data() + at, n);
    at += n;
  }
  if (!take(&count, 4) || count > in.size()) return false;
  f.HasPoint = true;
  f.Values.assign(count, gis::Value{});
  for (gis::Value& v : f.Values) {
    char kind = 0;
    if (!take(&kind, 1)) return false;
    if (kind == 'n') continue;
    // Set before the value is read, as a value counts as null until told otherwise.
    v.Null = false;
    if (kind == 'd') {
      if (!take(&v.Number, 8)) return false;
    } else if (kind == 't') {
      uint32_t n = 0;
      if (!take(&n, 4) || in.size() - at < n) return false;
      v.Text.assign(in.data() + at, n);
      at += n;
    } else {
      return false;
    }
  }
  // Bytes left over mean that the two formats disagree, so they count as a failure too.
  return at == in.size();
}

// The one place where points enter the layer. written_ grows only after a successful write, and
// WriteClosing and CopyInto depend on that count.
bool GisWriter::Put(const gis::Feature& f) {
  if (!error_.empty()) return false;
  if (!layer_) return Fail("the file was not opened");
  if (!layer_->Write(f)) return Fail(layer_->Error());
  ++written_;
  return true;
}

WriteResult GisWriter::WritePoint(TextWriter& target, Record& record) {
  std::string notes;
  if (gis::SheetKind(kind_)) {
    if (sheetFields_.empty()) {
      if (!layouts_) return WriteResult::Refused("no delimited layout is chosen");
      // The columns are made here when WriteOpening has not made them in this writer, so a writer
      // without a layer can still prepare rows.
      sheetFields_ = SheetFieldsOf(layouts_->ActiveOutput, IsGeographic(job_.Job.TargetProjection));
    }
  }
  const gis::Feature f = gis::SheetKind(kind_)
                             ? SheetRowOf(sheetFields_, record.Point, layouts_->ActiveOutput, job_, &notes)
                             : FeatureOf(record.Point);
  // The job's own target (a typed point): straight into the file. Lines
  // made ahead on a thread carry the point's values to FollowOn.
  if (!target.Path().empty()) return Put(f) ? WriteResult::Written(std::move(notes)) : WriteResult::Refused(error_);
  target.Write(Encoded(f));
  return WriteResult::Written(std::move(notes));
}

// Returns nothing: a failure goes into error_, which WriteClosing turns into its false result. The
// bytes are cleared in each case, and an empty string adds no point.
void GisWriter::FollowOn(std::string& lines) {
  gis::Feature f;
  if (!lines.empty()) {
    if (Decode(lines, f)) {
      if (gis::SheetKind(kind_)) f.HasPoint = false;  // a row of cells only
      Put(f);
    } else {
      Fail("a point's values were lost on the way to the file");
    }
  }
  lines.clear();
}

// Closes the layer, then copies GDAL's finished file into the target in pieces of 256 KiB, adding
// the tag on the way. The layer is gone afterwards, whether or not closing worked.
bool GisWriter::CopyInto(TextWriter& target) {
  if (!layer_) return Fail("the file was not opened");
  // Closing comes before reading because GDAL may write the rest of its file only then. The error
  // text is fetched before the reset, as it belongs to the layer.
  const bool closed = layer_->Close();
  if (!closed) Fail(layer_->Error());
  layer_.reset();
  if (!closed) return false;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return Fail("GDAL's file " + file_.string() + " cannot be read back");
  std::string chunk(1 << 18, '\0');
  bool first = true;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize n = in.gcount();
    if (n <= 0) continue;
    std::string_view part(chunk.data(), static_cast<std::size_t>(n));
    std::string tagged;
    // Only the first piece is searched for the tag's place. The view then points into tagged,
    // which lives until the end of this round, after the write.
    if (first && WithTag(part, tagged)) part = tagged;
    first = false;
    if (!target.Write(part)) return false;
  }
  if (in.bad()) return Fail("GDAL's file " + file_.string() + " cannot be read back");
  target.Mark(written_);
  return true;
}

// Puts the job's tag into the start of a DXF, KML or GPX file. Returns false, with tagged
// untouched, for the other kinds, for an empty tag or when the place is not found; the start is
// then copied as it is.
bool GisWriter::WithTag(std::string_view start, std::string& tagged) const {
  if (tag_.empty()) return false;
  std::size_t at = std::string_view::npos;
  std::string insert;
  if (kind_ == gis::FileKind::kDxf) {
    // A comment after the header section.
    const std::size_t end = start.find("\nENDSEC\n");
    if (end == std::string_view::npos) return false;
    // Eight is the length of the marker with both line ends, so the insert begins on a line of its
    // own. Group code 999 marks a comment in DXF.
    at = end + 8;
    insert = "999\n" + tag_ + "\n";
  } else if (kind_ == gis::FileKind::kKml) {
    // The document's description.
    const std::size_t document = start.find("<Document");
    // Looking for the ">" separately lets the tag pass over any attributes of the element.
    const std::size_t end = document == std::string_view::npos ? document : start.find('>', document);
    if (end == std::string_view::npos) return false;
    at = end + 1;
    insert = "<description>" + XmlEscaped(Utf8Of(tag_)) + "</description>";
  } else if (kind_ == gis::FileKind::kGpx) {
    // The description in the file's metadata, before its bounds.
    const std::size_t metadata = start.find("<metadata>");
    if (metadata == std::string_view::npos) return false;
    // Ten is the length of "<metadata>", so the text lands just inside the element.
    at = metadata + 10;
    insert = "<desc>" + XmlEscaped(Utf8Of(tag_)) + "</desc>";
  } else {
    return false;
  }
  tagged.assign(start.substr(0, at));
  tagged += insert;
  tagged += start.substr(at);
  return true;
}

bool GisWriter::WriteClosing(TextWriter& target) {
  if (!error_.empty()) return false;
  if (kind_ == gis::FileKind::kShapefile && layer_) {
    // Closed before any file is moved or read, so that all of them are complete.
    if (!layer_->Close()) return Fail(layer_->Error());
    layer_.reset();
    // The Shapefile's other files replace those beside the target, the .shp
    // last (the job's own rename); a job that wrote nothing over an
    // existing target leaves them all alone.
    std::error_code ec;
    const fs::path replaced = ReplacedFile(job_.Job.TargetFile);
    if (written_ == 0 && fs::exists(replaced, ec)) return true;
    for (const char* ext : {".shx", ".dbf", ".prj", ".cpg"}) {
      const fs::path from = fs::path(file_).replace_extension(ext);
      // A file that GDAL did not make is skipped, and one of that name beside the target then
      // stays.
      if (!fs::exists(from, ec)) continue;
      fs::rename(from, fs::path(replaced).replace_extension(ext), ec);
      if (ec) return Fail("its " + std::string(ext) + " file cannot be put beside it: " + ec.message());
    }
    std::ifstream in(file_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return Fail("GDAL's file " + file_.string() + " cannot be read back");
    if (!target.Write(bytes)) return false;
    target.Mark(written_);
    return true;
  }
  return CopyInto(target);
}

// Saves the points written before a job stopped, for the kinds that are one file. Returns false
// when there is nothing to keep, after an error or without an open layer.
bool GisWriter::WriteUnfinished(TextWriter& target) {
  // A Shapefile's .shp alone holds no points anybody could read.
  if (kind_ == gis::FileKind::kShapefile || !error_.empty() || !layer_) return false;
  return CopyInto(target);
}

}  // namespace trevo
