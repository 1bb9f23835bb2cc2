// Feeds arbitrary bytes to the delimited reader as a source file, once under
// each kind of layout the first byte picks (comma, tab, line feed, blank, and
// the built-in Maptech and Waypoints+ lists). Each point file in
// fuzz/seeds/delimited starts with the byte that picks its layout.
// Seeds: fuzz/seeds/delimited tests/fixtures/delimited

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"
#include "formats/delimited/delimited.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::DelimFormat format = trevo::StandardDelimFormat();
  const char delimiters[] = {',', '\t', '\n', ' ', ';'};
  format.Delim = delimiters[data[0] % sizeof delimiters];
  format.FieldList = (data[0] & 0x80) ? " 3~ 2~ 0~ 1~ 4~ 25~" : std::string(trevo::kStandardFieldList);
  format.LLForm = (data[0] >> 3) & 3;

  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  source.SetLoneLfEndsLine(format.Delim != '\n');
  trevo::PointRecord point;
  std::string line;
  bool first = true;
  for (int guard = 0; guard < 100000; ++guard) {
    point.Reset();
    const trevo::ReadResult r = trevo::ReadDelimitedRecord(source, format, point, line, first);
    if (r.What == trevo::ReadResult::Kind::kEnd) break;
  }
  return 0;
}
