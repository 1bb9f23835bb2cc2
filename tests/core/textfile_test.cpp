#include "core/textfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>

#include "core/filesystem.h"
#include "core/mapsheets.h"
#include "core/state.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The share of the source read follows the lines taken, and is unknown for
// a source without a size.
TEST(TextReader, PercentReadFollowsTheLines) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "0123456789012345678\r\n";  // 21 bytes a line
  TextReader r;
  r.OpenBytes(bytes);
  EXPECT_EQ(r.PercentRead(), 0);
  std::string line;
  for (int i = 0; i < 500; ++i) r.ReadLine(line);
  EXPECT_EQ(r.PercentRead(), 50);
  while (!r.AtEndOfStream()) r.ReadLine(line);
  EXPECT_EQ(r.PercentRead(), 100);
  TextReader device(std::filesystem::path("/dev/null"));  // no size of its own, like a pipe
  EXPECT_EQ(device.PercentRead(), -1);
}

// Blocks of lines, each cut at a line end and its lines found from any
// byte on, hold the lines ReadLine reads one by one: whatever the block's
// size, wherever its slices start, however the lines end.
TEST(TextReader, BlocksOfLinesHoldTheLinesReadOneByOne) {
  struct Case {
    const char* name;
    std::string bytes;
    bool loneLf;
  };
  const Case cases[] = {
      {"CR LF", "a,1\r\nbb,2\r\n\r\nccc,3\r\n", true},
      {"CR and LF alone", "a\rb\n\nc\r\r\nd\n\r", true},
      {"a last line without an end", "a,1\r\nb,2", true},
      {"CR last", "a\r", true},
      {"a lone LF kept in its line", "a\nb\r\nc\n\rd\n\n\r\ne", false},
      {"a byte-order mark", "\xEF\xBB\xBFx,1\r\ny,2\n", true},
      {"a line longer than a block", std::string(300, 'x') + "\r\ny\r\n" + std::string(70, 'z'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected;
    TextReader one;
    one.OpenBytes(c.bytes);
    one.SetLoneLfEndsLine(c.loneLf);
    while (!one.AtEndOfStream()) expected.push_back(one.ReadLine());
    for (const std::size_t size : {1, 2, 3, 5, 64, 1000}) {
      for (const std::size_t unit : {1, 2, 3, 7, 4096}) {
        SCOPED_TRACE("blocks of " + std::to_string(size) + ", slices of " + std::to_string(unit));
        TextReader r;
        r.OpenBytes(c.bytes);
        r.SetLoneLfEndsLine(c.loneLf);
        std::vector<std::string> lines;
        std::string block, all;
        while (!r.AtEndOfStream()) {
          r.ReadLines(block, size);
          ASSERT_FALSE(block.empty());
          all += block;
          const LineCutter cutter(block, c.loneLf);
          for (std::size_t from = 0; from < block.size(); from += unit) {
            for (std::size_t at = cutter.LineStartFrom(from); at < std::min(from + unit, block.size());)
              lines.emplace_back(cutter.NextLine(at));
          }
        }
        EXPECT_FALSE(r.Failed());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(all, c.bytes.substr(c.bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0));
      }
    }
  }
}

TEST(TextFiles, LinesAreWrittenWithCrLfAndFormFeedAlone) {
  TempDir dir;
  TextWriter w(dir / "out.txt", OpenMode::kReplace);
  ASSERT_TRUE(w.IsOpen());
  EXPECT_TRUE(w.WriteLine("one"));
  EXPECT_TRUE(w.Write("\f"));
  EXPECT_TRUE(w.WriteLine("\x97"));  // em dash of the single-byte set, as it is
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "one\r\n\f\x97\r\n");

  TextWriter a(dir / "out.txt", OpenMode::kAppend);
  EXPECT_TRUE(a.WriteLine("two"));
  EXPECT_TRUE(a.Close());
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "one\r\n\f\x97\r\ntwo\r\n");
}

