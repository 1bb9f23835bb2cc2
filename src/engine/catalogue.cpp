#include "engine/catalogue.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "core/state.h"
#include "core/textfile.h"

namespace trevo::engine {
namespace {

std::string TrimBlanks(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// What each method needs and allows, besides the engine's own keys.
struct MethodRule {
  std::set<std::string> Required;
  std::set<std::string> Allowed;
};

const std::map<std::string, MethodRule>& MethodRules() {
  static const std::map<std::string, MethodRule> rules = {
      {"longlat", {{}, {}}},
      {"utm", {{"zone"}, {"zone"}}},
      {"tmerc", {{"lat_0", "lon_0", "k_0", "x_0", "y_0"}, {"lat_0", "lon_0", "k_0", "x_0", "y_0", "h"}}},
      {"lcc",
       {{"lat_0", "lon_0", "lat_1", "lat_2", "x_0", "y_0"},
        {"lat_0", "lon_0", "lat_1", "lat_2", "k_0", "x_0", "y_0", "h"}}},
      {"omerc",
       {{"lat_0", "k_0", "x_0", "y_0"},
        {"lat_0", "lonc", "alpha", "gamma", "lat_1", "lon_1", "lat_2", "lon_2", "k_0", "x_0",
         "y_0", "h", "no_rot", "no_uoff"}}},
  };
  return rules;
}

const std::set<std::string>& EngineKeys() {
  static const std::set<std::string> keys = {"county", "part", "abbr", "sp", "area", "tag"};
  return keys;
}

std::optional<Area> ParseArea(const std::string& text) {
  const auto parts = Split(text, ',');
  if (parts.size() != 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const auto d = ParseDecimal(parts[i]);
    if (!d) return std::nullopt;
    v[i] = *d;
  }
  Area a{v[0], v[1], v[2], v[3]};
  if (!(a.South < a.North && a.West < a.East && a.South >= -90 && a.North <= 90 &&
        a.West >= -180 && a.East <= 180))
    return std::nullopt;
  return a;
}

bool ValidName(const std::string& name) {
  return !name.empty() && name.find_first_of("-:~|") == std::string::npos;
}

bool Capitals(const std::string& s, std::size_t lo, std::size_t hi) {
  if (s.size() < lo || s.size() > hi) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// Checks one row's parameters; empty on success, else the reason.
std::string CheckRow(CatalogueRow& row) {
  const auto rule = MethodRules().find(row.Method);
  if (rule == MethodRules().end())
    return "unknown method \"" + row.Method + "\" (longlat, utm, tmerc, lcc or omerc)";
  std::set<std::string> seen;
  for (const auto& [key, value] : row.Parameters) {
    if (!seen.insert(key).second) return "parameter " + key + " given twice";
    if (EngineKeys().count(key)) continue;
    if (!rule->second.Allowed.count(key))
      return "parameter " + key + " does not belong to method " + row.Method;
    if (key == "no_rot" || key == "no_uoff") {
      if (!value.empty()) return "parameter " + key + " takes no value";
      continue;
    }
    const auto v = ParseDecimal(value);
    if (!v) return "parameter " + key + " is not a number: \"" + value + "\"";
    if ((key.rfind("lat_", 0) == 0) && std::fabs(*v) > 90)
      return "parameter " + key + " must lie in -90..90, is " + value;
    if ((key.rfind("lon", 0) == 0) && std::fabs(*v) > 180)
      return "parameter " + key + " must lie in -180..180, is " + value;
    if (key == "k_0" && !(*v > 0)) return "parameter k_0 must be positive, is " + value;
    if (key == "zone" && (*v < 1 || *v > 60 || *v != std::floor(*v)))
      return "parameter zone must be a whole number 1..60, is " + value;
  }
  for (const auto& key : rule->second.Required)
    if (!seen.count(key)) return "method " + row.Method + " needs parameter " + key;
  if (row.Method == "omerc") {
    const bool central = seen.count("lonc") && seen.count("alpha");
    const bool twoPoint =
        seen.count("lat_1") && seen.count("lon_1") && seen.count("lat_2") && seen.count("lon_2");
    if (central == twoPoint)
      return "method omerc needs either lonc and alpha or lat_1, lon_1, lat_2 and lon_2";
  }
  if (row.Geographic() != (row.RowUnits == Units::Degrees))
    return "units deg belong to method longlat only";

  if (auto v = row.Parameter("tag")) row.Tag = *v;
  if (auto v = row.Parameter("county")) {
    const auto n = ParseDecimal(*v);
    if (!n || *n < 1 || *n > 999 || *n != std::floor(*n))
      return "county must be a whole number, is \"" + *v + "\"";
    row.County = static_cast<int>(*n);
    const auto part = row.Parameter("part").value_or("-");
    if (part != "-" && part != "N" && part != "C" && part != "S" && part != "L" && part != "M")
      return "part must be N, C, S, L, M or -, is \"" + part + "\"";
    row.Part = part == "-" ? "" : part;
    row.Abbreviation = row.Parameter("abbr").value_or("");
    if (!Capitals(row.Abbreviation, 3, 4)) return "abbr must be 3 or 4 capital letters";
    row.StatePlaneZone = row.Parameter("sp").value_or("");
    if (row.StatePlaneZone != "N" && row.StatePlaneZone != "C" && row.StatePlaneZone != "S")
      return "sp must be N, C or S";
  } else if (row.Tag.empty() && row.Code != 263) {
    return "a row without county= needs tag=";
  }
  if (auto v = row.Parameter("area")) {
    row.ZoneArea = ParseArea(*v);
    if (!row.ZoneArea) return "area must be south,north,west,east in degrees";
  }
  if (row.Tag.find_first_of("-: ") != std::string::npos) return "tag must hold no -, : or blank";
  return "";
}

}  // namespace

std::optional<std::string> CatalogueRow::Parameter(const std::string& key) const {
  for (const auto& [k, v] : Parameters)
    if (k == key) return v;
  return std::nullopt;
}

const CatalogueRow* Catalogue::Find(int code) const {
  const auto it = ByCode.find(code);
  return it == ByCode.end() ? nullptr : &Rows[it->second];
}

std::string NumberText(double value) {
  // Fixed notation: the plain shortest form writes 500000 as "5e+05", which
  // ParseDecimal (and a surveyor reading the store) does not take.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  return s == "-0" ? "0" : s;
}

std::optional<double> ParseDecimal(const std::string& text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return std::nullopt;
  const char* b = t.data();
  const char* e = b + t.size();
  if (*b == '+') ++b;
  double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Catalogue> ReadCatalogue(const std::string& path, std::string& error) {
  // Any line end will do, and a byte-order mark is no part of the first row.
  TextReader in;
  if (!in.Open(path)) {
    error = "projection catalogue " + path + " not found";
    return std::nullopt;
  }
  Catalogue cat;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = path + " line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (!in.AtEndOfStream()) {
    line = in.ReadLine();
    if (in.Failed()) {
      error = path + ": " + in.Error();
      return std::nullopt;
    }
    ++number;
    const std::string text = TrimBlanks(line);
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '@') {
      const auto words = Words(text);
      if (words[0] != "@state") return fail("unknown directive " + words[0]);
      for (std::size_t i = 1; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos) return fail("@state expects key=value, got " + words[i]);
        const auto key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        if (key == "name") {
          cat.StateName = value;
        } else if (key == "area") {
          const auto a = ParseArea(value);
          if (!a) return fail("@state area must be south,north,west,east in degrees");
          cat.StateArea = *a;
        } else if (key == "margin") {
          const auto m = ParseDecimal(value);
          if (!m || *m < 0) return fail("@state margin must be a number of degrees, 0 or more");
          cat.StateMargin = *m;
        } else {
          return fail("unknown @state key " + key);
        }
      }
      continue;
    }
    const auto fields = Split(text, '|');
    if (fields.size() != 6)
      return fail("a row has 6 fields separated by \"|\" (code | name | datum | method | "
                  "parameters | units), found " + std::to_string(fields.size()));
    CatalogueRow row;
    row.Line = number;
    const auto code = ParseDecimal(fields[0]);
    if (!code || *code < 0 || *code > 32767 || *code != std::floor(*code))
      return fail("code must be a whole number 0..32767, is \"" + TrimBlanks(fields[0]) + "\"");
    row.Code = static_cast<int>(*code);
    if (row.Code == 263) return fail("code 263 is the user-defined project and has no row");
    if (cat.ByCode.count(row.Code)) return fail("code " + std::to_string(row.Code) + " given twice");
    row.Name = TrimBlanks(fields[1]);
    if (!ValidName(row.Name)) return fail("display name must be non-empty and hold no - : ~ or |");
    const auto datum = TrimBlanks(fields[2]);
    if (datum == "NAD83") row.RowDatum = Datum::NAD83;
    else if (datum == "NAD27") row.RowDatum = Datum::NAD27;
    else return fail("datum must be NAD27 or NAD83, is \"" + datum + "\"");
    // The program tells the datum of a code from its range alone.
    if ((row.RowDatum == Datum::NAD27) != IsNad27(row.Code))
      return fail("code " + std::to_string(row.Code) + " is a " +
                  (IsNad27(row.Code) ? "NAD27 code (103..265) " : "NAD83 code (outside 103..265) ") +
                  "but its datum is " + datum);
    row.Method = TrimBlanks(fields[3]);
    for (const auto& word : Words(fields[4])) {
      const auto eq = word.find('=');
      if (eq == std::string::npos) row.Parameters.emplace_back(word, "");
      else row.Parameters.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    const auto units = TrimBlanks(fields[5]);
    if (units == "m") row.RowUnits = Units::Meters;
    else if (units == "usft") row.RowUnits = Units::UsFeet;
    else if (units == "deg") row.RowUnits = Units::Degrees;
    else return fail("units must be m, usft or deg, is \"" + units + "\"");
    if (const auto why = CheckRow(row); !why.empty()) return fail(why);
    cat.ByCode[row.Code] = cat.Rows.size();
    cat.Rows.push_back(std::move(row));
  }
  if (cat.Rows.empty()) {
    error = path + ": the catalogue defines no projection";
    return std::nullopt;
  }
  return cat;
}

}  // namespace trevo::engine
