#pragma once
// A main window over the real engine and a scripted user, with a job ready
// to be set up the way start-up and the command line set one up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/engine.h"
#include "formats/delimited/definitions.h"
#include "app/convertcommand.h"
#include "support/testsupport.h"
#include "ui/fake_ui.h"
#include "ui/frmtrevo.h"

namespace trevo::test {

inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineSettings settings;
    settings.CatalogueFile = (ShareDir() / "catalogue.txt").string();
    settings.GridFile = (GridDir() / "us_noaa_conus.tif").string();
    settings.UserProjectFile = (dir / "project.txt").string();
    std::string error;
    std::unique_ptr<Engine> e = CreateEngine("TrevoX.Trvo", settings, &error);
    ASSERT_TRUE(e) << error;
    state.Engine = std::move(e);
    state.Engine->SetChooser(&ui);
    SetDefaults(state, "ABL1~csv");
    state.DataFolder = dir.path().string();
    window = std::make_unique<frmTrevo>(state, ui);
    window->SetDefaultsWindowSteps();
    definitions.LoadAtStart(dir / "Trevo.cdf");
    job = std::make_unique<ConvertCommand>(state, *window, ui, definitions);
    job->Clock = [] { return LocalTime{2026, 3, 7, 14, 5, 0}; };
    window->ConvertHandler = [this] { job->cmdExecute_Click(); };
    window->txtPrintFile.SetText((dir / "report.rpt").string());
  }

  // Sets up a job as the command line does before the window is shown:
  // formats, files, projections (codes) and units ('E' or 'M').
  void Setup(int src, int tgt, const std::string& srcFile, const std::string& tgtFile, int sp, int tp,
             char su = 'E', char tu = 'E') {
    frmTrevo& w = *window;
    state.Job.SourceFile = srcFile;
    state.Job.TargetFile = tgtFile;
    (su == 'M' ? w.btnSourceMetric : w.btnSourceEnglish).SetValue(true);
    (tu == 'M' ? w.btnTargetMetric : w.btnTargetEnglish).SetValue(true);
    w.lstSourceFormat.SetListIndex(src);
    state.Job.SourceFormat = static_cast<int16_t>(src);
    w.lstTargetFormat.SetListIndex(tgt);
    state.Job.TargetFormat = static_cast<int16_t>(tgt);
    w.txtSourceProjection.SetText(std::to_string(sp) + (su == 'M' ? "M" : ""));
    w.txtTargetProjection.SetText(std::to_string(tp) + (tu == 'M' ? "M" : ""));
    w.CheckConvertReady();
    w.Shown = true;
  }

  std::string File(const std::string& name, const std::string& bytes) {
    WriteBytes(dir / name, bytes);
    return (dir / name).string();
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }

  void Convert() { window->cmdExecute.Click(); }

  TempDir dir;
  AppState state;
  FakeUi ui;
  DelimitedDefinitions definitions;
  std::unique_ptr<frmTrevo> window;
  std::unique_ptr<ConvertCommand> job;
};

}  // namespace trevo::test
