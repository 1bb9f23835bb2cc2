#pragma once
// Comparing a job's output with an expected file: text fields exactly,
// numbers to one unit of the expected value's last decimal (the expected
// values were computed apart from the program, see fixtures/geodb/expected.py).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "job/job_fixture.h"

namespace trevo::test {

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

inline void ExpectSameOutput(const std::string& actual, const std::string& expected) {
  ASSERT_EQ(actual.size() >= 2 ? actual.substr(actual.size() - 2) : actual, "\r\n");
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  ASSERT_EQ(a.size(), e.size()) << actual;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const std::vector<std::string> af = Fields(a[i]), ef = Fields(e[i]);
    ASSERT_EQ(af.size(), ef.size()) << "line " << i + 1 << ":\n" << a[i] << "\n" << e[i];
    for (std::size_t k = 0; k < ef.size(); ++k) {
      const auto x = StrictNumber(af[k]), y = StrictNumber(ef[k]);
      const std::size_t dot = ef[k].find('.');
      if (x && y && dot != std::string::npos && ef[k].size() - dot - 1 >= 3) {
        const double unit = std::pow(10.0, -static_cast<double>(ef[k].size() - dot - 1));
        EXPECT_NEAR(*x, *y, unit * 1.0001) << "line " << i + 1 << " field " << k + 1 << ": " << a[i];
      } else {
        EXPECT_EQ(af[k], ef[k]) << "line " << i + 1 << " field " << k + 1;
      }
    }
  }
}

}  // namespace trevo::test
