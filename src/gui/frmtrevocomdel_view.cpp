#include "gui/frmtrevocomdel_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/widgets.h"
#include "ui/frmtrevocomdel.h"

namespace trevo {

namespace {

int Em(const QWidget* w) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')); }

// A caption with its access key: "&" before the first occurrence of key.
QString Keyed(const std::string& caption, QChar key) {
  QString text = Q(caption);
  const qsizetype at = text.indexOf(key);
  if (at >= 0) text.insert(at, QLatin1Char('&'));
  return text;
}

// Return presses a button that has the focus, as anywhere else on the
// desktop; elsewhere it is Accept and Continue's.
QPushButton* MakeButton(const trevo::Button& control, QChar key) {
  auto* button = new QPushButton(Keyed(control.Caption, key));
  button->setToolTip(Q(control.ToolTip));
  button->setAutoDefault(true);
  return button;
}

// The field list box with its insertion place marked: a bar where the next
// field goes, drawn whether or not the box has the focus (the text cursor
// alone vanishes once the focus leaves).
class FieldListEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPlainTextEdit::paintEvent(event);
    QTextCursor place = textCursor();
    place.setPosition(place.selectionStart());
    const QRect line = cursorRect(place);
    QPainter painter(viewport());
    const QColor color = palette().color(QPalette::Active, QPalette::Highlight);
    const int x = line.left();
    painter.fillRect(QRect(x - 1, line.top(), 2, line.height()), color);
    painter.fillRect(QRect(x - 3, line.top(), 6, 2), color);
    painter.fillRect(QRect(x - 3, line.bottom() - 1, 6, 2), color);
  }
};

bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus that leaves for a box over the window, a list's popup or another
// program is no leaving of the box: the user comes back to it.
bool LeavesTheBox(const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

int PlainTextLines(const QPlainTextEdit* edit, int lines) {
  const QMargins m = edit->contentsMargins();
  return edit->fontMetrics().lineSpacing() * lines + m.top() + m.bottom() +
         2 * static_cast<int>(edit->document()->documentMargin()) + 2 * edit->frameWidth();
}

}  // namespace

