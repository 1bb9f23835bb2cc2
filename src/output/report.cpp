#include "output/report.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/encoding.h"
#include "core/formatting.h"
#include "core/numbers.h"
#include "output/valuetexts.h"

#ifndef TREVO_VERSION_MAJOR
#define TREVO_VERSION_MAJOR 0
#define TREVO_VERSION_MINOR 0
#define TREVO_VERSION_PATCH 0
#endif

namespace trevo {

namespace {

// Windows-1252 em dash.
constexpr char kEmDash = '\x97';
constexpr char kFormFeed = '\f';
// Every finished page of a report file ends with this line; appending counts
// them to number the new pages on.
constexpr char kFooterText[] = "1 meter = 3.280833333 (39.37/12) U.S. Survey feet";
constexpr char kFooterMark[] = "3.280833333";

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::string VersionText(const ProgramVersion& v) {
  return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Revision);
}

// The texts of one point, the same on paper and in the file.
struct PointTexts {
  std::string SourceY, SourceX, TargetY, TargetX, Theta, Elevation, GeoidHeight, EllipsoidHeight;
};

PointTexts TextsFor(const PointRecord& point, const JobSettings& job) {
  PointTexts t;
  if (IsGeographic(job.SourceProjection)) {
    t.SourceY = SourceAngleText(point.SourceY, job);
    t.SourceX = SourceAngleText(point.SourceX, job);
  } else {
    t.SourceY = AlignOnPoint(point.SourceY);
    t.SourceX = AlignOnPoint(point.SourceX);
  }
  if (IsGeographic(job.TargetProjection)) {
    t.TargetY = TargetAngleText(point.TargetY, job);
    t.TargetX = TargetAngleText(point.TargetX, job);
  } else {
    t.TargetY = RoundToAccuracy(point.TargetY, job.Accuracy);
    t.TargetX = RoundToAccuracy(point.TargetX, job.Accuracy);
    if (HasConvergenceAngle(job.TargetProjection)) t.Theta = ThetaText(point.ThetaAngle);
  }
  // A height of 0 is none, and is not shown.
  if (point.Elevation != 0) t.Elevation = RoundToAccuracy(point.Elevation, job.Accuracy);
  if (point.GeoidHeight != 0) t.GeoidHeight = RoundToAccuracy(point.GeoidHeight, job.Accuracy);
  if (point.EllipsoidHeight != 0) t.EllipsoidHeight = RoundToAccuracy(point.EllipsoidHeight, job.Accuracy);
  return t;
}

// UTM in feet needs one more place than the other plane systems.
int PlaneField(const std::string& unitsHeading, const std::string& projectionName) {
  return unitsHeading == "(ft)" && projectionName.find("Univ") != std::string::npos ? 12 : 11;
}

// "(m)" or "(f)" from a units heading "(m)" / "(ft)".
std::string ShortUnit(const std::string& unitsHeading) { return "(" + Mid(unitsHeading, 2, 1) + ")"; }

}  // namespace

ProgramVersion BuiltVersion() {
  return {TREVO_VERSION_MAJOR, TREVO_VERSION_MINOR, TREVO_VERSION_PATCH};
}

ConversionReport::ConversionReport(ReportOptions options, Clock clock)
    : options_(std::move(options)), clock_(std::move(clock)) {}

std::string ConversionReport::FileFailure(const std::string& what, const std::string& reason) const {
  std::string text = "The report file \"" + path_ + "\" could not be " + what;
  if (!reason.empty()) text += ": " + reason;
  return text + ".\r\nThe conversion goes on without the report file.";
}

std::string ConversionReport::WriteOutcome() {
  if (file_.Ok()) return {};
  const std::string reason = file_.Error();
  file_.Close();
  failureTold_ = true;
  return FileFailure("written", reason);
}

// ---------------------------------------------------------------------------
// Report file

