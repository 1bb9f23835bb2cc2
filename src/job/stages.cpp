// The stages of a file job's pipeline (job/pipeline.h) for each kind of
// source: how its records are cut, parsed, given their numbers, converted on
// the threads and written in order. Whatever depends on the order of the
// points (numbering, the heading line, the target's lines, standard error,
// the grid, the report, the boxes and Stop) is done in order, so that the
// target is byte for byte the same on any number of threads.

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "core/numbers.h"
#include "core/stopsignal.h"
#include "core/workers.h"
#include "engine/engine.h"
#include "engine/enginepool.h"
#include "formats/delimited/delimited.h"
#include "formats/exchange/waypoints.h"
#include "job/convert.h"
#include "core/pipeline.h"

namespace trevo {
namespace {

// A slice of records (WorkerPool::kSlice of them, from a multiple of it):
// when they are all plain points, their target lines in one piece. For a
// slice of a delimited source's bytes: the lines of the plain points it
// starts with, however many.
struct Piece {
  bool Plain = false;
  std::string Text;
  std::vector<std::size_t> Ends;  // where each record's lines end in Text
  std::string Told;                   // the records' -V lines (ConvertJob::FactorLinesInto)
  std::vector<std::size_t> ToldEnds;  // where each record's -V lines end in Told
};
constexpr std::size_t kSlice = WorkerPool::kSlice;

// The threads of a pipeline and the job's conversion on an engine for
// each, made when a block has work enough for them: a short file is
// converted on this thread alone, with the job's own engine, and starts no
// faster than it ends.
class BlockThreads {
 public:
  BlockThreads(Engine& engine, const JobSettings& job, unsigned most, const TransformOptions& options)
      : engines_(engine, most, [this, &job, options](Engine& e) {
          std::string cannot;
          std::unique_ptr<PointTransform> t =
              e.CheckJob(job.SourceProjectionText, job.TargetProjectionText, options, cannot);
          // What cannot be converted any more fails point by point, as it
          // says.
          if (!t) t = VertTransformOf(e, job.SourceProjectionText, job.TargetProjectionText, options);
          if (!t) return false;
          transforms_.push_back(std::move(t));
          return true;
        }) {}
  ~BlockThreads() {
    // The conversions go before the engines they were made on.
    engines_.Wait();
    transforms_.clear();
  }
  BlockThreads(const BlockThreads&) = delete;
  BlockThreads& operator=(const BlockThreads&) = delete;

  // Threads enough for a block of records; true when there are more than
  // before.
  bool ScaleTo(std::size_t records) { return engines_.ScaleTo(records); }
  WorkerPool& Pool() { return engines_.Pool(); }
  // Until the threads are done with what they were given.
  void Wait() { engines_.Wait(); }
  unsigned Size() const { return engines_.Size(); }
  const PointTransform& TransformOf(unsigned worker) const { return *transforms_[worker]; }

 private:
  std::vector<std::unique_ptr<PointTransform>> transforms_;  // one per engine, made before it joins
  EnginePool engines_;
};

// A writer of the job's target format for one thread.
struct AheadWriter {
  AheadWriter(const FormatJob& job, DelimitedDefinitions& definitions)
      : Writer(MakeTargetWriter(job.Job.TargetFormat, job, definitions)) {}

  // The record's target lines into lines.
  WriteResult Write(Record& record, std::string& lines) {
    Text.OpenText(&lines);
    WriteResult result = Writer->WritePoint(Text, record);
    Text.Close();
    return result;
  }

  std::unique_ptr<TargetWriter> Writer;
  TextWriter Text;
};

// The target lines of converted points, made on the threads: a delimited
// target's here, any other target's by a writer of its format for each
// thread (none for the screen).
class LineMakers {
 public:
  LineMakers(const FormatJob& job, DelimitedDefinitions& definitions, bool written)
      : job_(job),
        definitions_(definitions),
        delimited_(job.Job.TargetFormat == kTgtDelimited),
        written_(written),
        format_(definitions.ActiveOutput),
        settings_(DelimitedWriteSettingsOf(job)) {}
  bool Delimited() const { return delimited_; }
  // Makers for so many threads.
  void ScaleTo(unsigned threads) {
    while (written_ && !delimited_ && writers_.size() < threads) writers_.emplace_back(job_, definitions_);
  }
  // The lines of a record, with what its reader handed over.
  WriteResult Make(Record& record, std::string& lines, unsigned worker) {
    lines.clear();
    if (delimited_) {
      std::string notes;
      BuildDelimitedLineInto(lines, record.Point, format_, settings_, &notes);
      lines += "\r\n";
      return WriteResult::Written(std::move(notes));
    }
    if (!written_) return WriteResult::Written();
    return writers_[worker].Write(record, lines);
  }

