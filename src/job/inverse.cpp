/*
 * Works out the lines between the points of a source file, or a new point from each source line,
 * and writes them as comma-delimited rows. RunLinesJob makes a Run for one call: SetUp checks the
 * job, takes the lock and writes the header, a loop over Next reads, converts and writes, and
 * Finish commits or discards the target. A point without a position comes back with its reason, so
 * the loops count what they miss and go on, while a read or write fault ends them. Header and rows
 * are built apart, so their columns must be kept in the same order.
 */
#include "job/inverse.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "core/targetfile.h"
#include "core/textfile.h"
#include "engine/angles.h"
#include "formats/registry.h"
#include "job/convert.h"

namespace trevo {
namespace {

// Blank text must be caught before the substr, as find_first_not_of then gives npos, which is no
// valid start. For "  105 " the first kept character is at 2 and the last at 4, so 4 - 2 + 1 = 3
// characters are taken.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  // No "-0.0000" for a value that rounds to nothing.
  std::string t = text;
  // The sign goes only when nothing but zeros and the point follow it: -0.00001 at four decimals
  // prints "-0.0000" and becomes "0.0000", while -0.0001 keeps its sign.
  if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) t.erase(0, 1);
  return t;
}

// A field of the comma-delimited file: between double quotes (its own
// doubled) when it holds a comma or a quote.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  // The text PT "A",1 becomes "PT ""A"",1", which a reader of the file takes as one field again.
  std::string q = "\"";
  for (char c : text) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + '"';
}

// Joins the fields as they are, without quoting. Free text from the source, such as a point's
// number or name, must go through Field first or a comma in it would shift the columns after it.
std::string Row(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line;
}

std::string Length(double v) { return Fixed(v, 4); }
std::string Factor(double v) { return Fixed(v, 10); }

// One point of the source as the lines take it: its station on the job's
// system, or why it has none.
struct SourcePoint {
  std::string Id;     // its number, else its name
  std::string Label;  // "line 12, point 105 \"NAME\"", for the messages
  // Empty exactly when Why holds a reason, once Next has filled the point; the loops test this and
  // not Why.
  std::optional<LineStation> Station;
  std::string Why;
  std::string Rest;             // the fields after the standard layout's (the forward's leg)
  double LengthScale = 1;       // the source's length unit in the system's
};

std::string LabelOf(const PointRecord& p, int64_t line) {
  std::string label = "line " + std::to_string(line);
  const std::string number = Trimmed(p.PointNumber), name = Trimmed(p.PointName);
  if (!number.empty()) label += ", point " + number;
  if (!name.empty()) label += " \"" + name + "\"";
  return label;
}

// The figures of a line that every row shows (plane systems), from the grid
// azimuth on.
std::vector<std::string> PlaneFigures(const LineFigures& f) {
  // The order here is the order of PlaneFigureNames, column by column. Closing also counts on
  // grid, ground and geodesic distance standing third to fifth, so that its totals fall under
  // them.
  return {AzimuthText(f.GridAzimuth),
          BearingText(f.GridAzimuth),
          Length(f.Grid),
          Length(f.Ground),
          Length(f.Geodesic),
          AzimuthText(f.AtFrom.Azimuth),
          AzimuthText(f.AtTo.Azimuth),
          DmsText(f.AtFrom.Convergence),
          DmsText(f.AtTo.Convergence),
          DmsText(f.AtFrom.ArcToChord),
          DmsText(f.AtTo.ArcToChord),
          Factor(f.AtFrom.GridScale),
          Factor(f.AtTo.GridScale),
          Factor(f.LineScale),
          Factor(f.ElevationFactor),
          Factor(f.Combined),
          Length(f.MeanHeight),
          Length(f.DeltaNorth),
          Length(f.DeltaEast)};
}
std::string PlaneFigureNames(const std::string& u) {
  return "Grid Azimuth,Grid Bearing,Grid Distance (" + u + "),Ground Distance (" + u + "),Geodesic Distance (" +
         u + "),Geodetic Azimuth,Back Azimuth,Convergence 1,Convergence 2,Arc-to-Chord 1,Arc-to-Chord 2,"
         "Grid Scale k1,Grid Scale k2,Line Scale k12,Elevation Factor,Combined Factor,Mean Height (" +
         u + "),Delta North (" + u + "),Delta East (" + u + ")";
}
// Same order as GeodeticFigureNames. The geodesic distance comes first, which is where Closing
// puts its total for a geographic system.
std::vector<std::string> GeodeticFigures(const LineFigures& f) {
  return {Length(f.Geodesic), AzimuthText(f.AtFrom.Azimuth), AzimuthText(f.ForwardAzimuthAtTo), AzimuthText(f.AtTo.Azimuth)};
}
std::string GeodeticFigureNames(const std::string& u) {
  return "Geodesic Distance (" + u + "),Geodetic Azimuth,Azimuth at 2,Back Azimuth";
}

