#pragma once
// The About box: the program's title, version, description, support
// information and disclaimer, closed by its OK button.

#include <QDialog>

namespace trevo {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent);
};

// The texts of the About box.
QString AboutTitle();
QString AboutVersion();
QString AboutDescription();
QString AboutSupport();
QString AboutDisclaimer();
// What "trevo --version" prints: the versions and the data files in use.
QString AboutSources();

}  // namespace trevo
