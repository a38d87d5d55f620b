/*
 * Hands web and mail links, and help pages on disk, to the desktop's default handler through
 * QDesktopServices. A link passes IsOpenableLink before OpenLink gives it away, while a help page
 * name is turned into an absolute path by HelpPagePath and probed before OpenHelpPage does.
 * ShowHelpPage adds a message box, whose text NoHelpText builds from the same path that was
 * probed.
 */
#include "shell/LinkOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "platform/PlatformEntry.h"

namespace NmAppShell {

const char* const kMakerNotice = "Tellimor is made by the Tellimor developers.";
const char* const kMakerWebAddress = "https://tellimor.example.org/";
const char* const kSupportMail = "support@tellimor.example.org";

const char* const kHelpDirName = "help/";
const char* const kHelpIndexPage = "index.html";
const char* const kHelpQuickStart = "1.Quick Start/1.QuickStart.htm";

bool IsOpenableLink(const QString& link) {
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  // Text without a scheme, such as a bare host name, still parses as a valid relative URL, so
  // validity alone does not refuse it.
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https") return !url.host().isEmpty();
  // In a mailto URL the address is the path; a form with slashes after the colon would put it in
  // the host part and is refused.
  if (scheme == "mailto") return url.path().contains('@') && url.host().isEmpty();
  return false;
}

bool OpenLink(const QString& link) {
  if (!IsOpenableLink(link)) {
    // A refused link can have any length, so the log line takes at most its first 200 characters.
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Mai, 0, "OpenLink", "link refused: %s\n",
           link.left(200).toUtf8().constData());
    return false;
  }
  QDesktopServices::openUrl(QUrl(link.trimmed(), QUrl::StrictMode));
  return true;
}

QString HelpPagePath(const QString& page) {
  return QFileInfo(GetAppDir() + kHelpDirName + page).absoluteFilePath();
}

bool OpenHelpPage(const QString& page) {
  const QString path = HelpPagePath(page);
  NmPlatform::SEntryInfo entry;
  // A folder of that name does exist but is not regular, so it counts as missing.
  if (NmPlatform::ProbeEntry(path.toUtf8().toStdString(), true, &entry) != 0 || !entry.regular) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Mai, 0, "OpenHelpPage", "help page missing: %s\n",
           path.toUtf8().constData());
    return false;
  }
  // The path goes through fromLocalFile, not the QUrl constructor, because characters such as '%'
  // or '#' in a folder name would otherwise be read as URL syntax.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  return true;
}

QString NoHelpText(const QString& page) {
  return QCoreApplication::translate("Help", "No help is installed.\n\nTellimor looks for its help page at:\n%1")
      .arg(HelpPagePath(page));
}

bool ShowHelpPage(QWidget* parent, const QString& page) {
  if (OpenHelpPage(page)) return true;
  NmPrompt::ShowBox(parent, QMessageBox::Information, QCoreApplication::translate("Help", "Help"), NoHelpText(page),
                    QMessageBox::Ok, QMessageBox::Ok);
  return false;
}

}  // namespace NmAppShell