// One run of a lines job, good for a single Go: the counters, the fault text and the open files
// are not reset. SetUp must succeed before the loops, since Next and both loops use the reader,
// transform and reduction it makes.
class Run {
 public:
  Run(const LinesJob& job, Engine& engine, DelimitedDefinitions& definitions,
      const std::function<void(const std::string&)>& diagnostic)
      : job_(job), engine_(engine), definitions_(definitions), tell_(diagnostic) {}

  LinesOutcome Go() {
    if (!SetUp()) return LinesOutcome::kRefused;
    const bool read = job_.What == LinesJob::Kind::kForward ? Forwards() : Inverses();
    return Finish(read);
  }

 private:
  // Gives false so that a caller can tell the reason and leave in one statement.
  bool Refuse(const std::string& text) {
    tell_(text);
    return false;
  }

  // Goes from the checks that need no file to those that do. The target is opened only after the
  // source's header has been read, so a job refused earlier has not started an output.
  bool SetUp() {
    const JobSettings& job = job_.Job;
    const SourceFormatRow* row = SourceFormatAt(job.SourceFormat);
    if (!row || row->DatabaseJob || job.SourceFormat == kSrcKeyboard || job.SourceFormat == kSrcGeodeticCsv ||
        !CanReadSource(job.SourceFormat))
      return Refuse("The source format cannot be read for lines between points: choose a point file format.");
    // The leg is taken from the fields left over after a point's own, which Next passes on in
    // Rest.
    if (job_.What == LinesJob::Kind::kForward && job.SourceFormat != kSrcDelimited)
      return Refuse("--forward reads a comma-delimited file (-SF2): the standard layout's fields, then the "
                    "azimuth and the distance.");
    std::string cannot = engine_.CheckJob(job.SourceProjectionText, job.TargetProjectionText);
    if (!cannot.empty()) return Refuse(cannot);
    transform_ = engine_.CheckJob(job.SourceProjectionText, job.TargetProjectionText,
                                  TransformOptions{job.AngleFormat, false, false}, cannot);
    if (!transform_) return Refuse(cannot);
    std::string why;
    lines_ = LineJobSystem::Make(engine_, job.SourceProjectionText, job.TargetProjectionText, why);
    if (!lines_) return Refuse(why);
    reduction_ = &lines_->Reduction();
    units_ = lines_->Units();

    // The lists come first, then the format's own layout if it has one, and only then the reader,
    // which is made from these definitions. OwnLayout is a pointer to a member function, called
    // here on definitions_.
    definitions_.InstallBatchLists();
    if (row->OwnLayout) (definitions_.*(row->OwnLayout))();
    reader_ = MakeSourceReader(job.SourceFormat, FormatJob{job, date_, time_, csv_}, definitions_);
    if (!reader_) return Refuse("The source format cannot be read for lines between points: choose a point file format.");

    std::error_code ec;
    // Compares the files and not the spelling of their names, so "a.txt" and "./a.txt" count as
    // one. With an error code the call does not throw, and a target that does not exist yet simply
    // gives false.
    if (std::filesystem::equivalent(job.SourceFile, job.TargetFile, ec))
      return Refuse("The target file " + job.TargetFile + " is the source file: choose another target file.");
    if (!source_.Open(job.SourceFile))
      return Refuse("The source file " + job.SourceFile + " cannot be opened: " + source_.Error() + ".");
    // Taken before the target is opened, so that two jobs do not write the same target at once.
    // Finish releases it after the target has been committed or discarded.
    const JobLock::Result locked = lock_.Acquire(job.TargetFile);
    if (locked == JobLock::Result::kInUse)
      return Refuse("The target file " + job.TargetFile + " is in use: another Trevo job is writing it.");
    if (locked != JobLock::Result::kHeld)
      return Refuse("The target file " + job.TargetFile + " cannot be locked (" + lock_.LockPath().string() +
                    (lock_.Error().empty() ? "" : ": " + lock_.Error()) + ").");
    if (const std::optional<JobFault> fault = reader_->ReadHeader(source_, nullptr)) return Refuse(fault->Text);
    if (source_.Failed()) return Refuse(ReadFault());
    if (!target_.Open(job.TargetFile))
      return Refuse("The target file " + job.TargetFile + " cannot be created: " + target_.Error() + ".");
    lock_.NoteTemporary(target_.Temporary());
    const bool plane = reduction_->Plane();
    return Write(job_.What == LinesJob::Kind::kForward ? ForwardHeader(plane, units_, job_.Azimuth, job_.Distance) : InverseHeader(plane, units_));
  }