TEST(TextFiles, ALineEndsAtCrLfCrOrLfUnlessTheLfIsADelimiter) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "a\r\nb\rc\nd\r\n\r\nlast");
  TextReader r(dir / "in.txt");
  ASSERT_TRUE(r.IsOpen());
  std::vector<std::string> lines;
  while (!r.AtEndOfStream()) lines.push_back(r.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "last"}));
  EXPECT_EQ(r.LineNumber(), 6);
  EXPECT_EQ(r.ReadLine(), "");

  TextReader keep(dir / "in.txt");
  keep.SetLoneLfEndsLine(false);
  lines.clear();
  while (!keep.AtEndOfStream()) lines.push_back(keep.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\nd", "", "last"}));
  EXPECT_FALSE(keep.Failed());

  // The next file opened with the same reader (the next job's source) ends
  // its lines at a lone LF again.
  ASSERT_TRUE(keep.Open(dir / "in.txt"));
  lines.clear();
  while (!keep.AtEndOfStream()) lines.push_back(keep.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "last"}));
}

// Line ends are looked for eight bytes at a time: every place in a word and
// across words, each kind of line end, with and without lone LFs ending lines.
TEST(TextFiles, ALineEndIsFoundWhereverItStands) {
  for (std::size_t length = 0; length <= 20; ++length) {
    for (const std::string end : {"\r", "\n", "\r\n"}) {
      std::string text;
      std::vector<std::string> expected, kept;
      for (std::size_t i = 0; i < 3; ++i) {
        const std::string line(length + i, static_cast<char>('a' + i));
        text += line + end;
        expected.push_back(line);
      }
      text += "tail";
      expected.push_back("tail");
      for (const bool lf : {true, false}) {
        SCOPED_TRACE("length " + std::to_string(length) + (lf ? "" : ", a lone LF in the line"));
        TextReader r;
        ASSERT_TRUE(r.OpenBytes(text));
        r.SetLoneLfEndsLine(lf);
        std::vector<std::string> lines;
        while (!r.AtEndOfStream()) lines.push_back(r.ReadLine());
        if (lf || end != "\n") {
          EXPECT_EQ(lines, expected);
        } else {
          EXPECT_EQ(lines.size(), 1u);
          EXPECT_EQ(lines[0], text);
        }
      }
    }
  }
}

TEST(TextFiles, AByteOrderMarkAtTheStartIsSkipped) {
  TextReader r;
  ASSERT_TRUE(r.OpenBytes("\xEF\xBB\xBFY,X\n\xEF\xBB\xBF"));
  EXPECT_EQ(r.ReadLine(), "Y,X");
  EXPECT_EQ(r.ReadLine(), "\xEF\xBB\xBF");  // only at the start
  ASSERT_TRUE(r.OpenBytes("\xEF\xBB"));
  EXPECT_EQ(r.ReadLine(), "\xEF\xBB");
  ASSERT_TRUE(r.OpenBytes(""));
  EXPECT_TRUE(r.AtEndOfStream());
}

TEST(TextFiles, FailuresAreKeptAndReported) {
  TempDir dir;
  TextReader missing;
  EXPECT_FALSE(missing.Open(dir / "nope.txt"));
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_TRUE(missing.AtEndOfStream());
  EXPECT_FALSE(missing.Open(dir.path()));  // a folder is no file

  TextWriter noFolder;
  EXPECT_FALSE(noFolder.Open(dir / "no" / "such.txt", OpenMode::kReplace));

  // A full disk: the write or the final flush fails, and Close says so.
  TextWriter full("/dev/full", OpenMode::kAppend);
  ASSERT_TRUE(full.IsOpen());
  for (int i = 0; i < 10000 && full.Ok(); ++i) full.WriteLine("0123456789");
  EXPECT_FALSE(full.Close());
  EXPECT_FALSE(full.Error().empty());
}

