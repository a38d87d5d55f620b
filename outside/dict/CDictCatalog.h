// The dictionaries found in a list of folders, opened on first use and kept open.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/dict/CDictdDictionary.h"

namespace NmDict {

struct SLookupResult {
  bool haveDictionary = false;  // some dictionary of the language could be opened
  bool damaged = false;         // the language has dictionaries, but none of them opens
  std::vector<SArticle> articles;
  size_t leftOut = 0;  // articles past the look-up's bound, not read
};

class CDictCatalog {
 public:
  // Folders in the order they are searched; a dictionary name found in an earlier folder hides the
  // same name in a later one. Forgets what was opened before.
  void SetFolders(const std::vector<std::string>& folders);
  const std::vector<std::string>& Folders() const { return m_Folders; }

  // Names of the dictionaries of a language, sorted: "en" gives "eng-deu", "eng-fra", and also
  // "freedict-eng-deu" as Debian's dict-freedict packages name their files.
  std::vector<std::string> NamesFor(const std::string& langCode);
  // The open dictionaries of a language; one that cannot be opened is logged once and left out.
  std::vector<CDictdDictionary*> DictionariesFor(const std::string& langCode);

  // The articles of the word in every dictionary of the language, in turn; with a bound, only as
  // much as it leaves (see CDictdDictionary::Lookup), the rest counted in leftOut.
  SLookupResult Lookup(const QString& word, const std::string& langCode, SReadBound* bound = nullptr);

 private:
  struct SFound {
    std::string indexPath;
    std::string dataPath;
  };
  void Scan();

  std::vector<std::string> m_Folders;
  bool m_Scanned = false;
  std::map<std::string, SFound> m_Found;  // by dictionary name
  std::map<std::string, std::unique_ptr<CDictdDictionary>> m_Open;  // null: failed to open
};

}  // namespace NmDict
