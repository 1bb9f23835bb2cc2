#pragma once
// The Maptech export file (MXF): one labelled point per line,
//
//   <latitude>,<longitude>,"<name>","<number>",<colour code>,<symbol number>
//
// latitude and longitude in signed decimal degrees with seven decimals, the
// colour a hexadecimal blue-green-red number and the symbol a number of the
// label list. A written file starts with the projection tag line; there is no
// other header.

#include <optional>
#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"

namespace trevo {

// ---- reader ----

// The delimited reader with the built-in list kMaptechReadList, which the job
// installs in the active input definition
// (DelimitedDefinitions::InstallMaptechSource), its lines cut by
// kExchangeLineRules: a field in double quotes is one field, commas and all
// (a name "B, with comma" from another program), and loses its quotes; the
// colour code lands in Comment and the symbol number, with anything after
// it, in AnythingElse. The tag line and a first line of headings are passed
// by; any other record without both coordinates, with fewer than its six
// fields (a last line cut short) or with quotes that do not hold a field is
// passed over.
class MaptechReader : public SourceReader {
 public:
  explicit MaptechReader(DelimitedDefinitions& definitions) : definitions_(definitions) {}
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter* target) override;
  ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) override;

 private:
  DelimitedDefinitions& definitions_;
  bool firstRecord_ = true;
  std::string line_;  // the last line read
};

// ---- writer ----

// The record of a converted point (TargetY, TargetX in the engine's packed
// latitude and longitude), without its line end. nameChanged and
// numberChanged are set when a field had to be cleaned (fieldtext.h).
std::string MaptechLine(const PointRecord& point, const std::string& colour, const std::string& symbol,
                        bool& nameChanged, bool& numberChanged);

// Writes the record of the current point; false when the write failed.
bool WriteMaptech(TextWriter& target, const PointRecord& point, const std::string& colour,
                  const std::string& symbol, std::string& outputLine, bool& nameChanged,
                  bool& numberChanged);

// The writer the job uses: colour and symbol are the job's kept MaptechColor
// and MaptechSymbol.
class MaptechWriter : public TargetWriter {
 public:
  explicit MaptechWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;  // its colour and symbol
  std::string line_;  // the point's line, made anew for each
};

}  // namespace trevo
