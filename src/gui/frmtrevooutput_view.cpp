#include "gui/frmtrevooutput_view.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "gui/widgets.h"
#include "ui/frmtrevooutput.h"

namespace trevo {

namespace {

// The grid's widths were laid out for a narrower face than ours: a digit
// takes about 80 twips of them here, so headings and values fit.
constexpr double kTwipsPerCharacter = 80;

// Cells left to the grid's own choice: numbers to the right, text to the left.
Qt::Alignment GeneralAlignment(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != ' ' && c != '.' && c != '-' && c != '+') {
      return Qt::AlignLeft;
    }
  }
  return digit ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment Alignment(CellAlignment alignment, const std::string& text) {
  switch (alignment) {
    case CellAlignment::kLeft: return Qt::AlignLeft;
    case CellAlignment::kCentre: return Qt::AlignHCenter;
    case CellAlignment::kRight: return Qt::AlignRight;
    case CellAlignment::kDefault: break;
  }
  return GeneralAlignment(text);
}

}  // namespace

int GridPixels(int twips, const QWidget* widget) {
  const double character = widget->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  return static_cast<int>(twips / kTwipsPerCharacter * character + 0.5);
}

frmTrevoOutputView::frmTrevoOutputView(frmTrevoOutput& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(model.Caption).trimmed());
  setModal(true);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  auto* labels = new QGridLayout;
  auto* lblInProj = new QLabel(Q(model.lblInProj));
  auto* lblOutProj = new QLabel(Q(model.lblOutProj));
  lblInProj->setObjectName(QStringLiteral("lblInProj"));
  lblOutProj->setObjectName(QStringLiteral("lblOutProj"));
  QFont bold = lblInProj->font();
  bold.setBold(true);
  lblInProj->setFont(bold);
  lblOutProj->setFont(bold);
  labels->addWidget(new QLabel(QStringLiteral("Source")), 0, 0);
  labels->addWidget(lblInProj, 0, 1);
  labels->addWidget(new QLabel(QStringLiteral("Target")), 1, 0);
  labels->addWidget(lblOutProj, 1, 1);
  labels->setColumnStretch(1, 1);
  layout->addLayout(labels);
  // What the grid does not show: points not converted, points no longer held.
  QStringList notes;
  if (!model.Note.empty()) notes << Q(model.Note);
  const std::string showing = model.Grid.ShowingText();
  if (!showing.empty()) notes << QStringLiteral("(") + Q(showing) + QStringLiteral(")");
  lblNote = new QLabel(notes.join(QStringLiteral("  ")));
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setTextFormat(Qt::PlainText);
  lblNote->setWordWrap(true);
  lblNote->setVisible(!notes.isEmpty());
  layout->addWidget(lblNote);

  const ResultGrid& grid = model.Grid;
  msfgOutput = new QTableWidget(grid.RowCount() - 1, grid.ColumnCount());
  msfgOutput->setToolTip(QString::fromLatin1(kResultGridToolTip));
  msfgOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Ctrl picks rows apart from each other (two rows for their inverse).
  msfgOutput->setSelectionMode(QAbstractItemView::ExtendedSelection);
  msfgOutput->setSelectionBehavior(QAbstractItemView::SelectItems);
  msfgOutput->verticalHeader()->setVisible(false);
  msfgOutput->setWordWrap(false);
  // Tab leaves the grid for the box and the button below it.
  msfgOutput->setTabKeyNavigation(false);
  msfgOutput->setContextMenuPolicy(Qt::CustomContextMenu);
  msfgOutput->horizontalHeader()->setHighlightSections(false);
  FillGrid();
  // The newest point is the one the user looks for.
  if (msfgOutput->rowCount() > 0) msfgOutput->setCurrentCell(msfgOutput->rowCount() - 1, 0);

  // The points not converted: a list of their own under the grid.
  auto* notConverted = new QWidget;
  auto* notConvertedLayout = new QVBoxLayout(notConverted);
  notConvertedLayout->setContentsMargins(0, 0, 0, 0);
  lblNotConverted = new QLabel;
  lblNotConverted->setObjectName(QStringLiteral("lblNotConverted"));
  lstNotConverted = new QTableWidget;
  lstNotConverted->setObjectName(QStringLiteral("lstNotConverted"));
  lstNotConverted->setToolTip(QStringLiteral("Highlight one or more rows and right-click to copy."));
  lstNotConverted->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstNotConverted->setSelectionMode(QAbstractItemView::ContiguousSelection);
  lstNotConverted->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstNotConverted->verticalHeader()->setVisible(false);
  lstNotConverted->setWordWrap(false);
  lstNotConverted->setTabKeyNavigation(false);
  lstNotConverted->setContextMenuPolicy(Qt::CustomContextMenu);
  lstNotConverted->horizontalHeader()->setHighlightSections(false);
  lstNotConverted->horizontalHeader()->setStretchLastSection(true);
  lblNotConverted->setBuddy(lstNotConverted);
  notConvertedLayout->addWidget(lblNotConverted);
  notConvertedLayout->addWidget(lstNotConverted, 1);
  FillNotConverted();
  notConverted->setVisible(!model.NotConverted.Empty());

  // The grid has most of the height, unless it has no row to show.
  const bool noRows = grid.RowCount() == 1;
  layout->addWidget(msfgOutput, noRows ? 1 : 3);
  layout->addWidget(notConverted, noRows ? 3 : 1);

  popup = new QMenu(this);
  mnuCopy = popup->addAction(QString::fromLatin1(kCopyMenuText));
  connect(mnuCopy, &QAction::triggered, this, &frmTrevoOutputView::CopyToClipboard);
  connect(msfgOutput, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    popup->popup(msfgOutput->viewport()->mapToGlobal(at));
  });
  // The keyboard's copy does the same.
  auto* copyKey = new QAction(this);
  copyKey->setShortcut(QKeySequence::Copy);
  connect(copyKey, &QAction::triggered, this, &frmTrevoOutputView::CopyToClipboard);
  msfgOutput->addAction(copyKey);

  notConvertedPopup = new QMenu(this);
  connect(notConvertedPopup->addAction(QString::fromLatin1(kCopyMenuText)), &QAction::triggered, this,
          &frmTrevoOutputView::CopyNotConverted);
  connect(lstNotConverted, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    notConvertedPopup->popup(lstNotConverted->viewport()->mapToGlobal(at));
  });
  auto* copyListKey = new QAction(this);
  copyListKey->setShortcut(QKeySequence::Copy);
  connect(copyListKey, &QAction::triggered, this, &frmTrevoOutputView::CopyNotConverted);
  lstNotConverted->addAction(copyListKey);

  auto* buttons = new QHBoxLayout;
  chkFactors = new QCheckBox(QStringLiteral("Show Scale &Factors"));
  chkFactors->setObjectName(QStringLiteral("chkFactors"));
  chkFactors->setToolTip(QStringLiteral("Grid scale, elevation and combined factor of each point"));
  chkFactors->setChecked(grid.FactorsShown());
  connect(chkFactors, &QCheckBox::toggled, this, [this](bool on) {
    model_.SetFactorColumns(on);
    ColumnsChanged();
  });
  buttons->addWidget(chkFactors);
  chkInverses = new QCheckBox(QStringLiteral("Show &Inverses"));
  chkInverses->setObjectName(QStringLiteral("chkInverses"));
  chkInverses->setToolTip(QStringLiteral("Bearing and distances from the row before, and the traverse's totals "
                                         "(worked out by a job run with this box on)"));
  chkInverses->setChecked(grid.InversesShown());
  connect(chkInverses, &QCheckBox::toggled, this, [this](bool on) {
    model_.SetInverseColumns(on);
    ColumnsChanged();
  });
  buttons->addWidget(chkInverses);
  cmdInverse = new QPushButton(QStringLiteral("Inverse of the Selected &Rows"));
  cmdInverse->setObjectName(QStringLiteral("cmdInverse"));
  cmdInverse->setToolTip(QStringLiteral("Select two rows (Ctrl+click) for the lines between their points"));
  cmdInverse->setAutoDefault(false);
  cmdInverse->setVisible(static_cast<bool>(model.InverseOfRows));
  cmdInverse->setEnabled(false);
  connect(cmdInverse, &QPushButton::clicked, this, &frmTrevoOutputView::InverseOfSelectedRows);
  connect(msfgOutput, &QTableWidget::itemSelectionChanged, this,
          [this] { cmdInverse->setEnabled(SelectedRows().size() == 2); });
  buttons->addWidget(cmdInverse);
  buttons->addStretch();
  cmdReturn = new QPushButton(QString::fromLatin1(kReturnButtonText));
  cmdReturn->setToolTip(QString::fromLatin1(kReturnButtonToolTip));
  cmdReturn->setDefault(true);
  connect(cmdReturn, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(cmdReturn);
  lblTraverse = new QLabel;
  lblTraverse->setObjectName(QStringLiteral("lblTraverse"));
  lblTraverse->setTextFormat(Qt::PlainText);
  lblTraverse->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblTraverse->setWordWrap(true);
  {
    QStringList totals;
    for (const std::string& line : model.Traverse) totals << Q(line);
    lblTraverse->setText(totals.join(QLatin1Char('\n')));
  }
  lblTraverse->setVisible(grid.InversesShown() && !model.Traverse.empty());
  layout->addWidget(lblTraverse);
  layout->addLayout(buttons);

  // Wide enough for every column at its width, and about fifteen rows high.
  const int width = GridWidth();
  const int frame = 2 * msfgOutput->frameWidth() + msfgOutput->verticalScrollBar()->sizeHint().width();
  const int rows = msfgOutput->verticalHeader()->defaultSectionSize() * 15 +
                   msfgOutput->horizontalHeader()->sizeHint().height();
  // Never narrower than the columns need: the columns share out any width
  // beyond that in their proportions.
  msfgOutput->setMinimumSize(width + frame, rows / 3);
  msfgOutput->setMinimumWidth(GridMinimumWidth());
  int height = sizeHint().height() - msfgOutput->sizeHint().height() + rows;
  // Never taller than the screen leaves below a title bar.
  if (const QScreen* shown = screen()) {
    const int room = shown->availableGeometry().height() - 4 * fontMetrics().height();
    height = std::max(std::min(height, room), minimumSizeHint().height());
  }
  resize(std::min(width + frame, msfgOutput->minimumWidth()) + layout->contentsMargins().left() +
             layout->contentsMargins().right(),
         height);
}

