#pragma once
// What the window tests share: a script that answers modal windows as they
// appear (so that no test waits for a user), and a few ways to act on widgets
// as a user does.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/startup.h"
#include "support/testsupport.h"

namespace trevo::test {

// Answers the modal windows that open, one step per window, in order. A
// window still open when the time is up is closed, and the failure noted, so
// a test that goes wrong ends instead of hanging.
class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;

  explicit ModalScript(int timeoutMs = 20000) {
    poll_.setInterval(10);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    clock_.start();
    timeoutMs_ = timeoutMs;
    poll_.start();
  }

  // The next modal window gets this step. T names the window's class: a
  // window of another class is a failure (and is closed).
  template <class T>
  ModalScript& Then(std::function<void(T*)> step) {
    steps_.push_back([step, this](QWidget* w) {
      if (auto* t = qobject_cast<T*>(w)) {
        step(t);
      } else {
        Failures << QStringLiteral("expected a %1, got a %2 \"%3\"")
                        .arg(QString::fromLatin1(T::staticMetaObject.className()),
                             QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        w->close();
      }
    });
    return *this;
  }

  bool Done() const { return steps_.empty(); }
  QStringList Failures;
  // Titles of the windows answered, in order.
  QStringList Titles;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (clock_.elapsed() > timeoutMs_) {
      if (w) {
        Failures << QStringLiteral("timed out with \"%1\" open").arg(w->windowTitle());
        w->close();
      } else if (!steps_.empty()) {
        Failures << QStringLiteral("timed out with %1 steps left").arg(steps_.size());
        steps_.clear();
      }
      return;
    }
    if (!w || w == last_ || steps_.empty() || !w->isVisible()) return;
    last_ = w;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    Titles << w->windowTitle();
    // Run from a timer of its own: a step that opens a nested window (a box
    // over the window) must leave this poll free to answer it.
    QTimer::singleShot(0, w, [step = std::move(step), w] { step(w); });
  }

  QTimer poll_;
  QElapsedTimer clock_;
  qint64 timeoutMs_;
  QPointer<QWidget> last_;
  std::deque<Step> steps_;
};

// The button of a window whose text, less its "&", is text.
inline QAbstractButton* ButtonNamed(QWidget* window, const QString& text) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (b->text().remove(QLatin1Char('&')) == text && b->isVisible()) return b;
  }
  return nullptr;
}

inline void Click(QWidget* window, const QString& text) {
  QAbstractButton* b = ButtonNamed(window, text);
  if (!b) {
    qWarning("no button \"%s\" in \"%s\"", qPrintable(text), qPrintable(window->windowTitle()));
    window->close();
    return;
  }
  b->click();
}

// Chooses an item of a combo box as a user does: from its open list.
inline void Choose(QComboBox* combo, int index) {
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  view->setCurrentIndex(view->model()->index(index, 0));
  QTest::keyClick(view, Qt::Key_Return);
}

// Takes a path in an open or save dialog, as typing it and pressing the
// dialog's button does.
inline void AcceptFile(QFileDialog* dialog, const QString& path) {
  dialog->selectFile(path);
  // The dialog's own name box wins over a selection its folder listing may
  // still make: type the name there as well.
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
  QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

// The process environment of a start-up whose per-user data folder is home.
inline StartupEnvironment EnvironmentWithHome(const TempDir& home) {
  StartupEnvironment env;
  env.ProgramPath = (BinDir() / "trevo").string();
  const std::string folder = home.path().string();
  env.GetEnv = [folder](const std::string& name) -> std::optional<std::string> {
    if (name == "APPDATA") return folder;
    return std::nullopt;
  };
  env.WriteOut = [](const std::string&) {};
  env.Now = LocalTime::Now();
  return env;
}

}  // namespace trevo::test
