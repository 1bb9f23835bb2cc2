// Feeds arbitrary bytes, as a dropped source file, to the main window's
// read-back of the projection tag a file of the program starts with, over the
// real engine and catalogue.
// Seeds: fuzz/seeds/tags tests/fixtures/delimited

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/state.h"
#include "engine/engine.h"
#include "fuzz_engine.h"
#include "ui/frmtrevo.h"
#include "ui/headless_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file lives in memory; the window opens it by its /proc name.
  static const int fd = memfd_create("tag", 0);
  if (fd < 0) std::abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

  trevo::AppState state;
  trevo::HeadlessUi ui([](const std::string&) {});
  trevo::SetDefaults(state, "ARD1~ARD2~csv");
  state.Engine = trevo::fuzz::SharedEngine(/*withGrid=*/false);
  trevo::frmTrevo window(state, ui);
  window.SetDefaultsWindowSteps();
  window.btnSourceEnglish.SetValue(true);
  window.txtSourceFile.SetText("/proc/self/fd/" + std::to_string(fd));
  window.ReadProjectionTag();
  return 0;
}
