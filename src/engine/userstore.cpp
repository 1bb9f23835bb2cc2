#include "engine/userstore.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "core/textfile.h"
#include "engine/catalogue.h"

namespace trevo::engine {

std::string CheckUserProject(const UserProject& p) {
  if (p.Method != "tmerc" && p.Method != "lcc") return "method must be tmerc or lcc";
  const double values[] = {p.OriginLatitude, p.CentralMeridian, p.StandardParallel1,
                           p.StandardParallel2, p.ScaleFactor, p.FalseEasting, p.FalseNorthing};
  for (double v : values)
    if (!std::isfinite(v)) return "every parameter must be a number";
  if (std::fabs(p.OriginLatitude) >= 90) return "origin latitude must lie inside -90..90";
  if (std::fabs(p.CentralMeridian) > 180) return "central meridian must lie in -180..180";
  if (p.Method == "tmerc" && !(p.ScaleFactor > 0)) return "scale factor must be positive";
  if (p.Method == "lcc") {
    if (std::fabs(p.StandardParallel1) >= 90 || std::fabs(p.StandardParallel2) >= 90)
      return "standard parallels must lie inside -90..90";
    if (p.StandardParallel1 + p.StandardParallel2 == 0)
      return "standard parallels must not lie symmetric about the Equator";
  }
  if (p.Name.find('~') != std::string::npos || p.Name.find('\n') != std::string::npos ||
      p.Name.find('\r') != std::string::npos)
    return "name must hold no ~ or line break";
  return "";
}

std::optional<UserProject> LoadUserProject(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Any line end will do, and a byte-order mark is no part of the first line.
  TextReader in;
  if (!in.Open(path)) return std::nullopt;
  std::map<std::string, std::string> values;
  while (!in.AtEndOfStream()) {
    const std::string line = in.ReadLine();
    if (in.Failed()) return std::nullopt;
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  UserProject p;
  auto number = [&](const char* key, double& out) {
    const auto it = values.find(key);
    if (it == values.end()) return false;
    const auto v = ParseDecimal(it->second);
    if (!v) return false;
    out = *v;
    return true;
  };
  if (!values.count("Name") || !values.count("Method")) return std::nullopt;
  p.Name = values["Name"];
  p.Method = values["Method"];
  if (!number("OriginLatitude", p.OriginLatitude) || !number("CentralMeridian", p.CentralMeridian) ||
      !number("StandardParallel1", p.StandardParallel1) ||
      !number("StandardParallel2", p.StandardParallel2) || !number("ScaleFactor", p.ScaleFactor) ||
      !number("FalseEasting", p.FalseEasting) || !number("FalseNorthing", p.FalseNorthing))
    return std::nullopt;
  const auto meters = values["Meters"];
  if (meters != "0" && meters != "1") return std::nullopt;
  p.Meters = meters == "1";
  if (!CheckUserProject(p).empty()) return std::nullopt;
  return p;
}

bool SaveUserProject(const std::string& path, const UserProject& p, std::string& error) {
  namespace fs = std::filesystem;
  if (const auto why = CheckUserProject(p); !why.empty()) {
    error = "user-defined project not saved: " + why;
    return false;
  }
  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Written under a name of its own and renamed whole: two programs saving at
  // once each leave a complete project, and neither trips over the other's
  // temporary file.
  std::string text =
      "# Trevo user-defined project (code 263, on NAD27). Angles in decimal degrees,\r\n"
      "# west negative; false easting and northing in the project's units.\r\n";
  auto line = [&](const char* key, const std::string& value) {
    text += key;
    text += '=';
    text += value;
    text += "\r\n";
  };
  line("Name", p.Name);
  line("Method", p.Method);
  line("OriginLatitude", NumberText(p.OriginLatitude));
  line("CentralMeridian", NumberText(p.CentralMeridian));
  line("StandardParallel1", NumberText(p.StandardParallel1));
  line("StandardParallel2", NumberText(p.StandardParallel2));
  line("ScaleFactor", NumberText(p.ScaleFactor));
  line("FalseEasting", NumberText(p.FalseEasting));
  line("FalseNorthing", NumberText(p.FalseNorthing));
  line("Meters", p.Meters ? "1" : "0");
  std::string why;
  if (!WriteFileAtomically(target, text, &why)) {
    error = "cannot write " + target.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace trevo::engine
