#pragma once
// The command line: one conversion job described by options and file names,
// pre-filling the main window or, with "-B" or "-Q", run unattended.

#include <string>
#include <vector>

#include "core/state.h"
#include "job/inverse.h"

namespace trevo {

class frmTrevo;

// Exit statuses of the program.
enum ExitStatus : int {
  kExitNormal = 0,       // the run ended normally
  kExitRefused = 1,      // a refusal or batch error was reported
  kExitCommandLine = 2,  // a command-line fault
  kExitNoEngine = 3,     // the conversion engine could not start
  kExitPointsLost = 4,   // some points (or all) were not converted
};

// The shell has split the words and taken the quotes off: the words are
// joined with blanks again, and a name holding a blank or a double quote goes
// back between double quotes, its own quotes doubled ("-R" keeps its letters
// outside them), so that such a name stays one name.
std::string BuildCommandLine(const std::vector<std::string>& arguments);

// "-h" (either case) as a word of its own asks for help; inside a file name
// it is part of the name.
bool AsksForHelp(const std::string& commandLine);

// "--version" as a word of its own, in any place.
bool AsksForVersion(const std::vector<std::string>& arguments);

// "--inverse" or "--forward" as a word of its own, in any place: the lines
// between the points of a source file, run without any window.
bool AsksForLines(const std::vector<std::string>& arguments);

// The lines job the words describe: the source and target file names, the
// options -SFn (a comma-delimited file when not given), -SPn, -SUx, -TPn and
// -TUx (the source's system and units when not given), -Fn, and --pairs,
// --azimuth grid|geodetic and --distance ground|grid|geodesic. Any fault is
// in error, one message a line; the job is then not to run.
LinesJob ParseLinesCommand(const std::vector<std::string>& arguments, std::string& error);

// The batch mode the command line will end in ("-B", "-Q" or neither), found
// without touching any window, so that the program can choose between the
// windowed and the headless run before any window exists.
BatchKind PeekBatchMode(const std::string& commandLine);

// What the parse noticed that the checks report.
struct ParseNotes {
  bool BadAccuracy = false;        // "-A" outside 1 to 6
  bool FormatBeforeNames = false;  // "-SF"/"-TF" before its file name left no item
};

// Applies the options and names of CommandLine in order, through the main
// window's rules; consumes CommandLine.
ParseNotes ParseCommandLine(AppState& state, frmTrevo& window);

// True when any check failed; the texts, one per line, are in ErrorMessage.
bool CheckCommandLine(AppState& state, frmTrevo& window, const ParseNotes& notes = {});

}  // namespace trevo
