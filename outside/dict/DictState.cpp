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

SLookupResult LookupWord(CDictCatalog& catalog, const QString& word, const std::string& langCode) {
  SLookupResult result;
  for (const QString& form : LookupForms(word)) {
    result = catalog.Lookup(form, langCode);
    if (!result.haveDictionary || !result.articles.empty())
      break;
  }
  return result;
}

QString ArticlesHtml(const std::vector<SArticle>& articles) {
  QString html;
  for (const SArticle& a : articles) {
    if (!html.isEmpty())
      html += "<hr>";
    html += "<p><small>" + a.dictName.toHtmlEscaped() + "</small></p>";
    QString body = a.text.toHtmlEscaped();
    body.replace('\n', "<br>");
    html += "<p>" + body + "</p>";
  }
  return html;
}

}  // namespace NmDict
