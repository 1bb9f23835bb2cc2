// The Inverse / Forward window over the real engine: a pair typed gives the
// figures the engine gives, by the keyboard alone; two rows chosen in the
// result grid fill it; Copy puts the figures on the clipboard.

#include <cmath>
#include <cstdio>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QtTest>

#include "engine/angles.h"
#include "engine/engine.h"
#include "engine/inverse.h"
#include "gui/cp1252.h"
#include "gui/frmtrevoinverse_view.h"
#include "gui/frmtrevooutput_view.h"
#include "gui/qtui.h"
#include "guitest.h"
#include "job/convert.h"
#include "job/joblines.h"
#include "support/testsupport.h"
#include "ui/frmtrevoinverse.h"
#include "ui/frmtrevooutput.h"

using namespace trevo;
using trevo::test::Click;
using trevo::test::ModalScript;

namespace {

// A macro rather than a function, because QVERIFY returns from the function it stands in: only
// when expanded in the test body does a failure end the test. The failures are checked first, so
// their text is printed before a bare "not done".
#define SCRIPT_OK(script)                                                            \
  do {                                                                               \
    QVERIFY2((script).Failures.isEmpty(), qPrintable((script).Failures.join('\n'))); \
    QVERIFY((script).Done());                                                        \
  } while (0)

std::string HelpFolder() { return (test::ShareDir() / "help").string(); }

// Latitudes and longitudes (packed, as typed) converted to Abelin County's
// plane system in feet.
JobSettings Job() {
  // The codes "0" and "5" and the angle format "S" are repeated in the CheckJob calls of these
  // tests. They must change together, or the expected figures belong to another job.
  JobSettings job;
  job.SourceProjection = 0;
  job.SourceProjectionText = "0";
  job.SourceProjectionName = "Geographic";
  job.SourceDatum = "NAD83";
  job.SourceUnitsHeading = "(ft)";
  job.TargetProjection = 5;
  job.TargetProjectionText = "5";
  job.TargetProjectionName = "Abelin County";
  job.TargetDatum = "NAD83";
  job.TargetUnitsHeading = "(ft)";
  job.AngleFormat = "S";
  return job;
}

// The figures of the line between two typed points, worked out here from
// the engine alone.
std::vector<std::string> EngineFigures(Engine& engine, double y1, double x1, double h1, double y2, double x2) {
  // Takes the window's way by hand: convert each point, put it on the reduction at its grid
  // position, then take the inverse. The dereferences count on points that convert, so pass only
  // such points.
  std::string why;
  const auto transform = engine.CheckJob("0", "5", TransformOptions{"S", false, false}, why);
  auto reduction = LineReduction::Make(*engine.SystemOf("5"), why);
  auto at = [&](double y, double x, double h) {
    const ConvertedPoint c = transform->Convert(y, x, h, h);
    return *reduction->AtGrid(c.Y, c.X, c.Elevation, why);
  };
  // Point 2 gets height 0 because the test leaves that box empty.
  return LineFigureLines(*reduction->Inverse(at(y1, x1, h1), at(y2, x2, 0)).Line, "ft");
}

// Engine lines are in code page 1252 and must be decoded before they are compared with widget
// text. The last line gets a newline too, so callers trim the result.
QString Joined(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) text += FromCp1252(line) + QLatin1Char('\n');
  return text;
}

}  // namespace

// The tests work at two levels. Those about keys, selection and columns open the views through
// QtUi and let a ModalScript act in them; those about the forward leg and the refusals call
// Compute on the window model with nothing on screen. All but the column test, which uses made-up
// rows, need the engine.
class TestInverse : public QObject {
  Q_OBJECT

 private:
  // Made once and shared by the tests. The window models are locals of each test, so the engine
  // outlives them.
  std::unique_ptr<Engine> engine_;

 private slots:
  // Qt Test runs this before the other slots and skips them if it fails, which is why they use
  // engine_ without checking it.
  void initTestCase() {
    std::string error;
    engine_ = CreateEngine("TrevoX.Trvo",
                           EngineSettings{(test::ShareDir() / "catalogue.txt").string(),
                                          (test::GridDir() / "us_noaa_conus.tif").string(), ""},
                           &error);
    QVERIFY2(engine_, error.c_str());
  }

