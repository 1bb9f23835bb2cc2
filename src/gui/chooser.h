#pragma once
// The engine's projection chooser: the catalogue by code and name with a
// filter box, opening on the side's current code; and the editor of the
// user-defined project (code 263, always on NAD27).

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace trevo {

class ProjectionChooserDialog : public QDialog {
  Q_OBJECT
 public:
  ProjectionChooserDialog(const std::vector<ProjectionEntry>& entries, int16_t current,
                          const std::string& title, const UserProject& project, QWidget* parent);

  // The code of the chosen row; the opening code when none is chosen.
  int16_t PickedCode() const;
  bool ProjectChanged() const { return projectChanged_; }
  const UserProject& Project() const { return project_; }

  // Shows only the rows whose code or name holds the text.
  void Filter(const QString& text);
  // Selects the row of a code; false when the list has none.
  bool SelectCode(int16_t code);
  // Opens the user-defined project editor; true when the project was changed.
  bool EditUserProject();

  QLineEdit* filter;
  QTreeWidget* list;
  QPushButton* editProject;

 protected:
  void accept() override;

 private:
  int16_t current_;
  UserProject project_;
  bool projectChanged_ = false;
};

// The user-defined project's parameters as the editor shows them: texts that
// the core reads and writes, so that "." is the decimal separator whatever the
// locale.
struct UserProjectTexts {
  std::string Name;
  std::string Method;  // "tmerc" or "lcc"
  std::string OriginLatitude, CentralMeridian, StandardParallel1, StandardParallel2;
  std::string ScaleFactor, FalseEasting, FalseNorthing;
  bool Meters = false;

  static UserProjectTexts From(const UserProject& project);
  // The project the texts describe, or the reason they describe none.
  std::optional<UserProject> Read(std::string& error) const;
};

class UserProjectDialog : public QDialog {
  Q_OBJECT
 public:
  UserProjectDialog(const UserProject& project, QWidget* parent);
  const UserProject& Project() const { return project_; }
  UserProjectTexts Texts() const;

  QLineEdit *name, *originLatitude, *centralMeridian, *standardParallel1, *standardParallel2,
      *scaleFactor, *falseEasting, *falseNorthing;
  QComboBox* method;
  QRadioButton *feet, *meters;

 protected:
  void accept() override;

 private:
  void MethodChanged();
  UserProject project_;
};

}  // namespace trevo
