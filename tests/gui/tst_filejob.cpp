// A delimited file job in the windowed program: the files come from the
// open and save dialogs, the layout editor opens for each side, the report
// is printed (to a PDF file here), the result grid opens once at the end,
// and the target file is written.

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QGroupBox>
#include <QtTest>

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

class TestFileJob : public QObject {
  Q_OBJECT
 private slots:
  void delimitedFileIsConvertedPrintedAndShown() {
    test::TempDir home;
    const StartupEnvironment env = test::EnvironmentWithHome(home);

    AppState state;
    QtUi ui((test::ShareDir() / "help").string());
    frmTrevo window(state, ui);
    frmTrevoView view(window, ui);
    DelimitedDefinitions definitions;
    QVERIFY(Main(state, window, ui, env, ProgramServices(definitions)).Interactive);

    const QString sample = FromPath((test::ShareDir() / "samples" / "control-points.csv").string());
    const std::string target = (home / "spc.csv").string();
    const std::string pdf = (home / "report.pdf").string();
    // What choosing "print to file" in the printer set-up leaves behind.
    ui.ReportQPrinter().setOutputFormat(QPrinter::PdfFormat);
    ui.ReportQPrinter().setOutputFileName(FromPath(pdf));

    ModalScript script;
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, sample); });
    Choose(view.lstSourceFormat, kSrcDelimited);
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, FromPath(target)); });
    Choose(view.lstTargetFormat, kTgtDelimited);
    // The sample is in the window's default lat/long form: nothing to change.
    QVERIFY(view.btnDMS->isChecked());
    QVERIFY(view.frameLLfmt->isEnabled());
    view.txtTargetProjection->selectAll();
    QTest::keyClicks(view.txtTargetProjection, "3");
    view.chkPrint->click();
    QCOMPARE(view.txtSourceFile->text(), sample);
    QCOMPARE(view.txtTargetName->text(), QStringLiteral("Kestava State Plane Central NAD83"));
    QVERIFY(view.cmdExecute->isEnabled());

    // The layout editor opens for the source and for the target: both keep
    // the standard layout.
    for (int side = 0; side < 2; ++side) {
      script.Then<frmTrevoComDelView>([](frmTrevoComDelView* v) { v->btnDone->click(); });
    }
    int rows = -1;
    QString firstName;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      rows = v->msfgOutput->rowCount();
      firstName = v->msfgOutput->item(0, 0)->text();
      v->cmdReturn->click();
    });
    view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());
    QCOMPARE(script.Titles.size(), 5);  // the two file dialogs, the editor twice and the grid: no box

    QCOMPARE(rows, 5);
    QCOMPARE(firstName, QStringLiteral("BRASS CAP NE COR SEC 12"));
    const std::string written = test::ReadBytes(target);
    QVERIFY(written.rfind("$Trevo#3$", 0) == 0);
    QVERIFY(written.find("TRIANGULATION STA VENNOR") != std::string::npos);
    QVERIFY2(written.find("592169.402,2647094.452,BRASS CAP NE COR SEC 12,101,") != std::string::npos,
             written.c_str());
    const std::string printed = test::ReadBytes(pdf);
    QVERIFY2(printed.rfind("%PDF", 0) == 0, "no printed report");
    QVERIFY(test::ReadBytes(state.Job.ReportFile).find("WITNESS POST") != std::string::npos);
  }
};

QTEST_MAIN(TestFileJob)
#include "tst_filejob.moc"