  // Typed and computed without the mouse: access keys reach the boxes, Tab
  // runs down point 1 and on to point 2, Return computes, Escape closes.
  void aPairTypedGivesTheEngineFigures() {
    QtUi ui(HelpFolder());
    frmTrevoInverse inverse;
    std::string why;
    QVERIFY2(inverse.Open(*engine_, Job(), why), why.c_str());
    ModalScript script;
    QString figures, copied, refusal;
    bool tabbed = false;
    // The steps are queued before ShowModal, which returns only when the window has closed. A
    // failing QVERIFY in here leaves just the lambda, so results go into outer variables and are
    // compared afterwards.
    script.Then<frmTrevoInverseView>([&](frmTrevoInverseView* v) {
      QTRY_VERIFY(v->txtPoint1[0]->hasFocus());
      QTest::keyClicks(v->txtPoint1[0], QStringLiteral("46 41 20"));
      // From here keys go to whichever box has the focus, so the Tab order itself is tested: a
      // changed order would put the text in the wrong box.
      QTest::keyClick(v->focusWidget(), Qt::Key_Tab);
      QTest::keyClicks(v->focusWidget(), QStringLiteral("92 11 30"));
      QTest::keyClick(v->focusWidget(), Qt::Key_Tab);
      QTest::keyClicks(v->focusWidget(), QStringLiteral("1200"));
      // Past the last height of point 1 comes point 2's first box.
      for (int i = 0; i < 3; ++i) QTest::keyClick(v->focusWidget(), Qt::Key_Tab);
      // Each point has five boxes. Three Tabs from the third box (index 2) pass the last two and
      // land on the first box of point 2.
      tabbed = v->txtPoint2[0]->hasFocus();
      QTest::keyClick(v, Qt::Key_V, Qt::AltModifier);  // point 1's elevation again
      QVERIFY(v->txtPoint1[2]->hasFocus());
      QTest::keyClick(v, Qt::Key_2, Qt::AltModifier);
      QVERIFY(v->txtPoint2[0]->hasFocus());
      QTest::keyClicks(v->txtPoint2[0], QStringLiteral("46 42 05.5"));
      QTest::keyClick(v->txtPoint2[0], Qt::Key_Return);  // answered by the box below
      // The box sends the user to the box it names.
      QCOMPARE(v->focusWidget(), v->txtPoint2[1]);
      // The message box took the activation. The window must be active again before more keys are
      // sent.
      v->activateWindow();
      QTRY_VERIFY(v->isActiveWindow());
      QTest::keyClicks(v->txtPoint2[1], QStringLiteral("92 10 40.25"));
      QTest::keyClick(v->txtPoint2[1], Qt::Key_Return);
      figures = v->txtFigures->toPlainText().trimmed();
      QVERIFY(v->cmdCopy->isEnabled());
      // Emptied first, so that the wait below can be ended only by this copy.
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(v->focusWidget(), Qt::Key_Y, Qt::AltModifier);  // the button clicks a moment later
      QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
      copied = QGuiApplication::clipboard()->text();
      QTest::keyClick(v->focusWidget(), Qt::Key_Escape);
    });
    // Runs while the first step is still inside its Return key press: the missing longitude raises
    // this box, and that key press returns once OK is clicked.
    script.Then<QMessageBox>([&](QMessageBox* b) {
      refusal = b->text();
      Click(b, QStringLiteral("OK"));
    });
    ui.ShowModal(ModalWindow::kInverse, &inverse);
    SCRIPT_OK(script);
    QVERIFY(tabbed);
    QCOMPARE(refusal, QStringLiteral("The Longitude of point 2 is not a number."));
    // The same points in packed form: "46 42 05.5" is 464205.5 and "92 10 40.25" is 921040.25.
    const std::vector<std::string> expected = EngineFigures(*engine_, 464120, 921130, 1200, 464205.5, 921040.25);
    QCOMPARE(figures,
             (QStringLiteral("Inverse from point 1 to point 2 on Abelin County : NAD83\n") + Joined(expected)).trimmed());
    QCOMPARE(copied.trimmed(), figures);
    QVERIFY(figures.contains(QStringLiteral("Ground distance: ")));
  }

