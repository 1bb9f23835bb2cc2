#pragma once
// The NGS Blue Book file: 80-column records whose type stands in columns
// 7-10. Points come from the control point position records ("*80*"
// latitude and longitude, "*81*" plane coordinates) and the height records
// ("*86*") that follow them; every other record is passed by.

#include <cstdint>
#include <string>

#include "formats/format.h"

namespace trevo {

inline constexpr char kNgsNoRecords[] = "This NGS file does not contain any valid records.  Please correct this.";
inline constexpr char kNgsTitle[] = "Invalid NGS file";
inline constexpr char kBlueBookErrorTitle[] = "Blue Book File Error";

// The record type of a line (columns 7-10).
std::string BlueBookRecordType(const std::string& line);

// ---- pre-pass and reader ----

class BlueBookReader : public SourceReader {
 public:
  explicit BlueBookReader(const FormatJob& job) : job_(job.Job) {}
  // Picks the position record type by the source projection ("*80*" for a
  // geographic one, else "*81*") and finds the first such record.
  std::optional<JobFault> ReadHeader(TextReader& source, TextWriter* target) override;
  // ReadBlueBookRecord: one point from the position record found last and its "*86*" record;
  // leaves the next position record for the next call. A coordinate or
  // orthometric height that is no number ends the job ("Invalid *81* Record
  // Found"), keeping the points written before it.
  ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) override;
  // The same in two steps: a record is its position line and the first
  // "*86*" line before the next position line.
  bool CutsRecords() const override { return true; }
  ReadResult CutRecord(TextReader& source, TextWriter* target, std::string& text) override;
  ReadResult ParseRecord(std::string_view text, int64_t line, Record& record) const override;
  // "*80*" or "*81*", chosen by the header.
  const std::string& RecordType() const { return recordType_; }

 private:
  const JobSettings& job_;
  std::string recordType_;
  std::string nextLine_;  // the next position record
  int64_t recordLine_ = 0;
  std::string text_;  // the record ReadPoint cut
};

// Fills the point from a position record of the given type; false when a
// coordinate field holds no number. A blank SSN leaves PointNumber empty and
// asks the job for the next automatic number.
bool ReadBlueBookPosition(const std::string& line, const std::string& type, Record& record);
// Columns 70-80 of a position record: elevation and tag.
void ReadBlueBookTail(const std::string& line, PointRecord& point, Handover& handed);
// The heights of an "*86*" record; false when one of them is no number.
bool ReadBlueBookHeights(const std::string& line, PointRecord& point, Handover& handed);

// ---- writer ----

// The zone code of an "*81*" record for a plane target projection.
std::string BlueBookZoneCode(int targetProjection);

// The position record of the converted point ("*80*" for a geographic
// target, else "*81*"), numbered by the serial after serial (which it
// becomes). Refused when a value does not fit its columns, with no serial
// spent.
// The point's number takes the record's form (four digits).
WriteResult BuildBlueBookLine(Record& record, const JobSettings& job, int32_t& serial, std::string& line);
// Writes that record to the target, made in line.
WriteResult WriteGPX(TextWriter& target, Record& record, const JobSettings& job, int32_t& serial,
                     std::string& line);

class BlueBookWriter : public TargetWriter {
 public:
  explicit BlueBookWriter(const FormatJob& job) : job_(job.Job) {}
  WriteResult WritePoint(TextWriter& target, Record& record) override;
  // The record's serial follows the last written one's.
  void FollowOn(std::string& lines) override;
  bool FollowsOn() const override { return true; }
  // Numbers are written as four digits.
  bool ChangesPointNumbers() const override { return true; }

 private:
  const JobSettings& job_;
  int32_t serial_ = 0;  // the serial of the record written last
  std::string line_;    // the point's record, made anew for each
};

}  // namespace trevo
