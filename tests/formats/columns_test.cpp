// The fixed-column helpers the survey writers share.
#include <gtest/gtest.h>

#include <string>

#include "formats/survey/columns.h"

namespace trevo::test {
namespace {

// Checks two text helpers against tables of cases: one fits a text into a field counted in bytes,
// the other tells whether bytes are well-formed UTF-8. Valid text is cut between characters and
// the gap filled with blanks, so AB and two three-byte characters at width 6 keep five bytes and
// gain one blank. Text that is not UTF-8 is cut at the exact byte.
TEST(Columns, FitColumnsCutsWholeCharacters) {
  const struct {
    std::string note, text;
    std::size_t width;
    std::string want;
    bool cut;
  } cases[] = {
      {"short: padded", "AB", 5, "AB   ", false},
      {"only blanks left off", "ABCDE   ", 5, "ABCDE", false},
      {"ASCII cut at the byte", "ABCDEFG", 5, "ABCDE", true},
      {"boundary falls between characters", "ABC\xC3\xA4X", 5, "ABC\xC3\xA4", true},
      {"two-byte character split", "ABCD\xC3\xA4", 5, "ABCD ", true},
      {"three-byte character split", "AB\xE2\x82\xAC\xE2\x82\xAC", 6, "AB\xE2\x82\xAC ", true},
      {"four-byte character split", "A\xF0\x9F\x98\x80", 3, "A  ", true},
      {"not UTF-8: cut at the byte", "ABCD\xE4XYZ", 5, "ABCD\xE4", true},
      {"lone continuation byte: not UTF-8", "ABC\x84\xC3\xA4", 5, "ABC\x84\xC3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    // Starts as the opposite of the expected flag, so a call that leaves it unset fails whichever
    // way the case goes.
    bool cut = !c.cut;
    EXPECT_EQ(FitColumns(c.text, c.width, cut), c.want);
    EXPECT_EQ(cut, c.cut);
  }
}

TEST(Columns, Utf8Validity) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"P\xC3\x84RNU \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE4", false},              // a Latin-1 letter
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace trevo::test
