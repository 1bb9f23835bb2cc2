#include <QPrinter>
#include <QPrinterInfo>
#include <QFontInfo>
#include <QtTest>

#include "gui/qtprinter.h"
#include "output/outputjobs.h"
#include "output/report.h"
#include "support/testsupport.h"

using namespace trevo;

namespace {
int PdfPages(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
    if (pdf.compare(at + 11, 1, "s") != 0) ++pages;
  return pages;
}
}  // namespace

class TestQtPrinter : public QObject {
  Q_OBJECT
 private slots:
  void twentyPointsPrintOnTwoPages() {
    test::TempDir dir;
    const std::string pdf = (dir / "report.pdf").string();
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(QString::fromStdString(pdf));
    QtPrinter printer(qprinter);

    JobSettings job = test::GeographicJob();
    ConversionReport report({}, &test::FixedNow);
    QCOMPARE(QString::fromStdString(report.StartPrintout(printer)), QString());
    for (int i = 1; i <= 20; ++i) QCOMPARE(QString::fromStdString(report.ReportPoint(test::GeographicPoint(i), job)), QString());
    report.EndPrintout();
    QCOMPARE(printer.Page(), 2);
    QCOMPARE(PdfPages(test::ReadBytes(pdf)), 2);
  }

  void missingFontFallsBackToMonospace() {
    test::TempDir dir;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(QString::fromStdString((dir / "f.pdf").string()));
    QtPrinter printer(qprinter);
    std::string error;
    QVERIFY(printer.StartDocument(error));
    PrinterFont font;
    font.Name = "No Such Typeface 123";
    printer.SetFont(font);
    QVERIFY(IsMonospace(QFont(printer.ResolvedFamily())));
    printer.EndDocument();
  }

  void noPrinterIsReported() {
    QPrinter qprinter;  // native output, and this machine has no printers
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    QtPrinter printer(qprinter);
    ConversionReport report;
    QVERIFY(QString::fromStdString(report.StartPrintout(printer)).contains("no printer available"));
    QVERIFY(!report.Printing());
  }
};

QTEST_MAIN(TestQtPrinter)
#include "tst_qtprinter.moc"
