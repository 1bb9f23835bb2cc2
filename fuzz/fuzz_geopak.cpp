// Feeds arbitrary bytes to the Geopak print points pre-pass and point reader
// as a source file, and writes every point read in both input file orders.
// Seeds: tests/fixtures/survey

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"
#include "formats/survey/geopak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
  trevo::GeopakValues values;
  if (trevo::ReadGeopakHeader(source, "fuzz.txt", values)) return 0;
  trevo::PointRecord point;
  bool end = false;
  for (int guard = 0; guard < 100000; ++guard) {
    point.Reset();
    const trevo::ReadResult r = trevo::ReadGeopakPoint(source, point, values, end);
    if (r.What == trevo::ReadResult::Kind::kPoint) {
      point.TargetX = point.SourceX, point.TargetY = point.SourceY;
      (void)trevo::BuildGeopakLine(point, guard % 2 == 0, guard % 6);
    }
    if (end || r.What == trevo::ReadResult::Kind::kEnd) break;
  }
  return 0;
}
