/*
 * Reads records of two-letter tagged lines, each headed by an AC line, and writes points back in
 * the same form. ReadHeader must run first: it leaves the first AC line in nextAc_, where
 * CutRecord starts, and each cut reads one AC line ahead for the next. ParseRecord works on the
 * cut text alone and fills the point and the handover, from which BuildSdmsRecord makes the output
 * lines. With an SDMS target, reading also copies header lines and pointless blocks straight to
 * it.
 */
#include "formats/survey/sdms.h"

#include <cmath>

#include "core/formatting.h"
#include "core/numbers.h"
#include "formats/survey/columns.h"
#include "formats/survey/stations.h"

namespace trevo {
namespace {

bool StartsNoCase(const std::string& line, std::string_view start) {
  return line.size() >= start.size() && EqualsNoCase(std::string_view(line).substr(0, start.size()), start);
}

// "AC:EQ" and "AC:PR" head blocks that hold no point.
bool IsPassedBlock(const std::string& ac) {
  // The whole trimmed line must match, so a longer AC line that merely starts this way heads a
  // record.
  const std::string t = Trim(ac);
  return EqualsNoCase(t, "AC:EQ") || EqualsNoCase(t, "AC:PR");
}

bool CopiesTo(const TextWriter* target, const JobSettings& job) {
  return target != nullptr && job.TargetFormat == kTgtSdms;
}

// A coordinate text given in the record that holds a number.
bool IsNumber(const std::string& text) { return FieldNumber(text).has_value(); }

}  // namespace

// Datum, projection and units lines are held back because SdmsOpeningLines writes those of the
// target system; copied as well, they would contradict it. The tests are case-sensitive and expect
// a trimmed line.
bool IsCopiedSdmsHeaderLine(const std::string& line) {
  const std::string tag = Left(line, 2);
  if (tag == "XD" || tag == "HD") return false;
  if (tag == "CM" && (line.find("Units=") != std::string::npos || line.find("Projection=") != std::string::npos))
    return false;
  return line.rfind("$Trevo#", 0) != 0;
}

// Counts down from the digits after the point: "12" gives 3, "12.5" gives 2, "12.34" gives 1 and
// "12.345" gives 0. It needs the text, because the number alone no longer shows trailing zeros.
int16_t SdmsElevationPrecision(const std::string& value) {
  const std::string t = Trim(value);
  const std::size_t point = t.find('.');
  if (point == std::string::npos) return 3;
  const std::size_t digits = t.size() - point - 1;
  return digits == 1 ? 2 : digits == 2 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Pre-pass

std::optional<JobFault> SdmsReader::ReadHeader(TextReader& source, TextWriter* target) {
  const bool copy = CopiesTo(target, job_);
  for (;;) {
    if (source.AtEndOfStream()) {
      if (source.Failed()) return std::nullopt;  // the job reports the read error
      return JobFault{kSdmsNoCoordinates, kSdmsTitle, false};
    }
    // Tags are told on the trimmed line, as the records are: an indented
    // first record is no header.
    const std::string line = source.ReadLine();
    const std::string trimmed = Trim(line);
    // An AC:PR line does not end the header, so it and the lines after it are treated as header
    // lines. AC:EQ does end it, and CutRecord then passes that block.
    if (Left(trimmed, 2) == "AC" && trimmed != "AC:PR") {
      nextAc_ = trimmed;
      acLine_ = source.LineNumber();
      return std::nullopt;
    }
    // The trimmed text decides, but the line is copied with its indentation.
    if (copy && IsCopiedSdmsHeaderLine(trimmed)) target->WriteLine(line);
  }
}

// ---------------------------------------------------------------------------
// Reader

ReadResult SdmsReader::ReadPoint(TextReader& source, TextWriter* target, Record& record) {
  const ReadResult cut = CutRecord(source, target, text_);
  if (cut.What != ReadResult::Kind::kPoint) return cut;
  // ParseRecord cannot know that the source has ended, so the mark is carried over from the cut.
  return ParseRecord(text_, cut.Line, record).LastIf(cut.Last);
}

ReadResult SdmsReader::CutRecord(TextReader& source, TextWriter* target, std::string& text) {
  const bool copy = CopiesTo(target, job_);
  std::string ac = nextAc_;
  int64_t at = acLine_;

  // Blocks that are no points pass through to an SDMS target.
  while (IsPassedBlock(ac)) {
    if (copy) target->WriteLine(ac);
    // Stays false when the file ends inside a passed block; then there is no record left to cut.
    bool next = false;
    while (!source.AtEndOfStream()) {
      const std::string line = Trim(source.ReadLine());
      if (line.empty()) continue;
      if (StartsNoCase(line, "AC:")) {
        ac = line;
        at = source.LineNumber();
        next = true;
        break;
      }
      if (copy) target->WriteLine(line);
    }
    if (!next) return ReadResult::End();
  }

  // The record: its AC line and the lines up to the next one.
  text = std::move(ac);
  // The text becomes the AC line and the trimmed lines below it, joined by '\n' with none at the
  // end; ParseRecord relies on this form. Blank lines are dropped.
  std::string line;
  bool last = false;
  for (;;) {
    if (source.AtEndOfStream()) {
      last = true;
      break;
    }
    source.ReadLine(line);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    // A view into line, valid until the next ReadLine; nextAc_ and text take copies of it.
    const std::string_view trimmed =
        std::string_view(line).substr(first, line.find_last_not_of(' ') - first + 1);
    if (trimmed.substr(0, 2) == "AC") {
      nextAc_ = trimmed;
      acLine_ = source.LineNumber();
      break;
    }
    text += '\n';
    text += trimmed;
  }
  // At the end of the file nextAc_ still holds this record's AC line, so the caller has to stop at
  // the last mark.
  return ReadResult::Point(at).LastIf(last);
}

ReadResult SdmsReader::ParseRecord(std::string_view text, int64_t at, Record& record) const {
  PointRecord& p = record.Point;
  Handover& f = record.Handed;
  // Just these fields are reset here. Station, Offset, Radius, Comment and the other tagged texts
  // keep what the record came with unless their tag appears, and comments are added to what is
  // there.
  p.PointNumber.clear();
  p.PointName.clear();
  p.Elevation = 0;
  f.ExtraLines.clear();
  std::size_t end = text.find('\n');
  f.SdmsAcRecord = text.substr(0, end);

  // The "0" defaults let a missing value read as zero, and the flags tell a coordinate given as 0
  // from one not given.
  std::string y = "0", x = "0", lat = "0", lon = "0", geoid = "0", ellipsoid = "0";
  bool yGiven = false, xGiven = false, latGiven = false, lonGiven = false;
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    const std::string_view tag = line.substr(0, 2);
    // The value starts after the tag and one separator: "PN:101" gives "101", and a bare "PN:"
    // gives an empty value.
    const std::string_view value = line.size() > 3 ? line.substr(3) : std::string_view();
    if (tag == "PN") {
      p.PointNumber = value;
    } else if (tag == "PD") {
      p.PointName = value;
    } else if (tag == "ST") {
      p.Station = value;
    } else if (tag == "OF") {
      p.Offset = value;
    } else if (tag == "RA") {
      p.Radius = value;
    } else if (tag == "CM") {
      if (!p.Comment.empty()) p.Comment += ' ';
      p.Comment += value;
    } else if (tag == "XC" || (tag == "XX" && NumericValue(x) == 0)) {
      // XX counts only while x is still zero, whereas XC replaces whatever is there: XX:500 then
      // XC:600 gives 600, and so does the reverse order. An XX that comes too late is dropped by
      // the last branch. YY and YC work alike.
      x = value, xGiven = true;
    } else if (tag == "YC" || (tag == "YY" && NumericValue(y) == 0)) {
      y = value, yGiven = true;
    } else if (tag == "ZC") {
      p.Elevation = NumericValue(value);
      f.ElevationPrecision = SdmsElevationPrecision(std::string(value));
    } else if (tag == "ZZ") {
      // A second choice only while no elevation is known, and only a number.
      if (p.Elevation == 0) {
        if (const std::optional<double> z = FieldNumber(value)) {
          p.Elevation = *z;
          f.ElevationPrecision = SdmsElevationPrecision(std::string(value));
        }
      }
    } else if (tag == "HE") {
      ellipsoid = value;
    } else if (tag == "HG") {
      geoid = value;
    } else if (tag == "PH") {
      p.PhField = value;
    } else if (tag == "OW") {
      p.OwField = value;
    } else if (tag == "OD") {
      p.OdField = value;
    } else if (tag == "LT") {
      lat = value, latGiven = true;
    } else if (tag == "LG") {
      lon = value, lonGiven = true;
    } else if (tag == "FE") {
      p.FeField = value;
    } else if (tag == "FG") {
      p.FgField = value;
    } else if (tag != "XX" && tag != "YY") {
      // Lines with other tags are kept whole and in order, so that BuildSdmsRecord can write them
      // back unchanged.
      f.ExtraLines.emplace_back(line);
    }
  }

  bool coordinates;
  // The source projection decides which pair counts; a record holding just the other pair is
  // passed over.
  if (IsGeographic(job_.SourceProjection)) {
    p.SourceY = NumericValue(lat);
    p.SourceX = NumericValue(lon);
    coordinates = latGiven && lonGiven && IsNumber(lat) && IsNumber(lon);
  } else {
    p.SourceY = NumericValue(y);
    p.SourceX = NumericValue(x);
    coordinates = yGiven && xGiven && IsNumber(y) && IsNumber(x);
  }
  p.EllipsoidHeight = NumericValue(ellipsoid);
  p.GeoidHeight = NumericValue(geoid);
  // The point's other fields are filled even when the record is passed over.
  return coordinates ? ReadResult::Point(at) : ReadResult::PassedOver(at, "no coordinates");
}

// ---------------------------------------------------------------------------
// Writer

std::vector<std::string> SdmsOpeningLines(const JobSettings& job) {
  std::vector<std::string> lines = {"HD:" + job.TargetDatum, "CM:Projection=" + job.TargetProjectionName};
  // Geographic targets get no units line.
  if (!IsGeographic(job.TargetProjection))
    lines.push_back(job.TargetUnitsHeading == "(ft)" ? "CM:Units=FEET" : "CM:Units=METERS");
  return lines;
}

std::vector<std::string> BuildSdmsRecord(Record& record, const JobSettings& job) {
  PointRecord& p = record.Point;
  const Handover& f = record.Handed;

  // Converts the station and radius in the record itself, so building the same record twice would
  // convert them twice.
  if (LengthUnitsDiffer(job)) {
    const bool toFeet = TargetInFeet(job);
    p.Station = ConvertStationText(p.Station, toFeet);
    if (!Trim(p.Radius).empty()) p.Radius = ConvertRadiusText(p.Radius, p.PhField, toFeet);
  }

  std::vector<std::string> lines;
  lines.push_back(f.SdmsAcRecord);
  if (!p.PointNumber.empty()) lines.push_back("PN:" + p.PointNumber);
  if (!Trim(p.PhField).empty()) lines.push_back("PH:" + TrimRight(p.PhField));
  if (!Trim(p.OwField).empty()) lines.push_back("OW:" + TrimRight(p.OwField));
  if (!Trim(p.OdField).empty() && p.OdField != "XXXX") lines.push_back("OD:" + TrimRight(p.OdField));
  if (IsGeographic(job.TargetProjection)) {
    const AngleParts lat = SplitAngle(p.TargetY, 'O', job.Accuracy);
    const AngleParts lon = SplitAngle(p.TargetX, 'O', job.Accuracy);
    // Degrees, minutes and seconds are joined without a separator.
    lines.push_back("LT:" + lat.DegText + lat.MinText + lat.SecText);
    lines.push_back("LG:" + lon.DegText + lon.MinText + lon.SecText);
  } else {
    lines.push_back("YC:" + RoundToAccuracy(p.TargetY, job.Accuracy));
    lines.push_back("XC:" + RoundToAccuracy(p.TargetX, job.Accuracy));
  }
  // A height of 0 stands for none, as ParseRecord leaves it when the tag is missing, so a true 0
  // is not written either.
  if (p.Elevation != 0) lines.push_back("ZC:" + RoundToAccuracy(p.Elevation, job.Accuracy));
  if (p.GeoidHeight != 0) lines.push_back("HG:" + RoundToAccuracy(p.GeoidHeight, job.Accuracy));
  if (p.EllipsoidHeight != 0) lines.push_back("HE:" + RoundToAccuracy(p.EllipsoidHeight, job.Accuracy));
  if (!p.FeField.empty()) lines.push_back("FE:" + p.FeField);
  if (!p.FgField.empty()) lines.push_back("FG:" + p.FgField);
  for (const std::string& extra : f.ExtraLines) lines.push_back(extra);
  if (!Trim(p.Radius).empty()) lines.push_back("RA:" + Trim(p.Radius));
  if (!Trim(p.Station).empty()) lines.push_back("ST:" + Trim(p.Station));
  if (!Trim(p.Offset).empty()) lines.push_back("OF:" + Trim(p.Offset));
  if (!Trim(p.PointName).empty()) lines.push_back("PD:" + Trim(p.PointName));
  // Comments that came on several CM lines leave as one, joined by blanks.
  if (!p.Comment.empty()) lines.push_back("CM:" + p.Comment);
  return lines;
}

bool SdmsWriter::WriteOpening(TextWriter& target) {
  for (const std::string& line : SdmsOpeningLines(job_))
    if (!target.WriteLine(line)) return false;
  return true;
}

WriteResult SdmsWriter::WritePoint(TextWriter& target, Record& record) {
  return WriteSdmsRecord(target, record, job_);
}

WriteResult WriteSdmsRecord(TextWriter& target, Record& record, const JobSettings& job) {
  // A failure part way leaves the record's earlier lines in the target.
  for (const std::string& line : BuildSdmsRecord(record, job))
    if (!target.WriteLine(line)) return WriteResult::Failed();
  return WriteResult::Written();
}

}  // namespace trevo
