// Feeds arbitrary bytes to the delimited reader as a source file, once under
// each kind of layout the first byte picks (comma, tab, line feed, blank, and
// the built-in Maptech and Waypoints+ lists). Each point file in
// fuzz/seeds/delimited starts with the byte that picks its layout.
// Seeds: fuzz/seeds/delimited tests/fixtures/delimited

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

  // The same bytes in blocks of lines, each block's lines found slice by
  // slice as the job's threads find them, hold the lines read one by one.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool loneLf = format.Delim != '\n';
  std::vector<std::string> expected, found;
  trevo::TextReader one;
  one.OpenBytes(bytes);
  one.SetLoneLfEndsLine(loneLf);
  while (!one.AtEndOfStream()) expected.push_back(one.ReadLine());
  trevo::TextReader blocks;
  blocks.OpenBytes(bytes);
  blocks.SetLoneLfEndsLine(loneLf);
  const std::size_t blockSize = 1 + size % 97, unit = 1 + size % 13;
  std::string block;
  while (!blocks.AtEndOfStream()) {
    blocks.ReadLines(block, blockSize);
    if (block.empty()) __builtin_trap();
    const trevo::LineCutter cutter(block, loneLf);
    for (std::size_t from = 0; from < block.size(); from += unit)
      for (std::size_t at = cutter.LineStartFrom(from); at < from + unit && at < block.size();)
        found.emplace_back(cutter.NextLine(at));
  }
  if (found != expected) __builtin_trap();
  return 0;
}
