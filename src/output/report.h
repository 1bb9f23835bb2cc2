#pragma once
// The conversion report: a paged text file of the converted points and, when
// asked for, the same report on a printer. One ConversionReport serves one
// job: opened at its start, fed every converted point, closed at its end.
//
// A report that cannot be written never stops a conversion: the calls that
// meet a failure return its text (naming the file or printer and the reason)
// once, and the report goes on without that output.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/state.h"
#include "core/textfile.h"
#include "output/notconverted.h"
#include "output/printer.h"

namespace trevo {

struct ProgramVersion {
  int Major = 0, Minor = 0, Revision = 0;
};

// The version this program was built as.
ProgramVersion BuiltVersion();

// What the main window's report frame gives the report besides the job.
struct ReportOptions {
  std::string Description;  // txtPrintTitle; nothing printed when empty
  ProgramVersion Version = BuiltVersion();
  // Every file a job reads when it reads several (the sheets of a geodetic
  // CSV job), each on a line of the file's page header; empty: the job's
  // source file.
  std::vector<std::string> SourceFiles = {};
};

// Points per page of the report file, and of the printout when each point
// takes its four lines. A point with more lines (a warning, a long number or
// name) takes their room from the others: a printed page holds as many whole
// points as fit on it.
constexpr int kFilePointsPerPage = 14;
constexpr int kPrintedPointsPerPage = 18;

// The printed page as the printer has to fit it (see Printer::FitPage): the
// sum of the line sizes of a full page with its header and footer, with or
// without the description's two lines, and its width in columns. Printed
// text never reaches past the last column: a longer text goes on at its
// column on the next line.
double PrintedPageLineSizes(bool withDescription);
constexpr int kPrintedPageColumns = 118;

class PrintedLines;

// Suggested titles for the boxes that show the failure texts.
inline constexpr char kReportFileErrorTitle[] = "Report File";
inline constexpr char kPrinterErrorTitle[] = "Printer";

class ConversionReport {
 public:
  using Clock = std::function<LocalTime()>;
  explicit ConversionReport(ReportOptions options = {}, Clock clock = &LocalTime::Now);

  // Opens job.ReportFile: replaced, or with append added to, after counting
  // the pages already in it (its footer lines) into pagesBefore; a form feed
  // then starts the new report on a new page. Returns "" when open, else the
  // failure; the job then goes on without the report file.
  std::string OpenReport(const JobSettings& job, bool append, int32_t& pagesBefore);

  // The report file's page header; the footer of the page before and a form
  // feed first when this is not the first page. Called by ReportPoint.
  void WriteReportHeader(const JobSettings& job);

  // Prints the point (when the printout runs), then writes its lines to the
  // report file (when open). Returns "" or, the first time a write to the
  // file fails, the failure; the file is closed then and left as it stands.
  std::string ReportPoint(const PointRecord& point, const JobSettings& job);

  // The same with note in place of the point's WriterNote (what its writer
  // changed, and what the job says of it).
  std::string ReportPoint(const PointRecord& point, const JobSettings& job, std::string_view note);

  // The report file's lines of one point with its note, in the file's
  // encoding: what ReportPoint writes, made ahead on any thread while the
  // report is open; and ReportPoint with that text written in its place,
  // the page header first when the page is full.
  std::string PointText(const PointRecord& point, const JobSettings& job, std::string_view note) const;
  std::string ReportPointText(const PointRecord& point, const JobSettings& job, std::string_view note,
                              std::string_view text);

  // While on, a point whose factors are distorted beyond limit gets one more
  // line after its own lines: the warning (DistortionText). Off by default.
  void SetDistortionWarnings(bool on, double limit) {
    warnings_ = on;
    limit_ = limit;
  }

  // The points the job did not convert, on pages of their own after the
  // converted ones (the report file only). Returns "" or the failure, as
  // ReportPoint.
  std::string ReportNotConverted(const NotConvertedList& points, const JobSettings& job);

