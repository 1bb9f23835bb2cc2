// TrevoX, the conversion engine: the catalogue's projections computed by
// PROJ through its C API, NAD27 <-> NAD83 by NADCON's grid only.

#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/angles.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/filecrs.h"
#include "engine/userstore.h"

namespace trevo {
namespace engine {
namespace {

constexpr double kUsFoot = 1200.0 / 3937.0;  // meters in a US survey foot
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
constexpr int16_t kUserCode = 263;
constexpr int16_t kNoCounty = 999;
constexpr const char* kGridName = "us_noaa_conus.tif";

// TrevoVert's error codes; texts in ErrorText. 7, 8 and 9 are printed
// verbatim by the database batch jobs.
enum ErrorCode : int16_t {
  kSourceUndefined = 1,
  kTargetUndefined = 2,
  kNoUserProject = 3,
  kGridMissing = 4,
  kComputeFailed = 5,
  kBadAngleForm = 6,
  kOutsideState = 7,
  kOutsideGrid = 8,
  kNotANumber = 9,
};

// Ellipsoids of the two datums: GRS 1980 and Clarke 1866 (PROJ's values).
struct Ellipsoid {
  double A;
  double Rf;
};
Ellipsoid EllipsoidOf(Datum d) {
  if (d == Datum::NAD83) return {6378137.0, 298.257222101};
  return {6378206.4, 6378206.4 / (6378206.4 - 6356583.8)};
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  std::string x;
  while (in >> x) w.push_back(x);
  return w;
}

const char* MethodName(const std::string& method) {
  if (method == "longlat") return "Geographic";
  if (method == "utm") return "Universal Transverse Mercator";
  if (method == "tmerc") return "Transverse Mercator";
  if (method == "lcc") return "Lambert Conformal Conic";
  if (method == "omerc") return "Oblique Mercator";
  return "Unknown";
}

const char* UnitsName(Units u) {
  return u == Units::Meters ? "m" : u == Units::UsFeet ? "usft" : "deg";
}

double ToMeters(double v, Units u) { return u == Units::UsFeet ? v * kUsFoot : v; }

// A projection text: the code, then optionally "M" for meters, blanks allowed
// ("25", "25M", "0 m"). nullopt for anything else.
struct ProjectionText {
  int Code = 0;
  bool Meters = false;
};
std::optional<ProjectionText> ParseProjectionText(const std::string& text) {
  const std::string t = Trim(text);
  std::size_t i = 0;
  int code = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
    code = code * 10 + (t[i] - '0');
    if (code > 32767) return std::nullopt;
    ++i;
  }
  if (i == 0) return std::nullopt;
  while (i < t.size() && t[i] == ' ') ++i;
  bool meters = false;
  if (i < t.size() && (t[i] == 'M' || t[i] == 'm')) {
    meters = true;
    ++i;
  }
  if (i != t.size()) return std::nullopt;
  return ProjectionText{code, meters};
}

// The leading whole number of a text (the program's lenient reading).
int LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  long v = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v < 100000)
    v = v * 10 + (text[i++] - '0');
  return static_cast<int>(neg ? -v : v);
}

// One projection as the engine computes it: PROJ's object in its metre form
// (the program's feet are converted here, which also keeps proj_factors away
// from PROJ 9.1's trouble with feet CRSs).
struct Projection {
  int Code = 0;
  Datum OnDatum = Datum::NAD83;
  bool Geographic = false;
  std::string Definition;
  PJ* Pj = nullptr;
  // For the factors: the ellipsoid the system is computed on (a county's
  // enlarged one), the county's mean elevation h0 in meters, the area whose
  // largest |k - 1| keeps a point from being warned of, and that largest
  // (worked out at the first point that asks; negative until then).
  double A = 0;
  double Rf = 0;
  double H0 = 0;
  Area Extent;
  double Largest = -1;
  ~Projection() {
    if (Pj) proj_destroy(Pj);
  }
};

std::string ScaledEllipsoid(Datum d, double heightMeters) {
  // The county systems' ellipsoid is enlarged to the county's mean elevation
  // h, keeping its flattening: the same as multiplying k_0 by (a + h) / a.
  const Ellipsoid e = EllipsoidOf(d);
  return " +a=" + NumberText(e.A + heightMeters) + " +rf=" + NumberText(e.Rf);
}

std::string DefinitionOf(const CatalogueRow& row) {
  if (row.Method == "longlat") return "";
  if (row.Method == "utm") {
    return "+proj=utm +zone=" + *row.Parameter("zone") +
           (row.RowDatum == Datum::NAD83 ? " +ellps=GRS80" : " +ellps=clrk66") + " +units=m";
  }
  std::string def = "+proj=" + row.Method;
  double h = 0;
  for (const auto& [key, value] : row.Parameters) {
    if (key == "county" || key == "part" || key == "abbr" || key == "sp" || key == "area" ||
        key == "tag")
      continue;
    if (key == "h") {
      h = ToMeters(*ParseDecimal(value), row.RowUnits);
      continue;
    }
    if (value.empty()) {
      def += " +" + key;
      continue;
    }
    double v = *ParseDecimal(value);
    // PROJ's x_0 and y_0 are meters whatever +units says.
    if (key == "x_0" || key == "y_0") v = ToMeters(v, row.RowUnits);
    def += " +" + key + "=" + NumberText(v);
  }
  return def + ScaledEllipsoid(row.RowDatum, h) + " +units=m";
}

