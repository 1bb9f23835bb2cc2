// The delimited format editor on screen: a surveyor makes a layout from the
// File menu, saves it, starts the program again and converts a file with it;
// leaving the editor by Escape ends a job without writing anything; the keys
// of a surveyor at Convert take the job on and leave the layouts alone; the
// field list marks and keeps to its field boundaries; Exit asks about
// layouts not saved.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <memory>

#include "app/services.h"
#include "app/startup.h"
#include "gui/frmtrevo_view.h"
#include "gui/frmtrevocomdel_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "guitest.h"
#include "support/testsupport.h"
#include "ui/frmtrevo.h"

using namespace trevo;
using trevo::test::Choose;
using trevo::test::ModalScript;

namespace {

// The windowed program as started with a per-user data folder in home.
struct Program {
  explicit Program(const test::TempDir& home)
      : ui((test::ShareDir() / "help").string()), window(state, ui), view(window, ui) {
    started = Main(state, window, ui, test::EnvironmentWithHome(home), ProgramServices(definitions)).Interactive;
  }
  AppState state;
  QtUi ui;
  frmTrevo window;
  frmTrevoView view;
  DelimitedDefinitions definitions;
  bool started = false;
};

void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// A delimited source and target for a job of one point, chosen in the window.
void ChooseDelimitedJob(Program& p, ModalScript& script, const test::TempDir& home) {
  const std::string source = (home / "in.csv").string();
  test::WriteBytes(source, "45.5,93.4,A,1\r\n");
  script.Then<QFileDialog>([&home, source](QFileDialog* d) { test::AcceptFile(d, FromPath(source)); });
  Choose(p.view.lstSourceFormat, kSrcDelimited);
  const std::string target = (home / "out.csv").string();
  script.Then<QFileDialog>([target](QFileDialog* d) { test::AcceptFile(d, FromPath(target)); });
  Choose(p.view.lstTargetFormat, kTgtDelimited);
  p.view.btnDD->click();
}

void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
}

