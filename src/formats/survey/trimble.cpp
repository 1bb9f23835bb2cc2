#include "formats/survey/trimble.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "core/formatting.h"
#include "core/numbers.h"

namespace trevo {

namespace {

bool Contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

// An empty line counts as blank too, since nothing but blanks is found in it.
bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// What a line of a point block holds: it counts for the first of these it
// contains.
enum class Key { kNone, kLat, kY, kLon, kX, kEllipsoid, kOrtho, kGeoid };

Key KeyOf(std::string_view line) {
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"LAT=", Key::kLat},          {"Y=", Key::kY},          {"LON=", Key::kLon},       {"X=", Key::kX},
      {"ELL HT=", Key::kEllipsoid}, {"ORTHO HT=", Key::kOrtho}, {"GEOID HT=", Key::kGeoid},
  };
  // Every key ends with "=": the keys the line holds are found at its
  // "="s (most lines hold one, a name line none), the first of the list
  // wins.
  unsigned found = 0;
  for (std::size_t eq = line.find('='); eq != std::string_view::npos; eq = line.find('=', eq + 1)) {
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
      const std::string_view key = kKeys[k].first;
      if (eq + 1 >= key.size() && line.substr(eq + 1 - key.size(), key.size()) == key) found |= 1u << k;
    }
  }
  for (std::size_t k = 0; k < std::size(kKeys); ++k)
    if (found & (1u << k)) return kKeys[k].second;
  return Key::kNone;
}

// The DOS end-of-file byte some editors leave at the end of a file.
constexpr char kDosEnd = '\x1a';

// The next line with every ^Z made a blank.
void ReadLogLine(TextReader& source, std::string& line) {
  source.ReadLine(line);
  for (char& c : line)
    if (c == kDosEnd) c = ' ';
}

bool IsWhiteLine(std::string_view line) { return line.find_first_not_of(" \t\v\f") == std::string_view::npos; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A character a number may hold.
bool InNumber(char c) { return IsDigit(c) || c == '.' || c == '+' || c == '-'; }

// Columns from to to (1-based) of a line, or nullopt when a number runs on
// across either edge of them: a value cut short is no value.
std::optional<std::string> Columns(std::string_view line, std::size_t from, std::size_t to) {
  auto at = [line](std::size_t column) { return column >= 1 && column <= line.size() ? line[column - 1] : ' '; };
  if ((InNumber(at(from - 1)) && InNumber(at(from))) || (InNumber(at(to)) && InNumber(at(to + 1))))
    return std::nullopt;
  return Mid(line, from, to - from + 1);
}

// One or two digits below limit, "0" before a single one; empty when text
// is not that.
std::string TwoDigits(const std::string& text, int limit) {
  if (text.empty() || text.size() > 2 || !IsDigit(text[0]) || !IsDigit(text.back())) return {};
  const std::string two = text.size() == 1 ? "0" + text : text;
  return (two[0] - '0') * 10 + (two[1] - '0') < limit ? two : std::string();
}

// The packed DDMMSS.sssss text of a LAT= or LON= line: degrees in columns
// 47-48, minutes in 51-52 and seconds in 55-63, each a number of its own
// (minutes and seconds below 60, no sign); nullopt when one is not.
std::optional<std::string> PackedAngle(std::string_view line) {
  const std::optional<std::string> degrees = Columns(line, 47, 48), minutes = Columns(line, 51, 52),
                                   seconds = Columns(line, 55, 63);
  if (!degrees || !minutes || !seconds) return std::nullopt;
  const std::string d = TwoDigits(Trim(*degrees), 100), m = TwoDigits(Trim(*minutes), 60);
  const std::string sec = Trim(*seconds);
  const std::size_t point = sec.find('.');
  const std::string whole = TwoDigits(sec.substr(0, point), 60);
  const std::string fraction = point == std::string::npos ? "" : sec.substr(point);
  if (d.empty() || m.empty() || whole.empty()) return std::nullopt;
  for (std::size_t i = 1; i < fraction.size(); ++i)
    if (!IsDigit(fraction[i])) return std::nullopt;
  return d + m + whole + fraction;
}

JobFault CoordsLogFault(const std::string& text) { return {text, kCoordsLogFaultTitle, false}; }

const char kNoCoordinates[] =
    "This Trimble Coords.log file does not contain valid coordinates.  Please correct this.";
const char kNotLatLong[] =
    "This Trimble Coords.log file does not contain latitudes and longitudes.  Please correct this.";

}  // namespace

// ---------------------------------------------------------------------------
// Pre-pass

