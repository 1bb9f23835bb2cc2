#pragma once
// The point a reader hands on, with the values that travel with it to the
// writer and the job. A job that reads ahead of writing keeps one of these
// with each point.

#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"

namespace trevo {

// What a reader hands on with its point besides the point's own fields.
struct Handover {
  // 80-column file: the source is in the alignment layout; the source line
  // of the alignment record (rebuilt by the writer); 4 minus the width of its
  // point code.
  bool UccAlignment = false;
  std::string UccSourceLine;
  int16_t UccCodeShift = 0;
  // Decimals of the elevation the source gave, counted from the right: 0 all
  // three, 1 two, 2 one, 3 none (80-column, Blue Book and SDMS readers). A
  // record that gives no elevation leaves those of the record before it.
  int16_t ElevationPrecision = 0;
  // The point asks for the next automatic number even when blank numbers are
  // allowed (a Blue Book record with a blank SSN).
  bool NumberAlways = false;
  // SDMS file: the record's AC line and the lines of tags the program does
  // not know, written back by an SDMS target.
  std::string SdmsAcRecord = "AC:SS";
  std::vector<std::string> ExtraLines;
};

struct Record {
  PointRecord Point;
  Handover Handed;
};

}  // namespace trevo
