#include "gui/frmtrevomaptech_view.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "gui/widgets.h"
#include "ui/frmtrevomaptech.h"

namespace trevo {

void MaptechNumberEdit::mousePressEvent(QMouseEvent* event) {
  if (OnClick) OnClick();
  QLineEdit::mousePressEvent(event);
}

frmTrevoMaptechView::frmTrevoMaptechView(frmTrevoMaptech& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('0'));

  // One row per choice: the list, "OR", the number box.
  auto row = [&](int r, const Label& name, ListBox& list, const Label& orLabel, const Label& number,
                 TextBox& box, QComboBox*& combo, MaptechNumberEdit*& edit, const QString& pattern) {
    combo = new QComboBox;
    for (const std::string& item : list.Items) combo->addItem(Q(item));
    edit = new MaptechNumberEdit;
    edit->setToolTip(Q(box.ToolTip));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setMinimumWidth(em * 10);
    auto* nameLabel = new QLabel(Q(name.Caption));
    nameLabel->setBuddy(combo);
    auto* numberLabel = new QLabel(Q(number.Caption));
    numberLabel->setBuddy(edit);
    grid->addWidget(nameLabel, 2 * r, 0);
    grid->addWidget(combo, 2 * r + 1, 0);
    grid->addWidget(new QLabel(Q(orLabel.Caption)), 2 * r + 1, 1);
    grid->addWidget(numberLabel, 2 * r, 2);
    grid->addWidget(edit, 2 * r + 1, 2);
    connect(combo, &QComboBox::activated, this, [this, &list](int index) {
      list.SetListIndex(index);
      Mirror();
    });
    edit->OnClick = [this, &box] {
      box.Click();
      Mirror();
    };
    // Typing a number is choosing none of the list.
    connect(edit, &QLineEdit::textEdited, this, [this, &box](const QString& text) {
      box.Click();
      box.SetText(ToCp1252(text));
      Mirror();
    });
  };
  row(0, model.lblColor, model.cmbColor, model.lblColorOr, model.lblColorNumber, model.txtColor, cmbColor,
      txtColor, QStringLiteral("[0-9A-Fa-f]{0,6}"));
  row(1, model.lblSymbol, model.cmbSymbol, model.lblSymbolOr, model.lblSymbolNumber, model.txtSymbol,
      cmbSymbol, txtSymbol, QStringLiteral("[0-9]{0,3}"));
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdContinue = new QPushButton(Q(model.cmdContinue.Caption));
  cmdContinue->setDefault(true);
  cmdCancel = new QPushButton(Q(model.cmdCancel.Caption));
  buttons->addWidget(cmdContinue);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    model_.txtColor.SetText(ToCp1252(txtColor->text()));
    model_.txtSymbol.SetText(ToCp1252(txtSymbol->text()));
    model_.cmdContinue.Click();
    if (model_.Closed) accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &frmTrevoMaptechView::reject);
  Mirror();
  cmbColor->setFocus();
  // Wide enough for its whole title beside the title bar's buttons.
  QFont title = font();
  title.setBold(true);
  setMinimumWidth(std::max(minimumSizeHint().width(), QFontMetrics(title).horizontalAdvance(windowTitle()) + em * 16));
}

void frmTrevoMaptechView::Mirror() {
  cmbColor->setCurrentIndex(model_.cmbColor.ListIndex());
  cmbSymbol->setCurrentIndex(model_.cmbSymbol.ListIndex());
  if (txtColor->text() != Q(model_.txtColor.Text())) txtColor->setText(Q(model_.txtColor.Text()));
  if (txtSymbol->text() != Q(model_.txtSymbol.Text())) txtSymbol->setText(Q(model_.txtSymbol.Text()));
}

void frmTrevoMaptechView::reject() {
  model_.cmdCancel.Click();
  QDialog::reject();
}

}  // namespace trevo
