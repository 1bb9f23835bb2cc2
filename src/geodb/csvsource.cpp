/*
 * Turns county geodetic CSV sheets into point records, one station at a time. FindMapSheets
 * settles which sibling sheets belong to the job, ScanGeodeticCsv reads them through once to learn
 * the column layout and which data sets, zones and heights occur, and ReadGeodeticRecord then
 * delivers usable stations into the application state. The scan must come before the reader,
 * because both split lines with the Columns and FieldCount that the scan stores in
 * GeodeticCsvSettings. Lines that yield no point are tallied in FormatJobValues, which
 * GeodeticCsvSummary turns into text.
 */
#include "geodb/csvsource.h"

#include <algorithm>
#include <filesystem>

#include "core/numbers.h"

namespace trevo {

// The order matters: an index here is also the index into Columns and the case number in FieldOf,
// and index + 1 is the default column. The NAD83(11) pair stands last, at columns 16 and 17,
// although it fills F[0] and F[1].
const char* const kGeodeticHeaderNames[GeodeticCsvSettings::kColumns] = {
    "NAME",         "NAD83(07)LAT", "NAD83(07)LON", "NAD83(96)LAT", "NAD83(96)LON", "NAD83(86)LAT",
    "NAD83(86)LON", "NAD27_LAT",    "NAD27_LON",    "REF_LAT",      "REF_LON",      "NAVD88",
    "NGVD29",       "COUNTY ZONE",  "GSID",         "NAD83(11)LAT", "NAD83(11)LON"};

namespace {

constexpr char kCrLf[] = "\r\n";

// Gives the layout used when no header says otherwise: name i sits in column i + 1, so NAME is
// column 1.
void SetDefaultColumns(GeodeticCsvSettings& csv) {
  for (int i = 0; i < GeodeticCsvSettings::kColumns; ++i) csv.Columns[i] = static_cast<uint8_t>(i + 1);
  csv.FieldCount = GeodeticCsvSettings::kColumns;
}

// The record field a header name fills.
std::string& FieldOf(GeodeticRecord& record, int nameIndex) {
  // F holds latitude and longitude pairs first, then the two heights. Indexes 15 and 16 go to F[0]
  // and F[1], and the others shift up by one: index 1 fills F[2], index 12 (NGVD29) fills F[13].
  // ColumnOfField is the inverse of this mapping, so the two must change together.
  switch (nameIndex) {
    case 0: return record.StationName;
    case 13: return record.CountyZone;
    case 14: return record.StationId;
    case 15: return record.F[0];
    case 16: return record.F[1];
    default: return record.F[static_cast<std::size_t>(nameIndex + 1)];
  }
}

// The position (1-based) of the column holding F[f].
int ColumnOfField(const GeodeticCsvSettings& csv, int f) {
  // Undoes FieldOf for F only: F[0] gives name index 15, F[2] gives 1, F[13] gives 12. The result
  // is 0 when the header lacked that name.
  const int nameIndex = f <= 1 ? 15 + f : f - 1;
  return csv.Columns[static_cast<std::size_t>(nameIndex)];
}

std::string FileNameOf(const std::filesystem::path& path) { return path.filename().string(); }

// Sorts without regard to case; names that differ only in case fall back to an exact comparison,
// so the order does not depend on how the folder was listed.
bool LessByName(const std::string& a, const std::string& b) {
  const std::string ua = ToUpper(a), ub = ToUpper(b);
  return ua != ub ? ua < ub : a < b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Map sheets

int FindMapSheets(const FileSystem& fs, const std::string& chosenPath, GeodeticCsvSettings& csv,
                  const SheetQuestion& ask) {
  const std::filesystem::path chosen(chosenPath);
  const std::string folder = chosen.parent_path().string();
  const std::string name = FileNameOf(chosen);
  std::vector<std::string> names;
  // Sheets of one county differ in the single character before the extension: "COOK1.csv" becomes
  // the pattern "COOK?.csv". A name without ".CSV", or with nothing before it, gets no search and
  // is processed alone.
  const std::size_t dot = ToUpper(name).find(".CSV");
  if (dot != std::string::npos && dot > 0) {
    std::string pattern = name;
    pattern[dot - 1] = '?';
    names = fs.ListFolder(folder.empty() ? "." : folder, pattern);
    std::sort(names.begin(), names.end(), LessByName);
  }
  csv.SheetFiles.fill({});
  const int found = static_cast<int>(names.size());
  // With no match, or just one, the chosen path is used as given and no question is asked.
  if (found <= 1) {
    csv.SheetFiles[0] = chosenPath;
    csv.SheetCount = 1;
    return 1;
  }
  // More sheets than one job reads: the first ones by name, the chosen one
  // always among them.
  if (found > GeodeticCsvSettings::kMaxSheets) {
    const auto at = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return EqualsNoCase(n, name); });
    const std::ptrdiff_t index = at - names.begin();
    // A chosen sheet sorted beyond the limit takes the last slot kept, before the resize drops the
    // rest of the list.
    if (at != names.end() && index >= GeodeticCsvSettings::kMaxSheets) {
      names[GeodeticCsvSettings::kMaxSheets - 1] = *at;
    }
    names.resize(GeodeticCsvSettings::kMaxSheets);
  }
  const int n = static_cast<int>(names.size());
  for (int i = 0; i < n; ++i) {
    csv.SheetFiles[static_cast<std::size_t>(i)] = (std::filesystem::path(folder) / names[static_cast<std::size_t>(i)]).string();
  }
  std::string text = "The current folder has " + std::to_string(found) + " map sheets for this county." + kCrLf;
  if (found > n) text += "One job reads at most " + std::to_string(n) + " of them: the first by name." + kCrLf;
  text += "Do you want to process " + (n == 2 ? std::string("both") : "all " + std::to_string(n)) + "?";
  // Without a question callback all the sheets are taken, as if the answer were yes.
  const SheetAnswer answer = ask ? ask(text, "Multiple Map Sheets") : SheetAnswer::kYes;
  int count = n;
  if (answer == SheetAnswer::kNo) count = 1;
  if (answer == SheetAnswer::kCancel) count = 0;
  // Answering no keeps the sheet the user picked, which need not be the first by name. A cancel
  // gives a count of 0, which makes the scan read no sheet.
  if (count == 1) {
    csv.SheetFiles.fill({});
    csv.SheetFiles[0] = chosenPath;
  }
  csv.SheetCount = static_cast<uint8_t>(count);
  return count;
}

// ---------------------------------------------------------------------------
// Lines and records

std::string NextCsvField(std::string& line) {
  // Takes the field off the front of line, so repeated calls walk through it: "A, B" gives "A",
  // then "B", and after that empty strings. Every comma separates, even one inside quotes.
  const std::size_t comma = line.find(',');
  std::string field;
  if (comma == std::string::npos) {
    field = Trim(line);
    line.clear();
  } else {
    field = Trim(std::string_view(line).substr(0, comma));
    line.erase(0, comma + 1);
  }
  return field;
}

// A line counts as a header when any of its trimmed fields is NAME in any case, wherever that
// column stands.
bool IsGeodeticHeader(const std::string& line) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    const std::string_view field =
        std::string_view(line).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (EqualsNoCase(Trim(field), "NAME")) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

// Takes the line by value because splitting consumes it. Fields missing at the end of a short line
// come out empty, and fields beyond FieldCount are ignored.
void SplitGeodeticRecord(std::string line, const GeodeticCsvSettings& csv, GeodeticRecord& record) {
  record = GeodeticRecord{};
  for (int n = 1; n <= csv.FieldCount; ++n) {
    std::string field = NextCsvField(line);
    for (int i = 0; i < GeodeticCsvSettings::kColumns; ++i) {
      // Columns are numbered from 1, so an entry of 0 (a name the header lacks) never matches and
      // its record field stays empty.
      if (csv.Columns[static_cast<std::size_t>(i)] == n) {
        FieldOf(record, i) = std::move(field);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Scan

GeodeticScan ScanGeodeticCsv(GeodeticCsvSettings& csv) {
  // Everything found by an earlier scan is cleared first, since the flags below are only ever
  // switched on.
  csv.Has2011 = csv.Has2007 = csv.Has1996 = csv.Has1986 = csv.HasNad27 = false;
  csv.ZoneNorth = csv.ZoneCentral = csv.ZoneSouth = csv.ZoneShore = false;
  csv.HasNgvd29 = csv.HasNavd88 = false;
  csv.ZoneSuffix.clear();
  csv.CountyName.clear();
  SetDefaultColumns(csv);

  GeodeticScan scan;
  GeodeticRecord record;
  // Zero or a negative value counts as absent; a data set needs both its latitude and its
  // longitude on the same line to be offered.
  auto present = [&](int f) { return ParseNumber(record.F[static_cast<std::size_t>(f)]) > 0; };
  for (int s = 0; s < csv.SheetCount && s < GeodeticCsvSettings::kMaxSheets; ++s) {
    const std::string& path = csv.SheetFiles[static_cast<std::size_t>(s)];
    TextReader file;
    if (!file.Open(path)) {
      // A sheet that fails to open is reported and the scan goes on with the next one. If it is
      // the first sheet, the default columns stay in force.
      scan.Problems.push_back(FileNameOf(path) + ": " + file.Error());
      continue;
    }
    bool first = true;
    while (!file.AtEndOfStream()) {
      std::string line = file.ReadLine();
      if (file.Failed()) break;
      const bool header = IsGeodeticHeader(line);
      // The layout comes from the first sheet alone and holds for all the others. When this line
      // is data, only the field count is taken from it: 15 fields leave the NAD83(11) pair at
      // columns 16 and 17, which the reader then treats as not in these sheets.
      if (first && s == 0) {
        // The first line of the first sheet gives the number of fields, and
        // when it is a header, the positions of the columns it names.
        // A header names every column it has: a name it lacks has no column
        // (its default position would read some other column of this layout).
        if (header) csv.Columns.fill(0);
        std::string rest = line;
        int count = 0;
        bool more = true;
        while (more) {
          more = rest.find(',') != std::string::npos;
          const std::string field = NextCsvField(rest);
          ++count;
          if (header && count <= 255) {
            for (int i = 0; i < GeodeticCsvSettings::kColumns; ++i) {
              if (field == kGeodeticHeaderNames[i]) csv.Columns[static_cast<std::size_t>(i)] = static_cast<uint8_t>(count);
            }
          }
        }
        // FieldCount is eight bits wide, so the count is capped to keep it from wrapping round.
        csv.FieldCount = static_cast<uint8_t>(std::min(count, 255));
      }
      first = false;
      if (header || Trim(line).empty()) continue;
      SplitGeodeticRecord(std::move(line), csv, record);
      if (present(0) && present(1)) csv.Has2011 = true;
      if (present(2) && present(3)) csv.Has2007 = true;
      if (present(4) && present(5)) csv.Has1996 = true;
      if (present(6) && present(7)) csv.Has1986 = true;
      if (present(8) && present(9)) csv.HasNad27 = true;
      if (present(12)) csv.HasNavd88 = true;
      if (present(13)) csv.HasNgvd29 = true;
      const std::string& zone = record.CountyZone;
      if (zone.empty()) continue;
      // The text before " - " is the county and the rest selects the zone: "Lake - North" gives
      // the county "Lake" and sets ZoneNorth. Without a dash the whole text is the county name.
      // The last station with a zone decides CountyName.
      const std::size_t dash = zone.find(" - ");
      if (dash == std::string::npos) {
        csv.CountyName = zone;
        continue;
      }
      csv.CountyName = Trim(std::string_view(zone).substr(0, dash));
      const std::string upper = ToUpper(zone);
      if (upper.find("- SOUTH") != std::string::npos) {
        csv.ZoneSouth = true;
      } else if (upper.find("- CENTRAL") != std::string::npos) {
        csv.ZoneCentral = true;
      } else if (upper.find("- NORTH") != std::string::npos) {
        csv.ZoneNorth = true;
      } else if (upper.find("- LAKE (NORTH SHORE)") != std::string::npos) {
        csv.ZoneShore = true;
      }
    }
    if (file.Failed()) scan.Problems.push_back(FileNameOf(path) + ": " + file.Error());
  }
  // The filter starts as the county name; the reader compares it with the whole CountyZone text of
  // a station, not just the part before the dash.
  csv.ZoneFilter = csv.CountyName;

  if (csv.Has2011) scan.Horizontal.push_back("NAD83(2011) ADJ.");
  if (csv.Has2007) scan.Horizontal.push_back("NAD83(2007) ADJ.");
  if (csv.Has1996) scan.Horizontal.push_back("NAD83(1996) ADJ.");
  if (csv.Has1986) scan.Horizontal.push_back("NAD83(1986) ADJ.");
  // Offered whatever the sheets hold, unlike the other sets, which need at least one station with
  // both coordinates.
  scan.Horizontal.push_back("Reference Coords.");
  if (csv.HasNad27) scan.Horizontal.push_back("NAD27");

  if (EqualsNoCase(csv.CountyName, "Lake") && csv.ZoneShore) scan.Zones.push_back("Lake County");
  if (csv.ZoneNorth) scan.Zones.push_back("North");
  if (csv.ZoneCentral) scan.Zones.push_back("Central");
  if (csv.ZoneSouth) scan.Zones.push_back("South");
  if (csv.ZoneShore) scan.Zones.push_back("North Shore");

  if (csv.HasNavd88) scan.Vertical.push_back("NAVD88");
  if (csv.HasNgvd29) scan.Vertical.push_back("NGVD29");
  return scan;
}

// ---------------------------------------------------------------------------
// Reader

ReadResult ReadGeodeticRecord(TextReader& source, AppState& state) {
  const GeodeticCsvSettings& csv = state.GeodeticCsv;
  FormatJobValues& values = state.Formats;
  PointRecord& p = state.Point;
  // HorizontalSet is the 1-based place of the latitude in F, with the longitude right after it: 3
  // selects F[2] and F[3]. The limit of 12 keeps the longitude within F[13].
  const int latitudeField = csv.HorizontalSet - 1;
  if (latitudeField < 0 || latitudeField > 12) {
    state.EndOfSource = true;
    return ReadResult::End();
  }
  GeodeticRecord record;
  while (true) {
    if (source.AtEndOfStream()) {
      state.EndOfSource = true;
      return ReadResult::End();
    }
    std::string line = source.ReadLine();
    // A read failure also returns End, but leaves EndOfSource unset, which tells it apart from a
    // normal end.
    if (source.Failed()) return ReadResult::End();
    const int64_t lineNumber = source.LineNumber();
    if (Trim(line).empty()) continue;
    if (IsGeodeticHeader(line)) {
      if (lineNumber > 1) ++values.CsvHeadersSkipped;
      continue;
    }
    // Counted before the line is moved into the split, which would otherwise leave nothing to
    // count.
    const int fields = static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
    SplitGeodeticRecord(std::move(line), csv, record);
    auto unreadable = [&](const std::string& why) {
      values.CsvUnreadable.push_back(FileNameOf(source.Path()) + " line " + std::to_string(lineNumber) + ": " + why);
    };
    // Only the two coordinate columns have to be there; a line cut short after them is still read,
    // with its later fields empty.
    const int need = std::max(ColumnOfField(csv, latitudeField), ColumnOfField(csv, latitudeField + 1));
    // A set whose columns lie beyond the sheets' field count is no set of
    // these sheets: its stations are passed over, not unreadable.
    if (need > csv.FieldCount) {
      ++values.CsvPassedOver;
      continue;
    }
    if (fields < need) {
      unreadable("too few fields");
      continue;
    }
    const std::string& latText = record.F[static_cast<std::size_t>(latitudeField)];
    const std::string& lonText = record.F[static_cast<std::size_t>(latitudeField + 1)];
    // An empty coordinate is not an error here: the station just lacks this set, and goes on to
    // the test for positive values. Text that is not a number makes the line unreadable.
    if ((!latText.empty() && !StrictNumber(latText)) || (!lonText.empty() && !StrictNumber(lonText))) {
      unreadable("a coordinate is no number");
      continue;
    }
    const double latitude = NumericValue(latText);
    const double longitude = NumericValue(lonText);
    // Written as a negated comparison so that a value that is not a number is passed over too.
    if (!(latitude > 0) || !(longitude > 0) ||
        (state.Job.ZoneFilterOn && !EqualsNoCase(record.CountyZone, csv.ZoneFilter))) {
      ++values.CsvPassedOver;
      continue;
    }
    // Every field a reader owns is set, so that nothing of an earlier job or
    // point stays in the record.
    p.PointName = record.StationName;
    p.PointNumber = record.StationId;
    p.SourceY = latitude;
    p.SourceX = longitude;
    // VerticalSet is also a 1-based place in F: 13 takes NAVD88 and 14 takes NGVD29. Outside 1 to
    // 14 the elevation is 0.
    p.Elevation = csv.VerticalSet >= 1 && csv.VerticalSet <= 14
                      ? NumericValue(record.F[static_cast<std::size_t>(csv.VerticalSet - 1)])
                      : 0;
    p.AnythingElse.clear();
    for (std::string& a : p.Attributes) a.clear();
    // Marks the end together with the last point when nothing follows it. If only blank or skipped
    // lines follow, the next call finds the end instead.
    if (source.AtEndOfStream() && !source.Failed()) state.EndOfSource = true;
    return ReadResult::Point(lineNumber);
  }
}

std::string GeodeticCsvSummary(const FormatJobValues& values) {
  std::string text;
  // Puts the line break before each line but the first, so the text has no trailing break and
  // stays empty when there is nothing to report.
  auto line = [&](const std::string& s) {
    if (!text.empty()) text += kCrLf;
    text += s;
  };
  if (values.CsvPassedOver > 0)
    line(std::to_string(values.CsvPassedOver) +
         " station(s) passed over: without the chosen horizontal data set, or of another county zone.");
  if (values.CsvHeadersSkipped > 0)
    line(std::to_string(values.CsvHeadersSkipped) + " header line(s) inside the sheets skipped.");
  if (!values.CsvUnreadable.empty()) {
    line(std::to_string(values.CsvUnreadable.size()) + " line(s) could not be read and were not converted:");
    // Keeps the message to a readable length: with 45 unreadable lines, 40 are listed, followed by
    // "... and 5 more."
    constexpr std::size_t kListed = 40;
    for (std::size_t i = 0; i < values.CsvUnreadable.size() && i < kListed; ++i) line(values.CsvUnreadable[i]);
    if (values.CsvUnreadable.size() > kListed)
      line("... and " + std::to_string(values.CsvUnreadable.size() - kListed) + " more.");
  }
  return text;
}

}  // namespace trevo
