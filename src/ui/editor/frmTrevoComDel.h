#pragma once
// What the run loop hands the delimited format editor when a job with a
// delimited source or target starts: the mode and the table. The editor
// window works on the table and says whether the user accepted a definition
// (which makes it the active one) or cancelled the job.

#include "formats/delimited/definitions.h"
#include "ui/ui.h"

namespace trevo {

class frmTrevoComDel : public WindowModel {
 public:
  explicit frmTrevoComDel(DelimitedDefinitions& definitions) : Definitions(definitions) {}

  DelimitedDefinitions& Definitions;
  char Mode = DelimitedDefinitions::kModeInput;
  // Set by the editor window when it was shown and closed.
  bool Shown = false;
  bool Accepted = false;

  // Opens the request for one side of a job.
  void Open(char mode) {
    Mode = mode;
    Definitions.EditorMode = mode;
    Shown = false;
    Accepted = false;
  }
  // The editor's "Accept and Continue" at a table position.
  bool Accept(int position) {
    Shown = true;
    Accepted = Definitions.Accept(position);
    return Accepted;
  }
  void Cancel() {
    Shown = true;
    Accepted = false;
  }
};

}  // namespace trevo
