#include "gui/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/cmdhelp.h"
#include "gui/cp1252.h"
#include "gui/widgets.h"
#include "ui/ui.h"

namespace trevo {

namespace {

constexpr char kCommandLinePage[] = "commandline.html";

struct Topic {
  int Context;
  const char* File;
};
constexpr Topic kTopics[] = {
    {kHelpContents, "index.html"},
    {kHelpCommandLine, kCommandLinePage},
};

// Where a picture of the page lies, in the document's coordinates.
QRectF PictureRect(const QTextBlock& block, const QTextFragment& fragment) {
  const QTextLayout* layout = block.layout();
  const int at = fragment.position() - block.position();
  const QTextLine line = layout->lineForTextPosition(at);
  if (!line.isValid()) return {};
  const qreal left = line.cursorToX(at);
  const qreal right = line.cursorToX(at + fragment.length());
  // The layout stands where the document's layout put the block.
  const QPointF origin = layout->position();
  return QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left),
                line.height());
}

}  // namespace

QString HelpTopicFile(int context) {
  for (const Topic& t : kTopics) {
    if (t.Context == context) return QString::fromLatin1(t.File);
  }
  return QString::fromLatin1(kTopics[0].File);
}

QString CommandLineHelpHtml() {
  return QStringLiteral(
             "<html><head><title>The command line</title></head><body>"
             "<p><a href=\"index.html\">Contents</a></p>"
             "<h1>The command line</h1><pre>") +
         FromCp1252(CommandLineHelpText()).toHtmlEscaped() +
         QStringLiteral("</pre></body></html>");
}

namespace {

// Draws the help pages' pictures for their document's layout: each as
// large as it is, or scaled down to the width of its paragraph, so that a
// picture never asks for sideways scrolling. The layout asks again at every
// width, so the pictures follow the window.
class PictureHandler : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  explicit PictureHandler(HelpBrowser* browser) : QObject(browser), browser_(browser) {}

  QSizeF intrinsicSize(QTextDocument*, int position, const QTextFormat& format) override {
    return browser_->PictureSize(format.toImageFormat(), position);
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                  const QTextFormat& format) override {
    const QImage image = browser_->PictureAtSize(browser_->PictureOf(format.toImageFormat()), rect.size().toSize());
    if (!image.isNull()) painter->drawImage(rect, image);
  }

 private:
  HelpBrowser* browser_;
};

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  // The pictures are fitted to the viewport's width: a scroll bar that came
  // and went with their height would change that width under them.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  document()->documentLayout()->registerHandler(QTextFormat::ImageObject, new PictureHandler(this));
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::HtmlResource && name.fileName() == QLatin1String(kCommandLinePage))
    return CommandLineHelpHtml();
  return QTextBrowser::loadResource(type, name);
}

QImage HelpBrowser::LoadPicture(const QUrl& picture) {
  const QVariant loaded = QTextBrowser::loadResource(QTextDocument::ImageResource, picture);
  if (loaded.typeId() == QMetaType::QImage || loaded.typeId() == QMetaType::QPixmap) return loaded.value<QImage>();
  return QImage::fromData(loaded.toByteArray());
}

QSize HelpBrowser::NaturalSize(const QUrl& picture) {
  auto found = natural_.constFind(picture);
  if (found != natural_.constEnd()) return *found;
  const QSize size = LoadPicture(picture).size();
  natural_.insert(picture, size);
  return size;
}

QSizeF HelpBrowser::PictureSize(const QTextImageFormat& format, int position) {
  const QSize natural = NaturalSize(PictureOf(format));
  // What the page asks for, where it does; a picture that cannot be read
  // takes a small square.
  QSizeF size(format.hasProperty(QTextFormat::ImageWidth) ? format.width() : natural.width(),
              format.hasProperty(QTextFormat::ImageHeight) ? format.height() : natural.height());
  if (size.isEmpty()) return QSizeF(16, 16);
  const QTextDocument& doc = *document();
  const QTextBlockFormat paragraph = doc.findBlock(position).blockFormat();
  // The width the document is laid out at: the viewport's.
  const qreal page = doc.textWidth() > 0 ? doc.textWidth() : viewport()->width();
  const qreal room = page - 2 * doc.documentMargin() - paragraph.leftMargin() -
                     paragraph.rightMargin() - std::max<qreal>(paragraph.textIndent(), 0) -
                     paragraph.indent() * doc.indentWidth();
  const qreal width = std::max<qreal>(16, std::floor(room));
  if (size.width() > width) size = QSizeF(width, size.height() * width / size.width());
  return size;
}

