#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trevo {
namespace {

TEST(NumericValue, ReadsTheNumberATextBeginsWith) {
  struct Case { const char* text; double expected; };
  const Case cases[] = {
      {"45 30 15.5", 453015.5},  // blanks inside are ignored
      {"\t7\n2", 72},            // so are tabs and line feeds
      {"  -12.5abc", -12.5},
      {"+5", 5},
      {"1.5E3", 1500},
      {"2D2", 200},              // "D" exponent
      {"1.5e-2", 0.015},
      {"1E", 1},                 // an exponent without digits is not read
      {"1.2.3", 1.2},            // a second point ends the number
      {".5", 0.5},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"1E999", 0},              // beyond a double: no number
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StrictNumber, AcceptsOnlyAWholeNumber) {
  EXPECT_EQ(StrictNumber(" 12.5 "), 12.5);
  EXPECT_EQ(StrictNumber("-.5"), -0.5);
  EXPECT_EQ(StrictNumber("1e5"), 1e5);
  EXPECT_EQ(StrictNumber("1D2"), 100);
  for (const char* bad : {"", "  ", ".", "12.5x", "1 2", "1e", "--1", "1,5", "nan", "inf"})
    EXPECT_FALSE(StrictNumber(bad).has_value()) << '"' << bad << '"';
}

TEST(ParseNumber, CommasGroupThousands) {
  EXPECT_DOUBLE_EQ(ParseNumber("1,234.5"), 1234.5);
  EXPECT_DOUBLE_EQ(ParseNumber("-1,234,567"), -1234567);
  EXPECT_DOUBLE_EQ(ParseNumber(" 12,345 "), 12345);
  EXPECT_DOUBLE_EQ(ParseNumber("12.5 ft"), 12.5);  // no comma: lenient
  for (const char* bad : {"12,34", "1,2345", ",123", "1,234.5,6", "1,234x"})
    EXPECT_EQ(ParseNumber(bad), 0) << bad;
}

TEST(GeneralForm, FifteenDigitsNoTrailingZerosNoExponent) {
  struct Case { double value; const char* expected; };
  const Case cases[] = {
      {451234.5, "451234.5"},
      {45, "45"},
      {-93.25, "-93.25"},
      {0.1 + 0.2, "0.3"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.00001, "0.00001"},
      {-0.0, "0"},
      {1e14, "100000000000000"},
      {123456789.123456789, "123456789.123457"},
      {1.5e17, "1.5E+17"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralForm(c.value), c.expected) << c.value;
}

TEST(FormatPattern, PlacesDigitsAsThePatternSays) {
  struct Case { double value; const char* pattern; const char* expected; };
  const Case cases[] = {
      {5, "00", "05"},
      {123, "00", "123"},
      {34.567, "00.", "35."},
      {34.56700, "00.00000", "34.56700"},
      {0.5, "#0.00", "0.50"},
      {0.5, "#.00", ".50"},
      {1.5, "#.##", "1.5"},
      {-12.3, "0.000", "-12.300"},
      {-0.0004, "0.000", "0.000"},  // rounds to zero: no sign
      {1234.5, "+0.0", "+1234.5"},
      {451234.567, "0.00000000", "451234.56700000"},
      {2.5, "0", "2"},               // exact halves go to even
      {3.5, "0", "4"},
      {0.125, "0.00", "0.12"},
      {2.675, "0.00", "2.67"},       // 2.675 is stored a little below
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(Rounding, HalvesToEvenOnTheStoredValue) {
  EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(RoundHalfEven(0.375, 2), 0.38);
  EXPECT_EQ(RoundHalfEven(-2.5, 0), -2);
  EXPECT_EQ(RoundHalfEven(59.999996, 5), 60);

  EXPECT_EQ(ToInt32(2.5), 2);
  EXPECT_EQ(ToInt32(3.5), 4);
  EXPECT_EQ(ToInt32(-2.5), -2);
  EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(ToInt32(-2147483648.0), std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(ToInt32(2147483647.5).has_value());  // rounds to 2^31
  EXPECT_FALSE(ToInt32(std::nan("")).has_value());
  EXPECT_EQ(ToInt16(32767), 32767);
  EXPECT_FALSE(ToInt16(32768).has_value());
  EXPECT_EQ(ToByte(44), 44);
  EXPECT_FALSE(ToByte(256).has_value());
}

TEST(Texts, ColumnsAndCuts) {
  std::string line = "AB";
  PlaceAtColumn(line, 5, "X");
  EXPECT_EQ(line, "AB  X");
  line = "ABCDEF";
  PlaceAtColumn(line, 3, "XY");
  EXPECT_EQ(line, "ABXYEF");
  PlaceAtColumn(line, 6, "123");
  EXPECT_EQ(line, "ABXYE123");

  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abc", 5), "");
  EXPECT_EQ(Right("abc", 5), "abc");
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_TRUE(EqualsNoCase("Csv", "CSV"));
}

}  // namespace
}  // namespace trevo