int frmTrevoOutputView::GridMinimumWidth() const {
  const int frame = 2 * msfgOutput->frameWidth() + msfgOutput->verticalScrollBar()->sizeHint().width();
  const int wanted = GridWidth() + frame;
  const QScreen* shown = screen();
  if (!shown) return wanted;
  // What the window's frame, margins and title take beside the grid.
  const int around = (frameGeometry().width() - width()) + (width() - msfgOutput->width());
  const int room = shown->availableGeometry().width() - std::max(around, 0);
  return std::max(std::min(wanted, room), fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20);
}

void frmTrevoOutputView::KeepOnScreen() {
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect area = shown->availableGeometry();
  const int frameExtra = frameGeometry().width() - width();
  int w = width();
  // Wider than the screen: the grid gives up what is too much, and scrolls.
  if (w + frameExtra > area.width()) {
    const int least = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20;
    msfgOutput->setMinimumWidth(std::max(msfgOutput->minimumWidth() - (w + frameExtra - area.width()), least));
    // The window's own least size follows at once, or it would hold the
    // window at its old width.
    if (layout()) layout()->activate();
    w = std::max(area.width() - frameExtra, minimumSizeHint().width());
  }
  int x = frameGeometry().x();
  if (x + w + frameExtra > area.x() + area.width()) x = area.x() + area.width() - (w + frameExtra);
  if (x < area.x()) x = area.x();
  setGeometry(x + (geometry().x() - frameGeometry().x()), geometry().y(), w, height());
}

