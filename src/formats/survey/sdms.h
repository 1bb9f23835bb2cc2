#pragma once
// The SDMS file: tagged lines "TG:value". A header section, then one record
// per point, each beginning with an "AC" line. Tags the program does not know
// are kept and written back with the record; "AC:EQ" and "AC:PR" blocks are
// no points and pass through to an SDMS target as they stand.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format.h"

namespace trevo {

inline constexpr char kSdmsNoCoordinates[] = "This SDMS file does not contain valid coordinates.  Please correct this.";
inline constexpr char kSdmsTitle[] = "Invalid SDMS file";

// True for a header line an SDMS target gets from an SDMS source: not the
// datum ("XD", "HD"), units or projection lines the target writes anew, nor
// an earlier projection tag line. Takes the line with its blanks trimmed.
bool IsCopiedSdmsHeaderLine(const std::string& line);

// ElevationPrecision from an elevation text: 3 without a point, 2 with one
// digit after it, 1 with two, otherwise 0.
int16_t SdmsElevationPrecision(const std::string& value);

// ---- pre-pass and reader ----

class SdmsReader : public SourceReader {
 public:
  explicit SdmsReader(const FormatJob& job) : job_(job.Job) {}
  // Reads the header up to the first record's "AC" line, indented or not,
  // copying header lines as they stand to an SDMS target.
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter* target) override;
  // ReadSdmsRecord: one record, its known tags into the point, its AC line
  // and the others handed over for the writer.
  ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) override;
  // The same in two steps: a record is its AC line and the lines up to the
  // next one (blocks that hold no point pass through on the way).
  bool CutsRecords() const override { return true; }
  ReadResult CutRecord(TextReader& source, TextWriter* target, std::string& text) override;
  ReadResult ParseRecord(std::string_view text, int64_t line, Record& record) const override;

 private:
  const JobSettings& job_;
  std::string nextAc_;  // the AC line the reader stopped at
  int64_t acLine_ = 0;  // where it stands
  std::string text_;    // the record ReadPoint cut
};

// ---- writer ----

// The record lines of the converted point, in the order the format writes
// them. Station and radius are converted when the length units differ.
// The point keeps them so converted.
std::vector<std::string> BuildSdmsRecord(Record& record, const JobSettings& job);
// Writes those lines to the target.
WriteResult WriteSdmsRecord(TextWriter& target, Record& record, const JobSettings& job);

// The lines an SDMS target gets after the tag line and the copied header.
std::vector<std::string> SdmsOpeningLines(const JobSettings& job);

class SdmsWriter : public TargetWriter {
 public:
  explicit SdmsWriter(const FormatJob& job) : job_(job.Job) {}
  bool WriteOpening(TextWriter& target) override;
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;
};

}  // namespace trevo
