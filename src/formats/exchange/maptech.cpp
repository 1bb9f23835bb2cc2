#include "formats/exchange/maptech.h"

#include "core/formatting.h"
#include "core/numbers.h"
#include "formats/delimited/delimited.h"
#include "formats/exchange/fieldtext.h"

namespace trevo {

// ---- reader ----

std::optional<JobFault> MaptechReader::ReadHeader(TextReader& source, TextWriter*) {
  source.SetLoneLfEndsLine(true);
  firstRecord_ = true;
  return std::nullopt;
}

ReadResult MaptechReader::ReadPoint(TextReader& source, TextWriter*, Record& record) {
  return ReadDelimitedRecord(source, definitions_.ActiveInput, record.Point, line_, firstRecord_,
                             kExchangeLineRules);
}

// ---- writer ----

namespace {
// Full-precision decimal degrees, taken before the seconds are rounded.
std::string DecimalDegrees(double packed) {
  return FormatPattern(SplitAngle(packed, 'O', 0).DecimalDegrees, "0.0000000");
}
}  // namespace

std::string MaptechLine(const PointRecord& point, const std::string& colour, const std::string& symbol,
                        bool& nameChanged, bool& numberChanged) {
  return DecimalDegrees(point.TargetY) + "," + DecimalDegrees(point.TargetX) + ",\"" +
         ExchangeFieldText(point.PointName, nameChanged) + "\",\"" +
         ExchangeFieldText(point.PointNumber, numberChanged) + "\"," + colour + "," + symbol;
}

bool WriteMaptech(TextWriter& target, const PointRecord& point, const std::string& colour,
                  const std::string& symbol, std::string& outputLine, bool& nameChanged,
                  bool& numberChanged) {
  outputLine = MaptechLine(point, colour, symbol, nameChanged, numberChanged);
  return target.WriteLine(outputLine);
}

WriteResult MaptechWriter::WritePoint(TextWriter& target, Record& record) {
  bool nameChanged = false, numberChanged = false;
  if (!WriteMaptech(target, record.Point, job_.MaptechColor, job_.MaptechSymbol, line_,
                    nameChanged, numberChanged))
    return WriteResult::Failed();
  return WriteResult::Written(ExchangeFieldNote(nameChanged, numberChanged));
}

}  // namespace trevo