  std::string ReadFault() {
    return "The source file " + job_.Job.SourceFile + " cannot be read: " + source_.Error() +
           ". The job has stopped; the points after the fault have no lines.";
  }

  // Every row goes through here. A failure is told at once and marked in writeFailed_, so callers
  // need only return false, and Finish neither tells a second reason nor keeps the partial output.
  bool Write(const std::string& line) {
    if (!target_.Writer().WriteLine(line)) {
      writeFailed_ = true;
      return Refuse("The target file " + job_.Job.TargetFile + " cannot be written: " + target_.Writer().Error() + ".");
    }
    return true;
  }

  // The next point of the source; false at its end, or when it cannot be
  // read on (readFault_).
  bool Next(SourcePoint& out) {
    record_.Point.Reset();
    const ReadResult r = reader_->ReadPoint(source_, nullptr, record_);
    // Looked at before the end of the source, so that a failed read is not taken for a normal end
    // and a short result committed as complete. The reader's own fault text is preferred to the
    // general one.
    if (source_.Failed() || r.What == ReadResult::Kind::kFault) {
      readFault_ = r.What == ReadResult::Kind::kFault ? r.Fault.Text : ReadFault();
      return false;
    }
    // False with readFault_ empty is the normal end; the loops check readFault_ afterwards to tell
    // the two apart.
    if (r.What == ReadResult::Kind::kEnd) return false;
    PointRecord& p = record_.Point;
    // The loops pass the same object each time, so it is cleared here; otherwise a station or
    // reason of the point before could stay on this one.
    out = SourcePoint{};
    out.Label = LabelOf(p, r.Line);
    out.Id = StationName(p);
    out.Rest = p.AnythingElse;
    out.LengthScale = lines_->SystemLength(1, *transform_);
    // A passed-over point still gives true: it counts as a point, and in an inverse it still takes
    // its place as an end of a line.
    if (r.What == ReadResult::Kind::kPassedOver) {
      out.Why = r.Reason;
      return true;
    }
    // Converts the record in place, which StationOf relies on. Only a status above zero is a
    // failure; zero or less goes on to the station.
    const int16_t status = ConvertPoint(*transform_, p);
    if (status > 0) {
      int16_t code = status;
      out.Why = Trimmed(engine_.ErrorText(code));
      return true;
    }
    std::string why;
    out.Station = lines_->StationOf(p, *transform_, why);
    if (!out.Station) out.Why = why;
    return true;
  }

  void NotPoint(const SourcePoint& p) { tell_(p.Label + ": " + p.Why); }

  // A line that was not worked out, named with why.
  void Missed(const SourcePoint& a, const SourcePoint& b, const std::string& why) {
    ++missed_;
    tell_("The line from " + a.Label + " to " + b.Label + " was not worked out: " + why);
  }

