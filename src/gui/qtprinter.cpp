#include "gui/qtprinter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPrinterInfo>
#include <algorithm>

#include "gui/cp1252.h"

namespace trevo {

namespace {
// Line spacing as a multiple of the font size: the typewriter face's own,
// and the closest at which its lines still read apart.
constexpr double kNaturalSpacing = 1.15;
constexpr double kTightSpacing = 1.04;
}  // namespace

bool IsMonospace(const QFont& font) {
  // Some monospace faces do not say so of themselves: measure instead.
  const QFontMetricsF m(font);
  const double w = m.horizontalAdvance(QLatin1Char('W'));
  return w > 0 && m.horizontalAdvance(QLatin1Char('i')) == w && m.horizontalAdvance(QLatin1Char('.')) == w &&
         m.horizontalAdvance(QChar(0x2014)) == w;
}

QtPrinter::QtPrinter(QPrinter& printer) : printer_(printer) {}

QtPrinter::~QtPrinter() {
  if (painter_) painter_->end();
}

bool QtPrinter::StartDocument(std::string& error) {
  const bool toFile = !printer_.outputFileName().isEmpty();
  if (!toFile && QPrinterInfo::availablePrinters().isEmpty()) {
    error = "no printer available";
    return false;
  }
  if (!toFile && !printer_.isValid()) {
    error = "the printer \"" + printer_.printerName().toStdString() + "\" cannot be used";
    return false;
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    painter_.reset();
    error = toFile ? "the file \"" + printer_.outputFileName().toStdString() + "\" cannot be written"
                   : "the printer \"" + printer_.printerName().toStdString() + "\" does not answer";
    return false;
  }
  page_ = 1;
  x_ = y_ = lineHeight_ = 0;
  spacing_ = kNaturalSpacing;
  fontScale_ = 1.0;
  foot_ = 0;
  overflowed_ = false;
  SetFont(PrinterFont{});
  return true;
}

void QtPrinter::FitPage(double lineSizes, int columns) {
  if (!painter_ || lineSizes <= 0) return;
  // The paper's real printable area, in points.
  double height = printer_.height() * 72.0 / printer_.resolution();
  const double width = printer_.width() * 72.0 / printer_.resolution();
  fontScale_ = 1.0;
  PrinterFont standard;
  SetFont(standard);
  const double columnWidth = CharWidth() * 72.0 / printer_.resolution();
  // The glyphs of the last line reach below it by as much as the face is
  // taller than the spacing of its lines: the page keeps that room at its
  // foot (sized for the standard font and the closest spacing, the most it
  // can be).
  const double faceHeight =
      QFontMetricsF(font_, &printer_).height() * 72.0 / printer_.resolution() / font_.pointSizeF();
  const double foot = standard.Size * std::max(0.0, faceHeight - kTightSpacing);
  foot_ = foot / 72.0 * printer_.resolution();
  height -= foot;
  // Lines move closer first, down to a spacing at which the face still
  // reads well; then every font gets smaller, as little as needed.
  spacing_ = std::clamp(height / lineSizes, kTightSpacing, kNaturalSpacing);
  double scale = std::min(1.0, height / (lineSizes * spacing_));
  if (columns > 0 && columnWidth > 0) scale = std::min(scale, width / (columns * columnWidth));
  fontScale_ = scale;
  spacing_ = std::clamp(height / (lineSizes * fontScale_), kTightSpacing, kNaturalSpacing);
  SetFont(standard);
  lineHeight_ = 0;
}

bool QtPrinter::Fits(double lineSizes) const {
  if (!painter_) return true;
  // As LineHeight spaces them, the fitted scale applied.
  const double height = lineSizes * fontScale_ * spacing_ / 72.0 * printer_.resolution();
  return y_ + height + foot_ <= printer_.height() + 0.5;
}

void QtPrinter::SetFont(const PrinterFont& font) {
  QFont f(QString::fromStdString(font.Name));
  f.setPointSizeF(font.Size * fontScale_);
  f.setBold(font.Bold || font.Weight >= 700);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.Strikethrough);
  f.setStyleHint(QFont::Monospace);
  // The report's columns need a fixed-pitch face: when the asked-for one is
  // missing, a monospace face takes its place.
  if (!IsMonospace(f)) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const char* family : {"", "Courier", "Nimbus Mono PS", "DejaVu Sans Mono", "Liberation Mono"}) {
      if (*family) fixed.setFamily(QString::fromLatin1(family));
      if (IsMonospace(fixed)) break;
    }
    fixed.setPointSizeF(font.Size * fontScale_);
    fixed.setBold(f.bold());
    fixed.setItalic(f.italic());
    fixed.setUnderline(f.underline());
    fixed.setStrikeOut(f.strikeOut());
    f = fixed;
  }
  font_ = f;
  if (painter_) {
    painter_->setFont(font_);
    lineHeight_ = std::max(lineHeight_, LineHeight());
  }
}

