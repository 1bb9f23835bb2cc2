#include "geodb/batchjobs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "core/formatting.h"
#include "core/numbers.h"
#include "core/pipeline.h"
#include "core/workers.h"
#include "engine/enginepool.h"

namespace trevo {

const char kRbtHeader[] =
    "CORNER_TYPE,TYPE_NUM,PM,TWP,TWP_FRACT,RNG,RNG_FRACT,RNG_DIR,1ST_DIV_TYPE,1ST_DIV_DESIG,2ND_DIV_TYPE,"
    "2ND_DIV_DESIG,GLO_ACREAGE,3RD_DIV_TYPE,3RD_DIV_DESIG,GCDB,ORIG_SURVEY_DATE,GLO_SET?,REFERENCE?,"
    "CORNER_NOTES,COUNTY,CIVIL_TOWNSHIP,SURVEY_PT_TEXT,GEOGPOS_DATE,LAT_NORTH_Y,LONG_EAST_X,"
    "HORIZ_COORD_SYSTEM,HORIZ_COORD_UNITS,HORIZ_ACC,HORIZ_ACC_METHOD,HORIZ_DET_METHOD,HORIZ_COORD_TEXT,"
    "ADJUSTMENT,SURVEY_DATE,SURVEYOR,SURVEY_EVENT_TEXT,PROJECT_NAME,PROJECT_TEXT,PROJECT_DATE,AGENCY,"
    "PROJECT_LEADER,DISK/MON_STAMPING,MONUMENT_TYPE,DISK_TYPE,SET_DATE,CONDITION,DESCRIPTION/NOTES,"
    "ELEVATION,VERT_ACCURACY,VERT_UNITS,VERT_DATUM,VERT_DET_METHOD,GEOID_HEIGHT,GEOID_YEAR,"
    "USGS_QUADRANGLE,HA83_FT,LAT,LON,SPX,SPY,SPZONE,CCX,CCY,CCZONE,UTX,UTY,SOURCE_COORDS";

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr double kFeetPerMeter = 3.2808333333333333;

// What the dumps ask of a conversion: a geographic source is packed
// degrees, minutes and seconds, and nothing but the coordinates is written.
const TransformOptions kDumpConversion{"S", /*Theta=*/false, /*Factors=*/false};

// The engine of one thread with its conversions, one for each pair of
// projection texts its lines have asked for (a line's texts name its own
// systems, but a job meets few of them). A pair the engine refuses at its
// check converts through TrevoVert, so that each of its points fails with
// the code TrevoVert gives it (a point outside the state says so whether
// the grid is there or not).
class Converter {
 public:
  explicit Converter(Engine& onThread) : engine(onThread) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // One point, elevation 0; targetY and targetX are written when it converts.
  int16_t Convert(double sourceY, double sourceX, const std::string& sourceText, const std::string& targetText,
                  double& targetY, double& targetX) {
    const ConvertedPoint p = TransformFor(sourceText, targetText).Convert(sourceY, sourceX, 0, 0);
    if (p.Status > 0) return p.Status;
    targetY = p.Y;
    targetX = p.X;
    return p.Status;
  }
  std::string ErrorText(int16_t status) { return engine.ErrorText(status); }

  Engine& engine;

 private:
  const PointTransform& TransformFor(const std::string& sourceText, const std::string& targetText) {
    auto key = std::make_pair(sourceText, targetText);
    auto it = transforms_.find(key);
    if (it == transforms_.end()) {
      std::string cannot;
      std::unique_ptr<PointTransform> t = engine.CheckJob(sourceText, targetText, kDumpConversion, cannot);
      if (!t) t = VertTransformOf(engine, sourceText, targetText, kDumpConversion);
      it = transforms_.emplace(std::move(key), std::move(t)).first;
    }
    return *it->second;
  }