std::string ConversionReport::OpenReport(const JobSettings& job, bool append, int32_t& pagesBefore) {
  path_ = job.ReportFile;
  lines_ = FileLines{};
  heading_ = RepeatedHeading{};
  failureTold_ = false;
  pagesBefore = 0;
  pagesBefore_ = 0;
  pagesWritten_ = 0;
  pointsOnPage_ = kFilePointsPerPage;

  olderEncoding_ = false;
  std::error_code ec;
  if (append && std::filesystem::exists(path_, ec)) {
    TextReader old;
    if (!old.Open(path_)) return FileFailure("read to append to it", old.Error());
    while (!old.AtEndOfStream()) {
      const std::string line = old.ReadLine();
      if (line.find(kFooterMark) != std::string::npos) ++pagesBefore;
      // A report written by an earlier version is Windows-1252 throughout:
      // what is added to it is too, so the file keeps one encoding.
      if (!olderEncoding_ && !IsUtf8(line)) olderEncoding_ = true;
    }
    // Its pages not all counted, the new ones would be numbered wrong.
    if (old.Failed()) return FileFailure("read to append to it", old.Error());
    old.Close();
  }
  if (!file_.Open(path_, append ? OpenMode::kAppend : OpenMode::kReplace)) {
    pagesBefore = 0;
    return FileFailure("opened", file_.Error());
  }
  pagesBefore_ = pagesBefore;
  // The day the job began, on every page of its report.
  dateText_ = FormatMmDdYyyy(clock_());
  lines_.Cp1252 = olderEncoding_;
  // The form feed belongs to the first line of the new report.
  if (pagesBefore_ > 0) lines_.Start(std::string(1, kFormFeed));
  return {};
}

void ConversionReport::FileLines::Start(std::string_view text) {
  Line.assign(text);
  Columns = Utf8Length(Line);
}

void ConversionReport::FileLines::At(int column, std::string_view text) {
  // The line is built in UTF-8 and its columns counted in characters: the
  // program's own texts and the names of the source are Windows-1252, file
  // names UTF-8.
  const std::size_t before = static_cast<std::size_t>(column - 1);
  if (Columns > before) EndLine();
  Line.append(before - Columns, ' ');
  if (IsUtf8(text)) {
    Line += text;
    Columns = before + Utf8Length(text);
  } else {
    const std::string utf8 = Cp1252ToUtf8(text);
    Line += utf8;
    Columns = before + Utf8Length(utf8);
  }
}

void ConversionReport::FileLines::EndLine() {
  if (Cp1252) {
    Out += Utf8ToCp1252(Line);
  } else {
    Out += Line;
  }
  Out += "\r\n";
  Line.clear();
  Columns = 0;
}

void ConversionReport::At(int column, std::string_view text) {
  lines_.At(column, text);
  Flush();
}

void ConversionReport::EndLine() {
  lines_.EndLine();
  Flush();
}

void ConversionReport::Flush() {
  if (lines_.Out.empty() || heading_.Recording) return;
  file_.Write(lines_.Out);
  lines_.Out.clear();
}

void ConversionReport::WriteFileFooter() {
  At(4, Repeat(kEmDash, 76));
  EndLine();
  At(17, kFooterText);
  EndLine();
}

std::vector<std::string> ConversionReport::HeadingInputs(const JobSettings& job) {
  return {job.SourceDatum,    job.SourceProjectionName, job.TargetDatum,       job.TargetProjectionName,
          job.SourceFile,     job.TargetFile,           job.TargetUnitsHeading, job.SourceUnitsLabel,
          job.TargetUnitsLabel};
}

bool ConversionReport::WriteKeptHeading(const JobSettings& job) {
  if (!heading_.Kept || !lines_.Line.empty() || !lines_.Out.empty()) return false;
  const std::vector<std::string>& made = heading_.Made;
  const std::string* now[] = {&job.SourceDatum, &job.SourceProjectionName, &job.TargetDatum,
                              &job.TargetProjectionName, &job.SourceFile, &job.TargetFile,
                              &job.TargetUnitsHeading, &job.SourceUnitsLabel, &job.TargetUnitsLabel};
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i] != *now[i]) return false;
  ++pagesWritten_;
  pointsOnPage_ = 0;
  const std::string number = Right("     Page " + std::to_string(pagesBefore_ + pagesWritten_), 11);
  if (number.size() != heading_.Number.size()) {
    --pagesWritten_;
    return false;
  }
  heading_.Text.replace(heading_.NumberAt, number.size(), number);
  heading_.Number = number;
  file_.Write(heading_.Text);
  return true;
}

