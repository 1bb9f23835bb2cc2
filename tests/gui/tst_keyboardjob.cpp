// A keyboard job end to end in the windowed program: start-up with the real
// modules, Convert in the main window, a point typed into the entry window,
// its row in the result grid, Done, and the report file.

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "app/services.h"
#include "app/startup.h"
#include "gui/frmtrevo_view.h"
#include "gui/frmtrevoinput_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "guitest.h"
#include "support/testsupport.h"
#include "ui/frmtrevo.h"

using namespace trevo;
using trevo::test::ModalScript;

class TestKeyboardJob : public QObject {
  Q_OBJECT
 private slots:
  void typedPointIsConvertedShownAndReported() {
    test::TempDir home;
    const StartupEnvironment env = test::EnvironmentWithHome(home);

    AppState state;
    QtUi ui((test::ShareDir() / "help").string());
    frmTrevo window(state, ui);
    frmTrevoView view(window, ui);
    DelimitedDefinitions definitions;
    const StartupResult started = Main(state, window, ui, env, ProgramServices(definitions));
    QVERIFY(started.Interactive);
    QVERIFY(view.isVisible());
    QCOMPARE(view.lstSourceFormat->currentText(), QStringLiteral("Keyboard"));
    QCOMPARE(view.txtTargetProjection->text(), QStringLiteral("1"));
    // The box asks for room for the name the program starts with (a screen
    // as narrow as the test's may give it less), and its tip tells it whole.
    QLineEdit* name = view.txtTargetName;
    QVERIFY2(name->fontMetrics().horizontalAdvance(name->text()) < name->sizeHint().width() - 8,
             qPrintable(name->text()));
    QVERIFY(name->toolTip().startsWith(name->text()));

    ModalScript script;
    QStringList row;
    int rows = -1;
    bool thetaHidden = false;
    script.Then<frmTrevoInputView>([](frmTrevoInputView* v) {
      QTest::keyClicks(v->txtPointName, "MON 12");
      QTest::keyClicks(v->txtPointNumber, "7");
      QTest::keyClicks(v->txtLatNorthY, "45 30 15.5");
      QTest::keyClicks(v->txtLongEastX, "93 15 30");
      QTest::keyClick(v->txtLongEastX, Qt::Key_Return);  // Convert is the default button
    });
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      rows = v->msfgOutput->rowCount();
      thetaHidden = v->msfgOutput->isColumnHidden(5);
      for (int c = 0; c < v->msfgOutput->columnCount() && rows > 0; ++c)
        row << v->msfgOutput->item(0, c)->text();
      v->cmdReturn->click();
    });
    script.Then<frmTrevoInputView>([](frmTrevoInputView* v) { v->cmdReturn->click(); });
    view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(script.Done());

    QCOMPARE(rows, 1);
    QCOMPARE(row.value(0), QStringLiteral("MON 12"));
    QCOMPARE(row.value(1).simplified(), QStringLiteral("45 30 15.50000"));
    QCOMPARE(row.value(6), QStringLiteral("7"));
    // UTM zone 15 in US survey feet, about 19 km west of its central
    // meridian at 45.5 degrees north.
    bool ok = false;
    const double northing = row.value(3).trimmed().toDouble(&ok);
    QVERIFY2(ok && northing > 16.48e6 && northing < 16.56e6, qPrintable(row.value(3)));
    const double easting = row.value(4).trimmed().toDouble(&ok);
    QVERIFY2(ok && easting > 1.57e6 && easting < 1.59e6, qPrintable(row.value(4)));
    QVERIFY(row.value(5).trimmed().isEmpty());  // UTM shows no convergence angle
    QVERIFY(thetaHidden);                       // and no blank column for it

    const std::string report = test::ReadBytes(state.Job.ReportFile);
    QVERIFY(report.find("MON 12") != std::string::npos);
    QVERIFY(report.find("1 meter = 3.280833333") != std::string::npos);
    QVERIFY(!ui.JobRunning());
    QVERIFY(view.cmdExecute->isEnabled());
    view.close();
    QVERIFY(window.Unloaded);
  }
};

QTEST_MAIN(TestKeyboardJob)
#include "tst_keyboardjob.moc"
