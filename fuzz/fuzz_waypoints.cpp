// Feeds arbitrary bytes to the Waypoints+ source (WaypointsReader: the
// delimited reader with the built-in Waypoints+ list, quoted fields read
// whole, lines cut short passed over and the datum line passed by), and
// writes every point read as a Waypoints+ line again: reading that line back
// must give the written number and name, and the whole line.
// Seeds: tests/fixtures/exchange/waypoints

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/delimited/delimited.h"
#include "formats/exchange/fieldtext.h"
#include "formats/exchange/waypoints.h"
#include "formats/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevo::DelimitedDefinitions definitions;
  definitions.InstallWaypointsSource();
  definitions.InstallWaypointsTarget();
  const trevo::DelimFormat& format = definitions.ActiveInput;
  trevo::DelimitedWriteSettings settings;
  settings.GeographicTarget = true;
  settings.StartDate = "03/07/2026";
  settings.StartTime = "14:05:00";

  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
  trevo::Record rec;
  trevo::WaypointsReader reader(definitions);
  if (reader.ReadHeader(source, nullptr)) return 0;
  for (int guard = 0; guard < 100000; ++guard) {
    rec.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, rec);
    if (r.What == trevo::ReadResult::Kind::kEnd) break;
    if (r.What != trevo::ReadResult::Kind::kPoint) continue;
    const trevo::PointRecord& point = rec.Point;

    // What the Waypoints+ writer hands the delimited writer.
    bool unused = false;
    trevo::PointRecord out = point;
    out.PointName = trevo::ExchangeFieldText(point.PointName, unused);
    out.PointNumber = trevo::ExchangeFieldText(point.PointNumber, unused);
    out.TargetY = point.SourceY;
    out.TargetX = point.SourceX;
    settings.Accuracy = static_cast<int>(size % 6);
    const std::string written = trevo::BuildDelimitedLine(out, definitions.ActiveOutput, settings);
    trevo::PointRecord back;
    const trevo::DelimitedLineRead read = trevo::ReadDelimitedLine(written, format, trevo::kExchangeLineRules, back);
    if (back.PointName != out.PointName || back.PointNumber != out.PointNumber) __builtin_trap();
    // The writer never leaves out a field nor a quote open.
    if (read.Reason.rfind("too few", 0) == 0 || read.Reason == "a double quote not closed") __builtin_trap();
  }
  return 0;
}