  // Keeps the point before in hand and makes a line at each further one. Points 1, 2, 3 give 1-2
  // and 2-3 as a traverse; as pairs they give 1-2, and 3 is left over and counted as missed.
  bool Inverses() {
    TraverseTotals totals(lines_->System());
    std::optional<SourcePoint> before;
    SourcePoint p;
    while (Next(p)) {
      ++points_;
      if (!p.Station) NotPoint(p);
      if (!before) {
        before = p;
        continue;
      }
      const SourcePoint& a = *before;
      // A point without a position spoils both lines that touch it in a traverse: if 3 has none,
      // 2-3 and 3-4 are missed, and no line is drawn from 2 to 4. The totals are told too, so they
      // know the misclosure is incomplete.
      if (!a.Station || !p.Station) {
        Missed(a, p, !a.Station ? "its first point has no position" : "its second point has no position");
        totals.Missed(a.Id, p.Id);
      } else {
        const LineResult line = reduction_->Inverse(*a.Station, *p.Station);
        if (!line) {
          Missed(a, p, line.Error);
          totals.Missed(a.Id, p.Id);
        } else {
          std::vector<std::string> row = {Field(a.Id), Field(p.Id)};
          const auto figures = reduction_->Plane() ? PlaneFigures(*line.Line) : GeodeticFigures(*line.Line);
          row.insert(row.end(), figures.begin(), figures.end());
          if (!Write(Row(row))) return false;
          // Added only after the row was written, so the totals cover the lines that are in the
          // file.
          totals.Add(a.Id, p.Id, *line.Line);
          ++written_;
        }
      }
      // The reference a points into before, so this must stay the last step of the loop. In a
      // traverse the second point becomes the next first one even when it has no position.
      if (job_.Pairs) before.reset();
      else before = p;
    }
    if (job_.Pairs && before) {
      ++missed_;
      tell_(before->Label + ": the last point has no second point to make a pair with.");
    }
    // No totals row is written after a read fault, as the traverse was not read to its end.
    if (!readFault_.empty()) return false;
    return Closing(totals);
  }

  // Writes the totals and, for a traverse, how it closes. Pairs stop after the totals because
  // separate lines have no misclosure.
  bool Closing(const TraverseTotals& t) {
    const std::string lines = std::to_string(t.Lines()) + (t.Lines() == 1 ? " line" : " lines");
    std::vector<std::string> total = {"Total", lines};
    if (reduction_->Plane()) {
      // The two empty cells stand under the grid azimuth and bearing, which have no total.
      total.insert(total.end(), {"", "", Length(t.Grid()), Length(t.Ground()), Length(t.Geodesic())});
    } else {
      total.push_back(Length(t.Geodesic()));
    }
    if (!Write(Row(total))) return false;
    if (job_.Pairs) return true;
    if (!t.Closes()) return Write("Misclosure,none: the last point is not the first station again");
    if (!t.MisclosureKnown())
      return Write("Misclosure,not known: " + std::to_string(t.MissedLines()) + " of the lines were not worked out");
    const double n = t.Precision();
    // The && stops at the first row that cannot be written, so the fault is told once. A precision
    // of 0 means there is no error to divide by; otherwise it is rounded down, so 12345.9 gives
    // 1:12345.
    return Write("Misclosure North (" + units_ + ")," + Length(t.MisclosureNorth())) &&
           Write("Misclosure East (" + units_ + ")," + Length(t.MisclosureEast())) &&
           Write("Misclosure (" + units_ + ")," + Length(t.Misclosure())) &&
           Write(std::string("Precision,") + (n == 0 ? "closes exactly" : "1:" + Fixed(std::floor(n), 0)));
  }