std::string DefinitionOf(const UserProject& p) {
  const Units u = p.Meters ? Units::Meters : Units::UsFeet;
  std::string def = "+proj=" + p.Method + " +lat_0=" + NumberText(p.OriginLatitude) +
                    " +lon_0=" + NumberText(p.CentralMeridian);
  if (p.Method == "lcc")
    def += " +lat_1=" + NumberText(p.StandardParallel1) + " +lat_2=" +
           NumberText(p.StandardParallel2);
  def += " +k_0=" + NumberText(p.ScaleFactor) + " +x_0=" + NumberText(ToMeters(p.FalseEasting, u)) +
         " +y_0=" + NumberText(ToMeters(p.FalseNorthing, u));
  return def + ScaledEllipsoid(Datum::NAD27, 0) + " +units=m";
}

std::string DataText(const CatalogueRow& row) {
  std::string data = row.RowDatum == Datum::NAD83 ? "NAD83" : "NAD27";
  for (const auto& [key, value] : row.Parameters) {
    if (key == "county" || key == "part" || key == "abbr" || key == "sp" || key == "area" ||
        key == "tag")
      continue;
    data += ", " + key + (value.empty() ? "" : " " + value);
    if (key == "x_0" || key == "y_0" || key == "h") data += std::string(" ") + UnitsName(row.RowUnits);
  }
  return data;
}

std::string CodeTag(const CatalogueRow& row) {
  if (row.County == 0) return row.Tag;
  std::string nn = std::to_string(row.County);
  if (nn.size() < 2) nn = "0" + nn;
  return nn + row.Part;
}

std::string CountyNameOf(const CatalogueRow& row) {
  const auto at = row.Name.find(" County");
  return Upper(at == std::string::npos ? row.Name : row.Name.substr(0, at));
}

// The folders PROJ searches by itself, for finding the grid.
std::vector<std::filesystem::path> ProjFolders() {
  std::vector<std::filesystem::path> dirs;
  auto addList = [&](const char* list) {
    if (!list) return;
    std::string cur;
    for (const char* p = list;; ++p) {
      if (*p == ':' || *p == ';' || *p == '\0') {
        if (!cur.empty()) dirs.emplace_back(cur);
        cur.clear();
        if (*p == '\0') break;
      } else {
        cur += *p;
      }
    }
  };
  addList(std::getenv("PROJ_DATA"));
  addList(std::getenv("PROJ_LIB"));
  if (const char* home = std::getenv("HOME")) dirs.emplace_back(std::string(home) + "/.local/share/proj");
  addList(proj_info().searchpath);
  dirs.emplace_back("/usr/local/share/proj");
  dirs.emplace_back("/usr/share/proj");
  return dirs;
}

// The NADCON grid of the settings: their file when set (used alone: no
// silent substitute from elsewhere); else the first in PROJ's folders; else
// the copy shipped with the program. The first file found is the one used: a
// damaged one is refused at Convert, never passed over for another copy. A
// relative name is taken from the folder the program started in.
bool FindGridFile(const EngineSettings& settings, const std::vector<std::filesystem::path>& projFolders,
                  std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto use = [&](const fs::path& file) {
    path = fs::absolute(file, ec).lexically_normal();
    if (ec) path = file;
    return fs::is_regular_file(path, ec);
  };
  if (!settings.GridFile.empty()) return use(settings.GridFile);
  for (const auto& dir : projFolders) {
    if (fs::is_regular_file(dir / kGridName, ec)) return use(dir / kGridName);
  }
  if (!settings.ShippedGridFile.empty()) return use(settings.ShippedGridFile);
  return false;
}

class TrevoX final : public Engine {
 public:
  TrevoX(Catalogue catalogue, EngineSettings settings, PJ_CONTEXT* ctx)
      : cat_(std::move(catalogue)), settings_(std::move(settings)), ctx_(ctx) {
    for (const auto& row : cat_.Rows) {
      if (row.County == 0 || row.Code >= 103) continue;
      auto& county = counties_[row.County];
      county.Codes.push_back(row.Code);
      county.Parts.push_back(row.Part);
      county.StatePlaneZone = row.StatePlaneZone;
      countyByName_.emplace(CountyNameOf(row), row.County);
    }
    userProject_ = LoadUserProject(settings_.UserProjectFile);
    // PROJ's own folders are asked for here, once: PROJ answers from one
    // buffer for the whole process, which it may free while another thread
    // reads it.
    projFolders_ = ProjFolders();
    gridFound_ = FindGridFile(settings_, projFolders_, gridPath_);
  }

  // A copy for another thread, made on the thread of the one copied: the
  // same catalogue, user project and grid, and nothing of PROJ's asked for
  // again. A grid the original has open is opened here too, so that no
  // thread converting opens it.
  TrevoX(const TrevoX& original, PJ_CONTEXT* ctx)
      : cat_(original.cat_),
        settings_(original.settings_),
        ctx_(ctx),
        counties_(original.counties_),
        countyByName_(original.countyByName_),
        userProject_(original.userProject_),
        projFolders_(original.projFolders_),
        gridPath_(original.gridPath_),
        gridFound_(original.gridFound_),
        gridFailed_(original.gridFailed_),
        gridDamaged_(original.gridDamaged_) {
    if (original.grid_) Grid();
  }

  ~TrevoX() override {
    pairs_.clear();
    projections_.clear();
    userProjection_.reset();
    if (grid_) proj_destroy(grid_);
    proj_context_destroy(ctx_);
  }

  double GetVersion() override { return 104; }

  std::unique_ptr<Engine> Clone() const override {
    PJ_CONTEXT* ctx = proj_context_create();
    if (!ctx) return nullptr;
    proj_context_set_enable_network(ctx, 0);
    proj_log_level(ctx, PJ_LOG_NONE);
    return std::make_unique<TrevoX>(*this, ctx);
  }

