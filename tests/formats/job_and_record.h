#pragma once
// What a format reads of a job, with the record the run loop hands its
// reader and writer: the tests' stand-in for the program state.

#include <string>

#include "core/state.h"
#include "formats/format.h"

namespace trevo::test {

struct JobAndRecord {
  JobSettings Job;
  std::string StartDate;
  std::string StartTime;
  GeodeticCsvSettings GeodeticCsv;
  Record Rec;
  // For a reader or writer made here: it reads this object's values, which
  // must outlive it.
  FormatJob Formats() const { return {Job, StartDate, StartTime, GeodeticCsv}; }
};

}  // namespace trevo::test
