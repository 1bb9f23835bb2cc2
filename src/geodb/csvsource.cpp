/*
 * Turns one chosen county CSV into a set of sheets, a summary of what their stations hold, and the
 * zone text used to filter stations. FindMapSheets fills SheetFiles and SheetCount,
 * ScanGeodeticCsv reads those sheets to set the columns, presence flags and list items, and
 * ChooseCsvZone turns a picked zone item into a filter. They share state only through
 * GeodeticCsvSettings, so they must run in that order: the scan clears the zone suffix and county
 * name, and the choice of a bare zone such as "North" relies on the county name the scan left.
 */
#include "geodb/csvsource.h"

#include <algorithm>
#include <filesystem>

#include "core/numbers.h"

namespace trevo {

namespace {

constexpr char kCrLf[] = "\r\n";

std::string FileNameOf(const std::filesystem::path& path) { return path.filename().string(); }

// The zone texts of one county met in a scan.
struct CountyZones {
  std::string Name;  // as first met
  // Bare records a zone text with no " - " part, a county without zones; it is kept apart so that
  // such a county still gets an item of its own.
  bool Bare = false, North = false, Central = false, South = false, Shore = false;
};

// The suffix of a zone as the zone list names it; "" for none.
std::string SuffixOfZoneItem(const std::string& item) {
  // The match is exact, so these words must stay the same as the items ScanGeodeticCsv puts in
  // Zones; the suffixes in turn must match the zone text in the sheets.
  if (item == "North") return " - North";
  if (item == "Central") return " - Central";
  if (item == "South") return " - South";
  if (item == "North Shore") return " - Lake (North Shore)";
  return {};
}

// Orders without regard to case, then by the exact bytes when only case differs, so that the order
// does not depend on how the folder was listed.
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
    // Only the character before the extension varies: "Fenwick1.csv" becomes "Fenwick?.csv", which
    // also finds "Fenwick2.csv".
    pattern[dot - 1] = '?';
    names = fs.ListFolder(folder.empty() ? "." : folder, pattern);
    std::sort(names.begin(), names.end(), LessByName);
  }
  csv.SheetFiles.fill({});
  const int found = static_cast<int>(names.size());
  // Covers a listing that found nothing and a name without ".csv" too: the chosen path is taken
  // unchecked, and a file that cannot be opened comes out as a problem in the scan.
  if (found <= 1) {
    csv.SheetFiles[0] = chosenPath;
    csv.SheetCount = 1;
    return 1;
  }
  // More sheets than one job reads: the first ones by name, the chosen one
  // always among them.
  std::vector<std::string> leftOut;
  bool chosenAdded = false;
  if (found > GeodeticCsvSettings::kMaxSheets) {
    const auto at = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return EqualsNoCase(n, name); });
    const std::ptrdiff_t index = at - names.begin();
    if (at != names.end() && index >= GeodeticCsvSettings::kMaxSheets) {
      // With 9 sheets and the chosen one at index 8, it trades places with index 6; the sheet it
      // displaces falls into the left-out part, which is why that list is sorted again.
      std::swap(names[GeodeticCsvSettings::kMaxSheets - 1], *at);
      chosenAdded = true;
    }
    leftOut.assign(names.begin() + GeodeticCsvSettings::kMaxSheets, names.end());
    std::sort(leftOut.begin(), leftOut.end(), LessByName);
    names.resize(GeodeticCsvSettings::kMaxSheets);
  }
  const int n = static_cast<int>(names.size());
  for (int i = 0; i < n; ++i) {
    csv.SheetFiles[static_cast<std::size_t>(i)] = (std::filesystem::path(folder) / names[static_cast<std::size_t>(i)]).string();
  }
  std::string text = "The current folder has " + std::to_string(found) + " map sheets for this county." + kCrLf;
  if (!leftOut.empty()) {
    text += "One job reads at most " + std::to_string(n) + " of them: the first by name";
    text += chosenAdded ? " and the one chosen." : ".";
    text += kCrLf + std::string("Left out: ");
    for (std::size_t i = 0; i < leftOut.size(); ++i) text += (i > 0 ? ", " : "") + leftOut[i];
    text += "." + std::string(kCrLf);
  }
  text += "Do you want to process " + (n == 2 ? std::string("both") : "all " + std::to_string(n)) + "?";
  // With no question function the answer counts as yes, and the sheets kept above are all read.
  const SheetAnswer answer = ask ? ask(text, "Multiple Map Sheets") : SheetAnswer::kYes;
  int count = n;
  if (answer == SheetAnswer::kNo) count = 1;
  if (answer == SheetAnswer::kCancel) count = 0;
  // There are at least two sheets by now, so a count of 1 means the user said no: the chosen sheet
  // must replace the first by name.
  if (count == 1) {
    csv.SheetFiles.fill({});
    csv.SheetFiles[0] = chosenPath;
  }
  csv.SheetCount = static_cast<uint8_t>(count);
  return count;
}
// Scan

