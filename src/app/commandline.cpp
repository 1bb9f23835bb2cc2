#include "app/commandline.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>

#include "core/numbers.h"
#include "formats/registry.h"
#include "ui/batchmode.h"
#include "ui/frmtrevo.h"

namespace trevo {

namespace {

// A 1-based number n of an option as the 0-based value n - 1. A value beyond
// the 16-bit range is held at its end, where the checks find it improper.
int16_t ZeroBased(double n) {
  const double v = n - 1;
  if (std::isnan(v)) return -1;
  if (v >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return ToInt16(v).value_or(-1);
}

char UpperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The text up to the next blank.
std::string Word(const std::string& text) { return text.substr(0, text.find(' ')); }

int AdjustmentYearOf(const std::string& code) {
  if (code == "8" || code == "86" || code == "1986") return 1986;
  if (code == "9" || code == "96" || code == "1996") return 1996;
  if (code == "0" || code == "07" || code == "2007") return 2007;
  if (code == "1" || code == "11" || code == "2011") return 2011;
  return 0;
}

// Selects a list item from a command-line number; an item beyond the list
// selects nothing.
void SelectItem(ListBox& list, int16_t item) {
  if (item >= 0 && item < list.ListCount()) list.SetListIndex(item);
}

// Inside a quoted name a doubled double quote stands for one: the position of
// the quote that closes the name (npos when none does).
std::size_t ClosingQuote(const std::string& line) {
  std::size_t at = 0;
  while ((at = line.find('"', at)) != std::string::npos) {
    if (at + 1 < line.size() && line[at + 1] == '"') {
      at += 2;
      continue;
    }
    return at;
  }
  return std::string::npos;
}

// The quoted text up to its closing quote, its doubled quotes made single.
std::string Unquoted(const std::string& line) {
  const std::string text = line.substr(0, ClosingQuote(line));
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    name += text[i];
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
  return name;
}

// Walks the command line word by word as the parse does. For each step the
// callback gets the line starting at the word; it returns the delimiter that
// ends the step (a blank, or a double quote for a quoted name).
template <class Step>
void WalkCommandLine(std::string line, Step step) {
  line += ' ';
  while (!line.empty()) {
    const char delimiter = step(line);
    const std::size_t end = delimiter == '"' ? ClosingQuote(line) : line.find(delimiter);
    line = end == std::string::npos ? std::string() : TrimLeft(line.substr(end + 1));
  }
}

}  // namespace

std::string BuildCommandLine(const std::vector<std::string>& arguments) {
  auto quoted = [](const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
      q += c;
      if (c == '"') q += '"';
    }
    return q + '"';
  };
  std::string line;
  for (const std::string& arg : arguments) {
    if (!line.empty()) line += ' ';
    const bool option = !arg.empty() && arg[0] == '-';
    const bool report = option && arg.size() >= 2 && (arg[1] == 'R' || arg[1] == 'r');
    const std::string name = report ? arg.substr(2) : arg;
    // An option's value runs to the next blank; a name holding a blank, or a
    // quote the parse could take for its start or end, goes between quotes.
    const bool quote = name.find(' ') != std::string::npos ||
                       (name.find('"') != std::string::npos && (!option || report));
    if (!quote) {
      line += arg;
    } else if (report) {
      line += arg.substr(0, 2) + quoted(name);
    } else {
      line += quoted(arg);
    }
  }
  return Trim(line);
}

bool AsksForHelp(const std::string& commandLine) {
  // Only "-h" as a word of its own: inside a name ("site-harbor/in.csv") it
  // is part of the name.
  bool help = false;
  WalkCommandLine(commandLine, [&](std::string& line) {
    if (line[0] == '"') {
      line.erase(0, 1);
      return '"';
    }
    if (line[0] != '-') return ' ';
    const char letter = line.size() > 1 ? UpperChar(line[1]) : ' ';
    if (letter == 'H' && (line.size() == 2 || line[2] == ' ')) help = true;
    if (letter == 'R' && line.size() > 2 && line[2] == '"') {
      line.erase(0, 3);
      return '"';
    }
    return ' ';
  });
  return help;
}

bool AsksForVersion(const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments)
    if (word == "--version") return true;
  return false;
}

