#include "gui/frmtrevo_view.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/qtui.h"
#include "gui/widgets.h"
#include "ui/frmtrevo.h"

namespace trevo {

namespace {

int Em(const QWidget* w) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')); }

bool SameItems(const QComboBox* combo, const ListBox& list) {
  if (combo->count() != list.ListCount()) return false;
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i) != Q(list.Items[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

}  // namespace

frmTrevoView::frmTrevoView(frmTrevo& model, QtUi& ui) : model_(model), ui_(ui) {
  BuildMenus();
  BuildWindow();
  for (auto [control, key] : std::initializer_list<std::pair<const Control*, char>>{
           {&model_.lblSourceFormat, 'I'}, {&model_.lblTargetFormat, 'O'},
           {&model_.frameSrcMapPrj, 'S'}, {&model_.frameTgtMapPrj, 'T'},
           {&model_.frameLLfmt, 'L'},      {&model_.lblAccuracy, 'R'},
           {&model_.lblPrintTitle, 'D'},   {&model_.lblPrintFile, 'p'},
           {&model_.btnOverwrite, 'w'},    {&model_.ChkSuppress, 'b'},
           {&model_.chkPrint, 'u'},        {&model_.lblAdjustment, 'A'},
           {&model_.chkAllowBlank, 'M'},   {&model_.lblNextPointNumber, 'N'},
           {&model_.lblPointIncrement, 'e'}, {&model_.cmdSetDefPN, 'g'},
           {&model_.lstHorizontal, 'z'},   {&model_.lstCsvZone, 'y'},
           {&model_.lstCsvVertical, 'V'}}) {
    SetAccessKey(*control, key);
  }
  // The projection frames' keys lead to their code boxes.
  FocusOnKey(frameSrcMapPrj, [this] { return static_cast<QWidget*>(txtSourceProjection); });
  FocusOnKey(frameTgtMapPrj, [this] { return static_cast<QWidget*>(txtTargetProjection); });
  MakeGroup({btnSourceEnglish, btnSourceMetric});
  MakeGroup({btnDM, btnDD, btnDMS});
  MakeGroup({btnTargetEnglish, btnTargetMetric});
  MakeGroup({adj86btn, adj96btn, adj07btn, adj11btn});
  MakeGroup({btnOverwrite, btnAppend});
  ui_.SetMainWindow(this, [this] { Refresh(); });
  Refresh();
}

frmTrevoView::~frmTrevoView() { ui_.SetMainWindow(nullptr, {}); }

// ---------------------------------------------------------------------------
// Layout

void frmTrevoView::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  mnuComDel = BindMenu(model_.mnuComDel);
  file->addAction(mnuComDel);
  mnuInverse = BindMenu(model_.mnuInverse);
  file->addAction(mnuInverse);
  file->addSeparator();
  mnuFileExit = BindMenu(model_.mnuFileExit);
  file->addAction(mnuFileExit);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuHelpFile = BindMenu(model_.mnuHelpFile);
  mnuHelpFile->setShortcut(QKeySequence::HelpContents);
  help->addAction(mnuHelpFile);
  help->addSeparator();
  mnuHelpAbout = BindMenu(model_.mnuHelpAbout);
  help->addAction(mnuHelpAbout);
}

void frmTrevoView::BuildWindow() {
  auto* central = new QWidget;
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);

