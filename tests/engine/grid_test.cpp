// Which NADCON grid the engine uses, and that a damaged one is refused before
// a job rather than failing every point as "outside the grid".

#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "core/sha256.h"
#include "engine_support.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

// A NAD27 -> NAD83 point in the state and what the good grid gives for it.
Result Shift(Engine& e) { return Vert(e, 0, 47.0, -93.0, "103", "0"); }

std::unique_ptr<Engine> EngineWith(const std::string& gridFile, const std::string& shipped = "") {
  std::string error;
  auto e = CreateEngine("TrevoX.Trvo", EngineSettings{CataloguePath(), gridFile, "", shipped}, &error);
  EXPECT_TRUE(e) << error;
  return e;
}

// PROJ_DATA and PROJ_LIB name only the given folder (or none) while it lives.
class ProjFolder {
 public:
  explicit ProjFolder(const fs::path& dir) {
    for (const char* name : {"PROJ_DATA", "PROJ_LIB", "HOME"}) {
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    }
    // PROJ still needs its proj.db.
    setenv("PROJ_DATA", (dir.string() + ":/usr/share/proj").c_str(), 1);
    unsetenv("PROJ_LIB");
    setenv("HOME", dir.c_str(), 1);
  }
  ~ProjFolder() {
    unsetenv("PROJ_DATA");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(Grid, DamagedOrCutShortIsRefusedAtConvertLikeAMissingOne) {
  TempDir dir;
  const std::string good = ReadBytes(GridPath());
  ASSERT_GT(good.size(), 100000u);
  std::string flipped = good;
  for (size_t i = good.size() - 3000; i < good.size() - 2000; ++i) flipped[i] = static_cast<char>(~flipped[i]);
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut to its header", good.substr(0, 4096)},
      {"bytes overwritten near the end", flipped},
      {"not a grid at all", std::string(good.size(), 'x')},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / "us_noaa_conus.tif";
    WriteBytes(file, c.Bytes);
    auto e = EngineWith(file.string());
    const std::string refusal = e->CheckJob("103", "2");
    EXPECT_NE(refusal.find("damaged or incomplete"), std::string::npos) << c.What << ": " << refusal;
    EXPECT_NE(refusal.find(file.string()), std::string::npos) << c.What;
    EXPECT_EQ(Shift(*e).Status, 4) << c.What;
    EXPECT_EQ(e->CheckJob("0", "2"), "") << c.What << ": the same datum needs no grid";
  }
}

TEST(Grid, ANameIsUsedExactlyAsTheFileItNames) {
  TempDir dir;
  auto reference = EngineWith(GridPath());
  const Result want = Shift(*reference);
  ASSERT_EQ(want.Status, 0);
  for (const std::string name : {"@us_noaa_conus.tif", "grid with blanks.tif", "quote\" and blank.tif",
                                 "sub dir/@g.tif"}) {
    const fs::path file = dir / name;
    fs::create_directories(file.parent_path());
    fs::copy_file(GridPath(), file);
    auto e = EngineWith(file.string());
    EXPECT_EQ(e->CheckJob("103", "2"), "") << name;
    const Result got = Shift(*e);
    EXPECT_EQ(got.Status, 0) << name;
    EXPECT_DOUBLE_EQ(got.Y, want.Y) << name;
    EXPECT_DOUBLE_EQ(got.X, want.X) << name;
  }
  // "@" names a file, never an optional grid: a missing one is refused.
  auto optional = EngineWith("@" + (dir / "none.tif").string());
  EXPECT_NE(optional->CheckJob("103", "2").find("not found"), std::string::npos);
  EXPECT_EQ(Shift(*optional).Status, 4);

  // A relative name is taken from the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  auto relative = EngineWith("@us_noaa_conus.tif");
  fs::current_path(before);
  EXPECT_EQ(relative->CheckJob("103", "2"), "");
  EXPECT_EQ(Shift(*relative).Status, 0);
}

TEST(Grid, SearchOrderSettingAloneThenProjFoldersThenTheShippedCopy) {
  TempDir dir;
  const fs::path proj = dir / "proj", shipped = dir / "share/grids/us_noaa_conus.tif";
  fs::create_directories(proj);
  fs::create_directories(shipped.parent_path());
  fs::copy_file(GridPath(), shipped);
  ProjFolder only(proj);

  // Nothing in PROJ's folders: the shipped copy.
  auto fromShipped = EngineWith("", shipped.string());
  EXPECT_EQ(fromShipped->CheckJob("103", "2"), "");
  EXPECT_EQ(Shift(*fromShipped).Status, 0);

  // A setting is used alone: missing, it is never replaced by the shipped copy.
  auto setting = EngineWith((dir / "nowhere.tif").string(), shipped.string());
  EXPECT_NE(setting->CheckJob("103", "2").find("nowhere.tif"), std::string::npos);

  // A damaged grid found first in PROJ_DATA is refused, never passed over.
  WriteBytes(proj / "us_noaa_conus.tif", ReadBytes(GridPath()).substr(0, 60000));
  auto damaged = EngineWith("", shipped.string());
  const std::string refusal = damaged->CheckJob("103", "2");
  EXPECT_NE(refusal.find((proj / "us_noaa_conus.tif").string()), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("damaged"), std::string::npos) << refusal;

  // A good one there is used before the shipped copy (which may then go).
  fs::copy_file(GridPath(), proj / "us_noaa_conus.tif", fs::copy_options::overwrite_existing);
  fs::remove(shipped);
  auto fromProj = EngineWith("", shipped.string());
  EXPECT_EQ(fromProj->CheckJob("103", "2"), "");
  EXPECT_EQ(Shift(*fromProj).Status, 0);
}

TEST(Grid, TheProjectsOwnCopyIsNoaasGrid) {
  // The copy in data/grids/ has the checksum and size its note records for
  // NOAA's file, and so has the grid the tests read when it is another file.
  const std::string note = ReadBytes(DataDir() / "grids/NOTE.md");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(note, m, std::regex("SHA-256: `([0-9a-f]{64})`\\s+\\(([0-9 ]+) bytes\\)")))
      << "data/grids/NOTE.md gives no SHA-256 and size";
  const std::string recorded = m[1];
  const std::string bytes = std::regex_replace(m[2].str(), std::regex(" "), "");
  const fs::path own = DataDir() / "grids/us_noaa_conus.tif";
  ASSERT_TRUE(fs::is_regular_file(own)) << own;
  EXPECT_EQ(FileSha256Hex(own).value_or("cannot be read"), recorded) << own;
  EXPECT_EQ(std::to_string(fs::file_size(own)), bytes) << own;
  if (!fs::equivalent(own, GridPath())) {
    EXPECT_EQ(FileSha256Hex(GridPath()).value_or("cannot be read"), recorded) << GridPath();
  }
}

}  // namespace
}  // namespace trevo::test
