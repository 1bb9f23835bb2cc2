// Feeds arbitrary bytes to the RBT dump job as its source, converting with
// the real engine over the checkout's catalogue and grid.
// Seeds: tests/fixtures/geodb

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/textfile.h"
#include "engine/engine.h"
#include "geodb/batchjobs.h"

namespace {

trevo::Engine* TheEngine() {
  static std::unique_ptr<trevo::Engine> engine = [] {
    const std::string here = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
    trevo::EngineSettings settings;
    settings.CatalogueFile = here + "/../data/catalogue.txt";
    settings.GridFile = here + "/../../shared/grids/us_noaa_conus.tif";
    settings.UserProjectFile = "/tmp/fuzz_geodb_project.txt";
    std::unique_ptr<trevo::Engine> e = trevo::CreateEngine("TrevoX.Trvo", settings);
    if (!e) __builtin_trap();
    return e;
  }();
  return engine.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::Engine* engine = TheEngine();
  trevo::TextReader source;
  source.OpenBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const trevo::DumpOutput out = trevo::RbtLines(*engine, source, 0);
  // Every line written ends with CR LF.
  if (!out.Text.empty() && out.Text.compare(out.Text.size() - 2, 2, "\r\n") != 0) __builtin_trap();
  return 0;
}