  std::map<std::pair<std::string, std::string>, std::unique_ptr<PointTransform>> transforms_;
};

// The engine's statuses whose texts say what is wrong with the point itself
// (grid missing, outside the state, outside the grid, no valid number); for
// others the jobs write their own texts.
bool HasOwnText(int16_t status) { return status == 4 || status == 7 || status == 8 || status == 9; }

std::string LineRef(int64_t line, const std::string& why) { return "line " + std::to_string(line) + ": " + why; }

// The fields of a line cut at every comma.
std::vector<std::string> CutAtCommas(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string RemoveNoCase(std::string text, const std::string& word) {
  const std::string upperWord = ToUpper(word);
  for (std::size_t at = ToUpper(text).find(upperWord); at != std::string::npos; at = ToUpper(text).find(upperWord))
    text.erase(at, word.size());
  return text;
}

bool Holds(const std::string& text, const char* what) { return ToUpper(text).find(what) != std::string::npos; }

// The zone of a county with several zones, by the NAD83 latitude in the
// engine's packed form.
int16_t ZoneByLatitude(int16_t code, double latitude) {
  switch (code) {
    case 8: return latitude < 480112 ? 9 : 8;
    case 16: return latitude < 464815 ? 17 : 16;
    case 22: return latitude < 475300 ? 23 : 22;
    case 39: return latitude < 473000 ? 40 : 39;
    case 49: return latitude < 485900 ? 50 : 49;
    case 80: return latitude < 471500 ? 82 : (latitude < 475000 ? 81 : 80);
    default: return code;
  }
}

std::string Plain(int code) { return std::to_string(code); }

// Lines read at a time: enough that starting the threads costs little, few
// enough that a block's records stay small whatever the size of the source.
constexpr std::size_t kBlockLines = 8192;

// One source line on its way to the target: what it adds to the target's
// text and its entry in the list of lines not converted (at most one).
struct DumpLine {
  std::string Line;
  int64_t Number = 0;
  std::string Text;
  std::string Unreadable;
  bool Done = false;  // Text is complete; no thread has work on the line
};

// What a job does with its lines. Take runs in order as each line is read
// and says whether the line goes on (it may write a heading into the
// line's Text); Prepare, when given, runs on the threads over a whole block,
// InOrder then over the block in order on the calling thread, and Convert last
// on the threads. Records the phases mark Done are passed over by the later
// ones.
template <class Record>
struct DumpPhases {
  std::function<bool(Record&)> Take;
  std::function<void(Record&, Converter&)> Prepare;
  std::function<void(Record&)> InOrder;
  std::function<void(Record&, Converter&)> Convert;
};

// The dumps' stages of the pipeline (core/pipeline.h): the lines taken in
// order, prepared on threads of their own, followed in order, converted on
// the job's threads, and their texts and entries put together in the order
// of the source, whatever thread made them. A read error ends the reading;
// the lines before it still count.
template <class Record>
class DumpStages final : public PipelineStages {
 public:
  DumpStages(TextReader& source, DumpOutput& out, Engine& engine, unsigned threads, const DumpPhases<Record>& phases)
      : source_(source), out_(out), engine_(engine), threads_(threads), phases_(phases), workers_(engine, threads) {
    // The preparing threads have engines of their own, made before any
    // thread runs: they work while the others convert.
    if (phases_.Prepare && threads_ > 1) {
      for (unsigned i = 0; i < threads_; ++i) {
        std::unique_ptr<Engine> e = engine_.Clone();
        // An engine that cannot be copied runs the job on one thread.
        if (!e) {
          prepareConverters_.clear();
          threads_ = 1;
          break;
        }
        prepareConverters_.push_back(std::make_unique<Converter>(*e));
        prepareEngines_.push_back(std::move(e));
      }
    }
  }
  ~DumpStages() override {
    // The conversions go before the engines they were made on.
    workers_.Wait();
    converters_.clear();
    prepareConverters_.clear();
  }

  // The threads the pipeline may run on.
  unsigned Threads() const { return threads_; }
  // Whether the source could not be read on.
  bool ReadFailed(int last) const { return faults_[last]; }

  bool Cut(int which) override {
    std::vector<Record>& block = blocks_[which];
    std::size_t n = 0;
    while (n < kBlockLines && !source_.AtEndOfStream()) {
      if (n == block.size()) block.emplace_back();
      Record& r = block[n];
      source_.ReadLine(r.Line);
      if (source_.Failed()) break;
      r.Number = source_.LineNumber();
      r.Text.clear();
      r.Unreadable.clear();
      r.Done = false;
      if (phases_.Take(r)) ++n;
    }
    counts_[which] = n;
    faults_[which] = source_.Failed();
    return !faults_[which] && !source_.AtEndOfStream();
  }
  std::size_t Count(int which) const override { return counts_[which]; }

  bool ParsesApart() const override { return static_cast<bool>(phases_.Prepare); }
  void ParseWorkers(unsigned /*workers*/) override {
    // On one thread the job's own engine prepares, between the other stages.
    if (prepareConverters_.empty()) prepareConverters_.push_back(std::make_unique<Converter>(engine_));
  }
  void Parse(int which, std::size_t begin, std::size_t end, unsigned worker) override {
    Converter& c = *prepareConverters_[worker];
    std::vector<Record>& block = blocks_[which];
    for (std::size_t i = begin; i < end; ++i)
      if (!block[i].Done) phases_.Prepare(block[i], c);
  }

  bool Follow(int which) override {
    if (!phases_.InOrder) return true;
    std::vector<Record>& block = blocks_[which];
    for (std::size_t i = 0; i < counts_[which]; ++i)
      if (!block[i].Done) phases_.InOrder(block[i]);
    return true;
  }

  WorkerPool& ConvertThreads(int which) override {
    workers_.ScaleTo(std::max<std::size_t>(counts_[which], 1));
    while (converters_.size() < workers_.Size())
      converters_.push_back(std::make_unique<Converter>(workers_.Of(static_cast<unsigned>(converters_.size()))));
    return workers_.Pool();
  }
  void Convert(int which, std::size_t begin, std::size_t end, unsigned worker) override {
    Converter& c = *converters_[worker];
    std::vector<Record>& block = blocks_[which];
    for (std::size_t i = begin; i < end; ++i)
      if (!block[i].Done) phases_.Convert(block[i], c);
  }

  bool Write(int which) override {
    std::vector<Record>& block = blocks_[which];
    for (std::size_t i = 0; i < counts_[which]; ++i) {
      Record& r = block[i];
      out_.Text += r.Text;
      if (!r.Unreadable.empty()) out_.Unreadable.push_back(std::move(r.Unreadable));
    }
    return true;
  }

 private:
  TextReader& source_;
  DumpOutput& out_;
  Engine& engine_;
  unsigned threads_;
  const DumpPhases<Record>& phases_;
  EnginePool workers_;
  std::vector<std::unique_ptr<Converter>> converters_;  // one for each engine, gone before the engines
  std::vector<std::unique_ptr<Engine>> prepareEngines_;
  std::vector<std::unique_ptr<Converter>> prepareConverters_;
  std::vector<Record> blocks_[kRing];
  std::size_t counts_[kRing] = {};
  bool faults_[kRing] = {};
};

template <class Record>
void RunInBlocks(TextReader& source, DumpOutput& out, Engine& engine, unsigned threads,
                 const DumpPhases<Record>& phases) {
  DumpStages<Record> stages(source, out, engine, threads, phases);
  int last = 0;
  RunPipeline(stages, stages.Threads(), last);
  if (stages.ReadFailed(last)) out.ReadFailed = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Geodetics Special

DumpOutput GeodeticsSpecialLines(Engine& engine, TextReader& source, const std::string& targetUnitsLetter,
                                 int accuracy, unsigned threads) {
  DumpOutput out;
  DumpPhases<DumpLine> phases;
  phases.Take = [&](DumpLine& r) {
    if (!out.DataFound) {
      // Leading lines up to the first that starts with a digit.
      if (r.Line.empty() || r.Line[0] < '0' || r.Line[0] > '9') return false;
      out.DataFound = true;
      r.Text = "STATION NAME,COUNTY NAME,LATITUDE,LONGITUDE,XCOORD,YCOORD,COUNTY X,COUNTY Y,ORDER";
      r.Text += kCrLf;
    }
    return true;
  };
  phases.Convert = [&](DumpLine& r, Converter& conv) {
    Engine& lineEngine = conv.engine;
    const std::string& line = r.Line;
    std::string& o = r.Text;
    if (line.find(',') == std::string::npos) return;
    std::vector<std::string> f = CutAtCommas(line);
    if (f.size() < 7) {
      r.Unreadable = LineRef(r.Number, "fewer than six commas");
      return;
    }
    const std::size_t sixth = [&] {
      std::size_t at = 0;
      for (int i = 0; i < 6; ++i) at = line.find(',', at) + 1;
      return at;
    }();
    const std::string order = line.substr(sixth);
    const std::optional<double> latField = StrictNumber(f[0]);
    const std::optional<double> lonField = StrictNumber(f[1]);
    if (!latField || !lonField) {
      r.Unreadable = LineRef(r.Number, "the latitude or longitude is no number");
      return;
    }
    const double latitude = *latField / 100000;
    const double longitude = *lonField / 100000;
    const std::string latText = FormatPattern(latitude, "#.00000");
    const std::string lonText = FormatPattern(longitude, "#.00000");
    const std::string& name = f[2];
    const std::string& county = f[3];
    const std::string head = name + "," + county + "," + latText + "," + lonText;
    if (county == "OUT OF STATE") {
      o += head + ",,,,," + order + kCrLf;
      return;
    }
    std::string lookup = county + " " + f[4];
    std::string zone;
    const int16_t code = lineEngine.GetProjectionFromText(lookup, zone);
    if (code >= 103) {
      o += name + "," + county + "," + f[4] + "," + latText + "," + lonText + " **** County Not Found ****" + kCrLf;
      r.Unreadable = LineRef(r.Number, "county \"" + Trim(county + " " + f[4]) + "\" not found");
      return;
    }
    const std::string planeText = std::string(zone == "N" ? "2" : zone == "C" ? "3" : "4") + targetUnitsLetter;
    double y = 0, x = 0;
    int16_t status = conv.Convert(latitude, longitude, "0", planeText, y, x);
    if (status > 0) {
      o += (HasOwnText(status) ? conv.ErrorText(status) : " **** Could Not Compute State Plane **** ") + line + kCrLf;
      return;
    }
    o += head + "," + RoundToAccuracy(x, accuracy) + "," + RoundToAccuracy(y, accuracy) + ",";
    status = conv.Convert(latitude, longitude, "0", Plain(code) + targetUnitsLetter, y, x);
    if (status > 0) {
      o += (HasOwnText(status) ? conv.ErrorText(status) : " **** Could Not Compute County Coord **** ") + line + kCrLf;
      return;
    }
    o += RoundToAccuracy(x, accuracy) + "," + RoundToAccuracy(y, accuracy) + "," + order + kCrLf;
  };
  RunInBlocks(source, out, engine, threads, phases);
  return out;
}

// ---------------------------------------------------------------------------
// RBT corners

namespace {

// The state plane zone of "SPC" text, searched from its fourth character: a
// "-" followed by the zone's letter or name and no further letter, so that
// the "-N" of "-NAD83" is no North zone.
int SpcZone(const std::string& text) {
  const std::string upper = ToUpper(text);
  auto token = [&](const char* letter, const char* word) {
    for (std::size_t at = upper.find('-', 3); at != std::string::npos; at = upper.find('-', at + 1)) {
      for (const std::string_view t : {std::string_view(word), std::string_view(letter)}) {
        if (upper.compare(at + 1, t.size(), t) != 0) continue;
        const std::size_t after = at + 1 + t.size();
        if (after >= upper.size() || !std::isalpha(static_cast<unsigned char>(upper[after]))) return true;
      }
    }
    return false;
  };
  if (token("N", "NORTH")) return 2;
  if (token("C", "CENTRAL")) return 3;
  if (token("S", "SOUTH")) return 4;
  return 0;
}

std::string CountyZoneName(int code) {
  switch (code) {
    case 8: case 16: case 22: case 39: case 49: case 80: return "North";
    case 9: case 17: case 23: case 40: case 50: case 82: return "South";
    case 24: case 48: case 83: return "North Shore";
    case 81: return "Central";
    default: return "";
  }
}

// The part of a description from its first "-" to its second, both included.
std::string CodeTextOf(const std::string& description) {
  const std::size_t first = description.find('-');
  if (first == std::string::npos) return {};
  const std::size_t second = description.find('-', first + 1);
  if (second == std::string::npos) return {};
  return description.substr(first, second - first + 1);
}

std::string ProjectionNameOf(const std::string& description) {
  const std::size_t colon = description.find(':');
  return colon == std::string::npos ? description : description.substr(0, colon);
}

std::string RemoveBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// A county's code and zone letter, its code text and whether it has several
// zones.
struct CountyLookup {
  int16_t Code = 0;
  std::string Zone;
  std::string CodeText;
  bool SeveralZones = false;
};

CountyLookup LookUpCounty(Engine& engine, const std::string& county, bool oblique) {
  CountyLookup c;
  std::string lookup = county + " County " + (oblique ? "Shore" : "");
  c.Code = engine.GetProjectionFromText(lookup, c.Zone);
  if (c.Code > 102) return c;
  int16_t code = c.Code;
  c.CodeText = CodeTextOf(engine.GetProjectionData(code));
  const double countyNumber = std::fabs(NumericValue(c.CodeText));
  c.SeveralZones = countyNumber == 4 || countyNumber == 11 || countyNumber == 16 || countyNumber == 31 ||
                   countyNumber == 38 || countyNumber == 39 || countyNumber == 69;
  return c;
}

// A corner as the three phases of its job see it.
struct RbtCorner : DumpLine {
  // What becomes of a corner that has its numbers, before its county is known.
  enum class Source { kCcs, kOther, kNoSpcZone, kNoSystem, kGeographicFailed };
  // From its own line, on the threads.
  bool Oblique = false;
  std::string County;
  Source Kind = Source::kOther;
  std::string Cut;  // the county code text of a CCS system
  bool Nad27 = false;
  std::string UnitsLetter;
  double AccuracyFeet = 0;
  std::string Adjustment;
  double Y = 0, X = 0;
  int16_t SourceCode = 0;
  int16_t Status = 0;  // of the geographic step made before the county's
  double Lat = 0, Lon = 0;
  // With several threads, the lookups of the corner's county and of its CCS
  // system, made beforehand on the threads (a lookup's answer depends on its
  // text alone).
  bool LookedUp = false;
  CountyLookup Own;
  int16_t CcsCode = 0;
  std::string CcsZone;
  // From the corners before it, in order.
  int16_t CountyCode = 0;
  std::string ZoneLetter;
};

}  // namespace

DumpOutput RbtLines(Engine& engine, TextReader& source, int accuracy, unsigned threads) {
  DumpOutput out;
  DumpPhases<RbtCorner> phases;
  phases.Take = [&](RbtCorner& r) {
    if (r.Line.find(',') == std::string::npos || r.Line.find("CORNER_TYPE") != std::string::npos) return false;
    out.DataFound = true;
    return true;
  };
  // The corner's own fields, its lookups, and for a system other than CCS
  // its geographic step, which needs nothing of the corners before it.
  phases.Prepare = [&](RbtCorner& r, Converter& conv) {
    Engine& lineEngine = conv.engine;
    const std::vector<std::string> f = CutAtCommas(r.Line);
    // Columns 21 to 33, each followed by a comma.
    if (f.size() < 34) {
      r.Unreadable = LineRef(r.Number, "fewer than 33 commas");
      r.Done = true;
      return;
    }
    const std::optional<double> y0 = StrictNumber(f[24]);
    const std::optional<double> x0 = StrictNumber(f[25]);
    if (!y0 || !x0) {
      r.Unreadable = LineRef(r.Number, "LAT_NORTH_Y or LONG_EAST_X is no number");
      r.Done = true;
      return;
    }
    r.Y = *y0, r.X = *x0;
    r.Oblique = Holds(f[20], "OBLIQUE");
    r.County = Trim(RemoveNoCase(f[20], "Oblique"));
    const std::string system = Trim(f[26]);
    r.Nad27 = Holds(system, "NAD27") || Holds(system, "NAD 27");
    r.UnitsLetter = Holds(Trim(f[27]), "METERS") ? "M" : "";
    const std::string& accText = f[28];
    r.AccuracyFeet = NumericValue(accText);
    if (r.AccuracyFeet == 0) {
      r.AccuracyFeet = 50;
    } else {
      if (!Holds(accText, "F") && (r.UnitsLetter == "M" || Holds(accText, "M"))) r.AccuracyFeet *= kFeetPerMeter;
      if (r.Nad27) r.AccuracyFeet += 0.5;
    }
    r.Adjustment = Trim(f[32]);
    // Most corners need no lookup, their county being the one before; but a
    // lookup costs more than the rest of a corner's work on the calling
    // thread, so with several threads every corner has its lookups made here.
    r.LookedUp = threads > 1;
    if (r.LookedUp) r.Own = LookUpCounty(lineEngine, r.County, r.Oblique);

    // Source projection.
    const std::string upper = ToUpper(system);
    r.SourceCode = 0;
    r.Status = 0;
    r.Lat = r.Lon = 0;
    if (upper.find("CCS") != std::string::npos) {
      std::string cut = system.substr(upper.find("CCS") + 3);
      const std::size_t nad = ToUpper(cut).find("NAD");
      if (nad != std::string::npos && nad >= 2) cut.erase(nad);
      cut = RemoveBlanks(cut);
      if (cut.empty() || cut.back() != '-') cut += '-';
      r.Kind = RbtCorner::Source::kCcs;
      r.Cut = std::move(cut);
      if (r.LookedUp) {
        std::string lookup = r.Cut;
        r.CcsCode = lineEngine.GetProjectionFromText(lookup, r.CcsZone);
      }
      return;
    }
    r.Kind = RbtCorner::Source::kOther;
    if (upper.find("LAT") != std::string::npos) {
      r.SourceCode = r.Nad27 ? 103 : 0;
    } else if (upper.find("UTM") != std::string::npos) {
      if (system.find("14") != std::string::npos) {
        r.SourceCode = r.Nad27 ? 264 : 266;
      } else if (system.find("16") != std::string::npos) {
        r.SourceCode = r.Nad27 ? 265 : 267;
      } else {
        r.SourceCode = r.Nad27 ? 104 : 1;
      }
    } else if (upper.find("SPC") != std::string::npos) {
      const int zone = SpcZone(system);
      if (zone == 0) {
        r.Kind = RbtCorner::Source::kNoSpcZone;
        return;
      }
      r.SourceCode = static_cast<int16_t>(zone + (r.Nad27 ? 103 : 0));
    } else {
      r.Kind = RbtCorner::Source::kNoSystem;
      return;
    }
    r.Status = conv.Convert(r.Y, r.X, Plain(r.SourceCode) + r.UnitsLetter, "0", r.Lat, r.Lon);
    if (r.Status > 0) r.Kind = RbtCorner::Source::kGeographicFailed;
  };

  // County. A county is looked up again only when it changes, and a
  // corner's CCS system or latitude may change the county's code and zone
  // for the corners after it: this part goes corner by corner.
  std::string rememberedCounty;
  int16_t countyCode = 0;
  std::string zoneLetter;
  std::string countyCodeText;
  phases.InOrder = [&](RbtCorner& r) {
    if (r.County != rememberedCounty) {
      const CountyLookup c = r.LookedUp ? r.Own : LookUpCounty(engine, r.County, r.Oblique);
      countyCode = c.Code;
      zoneLetter = c.Zone;
      if (countyCode > 102) {
        r.Text = "**** County Not Found ****" + r.Line + kCrLf;
        r.Unreadable = LineRef(r.Number, "county \"" + r.County + "\" not found");
        r.Done = true;
        rememberedCounty.clear();
        return;
      }
      countyCodeText = c.CodeText;
      rememberedCounty = c.SeveralZones ? std::string() : r.County;
    }
    if (r.Kind == RbtCorner::Source::kCcs) {
      if (r.Cut == countyCodeText) {
        r.SourceCode = countyCode;
      } else {
        if (r.LookedUp) {
          r.SourceCode = r.CcsCode;
          zoneLetter = r.CcsZone;
        } else {
          std::string lookup = r.Cut;
          r.SourceCode = engine.GetProjectionFromText(lookup, zoneLetter);
        }
        if (r.SourceCode > 102) {
          r.Text = "**** CCS System Not Found ****" + r.Line + kCrLf;
          r.Done = true;
          return;
        }
        if (NumericValue(r.Cut) == NumericValue(countyCodeText)) {
          countyCode = r.SourceCode;
          countyCodeText = r.Cut;
        }
      }
    } else if (r.Kind == RbtCorner::Source::kOther) {
      if (!r.Oblique) countyCode = ZoneByLatitude(countyCode, r.Lat);
    }
    r.CountyCode = countyCode;
    r.ZoneLetter = zoneLetter;
  };

  // The corner's line.
  phases.Convert = [&](RbtCorner& r, Converter& conv) {
    Engine& lineEngine = conv.engine;
    const std::string& line = r.Line;
    std::string& o = r.Text;
    switch (r.Kind) {
      case RbtCorner::Source::kNoSpcZone:
        o += "**** S.P. Zone Not Found ****" + line + kCrLf;
        return;
      case RbtCorner::Source::kNoSystem:
        o += "**** Coordinate System Not Found ****," + line + kCrLf;
        return;
      case RbtCorner::Source::kGeographicFailed:
        o += conv.ErrorText(r.Status) + line + kCrLf;
        return;
      case RbtCorner::Source::kCcs:
      case RbtCorner::Source::kOther:
        break;
    }
    const int16_t sourceCode = r.SourceCode;
    const std::string& unitsLetter = r.UnitsLetter;
    const double y = r.Y, x = r.X;
    const std::string sourceText = Plain(sourceCode) + unitsLetter;
    // The source's name.
    int16_t code = sourceCode;
    const std::string sourceName = ProjectionNameOf(lineEngine.GetProjectionData(code));
    const std::string sourceCoords = std::string("NAD") + (r.Nad27 ? "27" : "83") +
                                     (!r.Nad27 && !r.Adjustment.empty() ? "(" + r.Adjustment + ") " : " ") +
                                     sourceName;

    // The corner's line.
    const double accuracyFeet = r.AccuracyFeet;
    o += line + "," +
         RoundToAccuracy(accuracyFeet, accuracyFeet > 49 ? 4 : accuracyFeet >= 5 ? 3 : accuracyFeet >= 1 ? 2 : 1);
    auto fail = [&](int16_t status) { o += conv.ErrorText(status) + kCrLf; };
    auto inFeet = [&](double v) { return unitsLetter == "M" ? v * kFeetPerMeter : v; };
    // Geographic values always come from the engine, so that they are in its
    // packed form whatever form the corner gave them in.
    double lat = r.Lat, lon = r.Lon;
    if (r.Kind == RbtCorner::Source::kCcs) {
      const int16_t status = conv.Convert(y, x, sourceText, "0", lat, lon);
      if (status > 0) return fail(status);
    }
    o += "," + FormatPattern(SplitAngle(lat, 'O', accuracy).DecimalDegrees, "#.000000000") + "," +
         FormatPattern(SplitAngle(lon, 'O', accuracy).DecimalDegrees, "#.000000000");
    double ty = 0, tx = 0;
    if (sourceCode >= 2 && sourceCode <= 4) {
      ty = inFeet(y), tx = inFeet(x);
    } else {
      const int16_t status = conv.Convert(y, x, sourceText, r.ZoneLetter == "N" ? "2" : r.ZoneLetter == "C" ? "3" : "4", ty, tx);
      if (status > 0) return fail(status);
    }
    o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy) + "," + r.ZoneLetter;
    if (sourceCode >= 5 && sourceCode <= 102) {
      ty = inFeet(y), tx = inFeet(x);
    } else {
      const int16_t status = conv.Convert(y, x, sourceText, Plain(r.CountyCode), ty, tx);
      if (status > 0) return fail(status);
    }
    o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy) + "," + CountyZoneName(r.CountyCode);
    if (sourceCode == 1) {
      ty = inFeet(y), tx = inFeet(x);
    } else {
      const int16_t status = conv.Convert(y, x, sourceText, "1", ty, tx);
      if (status > 0) return fail(status);
    }
    o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy) + "," + sourceCoords + kCrLf;
  };
  out.Text = kRbtHeader;
  out.Text += kCrLf;
  RunInBlocks(source, out, engine, threads, phases);
  return out;
}

