#include "formats/exchange/delorme.h"

#include "core/formatting.h"
#include "formats/exchange/fieldtext.h"

namespace trevo {

// ---- writer ----

namespace {
// Rounding index 3 ("1 unit") gives seconds with two decimals.
constexpr int kDelormeAccuracy = 3;

std::string PackedDms(double value) {
  const AngleParts a = SplitAngle(value, 'O', kDelormeAccuracy);
  return a.DegText + a.MinText + a.SecText;
}
}  // namespace

std::string DelormeBlock(const PointRecord& point, const std::string& symbol, bool& nameChanged) {
  return "Begin Symbol\r\n" + PackedDms(point.TargetY) + "," + PackedDms(point.TargetX) + "," +
         ExchangeFieldText(point.PointName, nameChanged) + "," + symbol + "\r\nEnd";
}

bool WriteDelorme(TextWriter& target, const PointRecord& point, const std::string& symbol,
                  std::string& outputLine, bool& nameChanged) {
  outputLine = DelormeBlock(point, symbol, nameChanged);
  return target.WriteLine(outputLine);
}

WriteResult DelormeWriter::WritePoint(TextWriter& target, Record& record) {
  bool nameChanged = false;
  if (!WriteDelorme(target, record.Point, job_.DeLormeSymbol, block_, nameChanged))
    return WriteResult::Failed();
  return WriteResult::Written(ExchangeFieldNote(nameChanged, false));
}

}  // namespace trevo
