/*
 * Prints conversion reports through the Qt printer into PDF files in temporary folders, then
 * checks both the printer's own state and the finished bytes. A ConversionReport drives the
 * Printer interface: StartPrintout opens the document, ReportPoint adds a point and EndPrintout
 * closes it, after which the file can be read. NotingPrinter can sit between the report and the
 * QtPrinter to record what passes through. The last two tests cover a font that does not exist and
 * a machine without a printer.
 */
#include <QPrinter>
#include <QPrinterInfo>
#include <QFontInfo>
#include <QtTest>
#include <vector>

#include "gui/qtprinter.h"
#include "output/outputjobs.h"
#include "output/report.h"
#include "support/testsupport.h"

using namespace trevo;

namespace {
// Counts the page objects in the raw bytes of a PDF. The page tree node is written "/Type /Pages"
// and matches the search too, so a match followed by "s" is left out: one "/Type /Pages" and two
// "/Type /Page" give 2.
int PdfPages(const std::string& pdf) {
  int pages = 0;
  // The step of 11 is the length of "/Type /Page", so the next search starts just past the match.
  // At the very end of the data the compare sees an empty piece, which differs from "s" and counts
  // as a page.
  for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
    if (pdf.compare(at + 11, 1, "s") != 0) ++pages;
  return pages;
}
// Hands everything on to the real printer and notes, page by page, the
// footers and the page numbers printed.
class NotingPrinter : public Printer {
 public:
  // Keeps a reference and owns nothing, so the real printer must outlive this object.
  explicit NotingPrinter(QtPrinter& real) : real_(real) {}
  bool StartDocument(std::string& error) override { return real_.StartDocument(error); }
  void FitPage(double lineSizes, int columns) override { real_.FitPage(lineSizes, columns); }
  void SetFont(const PrinterFont& font) override { real_.SetFont(font); }
  void Tab(int column) override { real_.Tab(column); }
  void Print(std::string_view text) override {
    // A footer is recognised by this number in its text. The page is read before the text is
    // handed on, so it is the page the footer lands on.
    if (text.find("3.280833333") != std::string_view::npos) Footers.push_back(real_.Page());
    // Matches at the start of the text only, so "Page " in the middle of a line is not noted.
    if (text.rfind("Page ", 0) == 0) Numbers.push_back(std::string(text));
    real_.Print(text);
  }
  void EndLine() override { real_.EndLine(); }
  void DrawPicture(std::string_view name, int x, int y, int w, int h) override { real_.DrawPicture(name, x, y, w, h); }
  int Page() const override { return real_.Page(); }
  void NewPage() override { real_.NewPage(); }
  void EndDocument() override { real_.EndDocument(); }

  std::vector<int> Footers;          // the page each footer was printed on
  std::vector<std::string> Numbers;  // "Page N" as printed in the headers

 private:
  QtPrinter& real_;
};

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
    // StartPrintout and ReportPoint return an error text, and an empty one means success.
    QCOMPARE(QString::fromStdString(report.StartPrintout(printer)), QString());
    for (int i = 1; i <= 20; ++i) QCOMPARE(QString::fromStdString(report.ReportPoint(test::GeographicPoint(i), job)), QString());
    // The document has to be ended before the file is read below, because the PDF is completed
    // only then.
    report.EndPrintout();
    QCOMPARE(printer.Page(), 2);
    QCOMPARE(PdfPages(test::ReadBytes(pdf)), 2);
  }

  // Two full pages and one point more, on Letter and A4, with and without a
  // description: three sheets, each with its header, its points and its
  // footer inside the printable area, numbered 1, 2, 3.
  void fullPagesFitTheirPaper() {
    for (const auto paper : {QPageSize::Letter, QPageSize::A4}) {
      for (const bool description : {false, true}) {
        test::TempDir dir;
        const std::string pdf = (dir / "report.pdf").string();
        QPrinter qprinter(QPrinter::HighResolution);
        qprinter.setOutputFormat(QPrinter::PdfFormat);
        qprinter.setOutputFileName(QString::fromStdString(pdf));
        qprinter.setPageSize(QPageSize(paper));
        QtPrinter real(qprinter);
        NotingPrinter printer(real);
        ReportOptions options;
        if (description) options.Description = "Control survey for the north county line";
        ConversionReport report(options, &test::FixedNow);
        JobSettings job = test::PlaneJob();
        QCOMPARE(QString::fromStdString(report.StartPrintout(printer)), QString());
        PointRecord p = test::PlanePoints()[0];
        p.Elevation = 912.35;
        p.GeoidHeight = -28.1;
        // The three heights agree with each other: 884.25 - (-28.1) = 912.35.
        p.EllipsoidHeight = 884.25;
        // The one point beyond two full pages forces a third sheet, so a page that held one point
        // more or fewer would show up in the counts below.
        for (int i = 1; i <= 2 * kPrintedPointsPerPage + 1; ++i) {
          p.PointNumber = std::to_string(i);
          report.ReportPoint(p, job);
        }
        report.EndPrintout();
        // Names the paper and description in a failure message, since all four combinations run in
        // the same test.
        const QString what = QStringLiteral("%1%2").arg(paper == QPageSize::A4 ? "A4" : "Letter",
                                                        description ? " with description" : "");
        QVERIFY2(!real.Overflowed(), qPrintable(what));
        QCOMPARE(PdfPages(test::ReadBytes(pdf)), 3);
        QCOMPARE(printer.Footers, (std::vector<int>{1, 2, 3}));
        QCOMPARE(printer.Numbers, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
        // Shrinking the type far enough would make anything fit, so the scale has a lower bound as
        // well.
        QVERIFY2(real.FontScale() > 0.85, qPrintable(what + QString::number(real.FontScale())));
      }
    }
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
    // Asks for the property and not for a family name, because the substitute depends on the fonts
    // installed.
    QVERIFY(IsMonospace(QFont(printer.ResolvedFamily())));
    printer.EndDocument();
  }

  void noPrinterIsReported() {
    QPrinter qprinter;  // native output, and this machine has no printers
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    QtPrinter printer(qprinter);
    ConversionReport report;
    QVERIFY(QString::fromStdString(report.StartPrintout(printer)).contains("no printer available"));
    // A failed start must leave the report not printing.
    QVERIFY(!report.Printing());
  }
};

QTEST_MAIN(TestQtPrinter)
#include "tst_qtprinter.moc"
