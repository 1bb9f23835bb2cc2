// The point loops that convert many points at a time: a block of records is
// read in order, its points are converted on several threads, and
// everything that depends on the order of the points (numbering, the
// heading line, the target's lines, standard error, the grid, the report,
// the boxes and Stop) is done in order afterwards. Both write byte for byte
// what the one-point loop writes.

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

namespace trevo {
namespace {

// Enough points that the threads' start and end cost little; few enough
// that memory stays flat whatever the size of the file.
constexpr std::size_t kBlockPoints = 8192;

constexpr std::size_t kPerThread = EnginePool::kPerThread;
// A parsed record's elevation decimals while they are those of the record
// before it.
constexpr int16_t kPrecisionBefore = -1;

// A slice of records (WorkerPool::kSlice of them, from a multiple of it):
// when they are all plain points, their target lines in one piece.
struct Piece {
  bool Plain = false;
  std::string Text;
  std::vector<std::size_t> Ends;  // where each record's lines end in Text
};
constexpr std::size_t kSlice = WorkerPool::kSlice;

struct BlockRecord {
  std::string Line;
  int64_t LineNumber = 0;
  PointRecord Point;
  bool Accepted = false;
  bool CoordinateDigits = false;
  bool Unnumbered = false;  // the point has no number yet (the job may give it one in order)
  int16_t Result = 0;
  double SourceY = 0, SourceX = 0;  // before conversion, for the lat/long hint
  std::string Output;  // the target lines
  WriteResult Written;
};

// The threads of a block loop and the job's conversion on an engine for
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

// One record of a format's source, read ahead of its writing.
struct AheadRecord {
  ReadResult::Kind What = ReadResult::Kind::kEnd;
  int64_t Line = 0;
  std::string Reason;      // kPassedOver
  std::string Text;        // the record's lines, for a reader that cuts its records
  JobFault Fault;          // kFault: why the record cannot be parsed
  std::string Before;      // lines the reader passed through to the target on the way
  Record Rec;              // as read (numbered), then converted and written
  bool Numbered = false;   // the point took the next automatic number
  int16_t Result = 0;
  double SourceY = 0, SourceX = 0;  // before conversion, for the lat/long hint
  std::string Output;               // the point's target lines, made on a thread
  WriteResult Written;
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
  // The same for a point whose reader hands nothing over with it.
  WriteResult Write(PointRecord& point, std::string& lines) {
    swap(Plain.Point, point);
    WriteResult result = Write(Plain, lines);
    swap(Plain.Point, point);
    return result;
  }

  std::unique_ptr<TargetWriter> Writer;
  Record Plain;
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
  // The lines of a record, with what its reader handed over, or of a point
  // whose reader hands nothing over.
  WriteResult Make(Record& record, std::string& lines, unsigned worker) {
    return MakeOf(record.Point, record, lines, worker);
  }
  WriteResult Make(PointRecord& point, std::string& lines, unsigned worker) {
    return MakeOf(point, point, lines, worker);
  }

 private:
  template <class Given>
  WriteResult MakeOf(const PointRecord& point, Given& given, std::string& lines, unsigned worker) {
    lines.clear();
    if (delimited_) {
      lines = BuildDelimitedLine(point, format_, settings_);
      lines += "\r\n";
      return WriteResult::Written();
    }
    if (!written_) return WriteResult::Written();
    return writers_[worker].Write(given, lines);
  }

