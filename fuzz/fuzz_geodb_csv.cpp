// Feeds arbitrary bytes to the geodetic CSV source as one map sheet: the scan
// that fills the choice lists, then the reader with a horizontal set, height,
// zone filter and zone check picked by the first byte.
// Seeds: tests/fixtures/geodb

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/survey/geodbcsv.h"
#include "geodb/csvsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string path = "/tmp/fuzz_geodb_csv_" + std::to_string(getpid()) + ".csv";
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  trevo::AppState state;
  trevo::Record rec;
  const trevo::FormatJob job{state.Job, state.StartDate, state.StartTime, state.GeodeticCsv};
  trevo::GeodeticCsvSettings& csv = state.GeodeticCsv;
  csv.SheetFiles[0] = path;
  csv.SheetCount = 1;
  const trevo::GeodeticScan scan = trevo::ScanGeodeticCsv(csv);
  if (scan.Horizontal.empty()) __builtin_trap();  // "Reference Coords." is always offered
  const int sets[] = {1, 3, 5, 7, 9, 11};
  csv.HorizontalSet = static_cast<int16_t>(sets[data[0] % 6]);
  csv.VerticalSet = static_cast<int16_t>((data[0] & 0x40) ? 14 : ((data[0] & 0x20) ? 13 : 0));
  state.Job.ZoneFilterOn = (data[0] & 0x80) != 0;

  trevo::TextReader source;
  source.OpenBytes(bytes);
  trevo::GeodeticCsvReader reader(job);
  // A zone of about a degree around 46 N 94 W, in packed degrees.
  if (data[0] & 0x10) reader.CheckZone([](double y, double x) { return y < 46 || y > 47 || x < 94 || x > 95; });
  for (int guard = 0; guard < 100000; ++guard) {
    rec.Point.Reset();
    const trevo::ReadResult r = reader.ReadPoint(source, nullptr, rec);
    if (r.What == trevo::ReadResult::Kind::kEnd || r.Last) break;
  }
  (void)reader.EndNote();
  return 0;
}