void ConversionReport::WriteReportHeader(const JobSettings& job) {
  if (!file_.IsOpen()) return;
  if (pagesWritten_ > 0 && WriteKeptHeading(job)) return;
  // A page after the first is written in one piece, and kept for the next.
  heading_.Recording = pagesWritten_ > 0 && lines_.Line.empty() && lines_.Out.empty();
  heading_.Kept = false;
  heading_.NumberAt = std::string::npos;
  WritePageTop(job);
  At(4, "Point Number      Point Description                             Vertical (" +
            Mid(job.TargetUnitsHeading, 2, 1) + ")");
  EndLine();
  At(4, "     Source " + job.SourceUnitsLabel);
  At(30, "Target " + job.TargetUnitsLabel);
  EndLine();
  if (!heading_.Recording) return;
  heading_.Recording = false;
  heading_.Text = lines_.Out;
  Flush();
  // Kept only where the number stands where it was seen to.
  const std::size_t at = heading_.NumberAt;
  heading_.Kept = at != std::string::npos && at + heading_.Number.size() <= heading_.Text.size() &&
                  heading_.Text.compare(at, heading_.Number.size(), heading_.Number) == 0;
  if (heading_.Kept) heading_.Made = HeadingInputs(job);
}

void ConversionReport::WritePageTop(const JobSettings& job) {
  if (pagesWritten_ > 0) {
    WriteFileFooter();
    lines_.Start(std::string(1, kFormFeed));
  }
  ++pagesWritten_;
  pointsOnPage_ = 0;

  At(4, Repeat(kEmDash, 76));
  EndLine();
  At(4, "Trevo (V" + VersionText(options_.Version) + ") Report        Conversion Date:" +
            dateText_);
  const std::string number = Right("     Page " + std::to_string(pagesBefore_ + pagesWritten_), 11);
  At(69, number);
  if (heading_.Recording) {
    // Where the number stands once the line is ended: in the file's
    // encoding the line before it must be of single bytes.
    const std::size_t before = lines_.Line.size() - number.size();
    bool single = true;
    for (std::size_t i = 0; i < before; ++i) single = single && static_cast<unsigned char>(lines_.Line[i]) < 0x80;
    heading_.NumberAt = single ? lines_.Out.size() + before : std::string::npos;
    heading_.Number = number;
  }
  EndLine();
  At(6, "Source Proj:" + job.SourceDatum + " " + job.SourceProjectionName);
  EndLine();
  At(6, "Target Proj:" + job.TargetDatum + " " + job.TargetProjectionName);
  EndLine();
  if (options_.SourceFiles.size() > 1) {
    // Every sheet of the job, each under the one before.
    for (std::size_t i = 0; i < options_.SourceFiles.size(); ++i) {
      At(6, (i == 0 ? "Input  File:" : "            ") + options_.SourceFiles[i]);
      EndLine();
    }
  } else {
    At(6, job.SourceFile.empty() ? std::string("Source Data:Input From Keyboard")
                                 : "Input  File:" + job.SourceFile);
    EndLine();
  }
  At(6, job.TargetFile.empty() ? std::string("Target Data:Output To Screen")
                               : "Output File:" + job.TargetFile);
  EndLine();
  if (!options_.Description.empty()) {
    At(6, "Description:" + options_.Description);
    EndLine();
  }
  At(4, Repeat(kEmDash, 76));
  EndLine();
}

std::string ConversionReport::ReportNotConverted(const NotConvertedList& points, const JobSettings& job) {
  if (!file_.IsOpen() || points.Empty()) return {};
  const std::vector<NotConvertedPoint>& list = points.Points();
  const std::string count = GroupedInteger(static_cast<int64_t>(list.size()) + points.LeftOut());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Pages of their own, as many points on each as a page of points holds.
    if (i % kFilePointsPerPage == 0) {
      WritePageTop(job);
      At(4, "Points Not Converted: " + count);
      EndLine();
      At(4, "Point Number      Point Description                             Source Line");
      EndLine();
    }
    const NotConvertedPoint& p = list[i];
    At(4, Repeat('-', 76));
    EndLine();
    At(4, p.Number);
    At(22, p.Name);
    At(68, "LN:" + PadLeft(std::to_string(p.Line), 9));
    EndLine();
    At(9, p.Reason);
    EndLine();
  }
  if (points.LeftOut() > 0) {
    At(4, Repeat('-', 76));
    EndLine();
    At(4, points.LeftOutText());
    EndLine();
  }
  return WriteOutcome();
}