  const FormatJob job_;
  DelimitedDefinitions& definitions_;
  const bool delimited_;
  const bool written_;
  const DelimFormat& format_;
  const DelimitedWriteSettings settings_;
  std::vector<AheadWriter> writers_;
};

// The threads of a block loop with what each converts with: the job's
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

// One point through its thread's conversion, with its factors when the job
// shows them; sourceY and sourceX keep where it was, for the lat/long hint.
int16_t ConvertOne(const PointTransform& transform, PointRecord& p, double& sourceY, double& sourceX) {
  sourceY = p.SourceY;
  sourceX = p.SourceX;
  return ConvertPoint(transform, p);
}

// How the writing of blocks went.
enum class Written { kGoOn, kFault, kStopped };

// The stages of a block loop over a ring of blocks: while the threads
// convert block k, a thread of its own reads block k + 1 and this thread
// writes block k - 1. readBlock and writeBlock each take the blocks in
// order; startConverting hands one to the threads. Returns how the writing
// ended: kGoOn when every block was written, the last of them being last.
template <class IsLast, class ReadBlock, class StartConverting, class WriteBlock>
Written RunBlocks(int ring, BlockThreads& threads, IsLast isLast, ReadBlock readBlock,
                  StartConverting startConverting, WriteBlock writeBlock, int& last) {
  WorkerPool reader(2);
  int readInto = 0;
  const std::function<void(std::size_t, std::size_t, unsigned)> read = [&](std::size_t, std::size_t, unsigned) {
    readBlock(readInto);
  };
  // However it ends, the threads are done with the blocks first.
  struct Done {
    WorkerPool& reader;
    BlockThreads& threads;
    ~Done() {
      reader.Wait();
      threads.Wait();
    }
  } done{reader, threads};
  readBlock(0);
  for (int k = 0;; ++k) {
    const int current = k % ring;
    const bool lastOne = isLast(current);
    if (!lastOne) {
      readInto = (k + 1) % ring;
      reader.Start(1, read);
    }
    startConverting(current);
    const Written before = k == 0 ? Written::kGoOn : writeBlock((k - 1) % ring);
    threads.Pool().Wait();
    if (before != Written::kGoOn) return before;
    if (lastOne) {
      last = current;
      return writeBlock(current);
    }
    reader.Wait();
  }
}

}  // namespace

bool ConvertJob::CanRunInBlocks() const {
  const JobSettings& job = state_.Job;
  // Maptech and Waypoints+ files are delimited files of a layout of their own.
  const SourceFormatRow* source = SourceFormatAt(job.SourceFormat);
  const bool delimitedSource = source && source->DelimitedLayout;
  return delimitedSource && state_.Engine && ThreadCount() > 1;
}

unsigned ConvertJob::ThreadCount() const {
  // Threads asked for are given even past the machine's cores: the order of
  // the output never depends on how many there are, and a test on a small
  // machine goes through the same loops as a large one.
  const unsigned wanted = state_.Threads > 0 ? state_.Threads : std::max(1u, std::thread::hardware_concurrency());
  return std::min(wanted, 16u);
}

bool ConvertJob::BlockLoop() {
  JobSettings& job = state_.Job;
  Converters converters(state_, ForFormats(), definitions_, writer_ != nullptr, ThreadCount(), factorsWanted_);
  BlockThreads& threads = converters.Threads;
  LineMakers& makers = converters.Makers;

  const DelimFormat& inFormat = definitions_.ActiveInput;
  const bool geographicSource = IsGeographic(job.SourceProjection);
  const bool waypoints = job.SourceFormat == kSrcWaypointsPlus;
  source_.SetLoneLfEndsLine(job.SourceFormat != kSrcDelimited || inFormat.Delim != '\n');

  // Three blocks in flight: a thread of its own reads the lines of one, the
  // threads parse and convert the one before it, and this thread writes the
  // one before that. They grow to kBlockPoints as records come, so a short
  // file makes few.
  constexpr int kBlocks = 3;
  std::vector<BlockRecord> blocks[kBlocks];
  std::size_t counts[kBlocks] = {};
  bool faults[kBlocks] = {};  // the source could not be read on after the block
  bool lasts[kBlocks] = {};   // no line follows the block
  const bool inPieces = PiecesWanted();
  std::vector<Piece> pieces[kBlocks];
  // In order: the lines of a block, as the record reader takes them.
  auto readBlock = [&](int which) {
    std::vector<BlockRecord>& block = blocks[which];
    std::size_t n = 0;
    while (n < kBlockPoints && !source_.AtEndOfStream()) {
      if (n == block.size()) block.emplace_back();
      BlockRecord& r = block[n];
      source_.ReadLine(r.Line);
      if (source_.Failed()) break;
      if (!IsDelimitedRecordLine(r.Line, inFormat)) continue;
      r.LineNumber = source_.LineNumber();
      ++n;
    }
    counts[which] = n;
    faults[which] = source_.Failed();
    lasts[which] = faults[which] || source_.AtEndOfStream();
  };
  // On the threads: every record parsed, converted and its target lines
  // made.
  int converting = 0;
  const std::function<void(std::size_t, std::size_t, unsigned)> work = [&](std::size_t begin, std::size_t end,
                                                                           unsigned worker) {
    const PointTransform& transform = threads.TransformOf(worker);
    std::vector<BlockRecord>& block = blocks[converting];
    for (std::size_t i = begin; i < end; ++i) {
      BlockRecord& r = block[i];
      PointRecord& p = r.Point;
      p.Reset();
      r.Accepted = ReadDelimitedLine(r.Line, inFormat, p, r.CoordinateDigits);
      if (!r.Accepted) continue;
      if (geographicSource) p.SourceX = -std::fabs(p.SourceX);
      r.Result = ConvertOne(transform, p, r.SourceY, r.SourceX);
      if (r.Result > 0) continue;
      // A writer may change the point it writes (a Blue Book number cut to
      // four digits): a point that may still get a number is written once it
      // has it.
      r.Unnumbered = p.PointNumber.empty();
      if (makers.Delimited() || !r.Unnumbered) r.Written = makers.Make(p, r.Output, worker);
    }
    if (!inPieces) return;
    Piece& piece = pieces[converting][begin / kSlice];
    piece.Plain = true;
    piece.Text.clear();
    piece.Ends.clear();
    for (std::size_t i = begin; i < end && piece.Plain; ++i) {
      const BlockRecord& r = block[i];
      piece.Plain = r.Accepted && r.Result <= 0 && !r.Unnumbered && r.Written.What == WriteResult::Kind::kWritten &&
                    r.Written.Note.empty();
      piece.Text += r.Output;
      piece.Ends.push_back(piece.Text.size());
    }
  };
  auto startConverting = [&](int which) {
    converting = which;
    if (inPieces) pieces[which].resize((counts[which] + kSlice - 1) / kSlice);
    threads.Pool().Start(counts[which], work);
  };
  // In order: the heading line, numbering, the target, the counts,
  // standard error, grid and report.
  bool firstRecord = true;
  auto writeBlock = [&](int which) {
    std::vector<BlockRecord>& block = blocks[which];
    for (std::size_t i = 0; i < counts[which]; ++i) {
      if (const Piece* piece = PlainPieceAt(pieces[which], i)) {
        const std::size_t m = std::min(kSlice, counts[which] - i);
        if (!WritePlainPoints(piece->Text, piece->Ends)) return Written::kFault;
        firstRecord = false;
        i += m - 1;
        if (stopped_ || ui_.JobCancelled() || StopSignalled()) return Written::kStopped;
        continue;
      }
      BlockRecord& r = block[i];
      const bool first = std::exchange(firstRecord, false);
      if (!r.Accepted) {
        if (IsDelimitedHeading(first, r.CoordinateDigits)) continue;  // no record at all
        if (waypoints && IsWaypointsDatumLine(r.Line)) continue;  // passed by without a word
        PointNotWritten(r.Point, r.LineNumber, "no coordinates", /*askUser=*/false);
      } else {
        NumberPoint(r.Point);
        if (r.Result > 0) {
          EngineRefused(r.Point, r.LineNumber, r.Result, r.SourceY, r.SourceX);
        } else {
          // The threads are not using the first writer meanwhile.
          if (r.Unnumbered && (!makers.Delimited() || !r.Point.PointNumber.empty()))
            r.Written = makers.Make(r.Point, r.Output, 0);
          if (!WriteMadeAhead(r.Point, r.LineNumber, r.Output, std::move(r.Written))) return Written::kFault;
        }
      }
      if (stopped_ || ui_.JobCancelled() || StopSignalled()) return Written::kStopped;
    }
    ui_.JobProgress(converted_);
    return Written::kGoOn;
  };

  int last = 0;
  const Written written = RunBlocks(
      kBlocks, threads, [&](int which) { return lasts[which]; }, readBlock,
      [&](int which) {
        converters.ScaleTo(counts[which]);
        startConverting(which);
      },
      writeBlock, last);
  state_.LastJob.BlockThreads = threads.Size();
  if (written != Written::kGoOn) return written == Written::kFault;
  if (faults[last]) SourceReadFault();
  return true;
}

}  // namespace trevo

