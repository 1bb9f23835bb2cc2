#include "formats/exchange/waypoints.h"

#include "formats/delimited/delimited.h"
#include "formats/exchange/fieldtext.h"

namespace trevo {

// ---- writer ----

bool WaypointsWriter::WriteOpening(TextWriter& target, AppState&) {
  definitions_.InstallWaypointsTarget();
  return target.WriteLine(kWaypointsDatumLine);
}

WriteResult WaypointsWriter::WritePoint(TextWriter& target, AppState& state) {
  bool nameChanged = false, numberChanged = false;
  PointRecord point = state.Point;
  point.PointName = ExchangeFieldText(point.PointName, nameChanged);
  point.PointNumber = ExchangeFieldText(point.PointNumber, numberChanged);
  if (!WriteDelimited(target, point, definitions_.ActiveOutput, DelimitedWriteSettingsOf(state),
                      state.OutputLine))
    return WriteResult::Failed();
  return WriteResult::Written(ExchangeFieldNote(nameChanged, numberChanged));
}

}  // namespace trevo
