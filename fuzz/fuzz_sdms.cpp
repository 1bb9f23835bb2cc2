// Feeds arbitrary bytes to the SDMS reader as a source file, on a geographic
// or a plane projection and in the units the first byte picks, and builds
// the SDMS record of every point it gives.
// Seeds: fuzz/seeds/sdms tests/fixtures/survey

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"
#include "formats/survey/sdms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::AppState state;
  trevo::Record rec;
  const trevo::FormatJob job{state.Job, state.StartDate, state.StartTime, state.GeodeticCsv};
  state.Job.Accuracy = static_cast<int16_t>(data[0] % 6);
  state.Job.SourceProjection = (data[0] & 0x40) ? 0 : 3;
  state.Job.TargetProjection = (data[0] & 0x80) ? 0 : 3;
  state.Job.SourceUnitsLabel = (data[0] & 0x08) ? "(m)" : "(f)";
  state.Job.TargetUnitsLabel = (data[0] & 0x10) ? "(m)" : "(f)";
  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  trevo::SdmsReader reader(job);
  if (reader.ReadHeader(source, nullptr)) return 0;
  for (int guard = 0; guard < 100000; ++guard) {
    rec.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, rec);
    if (r.What == trevo::ReadResult::Kind::kPoint) {
      rec.Point.TargetX = rec.Point.SourceX;
      rec.Point.TargetY = rec.Point.SourceY;
      trevo::BuildSdmsRecord(rec, state.Job);
    }
    if (r.What == trevo::ReadResult::Kind::kEnd || r.What == trevo::ReadResult::Kind::kFault || r.Last)
      break;
  }
  return 0;
}
