// The waypoint name dialog: its window over its model, and a Coords.log job
// to a Trimble waypoints file in the windowed program, where the dialog opens
// before any file is touched.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "app/services.h"
#include "app/startup.h"
#include "gui/frmtrevo_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/frmtrevowaypointname_view.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "guitest.h"
#include "support/testsupport.h"
#include "ui/frmtrevo.h"
#include "ui/frmtrevowaypointname.h"

using namespace trevo;
using trevo::test::Choose;
using trevo::test::ModalScript;

// Tests the dialog at two levels: the view built straight over its model, then the same dialog
// opened by a conversion job in the main window.
class TestWaypointName : public QObject {
  Q_OBJECT
 private slots:
  void windowShowsTheModelAndItsChoices() {
    JobSettings job;
    job.WaypointNameSource = "ST";
    frmTrevoWaypointName model(job);
    // Form_Load comes before the view is built, so that the ST held in the job is what the radio
    // buttons show.
    model.Form_Load();
    {
      frmTrevoWaypointNameView view(model, nullptr);
      QCOMPARE(view.windowTitle(), QStringLiteral("Text For Waypoints File NAME Field"));
      QVERIFY(view.optUseST->isChecked());
      QVERIFY(!view.optUsePN->isChecked());
      QCOMPARE(view.optUsePD->text(), QStringLiteral("Use Point Description"));
      view.optUsePD->click();
      // Continue is what carries the choice into the job: the model was made from this job, and
      // its ST reads PD afterwards.
      view.cmdContinue->click();
      QCOMPARE(view.result(), int(QDialog::Accepted));
    }
    QVERIFY(model.Shown);
    QVERIFY(model.Continued);
    QCOMPARE(QString::fromStdString(job.WaypointNameSource.str()), QStringLiteral("PD"));

    // Closing the window is a cancel: the choice stays.
    model.Form_Load();
    // The reloaded model starts from the PD stored by the first round, which shows that the choice
    // was kept in the job.
    frmTrevoWaypointNameView view(model, nullptr);
    QVERIFY(view.optUsePD->isChecked());
    view.optUsePN->click();
    view.show();
    // QDialog treats a close as a rejection only while it is visible, so the window is shown and
    // waited for first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.close();
    QVERIFY(model.Shown);
    // The click on PN changed the button but not the job. Continued is false again although the
    // first round had set it.
    QVERIFY(!model.Continued);
    QCOMPARE(QString::fromStdString(job.WaypointNameSource.str()), QStringLiteral("PD"));
  }

  void coordsLogJobAsksForTheNameSource() {
    test::TempDir home;
    const StartupEnvironment env = test::EnvironmentWithHome(home);
    AppState state;
    QtUi ui((test::ShareDir() / "help").string());
    frmTrevo window(state, ui);
    frmTrevoView view(window, ui);
    DelimitedDefinitions definitions;
    // Main connects the state, window and services and must run before the window is used.
    QVERIFY(Main(state, window, ui, env, ProgramServices(definitions)).Interactive);

    const QString source = FromPath(test::FixturePath("survey/trimble-geographic.log").string());
    const std::string target = (home / "waypoints.txt").string();
    ModalScript script;
    // Steps are queued before the action that opens their dialog, because a modal dialog blocks
    // the caller until it is closed.
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, source); });
    Choose(view.lstSourceFormat, kSrcTrimblePD);
    script.Then<QFileDialog>([&](QFileDialog* d) { test::AcceptFile(d, FromPath(target)); });
    Choose(view.lstTargetFormat, kTgtTrimbleWaypoints);
    // Selecting the old text first makes the typed digit replace it.
    view.txtSourceProjection->selectAll();
    QTest::keyClicks(view.txtSourceProjection, "0");
    view.txtTargetProjection->selectAll();
    QTest::keyClicks(view.txtTargetProjection, "3");
    view.btnTargetMetric->click();
    // A click on a disabled button does nothing, so this check separates an incomplete form from a
    // dialog that fails to open.
    QVERIFY(view.cmdExecute->isEnabled());

    // Cancel first: nothing is written.
    script.Then<frmTrevoWaypointNameView>([&](frmTrevoWaypointNameView* d) {
      QVERIFY(d->optUsePN->isChecked());
      d->cmdCancel->click();
    });
    view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    QVERIFY(!std::filesystem::exists(target));

    // Then the description, and the grid at the end.
    script.Then<frmTrevoWaypointNameView>([&](frmTrevoWaypointNameView* d) {
      d->optUsePD->click();
      d->cmdContinue->click();
    });
    // Starts at a count no grid can have, so a step that did not run cannot pass as a result.
    int rows = -1;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      // Read inside the step, while the window is still open.
      rows = v->msfgOutput->rowCount();
      v->cmdReturn->click();
    });
    view.cmdExecute->click();
    QVERIFY2(script.Failures.isEmpty(), qPrintable(script.Failures.join('\n')));
    // An empty failure list is not enough: a step whose window never appeared would still be
    // waiting.
    QVERIFY(script.Done());
    QCOMPARE(rows, 3);
    // Compared as bytes, so the CRLF line ends count too. The names are the descriptions, and the
    // two longest, FENCE CORNE and WITNESS POS, are both 11 characters. A whole elevation is
    // written without decimals, as in 300.
    QCOMPARE(QString::fromStdString(test::ReadBytes(target)),
             QStringLiteral("$Trevo#3M$ NAD83 Kestava State Plane Central NAD83 (Meters)\r\n"
                            "806326.248,145530.493,278.085,\"FENCE CORNE\"\r\n"
                            "819539.868,177834.253,300,\"WITNESS POS\"\r\n"
                            "752891.727,235887.056,308.001,\"IRON PIN\"\r\n"));
  }
};

QTEST_MAIN(TestWaypointName)
#include "tst_waypointname.moc"
