// Feeds arbitrary bytes to the Coords.log pre-pass and record reader as a
// source file. The first byte picks the source projection (geographic, a
// state plane zone, UTM, a county) and the "PN in PD" variant.
// Seeds: fuzz/seeds/coordslog tests/fixtures/survey

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"
#include "formats/survey/trimble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int projections[] = {0, 103, 2, 3, 4, 1, 12, 106};
  const int sp = projections[data[0] % 8];
  const bool pnInPd = (data[0] & 0x80) != 0;

  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (trevo::ReadCoordsLogHeader(source, sp)) return 0;
  trevo::PointRecord point;
  trevo::CoordsLogCutter cutter;
  int64_t before = source.LineNumber();
  for (int guard = 0; guard < 100000; ++guard) {
    point.Reset();
    const trevo::ReadResult r = trevo::ReadCoordsLogRecord(source, cutter, point, sp, pnInPd);
    if (r.What == trevo::ReadResult::Kind::kEnd) break;
    // Blocks follow each other in the file, each starting past the last.
    if (r.Line <= before) __builtin_trap();
    before = r.Line;
  }
  return 0;
}