std::optional<JobFault> ReadCoordsLogHeader(TextReader& source, int sp) {
  if (source.AtEndOfStream()) return CoordsLogFault(kNoCoordinates);
  const bool geographic = IsGeographic(sp);
  const bool nad83StatePlane = sp >= 2 && sp <= 4;
  bool namesNad83 = false;
  while (true) {
    if (source.AtEndOfStream()) return CoordsLogFault(kNoCoordinates);
    const std::string line = source.ReadLine();
    if (Contains(line, "POINT")) break;
    if (Contains(line, "Datum")) {
      if (Mid(line, 9, 6) != "NAD-83")
        return CoordsLogFault(
            "This Trimble Coords.log file is not for the North American Datum of 1983.  Please correct this.");
      namesNad83 = true;
    }
    if (Contains(line, "System")) {
      const std::string system = Trim(Mid(line, 21));
      if (geographic && system != "Geographic") return CoordsLogFault(kNotLatLong);
      if (nad83StatePlane && system != "1983 State Plane Lambert")
        return CoordsLogFault(
            "This Trimble Coords.log file does not contain state plane coordinates.  Please correct this.");
      // A log of one of the two systems this check knows, read with a
      // projection of another kind (UTM, a county, a project), would give
      // points in the wrong place.
      if (!geographic && system == "Geographic")
        return CoordsLogFault(
            "This Trimble Coords.log file contains latitudes and longitudes, but the source projection is "
            "not geographic.  Please correct this.");
      if (!nad83StatePlane && system == "1983 State Plane Lambert")
        return CoordsLogFault(
            "This Trimble Coords.log file contains NAD83 state plane coordinates, but the source projection "
            "is not a NAD83 state plane zone.  Please correct this.");
    }
    if (Contains(line, "Zone")) {
      const std::string zone = Trim(Mid(line, 8));
      static const char* const kZones[] = {"Kestava North", "Kestava Central", "Kestava South"};
      if (geographic && zone != "Global") return CoordsLogFault(kNotLatLong);
      if (nad83StatePlane && zone != kZones[sp - 2])
        return CoordsLogFault(std::string("This Trimble Coords.log file does not contain ") + kZones[sp - 2] +
                              " state plane coordinates.  Please correct this.");
    }
  }
  // Told after the system and zone, which say more of what is wrong when
  // they do not fit either.
  if (namesNad83 && IsNad27(sp))
    return CoordsLogFault(
        "This Trimble Coords.log file is for the North American Datum of 1983, but the source projection is on "
        "the North American Datum of 1927.  Please correct this.");
  if (source.AtEndOfStream()) return CoordsLogFault(kNoCoordinates);
  source.ReadLine();  // the heading's underline
  return std::nullopt;
}

std::optional<JobFault> CoordsLogReader::ReadHeader(TextReader& source, TextWriter*) {
  cutter_ = {};
  return ReadCoordsLogHeader(source, job_.SourceProjection);
}

// ---------------------------------------------------------------------------
// Reader

ReadResult CoordsLogCutter::Cut(TextReader& source, std::string& text) {
  std::string line;
  int64_t first = 0;
  bool lat = false, y = false;  // the block has its LAT= or Y= line
  // The block's last line: where it starts in text, and whether it is the
  // block's own (its first line or a line with a value) rather than
  // possibly the next point's first line.
  std::size_t lastStart = 0;
  bool lastIsOwn = true;
  if (aheadLine_ > 0) {
    // What the last call read of this block ends with the line that began
    // its coordinates.
    text = std::move(ahead_);
    ahead_.clear();
    first = std::exchange(aheadLine_, 0);
    const Key key = KeyOf(std::string_view(text).substr(text.rfind('\n') + 1));
    lat = key == Key::kLat;
    y = key == Key::kY;
  } else {
    do {
      if (source.AtEndOfStream()) return ReadResult::End();
      ReadLogLine(source, line);
    } while (IsWhiteLine(line));
    first = source.LineNumber();
    text = line;
  }
  while (!source.AtEndOfStream()) {
    ReadLogLine(source, line);
    if (IsWhiteLine(line)) break;
    const Key key = KeyOf(line);
    if ((key == Key::kLat && lat) || (key == Key::kY && y)) {
      // The next point's coordinates with no blank line before them.
      if (lastIsOwn) {
        ahead_.clear();
        aheadLine_ = source.LineNumber();
      } else {
        ahead_.assign(text, lastStart);
        text.resize(lastStart - 1);
        aheadLine_ = source.LineNumber() - 1;
      }
      ahead_ += '\n';
      ahead_ += line;
      break;
    }
    lat = lat || key == Key::kLat;
    y = y || key == Key::kY;
    lastStart = text.size() + 1;
    lastIsOwn = key != Key::kNone;
    text += '\n';
    text += line;
  }
  return ReadResult::Point(first);
}