frmTrevoComDelView::frmTrevoComDelView(frmTrevoComDel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  // The list of definitions.
  auto* frame1 = new QGroupBox(Q(model.Frame1.Caption));
  layout->addWidget(frame1);
  auto* names = new QGridLayout(frame1);
  FmtNames = new QComboBox;
  FmtNames->setEditable(true);
  FmtNames->setInsertPolicy(QComboBox::NoInsert);
  FmtNames->setCompleter(nullptr);  // a name typed is the name, not the one it completes to
  FmtNames->setToolTip(Q(model.FmtNames.ToolTip));
  FmtNames->setMinimumWidth(Em(this) * 40);
  FmtNames->setMaxVisibleItems(kMaxDelimFormats);
  auto* namesLabel = new QLabel(Keyed(model.lblFmtNames.Caption, QLatin1Char('N')));
  namesLabel->setBuddy(FmtNames);
  btnNewFmt = MakeButton(model.btnNewFmt, QLatin1Char('A'));
  // No access key here is C: Alt+C is Convert in the main window, and the
  // habit must not add a copy of the layout at every job.
  btnCpyFmt = MakeButton(model.btnCpyFmt, QLatin1Char('y'));
  btnDelFmt = MakeButton(model.btnDelFmt, QLatin1Char('R'));
  btnSaveFmts = MakeButton(model.btnSaveFmts, QLatin1Char('S'));
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {btnNewFmt, btnCpyFmt, btnDelFmt, btnSaveFmts}) listButtons->addWidget(b);
  listButtons->addStretch();
  lblSaveStatus = new QLabel;
  lblSaveStatus->setWordWrap(true);
  lblSaveStatus->setTextFormat(Qt::PlainText);
  names->addWidget(namesLabel, 0, 0);
  names->addWidget(FmtNames, 0, 1);
  names->addLayout(listButtons, 1, 1);
  names->addWidget(lblSaveStatus, 2, 0, 1, 2);
  names->setColumnStretch(1, 1);

  // The definition shown.
  auto* frame2 = new QGroupBox(Q(model.Frame2.Caption));
  layout->addWidget(frame2, 1);
  auto* spec = new QGridLayout(frame2);
  Delim = new QLineEdit;
  Delim->setToolTip(Q(model.Delim.ToolTip));
  Delim->setMaximumWidth(Em(this) * 6);
  auto* delimLabel = new QLabel(Keyed(model.lblDelim.Caption, QLatin1Char('D')));
  delimLabel->setBuddy(Delim);
  lstLLFormat = new QComboBox;
  lstLLFormat->setToolTip(Q(model.lstLLFormat.ToolTip));
  for (const std::string& item : model.lstLLFormat.Items) lstLLFormat->addItem(Q(item));
  auto* llLabel = new QLabel(Keyed(model.lblLLFormat.Caption, QLatin1Char('L')));
  llLabel->setBuddy(lstLLFormat);
  auto* top = new QHBoxLayout;
  top->addWidget(delimLabel);
  top->addWidget(Delim);
  top->addSpacing(Em(this) * 3);
  top->addWidget(llLabel);
  top->addWidget(lstLLFormat);
  top->addStretch();
  spec->addLayout(top, 0, 0, 1, 2);

  AddFmt = new QListWidget;
  AddFmt->setToolTip(Q(model.AddFmt.ToolTip));
  for (const std::string& item : model.AddFmt.Items) AddFmt->addItem(Q(item));
  AddFmt->setMinimumWidth(AddFmt->sizeHintForColumn(0) + Em(this) * 4);
  AddFmt->setMaximumWidth(AddFmt->sizeHintForColumn(0) + Em(this) * 6);
  auto* addLabel = new QLabel(Keyed(model.lblAddFmt.Caption, QLatin1Char('F')));
  addLabel->setBuddy(AddFmt);
  auto* addColumn = new QVBoxLayout;
  addColumn->addWidget(addLabel);
  addColumn->addWidget(AddFmt, 1);
  spec->addLayout(addColumn, 1, 0);

  // The field list: read-only text with a cursor; fields are changed only
  // through the list of fields and the buttons, so the box always parses.
  FmtList = new FieldListEdit;
  FmtList->setToolTip(Q(model.FmtList.ToolTip));
  FmtList->setReadOnly(true);
  FmtList->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  FmtList->setTabChangesFocus(true);
  FmtList->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  FmtList->setMinimumWidth(Em(this) * 56);
  FmtList->setMinimumHeight(PlainTextLines(FmtList, 6));
  FmtList->setAccessibleName(QStringLiteral("Fields of the format"));
  btnDelete = MakeButton(model.btnDelete, QLatin1Char('t'));
  btnNextFld = MakeButton(model.btnNextFld, QLatin1Char('x'));
  btnPrevFld = MakeButton(model.btnPrevFld, QLatin1Char('P'));
  auto* fieldButtons = new QHBoxLayout;
  fieldButtons->addWidget(btnDelete);
  fieldButtons->addStretch();
  fieldButtons->addWidget(btnPrevFld);
  fieldButtons->addWidget(btnNextFld);
  auto* fieldColumn = new QVBoxLayout;
  fieldColumn->addWidget(FmtList, 1);
  fieldColumn->addLayout(fieldButtons);
  spec->addLayout(fieldColumn, 1, 1);
  spec->setColumnStretch(1, 1);
  spec->setRowStretch(1, 1);

  // The header line.
  auto* frame3 = new QGroupBox(Q(model.Frame3.Caption));
  layout->addWidget(frame3);
  auto* header = new QGridLayout(frame3);
  HdrList = new QPlainTextEdit;
  HdrList->setToolTip(Q(model.HdrList.ToolTip));
  HdrList->setTabChangesFocus(true);
  HdrList->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  HdrList->setFixedHeight(PlainTextLines(HdrList, 3));
  HdrList->setAccessibleName(QStringLiteral("Header line"));
  btnGenHdr = MakeButton(model.btnGenHdr, QLatin1Char('G'));
  btnEditHdr = MakeButton(model.btnEditHdr, QLatin1Char('E'));
  chkShowHead = new QCheckBox(Keyed(model.chkShowHead.Caption, QLatin1Char('I')));
  chkShowHead->setToolTip(Q(model.chkShowHead.ToolTip));
  auto* headerButtons = new QVBoxLayout;
  headerButtons->addWidget(btnGenHdr);
  headerButtons->addWidget(btnEditHdr);
  headerButtons->addStretch();
  header->addWidget(HdrList, 0, 0);
  header->addLayout(headerButtons, 0, 1);
  header->addWidget(chkShowHead, 1, 0, 1, 2);
  header->setColumnStretch(0, 1);

  auto* closing = new QHBoxLayout;
  closing->addStretch();
  btnCancel = MakeButton(model.btnCancel, QLatin1Char('u'));
  btnDone = MakeButton(model.btnDone, QLatin1Char('o'));
  btnDone->setDefault(true);
  btnCancel->setMinimumWidth(Em(this) * 18);
  btnDone->setMinimumWidth(Em(this) * 18);
  closing->addWidget(btnCancel);
  closing->addWidget(btnDone);
  layout->addLayout(closing);

  // Tab order: down the window, as the boxes are read.
  QWidget* order[] = {FmtNames, btnNewFmt, btnCpyFmt, btnDelFmt, btnSaveFmts, Delim,
                      lstLLFormat, AddFmt, FmtList, btnDelete, btnPrevFld, btnNextFld,
                      HdrList, btnGenHdr, btnEditHdr, chkShowHead, btnCancel, btnDone};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The user's actions.
  for (auto [button, control] :
       {std::pair{btnNewFmt, &model.btnNewFmt}, std::pair{btnCpyFmt, &model.btnCpyFmt},
        std::pair{btnDelFmt, &model.btnDelFmt}, std::pair{btnSaveFmts, &model.btnSaveFmts},
        std::pair{btnDelete, &model.btnDelete}, std::pair{btnNextFld, &model.btnNextFld},
        std::pair{btnPrevFld, &model.btnPrevFld}, std::pair{btnGenHdr, &model.btnGenHdr},
        std::pair{btnEditHdr, &model.btnEditHdr}, std::pair{btnCancel, &model.btnCancel},
        std::pair{btnDone, &model.btnDone}}) {
    connect(button, &QPushButton::clicked, this, [this, control = control] {
      LeaveFocusedBox();
      Forward([control] { control->Click(); });
    });
  }
  connect(FmtNames, &QComboBox::activated, this,
          [this](int index) { Forward([this, index] { model_.FmtNames_Click(index); }); });
  connect(FmtNames->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.FmtNames_Change(ToCp1252(text)); });
  connect(Delim, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.Delim_Change(ToCp1252(text)); });
  connect(lstLLFormat, &QComboBox::activated, this,
          [this](int index) { Forward([this, index] { model_.lstLLFormat_Click(index); }); });
  connect(AddFmt, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = AddFmt->row(item);
    Forward([this, row] { model_.AddField(row); });
  });
  connect(chkShowHead, &QCheckBox::clicked, this, [this](bool on) {
    LeaveFocusedBox();
    Forward([this, on] { model_.chkShowHead.SetValue(on); });
  });
  const QList<QWidget*> watched = {FmtNames, FmtNames->lineEdit(), Delim, lstLLFormat, AddFmt,
                                   FmtList, FmtList->viewport(), HdrList};
  for (QWidget* w : watched) w->installEventFilter(this);

  Refresh();
  // The window opens on the layout shown, its insertion place marked and
  // Return accepting it.
  FmtList->setFocus();
}