double QtPrinter::CharWidth() const {
  return QFontMetricsF(font_, &printer_).horizontalAdvance(QLatin1Char('0'));
}

// Lines are spaced by the font size, not by the face's own line height: the
// monospace faces that stand in for the typewriter face are often taller,
// and the page is fitted to the paper in these terms (FitPage).
double QtPrinter::LineHeight() const { return font_.pointSizeF() * spacing_ / 72.0 * printer_.resolution(); }

QString QtPrinter::ResolvedFamily() const { return QFontInfo(font_).family(); }

double QtPrinter::Twips(int twips) const { return twips / 1440.0 * printer_.resolution(); }

void QtPrinter::Tab(int column) {
  const double target = (std::max(column, 1) - 1) * CharWidth();
  // A text that ends at the column ends there give or take the rounding of
  // its glyphs' advances: that is not past it.
  if (x_ > target + CharWidth() / 4) EndLine();
  x_ = target;
}

void QtPrinter::Print(std::string_view text) {
  if (!painter_) return;
  const QString s = FromCp1252(text);
  const QFontMetricsF m(font_, &printer_);
  lineHeight_ = std::max(lineHeight_, LineHeight());
  painter_->drawText(QPointF(x_, y_ + m.ascent()), s);
  x_ += m.horizontalAdvance(s);
}

void QtPrinter::EndLine() {
  y_ += lineHeight_ > 0 ? lineHeight_ : LineHeight();
  x_ = 0;
  lineHeight_ = 0;
  // The report begins its pages itself, on a page fitted to hold them: a
  // page begun here would leave its footer on a sheet of its own.
  if (painter_ && y_ + foot_ > printer_.height() + 0.5) overflowed_ = true;
}

void QtPrinter::DrawPicture(std::string_view name, int x, int y, int width, int height) {
  if (!painter_ || name != kLogoPicture) return;
  // Positions are from the page's corner; the painter starts at the margins.
  const QRectF paint = printer_.pageLayout().paintRectPixels(printer_.resolution());
  const QRectF rect(Twips(x) - paint.left(), Twips(y) - paint.top(), Twips(width), Twips(height));
  PaintLogo(*painter_, rect);
}

void QtPrinter::NewPage() {
  if (!painter_) return;
  printer_.newPage();
  ++page_;
  x_ = y_ = lineHeight_ = 0;
}

void QtPrinter::EndDocument() {
  if (painter_) painter_->end();
  painter_.reset();
}

void PaintLogo(QPainter& painter, const QRectF& rect) {
  // Three leaves of a clover around a stem, in survey-marker green.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(rect.width(), rect.height());
  const QPointF c = rect.center();
  const double r = s * 0.2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2e, 0x7d, 0x32));
  painter.drawEllipse(QPointF(c.x(), c.y() - r * 0.95), r, r);
  painter.drawEllipse(QPointF(c.x() - r * 0.95, c.y() + r * 0.35), r, r);
  painter.drawEllipse(QPointF(c.x() + r * 0.95, c.y() + r * 0.35), r, r);
  QPen stem(QColor(0x1b, 0x5e, 0x20), s * 0.05, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(stem);
  painter.drawLine(QPointF(c.x(), c.y()), QPointF(c.x() + r * 0.6, rect.bottom() - s * 0.05));
  painter.setPen(QPen(QColor(0x1b, 0x5e, 0x20), s * 0.03));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(rect.center(), s * 0.48, s * 0.48);
  painter.restore();
}

}  // namespace trevo
