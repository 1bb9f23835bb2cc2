#include <gtest/gtest.h>

#include <optional>

#include "output/outputjobs.h"
#include "output/printer.h"
#include "output/report.h"
#include "support/testsupport.h"

namespace trevo::test {
namespace {

// Records what would be printed: pages of lines of runs, each run at the
// column it was tabbed to (or straight after the run before it).
class RecordingPrinter : public Printer {
 public:
  struct Run {
    std::optional<int> Column;
    std::string Text;
    PrinterFont Font;
  };
  struct Picture {
    std::string Name;
    int X, Y, Width, Height;
  };
  struct PageRecord {
    std::vector<std::vector<Run>> Lines{1};
    std::vector<Picture> Pictures;
  };

  std::optional<std::string> Refusal;  // set: no printer available
  std::optional<double> Paper;         // set: the line sizes its pages hold
  std::vector<PageRecord> Pages;
  bool Ended = false;

  bool StartDocument(std::string& error) override {
    if (Refusal) {
      error = *Refusal;
      return false;
    }
    Pages.assign(1, {});
    return true;
  }
  void SetFont(const PrinterFont& font) override { font_ = font; }
  void Tab(int column) override {
    if (static_cast<int>(Render(Pages.back().Lines.back()).size()) > column - 1) EndLine();
    tab_ = column;
  }
  void Print(std::string_view text) override {
    Pages.back().Lines.back().push_back({tab_, std::string(text), font_});
    tab_.reset();
  }
  void EndLine() override {
    Pages.back().Lines.emplace_back();
    tab_.reset();
  }
  void DrawPicture(std::string_view name, int x, int y, int w, int h) override {
    Pages.back().Pictures.push_back({std::string(name), x, y, w, h});
  }
  bool Fits(double lineSizes) const override { return !Paper || LineSizes(Pages.size() - 1) + lineSizes <= *Paper; }
  int Page() const override { return static_cast<int>(Pages.size()); }
  void NewPage() override { Pages.emplace_back(); }
  void EndDocument() override { Ended = true; }

  // A line as text, every column one character wide whatever the font.
  static std::string Render(const std::vector<Run>& line) {
    std::string s;
    for (const Run& r : line) {
      if (r.Column && static_cast<int>(s.size()) < *r.Column - 1) s.resize(*r.Column - 1, ' ');
      s += r.Text;
    }
    return s;
  }
  // The largest font size on each ended line of a page, added up.
  double LineSizes(std::size_t page) const {
    double sizes = 0;
    const auto& lines = Pages.at(page).Lines;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      double size = 0;
      for (const Run& r : lines[i]) size = std::max(size, r.Font.Size);
      sizes += size;
    }
    return sizes;
  }
  std::vector<std::string> PageText(std::size_t page) const {
    std::vector<std::string> lines;
    for (const auto& l : Pages.at(page).Lines) lines.push_back(Render(l));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

 private:
  PrinterFont font_;
  std::optional<int> tab_;
};

// Texts placed at columns, the way the layout is described.
std::string Cols(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string s;
  for (const auto& [column, text] : parts) {
    s.resize(static_cast<std::size_t>(column - 1), ' ');
    s += text;
  }
  return s;
}

const std::string kDashes106(106, '\x97');
const std::string kHyphens106(106, '-');
const std::string kFooter = "1 meter = 3.280833333 (39.37/12) U.S. Survey feet";

int CountLines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

struct PrintedJob {
  RecordingPrinter printer;
  TempDir dir;
  std::string error;
};

void PrintJob(PrintedJob& run, const JobSettings& baseJob, const std::vector<PointRecord>& points,
              const std::string& description) {
  JobSettings job = baseJob;
  job.ReportFile = (run.dir / "r.rpt").string();
  ReportOptions options;
  options.Description = description;
  options.Version = {1, 0, 0};
  ConversionReport report(options, FixedNow);
  int32_t pagesBefore = 0;
  ASSERT_EQ(report.OpenReport(job, false, pagesBefore), "");
  run.error = report.StartPrintout(run.printer);
  for (const PointRecord& p : points) ASSERT_EQ(report.ReportPoint(p, job), "");
  ASSERT_EQ(report.CloseReport(), "");
  report.EndPrintout();
}

std::vector<PointRecord> TwentyPlanePoints() {
  std::vector<PointRecord> points;
  for (int i = 0; i < 20; ++i) {
    PointRecord p = PlanePoints()[static_cast<std::size_t>(i % 3)];
    p.PointNumber = std::to_string(i + 1);
    points.push_back(p);
  }
  return points;
}

TEST(PrintedReport, TwentyPointsFillTwoPages) {
  PrintedJob run;
  PrintJob(run, PlaneJob(), TwentyPlanePoints(), "Route 12 bridge survey");
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.printer.Pages.size(), 2u);
  EXPECT_TRUE(run.printer.Ended);