  int16_t TrevoVert(double& sourceY, double& sourceX, double& sourceElevation,
                    std::string& sourceProjectionText, double& targetY, double& targetX,
                    double& targetElevation, std::string& targetProjectionText,
                    std::string& thetaAngle, std::string& angleFormat) override {
    const char form = FormOf(angleFormat);
    if (!form) return kBadAngleForm;
    return Vert(sourceY, sourceX, sourceElevation, sourceProjectionText, targetY, targetX, targetElevation,
                targetProjectionText, thetaAngle, form);
  }

  int16_t TrevoVert(double& sourceY, double& sourceX, double& sourceElevation,
                    std::string& sourceProjectionText, double& targetY, double& targetX,
                    double& targetElevation, std::string& targetProjectionText,
                    std::string& thetaAngle) override {
    return Vert(sourceY, sourceX, sourceElevation, sourceProjectionText, targetY, targetX, targetElevation,
                targetProjectionText, thetaAngle, 'S');
  }

  std::string ErrorText(int16_t& code) override {
    switch (code) {
      case kSourceUndefined: return " **** Source Projection Not Defined In The Catalogue **** ";
      case kTargetUndefined: return " **** Target Projection Not Defined In The Catalogue **** ";
      case kNoUserProject: return " **** User Defined Project: None Selected **** ";
      case kGridMissing:
        return " **** NADCON Grid us_noaa_conus.tif Not Found: No NAD27/NAD83 Shift **** ";
      case kComputeFailed: return " **** Projection Could Not Be Computed For This Point **** ";
      case kBadAngleForm: return " **** Lat/Lon Form Must Be D, M Or S **** ";
      case kOutsideState: return " **** Point Outside The State Of " + cat_.StateName + " **** ";
      case kOutsideGrid: return " **** Point Outside The NADCON Grid: No NAD27/NAD83 Shift **** ";
      case kNotANumber: return " **** Coordinate Not A Valid Number **** ";
      default: return " **** Unknown Conversion Error " + std::to_string(code) + " **** ";
    }
  }

  std::string GetProjectionData(int16_t& code) override {
    if (code == -kUserCode) {
      if (!userProject_) return "None Selected";
      std::string name = userProject_->Name.empty() ? "User Defined Project" : userProject_->Name;
      return name + "~263" + (userProject_->Meters ? "M" : "");
    }
    if (code == kUserCode) {
      if (!userProject_) return "User Defined Project -263- Not Defined: None Selected";
      const auto& p = *userProject_;
      std::string d = "User Defined Project -263- " + std::string(MethodName(p.Method)) + ": " +
                      p.Name + ", NAD27, lat_0 " + NumberText(p.OriginLatitude) + ", lon_0 " +
                      NumberText(p.CentralMeridian);
      if (p.Method == "lcc")
        d += ", lat_1 " + NumberText(p.StandardParallel1) + ", lat_2 " +
             NumberText(p.StandardParallel2);
      const char* u = p.Meters ? " m" : " usft";
      d += ", k_0 " + NumberText(p.ScaleFactor) + ", x_0 " + NumberText(p.FalseEasting) + u +
           ", y_0 " + NumberText(p.FalseNorthing) + u;
      return d;
    }
    const CatalogueRow* row = cat_.Find(code);
    // No " -" here: the window keeps its name box, and the text says why.
    if (!row) return "Projection code (" + std::to_string(code) + ") is not defined";
    return row->Name + " -" + CodeTag(*row) + "- " + MethodName(row->Method) + ": " + DataText(*row);
  }

  int16_t SelectProjection(std::string& buffer, const std::string& title) override {
    const int current = LeadingNumber(buffer);
    const auto current16 = static_cast<int16_t>(current);
    if (!chooser_) return current16;
    UserProject project = userProject_.value_or(UserProject{});
    if (project.Method.empty()) project.Method = "tmerc";
    bool changed = false;
    const auto picked = chooser_->ChooseProjection(Projections(), current16, title, project, changed);
    if (changed) {
      std::string error;
      if (SaveUserProject(settings_.UserProjectFile, project, error)) {
        userProject_ = project;
        ForgetUserProjection();
      }
    }
    return picked.value_or(current16);
  }

  int16_t GetProjectionFromText(std::string& place, std::string& zone) override {
    zone.clear();
    int county = 0;
    std::string part;
    bool anyPart = true;
    std::vector<std::string> words;
    bool oblique = false;  // "Oblique" names the county's shore zone
    for (auto& w : Words(Upper(place))) {
      if (w == "OBLIQUE") oblique = true;
      else words.push_back(w);
    }
    if (words.empty()) return kNoCounty;
    std::string joined;
    for (const auto& w : words) joined += w;
    if (joined[0] == '-' || std::isdigit(static_cast<unsigned char>(joined[0]))) {
      // A code text: "-NN-" or "-NNZ-".
      std::string t;
      for (char c : joined)
        if (c != '-') t += c;
      std::size_t i = 0;
      // Digits past the third make no county number (and must not overflow).
      for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
        if (i < 4) county = county * 10 + (t[i] - '0');
      if (i == 0 || i > 3) return kNoCounty;
      part = t.substr(i);
      if (part.size() > 1) return kNoCounty;
      anyPart = part.empty();
    } else {
      std::size_t used = 0;
      for (std::size_t k = words.size(); k >= 1 && !county; --k) {
        std::string name;
        for (std::size_t i = 0; i < k; ++i) name += (i ? " " : "") + words[i];
        const auto it = countyByName_.find(name);
        if (it != countyByName_.end()) {
          county = it->second;
          used = k;
        }
      }
      if (!county) return kNoCounty;
      if (used < words.size() && words[used] == "COUNTY") ++used;
      std::string qualifier;
      for (std::size_t i = used; i < words.size(); ++i) qualifier += (qualifier.empty() ? "" : " ") + words[i];
      static const std::map<std::string, std::string> parts = {
          {"", ""},           {"NORTH", "N"},       {"CENTRAL", "C"}, {"SOUTH", "S"},
          {"NORTH SHORE", "L"}, {"SHORE", "L"},     {"MAINLAND", "M"}};
      const auto p = parts.find(oblique && qualifier.empty() ? "SHORE" : qualifier);
      if (p == parts.end()) return kNoCounty;
      part = p->second;
      anyPart = part.empty();
    }
    const auto c = counties_.find(county);
    if (c == counties_.end()) return kNoCounty;
    const auto& info = c->second;
    for (std::size_t i = 0; i < info.Codes.size(); ++i) {
      // Without a zone the first zone answers: North, or Lake's mainland.
      if (anyPart || info.Parts[i] == part) {
        zone = info.StatePlaneZone;
        return static_cast<int16_t>(info.Codes[i]);
      }
    }
    return kNoCounty;
  }

