#pragma once
// The help window: the bundled HTML pages in a browser with contents, back
// and forward. The command-line topic (context 10) is made from the same
// text that "-h" prints, so that the two never differ. Pictures are shown
// scaled down to the browser's width; a click on one opens it at full size.

#include <QCursor>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QTextBrowser>
#include <QTextFormat>
#include <QWidget>
#include <string>

class QLabel;
class QScrollArea;

namespace trevo {

// The page of a help context; the contents for a context without a page.
QString HelpTopicFile(int context);

class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;

  // A picture of the pages as its file holds it; a null image when it
  // cannot be read.
  QImage LoadPicture(const QUrl& picture);
  // The picture a picture's format names, resolved against the page.
  QUrl PictureOf(const QTextImageFormat& format) const;
  // The picture under a point of the viewport; empty where there is none.
  QUrl PictureAt(const QPoint& viewportPoint) const;
  // The size a picture is laid out at: its own, or scaled down, in its
  // proportions, to the width its paragraph has in the viewport.
  QSizeF PictureSize(const QTextImageFormat& format, int position);
  // The picture drawn at size (device-independent pixels).
  QImage PictureAtSize(const QUrl& picture, const QSize& size);

 signals:
  // A picture was clicked: its file and the words the page gives for it.
  void PictureClicked(const QUrl& picture, const QString& caption);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QSize NaturalSize(const QUrl& picture);
  // The format of the picture under a point; one without a name where
  // there is none.
  QTextImageFormat PictureFormatAt(const QPoint& viewportPoint) const;

  QHash<QUrl, QSize> natural_;
  // The copy each picture was last drawn from, at the size it was drawn.
  QHash<QUrl, QImage> drawn_;
  QUrl pressed_;
  bool overPicture_ = false;
  QCursor cursorBefore_;
};

// A picture at its full size, with scroll bars where it is larger than the
// screen allows. Escape closes it.
class PictureWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PictureWindow(QWidget* parent);
  // Shows image at its size, as large as the screen allows; caption names
  // it in the title.
  void Show(const QImage& image, const QString& caption);
  QLabel* Picture() const { return picture_; }

 private:
  QScrollArea* scroll_;
  QLabel* picture_;
};

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(std::string folder);
  // False when the help pages are missing.
  bool ShowTopic(int context);
  HelpBrowser* Browser() const { return browser_; }
  // The full-size picture window, once a picture was clicked.
  PictureWindow* Picture() const { return picture_.data(); }

 private:
  void ShowPicture(const QUrl& picture, const QString& caption);

  std::string folder_;
  HelpBrowser* browser_;
  QPointer<PictureWindow> picture_;
};

// The command-line topic as HTML.
QString CommandLineHelpHtml();

}  // namespace trevo
