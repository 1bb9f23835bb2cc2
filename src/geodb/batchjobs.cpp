#include "geodb/batchjobs.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "core/formatting.h"
#include "core/numbers.h"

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

// One call of the engine's nine-argument conversion.
struct Converter {
  Engine& engine;
  int16_t Convert(double sourceY, double sourceX, const std::string& sourceText, const std::string& targetText,
                  double& targetY, double& targetX, double targetElevation = 0) {
    double sourceElevation = 0;
    std::string s = sourceText, t = targetText, theta;
    return engine.TrevoVert(sourceY, sourceX, sourceElevation, s, targetY, targetX, targetElevation, t, theta);
  }
  std::string ErrorText(int16_t status) { return engine.ErrorText(status); }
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

// Reads every line; false after a read error.
template <class Each>
void ForEachLine(TextReader& source, DumpOutput& out, Each each) {
  while (!source.AtEndOfStream()) {
    std::string line = source.ReadLine();
    if (source.Failed()) break;
    each(line, source.LineNumber());
  }
  if (source.Failed()) out.ReadFailed = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Geodetics Special

DumpOutput GeodeticsSpecialLines(Engine& engine, TextReader& source, const std::string& targetUnitsLetter,
                                 int accuracy) {
  DumpOutput out;
  Converter conv{engine};
  std::string& o = out.Text;
  ForEachLine(source, out, [&](const std::string& line, int64_t number) {
    if (!out.DataFound) {
      // Leading lines up to the first that starts with a digit.
      if (line.empty() || line[0] < '0' || line[0] > '9') return;
      out.DataFound = true;
      o += "STATION NAME,COUNTY NAME,LATITUDE,LONGITUDE,XCOORD,YCOORD,COUNTY X,COUNTY Y,ORDER";
      o += kCrLf;
    }
    if (line.find(',') == std::string::npos) return;
    std::vector<std::string> f = CutAtCommas(line);
    if (f.size() < 7) {
      out.Unreadable.push_back(LineRef(number, "fewer than six commas"));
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
      out.Unreadable.push_back(LineRef(number, "the latitude or longitude is no number"));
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
    const int16_t code = engine.GetProjectionFromText(lookup, zone);
    if (code >= 103) {
      o += name + "," + county + "," + f[4] + "," + latText + "," + lonText + " **** County Not Found ****" + kCrLf;
      out.Unreadable.push_back(LineRef(number, "county \"" + Trim(county + " " + f[4]) + "\" not found"));
      return;
    }
    const std::string planeText = std::string(zone == "N" ? "2" : zone == "C" ? "3" : "4") + targetUnitsLetter;
    double y = 0, x = 0;
    int16_t status = conv.Convert(latitude, longitude, "0", planeText, y, x, 0);
    if (status > 0) {
      o += (HasOwnText(status) ? conv.ErrorText(status) : " **** Could Not Compute State Plane **** ") + line + kCrLf;
      return;
    }
    o += head + "," + RoundToAccuracy(x, accuracy) + "," + RoundToAccuracy(y, accuracy) + ",";
    status = conv.Convert(latitude, longitude, "0", Plain(code) + targetUnitsLetter, y, x, 0);
    if (status > 0) {
      o += (HasOwnText(status) ? conv.ErrorText(status) : " **** Could Not Compute County Coord **** ") + line + kCrLf;
      return;
    }
    o += RoundToAccuracy(x, accuracy) + "," + RoundToAccuracy(y, accuracy) + "," + order + kCrLf;
  });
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

}  // namespace

DumpOutput RbtLines(Engine& engine, TextReader& source, int accuracy) {
  DumpOutput out;
  Converter conv{engine};
  std::string& o = out.Text;
  o += kRbtHeader;
  o += kCrLf;
  std::string rememberedCounty;
  int16_t countyCode = 0;
  std::string zoneLetter;
  std::string countyCodeText;
  ForEachLine(source, out, [&](const std::string& line, int64_t number) {
    if (line.find(',') == std::string::npos || line.find("CORNER_TYPE") != std::string::npos) return;
    out.DataFound = true;
    const std::vector<std::string> f = CutAtCommas(line);
    // Columns 21 to 33, each followed by a comma.
    if (f.size() < 34) {
      out.Unreadable.push_back(LineRef(number, "fewer than 33 commas"));
      return;
    }
    const std::optional<double> y0 = StrictNumber(f[24]);
    const std::optional<double> x0 = StrictNumber(f[25]);
    if (!y0 || !x0) {
      out.Unreadable.push_back(LineRef(number, "LAT_NORTH_Y or LONG_EAST_X is no number"));
      return;
    }
    // 3. County.
    const bool oblique = Holds(f[20], "OBLIQUE");
    const std::string county = Trim(RemoveNoCase(f[20], "Oblique"));
    if (county != rememberedCounty) {
      std::string lookup = county + " County " + (oblique ? "Shore" : "");
      countyCode = engine.GetProjectionFromText(lookup, zoneLetter);
      if (countyCode > 102) {
        o += "**** County Not Found ****" + line + kCrLf;
        out.Unreadable.push_back(LineRef(number, "county \"" + county + "\" not found"));
        rememberedCounty.clear();
        return;
      }
      int16_t code = countyCode;
      countyCodeText = CodeTextOf(engine.GetProjectionData(code));
      const double countyNumber = std::fabs(NumericValue(countyCodeText));
      const bool severalZones = countyNumber == 4 || countyNumber == 11 || countyNumber == 16 ||
                                countyNumber == 31 || countyNumber == 38 || countyNumber == 39 ||
                                countyNumber == 69;
      rememberedCounty = severalZones ? std::string() : county;
    }
    const std::string system = Trim(f[26]);
    const bool nad27 = Holds(system, "NAD27") || Holds(system, "NAD 27");
    const std::string unitsLetter = Holds(Trim(f[27]), "METERS") ? "M" : "";
    const std::string& accText = f[28];
    double accuracyFeet = NumericValue(accText);
    if (accuracyFeet == 0) {
      accuracyFeet = 50;
    } else {
      if (!Holds(accText, "F") && (unitsLetter == "M" || Holds(accText, "M"))) accuracyFeet *= kFeetPerMeter;
      if (nad27) accuracyFeet += 0.5;
    }
    const std::string adjustment = Trim(f[32]);

    // 4. Source projection.
    int16_t sourceCode = 0;
    double y = *y0, x = *x0;
    double lat = 0, lon = 0;
    const std::string upper = ToUpper(system);
    bool geographicDone = false;
    if (upper.find("CCS") != std::string::npos) {
      std::string cut = system.substr(upper.find("CCS") + 3);
      const std::size_t nad = ToUpper(cut).find("NAD");
      if (nad != std::string::npos && nad >= 2) cut.erase(nad);
      cut = RemoveBlanks(cut);
      if (cut.empty() || cut.back() != '-') cut += '-';
      if (cut == countyCodeText) {
        sourceCode = countyCode;
      } else {
        std::string lookup = cut;
        sourceCode = engine.GetProjectionFromText(lookup, zoneLetter);
        if (sourceCode > 102) {
          o += "**** CCS System Not Found ****" + line + kCrLf;
          return;
        }
        if (NumericValue(cut) == NumericValue(countyCodeText)) {
          countyCode = sourceCode;
          countyCodeText = cut;
        }
      }
    } else {
      if (upper.find("LAT") != std::string::npos) {
        sourceCode = nad27 ? 103 : 0;
      } else if (upper.find("UTM") != std::string::npos) {
        if (system.find("14") != std::string::npos) {
          sourceCode = nad27 ? 264 : 266;
        } else if (system.find("16") != std::string::npos) {
          sourceCode = nad27 ? 265 : 267;
        } else {
          sourceCode = nad27 ? 104 : 1;
        }
      } else if (upper.find("SPC") != std::string::npos) {
        const int zone = SpcZone(system);
        if (zone == 0) {
          o += "**** S.P. Zone Not Found ****" + line + kCrLf;
          return;
        }
        sourceCode = static_cast<int16_t>(zone + (nad27 ? 103 : 0));
      } else {
        o += "**** Coordinate System Not Found ****," + line + kCrLf;
        return;
      }
      const int16_t status = conv.Convert(y, x, Plain(sourceCode) + unitsLetter, "0", lat, lon);
      if (status > 0) {
        o += conv.ErrorText(status) + line + kCrLf;
        return;
      }
      geographicDone = true;
      if (!oblique) countyCode = ZoneByLatitude(countyCode, lat);
    }
    const std::string sourceText = Plain(sourceCode) + unitsLetter;
    // 5. The source's name.
    int16_t code = sourceCode;
    const std::string sourceName = ProjectionNameOf(engine.GetProjectionData(code));
    const std::string sourceCoords = std::string("NAD") + (nad27 ? "27" : "83") +
                                     (!nad27 && !adjustment.empty() ? "(" + adjustment + ") " : " ") + sourceName;

    // 6. The corner's line.
    o += line + "," +
         RoundToAccuracy(accuracyFeet, accuracyFeet > 49 ? 4 : accuracyFeet >= 5 ? 3 : accuracyFeet >= 1 ? 2 : 1);
    auto fail = [&](int16_t status) { o += conv.ErrorText(status) + kCrLf; };
    auto inFeet = [&](double v) { return unitsLetter == "M" ? v * kFeetPerMeter : v; };
    // Geographic values always come from the engine, so that they are in its
    // packed form whatever form the corner gave them in.
    if (!geographicDone) {
      const int16_t status = conv.Convert(y, x, sourceText, "0", lat, lon);
      if (status > 0) return fail(status);
    }
    o += "," + FormatPattern(SplitAngle(lat, 'O', accuracy).DecimalDegrees, "#.000000000") + "," +
         FormatPattern(SplitAngle(lon, 'O', accuracy).DecimalDegrees, "#.000000000");
    double ty = 0, tx = 0;
    if (sourceCode >= 2 && sourceCode <= 4) {
      ty = inFeet(y), tx = inFeet(x);
    } else {
      const int16_t status = conv.Convert(y, x, sourceText, zoneLetter == "N" ? "2" : zoneLetter == "C" ? "3" : "4", ty, tx);
      if (status > 0) return fail(status);
    }
    o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy) + "," + zoneLetter;
    if (sourceCode >= 5 && sourceCode <= 102) {
      ty = inFeet(y), tx = inFeet(x);
    } else {
      const int16_t status = conv.Convert(y, x, sourceText, Plain(countyCode), ty, tx);
      if (status > 0) return fail(status);
    }
    o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy) + "," + CountyZoneName(countyCode);
    if (sourceCode == 1) {
      ty = inFeet(y), tx = inFeet(x);
    } else {
      const int16_t status = conv.Convert(y, x, sourceText, "1", ty, tx);
      if (status > 0) return fail(status);
    }
    o += "," + RoundToAccuracy(tx, accuracy) + "," + RoundToAccuracy(ty, accuracy) + "," + sourceCoords + kCrLf;
  });
  return out;
}

// ---------------------------------------------------------------------------
// DWL control points

DumpOutput DwlLines(Engine& engine, TextReader& source, int accuracy) {
  DumpOutput out;
  Converter conv{engine};
  std::string& o = out.Text;
  bool first = true;
  ForEachLine(source, out, [&](const std::string& line, int64_t number) {
    if (first) {
      first = false;
      if (NumericValue(line) == 0) {
        o += line + ",LATD,LATM,LATS,LOND,LONM,LONS,CCX,CCY,CCZONE,SPX,SPY,SPZONE,UTX,UTY" + kCrLf;
        return;
      }
    }
    if (NumericValue(line) == 0) return;
    out.DataFound = true;
    const std::vector<std::string> f = CutAtCommas(line);
    if (f.size() < 4) {
      out.Unreadable.push_back(LineRef(number, "fewer than three commas"));
      return;
    }
    const std::optional<double> xField = StrictNumber(f[0]);
    const std::optional<double> yField = StrictNumber(f[1]);
    if (!xField || !yField) {
      out.Unreadable.push_back(LineRef(number, "X or Y is no number"));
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
    if (county != "OUT OF STATE") countyCode = engine.GetProjectionFromText(lookup, zoneLetter);
    if (countyCode >= 103) {
      o += " **** County Name Was Not Found **** " + line + kCrLf;
      out.Unreadable.push_back(LineRef(number, "county \"" + county + "\" not found"));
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
  });
  return out;
}

// ---------------------------------------------------------------------------
// The jobs

DumpJobResult RunDumpJob(DumpJob job, Engine& engine, const std::string& sourceFile,
                         const std::string& targetFile, const std::string& targetUnitsLetter, int accuracy) {
  DumpJobResult result;
  TextReader source;
  if (!source.Open(sourceFile)) {
    result.What = DumpJobResult::Kind::kSourceFault;
    result.Error = "The source file \"" + sourceFile + "\" cannot be opened: " + source.Error() + ".";
    return result;
  }
  DumpOutput out = job == DumpJob::kGeodeticsSpecial ? GeodeticsSpecialLines(engine, source, targetUnitsLetter, accuracy)
                   : job == DumpJob::kRbt            ? RbtLines(engine, source, accuracy)
                                                     : DwlLines(engine, source, accuracy);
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