std::string ConversionReport::PointText(const PointRecord& point, const JobSettings& job, std::string_view note) const {
  FileLines l;
  l.Cp1252 = olderEncoding_;
  const PointTexts t = TextsFor(point, job);
  const bool sourceGeographic = IsGeographic(job.SourceProjection);
  const bool targetGeographic = IsGeographic(job.TargetProjection);
  const int sourceField = PlaneField(job.SourceUnitsHeading, job.SourceProjectionName);
  const int targetField = PlaneField(job.TargetUnitsHeading, job.TargetProjectionName);

  // A tag and its value right-aligned in width, made in one buffer.
  std::string field;
  const auto at = [&l, &field](int column, std::string_view tag, std::string_view value, std::size_t width) {
    field.assign(tag);
    if (value.size() < width) field.append(width - value.size(), ' ');
    field += value;
    l.At(column, field);
  };
  static const std::string rule = Repeat('-', 76);
  l.At(4, rule);
  l.EndLine();
  l.At(4, point.PointNumber);
  l.At(22, point.PointName);
  if (point.Elevation != 0) at(68, "ZC:", t.Elevation, 9);
  l.EndLine();

  const std::size_t sourceWidth = static_cast<std::size_t>(sourceField);
  const std::size_t targetWidth = static_cast<std::size_t>(targetField);
  if (sourceGeographic) at(9, "LT:", t.SourceY, 15); else at(9, "YC:", t.SourceY, sourceWidth);
  if (targetGeographic) at(30, "LT:", t.TargetY, 15); else at(30, "YC:", t.TargetY, targetWidth);
  if (!targetGeographic && HasConvergenceAngle(job.TargetProjection)) at(47, "Theta:", t.Theta, 12);
  if (point.GeoidHeight != 0) at(68, "HG:", t.GeoidHeight, 9);
  l.EndLine();

  if (sourceGeographic) at(9, "LG:", t.SourceX, 15); else at(9, "XC:", t.SourceX, sourceWidth);
  if (targetGeographic) at(30, "LG:", t.TargetX, 15); else at(30, "XC:", t.TargetX, targetWidth);
  if (point.EllipsoidHeight != 0) at(68, "HE:", t.EllipsoidHeight, 9);
  l.EndLine();

  const std::string warning = WarningOf(note, point.Factors);
  if (!warning.empty()) {
    l.At(9, warning);
    l.EndLine();
  }
  return std::move(l.Out);
}

std::string ConversionReport::WarningOf(std::string_view note, const PointFactors& factors) const {
  std::string line(note);
  if (warnings_ && factors.Distorted(limit_)) line += (line.empty() ? "" : "; ") + DistortionText(factors, limit_);
  return line;
}

std::string ConversionReport::ReportPoint(const PointRecord& point, const JobSettings& job) {
  return ReportPoint(point, job, point.WriterNote);
}

std::string ConversionReport::ReportPoint(const PointRecord& point, const JobSettings& job, std::string_view note) {
  return ReportPointText(point, job, note, file_.IsOpen() ? PointText(point, job, note) : std::string());
}

std::string ConversionReport::ReportPointText(const PointRecord& point, const JobSettings& job, std::string_view note,
                                              std::string_view text) {
  if (printer_ != nullptr) PrintPoint(point, job, note);
  if (!file_.IsOpen()) return {};
  if (pointsOnPage_ == kFilePointsPerPage) WriteReportHeader(job);
  ++pointsOnPage_;
  file_.Write(text);
  return WriteOutcome();
}

std::string ConversionReport::CloseReport() {
  if (!file_.IsOpen()) return {};
  WriteFileFooter();
  const bool written = file_.Close();
  if (written || failureTold_) return {};
  failureTold_ = true;
  return FileFailure("written", file_.Error());
}

// ---------------------------------------------------------------------------
// Printed report