bool AsksForLines(const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments)
    if (word == "--inverse" || word == "--forward") return true;
  return false;
}

LinesJob ParseLinesCommand(const std::vector<std::string>& arguments, std::string& error) {
  LinesJob lines;
  JobSettings& job = lines.Job;
  job.SourceFormat = -1;
  std::vector<std::string> faults;
  bool inverse = false, forward = false, pairs = false;
  std::optional<std::string> azimuth, distance;
  std::optional<int16_t> sourceCode, targetCode;
  std::optional<bool> sourceMetric, targetMetric;
  job.AngleFormat = "S";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    auto value = [&](const std::string& option) -> std::optional<std::string> {
      if (word.size() > option.size() && word.compare(0, option.size() + 1, option + "=") == 0)
        return word.substr(option.size() + 1);
      if (word != option) return std::nullopt;
      if (i + 1 < arguments.size()) return arguments[++i];
      faults.push_back(option + " needs a value.");
      return std::string();
    };
    if (word == "--inverse") {
      inverse = true;
    } else if (word == "--forward") {
      forward = true;
    } else if (word == "--pairs") {
      pairs = true;
    } else if (auto a = value("--azimuth")) {
      azimuth = *a;
    } else if (auto d = value("--distance")) {
      distance = *d;
    } else if (word.size() >= 2 && word[0] == '-') {
      const char letter = UpperChar(word[1]);
      const char sub = word.size() > 2 ? UpperChar(word[2]) : ' ';
      const std::string rest = word.size() > 3 ? word.substr(3) : "";
      if ((letter == 'S' || letter == 'T') && sub == 'P') {
        (letter == 'S' ? sourceCode : targetCode) = ZeroBased(NumericValue(rest));
      } else if ((letter == 'S' || letter == 'T') && sub == 'U') {
        const char unit = rest.empty() ? ' ' : UpperChar(rest[0]);
        if (unit == 'E' || unit == 'M') (letter == 'S' ? sourceMetric : targetMetric) = unit == 'M';
        else faults.push_back(word + ": the units are E (US survey feet) or M (metres).");
      } else if (letter == 'S' && sub == 'F') {
        job.SourceFormat = ZeroBased(NumericValue(rest));
        if (!SourceFormatAt(job.SourceFormat)) faults.push_back("Improper Source File Format Was Specified.");
      } else if (letter == 'F') {
        const double n = NumericValue(word.substr(2));
        if (n >= 1 && n <= 3 && n == std::floor(n)) job.AngleFormat = "S";
        else if (n == 4) job.AngleFormat = "D";
        else if (n == 5) job.AngleFormat = "M";
        else faults.push_back(word + ": the lat/long form is 1 to 5.");
      } else if ((letter == 'B' || letter == 'Q') && word.size() == 2) {
        // The lines are always worked out unattended.
      } else {
        faults.push_back("The option " + word + " does not apply to --inverse or --forward.");
      }
    } else if (job.SourceFile.empty()) {
      job.SourceFile = word;
    } else if (job.TargetFile.empty()) {
      job.TargetFile = word;
    } else {
      faults.push_back("\"" + word + "\" is a third file name: the lines take a source and a target file.");
    }
  }
  lines.What = forward ? LinesJob::Kind::kForward : LinesJob::Kind::kInverse;
  lines.Pairs = pairs;
  if (inverse && forward) faults.push_back("Give --inverse or --forward, not both.");
  if (pairs && forward) faults.push_back("--pairs goes with --inverse only.");
  if ((azimuth || distance) && !forward) faults.push_back("--azimuth and --distance go with --forward only.");
  if (azimuth) {
    if (ToUpper(*azimuth) == "GRID") lines.Azimuth = AzimuthKind::kGrid;
    else if (ToUpper(*azimuth) == "GEODETIC") lines.Azimuth = AzimuthKind::kGeodetic;
    else faults.push_back("--azimuth is grid or geodetic, not \"" + *azimuth + "\".");
  }
  if (distance) {
    if (ToUpper(*distance) == "GROUND") lines.Distance = DistanceKind::kGround;
    else if (ToUpper(*distance) == "GRID") lines.Distance = DistanceKind::kGrid;
    else if (ToUpper(*distance) == "GEODESIC") lines.Distance = DistanceKind::kGeodesic;
    else faults.push_back("--distance is ground, grid or geodesic, not \"" + *distance + "\".");
  }
  if (job.SourceFile.empty()) faults.push_back("Source File Was Not Specified.");
  else if (std::error_code ec; !std::filesystem::is_regular_file(job.SourceFile, ec))
    faults.push_back("Source File Does Not Exist.");
  if (job.TargetFile.empty()) faults.push_back("Target File Was Not Specified.");
  if (job.SourceFormat < 0) job.SourceFormat = kSrcDelimited;
  // The target's system and units are the source's unless given.
  const bool targetGiven = targetCode.has_value();
  if (!targetCode) targetCode = sourceCode;
  if (!targetMetric) targetMetric = sourceMetric;
  if (!sourceMetric) faults.push_back("Source File Units Were Not Specified.");
  auto projection = [&](const std::optional<int16_t>& code, bool metric, const char* side, std::string& text) {
    if (!code) {
      faults.push_back(std::string(side) + " File Projection Was Not Specified.");
    } else if (*code == kUserDefinedProjection) {
      faults.push_back(std::string("Batch Mode ") + side + " Projection Cannot Be User Defined.");
    } else if (*code < 0 || *code >= 269) {
      faults.push_back(std::string("Improper ") + side + " Projection Was Specified.");
    } else {
      text = PlainInteger(*code) + (metric ? "M" : "");
    }
  };
  projection(sourceCode, sourceMetric.value_or(false), "Source", job.SourceProjectionText);
  if (targetGiven || !job.SourceProjectionText.empty())
    projection(targetCode, targetMetric.value_or(false), "Target", job.TargetProjectionText);
  if (sourceCode) job.SourceProjection = *sourceCode;
  if (targetCode) job.TargetProjection = *targetCode;
  error.clear();
  for (const std::string& f : faults) error += (error.empty() ? "" : "\r\n") + f;
  return lines;
}