frmTrevoOutputView::~frmTrevoOutputView() = default;

namespace {

// A column without a heading (the theta column of a target without a
// convergence angle) holds nothing and is not shown.
bool Shown(const GridColumn& column) { return column.Heading.find_first_not_of(' ') != std::string::npos; }

}  // namespace

int frmTrevoOutputView::GridWidth() const {
  int width = 0;
  for (int c = 0; c < model_.Grid.ColumnCount(); ++c)
    if (Shown(model_.Grid.ColumnAt(c))) width += GridPixels(model_.Grid.ColumnAt(c).Width, this);
  return width;
}

void frmTrevoOutputView::FillGrid() {
  const ResultGrid& grid = model_.Grid;
  const int columns = grid.ColumnCount();
  msfgOutput->setColumnCount(columns);
  for (int c = 0; c < columns; ++c) {
    const GridColumn column = grid.ColumnAt(c);
    auto* heading = new QTableWidgetItem(Q(column.Heading));
    heading->setTextAlignment(Alignment(column.HeadingAlignment, "") | Qt::AlignVCenter);
    msfgOutput->setHorizontalHeaderItem(c, heading);
    msfgOutput->setColumnHidden(c, !Shown(column));
  }
  // A row with a distortion warning is tinted and tells it on hover.
  const QBrush warned(QColor(255, 221, 170));
  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string& warning = grid.RowFactors(r).Warning;
    for (int c = 0; c < columns; ++c) {
      const std::string text = grid.Cell(r, c);
      auto* item = new QTableWidgetItem(Q(text));
      item->setTextAlignment(Alignment(grid.ColumnAt(c).RowAlignment, text) | Qt::AlignVCenter);
      if (!warning.empty()) {
        item->setBackground(warned);
        item->setToolTip(Q(warning));
      }
      msfgOutput->setItem(r - 1, c, item);
    }
  }
}