 private:
  const FormatJob job_;
  DelimitedDefinitions& definitions_;
  const bool delimited_;
  const bool written_;
  const DelimFormat& format_;
  const DelimitedWriteSettings settings_;
  std::vector<AheadWriter> writers_;
};

// The threads of a pipeline with what each converts with: the job's
// conversion and a maker of target lines.
struct Converters {
  Converters(AppState& state, const FormatJob& job, DelimitedDefinitions& definitions, bool written, unsigned most,
             bool factors)
      : Threads(*state.Engine, state.Job, most, {state.Job.AngleFormat, state.Job.ReportsOn, factors}),
        Makers(job, definitions, written) {}
  // Threads enough for a block of records.
  void ScaleTo(std::size_t records) {
    if (Threads.ScaleTo(records)) Makers.ScaleTo(Threads.Size());
  }

  BlockThreads Threads;
  LineMakers Makers;
};

// The piece of plain points that starts at record i of a block, if there
// is one (pieces stays empty when a job writes none).
const Piece* PlainPieceAt(const std::vector<Piece>& pieces, std::size_t i) {
  if (i % kSlice != 0 || i / kSlice >= pieces.size()) return nullptr;
  const Piece& piece = pieces[i / kSlice];
  return piece.Plain ? &piece : nullptr;
}

// One record of the source on its way through the pipeline.
struct StageRecord {
  ReadResult::Kind What = ReadResult::Kind::kEnd;
  int64_t Line = 0;
  std::string Reason;      // kPassedOver
  std::string Text;        // the record's lines, for a reader that cuts its records
  std::string_view Source; // a delimited line, in its block's bytes
  JobFault Fault;          // kFault: why the record cannot be parsed
  std::string Before;      // lines the reader passed through to the target on the way
  Record Rec;              // as read (numbered), then converted and written
  bool Numbered = false;   // the point took the next automatic number as it was read
  bool Unnumbered = false; // the point has no number yet: it may get one as it is written
  bool CoordinateDigits = false;  // a delimited line that gave no point had digits where coordinates go
  int16_t Result = 0;
  double SourceY = 0, SourceX = 0;  // before conversion, for the lat/long hint
  std::string Output;               // the point's target lines, made on a thread
  WriteResult Written;
  std::string Report;               // its report file lines, when they were made on a thread
  std::string Told;                 // its -V lines, when TellMade
  bool TellMade = false;            // they were made on a thread
};

// A converting thread's own record, on cache lines no other thread writes.
struct alignas(128) ThreadRecord {
  StageRecord Record;
};

// The records of a delimited source's lines that start in one slice of its
// block's bytes, found on the thread that converts them.
struct LineSlice {
  std::vector<StageRecord> Records;  // the first Count of them
  std::size_t Count = 0;
  int64_t Lines = 0;  // the lines that start in the slice, records or not
};

}  // namespace

// The stages of the pipeline for this job's source: how its records are
// cut, parsed, followed, converted and written.
class ConvertJob::Stages final : public PipelineStages {
 public:
  // How the source's records are read.
  enum class Kind {
    kTyped,           // points typed one at a time
    kDelimitedLines,  // lines of a delimited layout, parsed on the converting threads
    kCutRecords,      // a reader that cuts its records, parsed on threads of their own
    kReadRecords,     // a reader that reads each record whole
  };

  Stages(ConvertJob& job, Kind kind, unsigned threads, std::size_t perBlock)
      : job_(job),
        state_(job.state_),
        kind_(kind),
        perBlock_(perBlock),
        converters_(state_, job.ForFormats(), job.definitions_, job.writer_ != nullptr, threads, job.factorsWanted_),
        inFormat_(job.definitions_.ActiveInput),
        geographicSource_(IsGeographic(state_.Job.SourceProjection)),
        waypoints_(state_.Job.SourceFormat == kSrcWaypointsPlus),
        reportAhead_(state_.Job.ReportsOn && job.report_ && job.report_->FileOpen()),
        tellAhead_(job.FactorsTold()),
        lineRules_(DelimitedLineRulesOf(state_.Job.SourceFormat)),
        loneLf_(state_.Job.SourceFormat != kSrcDelimited || inFormat_.Delim != '\n'),
        // A reader that takes the number of the point before as it was
        // written reads each record after the one before is written.
        followsWritten_(job.reader_ && job.reader_->FollowsWrittenPoint()),
        passThrough_(job.PassThrough()),
        inPieces_(kind != Kind::kTyped && job.PiecesWanted()),
        reading_(job.record_),
        readNext_(state_.Job.NextPointNumber),
        startPoint_(reading_.Point) {
    oneThread_ = threads <= 1;
    if (kind_ == Kind::kDelimitedLines) {
      job.source_.SetLoneLfEndsLine(loneLf_);
    } else {
      for (std::vector<StageRecord>& block : blocks_) block.reserve(std::min(perBlock_, kBlockRecords));
    }
  }

