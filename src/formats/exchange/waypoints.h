#pragma once
// The Waypoints+ text file: GPS waypoints, one per line,
//
//   WP,DMS,<number>,<latitude>,<longitude>,<mm/dd/yyyy>,<hh:mm:00>,<name>
//
// latitude and longitude in the packed DD.MMSSss form, the date and time
// those of the program's start. A written file starts with the projection
// tag line and the datum line.

#include <string_view>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"

namespace trevo {

// ---- reader ----
// Read by the delimited reader with the built-in list kWaypointsReadList
// (DelimitedDefinitions::InstallWaypointsSource): "WP" and "DMS" land in
// attributes 1 and 2, the date and time in attributes 3 and 4. The datum
// line and the tag line give no point.

// ---- writer ----

// The line after the tag line, once per source file.
inline constexpr std::string_view kWaypointsDatumLine = "Datum,North America 1983,GRS 80,0,-1.6E-7,0,0,0";

// The delimited writer with the built-in writing list, which the opening
// installs in the active output definition. A comma or double quote in the
// name or number is replaced (fieldtext.h), so that it never shifts the
// fields after it.
class WaypointsWriter : public TargetWriter {
 public:
  explicit WaypointsWriter(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  bool WriteOpening(TextWriter& target, AppState& state) override;
  WriteResult WritePoint(TextWriter& target, AppState& state) override;

 private:
  DelimitedDefinitions& definitions_;
};

}  // namespace trevo
