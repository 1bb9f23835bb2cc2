#pragma once
// Display-free controls of the window models. Each keeps what a window shows
// (text, list items and selection, checked, enabled, visible, caption, tool
// tip) and the rule its window attached to it. Setting a value from code runs
// that rule exactly as the user's action would, and only when the value
// changes: re-selecting the selected item or giving a box its own text does
// nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trevo {

struct Control {
  std::string Caption;
  std::string ToolTip;
  bool Enabled = true;
  bool Visible = true;
};

using Frame = Control;
using Label = Control;

// A command button or a menu item.
struct Button : Control {
  std::function<void()> OnClick;
  void Click() {
    if (OnClick) OnClick();
  }
};

class TextBox : public Control {
 public:
  const std::string& Text() const { return text_; }
  // Runs OnChange when the text differs from the one held.
  void SetText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    if (OnChange) OnChange();
  }
  void Click() {
    if (OnClick) OnClick();
  }

  int SelStart = 0;           // the text cursor, 0-based
  bool AcceptsDrops = false;
  std::function<void()> OnChange;
  std::function<void()> OnClick;

 private:
  std::string text_;
};

class ListBox : public Control {
 public:
  std::vector<std::string> Items;

  int ListIndex() const { return index_; }
  int ListCount() const { return static_cast<int>(Items.size()); }
  // -1 clears the selection. An index beyond the list selects nothing new and
  // answers false. OnClick runs when the selection changes.
  bool SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) return false;
    if (index == index_) return true;
    index_ = index;
    if (OnClick) OnClick();
    return true;
  }
  std::string Text() const { return index_ >= 0 ? Items[static_cast<std::size_t>(index_)] : ""; }

  std::function<void()> OnClick;

 private:
  int index_ = -1;
};

class CheckBox : public Control {
 public:
  bool Value() const { return value_; }
  void SetValue(bool value) {
    if (value == value_) return;
    value_ = value;
    if (OnClick) OnClick();
  }
  std::function<void()> OnClick;

 private:
  bool value_ = false;
};

class OptionButton;

// Option buttons of one frame: at most one is selected.
class OptionGroup {
 public:
  void Add(OptionButton& button) { members_.push_back(&button); }
  const std::vector<OptionButton*>& Members() const { return members_; }
  // No button selected; no rule runs.
  void Clear();

 private:
  std::vector<OptionButton*> members_;
};

class OptionButton : public Control {
 public:
  bool Value() const { return value_; }
  // Selecting clears the others of the group and runs OnClick when the button
  // was not selected before; clearing runs nothing.
  void SetValue(bool value) {
    if (value == value_) return;
    if (value && group_) {
      for (OptionButton* other : group_->Members()) other->value_ = false;
    }
    value_ = value;
    if (value && OnClick) OnClick();
  }
  void JoinGroup(OptionGroup& group) {
    group_ = &group;
    group.Add(*this);
  }
  std::function<void()> OnClick;

 private:
  bool value_ = false;
  OptionGroup* group_ = nullptr;
};

inline void OptionGroup::Clear() {
  for (OptionButton* b : members_) b->SetValue(false);
}

}  // namespace trevo
