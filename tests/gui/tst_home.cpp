// The windowed program, run as it starts from the menu under an empty home:
// a file is chosen in the open dialog, then the program is closed. Everything
// that appears under the home must lie in the program's data folder (Qt's
// own file dialog keeps its last folder and sizes there too).

#include <QApplication>
#include <QDirIterator>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "gui/cp1252.h"
#include "gui/frmtrevo_view.h"
#include "gui/runwindowed.h"
#include "guitest.h"
#include "support/testsupport.h"

using namespace trevo;

namespace {

QStringList g_failures;

// Runs as soon as the program has made its QApplication: the steps below
// wait for the main window, choose the delimited source in its dialog and
// close the window.
void DriveTheProgram() {
  // Both belong to the application and go with it.
  auto* script = new test::ModalScript(20000);
  script->setParent(QCoreApplication::instance());
  const QString sample = FromPath((test::ShareDir() / "samples" / "control-points.csv").string());
  script->Then<QFileDialog>([sample](QFileDialog* d) { test::AcceptFile(d, sample); });
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, script] {
    frmTrevoView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* v = qobject_cast<frmTrevoView*>(w); v && v->isVisible()) view = v;
    }
    if (!view) return;
    poll->stop();
    test::Choose(view->lstSourceFormat, kSrcDelimited);
    if (!script->Done()) g_failures << QStringLiteral("the open dialog never came");
    g_failures << script->Failures;
    view->close();
  });
  poll->start();
}
Q_COREAPP_STARTUP_FUNCTION(DriveTheProgram)

}  // namespace

int main(int argc, char** argv) {
  test::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                           "APPDATA", "ProgramFiles"}) {
    unsetenv(name);
  }
  StartupEnvironment env;
  env.ProgramPath = (test::BinDir() / "trevo").string();
  env.GetEnv = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
  env.WriteOut = [](const std::string&) {};
  env.Now = LocalTime::Now();
  const int status = RunWindowed(env, argc, argv);

  const QString root = QString::fromStdString(home.path().string());
  const QString data = root + QStringLiteral("/.local/share/QzAppsData/");
  QStringList appeared, stray;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    appeared << file.mid(root.size() + 1);
    if (!file.startsWith(data)) stray << file.mid(root.size() + 1);
  }
  std::printf("appeared under the home:\n");
  for (const QString& f : appeared) std::printf("  %s\n", qPrintable(f));
  if (!appeared.contains(QStringLiteral(".local/share/QzAppsData/QtProject.conf")))
    g_failures << QStringLiteral("the file dialog kept nothing in the data folder");
  if (!stray.isEmpty()) g_failures << QStringLiteral("outside the data folder: ") + stray.join(u' ');
  if (status != 0) g_failures << QStringLiteral("exit status %1").arg(status);
  for (const QString& f : g_failures) std::fprintf(stderr, "FAIL: %s\n", qPrintable(f));
  return g_failures.isEmpty() ? 0 : 1;
}