  // Figures worked out between points (the inverse window), under title on a
  // page of their own: in the report file when open, and on the printout
  // when it runs. Returns "" or the failure, as ReportPoint.
  std::string ReportFigures(const std::string& title, const std::vector<std::string>& lines,
                            const JobSettings& job);
  // Writes the file's last footer and closes it. Returns "" when the whole
  // file was written, else the failure (unless ReportPoint already told it).
  std::string CloseReport();

  // Starts the printed report on printer, which must outlive the job.
  // Returns "" or the failure ("no printer available"); without a printer
  // the report goes on unprinted.
  std::string StartPrintout(Printer& printer);
  // The last page's footer and the end of the printed document.
  void EndPrintout();

  // The printed page header and footer, and the standard font.
  void PrintPageHeader(const JobSettings& job);
  void PrintPageFooter();
  void SetPrinterFont();

  bool FileOpen() const { return file_.IsOpen(); }
  bool Printing() const { return printer_ != nullptr; }
  int PagesWritten() const { return pagesWritten_; }

 private:
  // Report file lines as they are built: columns counted in characters of
  // the UTF-8 text, the ended lines in Out in the file's encoding.
  struct FileLines {
    std::string Out;
    std::string Line;
    std::size_t Columns = 0;
    bool Cp1252 = false;  // a report of an earlier version, added to
    // The line so far (a form feed that begins a page).
    void Start(std::string_view text);
    // text from column on (1-based), the line ended first when it already
    // reaches past it.
    void At(int column, std::string_view text);
    void EndLine();
  };
  void At(int column, std::string_view text);
  void EndLine();
  void Flush();
  void WriteFileFooter();
  // A page's heading lines down to its second rule, after the footer of the
  // page before and a form feed when it is not the first.
  void WritePageTop(const JobSettings& job);
  std::string FileFailure(const std::string& what, const std::string& reason) const;
  // "" while the file has taken every write; else its failure, once: the
  // file is closed and left as it stands.
  std::string WriteOutcome();
  void PrintPoint(const PointRecord& point, const JobSettings& job, std::string_view note);
  PrintedLines PointLines(const PointRecord& point, const JobSettings& job, const std::string& warning) const;
  PrintedLines HeaderLines(const JobSettings& job) const;
  PrintedLines FooterLines() const;
  void Print(const PrintedLines& lines);
  // A point's warning line (what its writer changed, its distortion);
  // empty when it has none.
  std::string WarningOf(std::string_view note, const PointFactors& factors) const;

  ReportOptions options_;
  Clock clock_;

  TextWriter file_;
  std::string path_;
  FileLines lines_;              // the file's page headers and footers
  bool olderEncoding_ = false;  // appending to a Windows-1252 report: written in it
  bool failureTold_ = false;
  int32_t pagesBefore_ = 0;
  std::string dateText_;  // the file's "Conversion Date"
  int pagesWritten_ = 0;
  int pointsOnPage_ = kFilePointsPerPage;
  // The heading of a page after the first as it was last written in full,
  // with where its page number stands and what it was made of: the next
  // page's is the same but for its number (a page holds few points).
  struct RepeatedHeading {
    bool Recording = false;
    bool Kept = false;
    std::string Text;
    std::size_t NumberAt = std::string::npos;
    std::string Number;
    std::vector<std::string> Made;
  };
  RepeatedHeading heading_;
  // Whether the heading kept is the one of job's next page; then written.
  bool WriteKeptHeading(const JobSettings& job);
  // The texts a page heading is made of.
  static std::vector<std::string> HeadingInputs(const JobSettings& job);

  Printer* printer_ = nullptr;
  PrinterFont font_;  // the printer's font
  int printerPoints_ = 0;
  double pageSizes_ = 0;   // line sizes printed on the page, 0 before its header
  double pageRoom_ = 0;    // line sizes a page holds, its footer included
  bool warnings_ = false;
  double limit_ = 1e-4;
};

}  // namespace trevo