ReadResult ParseCoordsLogRecord(std::string_view text, int64_t first, PointRecord& point, int sp, bool pnInPd) {
  std::size_t end = text.find('\n');
  std::string line(text.substr(0, end));
  point.PointNumber = Trim(Mid(line, 1, 4));
  point.PointName = Trim(Mid(line, 5));
  if (pnInPd && NumericValue(Left(point.PointName, 4)) > 0) {
    const std::string name = point.PointName;
    point.PointNumber = Trim(Left(name, 4));
    point.PointName = Trim(Mid(name, 5));
  }

  // The heights' texts start as "0"; a coordinate's text is nullopt without
  // its line or when the line holds no value. The last line of a kind counts.
  std::string ell = "0", ortho = "0", geoid = "0";
  std::optional<std::string> lat, lon, y, x;
  bool hasY = false, hasX = false;
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    line.assign(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    switch (KeyOf(line)) {
      case Key::kLat:
        lat = PackedAngle(line);
        break;
      case Key::kY:
        y = Columns(line, 47, 61), hasY = true;
        break;
      case Key::kLon:
        lon = PackedAngle(line);
        break;
      case Key::kX:
        x = Columns(line, 47, 61), hasX = true;
        break;
      case Key::kEllipsoid:
        ell = Trim(Mid(line, 47, 17));
        break;
      case Key::kOrtho:
        ortho = Trim(Mid(line, 47, 17));
        break;
      case Key::kGeoid:
        geoid = Trim(Mid(line, 47, 17));
        break;
      case Key::kNone:
        break;
    }
  }

  point.EllipsoidHeight = NumericValue(ell);
  point.GeoidHeight = NumericValue(geoid);
  point.Elevation = NumericValue(ortho);
  if (IsGeographic(sp)) {
    if (!lat || !lon) return ReadResult::PassedOver(first, "no coordinates");
    point.SourceY = NumericValue(*lat);
    point.SourceX = NumericValue(*lon);
  } else {
    if (!hasY || !hasX) return ReadResult::PassedOver(first, "no coordinates");
    const std::optional<double> ny = y ? StrictNumber(*y) : std::nullopt, nx = x ? StrictNumber(*x) : std::nullopt;
    if (!ny || !nx) return ReadResult::PassedOver(first, "Y or X is not a number");
    point.SourceY = *ny;
    point.SourceX = *nx;
  }
  return ReadResult::Point(first);
}

ReadResult ReadCoordsLogRecord(TextReader& source, CoordsLogCutter& cutter, PointRecord& point, int sp,
                               bool pnInPd) {
  std::string text;
  const ReadResult cut = cutter.Cut(source, text);
  if (cut.What != ReadResult::Kind::kPoint) return cut;
  return ParseCoordsLogRecord(text, cut.Line, point, sp, pnInPd);
}

// ---------------------------------------------------------------------------
// Writer

WaypointSettings WaypointSettingsOf(const JobSettings& job) {
  WaypointSettings s;
  s.Accuracy = job.Accuracy;
  s.GeographicTarget = IsGeographic(job.TargetProjection);
  s.DefaultElevation = job.DefaultWaypointElevation;
  s.NameSource = job.WaypointNameSource.str();
  return s;
}

// "ST" picks the station, "PD" the point name and any other source the point number. A blank
// choice falls back to number, then name, then station, so the result is blank only if all three
// are.
std::string WaypointName(const PointRecord& point, const std::string& nameSource) {
  std::string name = nameSource == "ST" ? point.Station : nameSource == "PD" ? point.PointName : point.PointNumber;
  // The per-point reset leaves an unnamed point 30 blanks: that is no name.
  if (IsBlank(name)) name = point.PointNumber;
  if (IsBlank(name)) name = point.PointName;
  if (IsBlank(name)) name = point.Station;
  // The line builder puts its own quotes around the name, so one quote at each end is removed
  // here. The second test for empty is needed because a name of a single quote is empty after the
  // first removal.
  if (!name.empty() && name.front() == '"') name.erase(0, 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  return name;
}

// X comes before Y, so a geographic target gets longitude first. An elevation of 0 counts as
// unknown and is replaced by the default text as it stands. The name is cut to 11 characters
// inside its quotes: "BRIDGE ABUTMENT" is written as "BRIDGE ABUT".
std::string BuildTrimbleWaypointLine(const PointRecord& point, const WaypointSettings& s) {
  std::string line;
  if (s.GeographicTarget) {
    line = FormatPattern(SplitAngle(point.TargetX, 'O', s.Accuracy).DecimalDegrees, "0.0000000") + ",";
    line += FormatPattern(SplitAngle(point.TargetY, 'O', s.Accuracy).DecimalDegrees, "0.0000000") + ",";
  } else {
    line = RoundToAccuracy(point.TargetX, s.Accuracy) + "," + RoundToAccuracy(point.TargetY, s.Accuracy) + ",";
  }
  line += (point.Elevation != 0 ? RoundToAccuracy(point.Elevation, s.Accuracy) : s.DefaultElevation) + ",";
  line += "\"" + Left(WaypointName(point, s.NameSource), 11) + "\"";
  return line;
}

bool WriteTrimbleWaypoint(TextWriter& target, const PointRecord& point, const WaypointSettings& settings) {
  return target.WriteLine(BuildTrimbleWaypointLine(point, settings));
}

WriteResult TrimbleWaypointWriter::WritePoint(TextWriter& target, Record& record) {
  return WriteResult::Of(WriteTrimbleWaypoint(target, record.Point, WaypointSettingsOf(job_)));
}

}  // namespace trevo
