#pragma once
// The geodetic database CSV source: one comma-separated export per county map
// sheet, one control station per line, with latitude and longitude in several
// datums and adjustments, two kinds of height, the county zone and the
// station's identifier. The user picks one sheet; its sibling sheets are
// found, scanned for the data sets they hold, and read one after the other.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/filesystem.h"
#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"

namespace trevo {

// The header names, in the order of GeodeticCsvSettings::Columns.
extern const char* const kGeodeticHeaderNames[GeodeticCsvSettings::kColumns];

// The fields of one line. F holds F0..F13: the 2011, 2007, 1996, 1986, NAD27
// and reference pairs of latitude and longitude, NAVD88, NGVD29.
struct GeodeticRecord {
  std::string StationName;
  std::string CountyZone;
  std::string StationId;
  std::array<std::string, 14> F;
};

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

// Cuts the text up to the first comma off line and gives it back trimmed; with
// no comma the whole rest, and line is emptied.
std::string NextCsvField(std::string& line);

// A header line: one of its fields, trimmed, is "NAME" in any letter case.
bool IsGeodeticHeader(const std::string& line);

// Splits line into record by the columns and field count of csv.
void SplitGeodeticRecord(std::string line, const GeodeticCsvSettings& csv, GeodeticRecord& record);

// What a scan offers in the three lists of the CSV frame.
struct GeodeticScan {
  std::vector<std::string> Horizontal;
  std::vector<std::string> Zones;
  std::vector<std::string> Vertical;
  std::vector<std::string> Problems;  // sheets that could not be read
};

// Reads the SheetCount sheets: sets the columns from the first sheet's header
// (or the default positions), the presence flags, the county name and the
// zone filter, and gives the items of the three lists.
GeodeticScan ScanGeodeticCsv(GeodeticCsvSettings& csv);

// The source reader of the run loop: the next station of the open sheet that
// has the chosen horizontal set (and, with the zone filter on, the chosen
// zone) into state.Point, or the end of the sheet. Stations passed over and
// unreadable lines are counted in state.Formats for the job's summary.
ReadResult ReadGeodeticRecord(TextReader& source, AppState& state);

class GeodeticCsvReader : public SourceReader {
 public:
  ReadResult ReadPoint(TextReader& source, TextWriter*, AppState& state) override {
    return ReadGeodeticRecord(source, state);
  }
};

// What the job tells the user at its end about lines it did not read: empty
// when every line gave a station.
std::string GeodeticCsvSummary(const FormatJobValues& values);

}  // namespace trevo
