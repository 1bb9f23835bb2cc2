// The factor text the grid, the report and -V share: nine decimals, rounded
// on the stored value, a sign only where a digit is not zero.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "output/valuetexts.h"

namespace trevo::test {
namespace {

TEST(FactorText, NineDecimalsWithTheSignOnlyOnANonZeroText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.999912346, "0.999912346"},
      {1.0000995, "1.000099500"},
      {0, "0.000000000"},
      {-0.0000000004, "0.000000000"},  // rounds to zero: no "-0.000000000"
      {-0.0000000006, "-0.000000001"},
      {-1.5, "-1.500000000"},
      {12345.6789, "12345.678900000"},
      {0.0000000005, "0.000000001"},     // 5e-10 is stored a little above the half
      {1e20, "100000000000000000000.000000000"},
      {std::numeric_limits<double>::infinity(), "Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FactorText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace trevo::test
