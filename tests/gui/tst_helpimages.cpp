// The help pages as built: every picture a page shows is there and is an
// image, and every picture in images/ is shown by some page.

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "support/testsupport.h"

class TestHelpImages : public QObject {
  Q_OBJECT
 private slots:
  void everyPictureIsThereAndUsed() {
    const QDir help(QString::fromStdString((trevo::test::ShareDir() / "help").string()));
    QVERIFY(help.exists(QStringLiteral("guide.html")));
    const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    QSet<QString> shown;
    for (const QString& page : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
      QFile file(help.filePath(page));
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      for (auto it = img.globalMatch(html); it.hasNext();) {
        const QString src = it.next().captured(1);
        const QImage image(help.filePath(src));
        QVERIFY2(!image.isNull(), qPrintable(page + QStringLiteral(": ") + src));
        QVERIFY2(image.width() <= 1280 && image.height() <= 960, qPrintable(src));
        shown.insert(QDir::cleanPath(src));
      }
    }
    QVERIFY(shown.contains(QStringLiteral("images/main-window.png")));
    const QDir images(help.filePath(QStringLiteral("images")));
    for (const QString& png : images.entryList({QStringLiteral("*.png")}, QDir::Files)) {
      QVERIFY2(shown.contains(QStringLiteral("images/") + png),
               qPrintable(png + QStringLiteral(" is shown by no page")));
    }
  }
};

QTEST_MAIN(TestHelpImages)
#include "tst_helpimages.moc"
