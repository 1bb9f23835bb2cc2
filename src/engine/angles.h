#pragma once
// Angle forms of the engine's geographic values.

#include <optional>
#include <string>

namespace trevo::engine {

// Decimal degrees of an input angle in the form the letter names:
// "D" decimal degrees, "M" packed degrees and minutes DDDMM.mmm,
// "S" packed degrees minutes seconds, DDDMMSS.sss, or DD.MMSSsss when the
// magnitude is below 200 (the program's two packed forms). The sign is kept.
// nullopt when the value is not finite or minutes or seconds reach 60.
std::optional<double> AngleFromForm(double value, char form);

// Packed DDDMMSS.sssss of decimal degrees, sign kept; seconds that would show
// as 60.00000 at five decimals are carried into the minutes.
double PackDms(double degrees);

// The inverse of PackDms (for tests and checks).
double UnpackDms(double packed);

// "D M S.ss": degrees, minutes and seconds with two decimals, separated by
// single blanks, the sign on the degrees ("-0 12 34.56").
std::string ThetaText(double degrees);

}  // namespace trevo::engine
