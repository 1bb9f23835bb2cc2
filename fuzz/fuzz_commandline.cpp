// Feeds arbitrary shell words (NUL between them) through the command line:
// rebuilt, asked whether it wants help, peeked for its batch mode, parsed into
// the main window and checked, over the real engine. The peek must agree with
// the parse, and help is asked by a word "-h" alone.
// Seeds: fuzz/seeds/commandline

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "core/state.h"
#include "engine/engine.h"
#include "fuzz_engine.h"
#include "ui/frmtrevo.h"
#include "ui/headless_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) words.emplace_back();
    else words.back() += static_cast<char>(data[i]);
  }
  const std::string line = trevo::BuildCommandLine(words);
  bool help = false;
  for (const std::string& w : words) help = help || w == "-h" || w == "-H";
  if (trevo::AsksForHelp(line) != help) std::abort();
  const trevo::BatchKind peeked = trevo::PeekBatchMode(line);

  trevo::AppState state;
  trevo::HeadlessUi ui([](const std::string&) {});
  trevo::SetDefaults(state, "ARD1~ARD2~csv");
  state.Engine = trevo::fuzz::SharedEngine(/*withGrid=*/false);
  trevo::frmTrevo window(state, ui);
  window.SetDefaultsWindowSteps();
  state.CommandLine = line;
  const trevo::ParseNotes notes = trevo::ParseCommandLine(state, window);
  if (state.BatchMode != peeked) std::abort();
  trevo::CheckCommandLine(state, window, notes);
  return 0;
}
