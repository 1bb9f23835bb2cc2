#include "gui/runwindowed.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <clocale>
#include <filesystem>

#include "app/services.h"
#include "app/startup.h"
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

  // What Qt itself keeps between runs (its file dialog's last folder and
  // sizes) goes to the program's data folder, never to ~/.config.
  const QString dataFolder = QString::fromStdString(DataFolderFor(env));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dataFolder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dataFolder);

  const std::string appFolder =
      std::filesystem::absolute(std::filesystem::path(env.ProgramPath)).parent_path().string();
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QString::fromStdString(
        (std::filesystem::path(ShareFolderFor(appFolder)) / "icons" /
         ("trevo-" + std::to_string(size) + ".png")).string()));
  }
  QApplication::setWindowIcon(icon);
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
