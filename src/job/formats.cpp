#include "job/formats.h"

#include <iterator>

#include "formats/delimited/delimited.h"
#include "formats/exchange/delorme.h"
#include "formats/exchange/maptech.h"
#include "formats/exchange/waypoints.h"
#include "formats/survey/bluebook.h"
#include "formats/survey/geodimeter.h"
#include "formats/survey/geopak.h"
#include "formats/survey/sdms.h"
#include "formats/survey/trimble.h"
#include "formats/survey/ucc80.h"
#include "geodb/csvsource.h"

namespace trevo {
namespace {

// Delimited files.
class DelimitedReader : public SourceReader {
 public:
  explicit DelimitedReader(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter*, AppState&) override {
    // With a line-feed delimiter a lone LF separates fields, not lines.
    source.SetLoneLfEndsLine(definitions_.ActiveInput.Delim != '\n');
    firstRecord_ = true;
    return std::nullopt;
  }
  ReadResult ReadPoint(TextReader& source, TextWriter*, AppState& state) override {
    ReadResult r = ReadDelimitedRecord(source, definitions_.ActiveInput, state.Point, state.InputLine, firstRecord_);
    state.EndOfSource = r.What == ReadResult::Kind::kEnd;
    return r;
  }

 private:
  DelimitedDefinitions& definitions_;
  bool firstRecord_ = true;
};

class DelimitedWriter : public TargetWriter {
 public:
  explicit DelimitedWriter(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  bool WriteOpening(TextWriter& target, AppState&) override {
    return WriteDelimitedHeader(target, definitions_.ActiveOutput);
  }
  WriteResult WritePoint(TextWriter& target, AppState& state) override {
    return WriteResult::Of(WriteDelimited(target, state.Point, definitions_.ActiveOutput,
                                          DelimitedWriteSettingsOf(state), state.OutputLine));
  }

 private:
  DelimitedDefinitions& definitions_;
};

template <class T, auto... Args>
std::unique_ptr<SourceReader> NewFormatReader(DelimitedDefinitions&) {
  return std::make_unique<T>(Args...);
}
template <class T, auto... Args>
std::unique_ptr<TargetWriter> NewFormatWriter(DelimitedDefinitions&) {
  return std::make_unique<T>(Args...);
}

template <class T>
std::unique_ptr<SourceReader> NewReader(DelimitedDefinitions& d) {
  return std::make_unique<T>(d);
}
std::unique_ptr<SourceReader> NewGeodeticCsvReader(DelimitedDefinitions&) {
  return std::make_unique<GeodeticCsvReader>();
}
template <class T>
std::unique_ptr<TargetWriter> NewWriter(DelimitedDefinitions& d) {
  return std::make_unique<T>(d);
}

using ReaderFactory = std::unique_ptr<SourceReader> (*)(DelimitedDefinitions&);
using WriterFactory = std::unique_ptr<TargetWriter> (*)(DelimitedDefinitions&);

// One row per source format index; nullptr where this build has no reader
// (the keyboard is read by the job itself).
const ReaderFactory kReaders[] = {
    /* 0 keyboard */ nullptr,
    /* 1 delimited */ NewReader<DelimitedReader>,
    /* 2 80-column */ NewFormatReader<UccReader>,
    /* 3 Blue Book */ NewFormatReader<BlueBookReader>,
    /* 4 SDMS */ NewFormatReader<SdmsReader>,
    /* 5 Coords.log (PN) */ NewFormatReader<CoordsLogReader, false>,
    /* 6 Coords.log (PN in PD) */ NewFormatReader<CoordsLogReader, true>,
    /* 7 Geopak print points */ NewFormatReader<GeopakReader>,
    /* 8 Geodetics Special (whole-file job) */ nullptr,
    /* 9 RBT batch (whole-file job) */ nullptr,
    /* 10 DWL batch (whole-file job) */ nullptr,
    /* 11 Maptech */ NewReader<MaptechReader>,
    /* 12 Waypoints+ */ NewReader<WaypointsReader>,
    /* 13 geodetic database CSV */ NewGeodeticCsvReader,
};

// One row per target format index; nullptr where this build has no writer
// (the screen is written by the job itself).
const WriterFactory kWriters[] = {
    /* 0 screen */ nullptr,
    /* 1 delimited */ NewWriter<DelimitedWriter>,
    /* 2 80-column */ NewFormatWriter<UccWriter>,
    /* 3 Blue Book */ NewFormatWriter<BlueBookWriter>,
    /* 4 SDMS */ NewFormatWriter<SdmsWriter>,
    /* 5 Trimble waypoints */ NewFormatWriter<TrimbleWaypointWriter>,
    /* 6 DeLorme */ NewFormatWriter<DelormeWriter>,
    /* 7 Geodimeter control */ NewFormatWriter<GeodimeterControlWriter>,
    /* 8 Geodimeter alignment */ NewFormatWriter<GeodimeterAlignmentWriter>,
    /* 9 Geodetics Special (whole-file job) */ nullptr,
    /* 10 RBT batch (whole-file job) */ nullptr,
    /* 11 DWL batch (whole-file job) */ nullptr,
    /* 12 Maptech */ NewFormatWriter<MaptechWriter>,
    /* 13 Waypoints+ */ NewWriter<WaypointsWriter>,
    /* 14 Geopak XY */ NewFormatWriter<GeopakWriter, true>,
    /* 15 Geopak NE */ NewFormatWriter<GeopakWriter, false>,
};

ReaderFactory ReaderRow(int f) {
  return f >= 0 && f < static_cast<int>(std::size(kReaders)) ? kReaders[f] : nullptr;
}
WriterFactory WriterRow(int f) {
  return f >= 0 && f < static_cast<int>(std::size(kWriters)) ? kWriters[f] : nullptr;
}

}  // namespace

bool CanReadSource(int f) { return ReaderRow(f) != nullptr; }

bool CanWriteTarget(int f) { return WriterRow(f) != nullptr; }

std::unique_ptr<SourceReader> MakeSourceReader(int f, DelimitedDefinitions& definitions) {
  const ReaderFactory make = ReaderRow(f);
  return make ? make(definitions) : nullptr;
}

std::unique_ptr<TargetWriter> MakeTargetWriter(int f, DelimitedDefinitions& definitions) {
  const WriterFactory make = WriterRow(f);
  return make ? make(definitions) : nullptr;
}

std::string ProjectionTagLine(const JobSettings& job, const std::string& adjustmentSuffix) {
  return "$Trevo#" + job.TargetProjectionText + adjustmentSuffix + "$ " + job.TargetDatum + " " +
         job.TargetProjectionName + (job.TargetUnitsLetter == "M" ? " (Meters)" : " (Feet)");
}

}  // namespace trevo
