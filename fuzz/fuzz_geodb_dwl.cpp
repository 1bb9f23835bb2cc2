// Feeds arbitrary bytes to the DWL dump job as its source, converting with
// the real engine over the checkout's catalogue and grid.
// Seeds: tests/fixtures/geodb

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/textfile.h"
#include "engine/engine.h"
#include "fuzz_engine.h"
#include "geodb/batchjobs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::Engine* engine = trevo::fuzz::SharedEngine(/*withGrid=*/true).get();
  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const trevo::DumpOutput out = trevo::DwlLines(*engine, source, 0);
  // Every line written ends with CR LF.
  if (!out.Text.empty() && out.Text.compare(out.Text.size() - 2, 2, "\r\n") != 0) __builtin_trap();
  return 0;
}
