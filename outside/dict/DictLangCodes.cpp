/*
 * Maps language codes to the prefixes that dictionary names start with, from one constant table.
 * DictNamePrefixes normalises the code with Lower and then goes by its length, while
 * KnownLangCodes lists the first column of the same table.
 */
#include "outside/dict/DictLangCodes.h"

#include <cctype>
#include <cstring>

namespace NmDict {
namespace {

struct SLangRow {
  const char* two;
  const char* three;  // space-separated when a language goes by more than one
};

// Sorted by the two-letter code.
const SLangRow kRows[] = {
    {"af", "afr"}, {"ar", "ara"}, {"bg", "bul"}, {"br", "bre"}, {"ca", "cat"}, {"cs", "ces"},
    {"cy", "cym"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"}, {"eo", "epo"},
    {"es", "spa"}, {"et", "est"}, {"eu", "eus"}, {"fa", "fas"}, {"fi", "fin"}, {"fr", "fra"},
    {"ga", "gle"}, {"gd", "gla"}, {"he", "heb"}, {"hi", "hin"}, {"hr", "hrv"}, {"hu", "hun"},
    {"hy", "hye"}, {"id", "ind"}, {"is", "isl"}, {"it", "ita"}, {"ja", "jpn"}, {"ka", "kat"},
    {"ko", "kor"}, {"ku", "kur"}, {"la", "lat"}, {"lt", "lit"}, {"lv", "lav"}, {"mk", "mkd"},
    {"ms", "msa"}, {"nb", "nob"}, {"nl", "nld"}, {"nn", "nno"}, {"no", "nor nob nno"},
    {"oc", "oci"}, {"pl", "pol"}, {"pt", "por"}, {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"},
    {"sl", "slv"}, {"sq", "sqi"}, {"sr", "srp"}, {"sv", "swe"}, {"sw", "swa swh"}, {"th", "tha"},
    {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"}, {"zh", "zho cmn"},
};

// One character that is not a letter empties the whole result, so "e1" gives no prefixes at all.
std::string Lower(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (!std::isalpha(static_cast<unsigned char>(c)))
      return std::string();
    out += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::vector<std::string> DictNamePrefixes(const std::string& langCode) {
  const std::string code = Lower(langCode);
  std::vector<std::string> out;
  if (code.size() == 3) {
    // Not looked up in kRows, so a code the table lacks passes too.
    out.push_back(code);
  } else if (code.size() == 2) {
    for (const SLangRow& row : kRows) {
      if (code != row.two)
        continue;
      const char* p = row.three;
      while (*p) {
        // Cuts the field at its spaces, one code at a time: "no" gives "nor", "nob" and "nno", in
        // that order.
        const size_t n = std::strcspn(p, " ");
        out.emplace_back(p, n);
        p += n;
        while (*p == ' ') ++p;
      }
      break;
    }
  }
  return out;
}

std::vector<std::string> KnownLangCodes() {
  std::vector<std::string> out;
  // The result has the order of the rows, so a new row has to go in at its sorted place.
  for (const SLangRow& row : kRows)
    out.push_back(row.two);
  return out;
}

}  // namespace NmDict
