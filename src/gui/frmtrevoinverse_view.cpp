#include "gui/frmtrevoinverse_view.h"

#include <algorithm>

#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "gui/widgets.h"
#include "ui/frmtrevoinverse.h"

namespace trevo {

namespace {

QLineEdit* Box(int chars, QWidget* owner) {
  auto* box = new QLineEdit;
  box->setMinimumWidth(owner->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
  return box;
}

QLabel* LabelFor(const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

frmTrevoInverseView::frmTrevoInverseView(frmTrevoInverse& model, Ui& ui, QWidget* parent)
    : QDialog(parent), model_(model), ui_(ui) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  auto* systems = new QGridLayout;
  auto* source = new QLabel(Q(model.lblInProj));
  auto* lines = new QLabel(Q(model.lblSystem));
  source->setObjectName(QStringLiteral("lblInProj"));
  lines->setObjectName(QStringLiteral("lblSystem"));
  QFont bold = source->font();
  bold.setBold(true);
  source->setFont(bold);
  lines->setFont(bold);
  systems->addWidget(new QLabel(QStringLiteral("Points typed in")), 0, 0);
  systems->addWidget(source, 0, 1);
  systems->addWidget(new QLabel(QStringLiteral("Lines worked out on")), 1, 0);
  systems->addWidget(lines, 1, 1);
  systems->setColumnStretch(1, 1);
  layout->addLayout(systems);

  // The two points side by side: a row's label leads to point 1's box, a
  // column's heading to that point's first box.
  auto* points = new QGroupBox(QStringLiteral(" Points (source system) "));
  auto* grid = new QGridLayout(points);
  const bool geographic = model.lblNorthY == "Latitude";
  const QString units = Q(model.lblUnits);
  const std::array<QString, 5> rows = {
      geographic ? QStringLiteral("&Latitude") : QStringLiteral("&North/Y"),
      geographic ? QStringLiteral("Lon&gitude") : QStringLiteral("&East/X"),
      QStringLiteral("Ele&vation ") + units,
      QStringLiteral("Geoi&d Height ") + units,
      QStringLiteral("Ellipsoid &Height ") + units,
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    txtPoint1[i] = Box(i < 2 ? 20 : 10, this);
    txtPoint2[i] = Box(i < 2 ? 20 : 10, this);
  }
  grid->addWidget(LabelFor(QStringLiteral("Point &1"), txtPoint1[0]), 0, 1);
  grid->addWidget(LabelFor(QStringLiteral("Point &2"), txtPoint2[0]), 0, 2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    grid->addWidget(LabelFor(rows[i], txtPoint1[i]), r, 0);
    grid->addWidget(txtPoint1[i], r, 1);
    grid->addWidget(txtPoint2[i], r, 2);
  }
  auto* hint = new QLabel(Q(model.lblInputHint));
  hint->setObjectName(QStringLiteral("lblInputHint"));
  grid->addWidget(hint, static_cast<int>(rows.size()) + 1, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  layout->addWidget(points);

  auto* forward = new QGroupBox(QStringLiteral(" Forward from Point 1 (optional) "));
  auto* fw = new QGridLayout(forward);
  txtAzimuth = Box(18, this);
  txtAzimuth->setToolTip(QStringLiteral("An azimuth (45 30 15, or one number in the lat/long form) or a bearing "
                                        "(N 45 30 15 E)"));
  txtDistance = Box(14, this);
  cboAzimuthKind = new QComboBox;
  cboAzimuthKind->addItems({QStringLiteral("Grid"), QStringLiteral("Geodetic")});
  cboDistanceKind = new QComboBox;
  cboDistanceKind->addItems({QStringLiteral("Ground"), QStringLiteral("Grid"), QStringLiteral("Geodesic")});
  fw->addWidget(LabelFor(QStringLiteral("Az&imuth"), txtAzimuth), 0, 0);
  fw->addWidget(txtAzimuth, 0, 1);
  fw->addWidget(LabelFor(QStringLiteral("Azimuth &Type"), cboAzimuthKind), 0, 2);
  fw->addWidget(cboAzimuthKind, 0, 3);
  fw->addWidget(LabelFor(QStringLiteral("Di&stance ") + units, txtDistance), 1, 0);
  fw->addWidget(txtDistance, 1, 1);
  fw->addWidget(LabelFor(QStringLiteral("Distance Ty&pe"), cboDistanceKind), 1, 2);
  fw->addWidget(cboDistanceKind, 1, 3);
  fw->setColumnStretch(1, 1);
  layout->addWidget(forward);

  txtFigures = new QPlainTextEdit;
  txtFigures->setObjectName(QStringLiteral("txtFigures"));
  txtFigures->setReadOnly(true);
  txtFigures->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtFigures->setTabChangesFocus(true);
  txtFigures->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Wide enough for a point's line, lat/long and height included.
  txtFigures->setMinimumSize(txtFigures->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 116,
                             txtFigures->fontMetrics().lineSpacing() * 10);
  layout->addWidget(LabelFor(QStringLiteral("&Figures"), txtFigures));
  layout->addWidget(txtFigures, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdCompute = new QPushButton(QStringLiteral("&Compute"));
  cmdCompute->setToolTip(QStringLiteral("Work out the line between the points and the forward point"));
  cmdCompute->setDefault(true);
  cmdCopy = new QPushButton(QStringLiteral("Cop&y"));
  cmdCopy->setToolTip(QStringLiteral("Copy the figures as text"));
  cmdReport = new QPushButton(QStringLiteral("Add to &Report"));
  cmdReport->setToolTip(QStringLiteral("Add the figures to the report file and the printout"));
  cmdClose = new QPushButton(QStringLiteral("Cl&ose"));
  cmdClose->setAutoDefault(false);
  for (QPushButton* b : {cmdCompute, cmdCopy, cmdReport, cmdClose}) buttons->addWidget(b);
  layout->addLayout(buttons);

  // Tab goes down point 1, then down point 2, then the leg and the buttons.
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* w) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  };
  for (QLineEdit* box : txtPoint1) chain(box);
  for (QLineEdit* box : txtPoint2) chain(box);
  for (QWidget* w : std::initializer_list<QWidget*>{txtAzimuth, cboAzimuthKind, txtDistance, cboDistanceKind,
                                                    txtFigures, cmdCompute, cmdCopy, cmdReport, cmdClose})
    chain(w);

  auto fill = [](const std::array<QLineEdit*, 5>& boxes, const frmTrevoInverse::PointBoxes& p) {
    const std::array<const std::string*, 5> texts = {&p.NorthY, &p.EastX, &p.Elevation, &p.GeoidHeight,
                                                     &p.EllipsoidHeight};
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setText(Q(*texts[i]));
  };
  fill(txtPoint1, model.Point1);
  fill(txtPoint2, model.Point2);
  txtAzimuth->setText(Q(model.txtAzimuth));
  txtDistance->setText(Q(model.txtDistance));
  cboAzimuthKind->setCurrentIndex(static_cast<int>(model.Azimuth));
  cboDistanceKind->setCurrentIndex(static_cast<int>(model.Distance));
  ShowFigures();

  connect(cmdCompute, &QPushButton::clicked, this, &frmTrevoInverseView::ComputeClicked);
  connect(cmdCopy, &QPushButton::clicked, this, &frmTrevoInverseView::CopyClicked);
  connect(cmdReport, &QPushButton::clicked, this, &frmTrevoInverseView::ReportClicked);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  // The figures of a line and a forward point in sight at once where the
  // screen has the room.
  const int wanted = sizeHint().height() + txtFigures->fontMetrics().lineSpacing() * 34;
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const int room = screen ? screen->availableGeometry().height() - 60 : wanted;
  resize(sizeHint().width(), std::max(sizeHint().height(), std::min(wanted, room)));
  txtPoint1[0]->setFocus();
}

void frmTrevoInverseView::ToModel() {
  auto read = [](const std::array<QLineEdit*, 5>& boxes, frmTrevoInverse::PointBoxes& p) {
    const std::array<std::string*, 5> texts = {&p.NorthY, &p.EastX, &p.Elevation, &p.GeoidHeight,
                                               &p.EllipsoidHeight};
    for (std::size_t i = 0; i < boxes.size(); ++i) *texts[i] = ToCp1252(boxes[i]->text());
  };
  read(txtPoint1, model_.Point1);
  read(txtPoint2, model_.Point2);
  model_.txtAzimuth = ToCp1252(txtAzimuth->text());
  model_.txtDistance = ToCp1252(txtDistance->text());
  model_.Azimuth = static_cast<frmTrevoInverse::AzimuthIs>(cboAzimuthKind->currentIndex());
  model_.Distance = static_cast<frmTrevoInverse::DistanceIs>(cboDistanceKind->currentIndex());
}

void frmTrevoInverseView::ShowFigures() {
  txtFigures->setPlainText(Q(model_.FiguresText()));
  cmdCopy->setEnabled(!model_.Figures.empty());
  cmdReport->setEnabled(model_.CanReport());
}

void frmTrevoInverseView::ComputeClicked() {
  ToModel();
  const std::optional<InverseMessage> message = model_.Compute();
  ShowFigures();
  if (!message) return;
  ui_.MessageBox(message->Text, message->Title, BoxStyle::kExclamation);
  QLineEdit* box = txtPoint1[0];
  switch (message->Focus) {
    case InverseBox::kNorth1: box = txtPoint1[0]; break;
    case InverseBox::kEast1: box = txtPoint1[1]; break;
    case InverseBox::kHeights1: box = txtPoint1[2]; break;
    case InverseBox::kNorth2: box = txtPoint2[0]; break;
    case InverseBox::kEast2: box = txtPoint2[1]; break;
    case InverseBox::kHeights2: box = txtPoint2[2]; break;
    case InverseBox::kAzimuth: box = txtAzimuth; break;
    case InverseBox::kDistance: box = txtDistance; break;
  }
  box->setFocus();
  box->selectAll();
}

void frmTrevoInverseView::CopyClicked() {
  if (model_.Figures.empty()) return;
  QGuiApplication::clipboard()->setText(Q(model_.FiguresText()));
}

void frmTrevoInverseView::ReportClicked() {
  const std::string failure = model_.AddToReport();
  if (!failure.empty()) ui_.MessageBox(failure, "Report File", BoxStyle::kExclamation);
}

}  // namespace trevo
