#include "engine/angles.h"

#include <gtest/gtest.h>

namespace trevo::engine {
namespace {

TEST(EngineAngles, PackedInputReadsAsWritten) {
  struct Case { double value; char form; double degrees; };
  const Case cases[] = {
      {45.16, 'S', 45 + 16 / 60.0},            // 451599.99999999994 once scaled
      {45.1259999999, 'S', 45 + 12 / 60.0 + 59.999999 / 3600},
      {-93.0530123, 'S', -(93 + 5 / 60.0 + 30.123 / 3600)},
      {451600, 'S', 45 + 16 / 60.0},
      {4516.5, 'M', 45 + 16.5 / 60},
      {4559.9999, 'M', 45 + 59.9999 / 60},
  };
  for (const Case& c : cases) {
    auto d = AngleFromForm(c.value, c.form);
    ASSERT_TRUE(d) << c.value;
    EXPECT_NEAR(*d, c.degrees, 1e-11) << c.value;
  }
  EXPECT_FALSE(AngleFromForm(45.6, 'S'));   // 60 minutes
  EXPECT_FALSE(AngleFromForm(45.1260, 'S')); // 60 seconds
  EXPECT_FALSE(AngleFromForm(4560, 'M'));
}

}  // namespace
}  // namespace trevo::engine
