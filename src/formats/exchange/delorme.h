#pragma once
// The DeLorme import file: every converted point as a labelled symbol in a
// block of three lines,
//
//   Begin Symbol
//   <latitude>,<longitude>,<name>,<symbol name>
//   End
//
// with latitude and longitude as degrees, two-digit minutes and seconds with
// two decimals joined without a separator (DDDMMSS.ss), whatever rounding the
// job uses. The file starts with the projection tag line; there is no other
// header or trailer. Trevo writes this format only.

#include <string>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/format.h"

namespace trevo {

// ---- writer ----

// The block for a converted point (TargetY, TargetX in the engine's packed
// latitude and longitude), its three lines joined by CR LF, without the last
// line end. changed is set when the name had to be cleaned (fieldtext.h).
std::string DelormeBlock(const PointRecord& point, const std::string& symbol, bool& nameChanged);

// Appends the block of the current point; false when the write failed.
bool WriteDelorme(TextWriter& target, const PointRecord& point, const std::string& symbol,
                  std::string& outputLine, bool& nameChanged);

// The writer the job uses: the symbol is the job's kept DeLormeSymbol.
class DelormeWriter : public TargetWriter {
 public:
  explicit DelormeWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;  // its symbol
  std::string block_;  // the point's block, made anew for each
};

}  // namespace trevo