  // Handles each source line by itself: a line with a bad point or leg is told, counted and
  // skipped, and the next one still runs. Only a read or write fault gives false.
  bool Forwards() {
    SourcePoint p;
    // The form for an azimuth typed as one number, 'S' when the job gives none. The check also
    // keeps [0] from being read on empty text.
    const char form = job_.Job.AngleFormat.empty() ? 'S' : job_.Job.AngleFormat[0];
    while (Next(p)) {
      ++points_;
      if (!p.Station) {
        ++missed_;
        tell_(p.Label + ": no new point: " + p.Why);
        continue;
      }
      // The leg: azimuth, distance and the new point's height if given, in
      // the fields after the standard layout's.
      std::vector<std::string> leg;
      std::stringstream in(p.Rest);
      // For "45.5, 100,," this gives "45.5", "100" and an empty field. Empty fields at the end are
      // then dropped, so the commas a spreadsheet leaves do not count as a height.
      for (std::string f; std::getline(in, f, ',');) leg.push_back(Trimmed(f));
      while (!leg.empty() && leg.back().empty()) leg.pop_back();
      // Takes the text only when all of it is a finite number: "100 ft" stops after 3 of 6
      // characters and is refused, as is "nan". stod throws on empty text and on 1e999, and the
      // catch turns both into no value.
      auto number = [](const std::string& text) -> std::optional<double> {
        try {
          std::size_t used = 0;
          const double v = std::stod(text, &used);
          if (used == text.size() && std::isfinite(v)) return v;
        } catch (...) {
        }
        return std::nullopt;
      };
      std::string why;
      const auto azimuth = leg.size() >= 1 ? ParseAzimuth(leg[0], form) : std::nullopt;
      const auto distance = leg.size() >= 2 ? number(leg[1]) : std::nullopt;
      const auto height = leg.size() >= 3 ? number(leg[2]) : std::nullopt;
      // The count is tested first, because the later messages index the fields. An absent height
      // is no error; a height that is given but unreadable is.
      if (leg.size() < 2) why = "the line gives no azimuth and distance after the point's fields";
      else if (leg.size() > 3) why = "the line has fields after the azimuth, the distance and the height";
      else if (!azimuth) why = "\"" + leg[0] + "\" is no azimuth or bearing";
      else if (!distance) why = "the distance \"" + leg[1] + "\" is not a number";
      else if (leg.size() == 3 && !height) why = "the height \"" + leg[2] + "\" is not a number";
      if (!why.empty()) {
        ++missed_;
        tell_(p.Label + ": no new point: " + why);
        continue;
      }
      ForwardLeg l;
      l.Azimuth = *azimuth;
      l.AzimuthIs = job_.Azimuth;
      // From the source's length unit to the system's, which the reduction and the header use.
      // With a scale of 0.3048 a distance of 100 becomes 30.48, and the row shows that figure as
      // the distance given.
      l.Distance = *distance * p.LengthScale;
      l.DistanceIs = job_.Distance;
      if (height) l.Height = *height * p.LengthScale;
      const LineResult r = reduction_->Forward(*p.Station, l);
      if (!r) {
        ++missed_;
        tell_(p.Label + ": no new point: " + r.Error);
        continue;
      }
      const LineFigures& f = *r.Line;
      std::vector<std::string> row = {Field(p.Id), AzimuthText(l.Azimuth), Length(l.Distance)};
      if (reduction_->Plane()) {
        row.insert(row.end(), {Length(f.To.North), Length(f.To.East)});
      }
      // Decimal degrees here, unlike the angles among the figures. Ten decimals keep a latitude to
      // about a hundredth of a millimetre on the ground.
      row.insert(row.end(), {Fixed(f.To.Latitude, 10), Fixed(f.To.Longitude, 10), Length(f.To.Height)});
      const auto figures = reduction_->Plane() ? PlaneFigures(f) : GeodeticFigures(f);
      row.insert(row.end(), figures.begin(), figures.end());
      if (!Write(Row(row))) return false;
      ++written_;
    }
    return readFault_.empty();
  }

  LinesOutcome Finish(bool read) {
    if (!read) {
      if (!readFault_.empty()) tell_(readFault_);
      // What was written before the fault is kept beside the target.
      std::filesystem::path kept;
      // Must come before Discard, while the temporary file is still there. A file holding just the
      // header is not kept.
      if (written_ > 0 && !writeFailed_) kept = target_.KeepPartial();
      target_.Discard();
      lock_.Release();
      tell_(kept.empty() ? "The target file " + job_.Job.TargetFile + " is left as it was."
                         : "The target file " + job_.Job.TargetFile + " is left as it was; the lines written are in " +
                               kept.string() + ".");
      return LinesOutcome::kRefused;
    }
    // Until this succeeds the target still has its old content. When it fails, the rows are kept
    // beside the target if there are any.
    if (!target_.Commit()) {
      tell_("The target file " + job_.Job.TargetFile + " cannot be written: " + target_.Error() + ".");
      const std::filesystem::path kept = written_ > 0 ? target_.KeepPartial() : std::filesystem::path();
      target_.Discard();
      lock_.Release();
      if (!kept.empty()) tell_("The lines written are in " + kept.string() + ".");
      return LinesOutcome::kRefused;
    }
    lock_.Release();
    // Nothing failed, yet there is no line, as with a source of a single point in a traverse. The
    // target has been written by now, but the outcome still tells the caller that no line came of
    // it.
    if (missed_ == 0 && written_ == 0) {
      tell_("The source gives no line: it holds " + std::to_string(points_) + (points_ == 1 ? " point." : " points."));
      return LinesOutcome::kLinesMissed;
    }
    if (missed_ > 0) {
      const char* what = job_.What == LinesJob::Kind::kForward ? " new points" : " lines";
      tell_(std::to_string(missed_) + " of the" + what + " were not worked out; " + std::to_string(written_) +
            " are in " + job_.Job.TargetFile + ".");
      return LinesOutcome::kLinesMissed;
    }
    return LinesOutcome::kDone;
  }

