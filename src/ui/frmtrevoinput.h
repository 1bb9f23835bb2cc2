#pragma once
// The keyboard entry window's model: one point typed by the user. The view
// mirrors the boxes and labels and calls Convert() or Done(); the run loop
// reads the values once the window has closed.

#include <optional>
#include <string>

#include "core/state.h"
#include "ui/ui.h"

namespace trevo {

// A box the window must show before it stays open.
struct EntryMessage {
  std::string Text;
  std::string Title;      // "Data entry error"
  enum class Focus { kLatNorthY, kLongEastX } FocusBox = Focus::kLatNorthY;
};

class frmTrevoInput : public WindowModel {
 public:
  // Prepares the window for the next point: empty boxes, labels and hints for
  // the job's source side.
  // Opens the window for the next point of job. keepTyped: the values
  // typed last stay in their boxes for correction (the point did not
  // convert).
  void Open(const JobSettings& job, bool keepTyped = false);

  // Box texts as the user typed them.
  std::string txtPointName;
  std::string txtPointNumber;
  std::string txtZC;  // orthometric height (elevation)
  std::string txtHG;  // geoid height
  std::string txtHE;  // ellipsoid height
  const std::string& txtLatNorthY() const { return latNorthY_; }
  const std::string& txtLongEastX() const { return longEastX_; }
  // Setting the first box runs its change rule: a pasted "Y,X" pair is split
  // into the two boxes at the first comma.
  void SetLatNorthY(const std::string& text);
  void SetLongEastX(const std::string& text) { longEastX_ = text; }

  // Labels and hints.
  std::string Caption = " Trevo Keyboard Coordinate Entry";
  std::string lblLatNorthY;   // "Latitude" or "North/Y"
  std::string lblLongEastX;   // "Longitude" or "East/X"
  std::string lblLatNYUnits;  // the input-form hint
  std::string lblInProj;      // projection name " : " datum
  std::string lblUnits;       // the height boxes' unit: "(m)" or "(ft)"

  // Convert: the checks; nullopt means the window closes and the values
  // below hold the point.
  std::optional<EntryMessage> Convert();
  // Done: the window closes and the keyboard job ends.
  void Done() { DoneFlag = 1; }

  // Values kept after the window closes.
  int DoneFlag = 0;
  // Set when Convert passed its checks and closed the window.
  bool Converted = false;
  std::string PointName;
  std::string PointNumber;
  std::string LatNorthYText;
  std::string LongEastXText;
  double Elevation = 0;
  double EllipsoidHeight = 0;
  double GeoidHeight = 0;

  // Copies the kept values into the point record, as the point loop does.
  void CopyTo(PointRecord& point) const;

 private:
  std::string latNorthY_;
  std::string longEastX_;
};

}  // namespace trevo
