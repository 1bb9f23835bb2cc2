// The mapping and GPS exchange targets in the windowed program: the DeLorme
// and Maptech options opened by Convert, their choices offered again by the
// next job, Cancel touching no file, and the Waypoints+ ".txt" question.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/services.h"
#include "app/startup.h"
#include "gui/frmtrevo_view.h"
#include "gui/frmtrevodelorme_view.h"
#include "gui/frmtrevomaptech_view.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "guitest.h"
#include "support/testsupport.h"
#include "ui/frmtrevo.h"

using namespace trevo;
using trevo::test::Choose;
using trevo::test::ModalScript;

namespace {

// The program started with its real modules and reports off, its source the
// Maptech fixture (NAD83 latitudes and longitudes).
struct Program {
  Program() : ui((test::ShareDir() / "help").string()), window(state, ui), view(window, ui) {
    const StartupEnvironment env = test::EnvironmentWithHome(home);
    started = Main(state, window, ui, env, ProgramServices(definitions)).Interactive;
    source = (home / "points.mxf").string();
    test::WriteBytes(source, test::ReadBytes(test::FixturePath("exchange/maptech/points.mxf")));
    view.ChkSuppress->click();
  }
  // Chooses a format item whose file comes from a dialog.
  void ChooseWithFile(ModalScript& script, QComboBox* list, int item, const std::string& path) {
    script.Then<QFileDialog>([path](QFileDialog* d) { test::AcceptFile(d, FromPath(path)); });
    Choose(list, item);
  }
  // The box that ends a job with reports off.
  static void Finished(ModalScript& script) {
    script.Then<QMessageBox>([](QMessageBox* b) {
      QCOMPARE(b->text(), QStringLiteral("Output File Written"));
      test::Click(b, QStringLiteral("OK"));
    });
  }

  test::TempDir home;
  AppState state;
  QtUi ui;
  frmTrevo window;
  frmTrevoView view;
  DelimitedDefinitions definitions;
  bool started = false;
  std::string source;
};

#define SCRIPT_DONE(script)                                                     \
  do {                                                                          \
    QVERIFY2((script).Failures.isEmpty(), qPrintable((script).Failures.join('\n'))); \
    QVERIFY((script).Done());                                                   \
  } while (0)

}  // namespace

class TestExchange : public QObject {
  Q_OBJECT
 private slots:
  void delormeSymbolIsOfferedAgainAndCancelTouchesNothing() {
    Program p;
    QVERIFY(p.started);
    const std::string target = (p.home / "street.txt").string();
    ModalScript script;
    p.ChooseWithFile(script, p.view.lstSourceFormat, kSrcMaptech, p.source);
    p.ChooseWithFile(script, p.view.lstTargetFormat, kTgtDeLorme, target);
    QCOMPARE(p.view.txtTargetProjection->text(), QStringLiteral("0"));

    int offered = -1;
    QString caption;
    script.Then<frmTrevoDelormeView>([&](frmTrevoDelormeView* v) {
      caption = v->windowTitle();
      offered = v->Combo1->currentIndex();
      Choose(v->Combo1, 1);
      v->cmdContinue->click();
    });
    Program::Finished(script);
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(caption, QStringLiteral("Symbology for DeLorme Import File"));
    QCOMPARE(offered, 22);
    QVERIFY(test::ReadBytes(target).find(",BRASS CAP,ANCHOR\r\nEnd\r\n") != std::string::npos);

    // The next job offers the kept symbol; Cancel leaves the file as it was.
    test::WriteBytes(target, "precious\r\n");
    script.Then<frmTrevoDelormeView>([&](frmTrevoDelormeView* v) {
      offered = v->Combo1->currentIndex();
      v->cmdCancel->click();
    });
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(offered, 1);
    QCOMPARE(test::ReadBytes(target), std::string("precious\r\n"));
    QCOMPARE(QString::fromStdString(p.state.Job.DeLormeSymbol), QStringLiteral("ANCHOR"));
  }