  // Where the points come from and where they go.
  auto* formats = new QGridLayout;
  layout->addLayout(formats);
  lstSourceFormat = BindList(model_.lstSourceFormat);
  lstTargetFormat = BindList(model_.lstTargetFormat);
  lstSourceFormat->setMinimumWidth(Em(this) * 38);
  txtSourceFile = BindFileBox(model_.txtSourceFile,
                              [this](const auto& paths) { model_.DropOnSourceFile(paths); });
  txCsvtSrcFile = BindFileBox(model_.txCsvtSrcFile,
                              [this](const auto& paths) { model_.DropOnCsvSourceFile(paths); });
  txCsvtSrcFile->setReadOnly(true);
  txtTargetFile = BindFileBox(model_.txtTargetFile,
                              [this](const auto& paths) { model_.DropOnTargetFile(paths); });
  txtSourceFile->setPlaceholderText(QStringLiteral("source file"));
  txtTargetFile->setPlaceholderText(QStringLiteral("target file"));
  sourceFiles = new QStackedWidget;
  sourceFiles->addWidget(txtSourceFile);
  sourceFiles->addWidget(txCsvtSrcFile);
  sourceFiles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QLabel* inputFrom = BindLabel(model_.lblSourceFormat);
  inputFrom->setBuddy(lstSourceFormat);
  QLabel* outputTo = BindLabel(model_.lblTargetFormat);
  outputTo->setBuddy(lstTargetFormat);
  formats->addWidget(inputFrom, 0, 0);
  formats->addWidget(lstSourceFormat, 0, 1);
  formats->addWidget(sourceFiles, 0, 2);
  formats->addWidget(outputTo, 1, 0);
  formats->addWidget(lstTargetFormat, 1, 1);
  formats->addWidget(txtTargetFile, 1, 2);
  formats->setColumnStretch(1, 2);
  formats->setColumnStretch(2, 3);

  // The two projections side by side.
  auto* projections = new QHBoxLayout;
  layout->addLayout(projections);
  sourceFrames = new QStackedWidget;
  sourceFrames->addWidget(BuildSourceFrame());
  sourceFrames->addWidget(BuildCsvFrame());
  projections->addWidget(sourceFrames, 1);
  projections->addWidget(BuildTargetFrame(), 1);

  auto* rounding = new QHBoxLayout;
  layout->addLayout(rounding);
  lstAccuracy = BindList(model_.lstAccuracy);
  QLabel* accuracy = BindLabel(model_.lblAccuracy);
  accuracy->setBuddy(lstAccuracy);
  rounding->addWidget(accuracy);
  rounding->addWidget(lstAccuracy);
  rounding->addStretch();

  // The report and its adjustment, then the numbering.
  auto* report = new QHBoxLayout;
  layout->addLayout(report);
  report->addWidget(BuildReportFrame(), 1);
  report->addWidget(BuildAdjustmentFrame());
  layout->addWidget(BuildNumberingFrame());

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch();
  cmdExecute = BindButton(model_.cmdExecute);
  cmdExecute->setDefault(true);
  cmdClose = BindButton(model_.cmdClose);
  cmdExecute->setMinimumWidth(Em(this) * 12);
  cmdClose->setMinimumWidth(Em(this) * 12);
  buttons->addWidget(cmdExecute);
  buttons->addWidget(cmdClose);
  layout->addStretch();

