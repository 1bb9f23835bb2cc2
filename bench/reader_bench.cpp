// Nanoseconds per record of one format's reader alone: no conversion, no
// writing. A benchmark, not a test. Run by hand:
//   build/bin/bench_reader FORMAT FILE [geographic] [cut]
// FORMAT is the source format index of the program (1 delimited, 2 80-column,
// 3 Blue Book, 4 SDMS, 5 Coords.log, 7 Geopak print points, 11 Maptech,
// 12 Waypoints+); "geographic" reads the file as latitudes and longitudes
// (in the Central zone otherwise); "cut" times only the cutting of the
// records, for a reader that cuts them (the part that cannot be spread over
// threads).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "job/formats.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_reader FORMAT FILE [geographic]\n");
    return 2;
  }
  const int format = std::atoi(argv[1]);
  bool geographic = false, cutOnly = false;
  for (int i = 3; i < argc; ++i) {
    geographic = geographic || std::string(argv[i]) == "geographic";
    cutOnly = cutOnly || std::string(argv[i]) == "cut";
  }
  trevo::DelimitedDefinitions definitions;
  definitions.ActiveInput = trevo::StandardDelimFormat();
  std::vector<double> ns;
  long records = 0;
  std::string text;
  for (int run = 0; run < 5; ++run) {
    trevo::AppState state;
    trevo::Record rec;
    const trevo::FormatJob job{state.Job, state.StartDate, state.StartTime, state.GeodeticCsv};
    state.Job.SourceProjection = geographic ? 0 : 3;
    state.Job.SourceFormat = static_cast<int16_t>(format);
    std::unique_ptr<trevo::SourceReader> reader = trevo::MakeSourceReader(format, job, definitions);
    if (!reader) {
      std::fprintf(stderr, "no reader for format %d\n", format);
      return 2;
    }
    trevo::TextReader source;
    if (!source.Open(argv[2])) {
      std::fprintf(stderr, "cannot open %s\n", argv[2]);
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (reader->ReadHeader(source, nullptr)) {
      std::fprintf(stderr, "the file's header is refused\n");
      return 1;
    }
    records = 0;
    for (;;) {
      rec.Point.Reset();
      const trevo::ReadResult r =
          cutOnly ? reader->CutRecord(source, nullptr, text) : reader->ReadPoint(source, nullptr, rec);
      if (r.What == trevo::ReadResult::Kind::kEnd || r.What == trevo::ReadResult::Kind::kFault) break;
      ++records;
      if (r.Last) break;
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    ns.push_back(took.count() / static_cast<double>(std::max(1L, records)));
  }
  std::sort(ns.begin(), ns.end());
  std::printf("%ld records, median %.0f ns per record (best %.0f)\n", records, ns[ns.size() / 2], ns.front());
  return 0;
}
