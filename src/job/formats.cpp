#include "job/formats.h"

#include "formats/delimited/delimited.h"

namespace trevo {
namespace {

// Delimited files, and the Maptech and Waypoints+ files read with a built-in
// list of fields.
class DelimitedReader : public SourceReader {
 public:
  explicit DelimitedReader(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  bool ReadPoint(TextReader& source, AppState& state) override {
    state.EndOfSource = !ReadDelimited(source, definitions_.ActiveInput, state.Point, state.InputLine);
    return !state.EndOfSource;
  }

 private:
  DelimitedDefinitions& definitions_;
};

class DelimitedWriter : public TargetWriter {
 public:
  explicit DelimitedWriter(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  bool WriteOpening(TextWriter& target, AppState&) override {
    return WriteDelimitedHeader(target, definitions_.ActiveOutput);
  }
  bool WritePoint(TextWriter& target, AppState& state) override {
    return WriteDelimited(target, state.Point, definitions_.ActiveOutput, DelimitedWriteSettingsOf(state),
                          state.OutputLine);
  }

 protected:
  DelimitedDefinitions& definitions_;
};

// Waypoints+: the datum line, then the points in the built-in layout.
class WaypointsWriter : public DelimitedWriter {
 public:
  using DelimitedWriter::DelimitedWriter;
  bool WriteOpening(TextWriter& target, AppState&) override {
    definitions_.InstallWaypointsTarget();
    return target.WriteLine("Datum,North America 1983,GRS 80,0,-1.6E-7,0,0,0");
  }
};

}  // namespace

bool CanReadSource(int f) {
  return f == kSrcDelimited || f == kSrcMaptech || f == kSrcWaypointsPlus;
}

bool CanWriteTarget(int f) { return f == kTgtDelimited || f == kTgtWaypointsPlus; }

std::unique_ptr<SourceReader> MakeSourceReader(int f, DelimitedDefinitions& definitions) {
  if (CanReadSource(f)) return std::make_unique<DelimitedReader>(definitions);
  return nullptr;
}

std::unique_ptr<TargetWriter> MakeTargetWriter(int f, DelimitedDefinitions& definitions) {
  if (f == kTgtDelimited) return std::make_unique<DelimitedWriter>(definitions);
  if (f == kTgtWaypointsPlus) return std::make_unique<WaypointsWriter>(definitions);
  return nullptr;
}

std::string ProjectionTagLine(const JobSettings& job, const std::string& adjustmentSuffix) {
  return "$Trevo#" + job.TargetProjectionText + adjustmentSuffix + "$ " + job.TargetDatum + " " +
         job.TargetProjectionName + (job.TargetUnitsLetter == "M" ? " (Meters)" : " (Feet)");
}

}  // namespace trevo
