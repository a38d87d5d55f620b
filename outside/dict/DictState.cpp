#include "outside/dict/DictState.h"

#include <QCoreApplication>

#include <cstdlib>

#include "outside/dict/CDictLookup.h"
#include "outside/dict/HoverWord.h"

namespace NmDict {

std::string SystemDictFolder() {
  const char* env = std::getenv("TELLIMOR_DICTD_DIR");
  return env && *env ? std::string(env) : std::string("/usr/share/dictd");
}

CDictState& CDictState::Get() {
  static CDictState s_state;
  return s_state;
}

CDictState::CDictState() { m_Catalog.SetFolders({SystemDictFolder()}); }

CDictLookup& CDictState::Lookup() {
  static CDictLookup s_lookup;
  return s_lookup;
}

void CDictState::SetAppDirs(NiDll::NiDict::IAppDirs* appDirs) {
  std::vector<std::string> folders;
  if (appDirs) {
    QString data = appDirs->GetDataDir();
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

SLookupResult LookupWord(CDictCatalog& catalog, const QString& word, const std::string& langCode) {
  SLookupResult result;
  for (const QString& form : LookupForms(word)) {
    result = catalog.Lookup(form, langCode);
    if (!result.haveDictionary || !result.articles.empty())
      break;
  }
  return result;
}

namespace {
QString ShownPart(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  if (utf8.size() <= kMaxShownArticleBytes)
    return text;
  int cut = kMaxShownArticleBytes;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a character
  utf8.truncate(cut);
  return QString::fromUtf8(utf8) + QChar(0x2026);
}
}  // namespace

QString ArticlesText(const std::vector<SArticle>& articles) {
  QString text;
  for (const SArticle& a : articles) {
    if (!text.isEmpty())
      text += "\n\n";
    text += a.dictName + "\n" + ShownPart(a.text);
  }
  return text;
}

}  // namespace NmDict
