// What the report file and the result grid cost a desktop job: one delimited
// job of packed-DMS points to the state plane Central zone, run through the
// main window's Convert (its layout windows accepted as shown) with reports
// off, then with the report file and the grid's rows, in pairs; prints the
// median seconds of each and their ratio. A benchmark, not a test. Run by
// hand:
//   build/bin/bench_reports [POINTS [PAIRS [THREADS]]]
// TREVO_BENCH_KEEP=FILE: the last report is kept in FILE.
// THREADS: those a job converts on (default: as many as the machine has).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/convertcommand.h"
#include "core/state.h"
#include "core/textfile.h"
#include "engine/engine.h"
#include "formats/delimited/definitions.h"
#include "ui/frmtrevo.h"
#include "ui/frmtrevocomdel.h"
#include "ui/headless_ui.h"

namespace {

// The desktop without windows: a layout window is accepted as it opens.
class AcceptingUi : public trevo::HeadlessUi {
 public:
  AcceptingUi() : HeadlessUi([](const std::string&) {}) {}
  void ShowModal(trevo::ModalWindow window, trevo::WindowModel* model) override {
    if (window == trevo::ModalWindow::kDelimitedEditor) static_cast<trevo::frmTrevoComDel*>(model)->btnDone.Click();
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long points = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 3;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trevo-bench-reports";
  std::filesystem::create_directories(dir);
  {
    std::string bytes = "Latitude,Longitude,Name,Number,Elevation\r\n";
    char line[128];
    for (long i = 1; i <= points; ++i) {
      std::snprintf(line, sizeof line, "45%02ld%02ld.%03ld,93%02ld%02ld.%03ld,PT %ld,%ld,%.2f\r\n", 10 + i % 40,
                    i % 60, i % 1000, 10 + i % 30, (i * 7) % 60, i % 997, i, i, 900 + static_cast<double>(i % 500));
      bytes += line;
    }
    trevo::WriteFileAtomically(dir / "in.csv", bytes);
  }

  trevo::EngineSettings settings;
  settings.CatalogueFile = TREVO_BENCH_CATALOGUE;
  settings.GridFile = TREVO_BENCH_GRID;
  settings.UserProjectFile = (dir / "project.txt").string();
  std::string error;
  std::unique_ptr<trevo::Engine> engine = trevo::CreateEngine("TrevoX.Trvo", settings, &error);
  if (!engine) {
    std::fprintf(stderr, "no engine: %s\n", error.c_str());
    return 1;
  }
  AcceptingUi ui;
  trevo::AppState state;
  state.Engine = std::move(engine);
  trevo::SetDefaults(state, "ABL1~csv");
  state.DataFolder = dir.string();
  state.Threads = static_cast<uint16_t>(threads);
  trevo::frmTrevo window(state, ui);
  window.SetDefaultsWindowSteps();
  trevo::DelimitedDefinitions definitions;
  definitions.LoadAtStart(dir / "Trevo.cdf");
  trevo::ConvertCommand command(state, window, ui, definitions);
  window.ConvertHandler = [&command] { command.cmdExecute_Click(); };

  auto run = [&](bool reports) {
    state.Job.SourceFile = (dir / "in.csv").string();
    state.Job.TargetFile = (dir / "out.csv").string();
    window.btnSourceEnglish.SetValue(true);
    window.btnTargetEnglish.SetValue(true);
    window.lstSourceFormat.SetListIndex(trevo::kSrcDelimited);
    state.Job.SourceFormat = trevo::kSrcDelimited;
    window.lstTargetFormat.SetListIndex(trevo::kTgtDelimited);
    state.Job.TargetFormat = trevo::kTgtDelimited;
    window.txtSourceProjection.SetText("0");
    window.txtTargetProjection.SetText("3");
    window.btnDMS.SetValue(true);
    window.ChkSuppress.SetValue(!reports);
    window.btnOverwrite.SetValue(true);
    window.txtPrintFile.SetText((dir / "report.rpt").string());
    window.CheckConvertReady();
    window.Shown = true;
    const auto start = std::chrono::steady_clock::now();
    window.cmdExecute.Click();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (command.LastOutcome() != trevo::ConvertCommand::Outcome::kCompleted || command.PointsConverted() != points) {
      std::fprintf(stderr, "the job did not convert every point\n");
      std::exit(1);
    }
    return s;
  };
  std::vector<double> off, on;
  run(false);  // warm: the grid, the definitions file, the page cache
  for (int i = 0; i < pairs; ++i) {
    off.push_back(run(false));
    on.push_back(run(true));
  }
  const double a = Median(off), b = Median(on);
  std::printf("%ld points, %d pairs, %s threads: reports off %.3f s, report file and grid %.3f s, ratio %.2f\n", points, pairs,
              threads > 0 ? std::to_string(threads).c_str() : "all", a, b, b / a);
  // TREVO_BENCH_KEEP=FILE keeps the last report there, to compare one
  // build's bytes with another's.
  if (const char* keep = std::getenv("TREVO_BENCH_KEEP"))
    std::filesystem::copy_file(dir / "report.rpt", keep, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove_all(dir);
  return 0;
}
