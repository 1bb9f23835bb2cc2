#include "gui/frmtrevodelorme_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets.h"
#include "ui/frmtrevodelorme.h"

namespace trevo {

frmTrevoDelormeView::frmTrevoDelormeView(frmTrevoDelorme& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  lblOption = new QLabel(Q(model.lblOption.Caption));
  lblOption->setWordWrap(true);
  lblOption->setTextFormat(Qt::PlainText);
  lblOption->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);
  layout->addWidget(lblOption);
  lblSymbol = new QLabel(Q(model.lblSymbol.Caption));
  Combo1 = new QComboBox;
  for (const std::string& item : model.Combo1.Items) Combo1->addItem(Q(item));
  Combo1->setCurrentIndex(model.Combo1.ListIndex());
  lblSymbol->setBuddy(Combo1);
  layout->addWidget(lblSymbol);
  layout->addWidget(Combo1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdContinue = new QPushButton(Q(model.cmdContinue.Caption));
  cmdContinue->setDefault(true);
  cmdCancel = new QPushButton(Q(model.cmdCancel.Caption));
  buttons->addWidget(cmdContinue);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    model_.Combo1.SetListIndex(Combo1->currentIndex());
    model_.cmdContinue.Click();
    if (model_.Closed) accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &frmTrevoDelormeView::reject);
  Combo1->setFocus();
}

void frmTrevoDelormeView::reject() {
  model_.cmdCancel.Click();
  QDialog::reject();
}

}  // namespace trevo
