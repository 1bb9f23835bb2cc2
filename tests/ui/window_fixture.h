#pragma once
// A main window model over a fresh program state, a fake engine and a
// scripted user, set up as start-up leaves it.

#include <gtest/gtest.h>

#include <memory>

#include "core/state.h"
#include "support/testsupport.h"
#include "ui/fake_engine.h"
#include "ui/fake_ui.h"
#include "ui/frmtrevo.h"

namespace trevo::test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaults(state, "ARD1~ARD2~BEL_ON1~csv");
    state.Engine = engine;
    window = std::make_unique<frmTrevo>(state, ui);
    window->SetDefaultsWindowSteps();
  }

  // What start-up does with an empty command line: keyboard to screen, feet
  // on both sides, projections 0 and 1; the window is then on screen.
  void StartInteractive() {
    frmTrevo& w = *window;
    state.Job.SourceProjection = 0;
    state.Job.TargetProjection = 1;
    state.Job.SourceFormat = 0;
    state.Job.TargetFormat = 0;
    w.lstSourceFormat.SetListIndex(0);
    w.lstTargetFormat.SetListIndex(0);
    w.btnSourceEnglish.SetValue(true);
    w.btnTargetEnglish.SetValue(true);
    w.cmdExecute.Enabled = true;
    w.Shown = true;
  }

  // A file in the test's folder.
  std::string File(const std::string& name, const std::string& bytes = "1,2,3\r\n") {
    std::filesystem::path p = dir / name;
    WriteBytes(p, bytes);
    return p.string();
  }

  AppState state;
  FakeUi ui;
  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
  std::unique_ptr<frmTrevo> window;
  TempDir dir;
};

}  // namespace trevo::test
