#include "ui/frmtrevoinput.h"

#include <algorithm>

#include "core/numbers.h"

namespace trevo {
namespace {
std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}
}  // namespace

void frmTrevoInput::Open(const JobSettings& job, bool keepTyped) {
  DoneFlag = 0;
  Converted = false;
  if (!keepTyped) {
    txtPointName.clear();
    txtPointNumber.clear();
    txtZC.clear();
    txtHG.clear();
    txtHE.clear();
    latNorthY_.clear();
    longEastX_.clear();
  }
  lblUnits = job.SourceUnitsHeading;
  lblInProj = job.SourceProjectionName + " : " + job.SourceDatum;
  if (IsGeographic(job.SourceProjection)) {
    lblLatNorthY = "Latitude";
    lblLongEastX = "Longitude";
    if (job.LatLongFormEnabled && job.AngleFormat == "D") {
      lblLatNYUnits = "Input Format : DD.ddddddddd";
    } else if (job.LatLongFormEnabled && job.AngleFormat == "M") {
      lblLatNYUnits = "Input Format : DDMM.mmmmmmm";
    } else {
      lblLatNYUnits = "DD MM SS.sssss  or  DDMMSS.sssss  or  DD.MMSSsssss";
    }
  } else {
    lblLatNorthY = "North/Y";
    lblLongEastX = "East/X";
    bool metric = ToUpper(job.SourceUnitsHeading).find('M') != std::string::npos;
    lblLatNYUnits = std::string("Input Format : ") +
                    (metric ? "Metric Plane Coordinates" : "English Plane Coordinates");
  }
}

void frmTrevoInput::SetLatNorthY(const std::string& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    latNorthY_ = text;
    return;
  }
  longEastX_ = text.substr(comma + 1);
  latNorthY_ = text.substr(0, comma);
}

std::optional<EntryMessage> frmTrevoInput::Convert() {
  PointNumber = Trim(txtPointNumber);
  PointName = Trim(txtPointName);
  Elevation = NumericValue(txtZC);
  GeoidHeight = NumericValue(txtHG);
  EllipsoidHeight = NumericValue(txtHE);
  LatNorthYText = WithoutBlanks(latNorthY_);
  if (LatNorthYText.empty())
    return EntryMessage{"Please enter a latitude or northing/Y value.", "Data entry error",
                        EntryMessage::Focus::kLatNorthY};
  // A coordinate that is no number would be converted as 0: refuse it here.
  if (!StrictNumber(LatNorthYText))
    return EntryMessage{"The latitude or northing/Y value is not a number.", "Data entry error",
                        EntryMessage::Focus::kLatNorthY};
  LongEastXText = WithoutBlanks(longEastX_);
  if (LongEastXText.empty())
    return EntryMessage{"Please enter a longitude or easting/X value.", "Data entry error",
                        EntryMessage::Focus::kLongEastX};
  if (!StrictNumber(LongEastXText))
    return EntryMessage{"The longitude or easting/X value is not a number.", "Data entry error",
                        EntryMessage::Focus::kLongEastX};
  Converted = true;
  return std::nullopt;
}

void frmTrevoInput::CopyTo(PointRecord& point) const {
  point.PointNumber = Trim(PointNumber);
  point.PointName = PointName;
  point.SourceY = NumericValue(LatNorthYText);
  point.SourceX = NumericValue(LongEastXText);
  point.Elevation = Elevation;
  point.EllipsoidHeight = EllipsoidHeight;
  point.GeoidHeight = GeoidHeight;
}

}  // namespace trevo