  // The job, engine, definitions and diagnostic belong to the caller and are held by reference, so
  // a Run must not outlive the call that made it.
  const LinesJob& job_;
  Engine& engine_;
  DelimitedDefinitions& definitions_;
  const std::function<void(const std::string&)>& tell_;
  std::unique_ptr<PointTransform> transform_;
  std::unique_ptr<LineJobSystem> lines_;
  // Points into lines_, so it is good only as long as lines_ is not replaced.
  const LineReduction* reduction_ = nullptr;
  std::string units_;
  std::unique_ptr<SourceReader> reader_;
  const std::string date_, time_;
  const GeodeticCsvSettings csv_;
  TextReader source_;
  Record record_;
  JobLock lock_;
  AtomicTarget target_;
  std::string readFault_;
  bool writeFailed_ = false;
  int points_ = 0, written_ = 0, missed_ = 0;
};

}  // namespace

// Gives nullptr with why filled when no system can be made. A system with an empty Definition
// counts here as geographic, so the source's is used only when it is plane and the target's is
// not.
std::unique_ptr<LineJobSystem> LineJobSystem::Make(Engine& engine, const std::string& sourceProjectionText,
                                         const std::string& targetProjectionText, std::string& why) {
  const auto target = engine.SystemOf(targetProjectionText);
  const auto source = engine.SystemOf(sourceProjectionText);
  if (!target || !source) {
    why = "The job's systems are not defined in the projection catalogue.";
    return nullptr;
  }
  auto lines = std::make_unique<LineJobSystem>();
  // The target's plane system, else the source's, else the target's
  // geographic one.
  lines->onTarget_ = !target->Definition.empty() || source->Definition.empty();
  lines->system_ = lines->onTarget_ ? *target : *source;
  lines->reduction_ = LineReduction::Make(lines->system_, why);
  if (!lines->reduction_) return nullptr;
  return lines;
}

std::optional<LineStation> LineJobSystem::StationOf(const PointRecord& p, const PointTransform& transform,
                                               std::string& why) const {
  // The conversion left the elevation and the heights in the target's units.
  const double targetHeight = FactorHeight(p, p.Elevation);
  // On the source's system the height must go back to the source's units. Length(1) is one source
  // unit in target units: at 0.3048, a height of 30.48 becomes 100.
  if (!onTarget_) return reduction_->AtGrid(p.SourceY, p.SourceX, targetHeight / transform.Length(1), why);
  if (reduction_->Plane()) return reduction_->AtGrid(p.TargetY, p.TargetX, targetHeight, why);
  return reduction_->AtLatLon(engine::UnpackDms(p.TargetY), engine::UnpackDms(p.TargetX), targetHeight, why);
}

std::string InverseHeader(bool plane, const std::string& units) {
  return "From,To," + (plane ? PlaneFigureNames(units) : GeodeticFigureNames(units));
}

// The given azimuth and distance are named by their kinds, so the header shows how the source was
// read. North and East appear for a plane system only, under the same condition as in the rows.
std::string ForwardHeader(bool plane, const std::string& units, AzimuthKind azimuth, DistanceKind distance) {
  const std::string u = units;
  const char* a = azimuth == AzimuthKind::kGrid ? "grid" : "geodetic";
  const char* d = distance == DistanceKind::kGround ? "Ground" : distance == DistanceKind::kGrid ? "Grid" : "Geodesic";
  return "From,Azimuth Given (" + std::string(a) + ")," + d + " Distance Given (" + u + ")," + (plane ? "North (" + u + "),East (" + u + ")," : "") +
         "Latitude,Longitude,Height (" + u + ")," + (plane ? PlaneFigureNames(u) : GeodeticFigureNames(u));
}

LinesOutcome RunLinesJob(const LinesJob& job, Engine& engine, DelimitedDefinitions& definitions,
                         const std::function<void(const std::string&)>& diagnostic) {
  Run run(job, engine, definitions, diagnostic);
  return run.Go();
}

}  // namespace trevo
