// The program's other windows: keyboard entry, the result grid and its copy,
// the projection chooser and the user-defined project editor (through the
// real engine's store), help, About, and the message boxes.

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

#include "app/cmdhelp.h"
#include "engine/engine.h"
#include "gui/about.h"
#include "gui/chooser.h"
#include "gui/cp1252.h"
#include "gui/frmtrevoinput_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/helpwindow.h"
#include "gui/qtui.h"
#include "guitest.h"
#include "output/outputjobs.h"
#include "support/testsupport.h"
#include "ui/frmtrevoinput.h"
#include "ui/frmtrevooutput.h"

using namespace trevo;
using trevo::test::Click;
using trevo::test::ModalScript;

namespace {

std::string HelpFolder() { return (test::ShareDir() / "help").string(); }

// A macro rather than a function, because QVERIFY leaves only the function it stands in: here that
// is the test itself. The failures are checked first, so that their texts are printed before the
// plain check that the script is done.
#define SCRIPT_OK(script)                                                         \
  do {                                                                            \
    QVERIFY2((script).Failures.isEmpty(), qPrintable((script).Failures.join('\n'))); \
    QVERIFY((script).Done());                                                     \
  } while (0)

// A small list for the chooser tests. The number between dashes in the shown text need not be the
// code: code 25 shows -21- and code 31 shows -27-. Only one entry contains "Bell", which the
// filter test relies on.
std::vector<ProjectionEntry> Entries() {
  return {{0, "Geographic NAD83", "Geographic NAD83 -00- geographic: lat/long"},
          {1, "UTM Zone 15 NAD83", "UTM Zone 15 NAD83 -00- tmerc: zone 15"},
          {25, "Arden County NAD83", "Arden County NAD83 -21- tmerc: county"},
          {31, "Bell County NAD83", "Bell County NAD83 -27- lcc: county"},
          {263, "User Defined Project", "User Defined Project -263- Not Defined: None Selected"}};
}

}  // namespace

// The window tests share one order. Steps for the expected windows are queued in a ModalScript,
// then the call that opens the window blocks while the steps act on it, and SCRIPT_OK follows
// before the results are compared. A QVERIFY or QCOMPARE inside a step leaves only that step's
// lambda, so the test has to ask the script for failures afterwards.
class TestWindows : public QObject {
  Q_OBJECT
 private slots:
  // An empty first box is refused with its box and the window stays; a
  // pasted pair fills both boxes and the point is taken.
  void keyboardEntryChecksAndSplitsAPastedPair() {
    QtUi ui(HelpFolder());
    frmTrevoInput entry;
    entry.Open(test::GeographicJob());
    ModalScript script;
    QString refusal;
    // The first click on Convert opens the message box and does not return until the next step has
    // answered it. This step is therefore still running while the second one plays, and goes on
    // with the window in its hands.
    script.Then<frmTrevoInputView>([&](frmTrevoInputView* v) {
      v->cmdConvert->click();  // answered by the next step
      QVERIFY(v->isVisible());
      // The comma parts the two values: pasted into the first box, the text before it stays there
      // and the text after it goes to the second box.
      QGuiApplication::clipboard()->setText(QStringLiteral("45 07 24.4,93 03 10.8"));
      v->txtLatNorthY->paste();
      QCOMPARE(v->txtLatNorthY->text(), QStringLiteral("45 07 24.4"));
      QCOMPARE(v->txtLongEastX->text(), QStringLiteral("93 03 10.8"));
      // The blanks around the name are there to be trimmed: the model must hold "MON 4", with the
      // inner blank kept.
      v->txtPointName->setText(QStringLiteral("  MON 4 "));
      v->txtZC->setText(QStringLiteral("251.5"));
      v->cmdConvert->click();
    });
    script.Then<QMessageBox>([&](QMessageBox* b) {
      refusal = b->windowTitle() + ": " + b->text();
      Click(b, QStringLiteral("OK"));
    });
    ui.ShowModal(ModalWindow::kKeyboardEntry, &entry);
    SCRIPT_OK(script);
    QCOMPARE(refusal, QStringLiteral("Data entry error: Please enter a latitude or northing/Y value."));
    QVERIFY(entry.Converted);
    QCOMPARE(entry.DoneFlag, 0);
    // The model holds the angle with its blanks taken out, so "45 07 24.4" in the box is
    // "450724.4" here.
    QCOMPARE(entry.LatNorthYText, std::string("450724.4"));
    QCOMPARE(entry.LongEastXText, std::string("930310.8"));
    QCOMPARE(entry.PointName, std::string("MON 4"));
    QCOMPARE(entry.Elevation, 251.5);
  }

