/*
 * Keeps the library's one shared state and turns a word into the text shown for it. CDictState
 * owns the catalog, whose folder list is replaced whole whenever the application's directories are
 * set. A look-up passes through LookupWord, which tries the word's forms against that catalog
 * under one budget. ArticlesText then joins the articles found into a string of bounded size, and
 * UnavailableText supplies the message when there was no dictionary to read.
 */
#include "outside/dict/DictState.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "outside/dict/CDictLookup.h"
#include "outside/dict/HoverWord.h"

namespace NmDict {

std::string SystemDictFolder() {
  const char* env = std::getenv("TELLIMOR_DICTD_DIR");
  // A variable that is set but empty counts as unset, so the folder is never an empty path.
  return env && *env ? std::string(env) : std::string("/usr/share/dictd");
}

CDictState& CDictState::Get() {
  static CDictState s_state;
  return s_state;
}

// Look-ups made before SetAppDirs is called already find the system's dictionaries.
CDictState::CDictState() { m_Catalog.SetFolders({SystemDictFolder()}); }

CDictLookup& CDictState::Lookup() {
  static CDictLookup s_lookup;
  return s_lookup;
}

void CDictState::SetAppDirs(NiDll::NiDict::IAppDirs* appDirs) {
  std::vector<std::string> folders;
  if (appDirs) {
    QString data = appDirs->GetDataDir();
    // The data directory may come with backslashes and with or without a final slash; both are
    // evened out before "dict" is appended.
    data.replace('\\', '/');
    if (!data.isEmpty()) {
      if (!data.endsWith('/'))
        data += '/';
      folders.push_back((data + "dict").toStdString());
    }
  }
  folders.push_back(SystemDictFolder());
  m_Catalog.SetFolders(folders);
}

QString CDictState::NoDictionaryText(const QString& langCode) {
  return QCoreApplication::translate("Dict", "No dictionary installed for \"%1\".").arg(langCode);
}

QString CDictState::DamagedDictionaryText(const QString& langCode) {
  return QCoreApplication::translate("Dict", "The dictionary for \"%1\" is damaged and cannot be read.").arg(langCode);
}

QString CDictState::UnavailableText(const SLookupResult& r, const QString& langCode) {
  return r.damaged ? DamagedDictionaryText(langCode) : NoDictionaryText(langCode);
}

// The size limits start afresh for each form, while reads and work carry over what the previous
// form left, so three forms cost no more than one. A result with leftOut but no articles also ends
// the loop: the form has entries, only the budget kept them unread. An empty word has no forms and
// gives a default result without asking the catalog.
SLookupResult LookupWord(CDictCatalog& catalog, const QString& word, const std::string& langCode) {
  SLookupResult result;
  size_t reads = kMaxReadArticles;
  uint64_t work = kMaxLookupWork;
  for (const QString& form : LookupForms(word)) {
    SReadBound bound;
    bound.article = kMaxShownArticleBytes;
    bound.left = kMaxShownTextBytes;
    bound.reads = reads;
    bound.work = work;
    result = catalog.Lookup(form, langCode, &bound);
    if (!result.haveDictionary || !result.articles.empty() || result.leftOut)
      break;
    reads = bound.reads;
    work = bound.work;
  }
  return result;
}

namespace {
// Room kept at the end for the line on articles left out.
constexpr int kLeftOutRoom = 128;

// At most maxBytes of text in UTF-8; a longer one, or the start of a longer article (cut), is cut
// and ends in "…".
QString ShownPart(const QString& text, int maxBytes, bool cut) {
  QByteArray utf8 = text.toUtf8();
  if (utf8.size() <= maxBytes)
    return cut ? text + QChar(0x2026) : text;
  // The byte at this position is the first one dropped. If it is a continuation byte (10xxxxxx),
  // the cut moves back to the character's lead byte: for "ä" (C3 A4) cut before A4, both bytes go.
  // The "…" comes on top of maxBytes, which is why the caller sets its bytes aside.
  int at = maxBytes;
  while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80)
    --at;  // not inside a character
  utf8.truncate(at);
  return QString::fromUtf8(utf8) + QChar(0x2026);
}

QString LeftOutText(int n) {
  return n == 1 ? QCoreApplication::translate("Dict", "1 more article was left out.")
                : QCoreApplication::translate("Dict", "%1 more articles were left out.").arg(n);
}
}  // namespace

QString ArticlesText(const std::vector<SArticle>& articles, size_t leftOut) {
  static_assert(kMaxShownTextBytes > kMaxShownArticleBytes + kLeftOutRoom, "room for a name and the last line");
  const QString ellipsis(QChar(0x2026));
  const int ellipsisBytes = ellipsis.toUtf8().size();
  QString text;
  int bytes = 0;
  size_t shown = 0;
  for (; shown < articles.size(); ++shown) {
    const SArticle& a = articles[shown];
    const QString head = (text.isEmpty() ? QString() : QString("\n\n")) + a.dictName + "\n";
    const int headBytes = head.toUtf8().size();
    // the room left, less the name, a cut's "…" and the last line
    const int room = kMaxShownTextBytes - kLeftOutRoom - bytes - headBytes - ellipsisBytes;
    // With a first dictionary named "eng-deu" the room is 66560 - 128 - 0 - 8 - 3 = 66421, so the
    // article's own limit of 65536 applies. If that article is cut, 65547 bytes are used, and a
    // second one with a 10-byte head gets 66432 - 65547 - 10 - 3 = 872.
    if (room < kLeftOutRoom)
      break;  // no slice of a few characters
    const QString part = ShownPart(a.text, std::min(kMaxShownArticleBytes, room), a.cut);
    text += head + part;
    bytes += headBytes + part.toUtf8().size();
  }
  // Articles read but not reached by the loop join those the catalog had only counted, so the last
  // line gives one total.
  leftOut += articles.size() - shown;
  if (leftOut)
    text += (text.isEmpty() ? QString() : QString("\n\n")) + LeftOutText(int(std::min<size_t>(leftOut, INT_MAX)));
  return text;
}

}  // namespace NmDict
