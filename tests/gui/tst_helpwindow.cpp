// The help window with the guide's pages: pictures fit the window's width
// whatever its size, a click on one shows it at full size, and Escape closes
// the full-size picture and the help window.

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <vector>

#include "gui/helpwindow.h"
#include "support/testsupport.h"

using trevo::HelpBrowser;
using trevo::HelpWindow;

namespace {

QString HelpFolder() { return QString::fromStdString((trevo::test::ShareDir() / "help").string()); }

struct Picture {
  int Position;
  QTextImageFormat Format;
};

std::vector<Picture> Pictures(const QTextDocument& doc) {
  std::vector<Picture> found;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().isImageFormat())
        found.push_back({it.fragment().position(), it.fragment().charFormat().toImageFormat()});
    }
  }
  return found;
}

// The guide in a help window that is shown and laid out.
void OpenGuide(HelpWindow& help) {
  help.show();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  help.Browser()->setSource(QUrl::fromLocalFile(QDir(HelpFolder()).filePath(QStringLiteral("guide.html"))));
  QCOMPARE(help.Browser()->documentTitle(), QStringLiteral("User guide"));
}

// A point inside the picture at position, scrolled into view; in the
// browser's viewport.
QPoint PointOnPicture(HelpBrowser* browser, int position) {
  QTextCursor at(browser->document());
  at.setPosition(position + 1);
  browser->setTextCursor(at);
  browser->ensureCursorVisible();
  QCoreApplication::processEvents();
  // The cursor stands just after the picture, at the foot of its line.
  const QRect after = browser->cursorRect(at);
  return QPoint(after.left() - 20, after.bottom() - 20);
}

}  // namespace

class TestHelpWindow : public QObject {
  Q_OBJECT
 private slots:
  void picturesFitTheWidthAtEverySize() {
    HelpWindow help(HelpFolder().toStdString());
    OpenGuide(help);
    HelpBrowser* browser = help.Browser();
    QTextDocument* doc = browser->document();
    // Narrow, the usual size, wider than every picture, and narrow again.
    for (int width : {420, 720, 1500, 600}) {
      help.resize(width, 600);
      QTRY_COMPARE(help.width(), width);
      QCoreApplication::processEvents();
      const qreal room = browser->viewport()->width() - 2 * doc->documentMargin();
      const std::vector<Picture> pictures = Pictures(*doc);
      QVERIFY(pictures.size() >= 10);
      // Laid out to its end, and nothing to scroll sideways.
      QVERIFY2(doc->idealWidth() <= browser->viewport()->width(), qPrintable(QString::number(doc->idealWidth())));
      QTRY_COMPARE(browser->horizontalScrollBar()->maximum(), 0);
      for (const Picture& p : pictures) {
        const QUrl picture = browser->PictureOf(p.Format);
        const QSize own = QImage(picture.toLocalFile()).size();
        const QSizeF size = browser->PictureSize(p.Format, p.Position);
        const QString what = QStringLiteral("%1, %2 wide in %3").arg(picture.fileName()).arg(size.width()).arg(room);
        QVERIFY2(!own.isEmpty(), qPrintable(what));
        // As wide as it is, or as the room, and in its proportions.
        QCOMPARE(qRound(size.width()), qMin(own.width(), int(room)));
        QVERIFY2(qAbs(size.height() - own.height() * size.width() / own.width()) < 1, qPrintable(what));
        // Laid out at that size.
        const QTextBlock block = doc->findBlock(p.Position);
        const QTextLine line = block.layout()->lineForTextPosition(p.Position - block.position());
        QVERIFY2(line.isValid(), qPrintable(what));
        const int at = p.Position - block.position();
        QCOMPARE(qRound(line.cursorToX(at + 1) - line.cursorToX(at)), qRound(size.width()));
        // Drawn from a copy of that size.
        QCOMPARE(browser->PictureAtSize(picture, size.toSize()).size(), size.toSize());
      }
    }
  }

  void aClickOnAPictureShowsItAtFullSize() {
    HelpWindow help(HelpFolder().toStdString());
    help.resize(720, 600);
    OpenGuide(help);
    HelpBrowser* browser = help.Browser();
    // A click on the words shows nothing.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    QVERIFY(!help.Picture());

    const std::vector<Picture> pictures = Pictures(*browser->document());
    QVERIFY(!pictures.empty());
    const Picture* wide = nullptr;
    for (const Picture& p : pictures) {
      if (browser->PictureOf(p.Format).fileName() == QLatin1String("filejob-window.png")) wide = &p;
    }
    QVERIFY(wide);
    const QImage own(browser->PictureOf(wide->Format).toLocalFile());
    QVERIFY(own.width() > wide->Format.width());  // shown scaled down
    const QPoint on = PointOnPicture(browser, wide->Position);
    QCOMPARE(browser->PictureAt(on), browser->PictureOf(wide->Format));
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, on);
    QVERIFY(help.Picture() && help.Picture()->isVisible());
    QCOMPARE(help.Picture()->Picture()->pixmap().size(), own.size());
    QCOMPARE(help.Picture()->windowTitle(), QStringLiteral("Trevo Help - The main window set for a file job"));
  }

  void escapeClosesThePictureThenTheHelp() {
    HelpWindow help(HelpFolder().toStdString());
    help.resize(720, 600);
    OpenGuide(help);
    HelpBrowser* browser = help.Browser();
    const Picture first = Pictures(*browser->document()).front();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, PointOnPicture(browser, first.Position));
    QVERIFY(help.Picture());
    QVERIFY(QTest::qWaitForWindowActive(help.Picture()));
    help.Picture()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), help.Picture());
    QTest::keyClick(help.Picture(), Qt::Key_Escape);
    QVERIFY(!help.Picture()->isVisible());
    QVERIFY(help.isVisible());

    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(browser, Qt::Key_Escape);
    QVERIFY(!help.isVisible());
  }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