  std::string CheckJob(const std::string& sourceProjectionText,
                       const std::string& targetProjectionText) override {
    const auto src = ParseProjectionText(sourceProjectionText);
    const auto tgt = ParseProjectionText(targetProjectionText);
    auto undefined = [](const char* side, const std::string& text) {
      return std::string(side) + " projection \"" + Trim(text) +
             "\" is not defined in the projection catalogue.";
    };
    if (!src || !Defined(src->Code)) return undefined("The source", sourceProjectionText);
    if (!tgt || !Defined(tgt->Code)) return undefined("The target", targetProjectionText);
    if ((src->Code == kUserCode || tgt->Code == kUserCode) && !userProject_)
      return "No user-defined project is selected (None Selected).";
    if (DatumOf(src->Code) != DatumOf(tgt->Code) && !Grid()) {
      if (gridDamaged_ || (gridFound_ && gridFailed_))
        return "The NADCON grid " + gridPath_.string() +
               " is damaged or incomplete: it does not give NOAA's NAD27/NAD83 shift. "
               "Replace it with a good copy of " + std::string(kGridName) + ". The job cannot run.";
      return "Converting between NAD27 and NAD83 needs the NADCON grid " + std::string(kGridName) +
             ", which was not found" +
             (gridPath_.empty() ? std::string(" (set its path, or PROJ_DATA)")
                                : " at " + gridPath_.string()) +
             ". The job cannot run.";
    }
    return "";
  }

  std::unique_ptr<PointTransform> CheckJob(const std::string& sourceProjectionText,
                                           const std::string& targetProjectionText, const TransformOptions& options,
                                           std::string& cannot) override {
    cannot = CheckJob(sourceProjectionText, targetProjectionText);
    if (!cannot.empty()) return nullptr;
    int16_t error = 0;
    const Pair* pair = PairFor(sourceProjectionText, targetProjectionText, error);
    if (!pair) {
      cannot = Trim(ErrorText(error));
      return nullptr;
    }
    return std::make_unique<Transform>(*this, *pair, options);
  }

  std::optional<ProjectionArea> AreaOf(int16_t code) override {
    const CatalogueRow* row = cat_.Find(code);
    if (!row || !row->ZoneArea) return std::nullopt;
    return ProjectionArea{row->ZoneArea->South, row->ZoneArea->North, row->ZoneArea->West, row->ZoneArea->East};
  }

  std::optional<LineSystem> SystemOf(const std::string& projectionText) override {
    const auto text = ParseProjectionText(projectionText);
    if (!text || !Defined(text->Code)) return std::nullopt;
    int16_t error = 0;
    const Projection* p = ProjectionFor(text->Code, error);
    if (!p) return std::nullopt;
    const Ellipsoid e = EllipsoidOf(p->OnDatum);
    LineSystem sys;
    sys.Definition = p->Definition;
    sys.A = e.A;
    sys.Rf = e.Rf;
    sys.H0 = p->H0;
    sys.Unit = text->Meters ? 1.0 : kUsFoot;
    if (!p->Geographic) {
      const double m = cat_.StateMargin;
      sys.Limits = ProjectionArea{cat_.StateArea.South - m, cat_.StateArea.North + m, cat_.StateArea.West - m,
                                  cat_.StateArea.East + m};
    }
    return sys;
  }

  std::vector<ProjectionEntry> Projections() override {
    std::vector<ProjectionEntry> list;
    std::vector<int> codes;
    for (const auto& row : cat_.Rows) codes.push_back(row.Code);
    codes.push_back(kUserCode);
    std::sort(codes.begin(), codes.end());
    for (int code : codes) {
      int16_t c = static_cast<int16_t>(code);
      ProjectionEntry e;
      e.Code = c;
      e.Description = GetProjectionData(c);
      e.Name = e.Description.substr(0, e.Description.find(" -"));
      list.push_back(std::move(e));
    }
    return list;
  }

  void SetChooser(ProjectionChooser* chooser) override { chooser_ = chooser; }

  std::optional<FileCrs> FileCrsOf(const std::string& projectionText, std::string& error) override {
    const std::optional<ProjectionText> text = ParseProjectionText(projectionText);
    if (!text) {
      error = "\"" + projectionText + "\" is no projection";
      return std::nullopt;
    }
    if (text->Code == kUserCode) {
      if (!userProject_) {
        error = "no project coordinate system is selected";
        return std::nullopt;
      }
      return FileCrsOfProject(*userProject_, text->Meters, &error);
    }
    const CatalogueRow* row = cat_.Find(text->Code);
    if (!row) {
      error = "projection " + std::to_string(text->Code) + " is not defined";
      return std::nullopt;
    }
    return FileCrsOfRow(*row, text->Meters, &error);
  }

