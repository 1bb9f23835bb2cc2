#pragma once
// The points of a job that were not converted, as the result window lists
// them beside the grid and the report file closes with them: the source
// line, the point's number and name, and why.

#include <cstdint>
#include <string>
#include <vector>

namespace trevo {

struct NotConvertedPoint {
  int64_t Line = 0;
  std::string Number;
  std::string Name;
  std::string Reason;
};

// The list's columns, in order.
inline constexpr const char* kNotConvertedHeadings[] = {"Line", "Point", "Name", "Reason"};
inline constexpr char kNotConvertedTitle[] = "Not converted";

class NotConvertedList {
 public:
  // The most points listed: the first ones. A job with more counts the rest
  // (LeftOut) and says so at the end of the list.
  static constexpr std::size_t kCapacity = 10000;

  void Add(NotConvertedPoint point);
  void Clear();

  const std::vector<NotConvertedPoint>& Points() const { return points_; }
  bool Empty() const { return points_.empty(); }
  int64_t LeftOut() const { return leftOut_; }
  // "and 5,210 more not listed" when some were left out; "" otherwise.
  std::string LeftOutText() const;

  // The cells of point i (0-based) in the list's column order.
  std::vector<std::string> Cells(std::size_t i) const;
  // Copy: rows first..last (0-based, either order), their cells joined by
  // commas and rows by "\n"; the headings first when withHeadings.
  std::string CopyText(std::size_t first, std::size_t last, bool withHeadings) const;

 private:
  std::vector<NotConvertedPoint> points_;
  int64_t leftOut_ = 0;
};

}  // namespace trevo
