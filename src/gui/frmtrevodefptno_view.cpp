#include "gui/frmtrevodefptno_view.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets.h"
#include "ui/frmtrevodefptno.h"

namespace trevo {

frmTrevoDefPtNoView::frmTrevoDefPtNoView(frmTrevoDefPtNo& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  defPN = new QLineEdit(Q(model.defPN.Text()));
  defPInc = new QLineEdit(Q(model.defPInc.Text()));
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  defPN->setMinimumWidth(em * 14);
  defPInc->setMinimumWidth(em * 14);
  auto* begin = new QLabel(WithAccessKey(Q(model.lblBegin.Caption), QLatin1Char('B')));
  begin->setBuddy(defPN);
  auto* increment = new QLabel(WithAccessKey(Q(model.lblIncrement.Caption), QLatin1Char('I')));
  increment->setBuddy(defPInc);
  form->addRow(begin, defPN);
  form->addRow(increment, defPInc);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdContinue = new QPushButton(WithAccessKey(Q(model.cmdContinue.Caption), QLatin1Char('C')));
  cmdContinue->setToolTip(Q(model.cmdContinue.ToolTip));
  cmdContinue->setDefault(true);
  cmdReturn = new QPushButton(Q(model.cmdReturn.Caption));  // Escape
  cmdReturn->setToolTip(Q(model.cmdReturn.ToolTip));
  buttons->addWidget(cmdContinue);
  buttons->addWidget(cmdReturn);
  layout->addLayout(buttons);

  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    model_.defPN.SetText(ToCp1252(defPN->text()));
    model_.defPInc.SetText(ToCp1252(defPInc->text()));
    model_.cmdContinue.Click();
    if (model_.Closed) accept();
  });
  connect(cmdReturn, &QPushButton::clicked, this, &frmTrevoDefPtNoView::reject);
  defPN->selectAll();
  defPN->setFocus();
}

void frmTrevoDefPtNoView::reject() {
  model_.cmdReturn.Click();
  QDialog::reject();
}

}  // namespace trevo
