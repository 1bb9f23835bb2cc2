#include "app/cmdhelp.h"

#include <cstdio>
#include <span>

#include "formats/registry.h"

namespace trevo {
namespace {

// The formats in two columns, numbered from 1 as the command line counts.
template <class Row>
std::string FormatColumns(std::span<const Row> rows) {
  const std::size_t down = (rows.size() + 1) / 2;
  std::string text;
  for (std::size_t i = 0; i < down; ++i) {
    for (std::size_t j = i; j < rows.size(); j += down) {
      const char* name = rows[j].HelpName ? rows[j].HelpName : rows[j].Caption;
      char item[96];
      if (j == i)
        std::snprintf(item, sizeof item, "          %2d %-25s", rows[j].Index + 1, name);
      else
        std::snprintf(item, sizeof item, "%2d %s", rows[j].Index + 1, name);
      text += item;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
  }
  return text;
}

}  // namespace

const std::string& CommandLineHelpText() {
  static const std::string text =
      std::string(R"(Trevo - running a conversion from the command line

  trevo [source file] [target file] [options]

Without options Trevo opens its main window for keyboard input and screen
output. With options the main window opens with the job already filled in;
add -B or -Q to run the job without anybody at the keyboard.

The first name that is not an option is the source file, the second the
target file. A name holding blanks is written between double quotes. Give the
file names before -SF and -TF: choosing a file format without a name asks for
the file in a dialog, and an unattended run refuses it.

Options (letters in either case; the value follows the letters directly):
  -B      batch: run the job, then end. A mistake on the command line shows
          its messages and then opens the main window instead.
  -Q      quiet batch: run the job and end. Every message goes to standard
          error and no window is ever shown; a mistake ends the program.
  -SPn    source projection number n (1 is geographic NAD83, 104 geographic
          NAD27: the projection codes of the program plus one)
  -TPn    target projection number n, as -SP
  -SUx    source units: E for US survey feet, M for meters
  -TUx    target units, as -SU
  -SFn    source format, the n-th item of the "Input From" list:
)") +
      FormatColumns(SourceFormats()) +
      R"(  -TFn    target format, the n-th item of the "Output To" list:
)" + FormatColumns(TargetFormats()) + R"(  -An     rounding of the target values: 1 .001, 2 .01, 3 .1, 4 1, 5 10,
          6 100 units
  -Fn     lat/long form of a geographic source: 1 to 3 degrees minutes
          seconds, 4 decimal degrees, 5 degrees and decimal minutes
  -Rname  report file (between double quotes when it holds blanks); an
          unattended run writes no report
  -Yyy    NAD83 adjustment shown on the report: 86 (or 8, 1986), 96 (9,
          1996), 07 (0, 2007), 11 (1, 2011)
  -V      with -B or -Q: one line per point on standard error,
          "Factors: number, grid scale factor, combined factor", and a
          "Distortion:" line for a point whose scale factor is beyond
          1/10000 and beyond its zone's own range
  -h      this text and nothing else. Only a word of its own asks for it (in
          either case): inside a file name, as in site-harbor/in.csv, "-h" is
          part of the name and the job runs
  --version
          the program's version, the PROJ and GDAL versions, the catalogue
          and the NADCON grid in use with their SHA-256 (or that the grid is
          missing), and nothing else

A number runs on into a following word that begins with digits, so write no
blank between an option and its value.

The database batch sources (items 9 to 11), keyboard input, screen output,
the geodetic CSV source and the user-defined projection cannot run
unattended.

Without a display Trevo works without windows: -Q and -B run their job; a
command line that only fills in the main window prints what the window would
show and ends. A display that is set but cannot be reached (a stale DISPLAY
over ssh or from cron) counts as none, and one line on standard error says so.

Lines between points, worked out unattended (these words are read before
any option, so they are never taken for file names):
  trevo --inverse [source file] [target file] [options]
          every line between the source's points, each point from the one
          before (a traverse): grid azimuth and quadrant bearing, grid,
          ground and geodesic distances, geodetic and back azimuths,
          convergence and arc-to-chord correction at both ends, the grid
          scale factors, the line's scale factor k12, elevation and combined
          factors; then the totals, and when the last point is the first
          station again (same number, else same name) the misclosure in
          northing and easting, its length and the precision 1:N
  trevo --forward [source file] [target file] [options]
          a new point from each line of a comma-delimited file: the point in
          the standard layout's fields (Y, X, name, number, elevation, geoid
          height, ellipsoid height), then an azimuth or a quadrant bearing
          (N 45 30 15 E), a distance and, if given, the new point's height
          (else the point's own); the new point's coordinates, latitude and
          longitude (decimal degrees, east positive) and its line's figures
  --pairs with --inverse: the lines of points 1-2, 3-4, ... instead
  --azimuth grid|geodetic
          with --forward: what the azimuth is (grid when not given)
  --distance ground|grid|geodesic
          with --forward: what the distance is (ground when not given)
  The job's options -SFn (comma-delimited when not given), -SPn, -SUx, -TPn
  and -TUx (the source's when not given) and -Fn apply; an azimuth written
  as one number is in the -F form: packed DDD.MMSS unless -F4 (decimal
  degrees) or -F5 (DDD.MMmmm). The lines are worked out on the target's
  plane system, else the source's; a geographic job gives the geodesic and
  its azimuths only. Distances and heights are read in the source's units
  and written in that system's. The target is a comma-delimited file with a
  header line naming every column, written as every job writes its target;
  lines not worked out are named on standard error (exit status 4).
  Distances are written to 0.0001 units, angles to 0.001".

Exit status:
  0  the run ended normally
  1  the job was refused, failed or was stopped, or a batch error was
     reported
  2  the command line has a mistake (its messages are shown)
  3  the conversion engine could not be started
  4  some points were not converted, or the run converted none (-Q and -B
     name each on standard error and end with "N of M points converted")

Examples:
  trevo -Q "field points.csv" grid.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE
  trevo --inverse traverse.csv lines.csv -SP4 -SUE
  trevo --forward legs.csv new.csv -SP4 -SUE --azimuth geodetic --distance grid
)";
  return text;
}

}  // namespace trevo
