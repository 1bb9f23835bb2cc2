// The DeLorme and Maptech records of single points, and what every exchange
// writer does with a name or number holding a comma or a double quote.

#include <gtest/gtest.h>

#include "core/state.h"
#include "formats/delimited/definitions.h"
#include "formats/delimited/delimited.h"
#include "formats/exchange/delorme.h"
#include "formats/exchange/fieldtext.h"
#include "formats/exchange/maptech.h"

namespace trevo::test {
namespace {

PointRecord Converted(double y, double x, const std::string& name, const std::string& number) {
  PointRecord p;
  p.TargetY = y;  // the engine's packed DDD.MMSSsss
  p.TargetX = x;
  p.PointName = name;
  p.PointNumber = number;
  return p;
}

TEST(DelormeBlock, ThreeLinesWithTwoDecimalsOfSeconds) {
  bool changed = false;
  EXPECT_EQ(DelormeBlock(Converted(45.1234567, -93.0915004, " MON 7 ", "7"), "ANCHOR", changed),
            "Begin Symbol\r\n451234.57,-930915.00,MON 7,ANCHOR\r\nEnd");
  EXPECT_FALSE(changed);
  // No name: two commas in a row before the symbol. Southern and western
  // values keep their signs, also under one degree.
  EXPECT_EQ(DelormeBlock(Converted(-0.3, -93.0915, "", "1"), "Blue Circle", changed),
            "Begin Symbol\r\n-03000.00,-930915.00,,Blue Circle\r\nEnd");
}

TEST(MaptechLine, QuotedNameAndNumberThenColourAndSymbol) {
  bool nameChanged = false, numberChanged = false;
  EXPECT_EQ(MaptechLine(Converted(45.1234567, -93.0915, "BRASS CAP ", " 101"), "ff", "3", nameChanged,
                        numberChanged),
            "45.2096019,-93.1541667,\"BRASS CAP\",\"101\",ff,3");
  // A blank name is an empty quoted field; southern and western values keep
  // their minus signs.
  EXPECT_EQ(MaptechLine(Converted(-12.3, -0.3, " ", "2"), "8000", "35", nameChanged, numberChanged),
            "-12.5000000,-0.5000000,\"\",\"2\",8000,35");
}

TEST(ExchangeFields, CommasAndQuotesNeverShiftTheFields) {
  const struct {
    const char* text;
    const char* written;
    bool changed;
  } cases[] = {
      {" MON 7 ", "MON 7", false},
      {"IRON PIN, SET", "IRON PIN; SET", true},
      {"6\" SPIKE", "6' SPIKE", true},
      {"\"A\",\"B\"", "'A';'B'", true},
  };
  DelimitedDefinitions defs;
  defs.InstallMaptechSource();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool changed = false;
    EXPECT_EQ(ExchangeFieldText(c.text, changed), c.written);
    EXPECT_EQ(changed, c.changed);

    // Each writer's record reads back with every field in its place.
    bool nameChanged = false, numberChanged = false;
    const std::string mxf =
        MaptechLine(Converted(45.3, -93.15, c.text, c.text), "ff", "3", nameChanged, numberChanged);
    EXPECT_EQ(nameChanged, c.changed);
    PointRecord back;
    ASSERT_TRUE(ReadDelimitedLine(mxf, defs.ActiveInput, back));
    EXPECT_EQ(back.PointName, c.written);
    EXPECT_EQ(back.PointNumber, c.written);
    EXPECT_EQ(back.Comment, "ff");
    EXPECT_EQ(back.AnythingElse, "3");

    const std::string block = DelormeBlock(Converted(45.3, -93.15, c.text, "1"), "ANCHOR", nameChanged);
    EXPECT_EQ(block, std::string("Begin Symbol\r\n453000.00,-931500.00,") + c.written + ",ANCHOR\r\nEnd");
  }
  EXPECT_EQ(ExchangeFieldNote(false, false), "");
  EXPECT_EQ(ExchangeFieldNote(true, false),
            "commas and double quotes in the name written as \";\" and \"'\"");
}

}  // namespace
}  // namespace trevo::test
