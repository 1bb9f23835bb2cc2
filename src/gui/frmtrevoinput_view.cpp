#include "gui/frmtrevoinput_view.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets.h"
#include "ui/frmtrevoinput.h"

namespace trevo {

namespace {

QLineEdit* Box(int chars, QWidget* owner) {
  auto* box = new QLineEdit;
  box->setMinimumWidth(owner->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
  return box;
}

}  // namespace

frmTrevoInputView::frmTrevoInputView(frmTrevoInput& model, Ui& ui, QWidget* parent)
    : QDialog(parent), model_(model), ui_(ui) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* proj = new QLabel(QStringLiteral("Source:  ") + Q(model.lblInProj));
  QFont bold = proj->font();
  bold.setBold(true);
  proj->setFont(bold);
  layout->addWidget(proj);

  auto* names = new QGridLayout;
  txtPointName = Box(24, this);
  txtPointName->setToolTip(QStringLiteral("Point name - optional"));
  txtPointNumber = Box(10, this);
  auto* nameLabel = new QLabel(QStringLiteral("&Name"));
  nameLabel->setBuddy(txtPointName);
  auto* numberLabel = new QLabel(QStringLiteral("Point N&o"));
  numberLabel->setBuddy(txtPointNumber);
  names->addWidget(nameLabel, 0, 0);
  names->addWidget(txtPointName, 0, 1);
  names->addWidget(numberLabel, 0, 2);
  names->addWidget(txtPointNumber, 0, 3);
  names->setColumnStretch(1, 3);
  names->setColumnStretch(3, 1);
  layout->addLayout(names);

  auto* horizontal = new QGroupBox(QStringLiteral(" Source Horizontal Coordinates "));
  auto* hz = new QFormLayout(horizontal);
  txtLatNorthY = Box(22, this);
  txtLatNorthY->setToolTip(QStringLiteral("Right-click to paste"));
  txtLongEastX = Box(22, this);
  hz->addRow(Q(model.lblLatNorthY), txtLatNorthY);
  hz->addRow(Q(model.lblLongEastX), txtLongEastX);
  auto* hint = new QLabel(Q(model.lblLatNYUnits));
  hint->setObjectName(QStringLiteral("lblLatNYUnits"));
  hz->addRow(QString(), hint);
  layout->addWidget(horizontal);

  auto* vertical = new QGroupBox(QStringLiteral(" Source Vertical Values (Optional) "));
  auto* vt = new QGridLayout(vertical);
  txtZC = Box(12, this);
  txtHG = Box(12, this);
  txtHE = Box(12, this);
  const QString units = Q(model.lblUnits);
  int row = 0;
  for (auto [caption, box] : {std::pair{QStringLiteral("Orthometric Height (Elevation)"), txtZC},
                              std::pair{QStringLiteral("Geoid Height"), txtHG},
                              std::pair{QStringLiteral("Ellipsoid Height"), txtHE}}) {
    vt->addWidget(new QLabel(caption), row, 0);
    vt->addWidget(box, row, 1);
    vt->addWidget(new QLabel(units), row, 2);
    ++row;
  }
  vt->setColumnStretch(1, 1);
  layout->addWidget(vertical);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdConvert = new QPushButton(QStringLiteral("&Convert"));
  cmdConvert->setToolTip(QStringLiteral("Convert these coordinates"));
  cmdConvert->setDefault(true);
  cmdReturn = new QPushButton(QStringLiteral("&Done"));
  cmdReturn->setToolTip(QStringLiteral("Done with hand entered conversions--Return to main window"));
  buttons->addWidget(cmdConvert);
  buttons->addWidget(cmdReturn);
  layout->addLayout(buttons);

  ShowCoordinates();
  txtPointName->setText(Q(model.txtPointName));
  txtPointNumber->setText(Q(model.txtPointNumber));
  txtZC->setText(Q(model.txtZC));
  txtHG->setText(Q(model.txtHG));
  txtHE->setText(Q(model.txtHE));

  // A "Y,X" pair pasted into the first box fills both.
  connect(txtLatNorthY, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.SetLatNorthY(ToCp1252(text));
    ShowCoordinates();
  });
  connect(txtLongEastX, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.SetLongEastX(ToCp1252(text)); });
  connect(cmdConvert, &QPushButton::clicked, this, &frmTrevoInputView::ConvertClicked);
  connect(cmdReturn, &QPushButton::clicked, this, &frmTrevoInputView::DoneClicked);
  txtLatNorthY->setFocus();
}

void frmTrevoInputView::ShowCoordinates() {
  const QString y = Q(model_.txtLatNorthY());
  const QString x = Q(model_.txtLongEastX());
  if (txtLatNorthY->text() != y) txtLatNorthY->setText(y);
  if (txtLongEastX->text() != x) txtLongEastX->setText(x);
}

void frmTrevoInputView::ConvertClicked() {
  model_.txtPointName = ToCp1252(txtPointName->text());
  model_.txtPointNumber = ToCp1252(txtPointNumber->text());
  model_.txtZC = ToCp1252(txtZC->text());
  model_.txtHG = ToCp1252(txtHG->text());
  model_.txtHE = ToCp1252(txtHE->text());
  model_.SetLatNorthY(ToCp1252(txtLatNorthY->text()));
  ShowCoordinates();
  model_.SetLongEastX(ToCp1252(txtLongEastX->text()));
  if (std::optional<EntryMessage> message = model_.Convert()) {
    ui_.MessageBox(message->Text, message->Title, BoxStyle::kExclamation);
    QLineEdit* box =
        message->FocusBox == EntryMessage::Focus::kLatNorthY ? txtLatNorthY : txtLongEastX;
    box->setFocus();
    box->selectAll();
    return;
  }
  accept();
}

void frmTrevoInputView::DoneClicked() {
  model_.Done();
  accept();
}

void frmTrevoInputView::reject() {
  // Leaving the window any other way than Convert ends the keyboard job: a
  // point the user walked away from is never converted.
  model_.Done();
  QDialog::reject();
}

}  // namespace trevo
