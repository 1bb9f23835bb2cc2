#include "job/checks.h"

#include <cstring>

#include "core/numbers.h"

namespace trevo {
namespace {

constexpr char kSourceTitle[] = "Invalid source combination";
constexpr char kTargetTitle[] = "Invalid target combination";

// The first refusal of rules that applies to projection code (state plane
// in feet when metric is false); null when the format takes it.
const ProjectionRefusal* RefusalOf(const ProjectionRules& rules, int code, bool metric) {
  if (rules.LatLong && IsGeographic(code)) return &rules.LatLong;
  if (rules.Utm && IsUtm(code)) return &rules.Utm;
  if (rules.StatePlaneInFeet && IsStatePlane(code) && !metric) return &rules.StatePlaneInFeet;
  if (rules.County && IsCountyOrProject(code)) return &rules.County;
  return nullptr;
}

JobRefusal RefusalFrom(const ProjectionRefusal& no, const char* title) { return {no.Text, title, no.Box}; }

// True when a side converts from NAD83 latitude and longitude: its code is 0
// and so is the projection box the engine is handed.
bool IsNad83LatLong(int code, const std::string& box) {
  std::string text = Trim(box);
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) text.pop_back();
  if (code != 0 || text.empty()) return false;
  for (char c : text)
    if (c != '0') return false;
  return true;
}

}  // namespace

std::optional<JobRefusal> RefuseFormatsAndProjections(const JobSettings& job, const JobSides& sides) {
  if (job.SourceFormat < 0)
    return JobRefusal{"No source format is selected: choose one under \"Input From\".", kSourceTitle};
  if (job.TargetFormat < 0)
    return JobRefusal{"No target format is selected: choose one under \"Output To\".", kTargetTitle};
  const int sp = job.SourceProjection;
  const int tp = job.TargetProjection;
  if (sp == kUserDefinedProjection && tp == kUserDefinedProjection)
    return JobRefusal{"Both Source and Target Map Projections cannot be 'User Defined Project'",
                      "Invalid conversion combination", RefusalBox::kOkOnly};
  if (sp > 268 || tp > 268)
    return JobRefusal{"For DWL or RBT batch calculations only", "Invalid map projection", RefusalBox::kOkOnly};
  if (const SourceFormatRow* source = SourceFormatAt(job.SourceFormat)) {
    if (const ProjectionRefusal* no = RefusalOf(source->Refuses, sp, sides.SourceMetric))
      return RefusalFrom(*no, kSourceTitle);
  }
  return std::nullopt;
}

std::optional<JobRefusal> RefuseTargetProjection(const JobSettings& job, const JobSides& sides) {
  const SourceFormatRow* source = SourceFormatAt(job.SourceFormat);
  const TargetFormatRow* target = TargetFormatAt(job.TargetFormat);
  if (target) {
    if (const ProjectionRefusal* no = RefusalOf(target->Refuses, job.TargetProjection, sides.TargetMetric))
      return RefusalFrom(*no, kTargetTitle);
  }
  // The mapping and GPS exchange files hold NAD83 latitudes and longitudes
  // and nothing else; their datum line would lie about any other numbers.
  if (source && source->Nad83LatLongOnly && !IsNad83LatLong(job.SourceProjection, sides.SourceProjectionBox))
    return JobRefusal{std::string("The source format \"") + source->Caption +
                          "\" holds NAD83 latitudes and longitudes: choose the source projection 0 (Geographic NAD83).",
                      kSourceTitle};
  if (target && target->Nad83LatLongOnly && !IsNad83LatLong(job.TargetProjection, sides.TargetProjectionBox))
    return JobRefusal{std::string("The target format \"") + target->Caption +
                          "\" holds NAD83 latitudes and longitudes: choose the target projection 0 (Geographic NAD83).",
                      kTargetTitle};
  return std::nullopt;
}

