/*
 * Holds the first points a job could not convert, counts those past the capacity, and turns the
 * held ones into rows of text cells.
 */
#include "output/notconverted.h"

#include <algorithm>

#include "core/numbers.h"

namespace trevo {

void NotConvertedList::Add(NotConvertedPoint point) {
  if (points_.size() < kCapacity) {
    points_.push_back(std::move(point));
  } else {
    ++leftOut_;
  }
}

void NotConvertedList::Clear() {
  points_.clear();
  leftOut_ = 0;
}

std::string NotConvertedList::LeftOutText() const {
  if (leftOut_ == 0) return {};
  return "and " + GroupedInteger(leftOut_) + " more not listed";
}

std::vector<std::string> NotConvertedList::Cells(std::size_t i) const {
  // An index past the end throws std::out_of_range here.
  const NotConvertedPoint& p = points_.at(i);
  return {std::to_string(p.Line), p.Number, p.Name, p.Reason};
}

std::string NotConvertedList::CopyText(std::size_t first, std::size_t last, bool withHeadings) const {
  std::string text;
  auto add = [&text](const std::vector<std::string>& cells) {
    // The break goes before each row but the first, so the text never ends in one.
    if (!text.empty()) text += '\n';
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) text += ',';
      text += cells[c];
    }
  };
  if (withHeadings) add({std::begin(kNotConvertedHeadings), std::end(kNotConvertedHeadings)});
  // Must precede the clamp below: with no points, size() - 1 would wrap to the largest
  // std::size_t.
  if (points_.empty()) return text;
  // With 5 points, rows 7 to 2 become 2 to 4; when both lie past the end, no row is added.
  if (first > last) std::swap(first, last);
  last = std::min(last, points_.size() - 1);
  for (std::size_t i = first; i <= last; ++i) add(Cells(i));
  return text;
}

}  // namespace trevo
