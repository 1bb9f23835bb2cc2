#include <QtTest>

#include "gui/cp1252.h"

class TestCp1252 : public QObject {
  Q_OBJECT
 private slots:
  void emDashAndRoundTrip() {
    QCOMPARE(trevo::FromCp1252("\x97"), QString(QChar(0x2014)));
    QCOMPARE(trevo::FromCp1252("caf\xe9"), QString::fromUtf8("café"));
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    QCOMPARE(trevo::ToCp1252(trevo::FromCp1252(all)), all);  // every byte survives
    QCOMPARE(trevo::ToCp1252(QString::fromUtf8("€ — 北")), std::string("\x80 \x97 ?"));
    // A character beyond the 16-bit range (two UTF-16 units) is one "?" too.
    QCOMPARE(trevo::ToCp1252(QString::fromUtf8("A\xF0\x9F\x98\x80" "B")), std::string("A?B"));
  }
};

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
