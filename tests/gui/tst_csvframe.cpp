// The geodetic CSV frame on screen: a dropped map sheet fills its three lists
// from the scan, the captions read as the model has them, and a choice in a
// list runs its rule.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QStackedWidget>
#include <QUrl>
#include <QtTest>

#include "gui/frmtrevo_view.h"
#include "gui/qtui.h"
#include "gui/widgets.h"
#include "guitest.h"
#include "support/testsupport.h"
#include "ui/fake_engine.h"
#include "ui/frmtrevo.h"

using namespace trevo;

class TestCsvFrame : public QObject {
  Q_OBJECT
 private slots:
  void droppedSheetFillsTheListsAndAChoiceRunsItsRule() {
    test::TempDir dir;
    AppState state;
    SetDefaults(state, "ARD1~csv");
    state.Engine = std::make_shared<test::FakeEngine>();
    QtUi ui{test::ShareDir().string() + "/help"};
    frmTrevo model{state, ui};
    frmTrevoView view{model, ui};
    model.SetDefaultsWindowSteps();
    model.Shown = true;
    ui.ShowMainWindow();

    const auto sheet = dir / "ARD1.csv";
    test::WriteBytes(sheet,
                     "NAME,NAD83(07)LAT,NAD83(07)LON,NAVD88,NGVD29,COUNTY ZONE\r\n"
                     "A,46.1,93.1,1200,1199,Ardmoor\r\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(FromPath(sheet.string()))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.txtSourceFile, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.txtSourceFile, &drop);

    QCOMPARE(view.sourceFrames->currentWidget(), view.frameSrcCsvPrj);
    QCOMPARE(view.lstHorizontal->count(), 2);
    QCOMPARE(view.lstHorizontal->itemText(0), QStringLiteral("NAD83(2007) ADJ."));
    QCOMPARE(view.lstHorizontal->currentIndex(), -1);
    QCOMPARE(view.lstCsvZone->count(), 0);
    QCOMPARE(view.lstCsvVertical->count(), 2);
    QCOMPARE(view.lstCsvVertical->currentText(), QStringLiteral("NAVD88"));
    QCOMPARE(view.lstCsvVertical->toolTip(), QStringLiteral("Select the vertical data set to process."));
    QStringList captions;
    for (QLabel* label : view.frameSrcCsvPrj->findChildren<QLabel*>()) captions << label->text().remove(QLatin1Char('&'));
    QVERIFY(captions.contains(QStringLiteral("Horizontal")));
    QVERIFY(captions.contains(QStringLiteral("County Zone")));
    QVERIFY(captions.contains(QStringLiteral("Vertical")));

    test::Choose(view.lstHorizontal, 1);
    QCOMPARE(state.GeodeticCsv.HorizontalSet, int16_t{11});
    QCOMPARE(view.lblCsvSource->text(), QStringLiteral("Projection = 0    (Latitude and Longitude : NAD83)"));
    test::Choose(view.lstCsvVertical, 1);
    QCOMPARE(state.GeodeticCsv.VerticalSet, int16_t{14});
  }
};

QTEST_MAIN(TestCsvFrame)
#include "tst_csvframe.moc"