  // The forward leg from point 1 alone, with its kinds chosen; a leg that
  // is no azimuth is refused at its box.
  void theForwardPointComesBackToPoint2() {
    frmTrevoInverse inverse;
    std::string why;
    QVERIFY2(inverse.Open(*engine_, Job(), why), why.c_str());
    inverse.Point1.NorthY = "46 41 20";
    inverse.Point1.EastX = "92 11 30";
    inverse.Point2.NorthY = "46 42 05.5";
    inverse.Point2.EastX = "92 10 40.25";
    // Compute returns a message only when it refuses, so an empty result means the figures are
    // there.
    QVERIFY(!inverse.Compute());
    std::string bearing, ground;
    for (const std::string& line : inverse.Figures) {
      // The bearing is what follows the first double space in the line.
      if (line.rfind("Grid azimuth (t): ", 0) == 0) bearing = line.substr(line.find("  ") + 2);
      // The label is 17 characters long and " ft" takes the last 3. A line of 28 characters
      // therefore leaves 8 for the number.
      if (line.rfind("Ground distance: ", 0) == 0) ground = line.substr(17, line.size() - 17 - 3);
    }
    // Kept now, because the next Compute replaces Figures.
    const std::string point2 = inverse.Figures[2];
    // With point 2 empty, Compute works forward from the azimuth and distance instead.
    inverse.Point2 = {};
    // A quadrant bearing goes no further than 90 degrees, so 95 must be refused.
    inverse.txtAzimuth = "N 95 00 00 E";
    inverse.txtDistance = ground;
    std::optional<InverseMessage> no = inverse.Compute();
    QVERIFY(no);
    QCOMPARE(no->Focus, InverseBox::kAzimuth);
    inverse.txtAzimuth = bearing;
    QVERIFY(!inverse.Compute());
    // The new point is point 2 within the rounding of the figures typed.
    double n1 = 0, e1 = 0, n2 = 0, e2 = 0;
    // A count of 2 means both numbers were read, so this also checks the wording of the line up to
    // the easting.
    QCOMPARE(std::sscanf(inverse.Figures[1].c_str(), "New point: N %lf ft, E %lf", &n1, &e1), 2);
    QCOMPARE(std::sscanf(point2.c_str(), "Point 2: N %lf ft, E %lf", &n2, &e2), 2);
    QVERIFY2(std::hypot(n1 - n2, e1 - e2) < 0.0003, inverse.Figures[1].c_str());
  }