std::optional<JobRefusal> RefuseFileConflicts(const JobSettings& job, const FileSystem& fs,
                                              const std::string& targetFile) {
  const bool fileSource = job.SourceFormat != kSrcKeyboard;
  const bool fileTarget = job.TargetFormat != kTgtScreen;
  const char* kTitle = "Conflicting file names";
  // Two names for one file count as the same name: writing the target
  // would destroy the source.
  if (fileSource && fileTarget && (targetFile == job.SourceFile || fs.SameFile(job.SourceFile, targetFile)))
    return JobRefusal{"Source file has same name as target file.", kTitle};
  // A Shapefile is the .shp named and the files of its name beside it.
  if (job.TargetFormat == kTgtShapefile) {
    const std::string upper = ToUpper(targetFile);
    if (upper.size() < 5 || upper.compare(upper.size() - 4, 4, ".SHP") != 0)
      return JobRefusal{"A Shapefile target's name ends in .shp: choose a target file name that does.", kTitle};
    const std::string stem = targetFile.substr(0, targetFile.size() - 4);
    for (const char* ext : {".shx", ".dbf", ".prj", ".cpg", ".SHX", ".DBF", ".PRJ", ".CPG"})
      if (fileSource && (job.SourceFile == stem + ext || fs.SameFile(job.SourceFile, stem + ext)))
        return JobRefusal{"Source file has same name as target file.", kTitle};
  }
  // A spreadsheet's kind is its name's.
  if (job.TargetFormat == kTgtSpreadsheet) {
    const std::string upper = ToUpper(targetFile);
    auto endsIn = [&](const char* ext) {
      const std::size_t n = std::strlen(ext);
      return upper.size() > n && upper.compare(upper.size() - n, n, ext) == 0;
    };
    if (!endsIn(".XLSX") && !endsIn(".ODS"))
      return JobRefusal{"A spreadsheet target's name ends in .xlsx or .ods, which tells its kind: choose a target "
                        "file name that does.",
                        kTitle};
  }
  const std::string report = job.ReportsOn ? job.ReportFile : std::string();
  if (!report.empty()) {
    if (fileSource && fs.SameFile(report, job.SourceFile))
      return JobRefusal{"The report file is the source file: choose another report file name.", kTitle};
    if (fileTarget && fs.SameFile(report, targetFile))
      return JobRefusal{"The report file is the target file: choose another report file name.", kTitle};
  }
  return std::nullopt;
}

std::optional<JobRefusal> RefuseLatLongTarget(const JobSettings& job) {
  const TargetFormatRow* target = TargetFormatAt(job.TargetFormat);
  if (IsGeographic(job.TargetProjection) && target && target->LatLongLate)
    return RefusalFrom(target->LatLongLate, kTargetTitle);
  return std::nullopt;
}

std::optional<JobRefusal> RefuseUnsupportedFormats(const JobSettings& job) {
  const int src = job.SourceFormat;
  const int tgt = job.TargetFormat;
  if (src != kSrcKeyboard && !CanReadSource(src)) {
    const SourceFormatRow* source = SourceFormatAt(src);
    return JobRefusal{std::string("Trevo cannot read the source format \"") + (source ? source->Caption : "") +
                          "\" in this version.",
                      kSourceTitle};
  }
  if (tgt != kTgtScreen && !CanWriteTarget(tgt)) {
    const TargetFormatRow* target = TargetFormatAt(tgt);
    return JobRefusal{std::string("Trevo cannot write the target format \"") + (target ? target->Caption : "") +
                          "\" in this version.",
                      kTargetTitle};
  }
  return std::nullopt;
}

std::string DatumChangeWarning(const JobSettings& job) {
  if (IsNad27(job.SourceProjection) == IsNad27(job.TargetProjection)) return {};
  return "You are converting between the 1927 and 1983 North American Datums,\r\n"
         "  and the conversion will not retain survey level accuracy.\r\n"
         "Results are based on the NADCON method of interpolation, which\r\n"
         "  introduces about 0.15 m of uncertainty at the 67% confidence level.";
}

}  // namespace trevo