void AddField(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace

class TestEditorJob : public QObject {
  Q_OBJECT
 private slots:
  void layoutIsMadeSavedAndUsedAfterARestart() {
    test::TempDir home;
    const std::filesystem::path cdf = home / "QzAppsData" / "Trevo.cdf";
    {
      Program p(home);
      QVERIFY(p.started);
      ModalScript script;
      QString fieldsShown, headerShown, status;
      script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
        v->btnNewFmt->click();
        Retype(v->FmtNames->lineEdit(), QStringLiteral("Field book"));
        Retype(v->Delim, QStringLiteral(";"));
        AddField(v->AddFmt, kFieldName);
        AddField(v->AddFmt, kFieldY);
        AddField(v->AddFmt, kFieldX);
        v->btnGenHdr->click();
        v->chkShowHead->click();
        v->btnSaveFmts->click();
        fieldsShown = v->FmtList->toPlainText();
        headerShown = v->HdrList->toPlainText();
        status = v->lblSaveStatus->text();
        v->btnDone->click();
      });
      p.view.mnuComDel->trigger();
      QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
      QVERIFY(script.Done());
      QCOMPARE(script.Titles, QStringList{QStringLiteral("User-Defined Delimited Format Utility")});
      QCOMPARE(fieldsShown, QStringLiteral("Name ; YCoord-Northing-Latitude ; XCoord/Easting/Longitude ; "));
      QCOMPARE(headerShown, QStringLiteral("Point Name ; Y Coordinate ; X Coordinate ; "));
      QCOMPARE(status, QStringLiteral("The formats have been saved."));
      // The utility makes no layout active.
      QCOMPARE(p.definitions.SelectedOutput, -1);
    }
    QVERIFY(test::ReadBytes(cdf).find("\x01" "Field book\r\n 59 \r\n 2~ 0~ 1~\r\n"
                                      "Point Name;Y Coordinate;X Coordinate;\r\n 0 \r\nTrue\r\n") !=
            std::string::npos);

    // The next start reads the layout back and a job writes with it.
    Program p(home);
    QVERIFY(p.started);
    QCOMPARE(p.definitions.Count(), 2);
    const QString sample = FromPath((test::ShareDir() / "samples" / "control-points.csv").string());
    const std::string target = (home / "book.txt").string();
    ModalScript script;
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, sample); });
    Choose(p.view.lstSourceFormat, kSrcDelimited);
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, FromPath(target)); });
    Choose(p.view.lstTargetFormat, kTgtDelimited);
    // The sample is in the default packed degrees, minutes and seconds.
    p.view.txtTargetProjection->selectAll();
    QTest::keyClicks(p.view.txtTargetProjection, "3");
    QString inputCaption, outputCaption;
    script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
      inputCaption = v->windowTitle();
      v->btnDone->click();  // the standard layout reads the sample
    });
    script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
      outputCaption = v->windowTitle();
      Choose(v->FmtNames, 1);
      v->btnDone->click();
    });
    script.Then<frmTrevoOutputView>([](frmTrevoOutputView* v) { v->cmdReturn->click(); });
    p.view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(inputCaption, QStringLiteral("User-Defined Delimited Format for Input File"));
    QCOMPARE(outputCaption, QStringLiteral("User-Defined Delimited Format for Output File"));
    QCOMPARE(p.definitions.SelectedInput, 0);
    QCOMPARE(p.definitions.SelectedOutput, 1);

    const std::string written = test::ReadBytes(target);
    QVERIFY2(written.rfind("$Trevo#3$", 0) == 0, written.c_str());
    QVERIFY2(written.find("\r\nPoint Name;Y Coordinate;X Coordinate\r\nBRASS CAP NE COR SEC 12;") !=
                 std::string::npos,
             written.c_str());
  }

  void theStandardLayoutRefusesChangesInABoxOverTheEditor() {
    test::TempDir home;
    Program p(home);
    QVERIFY(p.started);
    ModalScript script;
    QString delimiterAfter, boxText;
    bool fieldListFocused = false;
    script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
      v->activateWindow();
      Retype(v->Delim, QStringLiteral(";"));  // the box below opens from here
      delimiterAfter = v->Delim->text();
      fieldListFocused = v->focusWidget() == v->FmtList;
      QTest::keyClick(v, Qt::Key_Escape);
    });
    script.Then<QMessageBox>([&](QMessageBox* box) {
      boxText = box->text();
      QVERIFY(qobject_cast<frmTrevoComDelView*>(box->parentWidget()));
      box->accept();
    });
    p.view.mnuComDel->trigger();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(script.Titles.last(), QStringLiteral("No Changes Made"));
    QCOMPARE(boxText, QStringLiteral("The Trevo Standard Format cannot be modified.  Try making a copy."));
    QCOMPARE(delimiterAfter, QStringLiteral(","));
    QVERIFY(fieldListFocused);
    QCOMPARE(p.definitions.At(0).Delim, ',');
  }

  void escapeInTheEditorEndsTheJobQuietly() {
    test::TempDir home;
    Program p(home);
    QVERIFY(p.started);
    const std::string source = (home / "in.csv").string();
    const std::string target = (home / "out.csv").string();
    test::WriteBytes(source, "45.5,93.4,A,1\r\n");
    ModalScript script;
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, FromPath(source)); });
    Choose(p.view.lstSourceFormat, kSrcDelimited);
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, FromPath(target)); });
    Choose(p.view.lstTargetFormat, kTgtDelimited);
    p.view.btnDD->click();
    script.Then<frmTrevoComDelView>([](frmTrevoComDelView* v) { QTest::keyClick(v, Qt::Key_Escape); });
    p.view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(script.Titles.size(), 3);  // two file dialogs and the editor, no box
    QVERIFY(!std::filesystem::exists(target));
    QCOMPARE(p.definitions.SelectedInput, -1);
  }

  void theKeysOfConvertTakeTheJobOnAndLeaveTheLayouts() {
    test::TempDir home;
    Program p(home);
    QVERIFY(p.started);
    ModalScript script;
    ChooseDelimitedJob(p, script, home);
    int namesAfterAltC = -1;
    bool openAfterAltC = false;
    script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
      v->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(v));
      Key(v, Qt::Key_C, Qt::AltModifier);  // Convert's key in the main window
      namesAfterAltC = v->FmtNames->count();
      openAfterAltC = v->isVisible();
      Key(v, Qt::Key_Return);  // as the window opens: Accept and Continue
    });
    script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
      // Return still has its own meaning in the name box and on a button.
      v->FmtNames->lineEdit()->setFocus();
      Key(v, Qt::Key_Return);
      QCOMPARE(v->focusWidget(), static_cast<QWidget*>(v->FmtList));
      v->btnNewFmt->setFocus();
      Key(v, Qt::Key_Return);
      QCOMPARE(v->FmtNames->count(), 2);
      Choose(v->FmtNames, 0);
      v->FmtList->setFocus();
      Key(v, Qt::Key_Return);
    });
    script.Then<frmTrevoOutputView>([](frmTrevoOutputView* v) { v->cmdReturn->click(); });
    p.view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(namesAfterAltC, 1);
    QVERIFY(openAfterAltC);
    QCOMPARE(p.definitions.SelectedInput, 0);
    QCOMPARE(p.definitions.SelectedOutput, 0);
    QVERIFY(std::filesystem::exists(home / "out.csv"));
  }

  void theFieldListMarksItsInsertionPlaceAndKeepsToFieldBoundaries() {
    test::TempDir home;
    Program p(home);
    QVERIFY(p.started);
    ModalScript script;
    QString afterEnd, afterLeft;
    int placeAfterHomeRight = -1, placeAfterUp = -1;
    QColor markOutOfFocus, mark;
    script.Then<frmTrevoComDelView>([&](frmTrevoComDelView* v) {
      v->btnCpyFmt->click();  // the standard layout's eight fields, over two lines
      v->FmtList->setFocus();
      Key(v, Qt::Key_End);
      Key(v, Qt::Key_Delete);  // nothing after the last field
      afterEnd = v->FmtList->toPlainText();
      Key(v, Qt::Key_Left);
      Key(v, Qt::Key_Delete);
      afterLeft = v->FmtList->toPlainText();
      Key(v, Qt::Key_Home);
      Key(v, Qt::Key_Right);
      Key(v, Qt::Key_Right);
      placeAfterHomeRight = v->FmtList->textCursor().position();
      // Up goes to the line above and back to the start of the field there.
      QVERIFY(v->FmtList->document()->firstBlock().layout()->lineCount() > 1);
      Key(v, Qt::Key_End);
      Key(v, Qt::Key_Up);
      placeAfterUp = v->FmtList->textCursor().position();

      // Focus elsewhere: the place the next field goes is still marked.
      v->btnDone->setFocus();
      QVERIFY(!v->FmtList->hasFocus());
      const QRect at = v->FmtList->cursorRect();
      const QImage shown = v->FmtList->viewport()->grab().toImage();
      markOutOfFocus = shown.pixelColor(at.left() - 1, at.center().y());
      mark = v->FmtList->palette().color(QPalette::Active, QPalette::Highlight);
      v->btnCancel->click();
    });
    p.view.mnuComDel->trigger();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    const QString standard = QStringLiteral(
        "YCoord-Northing-Latitude , XCoord/Easting/Longitude , Name , Number , Elevation , "
        "GeoidHeight , EllipsoidHeight , AnythingElse , ");
    QCOMPARE(afterEnd, standard);
    QCOMPARE(afterLeft, standard.left(standard.size() - QStringLiteral("AnythingElse , ").size()));
    QCOMPARE(placeAfterHomeRight, 54);  // the start of "Name"
    QVERIFY(placeAfterUp > 0 && placeAfterUp < afterLeft.size());
    QCOMPARE(afterLeft.mid(placeAfterUp - 3, 3), QStringLiteral(" , "));
    QCOMPARE(markOutOfFocus, mark);
  }

  void exitAsksAboutLayoutsNotSaved() {
    test::TempDir home;
    const std::filesystem::path cdf = home / "QzAppsData" / "Trevo.cdf";
    Program p(home);
    QVERIFY(p.started);
    const std::string before = test::ReadBytes(cdf);
    ModalScript script;
    QString question;
    script.Then<frmTrevoComDelView>([](frmTrevoComDelView* v) {
      v->btnNewFmt->click();
      v->btnCancel->click();  // the table keeps the new layout, the file does not
    });
    p.view.mnuComDel->trigger();
    script.Then<QMessageBox>([&](QMessageBox* box) {
      question = box->text();
      box->button(QMessageBox::Cancel)->click();
    });
    p.view.cmdClose->click();
    QVERIFY(!p.window.Unloaded);
    // Closed by its title bar, it asks the same.
    script.Then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
    QVERIFY(!p.view.close());
    QVERIFY(!p.window.Unloaded);
    script.Then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    p.view.cmdClose->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(script.Titles.mid(1),
             (QStringList{QStringLiteral("Delimited Formats"), QStringLiteral("Delimited Formats"),
                          QStringLiteral("Delimited Formats")}));
    QVERIFY(question.contains(QStringLiteral("since they were last saved")));
    QVERIFY(p.window.Unloaded);
    QVERIFY(test::ReadBytes(cdf) != before);
    QVERIFY(test::ReadBytes(cdf).find("\x01" "New Format\r\n") != std::string::npos);
  }
};

QTEST_MAIN(TestEditorJob)
#include "tst_editorjob.moc"
