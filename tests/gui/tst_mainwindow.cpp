// The main window on screen: its widgets follow the window model as the user
// chooses items, drops files, clicks buttons and closes it, and it takes no
// command while a job runs.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "gui/frmtrevo_view.h"
#include "gui/frmtrevodefptno_view.h"
#include "gui/progress.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "guitest.h"
#include "support/testsupport.h"
#include "ui/fake_engine.h"
#include "ui/frmtrevo.h"

using namespace trevo;
using trevo::test::Choose;
using trevo::test::ModalScript;

namespace {

// A main window as start-up leaves it with an empty command line: keyboard
// to screen, feet on both sides, projections 0 and 1, on screen.
struct Window {
  Window() {
    SetDefaults(state, "ARD1~ARD2~BEL_ON1~csv");
    state.Engine = engine;
    model.SetDefaultsWindowSteps();
    state.Job.SourceProjection = 0;
    state.Job.TargetProjection = 1;
    model.lstSourceFormat.SetListIndex(0);
    model.lstTargetFormat.SetListIndex(0);
    model.btnSourceEnglish.SetValue(true);
    model.btnTargetEnglish.SetValue(true);
    model.txtSourceProjection.SetText("0");
    model.txtTargetProjection.SetText("1");
    model.cmdExecute.Enabled = true;
    model.Shown = true;
    ui.ShowMainWindow();
  }

  std::string File(const std::string& name) {
    const auto p = dir / name;
    test::WriteBytes(p, "1,2,3\r\n");
    return p.string();
  }

