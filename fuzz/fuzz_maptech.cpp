// Feeds arbitrary bytes to the Maptech source (MaptechReader: the delimited
// reader with the built-in Maptech list, quoted fields read whole and lines
// cut short passed over), and writes every point read as a Maptech record
// again: reading that record back must give the written name and number.
// Seeds: tests/fixtures/exchange/maptech

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/delimited/delimited.h"
#include "formats/exchange/fieldtext.h"
#include "formats/exchange/maptech.h"
#include "formats/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevo::DelimitedDefinitions definitions;
  definitions.InstallMaptechSource();
  const trevo::DelimFormat& format = definitions.ActiveInput;

  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
  trevo::Record rec;
  trevo::MaptechReader reader(definitions);
  if (reader.ReadHeader(source, nullptr)) return 0;
  for (int guard = 0; guard < 100000; ++guard) {
    rec.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, rec);
    if (r.What == trevo::ReadResult::Kind::kEnd) break;
    if (r.What != trevo::ReadResult::Kind::kPoint) continue;
    trevo::PointRecord& point = rec.Point;

    point.TargetY = point.SourceY;
    point.TargetX = point.SourceX;
    bool nameChanged = false, numberChanged = false;
    const std::string written =
        trevo::MaptechLine(point, point.Comment, point.AnythingElse, nameChanged, numberChanged);
    bool unused = false;
    const std::string name = trevo::ExchangeFieldText(point.PointName, unused);
    const std::string number = trevo::ExchangeFieldText(point.PointNumber, unused);
    trevo::PointRecord back;
    trevo::ReadDelimitedLine(written, format, trevo::kExchangeLineRules, back);
    if (back.PointName != name || back.PointNumber != number) __builtin_trap();
  }
  return 0;
}
