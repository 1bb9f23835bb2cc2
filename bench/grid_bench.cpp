// How long the result grid window takes to show 999 rows after a job: the
// window is made, filled from its model and painted once on Qt's offscreen
// platform, five times; the median is printed. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_grid

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/state.h"
#include "gui/frmtrevooutput_view.h"
#include "ui/frmtrevooutput.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  trevo::JobSettings job;
  job.SourceProjection = 0;
  job.TargetProjection = 3;
  job.SourceProjectionName = "Geographic NAD83";
  job.TargetProjectionName = "Kestava State Plane Central NAD83";
  job.SourceUnitsHeading = job.TargetUnitsHeading = "(ft)";
  std::vector<double> ms;
  for (int run = 0; run < 5; ++run) {
    trevo::frmTrevoOutput model;
    int32_t row = -1;
    trevo::PointRecord p;
    for (int i = 0; i < 999; ++i) {
      p.PointNumber = std::to_string(i + 1);
      p.SourceY = 451234.5 + i;
      p.SourceX = -931234.5 - i;
      p.TargetY = 592169.402 + i;
      p.TargetX = 2647094.452 - i;
      p.Elevation = 912.35;
      p.ThetaAngle = "0 12 34.56";
      model.Grid.AddGridRow(row, p, job);
    }
    model.Open(job);
    QElapsedTimer timer;
    timer.start();
    trevo::frmTrevoOutputView view(model, nullptr);
    view.show();
    QApplication::processEvents();
    (void)view.grab();  // the first full paint
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    view.hide();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("result grid, 999 rows: median %.1f ms (min %.1f, max %.1f) over 5 showings\n", ms[2], ms[0], ms[4]);
  return 0;
}
