#pragma once
// Jobs and points shared by the output tests; the report fixtures were laid
// out by hand from the same values.

#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/state.h"

namespace trevo::test {

inline LocalTime FixedNow() {
  LocalTime t;
  t.Year = 2025;
  t.Month = 3;
  t.Day = 7;
  t.Hour = 14;
  t.Minute = 5;
  return t;
}

// UTM in feet (a 12-wide field) to a state plane zone in meters (theta).
inline JobSettings PlaneJob() {
  JobSettings job;
  job.SourceFormat = kSrcDelimited;
  job.TargetFormat = kTgtDelimited;
  job.SourceProjection = 1;
  job.TargetProjection = 3;
  job.SourceProjectionName = "Universal Transverse Mercator Zone 15";
  job.TargetProjectionName = "Kestava Central";
  job.SourceDatum = "NAD83";
  job.TargetDatum = "NAD83(2011)";
  job.SourceFile = "C:/jobs/route12.csv";
  job.TargetFile = "C:/jobs/route12-spc.csv";
  job.SourceUnitsLabel = "(f)";
  job.SourceUnitsHeading = "(ft)";
  job.TargetUnitsLabel = "(m)";
  job.TargetUnitsHeading = "(m)";
  job.Accuracy = 0;
  job.AngleFormat = "S";
  job.ReportsOn = true;
  return job;
}

inline PointRecord Point(std::string number, std::string name, double sy, double sx, double ty,
                         double tx, std::string theta = {}) {
  PointRecord p;
  p.PointNumber = std::move(number);
  p.PointName = std::move(name);
  p.SourceY = sy;
  p.SourceX = sx;
  p.TargetY = ty;
  p.TargetX = tx;
  p.ThetaAngle = std::move(theta);
  return p;
}

// Heights; an unnamed point without heights whose number just fits before
// the name column; and a number long enough to push the name onto a line of
// its own.
inline std::vector<PointRecord> PlanePoints() {
  std::vector<PointRecord> points;
  points.push_back(Point("1", "IRON PIN", 1523456.25, 987654.5, 464360.1234, 301020.9876, "1 2 3.456"));
  points.back().Elevation = 250.5;
  points.back().GeoidHeight = -30.25;
  points.back().EllipsoidHeight = 220.125;
  points.push_back(Point("CTRL-2026-00000002", std::string(30, ' '), 1523000, -987654.123, 464221, -301020.5, "-0 5 7.1"));
  points.push_back(Point("A-1234567890123456789", "TRAVERSE 7 BRASS CAP", 12.5, 0, 3.81, 0, "0 0 0"));
  points.back().EllipsoidHeight = 0.001;
  return points;
}

// Keyboard to screen, geographic on both sides, no heights.
inline JobSettings GeographicJob() {
  JobSettings job;
  job.SourceFormat = kSrcKeyboard;
  job.TargetFormat = kTgtScreen;
  job.SourceProjection = 0;
  job.TargetProjection = 103;
  job.SourceProjectionName = "Latitude Longitude";
  job.TargetProjectionName = "Latitude Longitude";
  job.SourceDatum = "NAD83";
  job.TargetDatum = "NAD27";
  job.SourceUnitsLabel = "L-L";
  job.SourceUnitsHeading = "(ft)";
  job.TargetUnitsLabel = "L-L";
  job.TargetUnitsHeading = "(ft)";
  job.Accuracy = 0;
  job.AngleFormat = "S";
  job.ReportsOn = true;
  return job;
}

inline PointRecord GeographicPoint(int i) {
  return Point("P" + std::to_string(i), "STATION " + std::to_string(i), 45.1234567, -93.0530123,
               45.1234, -93.0530);
}

}  // namespace trevo::test
