#include "gui/widgets.h"

#include <QGuiApplication>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

namespace trevo {

namespace {

std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths.push_back(ToPath(url.toLocalFile()));
  }
  return paths;
}

}  // namespace

void KeepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

void ApplyControl(QWidget* widget, const Control& control) {
  // A view may give a tip of its own where the model has none.
  if (!control.ToolTip.empty()) widget->setToolTip(Q(control.ToolTip));
  widget->setEnabled(control.Enabled);
  if (widget->isHidden() == control.Visible) widget->setVisible(control.Visible);
}

void DropLineEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (DropsAccepted && !LocalFiles(event->mimeData()).empty()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void DropLineEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (DropsAccepted && !LocalFiles(event->mimeData()).empty()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void DropLineEdit::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (!DropsAccepted || paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (OnDrop) OnDrop(paths);
}

void ClickLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      isEnabled() && OnClick)
    OnClick();
}

void ClickLineEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space) &&
      OnClick) {
    OnClick();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

QString WithAccessKey(const QString& caption, QChar key) {
  if (key.isNull() || caption.contains(QLatin1Char('&'))) return caption;
  qsizetype at = caption.indexOf(key);
  if (at < 0) at = caption.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return caption;
  QString out = caption;
  out.insert(at, QLatin1Char('&'));
  return out;
}

void FitOnScreen(QWidget* window, const QWidget* near) {
  const QScreen* screen = near && near->isVisible() ? near->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // The frame is not known before the window is first shown: leave room for
  // a title bar and borders of the usual size.
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  const int extraW = window->isVisible() ? frame.width() - inner.width() : 16;
  const int extraH = window->isVisible() ? frame.height() - inner.height() : 48;
  const QSize most(room.width() - extraW, room.height() - extraH);
  QSize size = window->size().boundedTo(most);
  size = size.expandedTo(window->minimumSize().boundedTo(most));
  window->resize(size);
  QPoint at = window->pos();
  if (!window->isVisible() && near && near->isVisible()) {
    at = near->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
  }
  at.setX(std::max(room.left(), std::min(at.x(), room.right() - size.width() - extraW)));
  at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - size.height() - extraH)));
  window->move(at);
}

void PlaceBeside(QWidget* window, const QWidget* owner) {
  if (!owner || !owner->isVisible()) return;
  // A window that chose its own size keeps it.
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  const QRect main = owner->frameGeometry();
  const QScreen* screen = owner->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  const QSize size = window->frameGeometry().size();
  const int gap = 8;
  QPoint at(main.right() + gap, main.top());
  if (room.isValid() && at.x() + size.width() > room.right()) {
    at.setX(main.left() - gap - size.width());
    if (at.x() < room.left()) at = main.center() - QPoint(size.width() / 2, size.height() / 3);
  }
  if (room.isValid()) {
    at.setX(std::max(room.left(), std::min(at.x(), room.right() - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - size.height())));
  }
  window->move(at);
}

}  // namespace trevo