namespace trevo {

void ConvertJob::TargetNotWritten() {
  StopWithFault("The target file \"" + state_.Job.TargetFile + "\" cannot be written: " + Out().Error() + ".",
                "Target File", false);
}

bool ConvertJob::WriteMadeAhead(PointRecord& point, int64_t line, std::string& lines, WriteResult written) {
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
  PointWritten(point, /*fromFile=*/true);
  return true;
}

bool ConvertJob::PiecesWanted() const {
  const bool verbose = state_.FactorsVerbose && state_.BatchMode != BatchKind::kInteractive;
  return writer_ && !writer_->FollowsOn() && !state_.Job.ReportsOn && !verbose;
}

bool ConvertJob::WritePlainPoints(const std::string& lines, const std::vector<std::size_t>& ends) {
  // Each record's end is marked, as the one-point loop marks it: after a
  // failed write the target ends where it would have on one thread.
  std::size_t at = 0;
  for (const std::size_t end : ends) {
    if (!Out().Write(std::string_view(lines).substr(at, end - at))) {
      TargetNotWritten();
      return false;
    }
    at = end;
    ++converted_;
    ++state_.LastJob.Points;
    ++state_.LastJob.Converted;
    Out().Mark(converted_);
  }
  return true;
}

bool ConvertJob::CanRunRecordsAhead() const {
  const JobSettings& job = state_.Job;
  // A reader that takes the number of the point before as it was written
  // waits for each point's writer when the writer changes numbers.
  const bool waits = reader_ && reader_->FollowsWrittenPoint() && writer_ && writer_->ChangesPointNumbers();
  return job.SourceFormat != kSrcKeyboard && reader_ && !waits && state_.Engine && ThreadCount() > 1;
}

bool ConvertJob::RecordLoop() {
  JobSettings& job = state_.Job;
  Converters converters(state_, ForFormats(), definitions_, writer_ != nullptr, ThreadCount(), factorsWanted_);
  BlockThreads& threads = converters.Threads;
  LineMakers& makers = converters.Makers;
  const bool geographicSource = IsGeographic(job.SourceProjection);
  TextWriter* const passThrough = PassThrough();
  TextWriter passed;  // what the reader passes through, kept with its record

  // Blocks in flight: the reader fills one on a thread of its own (and cuts
  // the one after it), the threads convert the one before it, and this
  // thread writes the one before that. They grow to kBlockPoints as records
  // come.
  enum class BlockEnd { kMore, kEnd, kFault, kReadFault };
  constexpr int kBlocks = 4;
  std::vector<AheadRecord> blocks[kBlocks];
  for (std::vector<AheadRecord>& block : blocks) block.reserve(kBlockPoints);  // its pages are touched as it fills
  std::size_t counts[kBlocks] = {};
  BlockEnd ends[kBlocks] = {};
  JobFault fault;

  // The reader reads into a record of its own while this thread writes (the
  // job's record takes it back at the end). It numbers the points as it
  // goes; the Next box follows as they are written.
  Record reading = record_;
  const bool blanksAllowed = job.BlankNumbersAllowed;
  int32_t readNext = job.NextPointNumber;
  // The point read goes to its record; the reader goes on with what the
  // per-point reset leaves of it.
  auto keep = [&](AheadRecord& r) {
    r.Rec.Point = std::move(reading.Point);
    reading.Point.KeepFrom(r.Rec.Point);
  };
  // A reader that cuts its records has them parsed on threads of its own,
  // each into a record of its own, from the point the job started with; what
  // the records owe to the ones before them is put right in order from a
  // brief of each (the records themselves are far away in memory).
  const bool cutting = reader_->CutsRecords();
  const bool follows = reader_->FollowsWrittenPoint();
  struct Brief {
    ReadResult::Kind What = ReadResult::Kind::kEnd;
    int16_t Precision = 0;
    bool NumberAlways = false;
    bool Unnumbered = false;
  };
  std::vector<Brief> briefs[kBlocks];
  std::unique_ptr<WorkerPool> parsePool;
  std::vector<std::unique_ptr<Record>> parsers;
  const PointRecord startPoint = reading.Point;
  int parsing = 0;
  const std::function<void(std::size_t, std::size_t, unsigned)> parse = [&](std::size_t begin, std::size_t end,
                                                                            unsigned worker) {
    Record& ps = *parsers[worker];
    std::vector<AheadRecord>& block = blocks[parsing];
    for (std::size_t i = begin; i < end; ++i) {
      AheadRecord& r = block[i];
      if (r.What != ReadResult::Kind::kPoint) continue;
      ps.Point.Reset();
      ps.Point.KeepFrom(startPoint);
      // A record that gives no elevation keeps the decimals of the one
      // before it: that is put right in order, below.
      ps.Handed.ElevationPrecision = kPrecisionBefore;
      ReadResult parsed = reader_->ParseRecord(r.Text, r.Line, ps);
      r.What = parsed.What;
      r.Reason = std::move(parsed.Reason);
      if (parsed.What == ReadResult::Kind::kFault) r.Fault = std::move(parsed.Fault);
      briefs[parsing][i] = {parsed.What, ps.Handed.ElevationPrecision, ps.Handed.NumberAlways,
                            ps.Point.PointNumber.empty()};
      swap(ps.Point, r.Rec.Point);
      r.Rec.Handed = ps.Handed;
    }
  };
  // The parse of a block cut runs while the reader cuts the next.
  auto startParse = [&](int which) {
    const std::size_t n = counts[which];
    briefs[which].resize(n);
    for (std::size_t i = 0; i < n; ++i) briefs[which][i].What = blocks[which][i].What;
    const unsigned wanted =
        std::min<unsigned>(ThreadCount(), static_cast<unsigned>((n + kPerThread - 1) / kPerThread));
    if (!parsePool || parsePool->Size() < wanted) {
      parsePool = std::make_unique<WorkerPool>(std::max(1u, wanted));
      while (parsers.size() < parsePool->Size()) parsers.push_back(std::make_unique<Record>(reading));
    }
    parsing = which;
    parsePool->Start(n, parse);
  };
  auto parseDone = [&] {
    if (parsePool) parsePool->Wait();
  };
  // In order, as the one-point loop does it before the conversion.
  auto numberPoint = [&](AheadRecord& r, PointRecord& p, bool numberAlways) {
    if (p.PointNumber.empty() && !(blanksAllowed && !numberAlways)) {
      p.PointNumber = std::to_string(readNext);
      readNext = NumberAfter(readNext).value_or(readNext);
      r.Numbered = true;
    }
  };
  auto takeBlock = [&](int which) {
    std::vector<AheadRecord>& block = blocks[which];
    std::size_t n = 0;
    BlockEnd end = BlockEnd::kMore;
    PointRecord& p = reading.Point;
    while (n < kBlockPoints && end == BlockEnd::kMore) {
      if (n == block.size()) block.emplace_back();
      AheadRecord& r = block[n++];
      r.Before.clear();
      if (passThrough) passed.OpenText(&r.Before);
      ReadResult read;
      if (cutting) {
        read = reader_->CutRecord(source_, passThrough ? &passed : nullptr, r.Text);
      } else {
        p.Reset();
        read = reader_->ReadPoint(source_, passThrough ? &passed : nullptr, reading);
      }
      passed.Close();
      r.What = read.What;
      r.Line = read.Line;
      r.Numbered = false;
      // A read error is no end of the file: whatever the reader made of the
      // torn record is not written (what it passed through on the way is).
      if (source_.Failed()) {
        r.What = ReadResult::Kind::kEnd;
        end = BlockEnd::kReadFault;
        break;
      }
      switch (read.What) {
        case ReadResult::Kind::kEnd:
          end = BlockEnd::kEnd;
          break;
        case ReadResult::Kind::kFault:
          fault = read.Fault;
          end = BlockEnd::kFault;
          break;
        case ReadResult::Kind::kPassedOver:
          r.Reason = read.Reason;
          if (!cutting) keep(r);
          break;
        case ReadResult::Kind::kPoint:
          if (cutting) break;  // parsed below
          numberPoint(r, p, reading.Handed.NumberAlways);
          keep(r);
          r.Rec.Handed = reading.Handed;
          break;
      }
      if (end == BlockEnd::kMore && read.Last) end = BlockEnd::kEnd;
    }
    counts[which] = n;
    ends[which] = end;
  };
  // In order, once a cut block is parsed: what each record owes to the one
  // before it, and its number. A record that cannot be parsed ends the block
  // (and the job) there.
  auto followBlock = [&](int which) {
    std::vector<AheadRecord>& block = blocks[which];
    const std::vector<Brief>& brief = briefs[which];
    std::size_t& n = counts[which];
    BlockEnd& end = ends[which];
    int16_t& precision = reading.Handed.ElevationPrecision;
    std::size_t last = n;  // the last record that gave a point or was passed over
    for (std::size_t i = 0; i < n; ++i) {
      const Brief& b = brief[i];
      // A record that cannot be parsed ends the job there (a fault of the
      // cutting is the block's last record and already told).
      if (b.What == ReadResult::Kind::kFault) {
        if (i + 1 < n || end != BlockEnd::kFault) {
          fault = std::move(block[i].Fault);
          end = BlockEnd::kFault;
          n = i + 1;
        }
        break;
      }
      if (b.What != ReadResult::Kind::kPoint && b.What != ReadResult::Kind::kPassedOver) continue;
      AheadRecord& r = block[i];
      if (b.Precision == kPrecisionBefore) {
        r.Rec.Handed.ElevationPrecision = precision;
      } else {
        precision = b.Precision;
      }
      if (follows) {
        reader_->FollowRecord(r.Text, reading, r.Rec);
        if (b.What == ReadResult::Kind::kPoint) numberPoint(r, r.Rec.Point, b.NumberAlways);
        reading.Point.KeepFrom(r.Rec.Point);  // the point before the next one
      } else if (b.What == ReadResult::Kind::kPoint && b.Unnumbered) {
        numberPoint(r, r.Rec.Point, b.NumberAlways);
      }
      last = i;
    }
    if (!follows && last < n) reading.Point.KeepFrom(block[last].Rec.Point);
  };
  // A block ready to convert. A cut block is parsed while the next one is
  // cut (when one follows).
  int cutParsing = -1;  // the block whose parse is running
  auto readBlock = [&](int which) {
    if (!cutting) return takeBlock(which);
    if (cutParsing != which) {
      takeBlock(which);
      startParse(which);
    }
    const int next = (which + 1) % kBlocks;
    const bool more = ends[which] == BlockEnd::kMore;
    if (more) takeBlock(next);
    parseDone();
    cutParsing = -1;
    if (more) {
      startParse(next);
      cutParsing = next;
    }
    followBlock(which);
  };

  // On the threads: the points converted, and their target lines made.
  int converting = 0;
  const bool inPieces = PiecesWanted();
  std::vector<Piece> pieces[kBlocks];
  const std::function<void(std::size_t, std::size_t, unsigned)> work = [&](std::size_t begin, std::size_t end,
                                                                           unsigned worker) {
    const PointTransform& transform = threads.TransformOf(worker);
    std::vector<AheadRecord>& block = blocks[converting];
    for (std::size_t i = begin; i < end; ++i) {
      AheadRecord& r = block[i];
      if (r.What != ReadResult::Kind::kPoint) continue;
      PointRecord& p = r.Rec.Point;
      if (geographicSource) p.SourceX = -std::fabs(p.SourceX);
      r.Result = ConvertOne(transform, p, r.SourceY, r.SourceX);
      if (r.Result <= 0) r.Written = makers.Make(r.Rec, r.Output, worker);
    }
    if (!inPieces) return;
    Piece& piece = pieces[converting][begin / kSlice];
    piece.Plain = true;
    piece.Text.clear();
    piece.Ends.clear();
    for (std::size_t i = begin; i < end && piece.Plain; ++i) {
      const AheadRecord& r = block[i];
      piece.Plain = r.What == ReadResult::Kind::kPoint && !r.Numbered && r.Result <= 0 &&
                    r.Written.What == WriteResult::Kind::kWritten && r.Written.Note.empty();
      piece.Text += r.Before;
      piece.Text += r.Output;
      piece.Ends.push_back(piece.Text.size());
    }
  };
  auto startConverting = [&](int which) {
    converting = which;
    if (inPieces) pieces[which].resize((counts[which] + kSlice - 1) / kSlice);
    threads.Pool().Start(counts[which], work);
  };

  // However the loop ends, the parsing threads are done with the blocks
  // first, and the reader's record becomes the job's.
  struct Finish {
    std::unique_ptr<WorkerPool>& parsePool;
    Record& job;
    Record& reading;
    ~Finish() {
      if (parsePool) parsePool->Wait();
      job = std::move(reading);
    }
  } finish{parsePool, record_, reading};

  // In order: numbering, the target, the counts, standard error, grid and
  // report.
  auto writeBlock = [&](int which) {
    std::vector<AheadRecord>& block = blocks[which];
    for (std::size_t i = 0; i < counts[which]; ++i) {
      if (const Piece* piece = PlainPieceAt(pieces[which], i)) {
        const std::size_t m = std::min(kSlice, counts[which] - i);
        if (!WritePlainPoints(piece->Text, piece->Ends)) return Written::kFault;
        i += m - 1;
        if (stopped_ || ui_.JobCancelled() || StopSignalled()) return Written::kStopped;
        continue;
      }
      AheadRecord& r = block[i];
      if (!r.Before.empty() && !Out().Write(r.Before)) {
        TargetNotWritten();
        return Written::kFault;
      }
      PointRecord& p = r.Rec.Point;
      if (r.What == ReadResult::Kind::kPassedOver) {
        PointNotWritten(p, r.Line, r.Reason, /*askUser=*/false);
      } else if (r.What == ReadResult::Kind::kPoint) {
        if (r.Numbered) NextNumberUsed();
        if (r.Result > 0) {
          EngineRefused(p, r.Line, r.Result, r.SourceY, r.SourceX);
        } else if (!WriteMadeAhead(p, r.Line, r.Output, std::move(r.Written))) {
          return Written::kFault;
        }
      }
      if (stopped_ || ui_.JobCancelled() || StopSignalled()) return Written::kStopped;
    }
    ui_.JobProgress(converted_);
    return Written::kGoOn;
  };

  int last = 0;
  const Written written = RunBlocks(
      kBlocks, threads, [&](int which) { return ends[which] != BlockEnd::kMore; }, readBlock,
      [&](int which) {
        converters.ScaleTo(counts[which]);
        startConverting(which);
      },
      writeBlock, last);
  state_.LastJob.BlockThreads = threads.Size();
  if (written != Written::kGoOn) return written == Written::kFault;
  switch (ends[last]) {
    case BlockEnd::kFault:
      StopWithFault(fault);
      break;
    case BlockEnd::kReadFault:
      SourceReadFault();
      break;
    case BlockEnd::kMore:
    case BlockEnd::kEnd:
      break;
  }
  return true;
}

}  // namespace trevo