// Lines of the printout laid out before they are printed: a page header, a
// point or a page footer at a time, so that a point is known to fit on its
// page before any of it is printed. The calls are those of a Printer and are
// handed on as they were made; on the way, a tab to a column that the line
// has already passed begins a new line, and a text that would reach past the
// paper's last column goes on at its column on the next line, broken after a
// blank where it has one.
class PrintedLines {
 public:
  explicit PrintedLines(const PrinterFont& font) : font_(font) {}

  void SetFont(const PrinterFont& font) {
    font_ = font;
    lineSize_ = std::max(lineSize_, font.Size);
    calls_.push_back({Call::kFont, 0, {}, font});
  }
  void Tab(int column) {
    const double x = (std::max(column, 1) - 1) * Width();
    if (x_ > x + kSlack) EndLine();
    x_ = tabX_ = x;
    calls_.push_back({Call::kTab, column, {}, {}});
  }
  void Print(std::string_view text) {
    for (;;) {
      lineSize_ = std::max(lineSize_, font_.Size);
      const double room = (kPrintedPageColumns - x_) / Width();
      const std::size_t fit = room > 0 ? static_cast<std::size_t>(room + kSlack) : 0;
      if (text.size() <= fit) break;
      std::size_t cut = fit, next = fit;
      if (text[fit] == ' ') {
        next = fit + 1;  // the line breaks at this blank
      } else if (const std::size_t blank = text.substr(0, fit).rfind(' '); blank != std::string_view::npos) {
        cut = next = blank + 1;
      } else if (fit == 0 && x_ <= tabX_ + kSlack) {
        cut = next = 1;  // not one character fits at its column: it goes there all the same
      }
      if (cut > 0) calls_.push_back({Call::kText, 0, std::string(text.substr(0, cut)), {}});
      text.remove_prefix(next);
      const double at = tabX_;
      EndLine();
      Tab(static_cast<int>(at / Width() + kSlack) + 1);
    }
    calls_.push_back({Call::kText, 0, std::string(text), {}});
    x_ += static_cast<double>(text.size()) * Width();
  }
  void At(int column, std::string_view text) {
    Tab(column);
    Print(text);
  }
  void EndLine() {
    // As the printer spaces its lines: by the largest font set or printed
    // on each.
    sizes_ += lineSize_ > 0 ? lineSize_ : font_.Size;
    lineSize_ = 0;
    x_ = tabX_ = 0;
    calls_.push_back({Call::kEndLine, 0, {}, {}});
  }

  // The sum over the ended lines of the largest font size on each, as
  // Printer::FitPage counts them.
  double LineSizes() const { return sizes_; }
  const PrinterFont& Font() const { return font_; }

  void PrintOn(Printer& printer) const {
    for (const Call& c : calls_) {
      switch (c.Kind) {
        case Call::kFont: printer.SetFont(c.Font); break;
        case Call::kTab: printer.Tab(c.Column); break;
        case Call::kText: printer.Print(c.Text); break;
        case Call::kEndLine: printer.EndLine(); break;
      }
    }
  }

 private:
  struct Call {
    enum { kFont, kTab, kText, kEndLine } Kind;
    int Column;
    std::string Text;
    PrinterFont Font;
  };
  static constexpr double kSlack = 1e-6;
  // A character of the current font in columns of the standard font: the
  // face is monospace, its width in step with its size.
  double Width() const { return font_.Size / PrinterFont{}.Size; }

  std::vector<Call> calls_;
  PrinterFont font_;
  double x_ = 0;     // columns of the standard font from the left edge
  double tabX_ = 0;  // where the last tab went
  double lineSize_ = 0;
  double sizes_ = 0;
};

std::string ConversionReport::StartPrintout(Printer& printer) {
  printer_ = nullptr;
  printerPoints_ = 0;
  pageSizes_ = 0;
  std::string error;
  if (!printer.StartDocument(error)) {
    std::string text = "The report cannot be printed";
    if (!error.empty()) text += ": " + error;
    return text + ".\r\nThe conversion goes on without the printout.";
  }
  printer_ = &printer;
  pageRoom_ = PrintedPageLineSizes(!options_.Description.empty());
  printer.FitPage(pageRoom_, kPrintedPageColumns);
  font_ = PrinterFont{};
  return {};
}

