#pragma once
// The geodetic database CSV source as the run loop reads it: one comma-
// separated export per county map sheet, one control station per line, with
// latitude and longitude in several datums and adjustments, two kinds of
// height, the county zone and the station's identifier. Finding a county's
// sheets and scanning them for the window's lists is geodb/csvsource.h.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Cuts the text up to the first comma off line and gives it back trimmed; with
// no comma the whole rest, and line is emptied.
std::string NextCsvField(std::string& line);

// A header line: one of its fields, trimmed, is one of the header names in
// any letter case ("NAME", "GSID", "NAD83(11)LAT", ...).
bool IsGeodeticHeader(const std::string& line);

// A line of column names none of which is a header name: every field holds
// text and none of them is a number (a station line always has a number or
// an empty field).
bool IsUnknownHeader(const std::string& line);

// Whether the columns place both fields of at least one latitude and
// longitude pair: without one, no station of the sheets can be read.
bool PlacesCoordinates(const GeodeticCsvSettings& csv);

// Splits line into record by the columns and field count of csv.
void SplitGeodeticRecord(std::string line, const GeodeticCsvSettings& csv, GeodeticRecord& record);

// Every column at its place in the header names' order.
void SetDefaultGeodeticColumns(GeodeticCsvSettings& csv);

// The position (1-based) of the column holding F[f].
int ColumnOfGeodeticField(const GeodeticCsvSettings& csv, int f);

// The lines of a job's sheets that gave no station, for the job's summary.
struct GeodeticCsvTally {
  std::vector<std::string> Unreadable;  // "sheet line N: reason"
  int64_t PassedOver = 0;      // stations without the chosen set or of another zone
  int64_t HeadersSkipped = 0;  // header lines met after the first line of a file
  // Stations taken whose position lies outside the zone of the system the
  // job converts to: "sheet line N, station ID \"NAME\"".
  std::vector<std::string> OutsideZone;
};

// Whether a station's latitude and longitude, as its point takes them, lie
// outside the zone of the system the job converts to.
using OutsideZoneCheck = std::function<bool(double latitude, double longitude)>;

// What the job tells the user at its end about lines it did not read: empty
// when every line gave a station.
std::string GeodeticCsvSummary(const GeodeticCsvTally& tally);

// The source reader of the run loop: the next station of the open sheet that
// has the chosen horizontal set (and, with the zone filter on, the chosen
// zone) into the record's point, or the end of the sheet. Stations passed over and
// unreadable lines are counted over all the sheets of the job.
class GeodeticCsvReader : public SourceReader {
 public:
  explicit GeodeticCsvReader(const FormatJob& job) : job_(job.Job), csv_(job.GeodeticCsv) {}
  // Refuses sheets whose header placed no latitude and longitude columns.
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter*) override;
  ReadResult ReadPoint(TextReader& source, TextWriter*, Record& record) override;
  std::string EndNote() const override { return GeodeticCsvSummary(tally_); }
  const GeodeticCsvTally& Tally() const { return tally_; }
  // Stations taken are checked against the job's zone with outside; without
  // a check (a system with no zone) none is.
  void CheckZone(OutsideZoneCheck outside) { outside_ = std::move(outside); }

 private:
  const JobSettings& job_;
  const GeodeticCsvSettings& csv_;  // the sheets' columns and what the user chose
  GeodeticCsvTally tally_;
  OutsideZoneCheck outside_;
};

}  // namespace trevo