  void closingTheEntryWindowEndsTheKeyboardJob() {
    QtUi ui(HelpFolder());
    frmTrevoInput entry;
    entry.Open(test::GeographicJob());
    ModalScript script;
    script.Then<frmTrevoInputView>([](frmTrevoInputView* v) { v->close(); });
    ui.ShowModal(ModalWindow::kKeyboardEntry, &entry);
    SCRIPT_OK(script);
    // Closing must differ from converting in both fields: DoneFlag is 1 and Converted stays false,
    // where a converted point leaves 0 and true.
    QCOMPARE(entry.DoneFlag, 1);
    QVERIFY(!entry.Converted);
  }

  void resultGridShowsTheRowsAndCopiesTheSelection() {
    QtUi ui(HelpFolder());
    frmTrevoOutput results;
    const JobSettings job = test::GeographicJob();
    results.Open(job);
    // One variable goes through all the calls, starting at -1 while the grid has no rows.
    int32_t gridRow = -1;
    for (int i = 1; i <= 3; ++i) results.Grid.AddGridRow(gridRow, test::GeographicPoint(i), job);

    ModalScript script;
    QString copied;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      QTableWidget* grid = v->msfgOutput;
      QCOMPARE(grid->rowCount(), 3);
      QCOMPARE(grid->columnCount(), 7);
      QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Point Name"));
      QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Latitude"));
      // The table counts its rows from 0 without the header, so row 1 is the second point.
      QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("STATION 2"));
      QCOMPARE(grid->item(1, 6)->text(), QStringLiteral("P2"));
      QVERIFY(grid->item(1, 6)->textAlignment() & Qt::AlignRight);
      // Relative widths: 2700 against 1400 twips.
      const double ratio = double(grid->columnWidth(0)) / grid->columnWidth(1);
      // 2700 / 1400 is about 1.93. The range leaves room for rounding to whole pixels and for
      // small adjustments by the header.
      QVERIFY2(ratio > 1.8 && ratio < 2.05, qPrintable(QString::number(ratio)));
      // The model's texts are in code page 1252 and have to be converted before they are compared
      // with what a Qt label shows.
      QCOMPARE(v->findChild<QLabel*>("lblOutProj")->text(), FromCp1252(results.lblOutProj));

