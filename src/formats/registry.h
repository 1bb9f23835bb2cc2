#pragma once
// Every source and target format, one row each: its index (the position in
// the window's list, which saved command lines -SFn and -TFn name), the
// list's caption, the maker of its reader or writer, and what it can hold.
// The window's lists, the job's checks and the run loop all read these rows;
// a new format is its reader or writer and one row here.

#include <memory>
#include <span>

#include "core/state.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"

namespace trevo {

// How a refusal's box looks; kOkOnly is the plain box.
enum class RefusalBox { kOkOnly, kExclamation };

// A kind of projection a format refuses, with what the user is told. A null
// Text: the format takes it.
struct ProjectionRefusal {
  const char* Text = nullptr;
  RefusalBox Box = RefusalBox::kExclamation;
  explicit operator bool() const { return Text != nullptr; }
};

// The projections a file format cannot hold, tried in this order; the first
// that applies is the one the user sees.
struct ProjectionRules {
  ProjectionRefusal LatLong = {};
  ProjectionRefusal Utm = {};
  ProjectionRefusal StatePlaneInFeet = {};  // state plane coordinates in metres only
  ProjectionRefusal County = {};            // county map projections and project systems
};

using ReaderMaker = std::unique_ptr<SourceReader> (*)(const FormatJob&, DelimitedDefinitions&);
using WriterMaker = std::unique_ptr<TargetWriter> (*)(const FormatJob&, DelimitedDefinitions&);

struct SourceFormatRow {
  int Index;
  const char* Caption;
  // Null for the keyboard (read by the job itself) and the database jobs.
  ReaderMaker Make;
  // A database batch job: whole input files to whole output files, with no
  // reader of points; its own frame in the window.
  bool DatabaseJob;
  // Lines of a delimited layout, which the run loop can read in blocks.
  bool DelimitedLayout;
  // NAD83 latitudes and longitudes and nothing else.
  bool Nad83LatLongOnly;
  ProjectionRules Refuses;
  // The name in the command line's help where the caption is too long for
  // its columns; null: the caption.
  const char* HelpName = nullptr;
  // The form its latitudes and longitudes are always in, whatever the
  // window's lat/long form says: 'S' packed degrees, minutes and seconds,
  // 'D' decimal degrees; 0 the job's form.
  char LatLongForm = 0;
  // The delimited layout of its own it is read with (the exchange files);
  // null: none.
  void (DelimitedDefinitions::*OwnLayout)() = nullptr;
};

struct TargetFormatRow {
  int Index;
  const char* Caption;
  // Null for the screen (written by the job itself) and the database jobs.
  WriterMaker Make;
  bool DatabaseJob;
  bool Nad83LatLongOnly;
  // Checked before the file names.
  ProjectionRules Refuses;
  // Latitudes and longitudes, checked after the file names: a format whose
  // makers' documents doubt them asks the user this question first (a run
  // without anybody at the keyboard goes on); one that cannot hold them is
  // refused with LatLongLate.
  const char* LatLongQuestion;
  ProjectionRefusal LatLongLate;
  const char* HelpName = nullptr;  // as SourceFormatRow::HelpName
  // Written with a delimited layout of its own, put back after the job.
  bool OwnLayout = false;
};

std::span<const SourceFormatRow> SourceFormats();
std::span<const TargetFormatRow> TargetFormats();

// The row of a format index; nullptr outside the lists.
const SourceFormatRow* SourceFormatAt(int index);
const TargetFormatRow* TargetFormatAt(int index);

// A reader (or writer) for one job; nullptr when this build cannot read (or
// write) the format. Keyboard and screen are handled by the job itself and
// also answer nullptr. Every writer made for a job writes as the others do:
// a job that makes the lines of its points on several threads makes one for
// each.
std::unique_ptr<SourceReader> MakeSourceReader(int sourceFormat, const FormatJob& job,
                                               DelimitedDefinitions& definitions);
std::unique_ptr<TargetWriter> MakeTargetWriter(int targetFormat, const FormatJob& job,
                                               DelimitedDefinitions& definitions);

// True when the job can read the source or write the target of that index.
bool CanReadSource(int sourceFormat);
bool CanWriteTarget(int targetFormat);

}  // namespace trevo
