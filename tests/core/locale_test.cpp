// The number helpers must give the same texts whatever the C library's
// locale: a desktop session with a comma-decimal locale sets it for us.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/formatting.h"
#include "core/numbers.h"
#include "support/testsupport.h"

namespace trevo {
namespace {

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (double v : {451234.5, -93.25, 0.1 + 0.2, 1234.5678, -0.0004})
    out.push_back(GeneralForm(v) + "|" + FormatPattern(v, "0.000") + "|" + RoundToAccuracy(v, 1) + "|" +
                  AlignOnPoint(v));
  AngleParts p = SplitAngle(45.1234567, 'O', 0);
  out.push_back(p.DegText + " " + p.MinText + " " + p.SecText + " " + GeneralForm(p.DecimalDegrees));
  out.push_back(GeneralForm(NumericValue("45 30 15.5")) + "|" + GeneralForm(*StrictNumber("-12.75")) + "|" +
                GeneralForm(ParseNumber("1,234.5")));
  return out;
}

// Builds a German locale in a private folder (no root needed) and switches
// the C library to it. Fails, never skips, when that cannot be done.
bool UseCommaLocale(const test::TempDir& dir, std::string& why) {
  std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  // localedef exits 1 for warnings but still writes the locale.
  if (rc != 0 && rc != 256) {
    why = "localedef failed (install Debian's locales package)";
  }
  setenv("LOCPATH", dir.path().c_str(), 1);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    why += "; setlocale(de_DE.UTF-8) failed";
    return false;
  }
  if (std::string(std::localeconv()->decimal_point) != ",") {
    why += "; the locale's decimal point is not a comma";
    return false;
  }
  return true;
}

TEST(Locale, CommaDecimalLocaleChangesNoText) {
  const std::vector<std::string> expected = Texts();
  test::TempDir dir;
  std::string why;
  ASSERT_TRUE(UseCommaLocale(dir, why)) << why;
  EXPECT_EQ(Texts(), expected);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

}  // namespace
}  // namespace trevo