      // A right click opens the pop-up menu with its one item.
      QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), grid->viewport()->mapToGlobal(QPoint(10, 10)));
      // sendEvent returns only when the event has been handled, so the menu has to be shown
      // without waiting for a choice. If it ran its own loop, the checks below would not be
      // reached while it is open.
      QApplication::sendEvent(grid->viewport(), &menu);
      QVERIFY(v->popup->isVisible());
      QCOMPARE(v->popup->actions().size(), 1);
      QCOMPARE(v->mnuCopy->text(), QStringLiteral("Copy to Clipboard"));
      // An open pop-up takes the mouse for itself, so it is closed before the window is used
      // again.
      v->popup->close();

      // setRangeSelected adds to what is already selected, so anything left from before would end
      // up in the copy.
      grid->clearSelection();
      // The arguments are top, left, bottom and right: rows 0 to 1 and columns 1 to 2, four cells.
      grid->setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 2), true);
      v->mnuCopy->trigger();
      copied = QGuiApplication::clipboard()->text();
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
    // The model's cells count the header as row 0, so table row 0 is Cell row 1; the columns are
    // the same in both. Cells are joined by commas and rows by a line feed, with none after the
    // last row.
    const QString expected = FromCp1252(results.Grid.Cell(1, 1) + "," + results.Grid.Cell(1, 2) +
                                        "\n" + results.Grid.Cell(2, 1) + "," + results.Grid.Cell(2, 2));
    QCOMPARE(copied, expected);
    // The expected text comes from the same model, so empty cells on both sides would compare
    // equal. This asks for a real latitude in the copy.
    QVERIFY(copied.contains(QStringLiteral("45 ")));
  }

  // The points not converted are a list of their own under the grid, with
  // their own Copy; the grid's rows and its copy are converted points only,
  // and the window fits the screen's height.
  void resultGridListsThePointsNotConvertedApart() {
    QtUi ui(HelpFolder());
    frmTrevoOutput results;
    const JobSettings job = test::GeographicJob();
    results.Open(job);
    int32_t gridRow = -1;
    for (int i = 1; i <= 3; ++i) results.Grid.AddGridRow(gridRow, test::GeographicPoint(i), job);
    // Forty rows would make the window very tall if the list grew with its contents, which gives
    // the height check below its point.
    for (int i = 0; i < 40; ++i)
      results.NotConverted.Add({10 + i, std::to_string(200 + i), "FAR " + std::to_string(i), "**** Point Outside ****"});
    QString listCopy, gridCopy;
    ModalScript script;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      QCOMPARE(v->msfgOutput->rowCount(), 3);
      QVERIFY(v->lstNotConverted->isVisible());
      QCOMPARE(v->lstNotConverted->rowCount(), 40);
      QCOMPARE(v->lblNotConverted->text(), QStringLiteral("&Not converted (40)"));
      QCOMPARE(v->lstNotConverted->horizontalHeaderItem(3)->text(), QStringLiteral("Reason"));
      const QRect area = v->screen()->availableGeometry();
      // Tried repeatedly, because the window system may place and size the window some time after
      // it is shown. The message lists the measures, as they differ from screen to screen.
      QTRY_VERIFY2(area.contains(v->frameGeometry()),
               qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6 (least %7)")
                              .arg(v->frameGeometry().width()).arg(v->frameGeometry().height())
                              .arg(v->frameGeometry().x()).arg(v->frameGeometry().y())
                              .arg(area.width()).arg(area.height()).arg(v->minimumSizeHint().height())));
      // Rows 1 and 2 with all four columns. Row 1 was added with i = 1, so it reads 11, 201, FAR 1
      // and the reason.
      v->lstNotConverted->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 3), true);
      v->CopyNotConverted();
      listCopy = QGuiApplication::clipboard()->text();
      // The list still has its own selection at this point, so this also shows that the grid's
      // copy takes nothing from it.
      v->msfgOutput->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
      v->CopyToClipboard();
      gridCopy = QGuiApplication::clipboard()->text();
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
    QCOMPARE(listCopy, QStringLiteral("11,201,FAR 1,**** Point Outside ****\n12,202,FAR 2,**** Point Outside ****"));
    QCOMPARE(gridCopy, QStringLiteral("STATION 1\nSTATION 2\nSTATION 3"));

    // Every point converted: no list.
    results.NotConverted.Clear();
    // The same model is shown a second time with its list emptied, and the finished script takes a
    // further step for it.
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      QVERIFY(!v->lstNotConverted->isVisible());
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
  }

  // The factor columns: off, then turned on by the box, which tells the
  // model to keep the choice; a warned row is tinted and says why.
  void resultGridFactorColumnsTurnOnAndMarkTheWarnedRow() {
    QtUi ui(HelpFolder());
    frmTrevoOutput results;
    const JobSettings job = test::GeographicJob();
    results.Open(job);
    // Every call is recorded, so the comparison at the end also fails if the window reports a
    // change on opening or reports the click twice.
    std::vector<bool> kept;
    results.FactorColumnsChanged = [&](bool on) { kept.push_back(on); };
    results.Grid.SetWarnings(true, 1e-4);
    int32_t gridRow = -1;
    for (int i = 1; i <= 3; ++i) {
      PointRecord p = test::GeographicPoint(i);
      // The third point's combined factor is 0.0012 away from 1, twelve times the 1e-4 given
      // above. The others are 0.0001 away, about the limit itself, and the first row is checked to
      // have no warning.
      p.Factors = {true, i == 3 ? 1.0012 : 0.9999, 1.00001, i == 3 ? 1.0012 : 0.9999, 1e-5};
      results.Grid.AddGridRow(gridRow, p, job);
    }
    ModalScript script;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      QTableWidget* grid = v->msfgOutput;
      QCOMPARE(grid->columnCount(), 7);
      QVERIFY(!v->chkFactors->isChecked());
      v->chkFactors->click();
      // Three columns are added after the seven, so the factors are at 7, 8 and 9 and the earlier
      // column numbers keep their meaning.
      QCOMPARE(grid->columnCount(), 10);
      QCOMPARE(grid->horizontalHeaderItem(7)->text(), QStringLiteral("Grid Scale Factor"));
      QCOMPARE(grid->horizontalHeaderItem(9)->text(), QStringLiteral("Combined Factor"));
      QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("P1"));  // the seven stay where they were
      QCOMPARE(grid->item(0, 7)->text(), QStringLiteral("0.999900000"));
      QCOMPARE(grid->item(2, 9)->text(), QStringLiteral("1.001200000"));
      QVERIFY(grid->item(2, 0)->toolTip().startsWith(QStringLiteral("Distortion: k 1.001200000")));
      // The tint is compared with an unmarked row rather than with a fixed colour, so the test
      // does not depend on the colour scheme.
      QVERIFY(grid->item(2, 0)->background() != grid->item(0, 0)->background());
      QVERIFY(grid->item(0, 0)->toolTip().isEmpty());
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
    // One call with true, made by the click. The model must agree that the columns are shown,
    // since it outlives the window.
    QCOMPARE(kept, std::vector<bool>{true});
    QVERIFY(results.Grid.FactorsShown());
  }

  // The factor columns are reached from the keyboard (Tab leaves the grid
  // for the box, which has Alt+F), and with them the window stays inside the
  // screen:
  // the grid scrolls sideways when its columns do not fit.
  void resultGridWithFactorsStaysOnTheScreen() {
    QtUi ui(HelpFolder());
    frmTrevoOutput results;
    const JobSettings job = test::GeographicJob();
    results.Open(job);
    int32_t gridRow = -1;
    for (int i = 1; i <= 3; ++i) {
      PointRecord p = test::GeographicPoint(i);
      p.Factors = {true, 0.9999, 1.00001, 0.9999, 1e-5};
      results.Grid.AddGridRow(gridRow, p, job);
    }
    ModalScript script;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      const QRect area = v->screen()->availableGeometry();
      // A screen narrower than the grid with its factor columns.
      v->move(area.left() + area.width() / 3, area.top());
      // The Tab key acts from the widget that has the focus. A QTableWidget by default uses Tab to
      // go from cell to cell, so this fails if that behaviour is left on.
      v->msfgOutput->setFocus();
      QTest::keyClick(v->msfgOutput, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->chkFactors));
      QCOMPARE(QKeySequence::mnemonic(v->chkFactors->text()), QKeySequence(Qt::ALT | Qt::Key_F));
      // Space toggles the box that has the focus, so the columns are turned on without the mouse.
      QTest::keyClick(v->chkFactors, Qt::Key_Space);
      QVERIFY(v->chkFactors->isChecked());
      QCOMPARE(v->msfgOutput->columnCount(), 10);
      // The window was moved a third of the screen to the right before the columns were added, so
      // growing may push its right edge out. It has to come back inside, which may take a moment.
      QTRY_VERIFY2(area.contains(v->frameGeometry()),
               qPrintable(QStringLiteral("%1 px wide at %2 on a %3 px screen (grid at least %4, window %5)")
                              .arg(v->frameGeometry().width())
                              .arg(v->frameGeometry().x())
                              .arg(area.width())
                              .arg(v->msfgOutput->minimumWidth())
                              .arg(v->minimumSizeHint().width()) +
                          QStringLiteral(" width %1 min %2").arg(v->width()).arg(v->minimumWidth())));
      // Adds up the widths of the visible columns; a hidden one counts as 0.
      int columns = 0;
      for (int c = 0; c < 10; ++c) columns += v->msfgOutput->isColumnHidden(c) ? 0 : v->msfgOutput->columnWidth(c);
      // Scrolling is asked for only when the columns are wider than the view. On a wide screen
      // they may all fit, and then there is nothing to check.
      if (columns > v->msfgOutput->viewport()->width()) QVERIFY(v->msfgOutput->horizontalScrollBar()->maximum() > 0);
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
  }

  // The printer set-up chooses a printer and its paper; its button says OK,
  // and a new printer starts on the locale's paper.
  void printerSetupSaysOkAndStartsOnTheLocalePaper() {
    // The country decides and not the language: English gives Letter for the United States and A4
    // for the United Kingdom.
    QCOMPARE(DefaultPaperSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(), QPageSize::Letter);
    QCOMPARE(DefaultPaperSize(QLocale(QLocale::French, QLocale::Canada)).id(), QPageSize::Letter);
    QCOMPARE(DefaultPaperSize(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
    QCOMPARE(DefaultPaperSize(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(), QPageSize::A4);
    const QLocale before;
    // The default locale is set before the QtUi is made, so its printer starts with it. The
    // default holds for the whole process, so it is put back afterwards for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QtUi ui(HelpFolder());
    QCOMPARE(ui.ReportQPrinter().pageLayout().pageSize().id(), QPageSize::Letter);
    QLocale::setDefault(before);

    ModalScript script;
    QStringList labels;
    script.Then<QPrintDialog>([&](QPrintDialog* d) {
      // Only visible buttons count, since the dialog may hold others that it keeps hidden. The
      // mnemonic sign is removed so that "&OK" and "OK" compare alike.
      for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isVisible()) labels << b->text().remove(QLatin1Char('&'));
      Click(d, QStringLiteral("Cancel"));
    });
    QVERIFY(!ui.PrinterSetup());
    SCRIPT_OK(script);
    QVERIFY2(labels.contains(QStringLiteral("OK")), qPrintable(labels.join('|')));
    // Qt's print dialog normally has a Print button; here nothing is printed, so that label must
    // be gone and not merely joined by an OK.
    QVERIFY2(!labels.contains(QStringLiteral("Print")), qPrintable(labels.join('|')));
  }

  // A long job: the grid opens on its newest row and says that it holds only
  // the last points; the job's note stands above it too.
  void resultGridOpensOnTheNewestRow() {
    QtUi ui(HelpFolder());
    frmTrevoOutput results;
    const JobSettings job = test::GeographicJob();
    results.Open(job);
    results.Note = "2 points were not converted.";
    int32_t gridRow = -1;
    // The remainder keeps the points within 1 to 9 (i = 1 gives 2, i = 9 gives 1) while 1200 rows
    // are added.
    for (int i = 1; i <= 1200; ++i) results.Grid.AddGridRow(gridRow, test::GeographicPoint(i % 9 + 1), job);
    ModalScript script;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      QTableWidget* grid = v->msfgOutput;
      // The grid keeps 999 rows at most, so the first 201 of the 1200 have dropped out. The newest
      // is row 998, counted from 0.
      QCOMPARE(grid->rowCount(), 999);
      QCOMPARE(grid->currentRow(), 998);
      const QRect last = grid->visualItemRect(grid->item(998, 0));
      // Only the middle of the row has to be in view, so a last row cut off slightly at its lower
      // edge still passes.
      QVERIFY(grid->viewport()->rect().contains(last.center()));
      QVERIFY(v->lblNote->isVisible());
      // The job's note and the grid's own remark share one label, and the total is written with a
      // thousands separator.
      QCOMPARE(v->lblNote->text(), QStringLiteral(
          "2 points were not converted.  (showing the last 999 of 1,200 points)"));
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
  }

  void chooserOpensOnTheCurrentCodeAndReturnsThePick() {
    QtUi ui(HelpFolder());
    UserProject project;
    // Starts as true so that the check for false after the call proves that the chooser set it.
    bool changed = true;

    ModalScript script;
    script.Then<ProjectionChooserDialog>([](ProjectionChooserDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Select the Source Projection"));
      QCOMPARE(d->PickedCode(), int16_t(25));
      // Typed in small letters, so finding "Bell County" also shows that the filter ignores case.
      QTest::keyClicks(d->filter, "bell");
      int shown = 0;
      // The filter hides entries and leaves them in the list, so the count has to look at each
      // entry's hidden state and not at the list's size.
      for (int i = 0; i < d->list->topLevelItemCount(); ++i) shown += !d->list->topLevelItem(i)->isHidden();
      QCOMPARE(shown, 1);
      // Return in the filter box accepts the entry that is left, so code 31 comes back although
      // the dialog opened on 25.
      QTest::keyClick(d->filter, Qt::Key_Return);
    });
    QCOMPARE(ui.ChooseProjection(Entries(), 25, "Select the Source Projection", project, changed),
             std::optional<int16_t>(31));
    QVERIFY(!changed);

    script.Then<ProjectionChooserDialog>([](ProjectionChooserDialog* d) {
      // Another entry is selected before Cancel, so a chooser that returned its selection
      // regardless would give 1 and not the empty answer expected.
      d->SelectCode(1);
      Click(d, QStringLiteral("Cancel"));
    });
    QCOMPARE(ui.ChooseProjection(Entries(), 25, "Select the Target Projection", project, changed),
             std::nullopt);
    SCRIPT_OK(script);
  }

  // The real engine: a cancelled chooser gives the code back unchanged; the
  // project system picked before it is defined opens the editor, which
  // refuses a parameter that is no number, and the project is stored.
  void userProjectIsSavedThroughTheEngine() {
    test::TempDir dir;
    QtUi ui(HelpFolder());
    const std::string store = (dir / "TrevoProject.txt").string();
    std::string error;
    // Made after the QtUi and therefore destroyed before it, so the chooser it is given below
    // stays alive as long as the engine. The store lies in the temporary folder, so no real
    // project is touched.
    std::unique_ptr<Engine> engine = CreateEngine(
        "TrevoX.Trvo", EngineSettings{(test::ShareDir() / "catalogue.txt").string(), "", store}, &error);
    QVERIFY2(engine, error.c_str());
    engine->SetChooser(&ui);

    ModalScript script;
    script.Then<ProjectionChooserDialog>([](ProjectionChooserDialog* d) {
      QCOMPARE(d->PickedCode(), int16_t(25));
      Click(d, QStringLiteral("Cancel"));
    });
    // The text begins with 25, and the chooser must open on that code. Cancelling gives the same
    // 25 back, where the chooser itself gives an empty answer.
    std::string buffer = "25M";
    QCOMPARE(engine->SelectProjection(buffer, "Select the Source Projection"), int16_t(25));

    QString refusal;
    // Three windows are answered in turn: the chooser, the project editor it leads to, and the
    // message box raised by the editor's first Save.
    script.Then<ProjectionChooserDialog>([](ProjectionChooserDialog* d) {
      QVERIFY(d->SelectCode(kUserDefinedProjection));
      Click(d, QStringLiteral("OK"));
    });
    script.Then<UserProjectDialog>([](UserProjectDialog* p) {
      p->name->setText(QStringLiteral("Mill Site"));
      // A comma in place of the decimal point must be refused, not read as 45 with the rest
      // dropped.
      p->originLatitude->setText(QStringLiteral("45,5"));
      p->centralMeridian->setText(QStringLiteral("-93.25"));
      p->scaleFactor->setText(QStringLiteral("0.99995"));
      p->falseEasting->setText(QStringLiteral("500000"));
      p->falseNorthing->setText(QStringLiteral("0"));
      p->meters->setChecked(true);
      Click(p, QStringLiteral("Save"));  // refused: answered by the next step
      // The editor is still open with its other fields as typed, so correcting the one value is
      // enough for the second Save.
      p->originLatitude->setText(QStringLiteral("45.5"));
      Click(p, QStringLiteral("Save"));
    });
    script.Then<QMessageBox>([&](QMessageBox* b) {
      refusal = b->text();
      Click(b, QStringLiteral("OK"));
    });
    // Set afresh, since the engine was given the first buffer as a string it may change.
    buffer = "25";
    QCOMPARE(engine->SelectProjection(buffer, "Select the Target Projection"),
             int16_t(kUserDefinedProjection));
    SCRIPT_OK(script);
    QCOMPARE(refusal, QStringLiteral("The origin latitude \"45,5\" is not a number."));
    // The user's project is asked for by the negative of its code, -263, and the answer holds its
    // name followed by 263.
    int16_t user = -kUserDefinedProjection;
    QCOMPARE(engine->GetProjectionData(user), std::string("Mill Site~263M"));
    // The file itself is read, which shows that the project was written to the store and not only
    // kept in the engine's memory.
    QVERIFY(test::ReadBytes(store).find("Mill Site") != std::string::npos);
  }

  void userProjectTextsReadStrictly() {
    UserProject p;
    p.Name = "Bridge";
    p.Method = "lcc";
    p.StandardParallel1 = 45;
    p.StandardParallel2 = 46.5;
    // Taken to texts and back first: 46.5 has to survive both ways before wrong input is tried.
    UserProjectTexts t = UserProjectTexts::From(p);
    std::string error;
    std::optional<UserProject> back = t.Read(error);
    QVERIFY2(back, error.c_str());
    QCOMPARE(back->StandardParallel2, 46.5);
    // The whole text has to be a number. A reader that stopped at the first odd character would
    // take this as 12.
    t.FalseEasting = "12 ft";
    QVERIFY(!t.Read(error));
    QCOMPARE(error, std::string("The false easting \"12 ft\" is not a number."));
    // Started again from good values, so that the blank name is the only thing wrong and the only
    // reason to refuse.
    t = UserProjectTexts::From(p);
    t.Name = "  ";
    QVERIFY(!t.Read(error));
  }

  void helpShowsTheCommandLineTopicAndTheContents() {
    QtUi ui(HelpFolder());
    // The help window does not block: ShowHelp returns with it open, so no script is needed and
    // its contents can be checked directly.
    ui.ShowHelp(kHelpCommandLine);
    QVERIFY(ui.Help() && ui.Help()->isVisible());
    // Inside the screen's available area, whatever the font makes of its size.
    QVERIFY(ui.Help()->screen()->availableGeometry().contains(ui.Help()->geometry()));
    const QString shown = ui.Help()->Browser()->toPlainText();
    // The topic is checked against the first line of the program's own command line text, so the
    // two cannot drift apart unnoticed.
    const QString first = FromCp1252(CommandLineHelpText()).section('\n', 0, 0);
    QVERIFY2(shown.contains(first), qPrintable(shown.left(200)));
    QVERIFY(shown.contains(QStringLiteral("-SPn")));
    ui.ShowHelp(kHelpContents);
    QVERIFY(ui.Help()->Browser()->toPlainText().contains(QStringLiteral("The command line")));
    QCOMPARE(ui.Help()->windowTitle(), QStringLiteral("Trevo Help - Contents"));
  }

  void missingHelpIsSaid() {
    test::TempDir dir;
    // This folder does not exist. ShowHelp then puts up a message box, which blocks, so the step
    // that answers it has to be queued first.
    QtUi ui((dir / "nothing").string());
    ModalScript script;
    QString text;
    script.Then<QMessageBox>([&](QMessageBox* b) {
      text = b->text();
      Click(b, QStringLiteral("OK"));
    });
    ui.ShowHelp(kHelpContents);
    SCRIPT_OK(script);
    QVERIFY(text.startsWith(QStringLiteral("The help pages were not found")));

    // The folder is named as the file manager shows it.
    const std::string accented = (dir / "Hj\xC3\xA4lp").string();  // UTF-8, as paths are
    QtUi other(accented);
    script.Then<QMessageBox>([&](QMessageBox* b) {
      text = b->text();
      Click(b, QStringLiteral("OK"));
    });
    other.ShowHelp(kHelpContents);
    SCRIPT_OK(script);
    // The path is converted from UTF-8 before it is shown. Read as another encoding, the two bytes
    // of the accented letter would appear as two wrong characters.
    QVERIFY2(text.contains(FromPath(accented)), qPrintable(text));
  }

  void aboutBoxShowsTheVersion() {
    QtUi ui(HelpFolder());
    ModalScript script;
    QStringList texts;
    script.Then<AboutDialog>([&](AboutDialog* a) {
      for (QLabel* l : a->findChildren<QLabel*>()) texts << l->text();
      Click(a, QStringLiteral("OK"));
    });
    // The About box is opened without a model, as the test passes nullptr, and has only its labels
    // to check.
    ui.ShowModal(ModalWindow::kAbout, nullptr);
    SCRIPT_OK(script);
    QVERIFY(texts.contains(AboutVersion()));
    QVERIFY(texts.contains(AboutDisclaimer()));
    QVERIFY(texts.contains(AboutSources()));
    QVERIFY(AboutSources().contains(QStringLiteral("PROJ ")));
  }

  // Qt Test calls this before the test of the same name, which then runs once for each row. The
  // column names and types have to match the QFETCH lines there. The enums travel as int and so
  // need no registration as meta types.
  void messageBoxStylesAndAnswers_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    const auto row = [](const char* name, BoxStyle s, QStringList b, QMessageBox::Icon i,
                        const char* press, BoxAnswer a) {
      QTest::newRow(name) << int(s) << b << int(i) << QString::fromLatin1(press) << int(a);
    };
    row("ok only", BoxStyle::kOkOnly, {"OK"}, QMessageBox::NoIcon, "OK", BoxAnswer::kOk);
    row("exclamation", BoxStyle::kExclamation, {"OK"}, QMessageBox::Warning, "OK", BoxAnswer::kOk);
    row("information", BoxStyle::kInformation, {"OK"}, QMessageBox::Information, "OK", BoxAnswer::kOk);
    row("yes/no", BoxStyle::kYesNo, {"Yes", "No"}, QMessageBox::NoIcon, "No", BoxAnswer::kNo);
    row("question", BoxStyle::kQuestionYesNo, {"Yes", "No"}, QMessageBox::Question, "Yes", BoxAnswer::kYes);
    // An empty press means that the box is closed with Escape. That must count as the careful
    // answer: No when there are two buttons, Cancel when there is a third.
    row("closed question", BoxStyle::kQuestionYesNo, {"Yes", "No"}, QMessageBox::Question, "", BoxAnswer::kNo);
    row("yes/no/cancel", BoxStyle::kYesNoCancel, {"Yes", "No", "Cancel"}, QMessageBox::Question, "",
        BoxAnswer::kCancel);
  }

  void messageBoxStylesAndAnswers() {
    QFETCH(int, style);
    QFETCH(QStringList, buttons);
    QFETCH(int, icon);
    QFETCH(QString, press);
    QFETCH(int, answer);
    QtUi ui(HelpFolder());
    ModalScript script;
    QStringList shown;
    QString text;
    // The value -1 is no icon and no text format. NoIcon and PlainText are both 0, so starting
    // from 0 could let a step that never ran pass.
    int shownIcon = -1;
    int format = -1;
    script.Then<QMessageBox>([&](QMessageBox* b) {
      for (QAbstractButton* button : b->buttons()) shown << button->text().remove('&');
      shownIcon = b->icon();
      text = b->text();
      format = b->textFormat();
      if (press.isEmpty()) {
        QTest::keyClick(b, Qt::Key_Escape);  // closed without an answer
      } else {
        Click(b, press);
      }
    });
    // The carriage return is there to be dropped: the box must show the two lines parted by a line
    // feed alone.
    const BoxAnswer got = ui.MessageBox("first\r\nsecond", "Title", BoxStyle(style));
    SCRIPT_OK(script);
    // The order of the buttons depends on the platform's style, so both lists are sorted and only
    // the set of labels is compared.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(text, QStringLiteral("first\nsecond"));
    QCOMPARE(format, int(Qt::PlainText));  // a file name like "<b>x.csv" shows as written
    QCOMPARE(int(got), answer);
  }

  void fileFiltersForQt() {
    // The filters come as pairs of description and pattern parted by bars. The pattern "*.*"
    // becomes "*", since on systems that take it literally it would leave out files without a dot
    // in their name.
    QCOMPARE(QtNameFilters("All Files (*.*)|*.*"), QStringList{"All Files (*)"});
    // Two pairs give two filters, and the patterns within one are parted by blanks instead of
    // semicolons, as Qt expects.
    QCOMPARE(QtNameFilters("Delimited (*.csv;*.txt)|*.csv;*.txt|All Files (*.*)|*.*"),
             (QStringList{"Delimited (*.csv *.txt)", "All Files (*)"}));
    // Without any filter the file dialog still has to offer something, so an empty text gives the
    // entry for all files.
    QCOMPARE(QtNameFilters(""), QStringList{"All Files (*)"});
  }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
