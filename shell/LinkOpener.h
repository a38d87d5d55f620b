// Opens web and mail links and the program's help pages. Links go to the desktop's handler only
// for http, https and mailto; help pages are local files below the program folder's help/.
// Whatever is refused or missing is logged; a missing help page is also told in a box when the
// caller asks for it.
#pragma once

#include <QString>

class QWidget;

namespace NmAppShell {

// The maker's notice line, web address and support mail shown by the about box.
extern const char* const kMakerNotice;
extern const char* const kMakerWebAddress;
extern const char* const kSupportMail;

// The help folder below the program folder and its two pages.
extern const char* const kHelpDirName;     // "help/"
extern const char* const kHelpIndexPage;   // "index.html"
extern const char* const kHelpQuickStart;  // "1.Quick Start/1.QuickStart.htm"

// Whether the text is a link that may be opened: a valid http or https URL with a host, or a
// mailto URL with an address.
bool IsOpenableLink(const QString& link);
// Hands an openable link to the desktop; anything else is logged. True when it was handed on.
bool OpenLink(const QString& link);
// The absolute path of a help page (relative to help/ in the program folder).
QString HelpPagePath(const QString& page);
// Opens the help page by its absolute path as a local file; a missing page writes one log line.
// True when it was handed on.
bool OpenHelpPage(const QString& page);
// The text of the box that tells that no help is installed: it names the page's full path.
QString NoHelpText(const QString& page);
// Opens the help page as OpenHelpPage does; a missing page also shows a box over parent that
// says that no help is installed and where its page is looked for.
bool ShowHelpPage(QWidget* parent, const QString& page);

}  // namespace NmAppShell
