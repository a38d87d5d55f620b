/*
 * Finds dictionaries as pairs of an index and a data file, picks those of a language by the start
 * of their names, and answers look-ups from them. The folders are walked once, on the first
 * question, and each dictionary is opened when first asked for; both results are kept until
 * SetFolders clears them. A look-up runs through the names, then the open dictionaries, then their
 * articles.
 */
#include "outside/dict/CDictCatalog.h"

#include <filesystem>
#include <system_error>

#include "base/DbgGlobal.h"
#include "outside/dict/DictLangCodes.h"

namespace NmDict {
namespace fs = std::filesystem;

void CDictCatalog::SetFolders(const std::vector<std::string>& folders) {
  m_Folders = folders;
  m_Scanned = false;
  m_Found.clear();
  // Destroys the open dictionaries, so pointers given out by DictionariesFor end here.
  m_Open.clear();
}

void CDictCatalog::Scan() {
  if (m_Scanned)
    return;
  m_Scanned = true;
  for (const std::string& folder : m_Folders) {
    std::error_code ec;
    // A folder that can't be listed sets ec and is passed over. The checks in the body reuse ec,
    // but increment sets it anew before the loop tests it.
    fs::directory_iterator it(fs::u8path(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path p = it->path();
      if (p.extension() != ".index" || !it->is_regular_file(ec))
        continue;
      const std::string name = p.stem().u8string();
      // Entered only once its data file is found, so an index without data doesn't hide a complete
      // pair in a later folder.
      if (name.empty() || m_Found.count(name))
        continue;
      // the plain data is read directly; the compressed form only when there is no plain one
      for (const char* ext : {".dict", ".dict.dz"}) {
        const fs::path data = p.parent_path() / fs::u8path(name + ext);
        if (fs::is_regular_file(data, ec)) {
          m_Found[name] = SFound{p.u8string(), data.u8string()};
          break;
        }
      }
    }
  }
}

namespace {
// The language pair of a dictionary's name: Debian's packages call theirs "freedict-eng-deu".
std::string PairOfName(const std::string& name) {
  static const std::string kFreedict = "freedict-";
  return name.compare(0, kFreedict.size(), kFreedict) == 0 ? name.substr(kFreedict.size()) : name;
}
}  // namespace

std::vector<std::string> CDictCatalog::NamesFor(const std::string& langCode) {
  Scan();
  std::vector<std::string> out;
  for (const std::string& prefix : DictNamePrefixes(langCode)) {
    // The dash ends the language part: "eng-" takes "eng-deu" but not "engx-deu".
    const std::string start = prefix + "-";
    for (const auto& found : m_Found)
      if (PairOfName(found.first).compare(0, start.size(), start) == 0)
        out.push_back(found.first);
  }
  return out;
}

std::vector<CDictdDictionary*> CDictCatalog::DictionariesFor(const std::string& langCode) {
  std::vector<CDictdDictionary*> out;
  for (const std::string& name : NamesFor(langCode)) {
    auto open = m_Open.find(name);
    if (open == m_Open.end()) {
      const SFound& f = m_Found[name];
      auto dict = std::make_unique<CDictdDictionary>();
      std::string err;
      if (!dict->Open(name, f.indexPath, f.dataPath, &err)) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictCatalog::DictionariesFor",
               "%s cannot be used: %s\n", name.c_str(), err.c_str());
        dict.reset();
      }
      // A failure is stored as null, so it is neither tried nor logged again.
      open = m_Open.emplace(name, std::move(dict)).first;
    }
    if (open->second)
      out.push_back(open->second.get());
  }
  return out;
}

SLookupResult CDictCatalog::Lookup(const QString& word, const std::string& langCode, SReadBound* bound) {
  SLookupResult r;
  const std::vector<CDictdDictionary*> dicts = DictionariesFor(langCode);
  // Tells "none opens" from "none found", which also leaves dicts empty.
  r.damaged = dicts.empty() && !NamesFor(langCode).empty();
  for (CDictdDictionary* dict : dicts) {
    r.haveDictionary = true;
    std::vector<SArticle> found = dict->Lookup(word, bound);
    for (SArticle& a : found)
      r.articles.push_back(std::move(a));
  }
  // Taken after the loop, as one bound is shared by all the dictionaries.
  if (bound)
    r.leftOut = bound->leftOut;
  return r;
}

}  // namespace NmDict
