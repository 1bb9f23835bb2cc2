// Feeds arbitrary bytes to the 80-column reader as a source file and writes
// every point it gives back in the same format, in the units and accuracy
// the first byte picks; then once more as a plain record named with the raw
// bytes, as a long name with any characters from another format would come.
// Seeds: tests/fixtures/survey fuzz/seeds/ucc80

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"
#include "formats/survey/ucc80.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::AppState state;
  trevo::Record rec;
  state.Job.Accuracy = static_cast<int16_t>(data[0] % 6);
  state.Job.SourceUnitsLabel = (data[0] & 0x40) ? "(m)" : "(f)";
  state.Job.TargetUnitsLabel = (data[0] & 0x80) ? "(m)" : "(f)";
  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  trevo::UccReader reader;
  if (reader.ReadHeader(source, nullptr)) return 0;
  std::string line;
  for (int guard = 0; guard < 100000; ++guard) {
    rec.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, rec);
    if (r.What == trevo::ReadResult::Kind::kPoint) {
      rec.Point.TargetX = rec.Point.SourceX;
      rec.Point.TargetY = rec.Point.SourceY;
      trevo::BuildUccLine(rec, state.Job, line);
      trevo::Record plain = rec;
      plain.Handed.UccAlignment = false;
      plain.Point.PointName.assign(reinterpret_cast<const char*>(data) + 1, std::min<size_t>(size - 1, 64));
      trevo::BuildUccLine(plain, state.Job, line);
    }
    if (r.What == trevo::ReadResult::Kind::kEnd || r.What == trevo::ReadResult::Kind::kFault || r.Last)
      break;
  }
  return 0;
}
