#include "gui/about.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/services.h"
#include "app/startup.h"
#include "gui/qtprinter.h"
#include "gui/widgets.h"

namespace trevo {

QString AboutTitle() { return QStringLiteral("Trevo"); }

QString AboutVersion() { return QStringLiteral("Version ") + Q(ProgramVersionText()); }

QString AboutDescription() {
  return QStringLiteral(
      "Kestava Coordinate Conversions: converts survey points between geographic "
      "coordinates, UTM, the Kestava state plane zones, the county coordinate systems "
      "and project systems, on NAD27 and NAD83, and between the survey file formats of "
      "the field and the office.");
}

QString AboutSupport() {
  return QStringLiteral(
      "Support: see \"Trevo Help\" in the Help menu for the windows, the file formats and "
      "the command line. Please report problems to your office's Trevo administrator with "
      "the report file of the job and the source file that was converted.");
}

QString AboutDisclaimer() {
  return QStringLiteral(
      "Disclaimer: Trevo is provided as is, without warranty of any kind. Converted "
      "coordinates must be checked against known control before they are used for any "
      "survey, boundary or construction work; the user alone is responsible for the "
      "results.");
}

QString AboutSources() {
  QString text = Q(ProvenanceText(QCoreApplication::applicationDirPath().toStdString()));
  text.remove(QLatin1Char('\r'));
  return text.trimmed();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Trevo"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  // The logo, drawn at the screen's own pixel density.
  const int side = fontMetrics().height() * 5;
  const qreal ratio = devicePixelRatioF();
  QPixmap logo(QSize(side, side) * ratio);
  logo.setDevicePixelRatio(ratio);
  logo.fill(Qt::transparent);
  {
    QPainter painter(&logo);
    PaintLogo(painter, QRectF(0, 0, side, side));
  }
  auto* picture = new QLabel;
  picture->setPixmap(logo);
  picture->setAlignment(Qt::AlignTop);
  top->addWidget(picture);

  auto* texts = new QVBoxLayout;
  top->addLayout(texts, 1);
  auto* title = new QLabel(AboutTitle());
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  title->setFont(big);
  texts->addWidget(title);
  texts->addWidget(new QLabel(AboutVersion()));
  for (const QString& text : {AboutDescription(), AboutSupport(), AboutDisclaimer()}) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    texts->addWidget(label);
  }
  // Where the numbers come from, as "trevo --version" tells it.
  auto* sources = new QLabel(AboutSources());
  sources->setObjectName(QStringLiteral("lblSources"));
  sources->setTextFormat(Qt::PlainText);
  sources->setTextInteractionFlags(Qt::TextSelectableByMouse);
  sources->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  texts->addWidget(sources);
  texts->addStretch();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60);
}

}  // namespace trevo
