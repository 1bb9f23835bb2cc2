#pragma once
// User-defined delimited layouts: the definition record, the field types, the
// built-in field lists, and the table of definitions the program keeps for as
// long as it runs, with its definitions file "Trevo.cdf".

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace trevo {

// One delimited layout.
struct DelimFormat {
  std::string Name;
  char Delim = ' ';        // any single character, tab and line feed included
  std::string FieldList;   // " 0~ 1~ 2~": per field a blank, the code, "~"
  std::string Header;      // the captions, each followed by Delim
  uint8_t LLForm = 0;      // lat/long output form 0..3
  bool ShowHeader = false; // write Header into output files

  bool operator==(const DelimFormat&) const = default;
};

// Field type codes of a field list.
enum DelimFieldCode : int {
  kFieldY = 0,
  kFieldX = 1,
  kFieldName = 2,
  kFieldNumber = 3,
  kFieldElevation = 4,
  kFieldGeoidHeight = 5,
  kFieldEllipsoidHeight = 6,
  kFieldAnythingElse = 7,  // the rest of the line; ends the record
  kFieldPh = 8,
  kFieldOw = 9,
  kFieldOd = 10,
  kFieldFe = 11,
  kFieldFg = 12,
  kFieldStation = 13,
  kFieldOffset = 14,
  kFieldA1 = 15,           // A1..A9 are 15..23
  kFieldA9 = 23,
  kFieldComment = 24,
  kFieldGeopakComment = 25,
  // The point's factors on its plane system (9 decimals; empty without one).
  // Written only: a source's factor fields are skipped when read.
  kFieldGridScale = 26,
  kFieldElevationFactor = 27,
  kFieldCombinedFactor = 28,
  kFieldWaypointStart = 98,  // writer only: the line becomes "WP,DMS,"
  kFieldStartDateTime = 99,  // writer only: start date, delimiter, start time
};

constexpr int kFieldTypeCount = 29;      // codes 0..28 are offered to the user
constexpr int kMaxDelimFormats = 26;     // table positions 0..25
constexpr int kLLFormCount = 4;

// The caption the editor lists for a code 0..28; "" for any other code.
std::string_view FieldEditorCaption(int code);
// The caption Generate puts into header lines for a code 0..28; "" otherwise.
std::string_view FieldHeaderCaption(int code);
// "DDMMSS.ss", "DD.MMSSss", "DD MM SS.ss", "DD.ddddddd" for 0..3; "" otherwise.
std::string_view LLFormCaption(int form);

// Whether a field list holds one of the factor codes 26..28.
bool ListsFactors(std::string_view list);

// Built-in field lists.
inline constexpr std::string_view kStandardFieldList = " 0~ 1~ 2~ 3~ 4~ 5~ 6~ 7~";
inline constexpr std::string_view kMaptechReadList = " 0~ 1~ 2~ 3~ 24~ 7~";
inline constexpr std::string_view kWaypointsReadList = " 15~ 16~ 3~ 0~ 1~ 17~ 18~ 2~";
inline constexpr std::string_view kWaypointsWriteList = " 98~ 3~ 0~ 1~ 99~ 2~";
inline constexpr std::string_view kStandardFormatName = "Trevo Standard";
inline constexpr std::string_view kStandardHeader =
    "Y Coordinate , X Coordinate , Point Name , Point Number , Elevation , "
    "Geoid Height , Ellipsoid Height , Anything Else ,";

// Takes the next code off a field list: the numeric value of the text as an
// 8-bit value (255 when it is none), then cuts the text after its first "~"
// (all of it when there is no "~"). An empty list gives code 0.
int TakeFieldCode(std::string& remaining);
// The same on a view of the list, which is moved past the code.
int TakeFieldCode(std::string_view& remaining);
// The codes of a field list in order.
std::vector<int> DecodeFieldList(std::string_view list);
// " 0~ 1~" from {0, 1}.
std::string EncodeFieldList(const std::vector<int>& codes);

// The standard definition as a first start seeds it.
DelimFormat StandardDelimFormat();

// What the definitions file file held that could not be used, and whether it
// could be read or made at all. The table is usable either way.
struct DefinitionsLoadReport {
  bool Seeded = false;              // the file was missing and has been made
  std::string FileError;            // could not be made or read; empty when fine
  std::vector<std::string> Ignored; // one text per ignored part, with its line

  bool Clean() const { return FileError.empty() && Ignored.empty(); }
  // The problems as one message text (lines joined by CR LF); "" when clean.
  std::string Message() const;
};

// The file's name in the per-user data folder.
inline constexpr std::string_view kDefinitionsFileName = "Trevo.cdf";
std::filesystem::path DefinitionsFilePath(const std::filesystem::path& dataFolder);

// The bytes of a freshly seeded definitions file.
std::string SeededDefinitionsText();

// The delimited definitions table and the job's active definitions. One lives
// in the program state for the whole run; the editor changes the table, Accept
// and the job set-up change the active definitions.
class DelimitedDefinitions {
 public:
  // Editor modes.
  static constexpr char kModeInput = 'I';
  static constexpr char kModeOutput = 'O';
  static constexpr char kModeUtility = 'M';

  // Table positions last accepted for input and output; -1 for none.
  int SelectedInput = -1;
  int SelectedOutput = -1;
  // Copies the reader and writer follow during a job.
  DelimFormat ActiveInput;
  DelimFormat ActiveOutput;
  // 'I', 'O' or 'M': what Accept does.
  char EditorMode = kModeInput;

  int Count() const { return static_cast<int>(formats_.size()); }
  // Position 0 holds the standard definition, which the editor protects.
  static bool IsStandard(int position) { return position == 0; }
  // position must lie in 0..Count()-1.
  const DelimFormat& At(int position) const { return formats_.at(position); }
  DelimFormat& At(int position) { return formats_.at(position); }
  // Appends a definition; -1 when the table already holds 26, else its position.
  int Add(DelimFormat format);
  // Removes a definition and moves the later ones down. Refused (false) for the
  // standard definition and positions outside the table. A selected position
  // follows its definition down, and becomes -1 when its definition goes.
  bool Remove(int position);
  // Replaces the whole table (at most the first 26 are kept); selections -1.
  void Assign(std::vector<DelimFormat> formats);

  // The header caption of a code 0..28 (Generate builds header lines from it).
  std::string_view HeaderCaption(int code) const { return FieldHeaderCaption(code); }

  // Start-up: makes the seeded file when it is missing, loads it, and leaves
  // no input or output definition selected. When the file cannot be made or
  // read the table holds the standard definition. Never throws.
  DefinitionsLoadReport LoadAtStart(const std::filesystem::path& file);
  // Reads the file into the table (sound definitions only, at most 26), and
  // clears the selections. The table is left alone when the file cannot be
  // read; a file without any sound definition gives the standard one.
  DefinitionsLoadReport Load(const std::filesystem::path& file);
  // Load on the bytes of a file already read; file names it in the report.
  DefinitionsLoadReport LoadBytes(std::string_view bytes, const std::filesystem::path& file);
  // Writes the whole table; the old file is replaced only once the new one is
  // complete. False, with the reason in error, when it could not be written.
  bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
  // The bytes Save writes.
  std::string SaveText() const;

  // The editor's "Accept and Continue" at a table position: in mode 'I' the
  // position becomes the selected input and its definition is copied into the
  // active input; 'O' likewise for output; 'M' changes neither. False when the
  // position lies outside the table (nothing changes then).
  bool Accept(int position);

  // Job set-up. Batch mode: both active definitions get the standard list and
  // ",", keeping their header, include flag and lat/long form.
  void InstallBatchLists();
  // Maptech source: the active input gets its reading list and ",".
  void InstallMaptechSource();
  // Waypoints+ source: the active input gets its reading list and ",".
  void InstallWaypointsSource();
  // Waypoints+ target: the active output gets its writing list, "," and form 1.
  void InstallWaypointsTarget();
  // End of a job whose source was Maptech or Waypoints+ or whose target was
  // Waypoints+: the active input's list is emptied and its delimiter becomes a
  // blank; AngleFormat is emptied and LatLongFormEnabled cleared.
  void ClearAfterExchangeJob(JobSettings& job);

 private:
  std::vector<DelimFormat> formats_;
};

}  // namespace trevo
