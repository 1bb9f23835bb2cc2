/*
 * Joins the target's projection text, datum and name into one tag line; any units letter but "M"
 * gives feet.
 */
#include "job/formats.h"

namespace trevo {

std::string ProjectionTagLine(const JobSettings& job, const std::string& adjustmentSuffix) {
  return "$Trevo#" + job.TargetProjectionText + adjustmentSuffix + "$ " + job.TargetDatum + " " +
         job.TargetProjectionName + (job.TargetUnitsLetter == "M" ? " (Meters)" : " (Feet)");
}

}  // namespace trevo
