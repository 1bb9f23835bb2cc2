// Feeds arbitrary bytes to the NGS Blue Book reader as a source file, on a
// geographic or a plane projection as the first byte picks, and writes every
// point it gives back as a position record.
// Seeds: tests/fixtures/survey

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"
#include "formats/survey/bluebook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::AppState state;
  state.Job.Accuracy = static_cast<int16_t>(data[0] % 6);
  state.Job.SourceProjection = (data[0] & 0x40) ? 0 : 3;
  state.Job.TargetProjection = (data[0] & 0x80) ? 0 : 1;
  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  trevo::BlueBookReader reader;
  if (reader.ReadHeader(source, nullptr, state)) return 0;
  std::string line;
  int32_t serial = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    state.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, state);
    if (r.What == trevo::ReadResult::Kind::kPoint) {
      state.Point.TargetX = state.Point.SourceX;
      state.Point.TargetY = state.Point.SourceY;
      trevo::BuildBlueBookLine(state, serial, line);
    }
    if (r.What == trevo::ReadResult::Kind::kEnd || r.What == trevo::ReadResult::Kind::kFault || r.Last)
      break;
  }
  return 0;
}
