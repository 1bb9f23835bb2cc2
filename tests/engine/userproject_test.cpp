// The user-defined project (code 263): stored, edited through the chooser,
// described as "name~data", resolved by TrevoVert.

#include <GeographicLib/TransverseMercator.hpp>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/userstore.h"
#include "engine_support.h"

namespace trevo::test {
namespace {

// A scripted chooser: picks a code, and edits the project when told to.
class FakeChooser : public ProjectionChooser {
 public:
  std::optional<int16_t> Pick;
  std::optional<UserProject> Edit;
  int16_t SeenCurrent = -99;
  std::string SeenTitle;
  std::size_t SeenEntries = 0;
  std::optional<int16_t> ChooseProjection(const std::vector<ProjectionEntry>& entries,
                                          int16_t current, const std::string& title,
                                          UserProject& project, bool& changed) override {
    SeenCurrent = current;
    SeenTitle = title;
    SeenEntries = entries.size();
    if (Edit) {
      project = *Edit;
      changed = true;
    }
    return Pick;
  }
};

UserProject Project(bool meters) {
  UserProject p;
  p.Name = "Bridge 12 Site";
  p.Method = "tmerc";
  p.OriginLatitude = 46.5;
  p.CentralMeridian = -94.25;
  p.ScaleFactor = 1.00002;
  p.FalseEasting = meters ? 50000 : 150000;
  p.FalseNorthing = meters ? 10000 : 30000;
  p.Meters = meters;
  return p;
}

TEST(UserProject, NoneSelected) {
  TempDir dir;
  auto e = MakeEngine((dir / "user.txt").string());
  int16_t code = -263;
  EXPECT_EQ(e->GetProjectionData(code), "None Selected");
  EXPECT_EQ(Vert(*e, 0, 46.6, -94.3, "0", "263").Status, 3);
  int16_t three = 3;
  EXPECT_NE(e->ErrorText(three).find("None Selected"), std::string::npos);
  EXPECT_NE(e->CheckJob("263", "0").find("None Selected"), std::string::npos);
}

TEST(UserProject, EditedThroughTheChooserStoredAndResolved) {
  TempDir dir;
  const auto file = (dir / "data" / "user.txt").string();
  auto e = MakeEngine(file);
  FakeChooser chooser;
  e->SetChooser(&chooser);
  chooser.Pick = 263;
  chooser.Edit = Project(true);
  std::string buffer = "25M";
  EXPECT_EQ(e->SelectProjection(buffer, "Select the Target Projection"), 263);
  EXPECT_EQ(chooser.SeenCurrent, 25);
  EXPECT_EQ(chooser.SeenTitle, "Select the Target Projection");
  EXPECT_EQ(chooser.SeenEntries, TheCatalogue().Rows.size() + 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  int16_t code = -263;
  EXPECT_EQ(e->GetProjectionData(code), "Bridge 12 Site~263M");
  // The data text resolves to the stored project, in meters, on NAD27.
  const Result r = Vert(*e, 0, 46.6, -94.3, "103", "263M");
  ASSERT_EQ(r.Status, 0);
  GeographicLib::TransverseMercator tm(6378206.4, (6378206.4 - 6356583.8) / 6378206.4, 1.00002);
  double x, y, x0, y0, g, k;
  tm.Forward(-94.25, 46.5, -94.25, x0, y0, g, k);
  tm.Forward(-94.25, 46.6, -94.3, x, y, g, k);
  EXPECT_NEAR(r.X, x + 50000, 1e-4);
  EXPECT_NEAR(r.Y, y - y0 + 10000, 1e-4);

  // A new engine reads the stored project back.
  auto again = MakeEngine(file);
  EXPECT_EQ(again->GetProjectionData(code), "Bridge 12 Site~263M");
  int16_t plain = 263;
  EXPECT_EQ(again->GetProjectionData(plain).substr(0, 27), "User Defined Project -263- ");

  // Editing it again takes effect at once, and feet projects say "263".
  chooser.Edit = Project(false);
  EXPECT_EQ(e->SelectProjection(buffer, "Select the Source Projection"), 263);
  EXPECT_EQ(e->GetProjectionData(code), "Bridge 12 Site~263");
  const Result feet = Vert(*e, 0, 46.6, -94.3, "103", "263");
  ASSERT_EQ(feet.Status, 0);
  EXPECT_NEAR(feet.X * kUsFoot, x + 150000 * kUsFoot, 1e-4);
}

TEST(UserProject, CancelledChooserKeepsTheCurrentCode) {
  auto e = MakeEngine();
  FakeChooser chooser;
  e->SetChooser(&chooser);
  std::string buffer = "17";
  EXPECT_EQ(e->SelectProjection(buffer, "Select the Source Projection"), 17);
  buffer = "-1";
  EXPECT_EQ(e->SelectProjection(buffer, "Select the Source Projection"), -1);
  chooser.Pick = 3;
  EXPECT_EQ(e->SelectProjection(buffer, "Select the Source Projection"), 3);
}

TEST(UserProject, RoundNumbersSurviveTheStore) {
  // Values such as 500000 or 2000000 must come back from the file as written.
  TempDir dir;
  const auto file = (dir / "user.txt").string();
  UserProject p = Project(false);
  p.Method = "lcc";
  p.StandardParallel1 = 45.5;
  p.StandardParallel2 = 46.75;
  p.ScaleFactor = 1;
  p.FalseEasting = 500000;
  p.FalseNorthing = 2000000;
  p.OriginLatitude = 0.0000001;
  std::string error;
  ASSERT_TRUE(engine::SaveUserProject(file, p, error)) << error;
  const auto back = engine::LoadUserProject(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FalseEasting, 500000);
  EXPECT_EQ(back->FalseNorthing, 2000000);
  EXPECT_EQ(back->OriginLatitude, 0.0000001);
  EXPECT_EQ(back->Method, "lcc");
  auto e = MakeEngine(file);
  int16_t code = 263;
  EXPECT_NE(e->GetProjectionData(code).find("x_0 500000 usft"), std::string::npos);
}

TEST(UserProject, BrokenStoreCountsAsNoneSelected) {
  TempDir dir;
  WriteBytes(dir / "user.txt", "Name=x\nMethod=merc\n");
  auto e = MakeEngine((dir / "user.txt").string());
  int16_t code = -263;
  EXPECT_EQ(e->GetProjectionData(code), "None Selected");
  std::string error;
  UserProject bad = Project(false);
  bad.Name = "a~b";
  EXPECT_FALSE(engine::SaveUserProject((dir / "user.txt").string(), bad, error));
  EXPECT_FALSE(error.empty());
}

TEST(UserProject, TwoProgramsSavingAtOnceLeaveOneWholeProject) {
  TempDir dir;
  const auto file = (dir / "user.txt").string();
  UserProject a = Project(false), b = Project(true);
  a.Name = "Site A";
  b.Name = "Site B";
  // Two processes, as two running programs would be.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  std::string error;
  bool ok = true;
  for (int i = 0; i < 200; ++i) ok = engine::SaveUserProject(file, child == 0 ? a : b, error) && ok;
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(ok) << error;
  EXPECT_EQ(status, 0);
  const auto back = engine::LoadUserProject(file);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Name == "Site A" || back->Name == "Site B");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST(UserProject, StoreReadsWithAnyLineEndAndAByteOrderMark) {
  TempDir dir;
  const auto file = (dir / "user.txt").string();
  std::string error;
  ASSERT_TRUE(engine::SaveUserProject(file, Project(true), error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Meters=1\r\n"), std::string::npos);
  std::string lf, cr;
  for (char c : text) {
    if (c == '\r') continue;
    lf += c;
    cr += c == '\n' ? '\r' : c;
  }
  for (const std::string& bytes : {"\xEF\xBB\xBF" + text, lf, "\xEF\xBB\xBF" + cr}) {
    WriteBytes(file, bytes);
    const auto back = engine::LoadUserProject(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Bridge 12 Site");
    EXPECT_TRUE(back->Meters);
  }
}

}  // namespace
}  // namespace trevo::test