  byName_ = {{"lstSourceFormat", lstSourceFormat}, {"lstTargetFormat", lstTargetFormat},
             {"txtSourceFile", txtSourceFile},     {"txtTargetFile", txtTargetFile},
             {"txtSourceProjection", txtSourceProjection},
             {"txtTargetProjection", txtTargetProjection},
             {"cmdExecute", cmdExecute}};
}

QWidget* frmTrevoView::BuildSourceFrame() {
  frameSrcMapPrj = BindFrame(model_.frameSrcMapPrj);
  auto* grid = new QGridLayout(frameSrcMapPrj);
  txtSourceProjection = BindProjectionBox(model_.txtSourceProjection);
  txtSourceName = BindNameBox(model_.txtSourceName,
                              QStringLiteral("Click, or press Enter, to choose the source projection"));
  chooseSource = ChooserButton(model_.txtSourceName,
                               QStringLiteral("Choose the source projection"));
  auto* sourceName = new QHBoxLayout;
  sourceName->setSpacing(2);
  sourceName->addWidget(txtSourceName, 1);
  sourceName->addWidget(chooseSource);
  grid->addWidget(txtSourceProjection, 0, 0);
  grid->addLayout(sourceName, 0, 1, 1, 3);
  lblSrcXYZ = BindLabel(model_.lblSrcXYZ);
  lblSrcLL = BindLabel(model_.lblSrcLL);
  btnSourceEnglish = BindOption(model_.btnSourceEnglish);
  btnSourceMetric = BindOption(model_.btnSourceMetric);
  // The two captions take turns in one place.
  grid->addWidget(lblSrcXYZ, 1, 0, 1, 2);
  grid->addWidget(lblSrcLL, 1, 0, 1, 2);
  auto* units = new QHBoxLayout;
  units->addWidget(btnSourceEnglish);
  units->addWidget(btnSourceMetric);
  units->addStretch();
  grid->addLayout(units, 1, 2, 1, 2);

  frameLLfmt = BindFrame(model_.frameLLfmt);
  frameLLfmt->setTitle(QString());
  frameLLfmt->setFlat(true);
  auto* form = new QHBoxLayout(frameLLfmt);
  form->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel;
  refreshers_.push_back([caption, this] { caption->setText(Caption(model_.frameLLfmt)); });
  btnDM = BindOption(model_.btnDM);
  btnDD = BindOption(model_.btnDD);
  btnDMS = BindOption(model_.btnDMS);
  // Its key leads to the chosen form, and chooses none.
  FocusOnKey(caption, [this]() -> QWidget* {
    for (QRadioButton* b : {btnDM, btnDD, btnDMS})
      if (b->isChecked() && b->isEnabled()) return b;
    return btnDM;
  });
  caption->setBuddy(btnDM);
  form->addWidget(caption);
  form->addWidget(btnDM);
  form->addWidget(btnDD);
  form->addWidget(btnDMS);
  form->addStretch();
  grid->addWidget(frameLLfmt, 2, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);
  return frameSrcMapPrj;
}

QWidget* frmTrevoView::BuildCsvFrame() {
  frameSrcCsvPrj = BindFrame(model_.frameSrcCsvPrj);
  auto* form = new QFormLayout(frameSrcCsvPrj);
  lstHorizontal = BindList(model_.lstHorizontal);
  lstCsvZone = BindList(model_.lstCsvZone);
  lstCsvVertical = BindList(model_.lstCsvVertical);
  for (auto [combo, list] : {std::pair{lstHorizontal, &model_.lstHorizontal},
                             std::pair{lstCsvZone, &model_.lstCsvZone},
                             std::pair{lstCsvVertical, &model_.lstCsvVertical}}) {
    auto* label = new QLabel;
    label->setBuddy(combo);
    refreshers_.push_back([this, label, list = list] { label->setText(Caption(*list)); });
    form->addRow(label, combo);
  }
  lblCsvSource = BindLabel(model_.lblCsvSource);
  form->addRow(lblCsvSource);
  return frameSrcCsvPrj;
}

QWidget* frmTrevoView::BuildTargetFrame() {
  frameTgtMapPrj = BindFrame(model_.frameTgtMapPrj);
  auto* grid = new QGridLayout(frameTgtMapPrj);
  txtTargetProjection = BindProjectionBox(model_.txtTargetProjection);
  txtTargetName = BindNameBox(model_.txtTargetName,
                              QStringLiteral("Click, or press Enter, to choose the target projection"));
  chooseTarget = ChooserButton(model_.txtTargetName,
                               QStringLiteral("Choose the target projection"));
  auto* targetName = new QHBoxLayout;
  targetName->setSpacing(2);
  targetName->addWidget(txtTargetName, 1);
  targetName->addWidget(chooseTarget);
  grid->addWidget(txtTargetProjection, 0, 0);
  grid->addLayout(targetName, 0, 1, 1, 3);
  lblTgtXYZ = BindLabel(model_.lblTgtXYZ);
  lblTgtLL = BindLabel(model_.lblTgtLL);
  btnTargetEnglish = BindOption(model_.btnTargetEnglish);
  btnTargetMetric = BindOption(model_.btnTargetMetric);
  grid->addWidget(lblTgtXYZ, 1, 0, 1, 2);
  grid->addWidget(lblTgtLL, 1, 0, 1, 2);
  auto* units = new QHBoxLayout;
  units->addWidget(btnTargetEnglish);
  units->addWidget(btnTargetMetric);
  units->addStretch();
  grid->addLayout(units, 1, 2, 1, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);
  return frameTgtMapPrj;
}

QWidget* frmTrevoView::BuildReportFrame() {
  frameReport = BindFrame(model_.frameReport);
  auto* grid = new QGridLayout(frameReport);
  lblPrintTitle = BindLabel(model_.lblPrintTitle);
  txtPrintTitle = BindTextBox(model_.txtPrintTitle, true);
  lblPrintTitle->setBuddy(txtPrintTitle);
  grid->addWidget(lblPrintTitle, 0, 0, 1, 3);
  grid->addWidget(txtPrintTitle, 1, 0, 1, 3);
  lblPrintFile = BindLabel(model_.lblPrintFile);
  txtPrintFile = BindTextBox(model_.txtPrintFile, true, /*path=*/true);
  txtPrintFile->setMinimumWidth(Em(this) * 40);
  cmdChngRept = BindToolButton(model_.cmdChngRept, QStringLiteral("..."),
                               QStringLiteral("document-open"));
  lblPrintFile->setBuddy(txtPrintFile);
  grid->addWidget(lblPrintFile, 2, 0);
  grid->addWidget(txtPrintFile, 2, 1);
  grid->addWidget(cmdChngRept, 2, 2);

  auto* mode = new QHBoxLayout;
  btnOverwrite = BindOption(model_.btnOverwrite);
  btnAppend = BindOption(model_.btnAppend);
  ChkSuppress = BindCheck(model_.ChkSuppress);
  mode->addWidget(btnOverwrite);
  mode->addWidget(btnAppend);
  mode->addSpacing(Em(this) * 3);
  mode->addWidget(ChkSuppress);
  mode->addStretch();
  grid->addLayout(mode, 3, 0, 1, 3);

  auto* print = new QHBoxLayout;
  chkPrint = BindCheck(model_.chkPrint);
  cmdPrntDlg = BindToolButton(model_.cmdPrntDlg, QStringLiteral("Printer..."),
                              QStringLiteral("document-print"));
  print->addWidget(chkPrint);
  print->addWidget(cmdPrntDlg);
  print->addStretch();
  grid->addLayout(print, 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  return frameReport;
}

QWidget* frmTrevoView::BuildAdjustmentFrame() {
  frameAdjustment = BindFrame(model_.frameAdjustment);
  auto* column = new QVBoxLayout(frameAdjustment);
  lblAdjustment = BindLabel(model_.lblAdjustment);
  column->addWidget(lblAdjustment);
  adj86btn = BindOption(model_.adj86btn);
  lblAdjustment->setBuddy(adj86btn);
  FocusOnKey(lblAdjustment, [this]() -> QWidget* {
    for (QRadioButton* b : {adj86btn, adj96btn, adj07btn, adj11btn})
      if (b->isChecked() && b->isEnabled()) return b;
    return adj86btn;
  });
  adj96btn = BindOption(model_.adj96btn);
  adj07btn = BindOption(model_.adj07btn);
  adj11btn = BindOption(model_.adj11btn);
  // In the order of the years.
  for (QRadioButton* b : {adj86btn, adj96btn, adj07btn, adj11btn}) column->addWidget(b);
  column->addStretch();
  return frameAdjustment;
}

QWidget* frmTrevoView::BuildNumberingFrame() {
  frameNumbering = BindFrame(model_.frameNumbering);
  auto* row = new QHBoxLayout(frameNumbering);
  chkAllowBlank = BindCheck(model_.chkAllowBlank);
  tPNo = BindTextBox(model_.tPNo, false);
  tPInc = BindTextBox(model_.tPInc, false);
  ShowReadOnly(tPNo);
  ShowReadOnly(tPInc);
  tPNo->setMaximumWidth(Em(this) * 12);
  tPInc->setMaximumWidth(Em(this) * 12);
  cmdSetDefPN = BindButton(model_.cmdSetDefPN);
  row->addWidget(chkAllowBlank);
  row->addStretch();
  // The boxes are changed through Change: their keys lead there.
  QLabel* next = BindLabel(model_.lblNextPointNumber);
  next->setBuddy(cmdSetDefPN);
  QLabel* increment = BindLabel(model_.lblPointIncrement);
  increment->setBuddy(cmdSetDefPN);
  row->addWidget(next);
  row->addWidget(tPNo);
  row->addSpacing(Em(this));
  row->addWidget(increment);
  row->addWidget(tPInc);
  row->addSpacing(Em(this));
  row->addWidget(cmdSetDefPN);
  return frameNumbering;
}

// ---------------------------------------------------------------------------
// Bindings

void frmTrevoView::Track(QWidget* widget, Control& control, bool visibility) {
  KeepPlaceWhenHidden(widget);
  refreshers_.push_back([this, widget, &control, visibility] {
    // Pages of the two stacks are shown by choosing the page instead.
    const bool stacked = widget->parentWidget() &&
                         (widget->parentWidget() == sourceFrames ||
                          widget->parentWidget() == sourceFiles);
    if (!visibility || stacked) {
      if (!control.ToolTip.empty()) widget->setToolTip(Q(control.ToolTip));
      widget->setEnabled(control.Enabled);
      return;
    }
    ApplyControl(widget, control);
  });
}

QComboBox* frmTrevoView::BindList(ListBox& list) {
  auto* combo = new QComboBox;
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(combo, &QComboBox::activated, this,
          [this, &list](int index) { Forward([&list, index] { list.SetListIndex(index); }); });
  Track(combo, list);
  refreshers_.push_back([combo, &list] {
    const QSignalBlocker block(combo);
    if (!SameItems(combo, list)) {
      combo->clear();
      for (const std::string& item : list.Items) combo->addItem(Q(item));
    }
    if (combo->currentIndex() != list.ListIndex()) combo->setCurrentIndex(list.ListIndex());
  });
  return combo;
}

DropLineEdit* frmTrevoView::BindFileBox(
    TextBox& box, std::function<void(const std::vector<std::string>&)> drop) {
  auto* edit = new DropLineEdit;
  connect(edit, &QLineEdit::textEdited, this,
          [this, &box](const QString& text) { Forward([&box, text] { box.SetText(ToPath(text)); }); });
  edit->OnDrop = [this, drop](const std::vector<std::string>& paths) {
    Forward([&] { drop(paths); });
  };
  Track(edit, box);
  refreshers_.push_back([edit, &box] {
    edit->DropsAccepted = box.AcceptsDrops;
    const QString text = FromPath(box.Text());
    if (edit->text() != text) {
      edit->setText(text);
      edit->setCursorPosition(0);
    }
  });
  return edit;
}

QLineEdit* frmTrevoView::BindTextBox(TextBox& box, bool editable, bool path) {
  auto* edit = new QLineEdit;
  edit->setReadOnly(!editable);
  if (editable) {
    connect(edit, &QLineEdit::textEdited, this, [this, &box, path](const QString& text) {
      const std::string value = path ? ToPath(text) : ToCp1252(text);
      Forward([&box, value] { box.SetText(value); });
    });
  }
  Track(edit, box);
  refreshers_.push_back([edit, &box, path] {
    const QString text = path ? FromPath(box.Text()) : Q(box.Text());
    if (edit->text() != text) edit->setText(text);
  });
  return edit;
}

QLineEdit* frmTrevoView::BindProjectionBox(TextBox& box) {
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(Em(this) * 8);
  edit->setMinimumWidth(Em(this) * 6);
  edit->setAlignment(Qt::AlignRight);
  connect(edit, &QLineEdit::textEdited, this, [this, edit, &box](const QString& text) {
    const std::string value = ToCp1252(text);
    // The cursor goes to the model with the text and comes back from the
    // rule, which moves it before the units letter even when the text it
    // leaves is the one typed.
    box.SelStart = edit->cursorPosition();
    Forward([&box, value] { box.SetText(value); });
    edit->setCursorPosition(box.SelStart);
  });
  Track(edit, box);
  refreshers_.push_back([edit, &box] {
    const QString text = Q(box.Text());
    if (edit->text() == text) return;
    edit->setText(text);
    // The rule puts the cursor before the units letter, so that typing goes
    // on in the number.
    if (text.contains(QLatin1Char('M'), Qt::CaseInsensitive)) edit->setCursorPosition(box.SelStart);
  });
  return edit;
}

ClickLineEdit* frmTrevoView::BindNameBox(TextBox& box, const QString& hint) {
  auto* edit = new ClickLineEdit;
  edit->setReadOnly(true);
  edit->setCursor(Qt::PointingHandCursor);
  edit->setPlaceholderText(hint);
  edit->setToolTip(hint);
  // The window opens wide enough for the name the program starts with (the
  // UTM zone's, beside its datum) where the screen has room; a longer name,
  // or a narrower window, is told whole by the box's tip.
  edit->setMinimumWidth(Em(this) * 24);
  edit->PreferredWidth =
      edit->fontMetrics().horizontalAdvance(QStringLiteral("Universal Transverse Mercator Zone 15 NAD83")) +
      Em(this) * 2;
  edit->OnClick = [this, &box] { Forward([&box] { box.Click(); }); };
  Track(edit, box);
  refreshers_.push_back([edit, &box, hint] {
    const QString text = Q(box.Text());
    if (edit->text() != text) {
      edit->setText(text);
      edit->setCursorPosition(0);
      edit->setToolTip(text.isEmpty() ? hint : text + QStringLiteral("\n") + hint);
    }
  });
  return edit;
}

QRadioButton* frmTrevoView::BindOption(OptionButton& button) {
  auto* radio = new QRadioButton;
  // The model keeps the groups: a group may have no button selected.
  radio->setAutoExclusive(false);
  connect(radio, &QRadioButton::clicked, this,
          [this, &button] { Forward([&button] { button.SetValue(true); }); });
  Track(radio, button);
  refreshers_.push_back([this, radio, &button] {
    const QSignalBlocker block(radio);
    radio->setText(Caption(button));
    radio->setChecked(button.Value());
  });
  return radio;
}

QCheckBox* frmTrevoView::BindCheck(CheckBox& check) {
  auto* box = new QCheckBox;
  connect(box, &QCheckBox::clicked, this,
          [this, &check](bool on) { Forward([&check, on] { check.SetValue(on); }); });
  Track(box, check);
  refreshers_.push_back([this, box, &check] {
    const QSignalBlocker block(box);
    box->setText(Caption(check));
    box->setChecked(check.Value());
  });
  return box;
}

QPushButton* frmTrevoView::BindButton(Button& button) {
  auto* push = new QPushButton;
  if (&button == &model_.cmdExecute) {
    connect(push, &QPushButton::clicked, this, &frmTrevoView::Convert);
  } else {
    connect(push, &QPushButton::clicked, this,
            [this, &button] { Forward([&button] { button.Click(); }); });
  }
  Track(push, button);
  refreshers_.push_back([this, push, &button] { push->setText(Caption(button)); });
  return push;
}

QToolButton* frmTrevoView::BindToolButton(Button& button, const QString& text,
                                          const QString& icon) {
  auto* tool = new QToolButton;
  const QIcon themed = QIcon::fromTheme(icon);
  if (!themed.isNull()) {
    tool->setIcon(themed);
  } else if (icon == QLatin1String("document-open")) {
    tool->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  } else {
    tool->setText(text);
  }
  tool->setToolButtonStyle(tool->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  connect(tool, &QToolButton::clicked, this,
          [this, &button] { Forward([&button] { button.Click(); }); });
  Track(tool, button);
  return tool;
}

QLabel* frmTrevoView::BindLabel(Control& label) {
  auto* l = new QLabel;
  Track(l, label);
  refreshers_.push_back([this, l, &label] { l->setText(Caption(label)); });
  return l;
}

QGroupBox* frmTrevoView::BindFrame(Control& frame) {
  auto* box = new QGroupBox;
  Track(box, frame);
  refreshers_.push_back([this, box, &frame] {
    if (!box->isFlat()) box->setTitle(Caption(frame).trimmed());
  });
  return box;
}

QAction* frmTrevoView::BindMenu(Button& item) {
  auto* action = new QAction(this);
  connect(action, &QAction::triggered, this,
          [this, &item] { Forward([&item] { item.Click(); }); });
  refreshers_.push_back([action, &item] {
    action->setText(Q(item.Caption));
    action->setEnabled(item.Enabled);
    action->setVisible(item.Visible);
  });
  return action;
}

QToolButton* frmTrevoView::ChooserButton(TextBox& box, const QString& hint) {
  auto* button = new QToolButton;
  button->setText(QStringLiteral("..."));
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  // The name box before it is the keyboard's way in (Enter or Space).
  button->setFocusPolicy(Qt::ClickFocus);
  connect(button, &QToolButton::clicked, this, [this, &box] { Forward([&box] { box.Click(); }); });
  KeepPlaceWhenHidden(button);
  refreshers_.push_back([button, &box] {
    button->setEnabled(box.Enabled);
    button->setVisible(box.Visible);
  });
  return button;
}

QString frmTrevoView::Caption(const Control& control) const {
  const QString caption = Q(control.Caption);
  const auto it = accessKeys_.find(&control);
  return it == accessKeys_.end() ? caption : WithAccessKey(caption, QLatin1Char(it->second));
}

void frmTrevoView::SetAccessKey(const Control& control, char key) { accessKeys_[&control] = key; }

void frmTrevoView::ShowReadOnly(QLineEdit* edit) {
  // Drawn as a value, not as a field to type in.
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setFrame(false);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  edit->setPalette(palette);
  edit->setCursor(Qt::ArrowCursor);
}

void frmTrevoView::MakeGroup(std::vector<QRadioButton*> buttons) {
  for (QRadioButton* b : buttons) b->installEventFilter(this);
  groups_.push_back(buttons);
  refreshers_.push_back([buttons] {
    QRadioButton* stop = nullptr;
    for (QRadioButton* b : buttons) {
      if (b->isChecked() && b->isEnabled()) stop = b;
    }
    if (!stop) {
      for (QRadioButton* b : buttons) {
        if (b->isEnabled()) {
          stop = b;
          break;
        }
      }
    }
    for (QRadioButton* b : buttons) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
  });
}

void frmTrevoView::FocusOnKey(QWidget* caption, std::function<QWidget*()> target) {
  focusOnKey_[caption] = std::move(target);
  caption->installEventFilter(this);
}

bool frmTrevoView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    const auto it = focusOnKey_.find(watched);
    if (it == focusOnKey_.end()) return QMainWindow::eventFilter(watched, event);
    if (QWidget* target = it->second(); target && target->isEnabled() && target->isVisibleTo(this))
      target->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  int step = 0;
  if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
  if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
  if (step == 0) return QMainWindow::eventFilter(watched, event);
  for (const auto& group : groups_) {
    const auto at = std::find(group.begin(), group.end(), watched);
    if (at == group.end()) continue;
    const int n = static_cast<int>(group.size());
    int i = static_cast<int>(at - group.begin());
    for (int k = 1; k < n; ++k) {
      QRadioButton* next = group[static_cast<std::size_t>(((i + step * k) % n + n) % n)];
      if (!next->isEnabled() || !next->isVisibleTo(this)) continue;
      next->setFocus(Qt::TabFocusReason);
      next->click();  // as on the option buttons of other programs: moving selects
      return true;
    }
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Showing and forwarding

void frmTrevoView::Refresh() {
  setWindowTitle(Q(model_.Caption).trimmed());
  sourceFrames->setCurrentIndex(model_.frameSrcCsvPrj.Visible ? 1 : 0);
  sourceFiles->setCurrentIndex(model_.txCsvtSrcFile.Visible ? 1 : 0);
  for (const auto& refresh : refreshers_) refresh();
}

void frmTrevoView::Forward(const std::function<void()>& action) {
  if (forwarding_ || closing_ || ui_.JobRunning() || model_.Unloaded) {
    // The model did not take the action: the widget goes back to its state.
    Refresh();
    return;
  }
  forwarding_ = true;
  action();
  forwarding_ = false;
  if (model_.Unloaded) {
    close();
    return;
  }
  Refresh();
  if (!model_.FocusedControl.empty()) {
    if (auto it = byName_.find(model_.FocusedControl); it != byName_.end()) it->second->setFocus();
    model_.FocusedControl.clear();
  }
}

void frmTrevoView::Convert() {
  Forward([this] {
    ui_.BeginJob();
    model_.cmdExecute.Click();
    ui_.EndJob();
  });
  // The program was closed while the job ran: it ends now that the job has.
  // A job stopped by Stop leaves the program open.
  if (ui_.ClosingProgram() && !closing_) close();
}

void frmTrevoView::closeEvent(QCloseEvent* event) {
  if (ui_.JobRunning()) {
    // The job stops at its next point and closes its files; the window
    // closes once it has.
    ui_.RequestClose();
    event->ignore();
    return;
  }
  // Closed by its title bar: the question Exit asks about delimited
  // layouts changed and not saved.
  if (!model_.Unloaded && !ui_.ClosingProgram() && model_.ConfirmExit && !model_.ConfirmExit()) {
    event->ignore();
    return;
  }
  closing_ = true;
  if (!model_.Unloaded) model_.Unload();
  event->accept();
  emit Closed();
}

}  // namespace trevo