  // The reader's record becomes the job's: the point the next sheet's
  // records follow.
  ~Stages() override {
    if (kind_ == Kind::kTyped || kind_ == Kind::kDelimitedLines) return;
    job_.record_ = std::move(reading_);
  }

  unsigned Threads() const { return converters_.Threads.Size(); }

  // After the run: why the source ended, when it ended early.
  void TellEnd(int last) {
    switch (ends_[last]) {
      case End::kFault:
        job_.StopWithFault(fault_);
        break;
      case End::kReadFault:
        job_.SourceReadFault();
        break;
      case End::kMore:
      case End::kEnd:
        break;
    }
  }

  bool Cut(int which) override {
    const bool more = CutBlock(which);
    percent_[which] = kind_ == Kind::kTyped ? -1 : job_.source_.PercentRead();
    return more;
  }
  bool CutBlock(int which) {
    switch (kind_) {
      case Kind::kTyped:
        return CutTyped(which);
      case Kind::kDelimitedLines:
        return CutLines(which);
      case Kind::kCutRecords:
      case Kind::kReadRecords:
        return CutRecords(which);
    }
    return false;
  }
  std::size_t Count(int which) const override { return counts_[which]; }

  bool ParsesApart() const override { return kind_ == Kind::kCutRecords; }
  void ParseWorkers(unsigned workers) override {
    while (parsers_.size() < workers) parsers_.push_back(std::make_unique<Record>(reading_));
  }
  // A record that gives no elevation keeps the decimals of the one before
  // it: that is put right in order, in Follow.
  void Parse(int which, std::size_t begin, std::size_t end, unsigned worker) override {
    Record& ps = *parsers_[worker];
    std::vector<StageRecord>& block = blocks_[which];
    for (std::size_t i = begin; i < end; ++i) {
      StageRecord& r = block[i];
      if (r.What != ReadResult::Kind::kPoint) continue;
      ps.Point.Reset();
      ps.Point.KeepFrom(startPoint_);
      ps.Handed.ElevationPrecision = kPrecisionBefore;
      ReadResult parsed = job_.reader_->ParseRecord(r.Text, r.Line, ps);
      r.What = parsed.What;
      r.Reason = std::move(parsed.Reason);
      if (parsed.What == ReadResult::Kind::kFault) r.Fault = std::move(parsed.Fault);
      r.Unnumbered = ps.Point.PointNumber.empty();
      swap(ps.Point, r.Rec.Point);
      r.Rec.Handed = ps.Handed;
    }
  }

  bool Follow(int which) override {
    if (kind_ == Kind::kTyped) {
      if (counts_[which] == 0) return true;
      // A typed point that does not convert gives its number back.
      StageRecord& r = blocks_[which][0];
      r.Numbered = job_.NeedsNumber(r.Rec.Point);
      numberBefore_ = state_.Job.NextPointNumber;
      job_.NumberPoint(r.Rec.Point);
      return true;
    }
    if (kind_ != Kind::kCutRecords) return true;
    return FollowCut(which);
  }

  WorkerPool& ConvertThreads(int which) override {
    const std::size_t n = counts_[which];
    converters_.ScaleTo(n);
    const std::size_t slices = (n + kSlice - 1) / kSlice;
    if (inPieces_) pieces_[which].resize(slices);
    if (kind_ == Kind::kDelimitedLines) {
      if (lines_[which].size() < slices) lines_[which].resize(slices);
      if (scratch_.size() < converters_.Threads.Size()) scratch_.resize(converters_.Threads.Size());
    }
    return converters_.Threads.Pool();
  }

  void Convert(int which, std::size_t begin, std::size_t end, unsigned worker) override {
    if (kind_ == Kind::kTyped) return ConvertTyped(which);
    if (kind_ == Kind::kDelimitedLines) return ConvertLines(which, begin, end, worker);
    StageRecord* records = &blocks_[which][begin];
    const std::size_t count = end - begin;
    const PointTransform& transform = converters_.Threads.TransformOf(worker);
    for (std::size_t i = 0; i < count; ++i) ConvertRecord(records[i], transform, worker);
    if (!inPieces_) return;
    Piece& piece = pieces_[which][begin / kSlice];
    piece.Plain = true;
    piece.Text.clear();
    piece.Ends.clear();
    piece.Told.clear();
    piece.ToldEnds.clear();
    for (std::size_t i = 0; i < count && piece.Plain; ++i) {
      const StageRecord& r = records[i];
      piece.Plain = IsPlain(r);
      piece.Text += r.Before;
      piece.Text += r.Output;
      piece.Ends.push_back(piece.Text.size());
      if (!tellAhead_) continue;
      piece.Told += r.Told;
      piece.ToldEnds.push_back(piece.Told.size());
    }
  }

