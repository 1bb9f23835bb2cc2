#pragma once
// Stations and curve radii of alignment points, converted between US survey
// feet and meters when a job's source and target length units differ. The
// texts come from the 80-column and SDMS sources ("12+34.56", "1+234.567",
// "  1000.000 R", a degree of curve "  5 30 00.0 R").

#include <string>
#include <string_view>

namespace trevo {

// A station with "+" converted: to feet as whole hundreds, "+", the rest with
// two decimals ("40+50.84"); to meters as whole thousands, "+", the rest with
// three decimals ("1+234.567"). The value is rounded before it is split, so
// the rest never reads 100.00 or 1000.000; a negative station keeps one "-"
// in front. At most the last 13 characters are kept. A station without "+" is
// returned unchanged.
std::string ConvertStation(std::string_view station, bool toFeet);

// A radius converted and written with six decimals, its curve direction ("R"
// or "L" as the last non-blank character) kept after a blank. A degree of
// curve (the 80-column "DDD MM SS.S" form) becomes the radius it defines
// (5729.577951308238 / D feet) when converted to meters, and stays as it is
// otherwise. A blank or number-less radius is returned unchanged.
std::string ConvertRadius(std::string_view radius, bool toFeet);

}  // namespace trevo
