#pragma once
// The Waypoints+ text file: GPS waypoints, one per line,
//
//   WP,DMS,<number>,<latitude>,<longitude>,<mm/dd/yyyy>,<hh:mm:00>,<name>
//
// latitude and longitude in the packed DD.MMSSss form, the date and time
// those of the program's start. A written file starts with the projection
// tag line and the datum line.

#include <optional>
#include <string_view>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"

namespace trevo {

// ---- reader ----

// True for the datum line: a first field "Datum" in any letter case.
bool IsWaypointsDatumLine(std::string_view line);

// The delimited reader with the built-in list kWaypointsReadList, which the
// job installs in the active input definition
// (DelimitedDefinitions::InstallWaypointsSource), its lines cut by
// kExchangeLineRules (a field in double quotes is one field, commas and
// all): "WP" and "DMS" land in attributes 1 and 2, the date and time in
// attributes 3 and 4. The tag line and the datum line are the file's
// structure and are passed by without a word; any other line without both
// coordinates, with fewer than its eight fields (a last line cut short) or
// with quotes that do not hold a field is passed over.
class WaypointsReader : public SourceReader {
 public:
  explicit WaypointsReader(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter* target) override;
  ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) override;

 private:
  DelimitedDefinitions& definitions_;
  bool firstRecord_ = true;
  std::string line_;  // the last line read
};

// ---- writer ----

// The line after the tag line, once per source file.
inline constexpr std::string_view kWaypointsDatumLine = "Datum,North America 1983,GRS 80,0,-1.6E-7,0,0,0";

// The delimited writer with the built-in writing list, which the opening
// installs in the active output definition. A comma or double quote in the
// name or number is replaced (fieldtext.h), so that it never shifts the
// fields after it.
class WaypointsWriter : public TargetWriter {
 public:
  WaypointsWriter(const FormatJob& job, DelimitedDefinitions& definitions) : job_(job), definitions_(definitions) {}
  bool WriteOpening(TextWriter& target) override;
  WriteResult WritePoint(TextWriter& target, Record& record) override;
  // Commas and quotes go from numbers.
  bool ChangesPointNumbers() const override { return true; }

 private:
  const FormatJob job_;
  DelimitedDefinitions& definitions_;
  std::string line_;  // the point's line, made anew for each
};

}  // namespace trevo
