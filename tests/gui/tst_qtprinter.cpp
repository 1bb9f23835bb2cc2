/*
 * Prints conversion reports through a QtPrinter, mostly into PDF files, and checks what reached
 * the paper. The page tests set up a QPrinter, wrap it in a QtPrinter and hand that to a
 * ConversionReport, which is driven by StartPrintout, one ReportPoint per point and then
 * EndPrintout. The PDF is read after EndPrintout, either as raw bytes to count its pages or
 * through pdftotext to get its words with their places. A recording printer can stand between
 * report and printer to note footers and page numbers on the way. Two shorter tests cover a
 * typeface that is not installed and a machine without printers.
 */
#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <map>
#include <vector>

#include "core/formatting.h"
#include "gui/qtprinter.h"
#include "output/outputjobs.h"
#include "output/report.h"
#include "support/testsupport.h"

using namespace trevo;

namespace {
// Counts page objects in the raw bytes of a PDF. The page tree's own node reads "/Type /Pages" and
// contains the same text, so a match followed by an "s" is passed over: one tree node and two
// pages give three matches and a count of 2.
int PdfPages(const std::string& pdf) {
  int pages = 0;
  // The step of 11 is the length of "/Type /Page". A match at the very end of the data is no
  // trouble: compare() may start at the string's size and then sees an empty piece, which differs
  // from "s".
  for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
    if (pdf.compare(at + 11, 1, "s") != 0) ++pages;
  return pages;
}
// Hands everything on to the real printer and notes, page by page, the
// footers and the page numbers printed.
class NotingPrinter : public Printer {
 public:
  // Keeps a reference only, so the real printer has to outlive this one; the test declares it
  // first.
  explicit NotingPrinter(QtPrinter& real) : real_(real) {}
  bool StartDocument(std::string& error) override { return real_.StartDocument(error); }
  void FitPage(double lineSizes, int columns) override { real_.FitPage(lineSizes, columns); }
  void SetFont(const PrinterFont& font) override { real_.SetFont(font); }
  void Tab(int column) override { real_.Tab(column); }
  void Print(std::string_view text) override {
    // The footer is known by its feet-per-metre factor. The page is asked for before the text is
    // handed on, so it is the page the footer starts on.
    if (text.find("3.280833333") != std::string_view::npos) Footers.push_back(real_.Page());
    // rfind with position 0 looks at the start of the text only, so a "Page " in the middle of a
    // line is not noted.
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

// A PDF's text as a reader gets it back: the words of each page, each with
// its box in points from the page's top left corner.
struct PdfWord {
  QString Text;
  QRectF Box;
};
struct PdfPage {
  QSizeF Size;
  std::vector<PdfWord> Words;
};

// Runs pdftotext and parses its word boxes, giving one PdfPage for each page element in page
// order. On failure it warns with the reader's own message and returns an empty list, which the
// caller's check for at least three pages turns into a test failure.
std::vector<PdfPage> ReadPdfWords(const std::string& pdf) {
  QProcess reader;
  // The last argument "-" sends the result to standard output, so no second file has to be read or
  // removed.
  reader.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  // waitForFinished is false both when the program could not be started and when it takes longer
  // than 60 seconds. A crash and a non-zero exit code need checks of their own.
  if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    qWarning("pdftotext (Debian poppler-utils) could not read %s: %s", pdf.c_str(),
             qPrintable(reader.errorString() + QString::fromLocal8Bit(reader.readAllStandardError())));
    return {};
  }
  static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  static const QRegularExpression word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*)</word>)re");
  std::vector<PdfPage> pages;
  // The output is read line by line: a page line opens a new page, and the word lines after it
  // belong to that page. A word line before the first page has no page to go to and is dropped.
  for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
    if (const auto m = page.match(line); m.hasMatch()) {
      pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
    } else if (const auto w = word.match(line); w.hasMatch() && !pages.empty()) {
      QString text = w.captured(5);
      // The ampersand is turned back last. Done first, the escaped text "&amp;lt;" would become
      // "&lt;" and then wrongly "<".
      text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
      const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
      const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
      pages.back().Words.push_back({text, QRectF(topLeft, bottomRight)});
    }
  }
  return pages;
}

