#include "geodb/csvsource.h"

#include <algorithm>
#include <filesystem>

#include "core/numbers.h"

namespace trevo {

namespace {

constexpr char kCrLf[] = "\r\n";

std::string FileNameOf(const std::filesystem::path& path) { return path.filename().string(); }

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
  const std::size_t dot = ToUpper(name).find(".CSV");
  if (dot != std::string::npos && dot > 0) {
    std::string pattern = name;
    pattern[dot - 1] = '?';
    names = fs.ListFolder(folder.empty() ? "." : folder, pattern);
    std::sort(names.begin(), names.end(), LessByName);
  }
  csv.SheetFiles.fill({});
  const int found = static_cast<int>(names.size());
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
  const SheetAnswer answer = ask ? ask(text, "Multiple Map Sheets") : SheetAnswer::kYes;
  int count = n;
  if (answer == SheetAnswer::kNo) count = 1;
  if (answer == SheetAnswer::kCancel) count = 0;
  if (count == 1) {
    csv.SheetFiles.fill({});
    csv.SheetFiles[0] = chosenPath;
  }
  csv.SheetCount = static_cast<uint8_t>(count);
  return count;
}
// Scan

GeodeticScan ScanGeodeticCsv(GeodeticCsvSettings& csv) {
  csv.Has2011 = csv.Has2007 = csv.Has1996 = csv.Has1986 = csv.HasNad27 = false;
  csv.ZoneNorth = csv.ZoneCentral = csv.ZoneSouth = csv.ZoneShore = false;
  csv.HasNgvd29 = csv.HasNavd88 = false;
  csv.ZoneSuffix.clear();
  csv.CountyName.clear();
  SetDefaultGeodeticColumns(csv);

  GeodeticScan scan;
  GeodeticRecord record;
  auto present = [&](int f) { return ParseNumber(record.F[static_cast<std::size_t>(f)]) > 0; };
  for (int s = 0; s < csv.SheetCount && s < GeodeticCsvSettings::kMaxSheets; ++s) {
    const std::string& path = csv.SheetFiles[static_cast<std::size_t>(s)];
    TextReader file;
    if (!file.Open(path)) {
      scan.Problems.push_back(FileNameOf(path) + ": " + file.Error());
      continue;
    }
    bool first = true;
    while (!file.AtEndOfStream()) {
      std::string line = file.ReadLine();
      if (file.Failed()) break;
      bool header = IsGeodeticHeader(line);
      if (first && s == 0 && !header && IsUnknownHeader(line)) {
        // Column names of some other layout: the default positions would
        // read its columns as data sets they are not.
        scan.Problems.push_back(FileNameOf(path) +
                                ": the first line names no column this program reads (NAME, GSID, NAD83(11)LAT, "
                                "NAD83(11)LON, ...).");
        header = true;
      }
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
        csv.FieldCount = static_cast<uint8_t>(std::min(count, 255));
        if (header && scan.Problems.empty() && !PlacesCoordinates(csv))
          scan.Problems.push_back(FileNameOf(path) + ": the first line names no latitude and longitude columns.");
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
  csv.ZoneFilter = csv.CountyName;

  if (csv.Has2011) scan.Horizontal.push_back("NAD83(2011) ADJ.");
  if (csv.Has2007) scan.Horizontal.push_back("NAD83(2007) ADJ.");
  if (csv.Has1996) scan.Horizontal.push_back("NAD83(1996) ADJ.");
  if (csv.Has1986) scan.Horizontal.push_back("NAD83(1986) ADJ.");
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

}  // namespace trevo