void frmTrevoOutputView::FillNotConverted() {
  const NotConvertedList& list = model_.NotConverted;
  const std::size_t shown = list.Points().size();
  const int extra = list.LeftOut() > 0 ? 1 : 0;
  lstNotConverted->setColumnCount(static_cast<int>(std::size(kNotConvertedHeadings)));
  lstNotConverted->setRowCount(static_cast<int>(shown) + extra);
  for (int c = 0; c < lstNotConverted->columnCount(); ++c)
    lstNotConverted->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kNotConvertedHeadings[c])));
  for (std::size_t i = 0; i < shown; ++i) {
    const std::vector<std::string> cells = list.Cells(i);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(Q(cells[c]));
      item->setToolTip(c == 3 ? Q(cells[c]) : QString());
      if (c == 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      lstNotConverted->setItem(static_cast<int>(i), static_cast<int>(c), item);
    }
  }
  if (extra) lstNotConverted->setItem(static_cast<int>(shown), 2, new QTableWidgetItem(Q(list.LeftOutText())));
  lstNotConverted->resizeColumnsToContents();
  const int64_t count = static_cast<int64_t>(shown) + list.LeftOut();
  lblNotConverted->setText(QStringLiteral("&") + QString::fromLatin1(kNotConvertedTitle) + QStringLiteral(" (") +
                           Q(GroupedInteger(count)) + QStringLiteral(")"));
}

void frmTrevoOutputView::CopyNotConverted() {
  const NotConvertedList& list = model_.NotConverted;
  if (list.Empty()) return;
  const QList<QTableWidgetSelectionRange> ranges = lstNotConverted->selectedRanges();
  std::size_t first = 0, last = list.Points().size() - 1;
  if (!ranges.isEmpty()) {
    first = static_cast<std::size_t>(ranges.front().topRow());
    last = static_cast<std::size_t>(ranges.front().bottomRow());
  } else if (lstNotConverted->currentRow() >= 0) {
    first = last = static_cast<std::size_t>(lstNotConverted->currentRow());
  }
  if (first >= list.Points().size()) return;  // the "more not listed" row alone
  QGuiApplication::clipboard()->setText(Q(list.CopyText(first, last, /*withHeadings=*/false)));
}

