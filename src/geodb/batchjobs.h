#pragma once
// The three whole-file jobs of the database dumps: Geodetics Special
// (stations by latitude and longitude to state plane and county coordinates),
// RBT corners and DWL control points (each line copied with NAD83 geographic,
// state plane, county and UTM coordinates appended). Each reads its whole
// source and writes its target through a temporary file renamed at the end,
// so that a job that fails leaves an earlier target as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "core/textfile.h"
#include "engine/engine.h"

namespace trevo {

// What a dump job made of its source, line by line.
struct DumpOutput {
  std::string Text;                    // the target's bytes, every line ended with CR LF
  bool DataFound = false;              // at least one data line was met
  std::vector<std::string> Unreadable; // "line N: why", for the job's summary
  bool ReadFailed = false;             // the source could not be read to its end
};

// The lines of a dump into the target's text; accuracy is the rounding index
// of the plane coordinates (the job runs them at 0). threads: the most
// threads the lines are converted on, each with its own clone of engine
// (1: this thread alone, with engine; a source of few lines, or an engine
// that cannot be cloned, also runs here). The output is the same whatever
// the number of threads.
DumpOutput GeodeticsSpecialLines(Engine& engine, TextReader& source, const std::string& targetUnitsLetter,
                                 int accuracy, unsigned threads = 1);
DumpOutput RbtLines(Engine& engine, TextReader& source, int accuracy, unsigned threads = 1);
DumpOutput DwlLines(Engine& engine, TextReader& source, int accuracy, unsigned threads = 1);

// The header line of an RBT target.
extern const char kRbtHeader[];

enum class DumpJob { kGeodeticsSpecial, kRbt, kDwl };

struct DumpJobResult {
  enum class Kind {
    kWritten,      // the target is complete
    kNoData,       // the source has no data line: no target written
    kSourceFault,  // the source could not be opened or read (Error says why)
    kTargetFault,  // the target could not be written (Error says why)
  };
  Kind What = Kind::kWritten;
  std::string Error;
  std::vector<std::string> Unreadable;
};

// Runs one dump job from sourceFile into targetFile.
DumpJobResult RunDumpJob(DumpJob job, Engine& engine, const std::string& sourceFile,
                         const std::string& targetFile, const std::string& targetUnitsLetter, int accuracy,
                         unsigned threads = 1);

// The completion message of a job ("... Output File Written").
std::string DumpJobFinishedText(DumpJob job);

// The job's summary of lines it could not read; empty when there are none.
std::string DumpJobSummary(const DumpJobResult& result);

}  // namespace trevo
