#include "gui/frmtrevowaypointname_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/widgets.h"
#include "ui/frmtrevowaypointname.h"

namespace trevo {

frmTrevoWaypointNameView::frmTrevoWaypointNameView(frmTrevoWaypointName& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  model_.Shown = true;
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(Q(model.lblExplain.Caption));
  text->setWordWrap(true);
  text->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
  layout->addWidget(text);

  auto* group = new QButtonGroup(this);
  auto option = [&](OptionButton& m) {
    auto* b = new QRadioButton(Q(m.Caption));
    b->setChecked(m.Value());
    group->addButton(b);
    layout->addWidget(b);
    // The model follows the user's click, as the option's own rule would.
    connect(b, &QRadioButton::toggled, this, [&m](bool on) {
      if (on) m.SetValue(true);
    });
    return b;
  };
  optUseST = option(model.optUseST);
  optUsePD = option(model.optUsePD);
  optUsePN = option(model.optUsePN);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdContinue = new QPushButton(Q(model.cmdContinue.Caption));
  cmdContinue->setDefault(true);
  cmdCancel = new QPushButton(Q(model.cmdCancel.Caption));
  buttons->addWidget(cmdContinue);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    model_.cmdContinue.Click();
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &frmTrevoWaypointNameView::reject);
}

void frmTrevoWaypointNameView::reject() {
  model_.cmdCancel.Click();
  QDialog::reject();
}

}  // namespace trevo