  test::TempDir dir;
  AppState state;
  std::shared_ptr<test::FakeEngine> engine = std::make_shared<test::FakeEngine>();
  QtUi ui{test::ShareDir().string() + "/help"};
  frmTrevo model{state, ui};
  frmTrevoView view{model, ui};
};

void Drop(QWidget* field, const std::string& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(FromPath(path))});
  // A file manager's drag: it enters the field, then drops.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &drop);
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void startsAsTheModelSays() {
    Window w;
    QCOMPARE(w.view.lstSourceFormat->currentText(), QStringLiteral("Keyboard"));
    QCOMPARE(w.view.lstTargetFormat->currentText(), QStringLiteral("Screen only"));
    QCOMPARE(w.view.txtSourceName->text(), QStringLiteral("Geographic NAD83"));
    QVERIFY(w.view.btnSourceEnglish->isChecked());
    QVERIFY(!w.view.btnSourceMetric->isChecked());
    QVERIFY(w.view.cmdExecute->isEnabled());
    QVERIFY(w.view.cmdPrntDlg->isHidden());
    QCOMPARE(w.view.cmdExecute->toolTip(), QStringLiteral("Perform the conversion as defined above"));
    QCOMPARE(w.view.txtSourceFile->toolTip(),
             QStringLiteral("Dragging and dropping a file is allowed in this field."));
  }

  // Dropped names are taken by the next file items without a dialog; the
  // batch item hides both projection boxes and brings its partner along, and
  // a file item afterwards (through the open dialog) brings them back.
  void batchItemHidesProjectionBoxes() {
    Window w;
    const std::string source = w.File("batch.txt");
    const std::string target = w.File("out.txt");
    Drop(w.view.txtSourceFile, source);
    Drop(w.view.txtTargetFile, target);
    QCOMPARE(w.view.txtSourceFile->text(), FromPath(source));
    QCOMPARE(w.view.lstSourceFormat->currentIndex(), 0);

    ModalScript script;
    Choose(w.view.lstSourceFormat, kSrcRbtBatch);
    QVERIFY(w.view.txtSourceProjection->isHidden());
    QVERIFY(w.view.txtTargetProjection->isHidden());
    QCOMPARE(w.view.txtSourceName->text(), QStringLiteral("See Batch File Specification"));
    QCOMPARE(w.view.txtTargetName->text(), QStringLiteral("See Batch File Specification"));
    QCOMPARE(w.view.lstTargetFormat->currentIndex(), int(kTgtRbtBatch));
    QVERIFY(w.view.btnTargetEnglish->isChecked());
    QVERIFY(w.view.cmdExecute->isEnabled());
    QCOMPARE(script.Titles.size(), 0);  // no dialog: both names were given

    const std::string blueBook = w.File("stations.bb");
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, FromPath(blueBook)); });
    Choose(w.view.lstSourceFormat, kSrcBlueBook);
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(script.Titles, QStringList{QStringLiteral("Select the Source File")});
    QVERIFY(!w.view.txtSourceProjection->isHidden());
    QCOMPARE(w.view.txtSourceProjection->text(), QStringLiteral("0"));
    QCOMPARE(w.view.txtSourceName->text(), QStringLiteral("Geographic NAD83"));
    QCOMPARE(w.view.txtSourceFile->text(), FromPath(blueBook));
    QCOMPARE(w.view.lstTargetFormat->currentText(), QStringLiteral("Screen only"));
    QVERIFY(w.view.btnTargetMetric->isEnabled());
  }

  void mapSheetDropSwitchesToTheCsvFrame() {
    Window w;
    const std::string sheet = w.File("ARD1.CSV");
    Drop(w.view.txtSourceFile, sheet);
    QCOMPARE(w.view.lstSourceFormat->currentIndex(), int(kSrcGeodeticCsv));
    QCOMPARE(w.view.sourceFrames->currentWidget(), w.view.frameSrcCsvPrj);
    QCOMPARE(w.view.sourceFiles->currentWidget(), w.view.txCsvtSrcFile);
    QCOMPARE(w.view.txCsvtSrcFile->text(), FromPath(sheet));
    QCOMPARE(w.view.frameSrcCsvPrj->title(), QStringLiteral("Select Geodetic CSV Coordinates"));

    Choose(w.view.lstSourceFormat, kSrcKeyboard);
    QCOMPARE(w.view.sourceFrames->currentWidget(), w.view.frameSrcMapPrj);
    QCOMPARE(w.view.sourceFiles->currentWidget(), w.view.txtSourceFile);
  }

  void cancelledSaveDialogDisablesConvert() {
    Window w;
    ModalScript script;
    script.Then<QFileDialog>([](QFileDialog* d) { d->reject(); });
    Choose(w.view.lstTargetFormat, kTgt80Column);
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QCOMPARE(w.view.lstTargetFormat->currentIndex(), -1);
    QVERIFY(!w.view.cmdExecute->isEnabled());
    QCOMPARE(w.view.txtTargetFile->text(), QString());

    Choose(w.view.lstTargetFormat, kTgtScreen);
    QVERIFY(w.view.cmdExecute->isEnabled());
  }

  void unitsAndProjectionsFollowTheModel() {
    Window w;
    QTest::mouseClick(w.view.btnSourceMetric, Qt::LeftButton);
    QCOMPARE(w.view.txtSourceProjection->text(), QStringLiteral("0M"));
    QVERIFY(w.view.btnSourceMetric->isChecked());
    QVERIFY(!w.view.btnSourceEnglish->isChecked());
    QCOMPARE(w.state.Job.SourceUnitsLabel, std::string("(m)"));

    // Typing a code: the model's rule shows the name.
    w.view.txtTargetProjection->selectAll();
    QTest::keyClicks(w.view.txtTargetProjection, "25");
    QCOMPARE(w.state.Job.TargetProjection, int16_t(25));
    QCOMPARE(w.view.txtTargetName->text(), QStringLiteral("Arden County NAD83"));

    // Clicking the name asks the engine's chooser.
    w.engine->SelectAnswers = {31};
    QTest::mouseClick(w.view.txtTargetName, Qt::LeftButton);
    QCOMPARE(w.engine->SelectTitles, std::vector<std::string>{"Select the Target Projection"});
    QCOMPARE(w.view.txtTargetProjection->text(), QStringLiteral("31"));
    QCOMPARE(w.view.txtTargetName->text(), QStringLiteral("Bell County NAD83"));

    // The button beside the name, and Enter on the focused name, do the same.
    w.engine->SelectAnswers = {25, 1};
    QVERIFY(w.view.chooseTarget->isVisible());
    w.view.chooseTarget->click();
    QCOMPARE(w.view.txtTargetProjection->text(), QStringLiteral("25"));
    w.view.txtSourceName->setFocus();
    QTest::keyClick(w.view.txtSourceName, Qt::Key_Return);
    QCOMPARE(w.engine->SelectTitles.back(), std::string("Select the Source Projection"));
    QCOMPARE(w.view.txtSourceProjection->text(), QStringLiteral("1M"));  // meters chosen above
  }

  // From the keyboard: every label that names a field has an access key of
  // its own and a buddy; the read-only numbering boxes take no Tab stop;
  // each option group is one Tab stop and arrows choose inside it.
  void keyboardReachesEveryField() {
    Window w;
    QStringList keys;
    for (QLabel* label : w.view.findChildren<QLabel*>()) {
      const QString text = label->text();
      if (text.isEmpty() || text.startsWith(QStringLiteral("Units of")) ||
          text.startsWith(QStringLiteral("Projection ="))) {
        continue;  // captions of the units buttons and of the CSV frame's result
      }
      const qsizetype amp = text.indexOf(QLatin1Char('&'));
      QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
      QVERIFY2(label->buddy(), qPrintable(text));
      keys << text.mid(amp + 1, 1).toUpper();
    }
    for (QWidget* group : std::initializer_list<QWidget*>{w.view.frameSrcMapPrj, w.view.frameTgtMapPrj}) {
      const QString title = static_cast<QGroupBox*>(group)->title();
      QVERIFY2(title.contains(QLatin1Char('&')), qPrintable(title));
      keys << title.mid(title.indexOf(QLatin1Char('&')) + 1, 1).toUpper();
    }
    for (QWidget* b : std::initializer_list<QWidget*>{w.view.cmdExecute, w.view.cmdClose, w.view.cmdSetDefPN,
                                                      w.view.ChkSuppress, w.view.chkPrint,
                                                      w.view.chkAllowBlank, w.view.btnOverwrite}) {
      const QString text = static_cast<QAbstractButton*>(b)->text();
      QVERIFY2(text.contains(QLatin1Char('&')), qPrintable(text));
      keys << text.mid(text.indexOf(QLatin1Char('&')) + 1, 1).toUpper();
    }
    keys << "F" << "H";  // the menus
    QStringList unique = keys;
    unique.removeDuplicates();
    QCOMPARE(unique.size(), keys.size());

    QCOMPARE(w.view.tPNo->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.view.tPInc->focusPolicy(), Qt::NoFocus);
    QVERIFY(!w.view.tPNo->hasFrame());
    const std::vector<std::vector<QRadioButton*>> groups = {
        {w.view.btnSourceEnglish, w.view.btnSourceMetric},
        {w.view.btnTargetEnglish, w.view.btnTargetMetric},
        {w.view.btnDM, w.view.btnDD, w.view.btnDMS},
        {w.view.adj86btn, w.view.adj96btn, w.view.adj07btn, w.view.adj11btn},
        {w.view.btnOverwrite, w.view.btnAppend}};
    for (const auto& group : groups) {
      int stops = 0;
      for (QRadioButton* b : group) stops += (b->focusPolicy() & Qt::TabFocus) ? 1 : 0;
      QCOMPARE(stops, 1);
    }
    QVERIFY(w.view.btnSourceEnglish->focusPolicy() & Qt::TabFocus);  // the selected one
    w.view.btnSourceEnglish->setFocus();
    QTest::keyClick(w.view.btnSourceEnglish, Qt::Key_Right);
    QVERIFY(w.model.btnSourceMetric.Value());
    QCOMPARE(w.view.focusWidget(), w.view.btnSourceMetric);
    QCOMPARE(w.view.txtSourceProjection->text(), QStringLiteral("0M"));
    QVERIFY(w.view.btnSourceMetric->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(w.view.btnSourceEnglish->focusPolicy() & Qt::TabFocus));
    QTest::keyClick(w.view.btnSourceMetric, Qt::Key_Down);  // wraps round
    QVERIFY(w.model.btnSourceEnglish.Value());
  }

  // An access key moves the focus and changes no setting: the Lat/Lon and
  // Adjustment keys lead to the chosen button (or the first), the projection
  // frames' keys to their code boxes, whatever had the focus before.
  void accessKeysMoveTheFocusAndChangeNoSetting() {
    Window w;
    w.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.view));
    QVERIFY(w.model.btnDMS.Value());
    w.view.btnDMS->setFocus();
    w.view.txtPrintTitle->setFocus();
    QTest::keyClick(&w.view, Qt::Key_L, Qt::AltModifier);
    QVERIFY(w.model.btnDMS.Value());  // not switched to Deg Min
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view.btnDMS));
    QTest::keyClick(&w.view, Qt::Key_A, Qt::AltModifier);
    QVERIFY(!w.model.adj86btn.Value());  // no adjustment chosen by the key
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view.adj86btn));
    w.view.btnTargetEnglish->setFocus();
    QTest::keyClick(&w.view, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view.txtSourceProjection));
    QTest::keyClick(&w.view, Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view.txtTargetProjection));
    QVERIFY(w.model.btnTargetEnglish.Value());
  }

  // With meters chosen, a code that arrives with its letter (pasted, say)
  // leaves the cursor before the M, as when the rule adds the letter itself.
  void projectionCursorStopsBeforeTheUnitsLetter() {
    Window w;
    QTest::mouseClick(w.view.btnSourceMetric, Qt::LeftButton);
    QLineEdit* box = w.view.txtSourceProjection;
    box->setFocus();
    for (auto [typed, shown] : {std::pair{"31M", "31M"}, std::pair{"25", "25M"}}) {
      box->selectAll();
      box->insert(QString::fromUtf8(typed));  // emits textEdited like typing
      QCOMPARE(box->text(), QString::fromUtf8(shown));
      QCOMPARE(box->cursorPosition(), 2);
    }
    QCOMPARE(w.state.Job.SourceProjection, int16_t(25));
  }

  void reportOptionsGreyOutAndShowThePrinterButton() {
    Window w;
    QTest::mouseClick(w.view.chkPrint, Qt::LeftButton);
    QVERIFY(!w.view.cmdPrntDlg->isHidden());
    QCOMPARE(w.view.lblPrintTitle->text(), QStringLiteral("&Description for Report File and Print Headers"));

    QTest::mouseClick(w.view.ChkSuppress, Qt::LeftButton);
    for (QWidget* c : std::initializer_list<QWidget*>{
             w.view.chkPrint, w.view.txtPrintFile, w.view.cmdChngRept, w.view.txtPrintTitle,
             w.view.btnAppend, w.view.btnOverwrite, w.view.cmdPrntDlg, w.view.adj86btn,
             w.view.adj11btn, w.view.lblAdjustment})
      QVERIFY2(!c->isEnabled(), qPrintable(c->metaObject()->className()));
    QTest::mouseClick(w.view.ChkSuppress, Qt::LeftButton);
    QVERIFY(w.view.chkPrint->isEnabled());
    QVERIFY(w.view.adj07btn->isEnabled());
  }

  void adjustmentButtonsAreOneGroup() {
    Window w;
    QTest::mouseClick(w.view.adj96btn, Qt::LeftButton);
    QTest::mouseClick(w.view.adj07btn, Qt::LeftButton);
    QVERIFY(w.view.adj07btn->isChecked());
    QVERIFY(!w.view.adj96btn->isChecked());
    QVERIFY(w.state.Job.AdjustmentYear.Y2007);
    // Clicking the chosen button again leaves it chosen.
    QTest::mouseClick(w.view.adj07btn, Qt::LeftButton);
    QVERIFY(w.view.adj07btn->isChecked());
  }

  void numberingDialogChangesTheNumbers() {
    Window w;
    ModalScript script;
    QStringList keys;
    script.Then<frmTrevoDefPtNoView>([&keys](frmTrevoDefPtNoView* d) {
      // Both boxes and Continue are reached by their access keys.
      for (QLabel* label : d->findChildren<QLabel*>())
        if (label->buddy()) keys << label->text();
      keys << d->cmdContinue->text();
      d->defPN->setText(QStringLiteral("100"));
      d->defPInc->setText(QStringLiteral("5"));
      d->cmdContinue->click();
    });
    w.view.cmdSetDefPN->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QCOMPARE(w.view.tPNo->text(), QStringLiteral("100"));
    QCOMPARE(w.view.tPInc->text(), QStringLiteral("5"));
    QCOMPARE(w.state.Job.NextPointNumber, 100);
    QCOMPARE(keys, (QStringList{"&Begin Point Numbers At", "&Increment Numbers By", "&Continue"}));
  }

  void closingEndsTheProgram() {
    for (bool byExit : {false, true}) {
      Window w;
      QSignalSpy closed(&w.view, &frmTrevoView::Closed);
      if (byExit) {
        w.view.cmdClose->click();
      } else {
        w.view.close();
      }
      QCOMPARE(closed.count(), 1);
      QVERIFY(w.model.Unloaded);
      QVERIFY(!w.state.Engine);
      QVERIFY(!w.view.isVisible());
    }
  }

  // A long job repaints and shows its progress, takes no second Convert,
  // and stops when the program is closed under it.
  void closingDuringAJobStopsIt() {
    Window w;
    int runs = 0;
    int points = 0;
    bool sawProgress = false;
    w.model.ConvertHandler = [&] {
      ++runs;
      for (points = 1; points < 100000; ++points) {
        w.ui.JobProgress(points);
        if (w.ui.JobCancelled()) break;
        QThread::msleep(2);
      }
      w.ui.JobProgress(-1);
    };
    QTimer::singleShot(700, [&] {
      w.view.cmdExecute->click();  // a second press while the job runs
      for (auto* p : w.view.findChildren<JobProgressDialog*>())
        sawProgress = sawProgress || (p->isVisible() && p->PointsText().endsWith("points converted"));
      w.view.close();
    });
    w.view.cmdExecute->click();
    QCOMPARE(runs, 1);
    QVERIFY(sawProgress);
    QVERIFY(points < 100000);
    QVERIFY(w.model.Unloaded);
    QVERIFY(!w.ui.JobRunning());
  }

  // Stop, and closing the progress window, stop the job and leave the
  // program open for the next one.
  void stopLeavesTheProgramOpen() {
    for (const bool byClose : {false, true}) {
      Window w;
      int points = 0;
      w.model.ConvertHandler = [&] {
        for (points = 1; points < 100000; ++points) {
          w.ui.JobProgress(points);
          if (w.ui.JobCancelled()) break;
          QThread::msleep(2);
        }
        w.ui.JobProgress(-1);
      };
      bool stopShown = false;
      bool mainGreyed = false;
      QTimer::singleShot(700, [&] {
        JobProgressDialog* p = w.ui.Progress();
        if (!p) return;
        stopShown = p->isVisible() && p->StopButton()->isVisible() && p->StopButton()->isEnabled();
        mainGreyed = !w.view.centralWidget()->isEnabled();
        if (byClose) {
          p->close();
        } else {
          p->StopButton()->click();
        }
      });
      w.view.cmdExecute->click();
      QVERIFY(stopShown);
      QVERIFY(mainGreyed);
      QVERIFY(points < 100000);
      QVERIFY(!w.ui.ClosingProgram());
      QVERIFY(!w.model.Unloaded);
      QVERIFY(w.view.isVisible());
      QVERIFY(w.view.centralWidget()->isEnabled());
      QVERIFY(!w.ui.Progress()->isVisible());
    }
  }

  // The box of a failed point: OK alone the first time, then Stop and
  // Convert the Rest; it is not modal, so the progress window's Stop and the
  // main window's close reach the job while it is up.
  void failedPointBoxesOfferTheChoiceAndLetStopThrough() {
    enum Act { kOk, kRest, kStopInBox, kStopInProgress, kCloseMain };
    struct Case {
      Act act;
      PointFailureChoice expected;
    };
    for (const Case c : {Case{kOk, PointFailureChoice::kGoOn},
                         Case{kRest, PointFailureChoice::kConvertRest},
                         Case{kStopInBox, PointFailureChoice::kStop},
                         Case{kStopInProgress, PointFailureChoice::kStop},
                         Case{kCloseMain, PointFailureChoice::kStop}}) {
      Window w;
      std::vector<PointFailureChoice> answers;
      QStringList buttons;
      bool progressFree = false;
      w.model.ConvertHandler = [&] {
        w.ui.JobProgress(1);
        answers.push_back(w.ui.PointFailed("Point 2 (line 3, \"IRON PIN\"): not a valid number",
                                           "TrevoX Conversion Error", false));
        answers.push_back(w.ui.PointFailed("Point 3 (line 4): not a valid number",
                                           "TrevoX Conversion Error", true));
        w.ui.JobProgress(-1);
      };
      int seen = 0;
      QTimer poll;
      poll.setInterval(20);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          auto* box = qobject_cast<QMessageBox*>(top);
          if (!box || !box->isVisible() || box->property("answered").toBool()) continue;
          box->setProperty("answered", true);
          QStringList names;
          for (QAbstractButton* b : box->buttons()) names << b->text().remove(QLatin1Char('&'));
          buttons << names.join(QLatin1Char('/'));
          if (++seen == 1) {
            QTimer::singleShot(0, box, [box] { trevo::test::Click(box, "OK"); });
            continue;
          }
          JobProgressDialog* p = w.ui.Progress();
          progressFree = p && p->isVisible() && !QApplication::activeModalWidget() &&
                         !box->frameGeometry().intersects(p->frameGeometry());
          QTimer::singleShot(0, box, [&, box, p] {
            switch (c.act) {
              case kOk: trevo::test::Click(box, "OK"); break;
              case kRest: trevo::test::Click(box, "Convert the Rest"); break;
              case kStopInBox: trevo::test::Click(box, "Stop the Job"); break;
              case kStopInProgress: if (p) p->StopButton()->click(); break;
              case kCloseMain: w.view.close(); break;
            }
          });
        }
      });
      poll.start();
      w.view.cmdExecute->click();
      poll.stop();
      QCOMPARE(buttons.size(), 2);
      QCOMPARE(buttons[0], QStringLiteral("OK"));
      QCOMPARE(buttons[1], QStringLiteral("OK/Convert the Rest/Stop the Job"));
      QVERIFY(progressFree);
      QCOMPARE(answers.size(), std::size_t{2});
      QCOMPARE(answers[0], PointFailureChoice::kGoOn);
      QCOMPARE(answers[1], c.expected);
      QCOMPARE(w.model.Unloaded, c.act == kCloseMain);
    }
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
