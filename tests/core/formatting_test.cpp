#include "core/formatting.h"

#include <gtest/gtest.h>

namespace trevo {
namespace {

struct SplitCase {
  double value;
  char form;
  int accuracy;
  const char* deg;
  const char* min;
  const char* sec;
  double decimal;
  const char* note;
};

TEST(SplitAngle, Table) {
  const SplitCase cases[] = {
      {45.1234567, 'O', 0, "45", "12", "34.56700", 45 + 12 / 60.0 + 34.567 / 3600, "engine output"},
      {-93.0530123, 'O', 0, "-93", "05", "30.12300", -(93 + 5 / 60.0 + 30.123 / 3600), "west longitude"},
      {451234.567, 'O', 0, "45", "12", "34.56700", 45 + 12 / 60.0 + 34.567 / 3600, "DDDMMSS packing"},
      {45.1259999996, 'O', 0, "45", "13", "00.00000", 45 + 12 / 60.0 + 59.999996 / 3600, "seconds carry"},
      {45.5959999996, 'O', 0, "46", "00", "00.00000", 45 + 59 / 60.0 + 59.999996 / 3600, "minutes carry"},
      {3595959.999996, 'O', 0, "0", "00", "00.00000", 359 + 59 / 60.0 + 59.999996 / 3600, "degrees wrap"},
      {45.1234567, 'O', 5, "45", "12", "35.", 45 + 12 / 60.0 + 34.567 / 3600, "index 5 keeps the point"},
      {45.1234567, 'O', 3, "45", "12", "34.57", 45 + 12 / 60.0 + 34.567 / 3600, "index 3"},
      {-0.3, 'O', 0, "-0", "30", "00.00000", -0.5, "under one degree keeps its sign"},
      {0.3, 'O', 0, "0", "30", "00.00000", 0.5, "under one degree"},
      {45.1234, 'S', 0, "45", "12", "34", 451234, "S: cut from the general form"},
      {451234.5, 'S', 0, "45", "12", "34.5", 451234.5, "S: DDDMMSS"},
      {-0.3, 'S', 0, "-0", "30", "00", 3000, "S under one degree"},
      {4512.575, 'M', 0, "45", "12.575", "", 4512.575, "M"},
      {5.25, 'M', 0, "0", "5.25", "", 5.25, "M under one degree keeps every minute digit"},
      {-30.5, 'M', 0, "-0", "30.5", "", 30.5, "M under one degree, negative"},
      {0.0005, 'S', 0, "0", "", "5", 5, "S under one degree keeps its seconds"},
      {0.00125, 'S', 0, "0", "", "12.5", 12.5, "S seconds with decimals under one minute"},
      {0.0105, 'S', 0, "0", "1", "05", 105, "S one minute: the window holds one digit"},
      {0.0005, 'O', 0, "0", "00", "05.00000", 5.0 / 3600, "O under one minute"},
      {4512, 'M', 0, "45", "12", "", 4512, "M without decimals"},
      {-3012.5, 'M', 0, "-30", "12.5", "", 3012.5, "M negative"},
      {-93.25, 'D', 0, "-93.25", "", "", 93.25, "D"},
      {-0.25, 'D', 0, "-0.25", "", "", 0.25, "D under one degree"},
  };
  for (const auto& c : cases) {
    AngleParts p = SplitAngle(c.value, c.form, c.accuracy);
    EXPECT_EQ(p.DegText, c.deg) << c.note;
    EXPECT_EQ(p.MinText, c.min) << c.note;
    EXPECT_EQ(p.SecText, c.sec) << c.note;
    EXPECT_NEAR(p.DecimalDegrees, c.decimal, 1e-9) << c.note;
  }
}

TEST(SplitAngle, SecondsPatterns) {
  const char* expected[] = {"00.00000", "00.0000", "00.000", "00.00", "00.0", "00."};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SecondsPattern(i), expected[i]);
  EXPECT_EQ(SplitAngle(45.1203, 'O', 2).SecText, "03.000");  // leading zero kept
}

TEST(RoundToAccuracy, Table) {
  struct Case { double value; int index; const char* expected; };
  const Case cases[] = {
      {1234.5678, 0, "1234.568"}, {1234.5678, 1, "1234.57"}, {1234.5678, 2, "1234.6"},
      {1234.5, 3, "1234"},        // half to even
      {1235.5, 3, "1236"},
      {1255, 4, "1260"},          {1245, 4, "1240"},
      {1250, 5, "1200"},          {-1351, 5, "-1400"},
      {-12.3, 0, "-12.300"},
      {1.0005, 0, "1.000"},       // stored just below the half
      {2.0005, 0, "2.001"},       // stored just above it
      {0.0625, 1, "0.06"},        // an exact half goes to even
      {0, 0, "0.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToAccuracy(c.value, c.index), c.expected) << c.value << " @" << c.index;
}

TEST(Alignment, PointsLineUp) {
  EXPECT_EQ(AlignOnPoint(1234.56789), "1234.567");  // cut, not rounded
  EXPECT_EQ(AlignOnPoint(1234.5), "1234.5  ");
  EXPECT_EQ(AlignOnPoint(1234), "1234    ");
  EXPECT_EQ(AlignOnPoint(-5.25), "-5.25 ");

  EXPECT_EQ(PadAngleText("45 12 34.56700"), "45 12 34.56700");
  EXPECT_EQ(PadAngleText("-93 05 30.12300"), "-93 05 30.12300");
  EXPECT_EQ(PadAngleText("45 12 34"), "45 12 34      ");
  EXPECT_EQ(PadAngleText("-0 30 00"), "-0 30 00       ");
}

}  // namespace
}  // namespace trevo