BatchKind PeekBatchMode(const std::string& commandLine) {
  BatchKind mode = BatchKind::kInteractive;
  WalkCommandLine(commandLine, [&](std::string& line) {
    if (line[0] != '-') {
      if (line[0] == '"') {
        line.erase(0, 1);
        return '"';
      }
      return ' ';
    }
    const char letter = line.size() > 1 ? UpperChar(line[1]) : ' ';
    line.erase(0, 2);
    if (letter == 'B') mode = BatchKind::kBatch;
    if (letter == 'Q') mode = BatchKind::kQuietBatch;
    if (letter == 'S' || letter == 'T') line.erase(0, 1);
    if (letter == 'R' && !line.empty() && line[0] == '"') {
      line.erase(0, 1);
      return '"';
    }
    return ' ';
  });
  return mode;
}

ParseNotes ParseCommandLine(AppState& state, frmTrevo& window) {
  ParseNotes notes;
  JobSettings& job = state.Job;
  WalkCommandLine(state.CommandLine, [&](std::string& line) -> char {
    char delimiter = ' ';
    if (line[0] != '-') {
      // A file name.
      if (line[0] == '"') {
        line.erase(0, 1);
        delimiter = '"';
      }
      const std::string name = Trim(delimiter == '"' ? Unquoted(line) : line.substr(0, line.find(' ')));
      if (job.SourceFile.empty()) {
        job.SourceFile = name;
        if (!name.empty()) {
          const FileSystem& fs = state.FileSystem;
          const std::string folder = fs.FolderExists(name) ? name : fs.GetParentFolderName(name);
          if (fs.FolderExists(folder)) state.DialogFolder = fs.GetAbsolutePathName(folder);
        }
      } else if (job.TargetFile.empty()) {
        job.TargetFile = name;
      }
      return delimiter;
    }

    const char letter = line.size() > 1 ? UpperChar(line[1]) : ' ';
    line.erase(0, 2);
    char sub = ' ';
    if (letter == 'S' || letter == 'T') {
      sub = line.empty() ? ' ' : UpperChar(line[0]);
      line.erase(0, 1);
    }
    const bool source = letter == 'S';
    switch (letter) {
      case 'B':
        state.BatchMode = BatchKind::kBatch;
        window.chkPrint.SetValue(false);
        break;
      case 'Q':
        state.BatchMode = BatchKind::kQuietBatch;
        window.chkPrint.SetValue(false);
        break;
      case 'S':
      case 'T': {
        if (sub == 'P') {
          (source ? job.SourceProjection : job.TargetProjection) = ZeroBased(NumericValue(line));
        } else if (sub == 'U') {
          const char unit = line.empty() ? ' ' : UpperChar(line[0]);
          if (unit == 'E') (source ? window.btnSourceEnglish : window.btnTargetEnglish).SetValue(true);
          if (unit == 'M') (source ? window.btnSourceMetric : window.btnTargetMetric).SetValue(true);
        } else if (sub == 'F') {
          const int16_t item = ZeroBased(NumericValue(line));
          ListBox& list = source ? window.lstSourceFormat : window.lstTargetFormat;
          SelectItem(list, item);
          // Chosen before its file name, a file format asks for the file in
          // a dialog; left unanswered, it leaves no item.
          if (item >= 0 && item < list.ListCount() && list.ListIndex() != item) {
            notes.FormatBeforeNames = true;
          }
          (source ? job.SourceFormat : job.TargetFormat) = item;
          const bool batchItem = source ? (item >= 8 && item <= 10) : (item >= 9 && item <= 11);
          if (batchItem) job.BatchJobMode = true;
        }
        break;
      }
      case 'A': {
        const int16_t item = ZeroBased(NumericValue(line));
        if (item >= 0 && item <= 5) {
          job.Accuracy = item;
          window.lstAccuracy.SetListIndex(item);
        } else {
          notes.BadAccuracy = true;
        }
        break;
      }
      case 'F': {
        const double n = NumericValue(Word(line));
        if (n == 1 || n == 2 || n == 3) window.btnDMS.SetValue(true);
        if (n == 4) window.btnDD.SetValue(true);
        if (n == 5) window.btnDM.SetValue(true);
        if (n > 3) job.LatLongFormEnabled = true;
        break;
      }
      case 'R': {
        if (!line.empty() && line[0] == '"') {
          line.erase(0, 1);
          delimiter = '"';
        }
        job.ReportFile = Trim(delimiter == '"' ? Unquoted(line) : line.substr(0, line.find(' ')));
        if (!job.ReportFile.empty()) {
          window.txtPrintFile.SetText(job.ReportFile);
          window.ChkSuppress.SetValue(false);
        }
        break;
      }
      case 'Y': {
        const int year = AdjustmentYearOf(Word(line));
        if (year == 1986) job.AdjustmentYear.Y1986 = true;
        if (year == 1996) job.AdjustmentYear.Y1996 = true;
        if (year == 2007) job.AdjustmentYear.Y2007 = true;
        if (year == 2011) job.AdjustmentYear.Y2011 = true;
        window.SelectAdjustmentYear(year);
        break;
      }
      case 'V':
        // An unattended run tells each point's factors on standard error.
        state.FactorsVerbose = true;
        break;
      default:
        break;  // "-h" is handled before the parse; other letters mean nothing
    }
    return delimiter;
  });
  state.CommandLine.clear();
  return notes;
}