// A file that stops taking bytes part way through a record (a file-size
// limit here, a full disk alike) ends at the last whole record marked, and
// the writer says how many points that holds; without marks the file keeps
// what it took. Records of 30 bytes, three points each, a limit of 1000 bytes.
TEST(TextFiles, AFailedWriteEndsTheFileAtItsLastWholeRecord) {
  TempDir dir;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  limit.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string record = std::string(28, 'x') + "\r\n";
  struct Case {
    const char* name;
    bool marked;
    std::size_t pieces;  // records handed over in one Write
    std::size_t size;    // the file's size after Close
    int64_t points;
  } cases[] = {
      {"one record at a time", true, 1, 990, 99},
      {"ten records at a time", true, 10, 900, 90},
      {"no marks", false, 1, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir / c.name;
    TextWriter w(path, OpenMode::kReplace);
    ASSERT_TRUE(w.IsOpen());
    int64_t points = 0;
    // Up to 10,000 writes: more than the writer holds before it writes.
    for (int i = 0; i < 10000 && w.Ok(); ++i) {
      std::string piece;
      for (std::size_t k = 0; k < c.pieces; ++k) piece += record;
      w.Write(piece);
      points += 3 * static_cast<int64_t>(c.pieces);
      if (c.marked && w.Ok()) w.Mark(points);
    }
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(w.Error(), "File too large");
    EXPECT_EQ(std::filesystem::file_size(path), c.size);
    EXPECT_EQ(w.MarkedPoints(), c.points);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
}

TEST(TextFiles, AtomicWriteReplacesOnlyWhenComplete) {
  TempDir dir;
  auto target = dir / "Trevo.cdf";
  WriteBytes(target, "old");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target, "new\r\n", &error)) << error;
  EXPECT_EQ(ReadBytes(target), "new\r\n");

  // A folder that holds something cannot be replaced by a file: the rename
  // fails, nothing is left behind and the folder is untouched.
  auto blocked = dir / "blocked.cdf";
  std::filesystem::create_directory(blocked);
  WriteBytes(blocked / "keep", "k");
  EXPECT_FALSE(WriteFileAtomically(blocked, "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(blocked / "keep"), "k");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 2);  // Trevo.cdf and blocked.cdf, no temporary file
  EXPECT_FALSE(WriteFileAtomically(dir / "no" / "such.cdf", "x", &error));
}

TEST(FileSystemService, NamesAndFolders) {
  FileSystem fs;
  EXPECT_EQ(fs.GetParentFolderName("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(fs.GetBaseName("/a/b/c.d.txt"), "c.d");
  EXPECT_EQ(fs.GetExtensionName("/a/b/c.TXT"), "TXT");
  EXPECT_EQ(fs.GetExtensionName("/a/b/c"), "");
  EXPECT_EQ(fs.BuildPath("/a", "b.txt"), "/a/b.txt");
  EXPECT_EQ(fs.BuildPath("", "b.txt"), "b.txt");

  TempDir dir;
  std::string sub = fs.BuildPath(dir.path().string(), "x/y");
  EXPECT_FALSE(fs.FolderExists(sub));
  EXPECT_TRUE(fs.CreateFolder(sub));
  EXPECT_TRUE(fs.FolderExists(sub));
  EXPECT_FALSE(fs.FileExists(sub));

  WriteBytes(dir / "seed.cdf", "seed");
  WriteBytes(dir / "mine.cdf", "mine");
  EXPECT_FALSE(fs.CopyFile((dir / "seed.cdf").string(), (dir / "mine.cdf").string(), false));
  EXPECT_EQ(ReadBytes(dir / "mine.cdf"), "mine");  // never over an existing file
  EXPECT_TRUE(fs.CopyFile((dir / "seed.cdf").string(), (dir / "copy.cdf").string(), false));
  EXPECT_EQ(ReadBytes(dir / "copy.cdf"), "seed");
}

TEST(FileSystemService, ListingAndSameFile) {
  FileSystem fs;
  TempDir dir;
  for (const char* n : {"ABC1.csv", "abc2.CSV", "ABC12.csv", "ABC1.txt", "XYZ1.csv"}) WriteBytes(dir / n, "");
  EXPECT_EQ(fs.ListFolder(dir.path().string(), "ABC?.csv"), (std::vector<std::string>{"ABC1.csv", "abc2.CSV"}));

  std::filesystem::create_symlink(dir / "ABC1.csv", dir / "link.csv");
  std::string a = (dir / "ABC1.csv").string();
  EXPECT_TRUE(fs.SameFile(a, (dir / "link.csv").string()));
  EXPECT_TRUE(fs.SameFile(a, (dir / "." / "ABC1.csv").string()));
  EXPECT_FALSE(fs.SameFile(a, (dir / "XYZ1.csv").string()));
  EXPECT_FALSE(fs.SameFile(a, (dir / "absent.csv").string()));
}

TEST(MapSheets, ListAndGeodeticFileTest) {
  TempDir dir;
  WriteBytes(dir / "sheets.txt", "# names\nABC1\r\nABC_XY2\n\ncsv\n");
  std::string list, error;
  ASSERT_TRUE(LoadMapSheetList((dir / "sheets.txt").string(), list, &error)) << error;
  EXPECT_EQ(list, "ABC1~ABC_XY2~csv");
  EXPECT_TRUE(IsMapSheetFile(list, "/data/abc_xy2.CSV"));
  EXPECT_FALSE(IsMapSheetFile(list, "/data/ABC1.txt"));
  EXPECT_TRUE(IsMapSheetFile(list, "/data/ABC.csv"));  // part of a sheet's name
  EXPECT_FALSE(IsMapSheetFile(list, "/data/XYZ1.csv"));
  EXPECT_FALSE(IsMapSheetFile(list, "/data/.csv"));
  EXPECT_FALSE(LoadMapSheetList((dir / "none.txt").string(), list, &error));
}

TEST(ProgramState, ResetAndDefaults) {
  PointRecord point;
  point.PointName = "X";
  point.PointNumber = "17";
  point.SourceY = 5;
  point.Elevation = 3;
  point.Comment = "c";
  point.Reset();
  EXPECT_EQ(point.PointName, std::string(30, ' '));
  EXPECT_EQ(point.PhField, "   ");
  EXPECT_EQ(point.OwField, "    ");
  EXPECT_EQ(point.Elevation, 0);
  EXPECT_EQ(point.Comment, "");
  EXPECT_EQ(point.PointNumber, "17");  // left to the reader
  EXPECT_EQ(point.SourceY, 5);

  AppState state;

  state.Job.SourceFormat = 3;
  state.Job.NextPointNumber = 40;
  state.Job.AdjustmentYear.Y2007 = true;
  state.BatchMode = BatchKind::kQuietBatch;
  SetDefaults(state, "A1~csv");
  EXPECT_EQ(state.Job.SourceFormat, -1);
  EXPECT_EQ(state.Job.NextPointNumber, 1);
  EXPECT_FALSE(state.Job.AdjustmentYear.Y2007);
  EXPECT_EQ(state.BatchMode, BatchKind::kInteractive);
  EXPECT_EQ(state.Job.WaypointNameSource.str(), "PN");
  EXPECT_EQ(state.Job.DeLormeSymbolIndex, 22);
  EXPECT_EQ(state.MapSheetList, "A1~csv");
  ASSERT_EQ(state.StartDate.size(), 10u);
  EXPECT_EQ(state.StartDate[2], '/');
  EXPECT_EQ(state.StartTime.substr(5), ":00");

  FixedText<2> two("ABC");
  EXPECT_EQ(two.str(), "AB");
  two = "P";
  EXPECT_EQ(two.str(), "P ");
}

TEST(ProgramState, CodeClasses) {
  EXPECT_TRUE(IsGeographic(0) && IsGeographic(103) && !IsGeographic(1));
  EXPECT_TRUE(IsUtm(1) && IsUtm(104) && !IsUtm(264));
  EXPECT_TRUE(IsStatePlane(4) && IsStatePlane(105) && !IsStatePlane(5));
  EXPECT_TRUE(IsCountyOrProject(263) && IsUserDefined(263) && IsCountyOrProject(268));
  EXPECT_TRUE(IsNad27(264) && IsNad27(265) && !IsNad27(266));
  EXPECT_FALSE(IsCountyOrProject(264) || IsCountyOrProject(265) || IsStatePlane(264) || IsUtm(265));
  EXPECT_TRUE(IsValidForOrdinaryJob(268) && !IsValidForOrdinaryJob(269) && !IsValidForOrdinaryJob(-1));
}

}  // namespace
}  // namespace trevo