  // A point converted, numbered, written and with nothing to tell.
  static bool IsPlain(const StageRecord& r) {
    return r.What == ReadResult::Kind::kPoint && !r.Numbered && !r.Unnumbered && r.Result <= 0 &&
           r.Written.What == WriteResult::Kind::kWritten && r.Written.Note.empty();
  }

  void ConvertRecord(StageRecord& r, const PointTransform& transform, unsigned worker) {
    LineMakers& makers = converters_.Makers;
    PointRecord& p = r.Rec.Point;
    r.Report.clear();
    r.Told.clear();
    r.TellMade = false;
    if (kind_ == Kind::kDelimitedLines) {
      p.Reset();
      DelimitedLineRead read = ReadDelimitedLine(r.Source, inFormat_, lineRules_, p);
      r.CoordinateDigits = read.CoordinateDigits;
      if (!read.Accepted) {
        r.What = ReadResult::Kind::kPassedOver;
        r.Reason = std::move(read.Reason);
        return;
      }
      r.What = ReadResult::Kind::kPoint;
    }
    if (r.What != ReadResult::Kind::kPoint) return;
    if (geographicSource_) p.SourceX = -std::fabs(p.SourceX);
    r.SourceY = p.SourceY;
    r.SourceX = p.SourceX;
    r.Result = ConvertPoint(transform, p);
    if (r.Result > 0) return;
    if (kind_ == Kind::kDelimitedLines) {
      // A writer may change the point it writes (a Blue Book number cut
      // to four digits): a point that may still get a number is written
      // once it has it.
      r.Unnumbered = p.PointNumber.empty();
      if (makers.Delimited() || !r.Unnumbered) r.Written = makers.Make(r.Rec, r.Output, worker);
    } else {
      r.Unnumbered = false;
      r.Written = makers.Make(r.Rec, r.Output, worker);
    }
    // The report's lines too, but for a point that may yet get a number.
    if (reportAhead_ && !r.Unnumbered && r.Written.What == WriteResult::Kind::kWritten)
      r.Report = job_.report_->PointText(p, state_.Job, job_.ReportNoteOf(p, r.Written.Note, /*fromFile=*/true));
    if (tellAhead_ && !r.Unnumbered && r.Written.What == WriteResult::Kind::kWritten) {
      job_.FactorLinesInto(p, r.Told);
      r.TellMade = true;
    }
  }

  bool Write(int which) override {
    if (kind_ == Kind::kTyped) return WriteTyped(which);
    if (kind_ == Kind::kDelimitedLines) {
      if (!WriteLines(which)) return false;
    } else {
      std::vector<StageRecord>& block = blocks_[which];
      for (std::size_t i = 0; i < counts_[which]; ++i) {
        if (const Piece* piece = PlainPieceAt(pieces_[which], i)) {
          const std::size_t m = std::min(kSlice, counts_[which] - i);
          if (!WritePiece(*piece)) return false;
          i += m - 1;
          continue;
        }
        if (!WriteRecord(block[i], block[i].Line)) return false;
      }
    }
    job_.events_.Progress(job_.converted_, percent_[which]);
    return true;
  }

 private:
  // A slice of plain points in one piece; false when the job stops there.
  bool WritePiece(const Piece& piece) {
    if (!job_.WritePlainPoints(piece.Text, piece.Ends, piece.Told, piece.ToldEnds)) return false;
    firstRecord_ = false;
    return !StopAsked();
  }

  // The records of a block of delimited lines, slice by slice, numbering
  // its lines as they go.
  bool WriteLines(int which) {
    const std::size_t slices = (counts_[which] + kSlice - 1) / kSlice;
    for (std::size_t s = 0; s < slices; ++s) {
      LineSlice& slice = lines_[which][s];
      const int64_t before = linesWritten_;
      linesWritten_ += slice.Lines;
      if (inPieces_ && !pieces_[which][s].Ends.empty() && !WritePiece(pieces_[which][s])) return false;
      for (std::size_t i = 0; i < slice.Count; ++i) {
        StageRecord& r = slice.Records[i];
        if (!WriteRecord(r, before + r.Line)) return false;
      }
    }
    return true;
  }

