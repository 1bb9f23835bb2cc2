#include "gui/runwindowed.h"

#include <QApplication>
#include <clocale>
#include <filesystem>

#include "app/services.h"
#include "gui/frmtrevo_view.h"
#include "gui/qtui.h"
#include "ui/frmtrevo.h"

namespace trevo {

int RunWindowed(const StartupEnvironment& env, int& argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication takes the C library's locale from the environment; the
  // program's numbers always use ".".
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Trevo"));
  QApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));
  // The help window must not keep the program alive: closing the main
  // window ends it.
  QApplication::setQuitOnLastWindowClosed(false);

  const std::string appFolder =
      std::filesystem::absolute(std::filesystem::path(env.ProgramPath)).parent_path().string();
  AppState state;
  QtUi ui((std::filesystem::path(ShareFolderFor(appFolder)) / "help").string());
  frmTrevo window(state, ui);
  frmTrevoView view(window, ui);
  QObject::connect(&view, &frmTrevoView::Closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  DelimitedDefinitions definitions;
  const StartupResult result = Main(state, window, ui, env, ProgramServices(definitions));
  if (!result.Interactive) {
    window.Unload();
    return result.ExitStatus;
  }
  const int status = app.exec();
  window.Unload();
  return status != 0 ? status : result.ExitStatus;
}

}  // namespace trevo