// ---------------------------------------------------------------------------
// DWL control points

DumpOutput DwlLines(Engine& engine, TextReader& source, int accuracy, unsigned threads) {
  DumpOutput out;
  DumpPhases<DumpLine> phases;
  bool first = true;
  phases.Take = [&](DumpLine& r) {
    if (first) {
      first = false;
      if (NumericValue(r.Line) == 0) {
        r.Text = r.Line + ",LATD,LATM,LATS,LOND,LONM,LONS,CCX,CCY,CCZONE,SPX,SPY,SPZONE,UTX,UTY" + kCrLf;
        r.Done = true;
        return true;
      }
    }
    if (NumericValue(r.Line) == 0) {
      // Blank lines, headers and an X of 0 are passed by; a line with
      // figures whose X is no number ("abc", "1e999") is a point that cannot
      // be read.
      const bool figures = std::any_of(r.Line.begin(), r.Line.end(), [](unsigned char c) { return std::isdigit(c); });
      if (!figures || StrictNumber(Trim(r.Line.substr(0, r.Line.find(','))))) return false;
      r.Unreadable = LineRef(r.Number, "X or Y is no number");
      r.Done = true;
    }
    out.DataFound = true;
    return true;
  };
  phases.Convert = [&](DumpLine& r, Converter& conv) {
    Engine& lineEngine = conv.engine;
    const std::string& line = r.Line;
    std::string& o = r.Text;
    const std::vector<std::string> f = CutAtCommas(line);
    if (f.size() < 4) {
      r.Unreadable = LineRef(r.Number, "fewer than three commas");
      return;
    }
    const std::optional<double> xField = StrictNumber(f[0]);
    const std::optional<double> yField = StrictNumber(f[1]);
    if (!xField || !yField) {
      r.Unreadable = LineRef(r.Number, "X or Y is no number");
      return;
    }
    double x = *xField, y = *yField;
    const std::string county = Trim(f[2]);
    const std::string code = Trim(f[3]);
    const std::string upper = ToUpper(code);
    const std::string unitsLetter = !upper.empty() && upper[0] == 'M' ? "M" : "";
    std::string zoneName;
    if (upper.find("CCN") != std::string::npos) {
      zoneName = "North";
    } else if (upper.find("CCC") != std::string::npos) {
      zoneName = "Central";
    } else if (upper.find("CCS") != std::string::npos) {
      zoneName = "South";
    } else if (upper.find("CCL") != std::string::npos) {
      zoneName = "North Shore";
    }
    const bool nad27 = code.find("27") != std::string::npos;

    // County.
    std::string lookup = county + " " + zoneName;
    std::string zoneLetter;
    int16_t countyCode = 999;
    if (county != "OUT OF STATE") countyCode = lineEngine.GetProjectionFromText(lookup, zoneLetter);
    if (countyCode >= 103) {
      o += " **** County Name Was Not Found **** " + line + kCrLf;
      r.Unreadable = LineRef(r.Number, "county \"" + county + "\" not found");
      return;
    }
    // Source projection.
    int sourceCode = 0;
    if (upper.find("LL") != std::string::npos) {
      sourceCode = 0;
      if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
    } else if (upper.find("UTM") != std::string::npos) {
      sourceCode = 1;
    } else if (upper.find("SPN") != std::string::npos) {
      sourceCode = 2;
    } else if (upper.find("SPC") != std::string::npos) {
      sourceCode = 3;
    } else if (upper.find("SPS") != std::string::npos) {
      sourceCode = 4;
    } else if (upper.find("CC") != std::string::npos || code.empty()) {
      if (zoneName.empty() && (countyCode == 8 || countyCode == 16 || countyCode == 22 || countyCode == 39 ||
                               countyCode == 49 || countyCode == 80)) {
        o += " **** County Zone Not Specified **** " + line + kCrLf;
        return;
      }
      sourceCode = countyCode;
    } else {
      o += " **** No Coordinate Datum Found **** " + line + kCrLf;
      return;
    }
    if (nad27 && sourceCode < 5) sourceCode += 103;
    const std::string sourceText = Plain(sourceCode) + unitsLetter;

    // Geographic step; a geographic source goes through it too, so that its
    // values come out in the engine's packed form.
    double lat = 0, lon = 0;
    const int16_t status = conv.Convert(y, x, sourceText, "0", lat, lon);
    if (status > 0) {
      o += (HasOwnText(status) ? conv.ErrorText(status) : " **** Could Not Compute Lat/Lon **** ") + line + kCrLf;
      return;
    }
    if (zoneName.empty()) countyCode = ZoneByLatitude(countyCode, lat);

    o += line;
    const AngleParts la = SplitAngle(lat, 'O', accuracy);
    const AngleParts lo = SplitAngle(lon, 'O', accuracy);
    o += "," + la.DegText + "," + FormatPattern(NumericValue(la.MinText), "0") + "," +
         FormatPattern(NumericValue(la.SecText), "0.00000");
    o += "," + GeneralForm(std::fabs(NumericValue(lo.DegText))) + "," + FormatPattern(NumericValue(lo.MinText), "0") +
         "," + FormatPattern(NumericValue(lo.SecText), "0.00000");
    auto columns = [&](int targetCode, const char* failure) {
      double ty = 0, tx = 0;
      if (sourceCode == targetCode) {
        const double k = unitsLetter == "M" ? kFeetPerMeter : 1;
        ty = y * k, tx = x * k;
      } else if (conv.Convert(y, x, sourceText, Plain(targetCode), ty, tx) > 0) {
        o += std::string(",") + failure + ",****";
        return;
      }
      o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy);
    };
    columns(countyCode, "**County Conversion Failed**");
    o += "," + lookup;
    columns(zoneLetter == "N" ? 2 : zoneLetter == "C" ? 3 : 4, "**State Plane Conversion Failed**");
    o += "," + zoneLetter;
    columns(1, "**UTM Conversion Failed**");
    o += kCrLf;
  };
  RunInBlocks(source, out, engine, threads, phases);
  return out;
}

