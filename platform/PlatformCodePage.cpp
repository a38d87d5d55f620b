/*
 * Maps the user's locale to a Windows code page number, and such a number to a charset name. The
 * environment supplies the locale name, its language part picks the page from a table, and only
 * Chinese also needs the region. Whatever matches nothing ends at 1252.
 */
#include "platform/PlatformCodePage.h"

#include <cstdlib>
#include <cstring>

namespace NmPlatform {

int AnsiCodePageForLocale(const std::string& locale) {
  // "ru_RU.UTF-8" gives "ru"; a name without a separator is taken whole.
  std::string lang = locale.substr(0, locale.find_first_of("_.@"));
  for (char& c : lang)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  // "zh_TW.UTF-8" gives "TW" and so 950, while plain "zh" has no region and gets 936.
  const std::string region = locale.size() > lang.size() + 1 && locale[lang.size()] == '_'
                                 ? locale.substr(lang.size() + 1, 2)
                                 : std::string();
  struct Row { const char* lang; int cp; };
  static const Row kRows[] = {
      {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
      {"ro", 1250}, {"sq", 1250}, {"bs", 1250},
      {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
      {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251},
      {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255}, {"iw", 1255},
      {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
      {"lt", 1257}, {"lv", 1257}, {"et", 1257}, {"vi", 1258}, {"th", 874},
      {"ja", 932}, {"ko", 949},
  };
  for (const Row& r : kRows)
    if (lang == r.lang) return r.cp;
  if (lang == "zh")
    return (region == "TW" || region == "HK" || region == "MO") ? 950 : 936;
  return 1252;
}

int AnsiCodePage() {
  // The POSIX order of precedence: LC_ALL overrides the others, LANG is the fallback. An empty
  // variable counts as unset.
  const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* v : vars) {
    const char* s = std::getenv(v);
    if (s && *s) return AnsiCodePageForLocale(s);
  }
  return 1252;
}

std::string AnsiCharsetName(int codePage) {
  switch (codePage) {
    case 932: return "SHIFT_JIS";
    case 936: return "GB18030";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 874: return "CP874";
    default: return "WINDOWS-" + std::to_string(codePage);
  }
}

const char* LocalCharset() { return "UTF-8"; }

}  // namespace NmPlatform