  // One record in order, told on line line; false when the job stops there.
  bool WriteRecord(StageRecord& r, int64_t line) {
    LineMakers& makers = converters_.Makers;
    const bool first = std::exchange(firstRecord_, false);
    if (!r.Before.empty() && !job_.Out().Write(r.Before)) {
      job_.TargetNotWritten();
      return false;
    }
    PointRecord& p = r.Rec.Point;
    if (r.What == ReadResult::Kind::kPassedOver) {
      if (kind_ == Kind::kDelimitedLines) {
        if (IsDelimitedHeading(first, r.CoordinateDigits)) return true;  // no record at all
        if (waypoints_ && IsWaypointsDatumLine(r.Source)) return true;   // passed by without a word
      }
      job_.PointNotWritten(p, line, r.Reason, /*askUser=*/false);
    } else if (r.What == ReadResult::Kind::kPoint) {
      if (r.Numbered) job_.NextNumberUsed();
      if (kind_ == Kind::kDelimitedLines) job_.NumberPoint(p);
      if (r.Result > 0) {
        job_.EngineRefused(p, line, r.Result, r.SourceY, r.SourceX);
      } else {
        // The threads are not using the first maker meanwhile.
        if (r.Unnumbered && (!makers.Delimited() || !p.PointNumber.empty()))
          r.Written = makers.Make(r.Rec, r.Output, 0);
        if (!job_.WriteMadeAhead(p, line, r.Output, std::move(r.Written), r.Report, r.TellMade ? &r.Told : nullptr))
          return false;
      }
      // The next record takes what it keeps of this point as written.
      if (followsWritten_ && kind_ == Kind::kReadRecords) reading_.Point.KeepFrom(p);
    }
    return !StopAsked();
  }

  static constexpr std::size_t kSlice = WorkerPool::kSlice;
  // A parsed record's elevation decimals while they are those of the
  // record before it.
  static constexpr int16_t kPrecisionBefore = -1;

  // Why a block ended the source.
  enum class End { kMore, kEnd, kFault, kReadFault };

  bool StopAsked() { return job_.stopped_ || job_.events_.StopWanted() || StopSignalled(); }

  StageRecord& Slot(std::vector<StageRecord>& block, std::size_t n) {
    if (n == block.size()) block.emplace_back();
    return block[n];
  }

  // The next typed point, alone in its block.
  bool CutTyped(int which) {
    std::vector<StageRecord>& block = blocks_[which];
    StageRecord& r = Slot(block, 0);
    PointRecord& p = job_.record_.Point;
    p.Reset();
    counts_[which] = 0;
    if (!job_.events_.NextTypedPoint(p)) {
      ends_[which] = End::kEnd;
      return false;
    }
    r.Rec = job_.record_;
    r.What = ReadResult::Kind::kPoint;
    counts_[which] = 1;
    ends_[which] = End::kMore;
    return true;
  }

  void ConvertTyped(int which) {
    if (counts_[which] == 0) return;
    StageRecord& r = blocks_[which][0];
    PointRecord& p = r.Rec.Point;
    if (geographicSource_) p.SourceX = -std::fabs(p.SourceX);
    r.Result = ConvertPoint(job_.OnePointTransform(), p);
  }

  // A typed point written and shown, or the reason it did not convert.
  bool WriteTyped(int which) {
    if (counts_[which] == 0) return true;
    StageRecord& r = blocks_[which][0];
    // The job's point is the one typed last, as far as it got.
    Record& record = job_.record_;
    record = r.Rec;
    PointRecord& p = record.Point;
    if (r.Result > 0) {
      GiveNumberBack(r);
      int16_t code = r.Result;
      if (state_.BatchMode == BatchKind::kInteractive) job_.events_.TypedPointFailed(state_.Engine->ErrorText(code));
      return !StopAsked();
    }
    if (job_.writer_) {
      const WriteResult written = job_.writer_->WritePoint(job_.Out(), record);
      if (written.What == WriteResult::Kind::kFailed) {
        job_.TargetNotWritten();
        return false;
      }
      if (written.What == WriteResult::Kind::kRefused) {
        // Told, as a point the engine refused is.
        GiveNumberBack(r);
        if (state_.BatchMode == BatchKind::kInteractive) job_.events_.TypedPointFailed(written.Note);
        return !StopAsked();
      }
      p.WriterNote = written.Note;
      if (!written.Note.empty() && state_.BatchMode != BatchKind::kInteractive)
        job_.Diagnostic(PointLabel(p, 0) + ": " + written.Note);
    }
    job_.PointWritten(p, /*fromFile=*/false);
    job_.events_.TypedPointConverted();
    return !StopAsked();
  }

  // The number a typed point took goes back to the Next box.
  void GiveNumberBack(StageRecord& r) {
    if (!r.Numbered) return;
    r.Numbered = false;
    job_.record_.Point.PointNumber.clear();
    state_.Job.NextPointNumber = numberBefore_;
    job_.events_.NextNumber(numberBefore_);
  }

  // The next lines of a delimited layout, as they stand in the source: a
  // block's lines are found by the threads that convert them, each from a
  // slice of its bytes.
  bool CutLines(int which) {
    TextReader& source = job_.source_;
    std::string& bytes = bytes_[which];
    if (cut_ == (oneThread_ ? 1 : 2)) bigBlocks_ = inPieces_ && FewKeptWhole();
    source.ReadLines(bytes, cut_++ >= 2 && bigBlocks_ ? kLineBlockBytes : kWholeLineBlockBytes);
    counts_[which] = (bytes.size() + kLineUnit - 1) / kLineUnit;
    const bool failed = source.Failed();
    ends_[which] = failed ? End::kReadFault : (source.AtEndOfStream() ? End::kEnd : End::kMore);
    return ends_[which] == End::kMore;
  }

