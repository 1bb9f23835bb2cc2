#pragma once
// Coordinate values as text: angles split into degrees, minutes and seconds,
// lengths rounded to the job's accuracy, and padding for report columns.

#include <string>
#include <string_view>

namespace trevo {

// The pieces SplitAngle leaves. Only DegText carries the sign.
struct AngleParts {
  std::string DegText;
  std::string MinText;       // empty for form "D"
  std::string SecText;       // empty for forms "D" and "M"
  double DecimalDegrees = 0; // see SplitAngle
};

// Splits an angle given in form:
//   'D' decimal degrees, 'M' DDDMM.mmm, 'S' DDDMMSS.sss or DDD.MMSSsss (below
//   200), any other letter (the program uses 'O') the engine's packed output,
//   which is also rounded to accuracy (0..5), carried and left in signed
//   decimal degrees. For D/M/S DecimalDegrees is the magnitude read.
// An angle under one degree gives degrees "0", and "-0" when it is negative.
AngleParts SplitAngle(double value, char form, int accuracy);

// The seconds pattern of an accuracy index: "00.00000" ... "00.".
std::string SecondsPattern(int accuracy);

// A length rounded to the accuracy index 0..5 (.001 .. 100 units) as text.
std::string RoundToAccuracy(double value, int accuracy);
// The same text appended to out.
void AppendRounded(std::string& out, double value, int accuracy);

// General form cut or padded to exactly three places after the point, or four
// blanks when there is none, so points line up in a column.
std::string AlignOnPoint(double value);

// A "D M S" text padded to 14 characters, 15 when it begins with "-".
std::string PadAngleText(std::string_view text);

}  // namespace trevo