  std::optional<FileCrsMatch> MatchFileCrs(const std::string& wkt, const std::string& projectionText,
                                           std::string& error) override {
    const FileSystemMatcher file(wkt);
    if (!file.Valid()) {
      error = "its coordinate system is none PROJ knows";
      return std::nullopt;
    }
    FileCrsMatch match;
    match.FileName = file.Name();
    const std::optional<ProjectionText> chosen = ParseProjectionText(projectionText);
    if (chosen) {
      const CatalogueRow* row = cat_.Find(chosen->Code);
      std::string ignored;
      const std::optional<FileCrs> crs = FileCrsOf(projectionText, ignored);
      if (crs && file.Same(*crs, row && row->ZoneArea ? *row->ZoneArea : cat_.StateArea)) {
        match.Same = true;
        return match;
      }
    }
    // The program's first system that is the file's.
    for (const CatalogueRow& row : cat_.Rows) {
      for (const bool meters : {false, true}) {
        if ((row.Geographic() && meters) || !file.MayBe(row, meters)) continue;
        std::string ignored;
        const std::optional<FileCrs> crs = FileCrsOfRow(row, meters, &ignored);
        if (crs && file.Same(*crs, row.ZoneArea.value_or(cat_.StateArea))) {
          match.Match = std::to_string(row.Code) + (meters ? "M" : "");
          match.MatchName = crs->Name;
          return match;
        }
      }
    }
    return match;
  }

 private:
  struct County {
    std::vector<int> Codes;
    std::vector<std::string> Parts;
    std::string StatePlaneZone;
  };

  // What a pair of projection texts needs, built at its first point.
  struct Pair {
    Projection* Source = nullptr;
    Projection* Target = nullptr;
    bool SourceMeters = false;
    bool TargetMeters = false;
    int Shift = 0;  // +1 NAD27 -> NAD83, -1 NAD83 -> NAD27, 0 none
  };

  // What the factors of a converted point need before its height: the
  // system, the point's latitude (radians) and k, and the source's length
  // unit. No system: no factors.
  struct FactorState {
    const Projection* System = nullptr;
    double Phi = 0;
    double K = 0;
    bool SourceMeters = false;
  };

  // A job's conversion: its pair of systems on this engine.
  class Transform final : public PointTransform {
   public:
    Transform(TrevoX& engine, const Pair& pair, const TransformOptions& options)
        : engine_(engine), pair_(pair), form_(FormOf(options.Form)), theta_(options.Theta), factors_(options.Factors) {}
    ConvertedPoint Convert(double y, double x, double elevation, double height) const override {
      ConvertedPoint out;
      if (!form_) {
        out.Status = kBadAngleForm;
        return out;
      }
      FactorState factors;
      out.Status = engine_.ConvertOnPair(pair_, y, x, elevation, form_, theta_, factors_, out, factors);
      if (out.Status <= 0 && factors_) out.Factors = engine_.FactorsAt(factors, height);
      return out;
    }
    double Length(double sourceLength) const override { return LengthOnPair(pair_, sourceLength); }

   private:
    TrevoX& engine_;
    const Pair& pair_;
    const char form_;  // 0: not a form
    const bool theta_, factors_;
  };

  // A length in the source's units in the target's; untouched when the
  // units are the same.
  static double LengthOnPair(const Pair& pair, double length) {
    if (pair.SourceMeters == pair.TargetMeters) return length;
    return pair.SourceMeters ? length / kUsFoot : length * kUsFoot;
  }

  // 'D', 'M' or 'S' of an angleFormat text; 0 when it is none of them.
  static char FormOf(const std::string& text) {
    const std::string f = Upper(Trim(text));
    if (f.empty()) return 'S';
    return f.size() == 1 && (f == "D" || f == "M" || f == "S") ? f[0] : 0;
  }

  bool Defined(int code) const { return code == kUserCode || cat_.Find(code) != nullptr; }

  PointFactors FactorsAt(const FactorState& state, double height) {
    PointFactors f;
    if (!state.System) return f;
    const Projection& sys = *state.System;
    const double h = state.SourceMeters ? height : height * kUsFoot;
    // Gaussian mean radius sqrt(M N) = a sqrt(1 - e^2) / (1 - e^2 sin^2 phi).
    const double fl = 1 / sys.Rf;
    const double e2 = fl * (2 - fl);
    const double s = std::sin(state.Phi);
    const double r = sys.A * std::sqrt(1 - e2) / (1 - e2 * s * s);
    f.Plane = true;
    f.GridScale = state.K;
    f.ElevationFactor = r / (r + h - sys.H0);
    f.Combined = f.GridScale * f.ElevationFactor;
    f.SystemLargest = LargestDistortion(const_cast<Projection&>(sys));
    return f;
  }

  Datum DatumOf(int code) const {
    if (code == kUserCode) return Datum::NAD27;
    const auto* row = cat_.Find(code);
    return row ? row->RowDatum : Datum::NAD83;
  }

  // The NADCON shift, NAD27 -> NAD83 forward; nullptr when the grid is
  // missing, unreadable, damaged or cut short.
  PJ* Grid() {
    if (grid_ || !gridFound_ || gridFailed_) return grid_;
    // proj.db still comes from PROJ's own folders.
    std::vector<std::string> paths;
    for (const auto& d : projFolders_) paths.push_back(d.string());
    std::vector<const char*> cpaths;
    for (const auto& p : paths) cpaths.push_back(p.c_str());
    proj_context_set_search_paths(ctx_, static_cast<int>(cpaths.size()), cpaths.data());
    // The file is named by its absolute path in double quotes (a quote
    // doubled), so that a name with blanks is one value and a leading "@"
    // never makes the shift optional.
    std::string quoted;
    for (char ch : gridPath_.string()) {
      if (ch == '"') quoted += '"';
      quoted += ch;
    }
    const std::string def = "+proj=hgridshift +grids=\"" + quoted + "\"";
    grid_ = proj_create(ctx_, def.c_str());
    if (grid_ && !ShiftsKnownPoints(grid_)) {
      proj_destroy(grid_);
      grid_ = nullptr;
      gridDamaged_ = true;
    }
    if (!grid_) gridFailed_ = true;
    return grid_;
  }