QImage HelpBrowser::PictureAtSize(const QUrl& picture, const QSize& size) {
  // Sharp on a screen of more pixels than points.
  const qreal ratio = viewport()->devicePixelRatioF();
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  auto found = drawn_.constFind(picture);
  if (found != drawn_.constEnd() && found->size() == pixels) return *found;
  QImage image = LoadPicture(picture);
  if (image.isNull() || pixels.isEmpty()) return {};
  // Scaled smoothly once per size, rather than squeezed at every paint.
  if (image.size() != pixels) image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(ratio);
  drawn_.insert(picture, image);
  return image;
}

QTextImageFormat HelpBrowser::PictureFormatAt(const QPoint& viewportPoint) const {
  const QPointF at = QPointF(viewportPoint) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QTextDocument& doc = *document();
  const QTextBlock block = doc.findBlock(doc.documentLayout()->hitTest(at, Qt::FuzzyHit));
  for (auto it = block.begin(); block.isValid() && !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (fragment.charFormat().isImageFormat() && PictureRect(block, fragment).contains(at))
      return fragment.charFormat().toImageFormat();
  }
  return {};
}

QUrl HelpBrowser::PictureOf(const QTextImageFormat& format) const {
  return source().resolved(QUrl(format.name()));
}

QUrl HelpBrowser::PictureAt(const QPoint& viewportPoint) const {
  const QTextImageFormat format = PictureFormatAt(viewportPoint);
  return format.name().isEmpty() ? QUrl() : PictureOf(format);
}

void HelpBrowser::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? PictureAt(event->position().toPoint()) : QUrl();
  QTextBrowser::mousePressEvent(event);
}

void HelpBrowser::mouseReleaseEvent(QMouseEvent* event) {
  QTextBrowser::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || pressed_.isEmpty()) return;
  const QUrl picture = PictureAt(event->position().toPoint());
  const bool same = picture == pressed_;
  pressed_.clear();
  if (!same) return;
  // The words the page gives for the picture name its window.
  QString caption = PictureFormatAt(event->position().toPoint()).stringProperty(QTextFormat::ImageAltText);
  if (caption.isEmpty()) caption = picture.fileName();
  emit PictureClicked(picture, caption);
}

void HelpBrowser::mouseMoveEvent(QMouseEvent* event) {
  QTextBrowser::mouseMoveEvent(event);
  // A picture shows that it can be clicked.
  const bool over = event->buttons() == Qt::NoButton && !PictureAt(event->position().toPoint()).isEmpty();
  if (over == overPicture_) return;
  overPicture_ = over;
  if (over) {
    cursorBefore_ = viewport()->cursor();
    viewport()->setCursor(Qt::PointingHandCursor);
  } else {
    viewport()->setCursor(cursorBefore_);
  }
}

PictureWindow::PictureWindow(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("picture"));
  scroll_->setWidget(picture_);
  // The arrow and page keys scroll a picture larger than the window.
  scroll_->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(scroll_);
  layout->addWidget(scroll_);
}

void PictureWindow::Show(const QImage& image, const QString& caption) {
  setWindowTitle(QStringLiteral("Trevo Help - ") + caption);
  picture_->setPixmap(QPixmap::fromImage(image));
  picture_->resize(picture_->sizeHint());
  const int frame = 2 * scroll_->frameWidth();
  // The whole picture when the screen has room; scroll bars when it has not.
  resize(picture_->width() + frame, picture_->height() + frame);
  FitOnScreen(this, parentWidget());
  show();
  raise();
  activateWindow();
}

HelpWindow::HelpWindow(std::string folder) : folder_(std::move(folder)) {
  setWindowTitle(QStringLiteral("Trevo Help"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* contents = new QPushButton(QStringLiteral("&Contents"));
  auto* back = new QPushButton(QStringLiteral("&Back"));
  auto* forward = new QPushButton(QStringLiteral("&Forward"));
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addStretch();
  layout->addLayout(bar);
  browser_ = new HelpBrowser;
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({FromPath(folder_)});
  layout->addWidget(browser_);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(kHelpContents); });
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Trevo Help")
                                   : QStringLiteral("Trevo Help - ") + title);
  });
  connect(browser_, &HelpBrowser::PictureClicked, this, &HelpWindow::ShowPicture);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(em * 90, fontMetrics().height() * 40);
}

bool HelpWindow::ShowTopic(int context) {
  const QString file = HelpTopicFile(context);
  const QString path = QDir(FromPath(folder_)).filePath(file);
  if (file != QLatin1String(kCommandLinePage) && !QFileInfo::exists(path)) return false;
  browser_->setSource(QUrl::fromLocalFile(path));
  return true;
}

void HelpWindow::ShowPicture(const QUrl& picture, const QString& caption) {
  const QImage image = browser_->LoadPicture(picture);
  if (image.isNull()) return;
  if (!picture_) picture_ = new PictureWindow(this);
  picture_->Show(image, caption);
}

}  // namespace trevo

#include "helpwindow.moc"
