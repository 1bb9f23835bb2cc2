#pragma once
// The texts of one converted point as the result grid and the report show
// them. The grid and the report share these, so a value reads the same on the
// screen, in the report file and on paper.

#include <string>
#include <string_view>

#include "core/state.h"

namespace trevo {

// True for the target projections whose results come with a convergence
// (theta) angle: the state plane zones, the county systems and 268.
bool HasConvergenceAngle(int projection);

// A source latitude or longitude: split in the job's input form and padded to
// 14 characters (15 with a sign) so the grid's and report's columns line up.
std::string SourceAngleText(double value, const JobSettings& job);

// A target latitude or longitude from the engine's packed output, rounded to
// the job's accuracy: "45 12 34.56700".
std::string TargetAngleText(double value, const JobSettings& job);

// The engine's theta text ("D M S.ss", blank separated) as degrees, minutes
// with two digits and seconds with two decimals: "-1 05 03.20". Missing
// minutes or seconds count as 0; an empty theta gives an empty text.
std::string ThetaText(std::string_view thetaAngle);

// The heading of a coordinate column: "Latitude"/"Longitude" on a geographic
// side, else "Northing/Y (ft)" and "Easting/X (ft)" with that side's unit.
std::string NorthHeading(int projection, const std::string& unitsHeading);
std::string EastHeading(int projection, const std::string& unitsHeading);

// A scale factor with nine decimals: "0.999912346".
std::string FactorText(double factor);

// The distortion warning of a point whose grid scale factor is beyond limit
// and beyond its system's own area: "Distortion: k 1.000512345 exceeds
// 1/10000 and the zone's own range". limit is |k - 1|, e.g. 1e-4.
std::string DistortionText(const PointFactors& factors, double limit);

}  // namespace trevo