  // A grid that opens may still be damaged or cut short (its header read,
  // its shifts lost): every point would then be "outside the grid". So the
  // grid must shift points spread over all of it, the state's among them, by
  // NOAA's amounts before a job may use it.
  static bool ShiftsKnownPoints(PJ* grid) {
    // Latitude, longitude (degrees), and the NAD27 -> NAD83 shift in
    // latitude and longitude (arc-seconds) that NOAA's us_noaa_conus.tif
    // gives there (bilinear between its nodes).
    struct Probe {
      double Lat, Lon, DLat, DLon;
    };
    static constexpr Probe kProbes[] = {
        {47.0, -93.0, -0.21315, -0.74198},  {25.5, -80.5, 1.39700, 0.79400},
        {48.5, -124.0, -0.69118, -4.75411}, {30.0, -100.0, 0.76054, -1.26059},
        {46.5, -68.0, 0.14750, 1.90079},    {33.0, -117.0, 0.16063, -3.11151},
        {40.0, -75.0, 0.40380, 1.38686},
    };
    for (const Probe& p : kProbes) {
      proj_errno_reset(grid);
      PJ_COORD c = proj_coord(p.Lon * kDeg, p.Lat * kDeg, 0, 0);
      c = proj_trans(grid, PJ_FWD, c);
      if (!std::isfinite(c.lp.phi) || !std::isfinite(c.lp.lam)) return false;
      const double dLat = (c.lp.phi / kDeg - p.Lat) * 3600;
      const double dLon = (c.lp.lam / kDeg - p.Lon) * 3600;
      // A ten-thousandth of an arc-second is about 3 mm.
      if (std::fabs(dLat - p.DLat) > 1e-4 || std::fabs(dLon - p.DLon) > 1e-4) return false;
    }
    return true;
  }

  Projection* ProjectionFor(int code, int16_t& error) {
    if (code == kUserCode) {
      if (!userProject_) {
        error = kNoUserProject;
        return nullptr;
      }
      if (!userProjection_) userProjection_ = Make(code, Datum::NAD27, DefinitionOf(*userProject_));
      if (!userProjection_) error = kComputeFailed;
      return userProjection_.get();
    }
    auto& slot = projections_[code];
    if (!slot) {
      const auto* row = cat_.Find(code);
      if (!row) return nullptr;
      slot = Make(code, row->RowDatum, DefinitionOf(*row));
      if (slot) {
        const auto h = row->Parameter("h");
        slot->H0 = h ? ToMeters(ParseDecimal(*h).value_or(0), row->RowUnits) : 0;
        slot->A += slot->H0;
        if (row->ZoneArea) slot->Extent = *row->ZoneArea;
      }
      if (!slot) {
        error = kComputeFailed;
        return nullptr;
      }
    }
    return slot.get();
  }

  std::unique_ptr<Projection> Make(int code, Datum datum, const std::string& definition) {
    auto p = std::make_unique<Projection>();
    p->Code = code;
    p->OnDatum = datum;
    p->Definition = definition;
    p->Geographic = definition.empty();
    const Ellipsoid e = EllipsoidOf(datum);
    p->A = e.A;
    p->Rf = e.Rf;
    // Systems without an area of their own answer for the state and its margin.
    const double m = cat_.StateMargin;
    p->Extent = {cat_.StateArea.South - m, cat_.StateArea.North + m, cat_.StateArea.West - m,
                 cat_.StateArea.East + m};
    if (!p->Geographic) {
      p->Pj = proj_create(ctx_, definition.c_str());
      if (!p->Pj) return nullptr;
    }
    return p;
  }

  // The largest |k - 1| of a system over its area, sampled on a 41 x 41 grid
  // of latitudes and longitudes that takes in the edges, where the extremes
  // of these projections lie.
  double LargestDistortion(Projection& p) {
    if (p.Largest >= 0) return p.Largest;
    constexpr int kSteps = 40;
    double largest = 0;
    for (int i = 0; i <= kSteps; ++i) {
      for (int j = 0; j <= kSteps; ++j) {
        PJ_COORD lp = proj_coord(0, 0, 0, 0);
        lp.lp.phi = (p.Extent.South + (p.Extent.North - p.Extent.South) * i / kSteps) * kDeg;
        lp.lp.lam = (p.Extent.West + (p.Extent.East - p.Extent.West) * j / kSteps) * kDeg;
        const PJ_FACTORS f = proj_factors(p.Pj, lp);
        if (std::isfinite(f.parallel_scale)) largest = std::max(largest, std::fabs(f.parallel_scale - 1));
      }
    }
    // A little room for a point between the samples.
    p.Largest = largest * (1 + 1e-3) + 1e-9;
    return p.Largest;
  }

