/*
 * Turns 80-column control point records into points, and converted points back into such records.
 * ReadHeader finds the first position record and CutRecord stays one record ahead from then on: it
 * hands out the line held in nextLine_ and reads on until it holds the next one, so ReadHeader
 * must have succeeded first. ParseRecord turns the cut text into a point without touching the
 * source. On the writing side BuildBlueBookLine makes the whole line, and serial_ carries the
 * numbering from one point to the next.
 */
#include "formats/survey/bluebook.h"

#include <algorithm>
#include <cmath>

#include "core/formatting.h"
#include "core/numbers.h"
#include "formats/survey/columns.h"

namespace trevo {
namespace {

JobFault InvalidRecord(const std::string& type) {
  return {"Invalid " + type + " Record Found", kBlueBookErrorTitle, true};
}

void AddNote(std::string& notes, const std::string& note) {
  if (!notes.empty()) notes += "; ";
  notes += note;
}

// Whole degrees of an angle, without sign, zero-padded to width; empty when
// they need more digits.
std::string Degrees(const std::string& degText, std::size_t width) {
  std::string d = degText;
  std::erase(d, '-');
  if (d.size() > width) return {};
  return std::string(width - d.size(), '0') + d;
}

// The seconds of an angle as the record holds them: digits only, blank-
// padded on the right to 7.
std::string SecondsDigits(std::string sec) {
  // "22.12345" becomes "2212345" and "22.1" becomes "221" with four blanks. Blanks rather than
  // zeros keep the number of given decimals visible.
  std::erase(sec, '.');
  return PadRight(sec, 7);
}

}  // namespace

// A line that ends before column 10 gives a type with blanks in it, which equals none of the types
// compared here, so torn lines are passed by.
std::string BlueBookRecordType(const std::string& line) { return Columns(line, 7, 10); }

// ---------------------------------------------------------------------------
// Pre-pass

std::optional<JobFault> BlueBookReader::ReadHeader(TextReader& source, TextWriter*) {
  // The job's projection decides, not the file: a geographic source with only "*81*" records ends
  // in the no-records fault.
  recordType_ = IsGeographic(job_.SourceProjection) ? "*80*" : "*81*";
  for (;;) {
    if (source.AtEndOfStream()) {
      if (source.Failed()) return std::nullopt;  // the job reports the read error
      return JobFault{kNgsNoRecords, kNgsTitle, false};
    }
    nextLine_ = source.ReadLine();
    if (BlueBookRecordType(nextLine_) == recordType_) {
      // Kept beside nextLine_, because CutRecord has already read past this line by the time it
      // reports the point.
      recordLine_ = source.LineNumber();
      return std::nullopt;
    }
  }
}

// ---------------------------------------------------------------------------
// Reader

bool ReadBlueBookPosition(const std::string& line, const std::string& type, Record& record) {
  PointRecord& p = record.Point;
  // A blank SSN takes the job's next automatic number, whatever the
  // blank-number setting says.
  record.Handed.NumberAlways = ColumnsBlank(line, 11, 14);
  p.PointNumber = record.Handed.NumberAlways ? std::string() : Columns(line, 11, 14);
  p.PointName = Columns(line, 15, 44);
  std::optional<double> y, x;
  if (type == "*80*") {
    // Columns 45-50 hold degrees, minutes and seconds as one whole number and 51-55 the decimals
    // of the seconds, so 48 01 22.12345 is read as 480122.12345. The longitude has one more degree
    // digit; columns 56 and 69 belong to neither field.
    y = ImpliedDecimal(line, 45, 50, 55);
    x = ImpliedDecimal(line, 57, 63, 68);
  } else {
    // Both have three decimals: the northing seven whole columns, the easting eight. The writer's
    // widths of 10 and 11 must stay in step with these.
    y = ImpliedDecimal(line, 45, 51, 54);
    x = ImpliedDecimal(line, 55, 62, 65);
  }
  // The zeros only fill the record; on false ParseRecord reports a failure and no point comes of
  // it.
  p.SourceY = y.value_or(0);
  p.SourceX = x.value_or(0);
  return x && y;
}

void ReadBlueBookTail(const std::string& line, PointRecord& p, Handover& f) {
  if (!ColumnsBlank(line, 70, 75)) {
    p.Elevation = NumericValue(Columns(line, 70, 73) + "." + Columns(line, 74, 75));
    const int blanks = TrailingBlanks(Columns(line, 70, 75), 2);
    // Counts up from 1 for two decimals. "12345 " is 1234.5 with one trailing blank, so the
    // precision is 2, one decimal.
    f.ElevationPrecision = static_cast<int16_t>(blanks + 1);
  }
  const char letter = ColumnChar(line, 76);
  const std::string state = Columns(line, 77, 78);
  const std::string code = Columns(line, 79, 80);
  // Each blank part is filled on its own, so the tag has five characters whatever is missing: all
  // blank gives "BQZ23", and a lone "A" gives "AQZ23".
  p.BlueBookTag = std::string(1, letter == ' ' ? 'B' : letter) + (state == "  " ? "QZ" : state) +
                  (code == "  " ? "23" : code);
}

bool ReadBlueBookHeights(const std::string& line, PointRecord& p, Handover& f) {
  // Runs after ReadBlueBookTail, so a height given here replaces the elevation of the position
  // record, and a blank one leaves that elevation standing.
  if (!ColumnsBlank(line, 17, 23)) {
    const std::optional<double> h = ImpliedDecimal(line, 17, 20, 23);
    if (!h) return false;
    p.Elevation = *h;
    // This field has three decimals, so the same scale starts at 0 here: "12345  " is 1234.5 with
    // two trailing blanks, again precision 2.
    f.ElevationPrecision = static_cast<int16_t>(TrailingBlanks(Columns(line, 17, 23), 3));
  }
  // Blank geoid and ellipsoid heights are none given; anything else must be
  // a number.
  auto height = [&](int first, int last, double& into) {
    if (ColumnsBlank(line, first, last + 3)) return true;
    const std::optional<double> v = ImpliedDecimal(line, first, last, last + 3);
    if (v) into = *v;
    return v.has_value();
  };
  // Each height has four whole columns and three decimals, 36-42 and 46-52. A bad geoid height
  // ends the check before the ellipsoid height is looked at.
  return height(36, 39, p.GeoidHeight) && height(46, 49, p.EllipsoidHeight);
}

ReadResult BlueBookReader::ReadPoint(TextReader& source, TextWriter* target, Record& record) {
  const ReadResult cut = CutRecord(source, target, text_);
  if (cut.What != ReadResult::Kind::kPoint) return cut;
  // ParseRecord cannot know whether more records follow, so the mark for the last one is carried
  // over from the cut.
  return ParseRecord(text_, cut.Line, record).LastIf(cut.Last);
}

ReadResult BlueBookReader::CutRecord(TextReader& source, TextWriter*, std::string& text) {
  // Number and text are taken before the loop overwrites nextLine_ with whatever line comes next.
  // For "*80*", "*86*", "*86*", "*80*" the text is the first two lines, the second "*86*" is
  // dropped and the last line is held for the next call.
  const int64_t at = recordLine_;
  text = nextLine_;
  // The height record, if one belongs to this point.
  bool heights = false;
  for (;;) {
    // No further position record was found, so nextLine_ may now hold any kind of line; the last
    // mark tells the caller not to cut again.
    if (source.AtEndOfStream()) return ReadResult::Point(at).LastIf(true);
    source.ReadLine(nextLine_);
    const std::string t = BlueBookRecordType(nextLine_);
    if (t == recordType_) break;
    if (t == "*86*" && !heights) {
      // ParseRecord splits at this line break, and the heights flag keeps it to one per record.
      text += '\n';
      text += nextLine_;
      heights = true;
    }
  }
  recordLine_ = source.LineNumber();
  return ReadResult::Point(at);
}

ReadResult BlueBookReader::ParseRecord(std::string_view text, int64_t at, Record& record) const {
  Handover& f = record.Handed;
  const std::string& type = recordType_;
  const std::size_t end = text.find('\n');
  const std::string position(text.substr(0, end));
  if (!ReadBlueBookPosition(position, type, record)) return ReadResult::Failure(InvalidRecord(type));
  // Must come before the heights, whose elevation and precision take precedence over those set
  // here.
  ReadBlueBookTail(position, record.Point, f);
  if (end != std::string_view::npos &&
      !ReadBlueBookHeights(std::string(text.substr(end + 1)), record.Point, f))
    return ReadResult::Failure(InvalidRecord("*86*"));
  return ReadResult::Point(at);
}

// ---------------------------------------------------------------------------
// Writer

std::string BlueBookZoneCode(int targetProjection) {
  // Two projection numbers share each listed code. Any other number gets 2203, so a new plane
  // projection with another zone code needs its own case.
  switch (targetProjection) {
    case 1:
    case 104: return "0015";
    case 264:
    case 266: return "0014";
    case 265:
    case 267: return "0016";
    case 2:
    case 105: return "2201";
    case 3:
    case 106: return "2202";
    default: return "2203";
  }
}

// All refusals come before the serial and the point number are changed, so a refused point leaves
// both as they were. Keep new checks above that step.
WriteResult BuildBlueBookLine(Record& record, const JobSettings& job, int32_t& serial, std::string& line) {
  PointRecord& p = record.Point;
  const Handover& f = record.Handed;
  std::string notes;

  // "7" becomes "0007" and "12345" becomes "2345". The note is made only when more than blanks was
  // cut off in front.
  const std::string number = Right("000" + p.PointNumber, 4);
  if (p.PointNumber.size() > 4 && !Trim(p.PointNumber.substr(0, p.PointNumber.size() - 4)).empty())
    AddNote(notes, "point number " + Trim(p.PointNumber) + " written as " + number);
  // Valid UTF-8 is cut at a character boundary, never inside a character.
  bool nameCut = false;
  const std::string name = FitColumns(p.PointName, 30, nameCut);
  if (nameCut) AddNote(notes, "name cut to 30 columns as \"" + TrimRight(name) + "\"");

  const bool geographic = IsGeographic(job.TargetProjection);
  const std::string type = geographic ? "*80*" : "*81*";
  std::string coordinates;
  if (geographic) {
    const AngleParts lat = SplitAngle(p.TargetY, 'O', job.Accuracy);
    const AngleParts lon = SplitAngle(p.TargetX, 'O', job.Accuracy);
    const std::string latDeg = Degrees(lat.DegText, 2), lonDeg = Degrees(lon.DegText, 3);
    if (!std::isfinite(p.TargetY) || !std::isfinite(p.TargetX) || latDeg.empty() || lonDeg.empty())
      return WriteResult::Refused("the latitude or longitude does not fit columns 45-69");
    coordinates = latDeg + lat.MinText + SecondsDigits(lat.SecText) + "N" + lonDeg + lon.MinText +
                  SecondsDigits(lon.SecText) + "W";
  } else {
    // ImpliedDecimalText never cuts, so a value too large shows as a longer text and is caught by
    // the size test. "1234567.89" becomes "123456789 ", which just fills the ten columns.
    const std::string northing = ImpliedDecimalText(RoundToAccuracy(p.TargetY, job.Accuracy), 3, 10);
    const std::string easting = ImpliedDecimalText(RoundToAccuracy(p.TargetX, job.Accuracy), 3, 11);
    if (!std::isfinite(p.TargetY) || !std::isfinite(p.TargetX) || northing.size() > 10 || easting.size() > 11)
      return WriteResult::Refused("the northing or easting does not fit columns 45-65");
    coordinates = northing + easting + BlueBookZoneCode(job.TargetProjection);
  }
  // Both forms fill columns 45-69: 11 + 1 + 12 + 1 for angles with their letters, 10 + 11 + 4 for
  // plane coordinates with the zone code. Any other length would shift the fields for a reader.
  if (coordinates.size() != 25) return WriteResult::Refused("the coordinates do not fit columns 45-69");

  std::string elevation(6, ' ');
  // Zero stands for no elevation and leaves the columns blank.
  if (p.Elevation != 0) {
    // Two decimals at most: 1 two, 2 one, 3 none.
    const int precision = std::clamp<int>(f.ElevationPrecision, 1, 3);
    elevation = ImpliedDecimalText(RoundToAccuracy(p.Elevation, precision), 2, 6);
    if (!std::isfinite(p.Elevation) || elevation.size() > 6)
      return WriteResult::Refused("the elevation does not fit columns 70-75");
  }

  // Six digits: after 999990 the serials start again from 000000.
  serial = (serial + 10) % 1000000;
  p.PointNumber = number;  // the record's form holds for the rest of the point

  line = FormatPattern(serial, "000000") + type + number;
  PlaceAtColumn(line, 15, name);
  PlaceAtColumn(line, 45, coordinates);
  PlaceAtColumn(line, 70, elevation);
  PlaceAtColumn(line, 76, Left(p.BlueBookTag, 5));
  return WriteResult::Written(notes);
}

WriteResult BlueBookWriter::WritePoint(TextWriter& target, Record& record) {
  return WriteGPX(target, record, job_, serial_, line_);
}

void BlueBookWriter::FollowOn(std::string& lines) {
  // Takes the same step as BuildBlueBookLine, so records written either way share one sequence.
  // Each call spends a serial and overwrites the first six characters, so it must be called once
  // per record, in the order of writing.
  serial_ = (serial_ + 10) % 1000000;
  lines.replace(0, 6, FormatPattern(serial_, "000000"));
}

WriteResult WriteGPX(TextWriter& target, Record& record, const JobSettings& job, int32_t& serial,
                     std::string& line) {
  // A refusal goes back with nothing written. If the write itself fails, the serial and the point
  // number have already changed.
  WriteResult r = BuildBlueBookLine(record, job, serial, line);
  if (r.What != WriteResult::Kind::kWritten) return r;
  if (!target.WriteLine(line)) return WriteResult::Failed();
  return r;
}

}  // namespace trevo
