// GetProjectionData's descriptions and GetProjectionFromText's lookups, in
// every form the window and the database batch jobs use them.

#include "engine_support.h"

namespace trevo::test {
namespace {

int16_t Lookup(Engine& e, const std::string& text, std::string* zone = nullptr) {
  std::string place = text, z = "?";
  const int16_t code = e.GetProjectionFromText(place, z);
  if (zone) *zone = z;
  return code;
}

TEST(Descriptions, EveryCutThePartsMakeWorks) {
  auto e = MakeEngine();
  for (const auto& row : TheCatalogue().Rows) {
    int16_t code = static_cast<int16_t>(row.Code);
    const std::string d = e->GetProjectionData(code);
    SCOPED_TRACE(d);
    ASSERT_NE(d.find(" -"), std::string::npos);
    EXPECT_EQ(d.substr(0, d.find(" -")), row.Name);  // the window cuts the name here
    const auto first = d.find('-'), second = d.find('-', first + 1);
    ASSERT_NE(second, std::string::npos);
    const std::string codeText = d.substr(first, second - first + 1);  // the batch jobs cut the code text here
    const auto colon = d.find(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_GT(colon, second) << "the name before ':' holds the code text";
    if (row.County) {
      EXPECT_EQ(std::abs(std::stoi(codeText)), row.County);
      if (row.Code < 103) {
        // The code text picks this very zone (RBT's CCS systems).
        std::string zone;
        EXPECT_EQ(Lookup(*e, codeText, &zone), row.Code);
        EXPECT_EQ(zone, row.StatePlaneZone);
      }
    }
  }
  int16_t code = 8;
  EXPECT_EQ(e->GetProjectionData(code).substr(0, 31), "Barrowmere County North -04N- T");
  code = 48;
  EXPECT_NE(e->GetProjectionData(code).find("-38L- Oblique Mercator:"), std::string::npos);
}

TEST(Descriptions, UndefinedCodesHaveNoDash) {
  auto e = MakeEngine();
  for (int16_t code : {int16_t{206}, int16_t{262}, int16_t{300}, int16_t{-5}, int16_t{999}}) {
    const std::string d = e->GetProjectionData(code);
    EXPECT_EQ(d.find(" -"), std::string::npos) << d;
  }
}

TEST(Lookup, TheFormsTheBatchJobsBuild) {
  auto e = MakeEngine();
  std::string zone;
  // Geodetics Special: name, blank, qualifier (often empty).
  EXPECT_EQ(Lookup(*e, "ABELIN ", &zone), 5);
  EXPECT_EQ(zone, "C");
  EXPECT_EQ(Lookup(*e, "Ashvale ", &zone), 7);
  EXPECT_EQ(zone, "S");
  // RBT: name, " County ", "Shore" for the oblique zone.
  EXPECT_EQ(Lookup(*e, "Fenwick County "), 22);
  EXPECT_EQ(Lookup(*e, "Fenwick County Shore"), 24);
  EXPECT_EQ(Lookup(*e, "Lake County ", &zone), 47);
  EXPECT_EQ(zone, "N");
  EXPECT_EQ(Lookup(*e, "Lake County Shore"), 48);
  EXPECT_EQ(Lookup(*e, "Sandvik County Shore"), 83);
  EXPECT_EQ(Lookup(*e, "Sandvik Oblique County Shore"), 83);
  // "Oblique" alone names the shore zone, never the mainland or the North zone.
  EXPECT_EQ(Lookup(*e, "LAKE OBLIQUE "), 48);
  EXPECT_EQ(Lookup(*e, "Sandvik County Oblique"), 83);
  // DWL: name, blank, zone name.
  EXPECT_EQ(Lookup(*e, "Sandvik North"), 80);
  EXPECT_EQ(Lookup(*e, "Sandvik Central"), 81);
  EXPECT_EQ(Lookup(*e, "Sandvik South"), 82);
  EXPECT_EQ(Lookup(*e, "Sandvik North Shore"), 83);
  EXPECT_EQ(Lookup(*e, "  sandvik    north   shore "), 83);
  EXPECT_EQ(Lookup(*e, "Lake North Shore"), 48);
  EXPECT_EQ(Lookup(*e, "Barrowmere South", &zone), 9);
  EXPECT_EQ(zone, "N");
  // Without a zone a multi-zone county answers its North code.
  for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{
           {"Barrowmere ", 8}, {"Corwen ", 16}, {"Fenwick ", 22}, {"Kestrel ", 39},
           {"Larchmont ", 49}, {"Sandvik ", 80}})
    EXPECT_EQ(Lookup(*e, name), code) << name;
  // Code texts.
  EXPECT_EQ(Lookup(*e, "-04N-"), 8);
  EXPECT_EQ(Lookup(*e, "-04S-"), 9);
  EXPECT_EQ(Lookup(*e, "-04-"), 8);
  EXPECT_EQ(Lookup(*e, "-69C-"), 81);
  EXPECT_EQ(Lookup(*e, "-87-"), 101);
  EXPECT_EQ(Lookup(*e, "-4n-"), 8);
}

TEST(Lookup, UnknownNamesAnswer103OrMore) {
  auto e = MakeEngine();
  std::string zone;
  for (const std::string text : {"Nowhere ", "OUT OF STATE", "", "-88-", "-04X-", "Abelin North",
                                 "Lake South", "Fenwick Central"}) {
    EXPECT_GE(Lookup(*e, text, &zone), 103) << text;
  }
}

}  // namespace
}  // namespace trevo::test