bool frmTrevoComDelView::eventFilter(QObject* watched, QEvent* event) {
  // The name box's key and focus events reach the combo box or its line
  // edit, depending on the style: both are watched, and leaving is taken once.
  if (watched == FmtNames || watched == FmtNames->lineEdit()) {
    if (IsEnter(event)) {
      Forward([this] { model_.FmtNames_KeyEnter(); });
      return true;
    }
    if (LeavesTheBox(event)) Forward([this] { model_.FmtNames_LostFocus(); }, false);
  } else if (watched == Delim) {
    if (IsEnter(event)) {
      Forward([this] { model_.Delim_KeyEnter(); });
      return true;
    }
    if (event->type() == QEvent::FocusIn) {
      // Typing replaces the delimiter, "\T" and "\N" included.
      QTimer::singleShot(0, Delim, [this] { Delim->setSelection(0, 2); });
    }
    if (LeavesTheBox(event)) Forward([this] { model_.Delim_LostFocus(); }, false);
  } else if (watched == lstLLFormat) {
    if (IsEnter(event)) {
      Forward([this] { model_.lstLLFormat_KeyEnter(); });
      return true;
    }
    if (LeavesTheBox(event)) Forward([this] { model_.lstLLFormat_LostFocus(); }, false);
  } else if (watched == AddFmt) {
    // Enter or Space adds the field under the keyboard's cursor.
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
          AddFmt->currentRow() >= 0) {
        const int row = AddFmt->currentRow();
        Forward([this, row] { model_.AddField(row); });
        return true;
      }
    }
  } else if (watched == FmtList->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      const int position = FmtList->textCursor().position();
      Forward([this, position] { model_.FmtList_Click(position); });
    }
  } else if (watched == FmtList) {
    if (event->type() == QEvent::KeyPress && FieldListKey(static_cast<QKeyEvent*>(event)->key())) return true;
    if (LeavesTheBox(event)) {
      TakeFieldListCursor();
      Forward([this] { model_.FmtList_LostFocus(); }, false);
    }
  } else if (watched == HdrList) {
    // Enter ends the editing, unless the lines are the fields.
    if (IsEnter(event) && model_.Delim.Text() != "\\N") {
      FmtList->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if (LeavesTheBox(event)) {
      const std::string text = ToCp1252(HdrList->toPlainText());
      Forward([this, text] { model_.HdrList_LostFocus(text); }, false);
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool frmTrevoComDelView::FieldListKey(int key) {
  // The cursor only ever stands where a field starts or after the last
  // one: the keys move it from field to field, never into one.
  auto moveAndSnap = [this](QTextCursor::MoveOperation move) {
    FmtList->moveCursor(move);
    const int position = FmtList->textCursor().position();
    Forward([this, position] { model_.FmtList_Click(position); });
  };
  switch (key) {
    case Qt::Key_Delete:
      TakeFieldListCursor();
      Forward([this] { model_.btnDelete.Click(); });
      return true;
    case Qt::Key_Left:
      TakeFieldListCursor();
      Forward([this] { model_.btnPrevFld.Click(); });
      return true;
    case Qt::Key_Right:
      TakeFieldListCursor();
      Forward([this] { model_.btnNextFld.Click(); });
      return true;
    case Qt::Key_Home: Forward([this] { model_.FmtList_KeyHome(); }); return true;
    case Qt::Key_End: Forward([this] { model_.FmtList_KeyEnd(); }); return true;
    case Qt::Key_Up: moveAndSnap(QTextCursor::Up); return true;
    case Qt::Key_Down: moveAndSnap(QTextCursor::Down); return true;
    case Qt::Key_PageUp: Forward([this] { model_.FmtList_KeyHome(); }); return true;
    case Qt::Key_PageDown: Forward([this] { model_.FmtList_KeyEnd(); }); return true;
    default: return false;
  }
}

void frmTrevoComDelView::LeaveFocusedBox() {
  QWidget* focused = focusWidget();
  if (focused == FmtNames || focused == FmtNames->lineEdit()) {
    Forward([this] { model_.FmtNames_LostFocus(); }, false);
  } else if (focused == Delim) {
    Forward([this] { model_.Delim_LostFocus(); }, false);
  } else if (focused == lstLLFormat) {
    Forward([this] { model_.lstLLFormat_LostFocus(); }, false);
  } else if (focused == HdrList) {
    const std::string text = ToCp1252(HdrList->toPlainText());
    Forward([this, text] { model_.HdrList_LostFocus(text); }, false);
  } else if (focused == FmtList) {
    TakeFieldListCursor();
    Forward([this] { model_.FmtList_LostFocus(); }, false);
  }
}

void frmTrevoComDelView::TakeFieldListCursor() {
  if (forwarding_) return;
  const QTextCursor cursor = FmtList->textCursor();
  // Only a cursor the user moved counts; the model's own selection of a
  // field stays as the model left it.
  if (cursor.hasSelection()) return;
  model_.FmtList.SelStart = cursor.position();
  model_.FmtListSelLength = 0;
}

void frmTrevoComDelView::Forward(const std::function<void()>& action, bool followFocus) {
  // A box the model shows moves the focus about; those moves are not the user's.
  if (forwarding_) return;
  forwarding_ = true;
  action();
  if (!followFocus) model_.FocusRequest = frmTrevoComDel::Focus::kNone;
  Refresh();
  forwarding_ = false;
  if (model_.Closed) done(model_.Result == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void frmTrevoComDelView::Refresh() {
  const bool wasForwarding = forwarding_;
  forwarding_ = true;  // focus moved below is the model's doing
  setWindowTitle(Q(model_.Caption).trimmed());

  {
    const QSignalBlocker block(FmtNames);
    bool same = FmtNames->count() == model_.FmtNames.ListCount();
    for (int i = 0; same && i < FmtNames->count(); ++i) {
      same = FmtNames->itemText(i) == Q(model_.FmtNames.Items[static_cast<std::size_t>(i)]);
    }
    if (!same) {
      FmtNames->clear();
      for (const std::string& item : model_.FmtNames.Items) FmtNames->addItem(Q(item));
    }
    if (FmtNames->currentIndex() != model_.FmtNames.ListIndex()) {
      FmtNames->setCurrentIndex(model_.FmtNames.ListIndex());
    }
    if (FmtNames->lineEdit()->text() != Q(model_.FmtNamesText)) {
      FmtNames->lineEdit()->setText(Q(model_.FmtNamesText));
    }
  }
  if (Delim->text() != Q(model_.Delim.Text())) Delim->setText(Q(model_.Delim.Text()));
  {
    const QSignalBlocker block(lstLLFormat);
    lstLLFormat->setCurrentIndex(model_.lstLLFormat.ListIndex());
  }
  {
    const QSignalBlocker block(AddFmt);
    if (model_.AddFmt.ListIndex() < 0) AddFmt->clearSelection();
  }

  const QString fields = Q(model_.FmtList.Text());
  if (FmtList->toPlainText() != fields) FmtList->setPlainText(fields);
  QTextCursor cursor = FmtList->textCursor();
  const int length = static_cast<int>(fields.size());
  const int start = std::clamp(model_.FmtList.SelStart, 0, length);
  cursor.setPosition(start);
  cursor.setPosition(std::clamp(start + model_.FmtListSelLength, 0, length), QTextCursor::KeepAnchor);
  FmtList->setTextCursor(cursor);
  FmtList->viewport()->update();  // the insertion mark follows the cursor

  const QString header = Q(model_.HdrList.Text());
  if (HdrList->toPlainText() != header) HdrList->setPlainText(header);
  HdrList->setEnabled(model_.HdrList.Enabled);
  chkShowHead->setChecked(model_.chkShowHead.Value());
  lblSaveStatus->setText(Q(model_.lblSaveStatus.Caption));

  switch (model_.FocusRequest) {
    case frmTrevoComDel::Focus::kFmtList: FmtList->setFocus(Qt::OtherFocusReason); break;
    case frmTrevoComDel::Focus::kHdrList:
      HdrList->setFocus(Qt::OtherFocusReason);
      HdrList->moveCursor(QTextCursor::End);
      break;
    case frmTrevoComDel::Focus::kNone: break;
  }
  model_.FocusRequest = frmTrevoComDel::Focus::kNone;
  forwarding_ = wasForwarding;
}

void frmTrevoComDelView::reject() {
  if (!model_.Closed) model_.btnCancel.Click();
  QDialog::reject();
}

}  // namespace trevo