GeodeticScan ScanGeodeticCsv(GeodeticCsvSettings& csv) {
  // Everything found by an earlier scan is reset first, since the loop below only ever turns flags
  // on.
  csv.Has2011 = csv.Has2007 = csv.Has1996 = csv.Has1986 = csv.HasNad27 = false;
  csv.ZoneNorth = csv.ZoneCentral = csv.ZoneSouth = csv.ZoneShore = false;
  csv.HasNgvd29 = csv.HasNavd88 = false;
  csv.ZoneSuffix.clear();
  csv.CountyName.clear();
  SetDefaultGeodeticColumns(csv);

  GeodeticScan scan;
  GeodeticRecord record;
  std::vector<CountyZones> counties;
  // A value counts as present only when it parses above zero, so a column filled with zeros does
  // not offer its data set.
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
      // A failed read drops its line and ends this sheet; what was gathered before it stays, and
      // the fault is reported after the loop.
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
        // Works on a copy, because the whole line is still needed below when it turns out to be
        // data.
        std::string rest = line;
        int count = 0;
        bool more = true;
        while (more) {
          // Looked up before the field is taken, so the last field, which has no comma after it,
          // is still counted: "A,B,C" gives 3.
          more = rest.find(',') != std::string::npos;
          const std::string field = NextCsvField(rest);
          ++count;
          if (header && count <= 255) {
            for (int i = 0; i < GeodeticCsvSettings::kColumns; ++i) {
              // Positions count from 1 and are held in a byte, hence the limit of 255; 0 is left
              // to mean that the layout lacks the column.
              if (field == kGeodeticHeaderNames[i]) csv.Columns[static_cast<std::size_t>(i)] = static_cast<uint8_t>(count);
            }
          }
        }
        csv.FieldCount = static_cast<uint8_t>(std::min(count, 255));
        // Skipped when the header was already reported as unknown, so that one bad line gives one
        // problem.
        if (header && scan.Problems.empty() && !PlacesCoordinates(csv))
          scan.Problems.push_back(FileNameOf(path) + ": the first line names no latitude and longitude columns.");
      }
      first = false;
      if (header || Trim(line).empty()) continue;
      SplitGeodeticRecord(std::move(line), csv, record);
      // A data set is offered once a single station has both its latitude and its longitude.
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
      // Holds the latest station's county; it is right as a result only while one county is met,
      // and is cleared below otherwise.
      csv.CountyName = dash == std::string::npos ? zone : Trim(std::string_view(zone).substr(0, dash));
      auto county = std::find_if(counties.begin(), counties.end(),
                                 [&](const CountyZones& c) { return EqualsNoCase(c.Name, csv.CountyName); });
      // New counties go at the end, so the zone list follows the order in which they were met.
      if (county == counties.end()) county = counties.insert(counties.end(), CountyZones{csv.CountyName});
      if (dash == std::string::npos) {
        county->Bare = true;
        continue;
      }
      const std::string upper = ToUpper(zone);
      if (upper.find("- SOUTH") != std::string::npos) {
        csv.ZoneSouth = county->South = true;
      } else if (upper.find("- CENTRAL") != std::string::npos) {
        csv.ZoneCentral = county->Central = true;
      } else if (upper.find("- NORTH") != std::string::npos) {
        csv.ZoneNorth = county->North = true;
      } else if (upper.find("- LAKE (NORTH SHORE)") != std::string::npos) {
        csv.ZoneShore = county->Shore = true;
      }
    }
    if (file.Failed()) scan.Problems.push_back(FileNameOf(path) + ": " + file.Error());
  }
  csv.ZoneFilter = csv.CountyName;
  if (counties.size() > 1) {
    // No county stands for the others: a filter made of one of them would
    // pass the others' stations over, and convert its own in a zone chosen
    // for another county.
    csv.CountyName.clear();
    csv.ZoneFilter.clear();
  }

  if (csv.Has2011) scan.Horizontal.push_back("NAD83(2011) ADJ.");
  if (csv.Has2007) scan.Horizontal.push_back("NAD83(2007) ADJ.");
  if (csv.Has1996) scan.Horizontal.push_back("NAD83(1996) ADJ.");
  if (csv.Has1986) scan.Horizontal.push_back("NAD83(1986) ADJ.");
  // Offered whatever the scan found, as no presence flag stands for it.
  scan.Horizontal.push_back("Reference Coords.");
  if (csv.HasNad27) scan.Horizontal.push_back("NAD27");

  if (counties.size() > 1) {
    for (const CountyZones& c : counties) {
      if (c.Bare) scan.Zones.push_back(c.Name);
      if (c.North) scan.Zones.push_back(c.Name + " - North");
      if (c.Central) scan.Zones.push_back(c.Name + " - Central");
      if (c.South) scan.Zones.push_back(c.Name + " - South");
      if (c.Shore) scan.Zones.push_back(c.Name + " - North Shore");
    }
  } else {
    if (EqualsNoCase(csv.CountyName, "Lake") && csv.ZoneShore) scan.Zones.push_back("Lake County");
    if (csv.ZoneNorth) scan.Zones.push_back("North");
    if (csv.ZoneCentral) scan.Zones.push_back("Central");
    if (csv.ZoneSouth) scan.Zones.push_back("South");
    if (csv.ZoneShore) scan.Zones.push_back("North Shore");
  }

  if (csv.HasNavd88) scan.Vertical.push_back("NAVD88");
  if (csv.HasNgvd29) scan.Vertical.push_back("NGVD29");
  return scan;
}

void ChooseCsvZone(GeodeticCsvSettings& csv, const std::string& item) {
  // An item of several counties' sheets names its county.
  const std::size_t dash = item.find(" - ");
  // A name is carried by "Fenwick - North" and by a lone "Ardmoor"; "North" and "Lake County" are
  // items of a single county and keep the name the scan found.
  const bool named = dash != std::string::npos || (SuffixOfZoneItem(item).empty() && item != "Lake County");
  if (named) csv.CountyName = item.substr(0, dash);
  // "Fenwick - North" gives the suffix " - North" and the filter "Fenwick - North"; "Ardmoor"
  // gives no suffix, so its filter is the name alone.
  csv.ZoneSuffix = SuffixOfZoneItem(dash == std::string::npos ? (named ? std::string() : item) : item.substr(dash + 3));
  csv.ZoneFilter = csv.CountyName + csv.ZoneSuffix;
}

}  // namespace trevo
