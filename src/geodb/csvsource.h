#pragma once
// The geodetic database CSV source: one comma-separated export per county map
// sheet, one control station per line, with latitude and longitude in several
// datums and adjustments, two kinds of height, the county zone and the
// station's identifier. The user picks one sheet; its sibling sheets are
// found, scanned for the data sets they hold, and read one after the other
// (the reader is formats/survey/geodbcsv.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/filesystem.h"
#include "core/state.h"
#include "core/textfile.h"
#include "formats/survey/geodbcsv.h"

namespace trevo {

enum class SheetAnswer { kYes, kNo, kCancel };
// Asks the user a yes/no/cancel question (text, title).
using SheetQuestion = std::function<SheetAnswer(const std::string& text, const std::string& title)>;

// Finds the sheets of the chosen file's county: the chosen name with the
// character before ".csv" taken as any character, in the order of their
// names. More than one asks the user whether to read them all. Fills
// SheetFiles and SheetCount and returns the count; 0 when the user cancelled.
// At most 7 sheets are read in one job; with more, the first 7 by name (the
// chosen one always among them) and the question says so.
int FindMapSheets(const FileSystem& fs, const std::string& chosenPath, GeodeticCsvSettings& csv,
                  const SheetQuestion& ask);

// What a scan offers in the three lists of the CSV frame.
struct GeodeticScan {
  std::vector<std::string> Horizontal;
  std::vector<std::string> Zones;
  std::vector<std::string> Vertical;
  std::vector<std::string> Problems;  // sheets that could not be read
};

// Reads the SheetCount sheets: sets the columns from the first sheet's header
// (or the default positions), the presence flags, the county name and the
// zone filter, and gives the items of the three lists. Sheets of one county
// offer its zones ("North", "South", ...); sheets that hold stations of
// several counties offer each county's zones by name ("Fenwick - North",
// "Ardmoor - North", "Ardmoor" for one without zones), none chosen and no
// county name or zone filter until one is.
GeodeticScan ScanGeodeticCsv(GeodeticCsvSettings& csv);

// The zone list's item chosen: the zone suffix and the zone filter (the
// county zone text a station must have), and the county name when the item
// names it.
void ChooseCsvZone(GeodeticCsvSettings& csv, const std::string& item);

}  // namespace trevo