  // Whether the first block kept at most an eighth of its lines as whole
  // records: it is converted by the time the third block is cut (the second
  // on one thread), and the ring's first block is still its own.
  bool FewKeptWhole() const {
    std::size_t kept = 0;
    int64_t lines = 0;
    for (std::size_t s = 0; s < (counts_[0] + kSlice - 1) / kSlice; ++s) {
      kept += lines_[0][s].Count;
      lines += lines_[0][s].Lines;
    }
    return static_cast<int64_t>(kept) * 8 <= lines;
  }

  // On a converting thread: the records of the lines that start in items
  // [begin, end) of block which, each numbered from the slice's start. As
  // long as they are plain points, only their target lines are kept, in
  // the slice's piece; the records from the first that is not on are kept
  // whole, to be written one by one.
  void ConvertLines(int which, std::size_t begin, std::size_t end, unsigned worker) {
    const std::string& bytes = bytes_[which];
    const LineCutter cutter(bytes, loneLf_);
    // What the slice and its piece hold is made here and handed over at the
    // end: the slices' and pieces' own fields sit side by side, each on a
    // thread of its own.
    LineSlice& slice = lines_[which][begin / kSlice];
    std::vector<StageRecord>& records = slice.Records;
    std::size_t count = 0;
    int64_t lines = 0;
    Piece* const piece = inPieces_ ? &pieces_[which][begin / kSlice] : nullptr;
    bool plain = piece != nullptr;
    std::string text, told;
    std::vector<std::size_t> ends, toldEnds;
    if (piece) {
      text.swap(piece->Text);
      ends.swap(piece->Ends);
      told.swap(piece->Told);
      toldEnds.swap(piece->ToldEnds);
      text.clear();
      ends.clear();
      told.clear();
      toldEnds.clear();
    }
    const PointTransform& transform = converters_.Threads.TransformOf(worker);
    StageRecord& scratch = scratch_[worker].Record;
    const std::size_t stop = std::min(end * kLineUnit, bytes.size());
    for (std::size_t at = cutter.LineStartFrom(begin * kLineUnit); at < stop;) {
      const std::string_view line = cutter.NextLine(at);
      ++lines;
      if (!IsDelimitedRecordLine(line, inFormat_)) continue;
      StageRecord& r = plain ? scratch : Slot(records, count++);
      r.Source = line;
      r.Line = lines;
      r.What = ReadResult::Kind::kPoint;
      r.Written = WriteResult::Written();
      ConvertRecord(r, transform, worker);
      if (!plain) continue;
      if (IsPlain(r)) {
        text += r.Output;
        ends.push_back(text.size());
        if (tellAhead_) {
          told += r.Told;
          toldEnds.push_back(told.size());
        }
        continue;
      }
      using std::swap;
      swap(Slot(records, count++), r);
      plain = false;
    }
    slice.Count = count;
    slice.Lines = lines;
    if (piece) {
      piece->Text.swap(text);
      piece->Ends.swap(ends);
      piece->Told.swap(told);
      piece->ToldEnds.swap(toldEnds);
    }
  }

  // The point read goes to its record; the reader goes on with what the
  // per-point reset leaves of it.
  void Keep(StageRecord& r) {
    r.Rec.Point = std::move(reading_.Point);
    reading_.Point.KeepFrom(r.Rec.Point);
  }

  // In order, before the conversion: a point without a number gets the
  // next one (unless blanks are allowed and its format does not number
  // always).
  void NumberRead(StageRecord& r, PointRecord& p, bool numberAlways) {
    if (p.PointNumber.empty() && !(state_.Job.BlankNumbersAllowed && !numberAlways)) {
      p.PointNumber = std::to_string(readNext_);
      readNext_ = job_.NumberAfter(readNext_).value_or(readNext_);
      r.Numbered = true;
    }
  }

