#pragma once
// The 80-column coordinate file ("UCC file"): one point a line at fixed
// columns, either plain coordinate records or the records of a road
// alignment (station, radius or degree of curve, point code), which are
// rebuilt record for record with new coordinates.

#include <cstdint>
#include <string>

#include "formats/format.h"

namespace trevo {

inline constexpr char kUccNoRecords[] = "This UCC file does not contain any valid records.  Please correct this.";
inline constexpr char kUccTabFound[] =
    "This UCC file contains at least one TAB.  Please correct this.\r\n"
    "The output file will be complete to the first line with a TAB.";
inline constexpr char kUccTabOutputNote[] = "The output file will be complete to the first line with a TAB.";
inline constexpr char kUccTitle[] = "Invalid UCC file";

// The alignment point codes the layout test knows, as one text.
inline constexpr char kUccAlignmentCodes[] =
    "POT ~PI0R~PC  ~PI  ~PT  ~TS  ~PISC~SC  ~PICC~CS  ~PICS~ST  ~CC  ~PCC ~PRC ";

// True when a line is an alignment record: "+" in column 14 and "." in 18,
// or "+" in 16 and "." in 19.
bool IsUccAlignmentLine(const std::string& line);
// 4 minus the width of the alignment code at columns 56-59 (0, 1 or 2).
int16_t UccCodeShiftOf(const std::string& line);

// ---- pre-pass and reader ----

class UccReader : public SourceReader {
 public:
  // Finds the first data line (not blank, not beginning with "$"), decides
  // the layout from it and keeps it for the first ReadPoint.
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter* target) override;
  // ReadUccRecord: fills the point from the kept line, then reads ahead to the next data
  // line; the last point comes told as the last. A line with a TAB ends
  // the job at the next call (the TAB fault).
  ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) override;
  // The same in steps: a record is one data line; one with blank columns 1-4
  // takes the number the point before it ended with.
  bool CutsRecords() const override { return true; }
  ReadResult CutRecord(TextReader& source, TextWriter* target, std::string& text) override;
  ReadResult ParseRecord(std::string_view text, int64_t line, Record& record) const override;
  void FollowRecord(std::string_view text, const Record& before, Record& record) override;
  bool FollowsWrittenPoint() const override { return true; }

 private:
  // True when the file ends before another data line.
  bool ReadAhead(TextReader& source);
  void TakeNumberBefore(std::string_view text, const std::string& before, PointRecord& point);
  std::string text_;       // the record ReadPoint cut
  bool alignment_ = false;  // the file is in the alignment layout
  int16_t codeShift_ = 0;   // of its first record's point code
  bool tabFound_ = false;   // a line with a TAB was met
  std::string nextLine_;   // the data line the read-ahead stopped at
  int64_t nextLineNumber_ = 0;
  bool readOne_ = false;
  std::string lastNumber_;
};

// Fills point from one plain record; false when columns 35-45 or 46-55 hold
// no number. lastNumber is the number a record with blank columns 1-4 takes.
bool ReadUccPlainRecord(const std::string& line, const std::string& lastNumber, PointRecord& point,
                        Handover& handed);
// Fills point from one alignment record (and hands the line on to the writer).
bool ReadUccAlignmentRecord(const std::string& line, PointRecord& point, Handover& handed);

// ---- writer ----

// The record of the converted point: plain, or (for an alignment source)
// rebuilt from its source line. Refused when a value does not fit its
// columns; a Note says what was cut to fit (a long name or point number).
WriteResult BuildUccLine(const Record& record, const JobSettings& job, std::string& line);
// Writes that record to the target, made in line.
WriteResult WriteGPN(TextWriter& target, const Record& record, const JobSettings& job, std::string& line);

class UccWriter : public TargetWriter {
 public:
  explicit UccWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;

 private:
  const JobSettings& job_;
  std::string line_;  // the point's record, made anew for each
};

}  // namespace trevo