  for (std::size_t page = 0; page < 2; ++page) {
    const auto lines = run.printer.PageText(page);
    EXPECT_EQ(CountLines(lines, Cols({{12, kHyphens106}})), page == 0 ? 18 : 2);
    ASSERT_EQ(run.printer.Pages[page].Pictures.size(), 1u);
    const auto& logo = run.printer.Pages[page].Pictures[0];
    EXPECT_EQ(logo.Name, kLogoPicture);
    EXPECT_EQ((std::array{logo.X, logo.Y, logo.Width, logo.Height}), (std::array{1150, 650, 1000, 1000}));

    const std::string pageText = "Page " + std::to_string(page + 1);
    const std::vector<std::string> header = {
        " ",
        " ",
        Cols({{12, kDashes106}}),
        Cols({{25, "Trevo"}, {44, "Kestava Coordinate Conversions  (Version 1.0.0)"}, {118 - 6, pageText}}),
        " ",
        Cols({{25, "Source Projection: NAD83 Universal Transverse Mercator Zone 15"}}),
        Cols({{25, "Target Projection: NAD83(2011) Kestava Central"}}),
        Cols({{25, "Conversion Date  : 02:05 PM  Mar 7, 2025"}}),
        Cols({{25, "Input File Name  : C:/jobs/route12.csv"}}),
        Cols({{25, "Output File Name : C:/jobs/route12-spc.csv"}}),
        Cols({{12, kDashes106}}),
        Cols({{54, "Route 12 bridge survey"}}),
        Cols({{12, kDashes106}}),
        Cols({{12, "Point Number"}, {28, "Point Description"}, {53, "Source (f)"}, {66, "| Vertical (m)"},
              {81, "|"}, {86, "Target (m)"}}),
    };
    ASSERT_GE(lines.size(), header.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(lines[lines.size() - 2], Cols({{12, kDashes106}}));
    EXPECT_EQ(lines.back(), Cols({{50, kFooter}}));
    EXPECT_EQ(run.printer.Pages[page].Lines[lines.size() - 1][0].Font.Size, 7);
  }

  // The first point of page 1 in full.
  const auto lines = run.printer.PageText(0);
  const std::vector<std::string> firstPoint(lines.begin() + 14, lines.begin() + 18);
  const std::vector<std::string> expected = {
      Cols({{12, kHyphens106}}),
      Cols({{12, "1"}, {28, "IRON PIN"}, {66, "| ZC:  250.500"}, {81, "|"}}),
      Cols({{50, "YC: 1523456.25 "}, {66, "| HG:  -30.250"}, {81, "| YC:  464360.123"},
            {100, "Theta:  1 02 03.46"}}),
      Cols({{50, "XC:  987654.5  "}, {66, "| HE:  220.125"}, {81, "| XC:  301020.988 "}}),
  };
  EXPECT_EQ(firstPoint, expected);
  // The point without heights and the point whose number is long.
  EXPECT_EQ(lines[19], Cols({{12, "2"}, {28, std::string(30, ' ')}, {66, "|"}, {81, "|"}}));
  EXPECT_EQ(lines[23], Cols({{12, "3"}, {28, "TRAVERSE 7 BRASS CAP"}, {66, "|"}, {81, "|"}}));

  // Fonts: the standard font, and the title line's large "Trevo".
  const auto& title = run.printer.Pages[0].Lines[3];
  EXPECT_EQ(title[0].Text, "Trevo");
  EXPECT_EQ(title[0].Font.Size, 20);
  EXPECT_EQ(title[0].Font.Weight, 700);
  EXPECT_EQ(title[1].Font.Size, 8);
  EXPECT_EQ(title[1].Font.Weight, 700);
  EXPECT_EQ(run.printer.Pages[0].Lines[5][0].Font, PrinterFont{});
  EXPECT_EQ(PrinterFont{}.Name, "Courier New");
}

// A warning line takes the room of a point's line: four warned points of
// five lines leave room for 13 more on the 72 point lines of a page.
TEST(PrintedReport, DistortionWarningsAreCountedInThePage) {
  PrintedJob run;
  JobSettings job = PlaneJob();
  job.ReportFile = (run.dir / "r.rpt").string();
  ConversionReport report({}, FixedNow);
  int32_t pagesBefore = 0;
  ASSERT_EQ(report.OpenReport(job, false, pagesBefore), "");
  ASSERT_EQ(report.StartPrintout(run.printer), "");
  report.SetDistortionWarnings(true, 1e-4);
  std::vector<PointRecord> points = TwentyPlanePoints();
  for (int i = 0; i < 4; ++i) points[static_cast<std::size_t>(i)].Factors = {true, 1.0005, 1, 1.0005, 1e-5};
  points[4].Factors = {true, 1.00005, 1, 1.00005, 1e-5};  // within the limit
  for (const PointRecord& p : points) ASSERT_EQ(report.ReportPoint(p, job), "");
  report.CloseReport();
  report.EndPrintout();
  ASSERT_EQ(run.printer.Pages.size(), 2u);
  const std::string warning = Cols({{28, "Distortion: k 1.000500000 exceeds 1/10000 and the zone's own range"}});
  EXPECT_EQ(CountLines(run.printer.PageText(0), Cols({{12, kHyphens106}})), 17);
  EXPECT_EQ(CountLines(run.printer.PageText(0), warning), 4);
  EXPECT_EQ(CountLines(run.printer.PageText(1), Cols({{12, kHyphens106}})), 3);
  // The file's pages count points only; the line is there all the same.
  const std::string file = ReadBytes(job.ReportFile);
  int inFile = 0;
  for (std::size_t at = 0; (at = file.find("\r\n        Distortion: k 1.000500000 ", at)) != std::string::npos; ++at) ++inFile;
  EXPECT_EQ(inFile, 4);
}

// The name column holds what fits before the last column; the rest goes on
// below it at column 28, broken after a blank where the name has one, and
// the point's columns go on after it as after a short name.
TEST(PrintedReport, ALongNameGoesOnBelowItself) {
  PrintedJob run;
  std::vector<PointRecord> points(3, PlanePoints()[0]);
  points[0].PointName = std::string(120, 'N');
  points[1].PointName.clear();
  for (const char word : std::string("ABCDEFGHIJKL")) points[1].PointName += std::string(" MONUMENT") + word;
  points[1].PointName.erase(0, 1);  // 12 words, 119 characters
  points[2].PointName = std::string(91, 'N') + " CAP";  // the blank just past the edge breaks the line
  PrintJob(run, PlaneJob(), points, "");
  const auto lines = run.printer.PageText(0);
  ASSERT_GE(lines.size(), 27u);
  const std::vector<std::string> expected = {
      Cols({{12, kHyphens106}}),
      Cols({{12, "1"}, {28, std::string(91, 'N')}}),
      Cols({{28, std::string(29, 'N')}, {66, "| ZC:  250.500"}, {81, "|"}}),
      Cols({{50, "YC: 1523456.25 "}, {66, "| HG:  -30.250"}, {81, "| YC:  464360.123"},
            {100, "Theta:  1 02 03.46"}}),
      Cols({{50, "XC:  987654.5  "}, {66, "| HE:  220.125"}, {81, "| XC:  301020.988 "}}),
      Cols({{12, kHyphens106}}),
      Cols({{12, "1"}, {28, "MONUMENTA MONUMENTB MONUMENTC MONUMENTD MONUMENTE MONUMENTF MONUMENTG MONUMENTH MONUMENTI "}}),
      Cols({{28, "MONUMENTJ MONUMENTK MONUMENTL"}, {66, "| ZC:  250.500"}, {81, "|"}}),
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 20), expected);
  EXPECT_EQ(lines[23], Cols({{12, "1"}, {28, std::string(91, 'N')}}));
  EXPECT_EQ(lines[24], Cols({{28, "CAP"}, {66, "| ZC:  250.500"}, {81, "|"}}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(kPrintedPageColumns)) << line;
}

// A page holds the whole points that fit on it with its footer: 14 of five
// lines where 18 of four would go. On paper that holds less than the page
// asked for, the printer's word counts as well.
TEST(PrintedReport, APointThatDoesNotFitBeginsTheNextPage) {
  for (const std::optional<double> paper : {std::optional<double>(), std::optional<double>(500)}) {
    PrintedJob run;
    run.printer.Paper = paper;
    std::vector<PointRecord> points;
    for (int i = 1; i <= 40; ++i) {
      PointRecord p = PlanePoints()[0];
      p.PointNumber = std::to_string(i);
      p.PointName = std::string(41, 'N');  // past column 66: the bar goes on the next line
      points.push_back(p);
    }
    PrintJob(run, PlaneJob(), points, "Route 12 bridge survey");
    // Header 126, footer 15, each point 40: (500 - 141) / 40 and (717 - 141) / 40.
    const int perPage = paper ? 8 : 14;
    const std::size_t pages = (points.size() + perPage - 1) / perPage;
    ASSERT_EQ(run.printer.Pages.size(), pages);
    for (std::size_t page = 0; page < pages; ++page) {
      const auto lines = run.printer.PageText(page);
      const int onPage = page + 1 < pages ? perPage : 40 - perPage * static_cast<int>(pages - 1);
      EXPECT_EQ(CountLines(lines, Cols({{12, kHyphens106}})), onPage) << "page " << page + 1;
      ASSERT_GE(lines.size(), 5u);
      // The page's last point whole on it, then the footer.
      EXPECT_EQ(lines[lines.size() - 3], Cols({{50, "XC:  987654.5  "}, {66, "| HE:  220.125"}, {81, "| XC:  301020.988 "}}));
      EXPECT_EQ(lines.back(), Cols({{50, kFooter}})) << "page " << page + 1;
      EXPECT_LE(run.printer.LineSizes(page), PrintedPageLineSizes(true)) << "page " << page + 1;
      if (paper) {
        EXPECT_LE(run.printer.LineSizes(page), *paper) << "page " << page + 1;
      }
    }
  }
}

TEST(PrintedReport, GeographicColumnsAndCentredDescription) {
  PrintedJob run;
  PrintJob(run, GeographicJob(), {GeographicPoint(1)}, "ABCDE");
  ASSERT_EQ(run.printer.Pages.size(), 1u);
  const auto lines = run.printer.PageText(0);
  EXPECT_EQ(lines[8], Cols({{25, "Source Input From: Keyboard"}}));
  EXPECT_EQ(lines[9], Cols({{25, "Targer Output To : Screen"}}));
  EXPECT_EQ(lines[11], Cols({{63, "ABCDE"}}));  // 65 - 2.5, the half to even
  EXPECT_EQ(lines[13], Cols({{12, "Point Number"}, {28, "Point Description"}, {51, "Source L-L"},
                             {66, "| Vertical (f)"}, {81, "|"}, {87, "Target L-L"}}));
  EXPECT_EQ(lines[16], Cols({{47, "LT: 45 12 34.56700"}, {66, "|"}, {81, "| LT: 45 12 34.00000"}}));
  EXPECT_EQ(lines[17], Cols({{47, "LG:-93 05 30.12300"}, {66, "|"}, {81, "| LG:-93 05 30.00000"}}));
}

TEST(PrintedReport, NoPrinterIsReportedAndTheFileIsStillWritten) {
  PrintedJob run;
  run.printer.Refusal = "no printer is installed";
  PrintJob(run, PlaneJob(), PlanePoints(), "Route 12 bridge survey");
  EXPECT_NE(run.error.find("no printer is installed"), std::string::npos) << run.error;
  EXPECT_NE(run.error.find("without the printout"), std::string::npos) << run.error;
  EXPECT_TRUE(run.printer.Pages.empty());
  EXPECT_FALSE(run.printer.Ended);
  EXPECT_EQ(ReadBytes(run.dir / "r.rpt"), ReadBytes(FixturePath("output/report-short.rpt")));
}

}  // namespace
}  // namespace trevo::test