double PrintedPageLineSizes(bool withDescription) {
  // Line by line as HeaderLines, PointLines and FooterLines lay them out;
  // the printout test checks the two against each other.
  double header = 8 + 8      // two blank lines
                  + 8        // em dashes
                  + 20       // the title line, its "Trevo" in size 20
                  + 10       // blank line in size 10
                  + 5 * 8    // projections, date, input and output
                  + 8        // em dashes
                  + 8;       // column headings
  if (withDescription) header += 8 + 8;  // the description and its em dashes
  const double points = kPrintedPointsPerPage * 4 * 8.0;  // hyphens, number, Y, X
  const double footer = 8 + 7;                             // em dashes, the size-7 line
  return header + points + footer;
}

void ConversionReport::SetPrinterFont() {
  font_ = PrinterFont{};
  printer_->SetFont(font_);
}

void ConversionReport::Print(const PrintedLines& lines) {
  lines.PrintOn(*printer_);
  font_ = lines.Font();
}

PrintedLines ConversionReport::FooterLines() const {
  PrintedLines l(font_);
  PrinterFont font = font_;
  l.At(12, Repeat(kEmDash, 106));
  l.EndLine();
  font.Size = 7;
  l.SetFont(font);
  l.At(50, kFooterText);
  l.EndLine();
  font.Size = 8;
  l.SetFont(font);
  return l;
}

void ConversionReport::PrintPageFooter() {
  if (printer_ == nullptr) return;
  Print(FooterLines());
}

PrintedLines ConversionReport::HeaderLines(const JobSettings& job) const {
  PrintedLines l(font_);
  PrinterFont font = font_;
  l.Print(" ");
  l.EndLine();
  l.Print(" ");
  l.EndLine();
  l.At(12, Repeat(kEmDash, 106));
  l.EndLine();

  l.Tab(25);
  font.Size = 20;
  font.Weight = 700;
  l.SetFont(font);
  l.Print("Trevo");
  font.Size = 8;
  l.SetFont(font);
  l.At(44, "Kestava Coordinate Conversions  (Version " + VersionText(options_.Version) + ")");
  const std::string page = "Page " + std::to_string(printer_->Page());
  l.At(118 - static_cast<int>(page.size()), page);
  l.EndLine();

  font.Size = 10;
  l.SetFont(font);
  l.Print(" ");
  l.EndLine();
  font.Size = 8;
  font.Weight = 400;
  l.SetFont(font);

  const LocalTime now = clock_();
  l.At(25, "Source Projection: " + job.SourceDatum + " " + job.SourceProjectionName);
  l.EndLine();
  l.At(25, "Target Projection: " + job.TargetDatum + " " + job.TargetProjectionName);
  l.EndLine();
  l.At(25, "Conversion Date  : " + FormatHhMmAmPm(now) + "  " + FormatMmmDYyyy(now));
  l.EndLine();
  l.At(25, job.SourceFile.empty() ? std::string("Source Input From: Keyboard")
                                  : "Input File Name  : " + job.SourceFile);
  l.EndLine();
  l.At(25, job.TargetFile.empty() ? std::string("Targer Output To : Screen")
                                  : "Output File Name : " + job.TargetFile);
  l.EndLine();
  l.At(12, Repeat(kEmDash, 106));
  l.EndLine();

  if (!options_.Description.empty()) {
    // Centred on column 65; a half column goes to the even neighbour.
    const int length = static_cast<int>(options_.Description.size());
    int half = length / 2;
    if (length % 2 == 1 && half % 2 == 1) ++half;
    l.At(std::max(1, 65 - half), options_.Description);
    l.EndLine();
    l.At(12, Repeat(kEmDash, 106));
    l.EndLine();
  }

  l.At(12, "Point Number");
  l.At(28, "Point Description");
  l.At(job.SourceUnitsLabel == "L-L" ? 51 : 53, "Source " + job.SourceUnitsLabel);
  l.At(66, "| Vertical " + ShortUnit(job.TargetUnitsHeading));
  l.At(81, "|");
  l.At(job.TargetUnitsLabel == "L-L" ? 87 : 86, "Target " + job.TargetUnitsLabel);
  l.EndLine();
  return l;
}