  // Two rows picked in the grid with Ctrl fill the window with their points.
  void twoRowsOfTheGridFillTheWindow() {
    QtUi ui(HelpFolder());
    const JobSettings job = Job();
    frmTrevoOutput results;
    std::string why;
    const auto transform = engine_->CheckJob("0", "5", TransformOptions{"S", false, false}, why);
    int32_t gridRow = -1;
    for (double lat : {464120.0, 464140.0, 464205.5}) {
      PointRecord p;
      p.SourceY = lat;
      p.SourceX = 921130;
      p.Elevation = 100;
      // Gives the numbers 120, 140 and 205; the cast drops the half second of 464205.5.
      p.PointNumber = std::to_string(static_cast<int>(lat) % 1000);
      QVERIFY(ConvertPoint(*transform, p) <= 0);
      results.Grid.AddGridRow(gridRow, p, job);
    }
    frmTrevoInverse inverse;
    // Called from the grid's Inverse button. ShowModal nests here, so that click returns only
    // after the inverse window has closed. The model lives outside the lambda so its figures can
    // be read at the end.
    results.InverseOfRows = [&](int r1, int r2) {
      QVERIFY(inverse.Open(*engine_, job, why));
      inverse.SetPoints(results.Grid.RowPoint(r1).Record(), results.Grid.RowPoint(r2).Record());
      ui.ShowModal(ModalWindow::kInverse, &inverse);
    };
    results.Open(job);
    ModalScript script;
    bool enabledByOne = true, enabledByTwo = false;
    QStringList boxes;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      v->msfgOutput->clearSelection();
      // One cell is enough to pick its row. The second pick is in another column and skips the
      // middle row, so 464140 must not turn up in the boxes.
      v->msfgOutput->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
      enabledByOne = v->cmdInverse->isEnabled();
      v->msfgOutput->setRangeSelected(QTableWidgetSelectionRange(2, 3, 2, 3), true);
      enabledByTwo = v->cmdInverse->isEnabled();
      v->cmdInverse->click();  // the window opens over the grid
      Click(v, QStringLiteral("Return"));
    });
    script.Then<frmTrevoInverseView>([&](frmTrevoInverseView* v) {
      for (QLineEdit* box : v->txtPoint1) boxes << box->text();
      for (QLineEdit* box : v->txtPoint2) boxes << box->text();
      v->cmdCompute->click();
      QVERIFY(!v->txtFigures->toPlainText().isEmpty());
      v->cmdClose->click();
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
    QVERIFY(!enabledByOne);
    QVERIFY(enabledByTwo);
    // Five boxes for each point: the typed latitude and longitude and the elevation come back as
    // source values, and the last two stay empty.
    QCOMPARE(boxes.join(QLatin1Char('|')), QStringLiteral("464120|921130|100|||464205.5|921130|100||"));
    QCOMPARE(inverse.Figures[1].substr(0, 9), std::string("Point 1: "));
  }

  // Each refusal sends the user to the box it is about, and leaves no
  // figures behind.
  void refusalsNameTheirBox() {
    frmTrevoInverse inverse;
    std::string why;
    QVERIFY2(inverse.Open(*engine_, Job(), why), why.c_str());
    // An empty string stands for a box left empty. The second case ends in the letter O, not a
    // zero, and so is no number. The text in says need only occur somewhere in the message.
    struct Case {
      const char *y1, *x1, *y2, *x2, *azimuth, *distance;
      InverseBox box;
      const char* says;
    } cases[] = {
        {"", "921130", "464205", "921040", "", "", InverseBox::kNorth1, "Please enter the Latitude of point 1."},
        {"464120", "92 11 3O", "464205", "921040", "", "", InverseBox::kEast1, "not a number"},
        {"464120", "921130", "", "", "", "", InverseBox::kNorth2, "Please enter point 2"},
        {"464120", "921130", "464120", "921130", "", "", InverseBox::kNorth2, "No line from point 1 to point 2"},
        {"464120", "921130", "654120", "921130", "", "", InverseBox::kNorth2, "Point 2 does not convert"},
        {"464120", "921130", "", "", "N 95 E", "100", InverseBox::kAzimuth, "not an azimuth"},
        {"464120", "921130", "", "", "45", "0", InverseBox::kDistance, "greater than 0"},
    };
    for (const Case& c : cases) {
      // Planted so that the empty check below proves Compute cleared the old figures, not merely
      // that it added none.
      inverse.Figures = {"left from before"};
      inverse.Point1 = {c.y1, c.x1, "", "", ""};
      inverse.Point2 = {c.y2, c.x2, "", "", ""};
      inverse.txtAzimuth = c.azimuth;
      inverse.txtDistance = c.distance;
      const std::optional<InverseMessage> no = inverse.Compute();
      QVERIFY2(no, c.says);
      QVERIFY2(no->Text.find(c.says) != std::string::npos, no->Text.c_str());
      QCOMPARE(no->Focus, c.box);
      QVERIFY(inverse.Figures.empty());
    }
  }

  // Show Inverses (Alt+I) adds the three columns after the seven and the
  // totals under the grid; off again, both go.
  void showInversesAddsTheColumnsAndTheTotals() {
    QtUi ui(HelpFolder());
    const JobSettings job = Job();
    frmTrevoOutput results;
    int32_t gridRow = -1;
    PointRecord p;
    p.PointNumber = "1";
    results.Grid.AddGridRow(gridRow, p, job);
    // Goes to the row added next, so it must come before the second AddGridRow. The first row has
    // no line leading to it.
    results.Grid.SetNextInverse({"N 45 00 00.000 E", "100.0000", "99.9900"});
    p.PointNumber = "2";
    results.Grid.AddGridRow(gridRow, p, job);
    results.Traverse = {"Traverse of 1 line: ground 99.9900 ft, grid 100.0000 ft"};
    results.Open(job);
    bool saved = false;
    results.InverseColumnsChanged = [&](bool on) { saved = on; };
    ModalScript script;
    int columnsOn = 0, columnsOff = 0;
    QString cell, heading;
    bool totalsOn = false, totalsOff = true;
    script.Then<frmTrevoOutputView>([&](frmTrevoOutputView* v) {
      QVERIFY(!v->lblTraverse->isVisible());
      QTest::keyClick(v, Qt::Key_I, Qt::AltModifier);
      // The access key clicks the box a moment later, so the state is waited for.
      QTRY_VERIFY(v->chkInverses->isChecked());
      columnsOn = v->msfgOutput->columnCount();
      heading = v->msfgOutput->horizontalHeaderItem(kGridColumns)->text();
      // Second row, third inverse column: the bearing is at offset 0, the grid distance at 1 and
      // the ground distance, 99.9900, at 2.
      cell = v->msfgOutput->item(1, kGridColumns + 2)->text();
      totalsOn = v->lblTraverse->isVisible() && v->lblTraverse->text().startsWith(QStringLiteral("Traverse of 1"));
      v->chkInverses->click();
      columnsOff = v->msfgOutput->columnCount();
      totalsOff = v->lblTraverse->isVisible();
      // Switched on once more, so the last value reported to InverseColumnsChanged is true.
      v->chkInverses->click();
      Click(v, QStringLiteral("Return"));
    });
    ui.ShowModal(ModalWindow::kResultGrid, &results);
    SCRIPT_OK(script);
    QCOMPARE(columnsOn, kGridColumns + kInverseColumns);
    QCOMPARE(heading, QStringLiteral("Grid Bearing"));
    QCOMPARE(cell, QStringLiteral("99.9900"));
    QVERIFY(totalsOn);
    QCOMPARE(columnsOff, kGridColumns);
    QVERIFY(!totalsOff);
    QVERIFY(saved);
  }
};

// Supplies a main that creates the QApplication the widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestInverse)
#include "tst_inverse.moc"
