#pragma once
// The help window: the bundled HTML pages in a browser with contents, back
// and forward. The command-line topic (context 10) is made from the same
// text that "-h" prints, so that the two never differ.

#include <QTextBrowser>
#include <QWidget>
#include <string>

namespace trevo {

// The page of a help context; the contents for a context without a page.
QString HelpTopicFile(int context);

class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
};

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(std::string folder);
  // False when the help pages are missing.
  bool ShowTopic(int context);
  HelpBrowser* Browser() const { return browser_; }

 private:
  std::string folder_;
  HelpBrowser* browser_;
};

// The command-line topic as HTML.
QString CommandLineHelpHtml();

}  // namespace trevo
