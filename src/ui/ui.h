#pragma once
// The one way the parts below the windows reach the user: message boxes,
// file dialogs, the printer set-up, the modal windows, the main window, the
// busy pointer, help and the engine's projection chooser. The desktop program
// implements it with real windows; HeadlessUi serves runs without a display;
// tests use a scripted fake.

#include <optional>
#include <string>

#include "engine/engine.h"
#include "output/printer.h"

namespace trevo {

// The styles a message box comes in.
enum class BoxStyle {
  kOkOnly,
  kExclamation,      // OK with the exclamation mark
  kInformation,      // OK with the information mark
  kYesNo,
  kQuestionYesNo,    // Yes and No with the question mark
  kYesNoCancel,
};

enum class BoxAnswer { kOk, kYes, kNo, kCancel };

// What the user chose in the box of a point a file job could not convert.
enum class PointFailureChoice {
  kGoOn,         // OK: the job goes on, the next failure asks again
  kConvertRest,  // the job goes on without further boxes
  kStop,         // the job stops
};

// An open or save dialog. The filter is in the "Label|pattern|..." form.
struct FileDialogRequest {
  std::string Title;
  std::string FileName;       // preset name; may be empty
  std::string InitialFolder;  // used when FileName is empty; may be empty
  std::string Filter = "All Files (*.*)|*.*";
};

// The modal windows the program opens by name.
enum class ModalWindow {
  kKeyboardEntry,     // frmTrevoInput
  kResultGrid,        // frmTrevoOutput
  kDelimitedEditor,   // frmTrevoComDel
  kDeLormeOptions,
  kMaptechOptions,
  kWaypointName,
  kPointNumbering,    // frmTrevoDefPtNo
  kAbout,
  kInverse,           // frmTrevoInverse
};

// What every window model derives from, so that a modal window can be handed
// its model without this header knowing the model's type.
class WindowModel {
 public:
  virtual ~WindowModel() = default;
};

// Help contexts of the help pages.
constexpr int kHelpContents = 0;
constexpr int kHelpCommandLine = 10;

class Ui : public ProjectionChooser {
 public:
  // The answer the user gave: kOk for the OK-only styles.
  virtual BoxAnswer MessageBox(const std::string& text, const std::string& title,
                               BoxStyle style) = 0;
  // The chosen path, or nullopt when the user cancelled. The open dialog
  // accepts only an existing file; the save dialog asks before replacing one.
  virtual std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) = 0;
  // The printer set-up dialog; false when cancelled or when there is no printer.
  virtual bool PrinterSetup() = 0;
  // Shows a modal window over the main window and returns when it closes.
  // model is that window's model (nullptr for the About box); the window acts
  // on it as the user works.
  virtual void ShowModal(ModalWindow window, WindowModel* model) = 0;
  // Shows the main window (also when leaving batch mode).
  virtual void ShowMainWindow() = 0;
  // The busy (hourglass) pointer on or off.
  virtual void SetBusy(bool busy) = 0;
  // Opens the help at a context (kHelpContents for the contents).
  virtual void ShowHelp(int context) = 0;
  // The box of a point a file job could not convert (text names the point and
  // the engine's reason). With offerChoice (from the second failure of a job
  // on) the box also lets the user stop the job or convert the rest without
  // further boxes; without it, it is the plain OK box.
  virtual PointFailureChoice PointFailed(const std::string& text, const std::string& title,
                                         bool /*offerChoice*/) {
    MessageBox(text, title, BoxStyle::kOkOnly);
    return PointFailureChoice::kGoOn;
  }
  // True when windows can be shown at all; a headless run answers false.
  virtual bool HasWindows() const = 0;

  // The printer the report prints on (chosen in the printer set-up), or
  // nullptr when there is none.
  virtual Printer* ReportPrinter() { return nullptr; }

  // A file job's progress: called with the number of points converted so far
  // while the job runs, and with -1 when it has ended. The windows keep
  // repainting meanwhile, but take no other command.
  virtual void JobProgress(int /*pointsConverted*/, int /*percentRead*/ = -1) {}
  // True when the user has stopped the job or closed the program during it:
  // the job stops at the next point and closes its files.
  virtual bool JobCancelled() { return false; }
  // True when the program is closing (the main window was closed): a stopped
  // job then shows nothing more.
  virtual bool ClosingProgram() { return false; }
};

}  // namespace trevo