bool CheckCommandLine(AppState& state, frmTrevo& window, const ParseNotes& notes) {
  JobSettings& job = state.Job;
  const bool batch = state.BatchMode != BatchKind::kInteractive;
  if (job.BatchJobMode && batch) {
    state.ErrorMessage =
        "Ardel Specific Batch Files for Database Applications\r\n"
        "cannot be run automatically from the command line.";
    return true;
  }
  bool fault = false;
  auto report = [&](const char* text) {
    state.ErrorMessage = AppendMessage(state, text);
    fault = true;
  };

  // A value refused by one check is not reported once more as not specified:
  // the user did give it, and one message says what is wrong with it.
  bool refused = false;
  if (!job.SourceFile.empty() && !state.FileSystem.FileExists(job.SourceFile)) {
    report("Source File Does Not Exist.");
    job.SourceFile.clear();
    refused = true;
  }
  if (job.SourceFile.empty() && !refused) report("Source File Was Not Specified.");
  if (job.TargetFile.empty()) report("Target File Was Not Specified.");
  if (!window.btnSourceEnglish.Value() && !window.btnSourceMetric.Value()) {
    report("Source File Units Were Not Specified.");
  }
  if (!window.btnTargetEnglish.Value() && !window.btnTargetMetric.Value()) {
    report("Target File Units Were Not Specified.");
  }

  refused = false;
  if (job.SourceFormat >= window.lstSourceFormat.ListCount()) {
    report("Improper Source File Format Was Specified.");
    job.SourceFormat = -1;
    refused = true;
  }
  if (job.SourceFormat == kSrcKeyboard && batch) report("Batch Mode Data Source Cannot Be Keyboard.");
  if (job.SourceFormat == kSrcGeodeticCsv && batch) {
    report("Batch Mode Data Source Cannot Be a CSV File.");
  }
  if (job.SourceFormat < 0 && !refused) report("Source File Format Was Not Specified.");
  if (!job.SourceFile.empty()) {
    job.SourceNameGiven = true;
    window.txtSourceFile.SetText(job.SourceFile);
  }

  refused = false;
  if (job.TargetFormat >= window.lstTargetFormat.ListCount()) {
    report("Improper Target File Format Was Specified.");
    job.TargetFormat = -1;
    refused = true;
  }
  if (job.TargetFormat == kTgtScreen && batch) report("Batch Mode Data Target Cannot Be Screen.");
  if (job.TargetFormat < 0 && !refused) report("Target File Format Was Not Specified.");
  if (!job.TargetFile.empty()) {
    job.TargetNameGiven = true;
    window.txtTargetFile.Enabled = true;
    window.txtTargetFile.SetText(job.TargetFile);
  }

  auto checkProjection = [&](int16_t& code, const char* userDefined, const char* improper,
                             const char* missing) {
    bool wrong = false;
    if (code == kUserDefinedProjection && batch) {
      report(userDefined);
      code = -1;
      wrong = true;
    }
    if (code >= 269) {
      report(improper);
      code = -1;
      wrong = true;
    }
    if (code < 0 && !wrong) report(missing);
  };
  checkProjection(job.SourceProjection, "Batch Mode Source Projection Cannot Be User Defined.",
                  "Improper Source Projection Was Specified.",
                  "Source File Projection Was Not Specified.");
  checkProjection(job.TargetProjection, "Batch Mode Target Projection Cannot Be User Defined.",
                  "Improper Target Projection Was Specified.",
                  "Target File Projection Was Not Specified.");

  if (notes.BadAccuracy) report("Improper Rounding Was Specified.");
  if (notes.FormatBeforeNames) report("The File Names Must Come Before -SF and -TF.");
  return fault;
}

}  // namespace trevo
