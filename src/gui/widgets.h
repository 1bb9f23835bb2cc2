#pragma once
// Small pieces the window views share: the program's texts as Qt strings,
// mirroring a control's common state onto a widget, a line edit that takes
// files dropped from a file manager, and the placing of modal windows.

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "gui/cp1252.h"
#include "ui/controls.h"

namespace trevo {

// A text of the program (Windows-1252 bytes) as Qt shows it.
inline QString Q(const std::string& text) { return FromCp1252(text); }

// Tool tip, enabled and visible of a control onto its widget. A widget keeps
// its place in the layout while hidden, so that nothing jumps about.
void ApplyControl(QWidget* widget, const Control& control);
void KeepPlaceWhenHidden(QWidget* widget);

// A line edit that accepts files dropped on it; the first local paths are
// handed on as UTF-8 file names.
class DropLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  bool DropsAccepted = true;
  std::function<void(const std::vector<std::string>&)> OnDrop;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// A read-only line edit that reacts to a click (and to Enter or Space, for
// those who work from the keyboard).
class ClickLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> OnClick;
  // The width the box asks for when the window is laid out (0: the line
  // edit's own); narrower screens may give it less, down to its minimum.
  int PreferredWidth = 0;
  QSize sizeHint() const override {
    QSize size = QLineEdit::sizeHint();
    if (PreferredWidth > size.width()) size.setWidth(PreferredWidth);
    return size;
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A caption with an access key: "&" before the first letter key (either
// case) of the caption. A caption that already has one, or lacks the letter,
// is left as it is.
QString WithAccessKey(const QString& caption, QChar key);

// Makes a window that is about to be shown fit inside the available area of
// the screen of near (the primary screen without it): no larger than that
// area, less room for its frame, and moved inside it.
void FitOnScreen(QWidget* window, const QWidget* near);

// Moves a window that is about to be shown beside owner: to its right when
// the screen has room, else to its left, else over it.
void PlaceBeside(QWidget* window, const QWidget* owner);

}  // namespace trevo
