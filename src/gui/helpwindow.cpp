#include "gui/helpwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/cmdhelp.h"
#include "gui/cp1252.h"
#include "ui/ui.h"

namespace trevo {

namespace {

constexpr char kCommandLinePage[] = "commandline.html";

struct Topic {
  int Context;
  const char* File;
};
constexpr Topic kTopics[] = {
    {kHelpContents, "index.html"},
    {kHelpCommandLine, kCommandLinePage},
};

}  // namespace

QString HelpTopicFile(int context) {
  for (const Topic& t : kTopics) {
    if (t.Context == context) return QString::fromLatin1(t.File);
  }
  return QString::fromLatin1(kTopics[0].File);
}

QString CommandLineHelpHtml() {
  return QStringLiteral(
             "<html><head><title>The command line</title></head><body>"
             "<p><a href=\"index.html\">Contents</a></p>"
             "<h1>The command line</h1><pre>") +
         FromCp1252(CommandLineHelpText()).toHtmlEscaped() +
         QStringLiteral("</pre></body></html>");
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::HtmlResource && name.fileName() == QLatin1String(kCommandLinePage))
    return CommandLineHelpHtml();
  return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(std::string folder) : folder_(std::move(folder)) {
  setWindowTitle(QStringLiteral("Trevo Help"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* contents = new QPushButton(QStringLiteral("&Contents"));
  auto* back = new QPushButton(QStringLiteral("&Back"));
  auto* forward = new QPushButton(QStringLiteral("&Forward"));
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addStretch();
  layout->addLayout(bar);
  browser_ = new HelpBrowser;
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({FromPath(folder_)});
  layout->addWidget(browser_);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(kHelpContents); });
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Trevo Help")
                                   : QStringLiteral("Trevo Help - ") + title);
  });
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(em * 90, fontMetrics().height() * 40);
}

bool HelpWindow::ShowTopic(int context) {
  const QString file = HelpTopicFile(context);
  const QString path = QDir(FromPath(folder_)).filePath(file);
  if (file != QLatin1String(kCommandLinePage) && !QFileInfo::exists(path)) return false;
  browser_->setSource(QUrl::fromLocalFile(path));
  return true;
}

}  // namespace trevo