  void ForgetUserProjection() {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
      if (it->second.Source == userProjection_.get() || it->second.Target == userProjection_.get())
        it = pairs_.erase(it);
      else
        ++it;
    }
    lastPair_ = nullptr;
    userProjection_.reset();
  }

  const Pair* PairFor(const std::string& sourceText, const std::string& targetText, int16_t& error) {
    if (lastPair_ && lastKey_.first == sourceText && lastKey_.second == targetText) return lastPair_;
    auto key = std::make_pair(sourceText, targetText);
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
      const auto src = ParseProjectionText(sourceText);
      const auto tgt = ParseProjectionText(targetText);
      if (!src || !Defined(src->Code)) {
        error = kSourceUndefined;
        return nullptr;
      }
      if (!tgt || !Defined(tgt->Code)) {
        error = kTargetUndefined;
        return nullptr;
      }
      Pair pair;
      pair.Source = ProjectionFor(src->Code, error);
      if (!pair.Source) return nullptr;
      pair.Target = ProjectionFor(tgt->Code, error);
      if (!pair.Target) return nullptr;
      pair.SourceMeters = src->Meters;
      pair.TargetMeters = tgt->Meters;
      if (pair.Source->OnDatum != pair.Target->OnDatum)
        pair.Shift = pair.Source->OnDatum == Datum::NAD27 ? 1 : -1;
      it = pairs_.emplace(key, pair).first;
    }
    lastKey_ = std::move(key);
    lastPair_ = &it->second;
    return lastPair_;
  }

  // TrevoVert: the pair of the texts looked up (and kept for the next
  // point), the point converted as a job's conversion converts it, with
  // theta and without factors, onto the caller's variables.
  int16_t Vert(double& sourceY, double& sourceX, double& sourceElevation, const std::string& sourceText,
               double& targetY, double& targetX, double& targetElevation, const std::string& targetText,
               std::string& theta, char form) {
    int16_t error = 0;
    const Pair* pair = PairFor(sourceText, targetText, error);
    if (!pair) return error;
    ConvertedPoint out;
    FactorState none;
    const int16_t status = ConvertOnPair(*pair, sourceY, sourceX, sourceElevation, form, /*thetaWanted=*/true,
                                         /*factorsWanted=*/false, out, none);
    if (status > 0) return status;
    targetY = out.Y;
    targetX = out.X;
    targetElevation = out.Elevation;
    theta = std::move(out.Theta);
    return status;
  }

  // One point, through: source plane -> geographic on the source datum ->
  // NADCON shift -> target plane. PROJ works in radians and meters. On
  // success out holds the target's values, and factors what the point's
  // factors need when they are asked for.
  int16_t ConvertOnPair(const Pair& thePair, double sourceY, double sourceX, double elevation, char form,
                        bool thetaWanted, bool factorsWanted, ConvertedPoint& out, FactorState& factors) {
    const Pair* pair = &thePair;
    factors = {};
    const Projection& src = *pair->Source;
    const Projection& tgt = *pair->Target;
    if (!std::isfinite(sourceY) || !std::isfinite(sourceX) || !std::isfinite(elevation))
      return kNotANumber;

    PJ_COORD c = proj_coord(0, 0, 0, 0);
    if (src.Geographic) {
      const auto lat = AngleFromForm(sourceY, form);
      const auto lon = AngleFromForm(sourceX, form);
      // Written so that a NaN fails too: a huge packed angle unpacks to one.
      if (!lat || !lon || !(std::fabs(*lat) <= 90) || !(std::fabs(*lon) <= 180)) return kNotANumber;
      c.lp.phi = *lat * kDeg;
      c.lp.lam = -std::fabs(*lon) * kDeg;  // every longitude is west
    } else {
      const double unit = pair->SourceMeters ? 1.0 : kUsFoot;
      if (std::fabs(sourceX) > 1e9 || std::fabs(sourceY) > 1e9) return kNotANumber;
      c.xy.x = sourceX * unit;
      c.xy.y = sourceY * unit;
      proj_errno_reset(src.Pj);
      c = proj_trans(src.Pj, PJ_INV, c);
      if (c.lp.lam == HUGE_VAL || !std::isfinite(c.lp.phi) || !std::isfinite(c.lp.lam))
        return kComputeFailed;
    }

    if ((!src.Geographic || !tgt.Geographic) &&
        !cat_.StateArea.Contains(c.lp.phi / kDeg, c.lp.lam / kDeg, cat_.StateMargin))
      return kOutsideState;

    // The factors of a plane source are taken on its own datum.
    const bool sourceFactors = factorsWanted && tgt.Geographic && !src.Geographic;
    double sourceK = 0;
    const double sourcePhi = c.lp.phi;
    if (sourceFactors) {
      const PJ_FACTORS f = proj_factors(src.Pj, c);
      if (!std::isfinite(f.parallel_scale)) return kComputeFailed;
      sourceK = f.parallel_scale;
    }

    if (pair->Shift != 0) {
      PJ* grid = Grid();
      if (!grid) return kGridMissing;
      proj_errno_reset(grid);
      c = proj_trans(grid, pair->Shift > 0 ? PJ_FWD : PJ_INV, c);
      if (c.lp.lam == HUGE_VAL || !std::isfinite(c.lp.phi) || !std::isfinite(c.lp.lam))
        return kOutsideGrid;
    }

    double convergence = 0;
    double y = 0, x = 0;
    if (tgt.Geographic) {
      y = PackDms(c.lp.phi / kDeg);
      x = PackDms(c.lp.lam / kDeg);
    } else {
      const PJ_COORD lp = c;
      proj_errno_reset(tgt.Pj);
      const PJ_COORD xy = proj_trans(tgt.Pj, PJ_FWD, lp);
      if (xy.xy.x == HUGE_VAL || !std::isfinite(xy.xy.x) || !std::isfinite(xy.xy.y))
        return kComputeFailed;
      if (thetaWanted || factorsWanted) {
        const PJ_FACTORS f = proj_factors(tgt.Pj, lp);
        if (!std::isfinite(f.meridian_convergence)) return kComputeFailed;
        // Theta is PROJ's meridian convergence: the bearing of grid north
        // clockwise from true north, positive east of the central meridian
        // (GeographicLib's gamma; catalogue.md).
        convergence = f.meridian_convergence / kDeg;
        if (factorsWanted) {
          // Conformal projections: the parallel scale is k in every direction.
          if (!std::isfinite(f.parallel_scale)) return kComputeFailed;
          factors = {&tgt, lp.lp.phi, f.parallel_scale, pair->SourceMeters};
        }
      }
      const double unit = pair->TargetMeters ? 1.0 : kUsFoot;
      x = xy.xy.x / unit;
      y = xy.xy.y / unit;
    }
    const double inMeters = pair->SourceMeters ? elevation : elevation * kUsFoot;
    const double z = pair->TargetMeters ? inMeters : inMeters / kUsFoot;
    // No infinity or NaN leaves the engine: 1e308 m is no number of feet.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
      factors = {};
      return kNotANumber;
    }
    out.Y = y;
    out.X = x;
    out.Elevation = z;
    if (sourceFactors) factors = {&src, sourcePhi, sourceK, pair->SourceMeters};
    if (thetaWanted) out.Theta = ThetaText(convergence);
    return 0;
  }

  Catalogue cat_;
  EngineSettings settings_;
  PJ_CONTEXT* ctx_;
  ProjectionChooser* chooser_ = nullptr;
  std::map<int, County> counties_;
  std::map<std::string, int> countyByName_;
  std::optional<UserProject> userProject_;
  std::map<int, std::unique_ptr<Projection>> projections_;
  std::unique_ptr<Projection> userProjection_;
  std::map<std::pair<std::string, std::string>, Pair> pairs_;
  std::pair<std::string, std::string> lastKey_;
  const Pair* lastPair_ = nullptr;
  std::vector<std::filesystem::path> projFolders_;
  std::filesystem::path gridPath_;
  bool gridFound_ = false;
  bool gridFailed_ = false;
  bool gridDamaged_ = false;  // found and opened, but shifts wrongly or not at all
  PJ* grid_ = nullptr;
};

}  // namespace
}  // namespace engine