void frmTrevoOutputView::FitColumns() {
  // The columns keep their relative widths whatever the window's width.
  const ResultGrid& grid = model_.Grid;
  const int columns = grid.ColumnCount();
  int total = 0, last = -1;
  for (int c = 0; c < columns; ++c) {
    if (!Shown(grid.ColumnAt(c))) continue;
    total += grid.ColumnAt(c).Width;
    last = c;
  }
  const int room = msfgOutput->viewport()->width();
  if (total <= 0 || room <= 0) return;
  if (room < GridWidth()) {
    // Too narrow for every column at its width: they keep it and the grid
    // scrolls sideways.
    for (int c = 0; c < columns; ++c)
      if (Shown(grid.ColumnAt(c))) msfgOutput->setColumnWidth(c, GridPixels(grid.ColumnAt(c).Width, this));
    return;
  }
  int used = 0;
  for (int c = 0; c < columns; ++c) {
    if (!Shown(grid.ColumnAt(c))) continue;
    const int w = c < last ? room * grid.ColumnAt(c).Width / total : room - used;
    msfgOutput->setColumnWidth(c, w);
    used += w;
  }
}

void frmTrevoOutputView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitColumns();
}

void frmTrevoOutputView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitColumns();
  // Placed by the window manager: then moved inside the screen if need be.
  QTimer::singleShot(0, this, [this] {
    KeepOnScreen();
    FitColumns();
  });
  if (msfgOutput->rowCount() > 0) msfgOutput->scrollToBottom();
}

void frmTrevoOutputView::ColumnsChanged() {
  FillGrid();
  lblTraverse->setVisible(model_.Grid.InversesShown() && !model_.Traverse.empty());
  msfgOutput->setMinimumWidth(GridMinimumWidth());
  if (width() < minimumSizeHint().width()) resize(minimumSizeHint().width(), height());
  // Once the layout has taken the grid's new width.
  QTimer::singleShot(0, this, [this] {
    KeepOnScreen();
    FitColumns();
  });
  FitColumns();
}

QList<int> frmTrevoOutputView::SelectedRows() const {
  QList<int> rows;
  for (const QTableWidgetSelectionRange& r : msfgOutput->selectedRanges())
    for (int row = r.topRow(); row <= r.bottomRow(); ++row)
      if (!rows.contains(row + 1)) rows << row + 1;
  std::sort(rows.begin(), rows.end());
  return rows;
}

void frmTrevoOutputView::InverseOfSelectedRows() {
  const QList<int> rows = SelectedRows();
  if (rows.size() != 2 || !model_.InverseOfRows) return;
  model_.InverseOfRows(rows[0], rows[1]);
}

GridSelection frmTrevoOutputView::Selection() const {
  const QList<QTableWidgetSelectionRange> ranges = msfgOutput->selectedRanges();
  GridSelection s;
  if (!ranges.isEmpty()) {
    // Several ranges (picked with Ctrl) copy as the rectangle around them.
    const QTableWidgetSelectionRange& r = ranges.front();
    s.Row1 = r.topRow() + 1;
    s.Row2 = r.bottomRow() + 1;
    s.Col1 = r.leftColumn();
    s.Col2 = r.rightColumn();
    for (const QTableWidgetSelectionRange& more : ranges) {
      s.Row1 = std::min(s.Row1, more.topRow() + 1);
      s.Row2 = std::max(s.Row2, more.bottomRow() + 1);
      s.Col1 = std::min(s.Col1, more.leftColumn());
      s.Col2 = std::max(s.Col2, more.rightColumn());
    }
  } else if (msfgOutput->currentRow() >= 0) {
    s.Row1 = s.Row2 = msfgOutput->currentRow() + 1;
    s.Col1 = s.Col2 = msfgOutput->currentColumn();
  }
  return s;
}

void frmTrevoOutputView::CopyToClipboard() {
  if (msfgOutput->rowCount() == 0) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(Q(model_.Grid.CopyText(Selection())));
}

}  // namespace trevo
