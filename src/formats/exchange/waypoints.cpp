#include "formats/exchange/waypoints.h"

#include "core/numbers.h"
#include "formats/delimited/delimited.h"
#include "formats/exchange/fieldtext.h"

namespace trevo {

// ---- reader ----

bool IsWaypointsDatumLine(std::string_view line) {
  const std::size_t comma = line.find(',');
  return EqualsNoCase(Trim(line.substr(0, comma)), "Datum");
}

std::optional<JobFault> WaypointsReader::ReadHeader(TextReader& source, TextWriter*) {
  source.SetLoneLfEndsLine(true);
  firstRecord_ = true;
  return std::nullopt;
}

ReadResult WaypointsReader::ReadPoint(TextReader& source, TextWriter*, Record& record) {
  for (;;) {
    const ReadResult r =
        ReadDelimitedRecord(source, definitions_.ActiveInput, record.Point, line_, firstRecord_,
                            kExchangeLineRules);
    if (r.What == ReadResult::Kind::kPassedOver && IsWaypointsDatumLine(line_)) continue;
    return r;
  }
}

// ---- writer ----

bool WaypointsWriter::WriteOpening(TextWriter& target) {
  definitions_.InstallWaypointsTarget();
  return target.WriteLine(kWaypointsDatumLine);
}

WriteResult WaypointsWriter::WritePoint(TextWriter& target, Record& record) {
  bool nameChanged = false, numberChanged = false;
  PointRecord point = record.Point;
  point.PointName = ExchangeFieldText(point.PointName, nameChanged);
  point.PointNumber = ExchangeFieldText(point.PointNumber, numberChanged);
  if (!WriteDelimited(target, point, definitions_.ActiveOutput, DelimitedWriteSettingsOf(job_), line_))
    return WriteResult::Failed();
  return WriteResult::Written(ExchangeFieldNote(nameChanged, numberChanged));
}

}  // namespace trevo
