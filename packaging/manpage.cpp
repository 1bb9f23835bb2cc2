// Writes the trevo(1) manual page: the text "trevo -h" prints, set as a
// manual page, with the program's files and environment after it.
//
//   trevo_manpage VERSION > trevo.1

#include <cstdio>
#include <sstream>
#include <string>

#include "app/cmdhelp.h"

namespace {

// One line of the help as text troff shows as written.
std::string Roff(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line starting with a dot or an apostrophe would be a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string version = argc > 1 ? argv[1] : "";
  std::string page;
  page += ".TH TREVO 1 \"\" \"Trevo " + version + "\" \"User Commands\"\n";
  page += ".SH NAME\ntrevo \\- convert survey points between coordinate systems and file formats\n";
  page += ".SH SYNOPSIS\n.B trevo\n[\\fIsource file\\fR] [\\fItarget file\\fR] [\\fIoptions\\fR]\n";
  page += ".br\n.B trevo\n\\fIpoint file\\fR\n";
  page += ".br\n.B trevo \\-\\-inverse\n\\fIsource file\\fR \\fItarget file\\fR [\\fIoptions\\fR]\n";
  page += ".br\n.B trevo \\-\\-forward\n\\fIsource file\\fR \\fItarget file\\fR [\\fIoptions\\fR]\n";
  page += ".SH DESCRIPTION\n";
  page += "A lone \\fIpoint file\\fR (as a file manager passes it) opens the main window with\n"
          "that file dropped on the source field.\n";
  page += "The rest of this page is what \\fBtrevo \\-h\\fR prints.\n";
  page += ".PP\n.nf\n";
  std::istringstream help(trevo::CommandLineHelpText());
  for (std::string line; std::getline(help, line);) page += Roff(line) + "\n";
  page += ".fi\n";
  page += ".SH ENVIRONMENT\n"
          ".TP\n.B TREVO_NADCON_GRID\n"
          "The NADCON grid file for NAD27 \\(<> NAD83, used exactly as named and alone.\n"
          "Unset, the grid us_noaa_conus.tif is looked for in\n"
          ".BR PROJ_DATA ,\n.B PROJ_LIB\n"
          "and PROJ's folders, then the copy installed with the program.\n"
          ".TP\n.BR XDG_DATA_HOME \", \" HOME\n"
          "The data folder is \\fI$XDG_DATA_HOME/QzAppsData\\fR, else\n"
          "\\fI~/.local/share/QzAppsData\\fR.\n";
  page += ".SH FILES\n"
          ".TP\n.I ~/.local/share/QzAppsData/\n"
          "Everything Trevo keeps between runs: the delimited definitions Trevo.cdf,\n"
          "the user-defined project, the day's report files and the settings of its\n"
          "file dialogs.\n"
          ".TP\n.I /usr/share/trevo/\n"
          "(\\fIshare/trevo/\\fR beside the folder of the program in any other install)\n"
          "The projection catalogue, map-sheet names, help pages, the seed definitions\n"
          "and the NADCON grid (grids/us_noaa_conus.tif).\n";
  std::fputs(page.c_str(), stdout);
  return std::ferror(stdout) ? 1 : 0;
}
