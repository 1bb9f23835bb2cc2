#include "formats/survey/geodbcsv.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/numbers.h"

namespace trevo {

// The position of a name here is the index into the Columns setting and the case number in
// FieldOf, and ColumnOfGeodeticField counts on it too. Reordering the names would send fields to
// the wrong places.
const char* const kGeodeticHeaderNames[GeodeticCsvSettings::kColumns] = {
    "NAME",         "NAD83(07)LAT", "NAD83(07)LON", "NAD83(96)LAT", "NAD83(96)LON", "NAD83(86)LAT",
    "NAD83(86)LON", "NAD27_LAT",    "NAD27_LON",    "REF_LAT",      "REF_LON",      "NAVD88",
    "NGVD29",       "COUNTY ZONE",  "GSID",         "NAD83(11)LAT", "NAD83(11)LON"};

namespace {

constexpr char kCrLf[] = "\r\n";

// The record field a header name fills.
std::string& FieldOf(GeodeticRecord& record, int nameIndex) {
  // F does not follow the order of the names: the NAD83(11) pair, last in the list, comes first as
  // F[0] and F[1], and names 1 to 12 follow as F[2] to F[13]. NAVD88, name 11, is therefore F[12].
  switch (nameIndex) {
    case 0: return record.StationName;
    case 13: return record.CountyZone;
    case 14: return record.StationId;
    case 15: return record.F[0];
    case 16: return record.F[1];
    default: return record.F[static_cast<std::size_t>(nameIndex + 1)];
  }
}


std::string FileNameOf(const std::filesystem::path& path) { return path.filename().string(); }

// A coordinate or height field: empty is 0 (nothing given); blanks and tabs
// inside are ignored, as everywhere a number is read ("48 01 22.12345" is
// the packed 480122.12345); anything else must make a whole number, or the
// field is no number.
std::optional<double> FieldNumber(const std::string& text) {
  // ReadPoint takes a coordinate of 0 as none given, so a station with an empty coordinate is
  // passed over and not listed as unreadable.
  if (text.empty()) return 0.0;
  std::string packed;
  packed.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t') packed.push_back(c);
  return StrictNumber(packed);
}

}  // namespace

void SetDefaultGeodeticColumns(GeodeticCsvSettings& csv) {
  // Field numbers count from 1, since 0 means that the sheets lack the column.
  for (int i = 0; i < GeodeticCsvSettings::kColumns; ++i) csv.Columns[i] = static_cast<uint8_t>(i + 1);
  csv.FieldCount = GeodeticCsvSettings::kColumns;
}

int ColumnOfGeodeticField(const GeodeticCsvSettings& csv, int f) {
  // Undoes the mapping of FieldOf: F[0] and F[1] lead back to names 15 and 16, and F[2] to name 1.
  // Change both together.
  const int nameIndex = f <= 1 ? 15 + f : f - 1;
  return csv.Columns[static_cast<std::size_t>(nameIndex)];
}


// ---------------------------------------------------------------------------
// Lines and records

std::string NextCsvField(std::string& line) {
  // Takes the first field off the front of line. Once the last one is taken the line is empty and
  // further calls give empty fields, so a short line needs no special care.
  const std::size_t comma = line.find(',');
  std::string field;
  if (comma == std::string::npos) {
    field = Trim(line);
    line.clear();
  } else {
    // The text is copied into field before erase moves the characters the view points at.
    field = Trim(std::string_view(line).substr(0, comma));
    line.erase(0, comma + 1);
  }
  return field;
}

namespace {

// Calls f with each field of line, trimmed, until f returns true; whether it
// did.
template <typename F>
bool AnyField(const std::string& line, F f) {
  // Leaves the line as it is, unlike NextCsvField. An empty line still has one empty field, and
  // "a," has two, the second empty.
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    const std::string_view field =
        std::string_view(line).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (f(Trim(field))) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

}  // namespace

bool IsGeodeticHeader(const std::string& line) {
  // One matching field is enough, whatever the others hold and whatever their case.
  return AnyField(line, [](const std::string& field) {
    return std::any_of(std::begin(kGeodeticHeaderNames), std::end(kGeodeticHeaderNames),
                       [&](const char* name) { return EqualsNoCase(field, name); });
  });
}

bool IsUnknownHeader(const std::string& line) {
  if (line.find(',') == std::string::npos || IsGeodeticHeader(line)) return false;
  // A single empty or numeric field makes the line data: "Station,North,East" is an unknown
  // header, "Station,,East" and "PT7,480122" are not.
  return !AnyField(line, [](const std::string& field) { return field.empty() || FieldNumber(field).has_value(); });
}

bool PlacesCoordinates(const GeodeticCsvSettings& csv) {
  // The six coordinate pairs start at the even places of F; F[12] and F[13] are heights. Half a
  // pair does not count.
  for (int latitude = 0; latitude <= 10; latitude += 2) {
    if (ColumnOfGeodeticField(csv, latitude) > 0 && ColumnOfGeodeticField(csv, latitude + 1) > 0) return true;
  }
  return false;
}

void SplitGeodeticRecord(std::string line, const GeodeticCsvSettings& csv, GeodeticRecord& record) {
  // Clears what the previous line left, because fields without a column are not assigned below.
  record = GeodeticRecord{};
  for (int n = 1; n <= csv.FieldCount; ++n) {
    std::string field = NextCsvField(line);
    for (int i = 0; i < GeodeticCsvSettings::kColumns; ++i) {
      // A field whose number no name has is dropped. If two names share a number, the first in the
      // list gets the field and the other stays empty.
      if (csv.Columns[static_cast<std::size_t>(i)] == n) {
        FieldOf(record, i) = std::move(field);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Reader

std::optional<JobFault> GeodeticCsvReader::ReadHeader(TextReader& source, TextWriter*) {
  // No line is read here, so ReadPoint still finds the source where it stood.
  if (PlacesCoordinates(csv_)) return std::nullopt;
  return JobFault{"The first line of the map sheets names no latitude and longitude columns, so no station of " +
                      FileNameOf(source.Path()) + " can be read.\r\nNothing was converted.",
                  "CSV Input Error"};
}

ReadResult GeodeticCsvReader::ReadPoint(TextReader& source, TextWriter*, Record& into) {
  const GeodeticCsvSettings& csv = csv_;
  GeodeticCsvTally& values = tally_;
  PointRecord& p = into.Point;
  // HorizontalSet counts from 1 and names the latitude's place in F: 3 means F[2] and F[3], the
  // NAD83(07) pair. The limit of 12 keeps the longitude, one place on, within F[13]; a value
  // outside the range gives no points at all.
  const int latitudeField = csv.HorizontalSet - 1;
  if (latitudeField < 0 || latitudeField > 12) return ReadResult::End();
  GeodeticRecord record;
  while (true) {
    if (source.AtEndOfStream()) return ReadResult::End();
    std::string line = source.ReadLine();
    if (source.Failed()) return ReadResult::End();
    const int64_t lineNumber = source.LineNumber();
    if (Trim(line).empty()) continue;
    if (IsGeodeticHeader(line)) {
      if (lineNumber > 1) ++values.HeadersSkipped;
      continue;
    }
    // Counted before the line is moved into SplitGeodeticRecord.
    const int fields = static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
    SplitGeodeticRecord(std::move(line), csv, record);
    auto unreadable = [&](const std::string& why) {
      values.Unreadable.push_back(FileNameOf(source.Path()) + " line " + std::to_string(lineNumber) + ": " + why);
    };
    const int need = std::max(ColumnOfGeodeticField(csv, latitudeField), ColumnOfGeodeticField(csv, latitudeField + 1));
    // A set whose columns lie beyond the sheets' field count is no set of
    // these sheets: its stations are passed over, not unreadable.
    if (need > csv.FieldCount) {
      ++values.PassedOver;
      continue;
    }
    if (fields < need) {
      // Fields missing at the end of a line are empty ones left off: what
      // is missing is the chosen set's latitude and longitude.
      const int latColumn = ColumnOfGeodeticField(csv, latitudeField);
      const int lonColumn = ColumnOfGeodeticField(csv, latitudeField + 1);
      // The two columns are tested separately because the longitude may stand before the latitude.
      // With fields 3 and 4 and a line of three fields, only the longitude is missing.
      const bool both = fields < latColumn && fields < lonColumn;
      const bool latitudeMissing = fields < latColumn;
      unreadable(both ? "the chosen set's latitude and longitude (fields " + std::to_string(latColumn) + " and " +
                            std::to_string(lonColumn) + ") are missing: the line has " + std::to_string(fields) +
                            " fields"
                      : std::string("the chosen set's ") + (latitudeMissing ? "latitude (field " : "longitude (field ") +
                            std::to_string(latitudeMissing ? latColumn : lonColumn) + ") is missing: the line has " +
                            std::to_string(fields) + " fields");
      continue;
    }
    const std::optional<double> latitude = FieldNumber(record.F[static_cast<std::size_t>(latitudeField)]);
    const std::optional<double> longitude = FieldNumber(record.F[static_cast<std::size_t>(latitudeField + 1)]);
    if (!latitude || !longitude) {
      unreadable("a coordinate is no number");
      continue;
    }
    // VerticalSet 1 to 14 stands for F[0] to F[13], so 13 picks NAVD88. Any other value means no
    // height was chosen and gives elevation 0.
    const bool heightChosen = csv.VerticalSet >= 1 && csv.VerticalSet <= 14;
    const std::optional<double> height =
        heightChosen ? FieldNumber(record.F[static_cast<std::size_t>(csv.VerticalSet - 1)]) : 0.0;
    // This and the coordinate check come before the zone filter, so a line with a bad number is
    // listed even when its station belongs to another county zone.
    if (!height) {
      unreadable("the height is no number");
      continue;
    }
    // Passes over stations without the chosen set, whose empty fields were read as 0; negative
    // values go the same way. Both coordinates must be above 0.
    if (!(*latitude > 0) || !(*longitude > 0) ||
        (job_.ZoneFilterOn && !EqualsNoCase(record.CountyZone, csv.ZoneFilter))) {
      ++values.PassedOver;
      continue;
    }
    if (outside_ && outside_(*latitude, *longitude)) {
      std::string station = FileNameOf(source.Path()) + " line " + std::to_string(lineNumber);
      if (!record.StationId.empty() || !record.StationName.empty()) station += ", station";
      if (!record.StationId.empty()) station += " " + ShownText(record.StationId);
      if (!record.StationName.empty()) station += " \"" + ShownText(record.StationName) + "\"";
      values.OutsideZone.push_back(std::move(station));
    }
    // Every field a reader owns is set, so that nothing of an earlier job or
    // point stays in the record.
    p.PointName = record.StationName;
    p.PointNumber = record.StationId;
    p.SourceY = *latitude;
    p.SourceX = *longitude;
    p.Elevation = *height;
    p.AnythingElse.clear();
    for (std::string& a : p.Attributes) a.clear();
    // When blank or unusable lines follow the last station, the end is not yet known here; the
    // next call skips them and returns End instead.
    return ReadResult::Point(lineNumber).LastIf(source.AtEndOfStream() && !source.Failed());
  }
}

std::string GeodeticCsvSummary(const GeodeticCsvTally& values) {
  std::string text;
  // Puts the line break before each line but the first, so the text has none at its end and stays
  // empty when there is nothing to tell.
  auto line = [&](const std::string& s) {
    if (!text.empty()) text += kCrLf;
    text += s;
  };
  if (values.PassedOver > 0)
    line(std::to_string(values.PassedOver) +
         " station(s) passed over: without the chosen horizontal data set, or of another county zone.");
  if (values.HeadersSkipped > 0)
    line(std::to_string(values.HeadersSkipped) + " header line(s) inside the sheets skipped.");
  if (!values.Unreadable.empty()) {
    line(std::to_string(values.Unreadable.size()) + " line(s) could not be read and were not converted:");
    constexpr std::size_t kListed = 40;
    // The count above gives the full number while at most 40 entries follow: 45 bad lines show 40
    // of them and "... and 5 more."
    for (std::size_t i = 0; i < values.Unreadable.size() && i < kListed; ++i) line(values.Unreadable[i]);
    if (values.Unreadable.size() > kListed)
      line("... and " + std::to_string(values.Unreadable.size() - kListed) + " more.");
  }
  if (!values.OutsideZone.empty()) {
    line(std::to_string(values.OutsideZone.size()) +
         " station(s) lie outside the zone of the chosen coordinate system and were converted all the same:");
    constexpr std::size_t kListed = 40;
    for (std::size_t i = 0; i < values.OutsideZone.size() && i < kListed; ++i)
      line(values.OutsideZone[i] + ": outside its zone");
    if (values.OutsideZone.size() > kListed)
      line("... and " + std::to_string(values.OutsideZone.size() - kListed) + " more.");
  }
  return text;
}

}  // namespace trevo