void ConversionReport::PrintPageHeader(const JobSettings& job) {
  if (printer_ == nullptr) return;
  Printer& p = *printer_;
  if (pageSizes_ > 0) {
    PrintPageFooter();
    p.NewPage();
  }
  printerPoints_ = 0;
  SetPrinterFont();
  p.DrawPicture(kLogoPicture, 1150, 650, 1000, 1000);
  SetPrinterFont();
  const PrintedLines header = HeaderLines(job);
  Print(header);
  pageSizes_ = header.LineSizes();
}

PrintedLines ConversionReport::PointLines(const PointRecord& point, const JobSettings& job,
                                          const std::string& warning) const {
  PrintedLines l(font_);
  PrinterFont font = font_;
  const PointTexts t = TextsFor(point, job);

  l.At(12, Repeat('-', 106));
  l.EndLine();
  font.Size = 8;
  l.SetFont(font);

  l.At(12, point.PointNumber);
  l.At(28, point.PointName);
  l.At(66, "|");
  if (point.Elevation != 0) l.Print(" ZC:" + PadLeft(t.Elevation, 9));
  l.At(81, "|");
  l.EndLine();

  const auto coordinateLine = [&](bool north) {
    const std::string& source = north ? t.SourceY : t.SourceX;
    const std::string& target = north ? t.TargetY : t.TargetX;
    if (IsGeographic(job.SourceProjection)) {
      l.At(47, (north ? "LT:" : "LG:") + PadLeft(source, 15));
    } else {
      l.At(50, (north ? "YC:" : "XC:") + PadLeft(source, 12));
    }
    l.At(66, "|");
    const double height = north ? point.GeoidHeight : point.EllipsoidHeight;
    if (height != 0) {
      l.Print((north ? " HG:" : " HE:") + PadLeft(north ? t.GeoidHeight : t.EllipsoidHeight, 9));
    }
    if (IsGeographic(job.TargetProjection)) {
      l.At(81, (north ? "| LT:" : "| LG:") + PadLeft(target, 15));
    } else {
      l.At(81, (north ? "| YC:" : "| XC:") + PadLeft(target, 12));
      if (north && HasConvergenceAngle(job.TargetProjection)) {
        l.At(100, "Theta:" + PadLeft(t.Theta, 12));
      } else {
        l.Print(" ");
      }
    }
    l.EndLine();
  };
  coordinateLine(true);
  coordinateLine(false);
  if (!warning.empty()) {
    l.At(28, warning);
    l.EndLine();
  }
  return l;
}

void ConversionReport::PrintPoint(const PointRecord& point, const JobSettings& job, std::string_view note) {
  // A point goes whole on a page: when its lines and the page's footer do
  // not fit below what is printed, by the page's count or by the paper
  // itself, it begins the next page. A point too long for any page is
  // printed on a page of its own all the same.
  if (pageSizes_ == 0) PrintPageHeader(job);
  const PrintedLines lines = PointLines(point, job, WarningOf(note, point.Factors));
  if (printerPoints_ > 0) {
    const double needed = lines.LineSizes() + FooterLines().LineSizes();
    if (pageSizes_ + needed > pageRoom_ || !printer_->Fits(needed)) PrintPageHeader(job);
  }
  Print(lines);
  ++printerPoints_;
  pageSizes_ += lines.LineSizes();
}

void ConversionReport::EndPrintout() {
  if (printer_ == nullptr) return;
  PrintPageFooter();
  printer_->EndDocument();
  printer_ = nullptr;
}

std::string ConversionReport::ReportFigures(const std::string& title, const std::vector<std::string>& lines,
                                           const JobSettings& job) {
  if (printer_ != nullptr) {
    PrintPageHeader(job);
    PrintedLines l(font_);
    l.At(12, title);
    l.EndLine();
    l.At(12, Repeat('-', 106));
    l.EndLine();
    for (const std::string& line : lines) {
      l.At(12, line);
      l.EndLine();
    }
    Print(l);
    pageSizes_ += l.LineSizes();
  }
  if (!file_.IsOpen()) return {};
  WritePageTop(job);
  At(4, title);
  EndLine();
  At(4, Repeat('-', 76));
  EndLine();
  for (const std::string& line : lines) {
    At(4, line);
    EndLine();
  }
  return WriteOutcome();
}

}  // namespace trevo
