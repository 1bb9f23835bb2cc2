#pragma once
// What every point file format implements: a reader (its pre-pass and its
// record reader) and/or a writer, each made for one job and working on the
// job's record. A format file keeps its sections in one order: pre-pass,
// reader, writer; its classes derive from the two below, and the job picks
// them by format index (formats/registry.h).
//
// The run loop resets the point, asks the reader for the next record,
// converts it and hands it to the writer. Read errors of the source are the
// loop's business (TextReader::Failed), not the readers'. What a reader or
// writer keeps from one record to the next is its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/state.h"
#include "core/textfile.h"
#include "formats/record.h"

namespace trevo {

// What the readers and writers of a job read of it. The references are to
// the program's values, which outlive every job: a format reads them as they
// stand when it reads or writes (the job's dialogs may change settings after
// the reader and writer are made).
struct FormatJob {
  const JobSettings& Job;
  const std::string& StartDate;  // "mm/dd/yyyy"
  const std::string& StartTime;  // "hh:mm:00"
  const GeodeticCsvSettings& GeodeticCsv;
};

// A fault that ends the job: the format's message and its box title.
struct JobFault {
  std::string Text;
  std::string Title;
  // The points written before the fault stay in the target file (the file is
  // completed, yet the job is no success); otherwise an existing target is
  // left as it was.
  bool KeepWritten = false;
  // The sentence at the end of Text that tells what the target holds; when
  // the job wrote no point, what became of the target is told in its place.
  std::string WrittenNote = {};
};

// What one call of a reader gives the point loop.
struct ReadResult {
  enum class Kind {
    kPoint,       // the record holds a point
    kPassedOver,  // a record meant to give a point gave none; Reason says why
    kEnd,         // no point follows
    kFault,       // the file cannot be read on; Fault says why
  };
  Kind What = Kind::kEnd;
  int64_t Line = 0;    // the record's first source line (kPoint, kPassedOver)
  std::string Reason;  // kPassedOver: "no coordinates", ...
  JobFault Fault;      // kFault
  // kPoint, kPassedOver: no record follows this one in the source.
  bool Last = false;

  static ReadResult Point(int64_t line) { return {Kind::kPoint, line, {}, {}}; }
  static ReadResult PassedOver(int64_t line, std::string reason) {
    return {Kind::kPassedOver, line, std::move(reason), {}};
  }
  static ReadResult End() { return {}; }
  static ReadResult Failure(JobFault fault) { return {Kind::kFault, 0, {}, std::move(fault)}; }
  // The same result, told to be the source's last (or not).
  ReadResult& LastIf(bool last) {
    Last = last;
    return *this;
  }
};

// Reads the points of the open source files of one job (a geodetic CSV job
// reads several, each from its header on). target is the open target file
// for the lines a format passes through to a target of its own kind (nullptr
// for the screen).
class SourceReader {
 public:
  virtual ~SourceReader() = default;
  // The header of a file, right after it was opened: nullopt when the file
  // can be read on, else the fault that ends the job.
  virtual std::optional<JobFault> ReadHeader(TextReader& /*source*/, TextWriter* /*target*/) {
    return std::nullopt;
  }
  // Reads the next record into record (its point already reset by the loop;
  // what the reader hands over as the previous record left it).
  virtual ReadResult ReadPoint(TextReader& source, TextWriter* target, Record& record) = 0;

  // A reader that can tell where a record ends without understanding it may
  // also read in two steps, so that a job parses many records at once:
  // CutRecord takes the next record's lines in order into text (joined by
  // "\n"; kPoint with the record's first line, or kEnd or kFault as
  // ReadPoint), and ParseRecord makes the point of them on any thread, each
  // with a record of its own, while CutRecord goes on: from the text, the job
  // and what the header told alone (it changes nothing of the reader),
  // setting every field of the point a record of the format gives (the loop
  // has reset it). Such a reader's ReadPoint is the two together.
  virtual bool CutsRecords() const { return false; }
  virtual ReadResult CutRecord(TextReader& /*source*/, TextWriter* /*target*/, std::string& /*text*/) {
    return ReadResult::End();
  }
  virtual ReadResult ParseRecord(std::string_view /*text*/, int64_t /*line*/, Record& /*record*/) const {
    return ReadResult::End();
  }
  // In order, after ParseRecord: what a parsed record takes from the record
  // before it, as the job left it (a blank number).
  virtual void FollowRecord(std::string_view /*text*/, const Record& /*before*/, Record& /*record*/) {}
  // Whether a record may take something of the point before it as that
  // point was written (its number, with what the writer made of it): then
  // it cannot be read ahead of a writer that changes numbers.
  virtual bool FollowsWrittenPoint() const { return false; }
  // What the job tells the user at its end of the records this reader did
  // not read (over every file of the job); empty: nothing.
  virtual std::string EndNote() const { return {}; }
};

// What a writer did with one converted point.
struct WriteResult {
  enum class Kind {
    kWritten,  // the record is in the target (Note may say what was changed)
    kRefused,  // the point cannot be written in this format; Note says why
    kFailed,   // the write failed (target.Error() says why)
  };
  Kind What = Kind::kWritten;
  std::string Note;

  static WriteResult Written(std::string note = {}) { return {Kind::kWritten, std::move(note)}; }
  static WriteResult Refused(std::string note) { return {Kind::kRefused, std::move(note)}; }
  static WriteResult Failed() { return {Kind::kFailed, {}}; }
  // kWritten or kFailed by a write's success.
  static WriteResult Of(bool ok) { return ok ? Written() : Failed(); }
};

// Writes the converted points of a job into its target file.
class TargetWriter {
 public:
  virtual ~TargetWriter() = default;
  // The lines a target file gets after the tag line, once per source file.
  virtual bool WriteOpening(TextWriter& /*target*/) { return true; }
  // One converted point. A writer may change the point to the form it
  // wrote it in (a number cut to the record's width, a station in the
  // target's units): the grid and the report show that form.
  virtual WriteResult WritePoint(TextWriter& target, Record& record) = 0;
  // A point's lines may be made on another thread, by another writer of the
  // same job, ahead of the points before it, from its record alone. What
  // they owe to the points written before them (a running serial number) is
  // put in here, in order, by the job's own writer, just before they are
  // written.
  virtual void FollowOn(std::string& /*lines*/) {}
  // Whether FollowOn does anything.
  virtual bool FollowsOn() const { return false; }
  // Whether the writer changes the number of the point it writes (to fit
  // the format).
  virtual bool ChangesPointNumbers() const { return false; }
  // The lines that end the file.
  virtual bool WriteClosing(TextWriter& /*target*/) { return true; }
  // A writer whose format keeps the projection tag line elsewhere than in
  // the file's first line (a GIS layer's description) takes it here, before
  // the file is opened, and answers true.
  virtual bool TakeTagLine(const std::string& /*line*/) { return false; }
  // The end of a target the job did not complete (it failed or was stopped)
  // whose points are kept: false when nothing of it can be kept.
  virtual bool WriteUnfinished(TextWriter& /*target*/) { return true; }
  // Why WriteOpening, WriteClosing or WriteUnfinished failed when the
  // target file itself took every write (empty when it did not).
  virtual std::string Failure() const { return {}; }
};

}  // namespace trevo