  // The next records of a format's reader: cut (to be parsed), or read.
  bool CutRecords(int which) {
    std::vector<StageRecord>& block = blocks_[which];
    const bool cutting = kind_ == Kind::kCutRecords;
    TextReader& source = job_.source_;
    std::size_t n = 0;
    End end = End::kMore;
    PointRecord& p = reading_.Point;
    while (n < perBlock_ && end == End::kMore) {
      StageRecord& r = Slot(block, n++);
      r.Before.clear();
      if (passThrough_) passed_.OpenText(&r.Before);
      ReadResult read;
      if (cutting) {
        read = job_.reader_->CutRecord(source, passThrough_ ? &passed_ : nullptr, r.Text);
      } else {
        p.Reset();
        read = job_.reader_->ReadPoint(source, passThrough_ ? &passed_ : nullptr, reading_);
      }
      passed_.Close();
      r.What = read.What;
      r.Line = read.Line;
      r.Numbered = false;
      r.Unnumbered = false;
      // A read error is no end of the file: whatever the reader made of the
      // torn record is not written (what it passed through on the way is).
      if (source.Failed()) {
        r.What = ReadResult::Kind::kEnd;
        end = End::kReadFault;
        break;
      }
      switch (read.What) {
        case ReadResult::Kind::kEnd:
          end = End::kEnd;
          break;
        case ReadResult::Kind::kFault:
          fault_ = read.Fault;
          end = End::kFault;
          break;
        case ReadResult::Kind::kPassedOver:
          r.Reason = read.Reason;
          if (!cutting) Keep(r);
          break;
        case ReadResult::Kind::kPoint:
          if (cutting) break;  // parsed apart
          NumberRead(r, p, reading_.Handed.NumberAlways);
          Keep(r);
          r.Rec.Handed = reading_.Handed;
          break;
      }
      if (end == End::kMore && read.Last) end = End::kEnd;
    }
    counts_[which] = n;
    ends_[which] = end;
    return end == End::kMore;
  }

  // In order, once a cut block is parsed: what each record owes to the one
  // before it, and its number. A record that cannot be parsed ends the
  // block (and the job) there.
  bool FollowCut(int which) {
    std::vector<StageRecord>& block = blocks_[which];
    std::size_t& n = counts_[which];
    End& end = ends_[which];
    int16_t& precision = reading_.Handed.ElevationPrecision;
    std::size_t last = n;  // the last record that gave a point or was passed over
    for (std::size_t i = 0; i < n; ++i) {
      StageRecord& r = block[i];
      // A record that cannot be parsed ends the job there (a fault of the
      // cutting is the block's last record and already told).
      if (r.What == ReadResult::Kind::kFault) {
        if (i + 1 < n || end != End::kFault) {
          fault_ = std::move(r.Fault);
          end = End::kFault;
          n = i + 1;
        }
        break;
      }
      if (r.What != ReadResult::Kind::kPoint && r.What != ReadResult::Kind::kPassedOver) continue;
      Handover& handed = r.Rec.Handed;
      if (handed.ElevationPrecision == kPrecisionBefore) {
        handed.ElevationPrecision = precision;
      } else {
        precision = handed.ElevationPrecision;
      }
      if (followsWritten_) {
        job_.reader_->FollowRecord(r.Text, reading_, r.Rec);
        if (r.What == ReadResult::Kind::kPoint) NumberRead(r, r.Rec.Point, handed.NumberAlways);
        reading_.Point.KeepFrom(r.Rec.Point);  // the point before the next one
      } else if (r.What == ReadResult::Kind::kPoint && r.Unnumbered) {
        NumberRead(r, r.Rec.Point, handed.NumberAlways);
      }
      last = i;
    }
    if (!followsWritten_ && last < n) reading_.Point.KeepFrom(block[last].Rec.Point);
    return end == End::kMore;
  }

  ConvertJob& job_;
  AppState& state_;
  const Kind kind_;
  const std::size_t perBlock_;
  Converters converters_;
  const DelimFormat& inFormat_;
  const bool geographicSource_;
  const bool waypoints_;
  const bool reportAhead_;  // the points' report lines are made on the converting threads
  const bool tellAhead_;    // and their -V lines
  const DelimitedLineRules lineRules_;  // how a delimited source's lines are cut
  const bool loneLf_;                   // whether a lone LF ends a delimited source's line
  const bool followsWritten_;
  TextWriter* const passThrough_;
  TextWriter passed_;  // what the reader passes through, kept with its record
  const bool inPieces_;

  std::vector<StageRecord> blocks_[kRing];
  // A delimited source's blocks: their bytes, and the records of each
  // slice of them.
  // The first two blocks are small, and so are the others when the first
  // kept many records whole (a record takes some 30 times the bytes of its
  // line); larger blocks are fewer steps of the ring for the threads to
  // wait at.
  static constexpr std::size_t kLineBlockBytes = std::size_t{1} << 21;
  static constexpr std::size_t kWholeLineBlockBytes = std::size_t{1} << 18;
  bool oneThread_ = false;  // the pipeline runs on this thread alone, in ring block 0
  int cut_ = 0;           // the blocks cut so far
  bool bigBlocks_ = false;
  static constexpr std::size_t kLineUnit = 32;  // bytes to an item: a slice is 8 KB
  std::string bytes_[kRing];
  std::vector<LineSlice> lines_[kRing];
  int64_t linesWritten_ = 0;  // lines of the source before the block being written
  std::vector<ThreadRecord> scratch_;  // for each converting thread, the record of a plain point
  std::size_t counts_[kRing] = {};
  End ends_[kRing] = {};
  int percent_[kRing] = {};  // of the source read when the block was cut
  std::vector<Piece> pieces_[kRing];
  JobFault fault_;
  bool firstRecord_ = true;  // no record of a delimited source written yet
  int32_t numberBefore_ = 0;  // the Next number before a typed point took it