// ---------------------------------------------------------------------------
// The jobs

DumpJobResult RunDumpJob(DumpJob job, Engine& engine, const std::string& sourceFile,
                         const std::string& targetFile, const std::string& targetUnitsLetter, int accuracy,
                         unsigned threads) {
  DumpJobResult result;
  TextReader source;
  if (!source.Open(sourceFile)) {
    result.What = DumpJobResult::Kind::kSourceFault;
    result.Error = "The source file \"" + sourceFile + "\" cannot be opened: " + source.Error() + ".";
    return result;
  }
  DumpOutput out = job == DumpJob::kGeodeticsSpecial
                       ? GeodeticsSpecialLines(engine, source, targetUnitsLetter, accuracy, threads)
                   : job == DumpJob::kRbt ? RbtLines(engine, source, accuracy, threads)
                                          : DwlLines(engine, source, accuracy, threads);
  result.Unreadable = std::move(out.Unreadable);
  if (out.ReadFailed) {
    result.What = DumpJobResult::Kind::kSourceFault;
    result.Error = "The source file \"" + sourceFile + "\" cannot be read: " + source.Error() +
                   ".\r\nNo target file was written.";
    return result;
  }
  source.Close();
  if (!out.DataFound) {
    result.What = DumpJobResult::Kind::kNoData;
    result.Error = "The source file \"" + sourceFile + "\" holds no data lines.\r\nNo target file was written.";
    return result;
  }
  std::string error;
  if (!WriteFileAtomically(targetFile, out.Text, &error)) {
    result.What = DumpJobResult::Kind::kTargetFault;
    result.Error = "The target file \"" + targetFile + "\" cannot be written: " + error + ".";
  }
  return result;
}

std::string DumpJobFinishedText(DumpJob job) {
  switch (job) {
    case DumpJob::kGeodeticsSpecial: return "Geodetics Special Output File Written";
    case DumpJob::kRbt: return "RBT Batch Output File Written";
    case DumpJob::kDwl: return "DWL Batch Output File Written";
  }
  return {};
}

std::string DumpJobSummary(const DumpJobResult& result) {
  if (result.Unreadable.empty()) return {};
  std::string text = std::to_string(result.Unreadable.size()) +
                     " line(s) of the source could not be converted and are listed here:";
  constexpr std::size_t kListed = 40;
  for (std::size_t i = 0; i < result.Unreadable.size() && i < kListed; ++i) text += kCrLf + result.Unreadable[i];
  if (result.Unreadable.size() > kListed)
    text += std::string(kCrLf) + "... and " + std::to_string(result.Unreadable.size() - kListed) + " more.";
  return text;
}

}  // namespace trevo
