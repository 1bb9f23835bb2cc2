// A GIS source in another system than the one chosen: the window says which
// it is in and chooses it, so that the next Convert reads the file.

#include <gtest/gtest.h>

#include "formats/gis/gislibrary.h"
#include "job/job_fixture.h"

namespace trevo::test {
namespace {

TEST_F(JobTest, AGisSourceInAnotherSystemHasItsSystemChosen) {
  gis::UseModuleFile((BinDir().parent_path() / "lib" / "trevo" / gis::kModuleName).string());
  const std::string in = File("in.csv", "45.3,93.15,A,1\r\n46.03,94.12,B,2\r\n");
  window->btnDD.SetValue(true);
  Setup(kSrcDelimited, kTgtShapefile, in, Path("spc.shp"), 0, 3, 'E', 'M');
  Convert();
  ASSERT_TRUE(std::filesystem::exists(Path("spc.dbf")));
  ui.Boxes.clear();
  // Read as South in feet: refused, and Central in metres is chosen.
  window->Shown = false;  // the files are named, not asked for
  Setup(kSrcShapefile, kTgtDelimited, Path("spc.shp"), Path("back.csv"), 4, 0, 'E', 'E');
  Convert();
  ASSERT_FALSE(ui.Boxes.empty());
  EXPECT_NE(ui.Boxes.back().Text.find("; choose source projection 3 (Kestava State Plane Central NAD83 (metres)). "
                                      "It is chosen now"),
            std::string::npos)
      << ui.Boxes.back().Text;
  EXPECT_EQ(window->txtSourceProjection.Text(), "3M");
  EXPECT_TRUE(window->btnSourceMetric.Value());
  EXPECT_FALSE(std::filesystem::exists(Path("back.csv")));
  ui.Boxes.clear();
  Convert();
  EXPECT_TRUE(std::filesystem::exists(Path("back.csv"))) << (ui.Boxes.empty() ? "" : ui.Boxes.back().Text);
}

}  // namespace
}  // namespace trevo::test