  // The reader reads into a record of its own while this thread writes
  // (the job's record takes it back at the end). It numbers the points as
  // it goes; the Next box follows as they are written.
  Record reading_;
  int32_t readNext_;
  // The point parsing starts from, for a reader that cuts its records.
  const PointRecord startPoint_;
  std::vector<std::unique_ptr<Record>> parsers_;
};

void ConvertJob::TargetNotWritten() {
  StopWithFault("The target file \"" + state_.Job.TargetFile + "\" cannot be written: " + Out().Error() + ".",
                "Target File", false);
}

bool ConvertJob::WriteMadeAhead(PointRecord& point, int64_t line, std::string& lines, WriteResult written,
                                std::string_view reportText, const std::string* factorLines) {
  if (writer_) {
    if (written.What == WriteResult::Kind::kWritten) writer_->FollowOn(lines);
    if (!lines.empty() && !Out().Write(lines)) written = WriteResult::Failed();
    if (written.What == WriteResult::Kind::kFailed) {
      TargetNotWritten();
      return false;
    }
    if (written.What == WriteResult::Kind::kRefused) {
      PointNotWritten(point, line, written.Note, /*askUser=*/true);
      return true;
    }
    point.WriterNote = written.Note;
    if (!written.Note.empty() && state_.BatchMode != BatchKind::kInteractive) Diagnostic(PointLabel(point, line) + ": " + written.Note);
  }
  PointWritten(point, /*fromFile=*/true, reportText, factorLines);
  return true;
}

bool ConvertJob::PiecesWanted() const {
  return writer_ && !writer_->FollowsOn() && !state_.Job.ReportsOn;
}

bool ConvertJob::WritePlainPoints(const std::string& lines, const std::vector<std::size_t>& ends,
                                  const std::string& told, const std::vector<std::size_t>& toldEnds) {
  // Each record's end is marked, as a record written alone is: after a
  // failed write the target ends at the same record however the lines were
  // made.
  std::size_t at = 0, toldAt = 0;
  const bool telling = FactorsTold() && toldEnds.size() == ends.size();
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::size_t end = ends[i];
    if (!Out().Write(std::string_view(lines).substr(at, end - at))) {
      TargetNotWritten();
      return false;
    }
    at = end;
    if (telling) {
      TellLines(std::string_view(told).substr(toldAt, toldEnds[i] - toldAt));
      toldAt = toldEnds[i];
    }
    ++converted_;
    ++state_.LastJob.Points;
    ++state_.LastJob.Converted;
    Out().Mark(converted_);
  }
  return true;
}


unsigned ConvertJob::ThreadCount() const {
  // Threads asked for are given even past the machine's cores: the order of
  // the output never depends on how many there are, and a test on a small
  // machine goes through the same stages as a large one.
  const unsigned wanted = state_.Threads > 0 ? state_.Threads : std::max(1u, std::thread::hardware_concurrency());
  return std::min(wanted, 16u);
}

bool ConvertJob::PointLoop() {
  SetUpFactors();
  const JobSettings& job = state_.Job;
  unsigned threads = ThreadCount();
  std::size_t perBlock = PipelineStages::kBlockRecords;
  Stages::Kind kind = Stages::Kind::kReadRecords;
  const SourceFormatRow* source = SourceFormatAt(job.SourceFormat);
  if (job.SourceFormat == kSrcKeyboard) {
    // One typed point after another, each made with the projects of the
    // moment.
    kind = Stages::Kind::kTyped;
    threads = 1;
    perBlock = 1;
    onePoint_.reset();
  } else if (source && source->DelimitedLayout) {
    // Maptech and Waypoints+ files are delimited files of a layout of their
    // own.
    kind = Stages::Kind::kDelimitedLines;
  } else if (reader_->FollowsWrittenPoint() && writer_ && writer_->ChangesPointNumbers()) {
    // A reader that takes the number of the point before as it was written
    // waits for each point's writer when the writer changes numbers.
    threads = 1;
    perBlock = 1;
  } else if (reader_->CutsRecords()) {
    kind = Stages::Kind::kCutRecords;
  }
  int last = 0;
  bool written = false;
  {
    Stages stages(*this, kind, threads, perBlock);
    written = RunPipeline(stages, threads, last);
    state_.LastJob.BlockThreads = stages.Threads();
    if (written) stages.TellEnd(last);
  }
  // A fault of the target ends the job without its being stopped.
  if (!written) return fault_.has_value() && !stopped_;
  return !stopped_;
}

}  // namespace trevo
