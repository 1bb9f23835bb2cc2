#include "core/datetime.h"

#include <gtest/gtest.h>

namespace trevo {
namespace {

TEST(DateTime, FixedEnglishForms) {
  LocalTime t{2026, 12, 8, 14, 5, 31};
  EXPECT_EQ(FormatMmDdYyyy(t), "12/08/2026");
  EXPECT_EQ(FormatHhMm00(t), "14:05:00");
  EXPECT_EQ(FormatMmmDYyyy(t), "Dec 8, 2026");
  EXPECT_EQ(FormatHhMmAmPm(t), "02:05 PM");
  LocalTime midnight{2026, 1, 1, 0, 7, 0};
  EXPECT_EQ(FormatHhMmAmPm(midnight), "12:07 AM");
  LocalTime noon{2026, 1, 1, 12, 0, 0};
  EXPECT_EQ(FormatHhMmAmPm(noon), "12:00 PM");
}

}  // namespace
}  // namespace trevo