// A name of the given length in one letter, with a blank after every five.
std::string NameOf(char letter, int length) {
  std::string name;
  // Every sixth character is a blank, but never the last one, so the name does not end in a blank.
  // Length 38 gives blanks at 5, 11, 17, 23, 29 and 35 and so 32 letters; length 6 gives six
  // letters and no blank.
  for (int i = 0; i < length; ++i) name += (i % 6 == 5 && i != length - 1) ? ' ' : letter;
  return name;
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
    // ReportPoint returns its error as text, so an empty string means the point was taken.
    for (int i = 1; i <= 20; ++i) QCOMPARE(QString::fromStdString(report.ReportPoint(test::GeographicPoint(i), job)), QString());
    report.EndPrintout();
    QCOMPARE(printer.Page(), 2);
    // The file is read after EndPrintout because a PDF is complete only once its document has been
    // ended.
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
        // The three heights agree with each other: 912.35 + (-28.1) = 884.25.
        p.Elevation = 912.35;
        p.GeoidHeight = -28.1;
        p.EllipsoidHeight = 884.25;
        // One point more than two full pages forces a third sheet, so the page change is tried
        // twice and the last page is nearly empty.
        for (int i = 1; i <= 2 * kPrintedPointsPerPage + 1; ++i) {
          p.PointNumber = std::to_string(i);
          report.ReportPoint(p, job);
        }
        report.EndPrintout();
        const QString what = QStringLiteral("%1%2").arg(paper == QPageSize::A4 ? "A4" : "Letter",
                                                        description ? " with description" : "");
        QVERIFY2(!real.Overflowed(), qPrintable(what));
        QCOMPARE(PdfPages(test::ReadBytes(pdf)), 3);
        // Comparing the whole list catches a missing footer, a second one on the same page and one
        // that slipped to the next page: a doubled footer on page 2 would give 1, 2, 2, 3.
        QCOMPARE(printer.Footers, (std::vector<int>{1, 2, 3}));
        QCOMPARE(printer.Numbers, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
        // A page could also be made to fit by very small type, so the scale must stay above 0.85
        // as well.
        QVERIFY2(real.FontScale() > 0.85, qPrintable(what + QString::number(real.FontScale())));
      }
    }
  }

  // Forty points, three pages and more, read back from the PDF: with short
  // names, names that just fit before the bar at column 66, longer ones and
  // very long ones; with and without a description; on Letter and A4. Every
  // point once, whole on one page, its name too; every page with its header
  // and its footer; no word outside the printable area. The report file of
  // the same job holds every point once and a footer on each of its pages.
  void everyPointReachesThePaper() {
    constexpr int kPoints = 40;
    for (const auto paper : {QPageSize::Letter, QPageSize::A4}) {
      for (const bool description : {false, true}) {
        for (const int nameLength : {1, 38, 41, 120}) {
          const QString what = QStringLiteral("%1%2, names of %3")
                                   .arg(paper == QPageSize::A4 ? "A4" : "Letter",
                                        description ? " with description" : "")
                                   .arg(nameLength);
          test::TempDir dir;
          const std::string pdf = (dir / "report.pdf").string();
          QPrinter qprinter(QPrinter::HighResolution);
          qprinter.setOutputFormat(QPrinter::PdfFormat);
          qprinter.setOutputFileName(QString::fromStdString(pdf));
          qprinter.setPageSize(QPageSize(paper));
          QtPrinter printer(qprinter);
          ReportOptions options;
          if (description) options.Description = "Control survey for the north county line";
          ConversionReport report(options, &test::FixedNow);
          JobSettings job = test::PlaneJob();
          job.ReportFile = (dir / "report.rpt").string();
          int32_t pagesBefore = 0;
          // The report file is opened beside the printout, so each ReportPoint below feeds both
          // and the two can be compared for the same points.
          QCOMPARE(QString::fromStdString(report.OpenReport(job, false, pagesBefore)), QString());
          QCOMPARE(QString::fromStdString(report.StartPrintout(printer)), QString());
          std::vector<PointRecord> points;
          for (int i = 1; i <= kPoints; ++i) {
            // Each point gets a letter of its own: points 1 to 26 use A to Z, 27 to 40 use a to n.
            // A name broken over several lines can then still be traced to its point. More than 52
            // points would run past z.
            const char letter = static_cast<char>(i <= 26 ? 'A' + i - 1 : 'a' + i - 27);
            // Adding i keeps the coordinates different from point to point, so a value found in
            // the PDF belongs to one point: the first number is 1500001.25 for point 1 and
            // 1500002.25 for point 2.
            PointRecord p = test::Point("PT" + std::to_string(i), NameOf(letter, nameLength), 1500000.25 + i,
                                        900000.5 + i, 460000.125 + i, 300000.5 + i, "1 2 3.456");
            p.Elevation = 912.35;
            p.GeoidHeight = -28.1;
            p.EllipsoidHeight = 884.25;
            points.push_back(p);
            QCOMPARE(QString::fromStdString(report.ReportPoint(p, job)), QString());
          }
          QCOMPARE(QString::fromStdString(report.CloseReport()), QString());
          report.EndPrintout();
          const std::vector<PdfPage> pages = ReadPdfWords(pdf);
          QVERIFY2(pages.size() >= 3, qPrintable(what + QString(": %1 pages").arg(pages.size())));
          // Both sides count in points from the page's top left corner. The half point added on
          // each side allows for rounding in the boxes.
          const QRectF paperArea = qprinter.pageLayout().paintRect(QPageLayout::Point).adjusted(-0.5, -0.5, 0.5, 0.5);
          // Where each word stands: its pages, and for a name's letter the
          // letters found.
          std::map<QString, std::vector<int>> wordPages;
          // For each letter: the page of every run found, and the number of letters in all runs
          // together. A name in several pieces adds one page entry for each piece.
          std::map<char, std::pair<std::vector<int>, int>> letters;
          for (std::size_t n = 0; n < pages.size(); ++n) {
            const PdfPage& page = pages[n];
            const QString where = what + QString(", page %1").arg(n + 1);
            int footers = 0, headers = 0;
            for (std::size_t w = 0; w < page.Words.size(); ++w) {
              const PdfWord& word = page.Words[w];
              QVERIFY2(paperArea.contains(word.Box),
                       qPrintable(where + QString(": \"%1\" reaches %2, %3 pt; the printable area %4, %5 pt")
                                             .arg(word.Text)
                                             .arg(word.Box.right())
                                             .arg(word.Box.bottom())
                                             .arg(paperArea.right())
                                             .arg(paperArea.bottom())));
              wordPages[word.Text].push_back(static_cast<int>(n));
              if (word.Text == "3.280833333") ++footers;
              // The header's two parts arrive as separate words, so the word after "Page" must be
              // this page's number. The bound is tested first, since "Page" could be the last
              // word.
              if (word.Text == "Page" && w + 1 < page.Words.size() && page.Words[w + 1].Text == QString::number(n + 1))
                ++headers;
              // A name that ends at column 65 meets the bar at 66 in one word.
              const QString letterRun = QString(word.Text).remove('|');
              // Takes words made of one repeated letter, which is how NameOf builds a name's
              // pieces. A single letter passes too, as it must for names of length 1.
              if (!letterRun.isEmpty() && letterRun.count(letterRun[0]) == letterRun.size() && letterRun[0].isLetter()) {
                auto& [on, found] = letters[letterRun[0].toLatin1()];
                on.push_back(static_cast<int>(n));
                found += static_cast<int>(letterRun.size());
              }
            }
            QVERIFY2(footers == 1, qPrintable(where + QString(": %1 footers").arg(footers)));
            QVERIFY2(headers == 1, qPrintable(where + QString(": %1 headers").arg(headers)));
          }
          for (const PointRecord& p : points) {
            const QString number = QString::fromStdString(p.PointNumber);
            const QString where = what + ", point " + number;
            // A number that was not found gets an empty list here and fails the next check with
            // "printed 0 times". The reference stays good while later lookups add entries, because
            // a std::map does not move its elements.
            const std::vector<int>& on = wordPages[number];
            QVERIFY2(on.size() == 1, qPrintable(where + QString(" printed %1 times").arg(on.size())));
            // The number line, the Y line and the X line all on its page.
            for (const std::string& text : {AlignOnPoint(p.SourceY), AlignOnPoint(p.SourceX),
                                            RoundToAccuracy(p.TargetX, job.Accuracy)}) {
              // The formatted values may carry blanks for alignment, but the PDF's words have
              // none, hence the trim. Equal lists mean the value was printed once, on the same
              // page as the number.
              const QString value = QString::fromStdString(text).trimmed();
              QVERIFY2(wordPages[value] == on, qPrintable(where + ": " + value));
            }
            const char letter = p.PointName[0];
            const auto& [namePages, found] = letters[letter];
            // Only letters are compared, as the blanks vanish between words. A name of length 41
            // has 35 letters, and a lost or doubled piece changes that sum.
            QVERIFY2(found == static_cast<int>(std::count(p.PointName.begin(), p.PointName.end(), letter)),
                     qPrintable(where + QString(": %1 letters of its name").arg(found)));
            QVERIFY2(std::all_of(namePages.begin(), namePages.end(), [&](int n) { return n == on[0]; }),
                     qPrintable(where + ": its name on another page"));
          }

          // The report file of the same job: every page ends with its
          // footer, and every point is there once.
          const std::string file = test::ReadBytes(job.ReportFile);
          std::vector<std::string> filePages;
          for (std::size_t from = 0;;) {
            const std::size_t feed = file.find('\f', from);
            // After the last form feed the search gives npos; the length is then larger than what
            // is left, and substr takes the rest of the file.
            filePages.push_back(file.substr(from, feed - from));
            if (feed == std::string::npos) break;
            from = feed + 1;
          }
          // Division rounded up: a partly filled last page counts as a page.
          QCOMPARE(filePages.size(), std::size_t{(kPoints + kFilePointsPerPage - 1) / kFilePointsPerPage});
          for (const std::string& page : filePages) {
            // find gives the first place, so the footer must stand at the page's end and nowhere
            // before it. The footer line is 41 characters with its line end, so a page of 1000
            // bytes must have it at 959.
            QVERIFY2(page.find("3.280833333") == page.size() - std::string("3.280833333 (39.37/12) U.S. Survey feet\r\n").size(),
                     qPrintable(what + ": a report file page without its footer at its end"));
          }
          for (const PointRecord& p : points) {
            // The blank after the number keeps PT1 from matching PT10, and the line end with three
            // blanks ties it to the start of a line. First and last match being the same means it
            // is there once.
            const std::string line = "\r\n   " + p.PointNumber + " ";
            QVERIFY2(file.find(line) != std::string::npos && file.find(line) == file.rfind(line),
                     qPrintable(what + ": report file, point " + QString::fromStdString(p.PointNumber)));
          }
          QVERIFY2(!printer.Overflowed(), qPrintable(what));
        }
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
    // A made-up name, so that the printer has to choose another family. The report sets its text
    // by columns, which needs letters of equal width.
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
    // The failure comes back as text from StartPrintout, and the report must not count itself as
    // printing afterwards.
    QVERIFY(QString::fromStdString(report.StartPrintout(printer)).contains("no printer available"));
    QVERIFY(!report.Printing());
  }
};

// Supplies main() with a QApplication and runs the private slots. The class is declared in a
// source file, so its moc output has to be included here.
QTEST_MAIN(TestQtPrinter)
#include "tst_qtprinter.moc"
