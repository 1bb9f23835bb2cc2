#pragma once
// Stations and curve radii of road alignments between feet and meters, as
// the survey formats that carry alignments convert them.

#include <string>
#include <string_view>

#include "core/state.h"

namespace trevo {

// US survey feet in one meter.
constexpr double kFeetPerMeter = 3.2808333333333333;

// The radius in feet that the arc definition gives a degree of curve.
constexpr double kDegreeOfCurveFeet = 5729.577951308238;

// True when the job's source and target lengths are in different units. A
// geographic side (label "L-L") counts in the unit its buttons chose.
bool LengthUnitsDiffer(const JobSettings& job);
// True when the target's lengths are in feet.
bool TargetInFeet(const JobSettings& job);

// The value of a station text: the number it holds once its "+" is taken
// out ("12+34.56" is 1234.56), read leniently.
double StationValue(std::string_view station);

// A station value converted to the other unit and split into its hundreds
// (feet) or thousands (meters) and the rest. The value is rounded to the
// rest's decimals first (2 in feet, 3 in meters), so the rest never reaches
// 100 (or 1000): 1299.9974 ft is 13 and 0.00.
struct StationParts {
  long long Whole = 0;  // hundreds or thousands
  double Rest = 0;      // what is left, already rounded
  bool Valid = true;    // false for a value too large to be a station
};
StationParts ConvertStation(double value, bool toFeet);

// A degree of curve written DDD MM SS.ss in a 12-character radius field
// (blanks at its 4th and 7th characters, a point at its 10th).
bool IsDegreeOfCurve(std::string_view radiusField);
// Its value in decimal degrees.
double DegreeOfCurveValue(std::string_view radiusField);

// A length converted to the other unit.
inline double ConvertLength(double value, bool toFeet) {
  return toFeet ? value * kFeetPerMeter : value / kFeetPerMeter;
}

// The texts of a station and a radius in the other unit, as the tagged and
// label formats write them (SDMS, Geodimeter raw).
//
// A station with "+": feet as hundreds "+" the rest with two decimals
// ("40+50.41"), meters as thousands "+" three decimals ("1+234.567"), at most
// its last 13 characters. A station before the alignment's start keeps its
// sign before its distance ("-0+50.00" ft is "-0+015.240" m). A station
// without "+", or too large to be one, stays as it is.
std::string ConvertStationText(std::string_view station, bool toFeet);
// A radius with six decimals, its curve direction ("R" or "L" last) kept. A
// degree of curve ("DDD MM SS.ss") becomes the radius it stands for when
// converted to meters, unless the point code is PISC or PICS; for feet it
// stays. A radius without a number stays as it is.
std::string ConvertRadiusText(const std::string& radius, const std::string& pointCode, bool toFeet);

}  // namespace trevo