EngineSources FindEngineSources(const EngineSettings& settings) {
  EngineSources s;
  s.ProjVersion = proj_info().version;
  s.CatalogueFile = settings.CatalogueFile;
  std::filesystem::path grid;
  s.GridFound = engine::FindGridFile(settings, engine::ProjFolders(), grid);
  s.GridFile = s.GridFound || !settings.GridFile.empty() ? grid.string() : std::string(engine::kGridName);
  return s;
}

namespace {

// A job's conversion through an engine's TrevoVert. TrevoVert works out
// theta always and factors never: theta is dropped when it was not asked
// for, and no point has factors.
bool InMetres(const std::string& projectionText) {
  const std::size_t end = projectionText.find_last_not_of(' ');
  return end != std::string::npos && (projectionText[end] == 'M' || projectionText[end] == 'm');
}

class VertTransform final : public PointTransform {
 public:
  VertTransform(Engine& engine, const std::string& source, const std::string& target, const TransformOptions& o)
      : engine_(engine), source_(source), target_(target), form_(o.Form), theta_(o.Theta) {}
  ConvertedPoint Convert(double y, double x, double elevation, double /*height*/) const override {
    ConvertedPoint out;
    out.Status = engine_.TrevoVert(y, x, elevation, source_, out.Y, out.X, out.Elevation, target_, out.Theta, form_);
    if (!theta_) out.Theta.clear();
    return out;
  }
  // The units of the projection texts: "M" after the code is metres.
  double Length(double sourceLength) const override {
    const bool from = InMetres(source_), to = InMetres(target_);
    if (from == to) return sourceLength;
    return from ? sourceLength / engine::kUsFoot : sourceLength * engine::kUsFoot;
  }

 private:
  Engine& engine_;
  mutable std::string source_, target_, form_;
  const bool theta_;
};

}  // namespace

std::unique_ptr<PointTransform> VertTransformOf(Engine& engine, const std::string& sourceProjectionText,
                                                const std::string& targetProjectionText,
                                                const TransformOptions& options) {
  return std::make_unique<VertTransform>(engine, sourceProjectionText, targetProjectionText, options);
}

std::unique_ptr<PointTransform> Engine::CheckJob(const std::string& sourceProjectionText,
                                                 const std::string& targetProjectionText,
                                                 const TransformOptions& options, std::string& cannot) {
  cannot = CheckJob(sourceProjectionText, targetProjectionText);
  if (!cannot.empty()) return nullptr;
  return VertTransformOf(*this, sourceProjectionText, targetProjectionText, options);
}

std::unique_ptr<Engine> CreateEngine(const std::string& progId, const EngineSettings& settings,
                                     std::string* error) {
  using namespace engine;
  auto fail = [&](const std::string& why) -> std::unique_ptr<Engine> {
    if (error) *error = why;
    return nullptr;
  };
  if (progId != "TrevoX.Trvo") return fail("unknown engine \"" + progId + "\"");
  std::string why;
  auto cat = ReadCatalogue(settings.CatalogueFile, why);
  if (!cat) return fail(why);
  PJ_CONTEXT* ctx = proj_context_create();
  if (!ctx) return fail("PROJ could not start (no context)");
  proj_context_set_enable_network(ctx, 0);
  proj_log_level(ctx, PJ_LOG_NONE);
  // Every row must make a PROJ object: a broken one is reported by its line.
  for (const auto& row : cat->Rows) {
    const std::string def = DefinitionOf(row);
    if (def.empty()) continue;
    PJ* p = proj_create(ctx, def.c_str());
    if (!p) {
      const std::string reason = proj_context_errno_string(ctx, proj_context_errno(ctx));
      proj_context_destroy(ctx);
      return fail(settings.CatalogueFile + " line " + std::to_string(row.Line) +
                  ": PROJ refuses the row (" + reason + ")");
    }
    proj_destroy(p);
  }
  return std::make_unique<TrevoX>(std::move(*cat), settings, ctx);
}

}  // namespace trevo