  void maptechTypedColourIsKeptWithNoListEntry() {
    Program p;
    QVERIFY(p.started);
    const std::string target = (p.home / "labels.mxf").string();
    ModalScript script;
    p.ChooseWithFile(script, p.view.lstSourceFormat, kSrcMaptech, p.source);
    p.ChooseWithFile(script, p.view.lstTargetFormat, kTgtMaptech, target);

    QString tip;
    script.Then<frmTrevoMaptechView>([&](frmTrevoMaptechView* v) {
      // Its whole title fits beside the title bar's icon and buttons (about
      // twelve digits' width), in the bold face window managers use.
      QFont bold = v->font();
      bold.setBold(true);
      const int em = QFontMetrics(v->font()).horizontalAdvance(QLatin1Char('0'));
      QVERIFY2(v->width() >= QFontMetrics(bold).horizontalAdvance(v->windowTitle()) + 12 * em,
               qPrintable(QString::number(v->width())));
      tip = v->txtColor->toolTip();
      QCOMPARE(v->cmbColor->currentIndex(), 0);
      QCOMPARE(v->txtColor->text(), QStringLiteral("ff"));
      // Clicking into the box clears the list; what breaks a record cannot
      // be typed.
      QTest::mouseClick(v->txtColor, Qt::LeftButton);
      QCOMPARE(v->cmbColor->currentIndex(), -1);
      v->txtColor->selectAll();
      QTest::keyClicks(v->txtColor, "a0,b\"0c0x");
      QCOMPARE(v->txtColor->text(), QStringLiteral("a0b0c0"));
      Choose(v->cmbSymbol, 14);
      QCOMPARE(v->txtSymbol->text(), QStringLiteral("35"));
      v->cmdContinue->click();
    });
    Program::Finished(script);
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(tip, QStringLiteral("Enter any legal Maptech color number"));
    QVERIFY(test::ReadBytes(target).find("\"BRASS CAP\",\"101\",a0b0c0,35\r\n") != std::string::npos);
    QCOMPARE(p.state.Job.MaptechColorIndex, -1);

    // The next opening: no colour selected, the typed code in its box; a
    // symbol typed over the list's number is kept with position -1.
    int colourIndex = 0;
    QString colour;
    script.Then<frmTrevoMaptechView>([&](frmTrevoMaptechView* v) {
      colourIndex = v->cmbColor->currentIndex();
      colour = v->txtColor->text();
      QCOMPARE(v->cmbSymbol->currentIndex(), 14);
      v->txtSymbol->selectAll();
      QTest::keyClicks(v->txtSymbol, "12");
      QCOMPARE(v->cmbSymbol->currentIndex(), -1);
      v->cmdContinue->click();
    });
    Program::Finished(script);
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(colourIndex, -1);
    QCOMPARE(colour, QStringLiteral("a0b0c0"));
    QCOMPARE(p.state.Job.MaptechSymbolIndex, -1);
    QVERIFY(test::ReadBytes(target).find("\"BRASS CAP\",\"101\",a0b0c0,12\r\n") != std::string::npos);
  }

  void waypointsTargetAsksBeforeAddingTxt() {
    Program p;
    QVERIFY(p.started);
    const std::string named = (p.home / "gps").string();
    ModalScript script;
    p.ChooseWithFile(script, p.view.lstSourceFormat, kSrcMaptech, p.source);
    p.ChooseWithFile(script, p.view.lstTargetFormat, kTgtWaypointsPlus, named);

    QString title, text;
    script.Then<QMessageBox>([&](QMessageBox* b) {
      title = b->windowTitle();
      text = b->text();
      test::Click(b, QStringLiteral("No"));
    });
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(title, QStringLiteral("Change File Name?"));
    QVERIFY(text.startsWith(QStringLiteral("Waypoints+ requires a .TXT extension on its input files.")));
    QVERIFY(!std::filesystem::exists(named + ".txt"));
    QVERIFY(!std::filesystem::exists(named));

    script.Then<QMessageBox>([](QMessageBox* b) { test::Click(b, QStringLiteral("Yes")); });
    Program::Finished(script);
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(p.view.txtTargetFile->text(), FromPath(named + ".txt"));
    const std::string written = test::ReadBytes(named + ".txt");
    QVERIFY(written.find("\r\nDatum,North America 1983,GRS 80,0,-1.6E-7,0,0,0\r\nWP,DMS,101,45.123456") !=
            std::string::npos);

    // The name now ends in ".txt": no question.
    Program::Finished(script);
    p.view.cmdExecute->click();
    SCRIPT_DONE(script);
    QCOMPARE(script.Titles.last(), QStringLiteral("Finished"));
  }
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
