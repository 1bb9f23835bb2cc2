#pragma once
// The source readers and target writers a job can use, one row per format
// index. A format whose reader or writer this build does not have is absent,
// and Convert refuses it before anything is opened.

#include <memory>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"

namespace trevo {

// Reads the points of one open source file.
class SourceReader {
 public:
  virtual ~SourceReader() = default;
  // The header of the file, right after it was opened: "" when the file can
  // be read on, else the fault's text (its box title in faultTitle).
  virtual std::string ReadHeader(TextReader& /*source*/, AppState& /*state*/, std::string& /*faultTitle*/) {
    return {};
  }
  // Reads the next point into state.Point, setting state.EndOfSource when no
  // point follows. Returns false when the pass must stop at once (no point
  // was read).
  virtual bool ReadPoint(TextReader& source, AppState& state) = 0;
};

// Writes the converted points of a job into its target file.
class TargetWriter {
 public:
  virtual ~TargetWriter() = default;
  // The lines a target file gets after the tag line, once per source file.
  virtual bool WriteOpening(TextWriter& /*target*/, AppState& /*state*/) { return true; }
  // One converted point; false when the write failed.
  virtual bool WritePoint(TextWriter& target, AppState& state) = 0;
  // The lines that end the file.
  virtual bool WriteClosing(TextWriter& /*target*/, AppState& /*state*/) { return true; }
};

// nullptr when this build cannot read (or write) the format. Keyboard and
// screen are handled by the job itself and also answer nullptr.
std::unique_ptr<SourceReader> MakeSourceReader(int sourceFormat, DelimitedDefinitions& definitions);
std::unique_ptr<TargetWriter> MakeTargetWriter(int targetFormat, DelimitedDefinitions& definitions);

// True when the job can read the source or write the target of that index.
bool CanReadSource(int sourceFormat);
bool CanWriteTarget(int targetFormat);

// The first line of every target file.
std::string ProjectionTagLine(const JobSettings& job, const std::string& adjustmentSuffix);

}  // namespace trevo
