// What the dictionary library keeps between its entries: the program's folders and main window,
// the dictionaries found, and the folders searched for them.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "AppServices.h"
#include "outside/dict/CDictCatalog.h"

namespace NmDict {

class CDictLookup;

// The folder of the system's dictd dictionaries: $TELLIMOR_DICTD_DIR when set (tests point it at a
// folder of their own), else /usr/share/dictd.
std::string SystemDictFolder();

class CDictState {
 public:
  static CDictState& Get();

  // Searches dataDir/dict/ first, then the system folder. Null: the system folder only.
  void SetAppDirs(NiDll::NiDict::IAppDirs* appDirs);
  void SetMainWindow(QWidget* w) { m_pMainWnd = w; }
  QWidget* MainWindow() const { return m_pMainWnd.data(); }

  CDictCatalog& Catalog() { return m_Catalog; }
  CDictLookup& Lookup();

  // "No dictionary installed for \"%1\"."
  static QString NoDictionaryText(const QString& langCode);
  // "The dictionary for \"%1\" is damaged and cannot be read."
  static QString DamagedDictionaryText(const QString& langCode);
  // Why a look-up has nothing to show: no dictionary or a damaged one.
  static QString UnavailableText(const SLookupResult& r, const QString& langCode);

 private:
  CDictState();
  CDictCatalog m_Catalog;
  QPointer<QWidget> m_pMainWnd;
};

// The look-up of a word for display: every form of the word in turn until one has an article.
// Each reads at most kMaxShownTextBytes of articles, each article at most kMaxShownArticleBytes;
// all forms together read at most kMaxReadArticles articles for kMaxLookupWork bytes of work. The
// articles past that are only counted.
SLookupResult LookupWord(CDictCatalog& catalog, const QString& word, const std::string& langCode);

// Most articles one look-up reads: more than a pop-up's text can show of any real headword.
constexpr size_t kMaxReadArticles = 256;

// Most work of one look-up's reads, the bytes read from the data files and inflated: a hover over
// a headword of tens of thousands of entries reads a few MB at most.
constexpr uint64_t kMaxLookupWork = 4u << 20;

// Most of one article that is shown, in UTF-8 bytes; a longer one is cut and ends in "…".
constexpr int kMaxShownArticleBytes = 64 * 1024;

// Most of the whole text of one look-up, in UTF-8 bytes: one article's most, with room for its
// dictionary's name and the line on articles left out.
constexpr int kMaxShownTextBytes = kMaxShownArticleBytes + 1024;

// Articles as plain text for a label or a text view: each under its dictionary's name, in all at
// most kMaxShownTextBytes; the article at the bound, or one read cut, is cut there, and a last
// line says how many more were left out, leftOut not read among them.
QString ArticlesText(const std::vector<SArticle>& articles, size_t leftOut = 0);

}  // namespace NmDict
