/*
 * Turns two constant source tables into translated lists of language codes and proficiency levels,
 * and answers lookups by position or by code. BuildLangTables and BuildProfcyTable each run once,
 * behind a function-local static, and fill lists that pair an ordered array for index access with
 * a map for code access. The class methods are thin fronts: they pick a list and mostly pass it to
 * EntryAt or NameOf, which report 0 or -1. Names are translated during the build, so a translator
 * has to be installed before the first call; one installed later does not change them.
 */
#include "base/LangTable.h"

#include <QCoreApplication>
#include <QVector>
#include <algorithm>
#include <map>

namespace NmAppBase {
namespace NmLang {

namespace {

// One row as compiled in. A row of level 2 ends up in three lists, one of level 0 only in the full
// list. The name is still the English source text here, because QT_TRANSLATE_NOOP just marks it
// for the translation tools.
struct SLangRow {
  const char* code;
  int level;
  const char* name;
};

// Source rows; "--" ends the table. Nine codes appear twice under two names.
const SLangRow kLangRows[] = {
    {"ab", 0, QT_TRANSLATE_NOOP("Lang", "Abkhazian")},
    {"aa", 0, QT_TRANSLATE_NOOP("Lang", "Afar")},
    {"af", 1, QT_TRANSLATE_NOOP("Lang", "Afrikaans")},
    {"ak", 0, QT_TRANSLATE_NOOP("Lang", "Akan")},
    {"sq", 1, QT_TRANSLATE_NOOP("Lang", "Albanian")},
    {"am", 0, QT_TRANSLATE_NOOP("Lang", "Amharic")},
    {"ar", 2, QT_TRANSLATE_NOOP("Lang", "Arabic")},
    {"an", 0, QT_TRANSLATE_NOOP("Lang", "Aragonese")},
    {"hy", 1, QT_TRANSLATE_NOOP("Lang", "Armenian")},
    {"as", 0, QT_TRANSLATE_NOOP("Lang", "Assamese")},
    {"av", 0, QT_TRANSLATE_NOOP("Lang", "Avaric")},
    {"ae", 0, QT_TRANSLATE_NOOP("Lang", "Avestan")},
    {"ay", 0, QT_TRANSLATE_NOOP("Lang", "Aymara")},
    {"az", 1, QT_TRANSLATE_NOOP("Lang", "Azerbaijani")},
    {"bm", 0, QT_TRANSLATE_NOOP("Lang", "Bambara")},
    {"ba", 0, QT_TRANSLATE_NOOP("Lang", "Bashkir")},
    {"eu", 1, QT_TRANSLATE_NOOP("Lang", "Basque")},
    {"be", 1, QT_TRANSLATE_NOOP("Lang", "Belarusian")},
    {"bn", 0, QT_TRANSLATE_NOOP("Lang", "Bengali")},
    {"bh", 0, QT_TRANSLATE_NOOP("Lang", "Bihari, Maithili")},
    {"bi", 0, QT_TRANSLATE_NOOP("Lang", "Bislama")},
    {"nb", 0, QT_TRANSLATE_NOOP("Lang", "Bokmal, Norwegian")},
    {"bs", 0, QT_TRANSLATE_NOOP("Lang", "Bosnian")},
    {"br", 0, QT_TRANSLATE_NOOP("Lang", "Breton")},
    {"bg", 1, QT_TRANSLATE_NOOP("Lang", "Bulgarian")},
    {"my", 0, QT_TRANSLATE_NOOP("Lang", "Burmese")},
    {"ca", 1, QT_TRANSLATE_NOOP("Lang", "Catalan, Valencian")},
    {"km", 0, QT_TRANSLATE_NOOP("Lang", "Cambodian")},
    {"ch", 0, QT_TRANSLATE_NOOP("Lang", "Chamorro")},
    {"ce", 0, QT_TRANSLATE_NOOP("Lang", "Chechen")},
    {"ny", 0, QT_TRANSLATE_NOOP("Lang", "Chewa, Chichewa")},
    {"zh", 2, QT_TRANSLATE_NOOP("Lang", "Chinese")},
    {"za", 0, QT_TRANSLATE_NOOP("Lang", "Chuang, Zhuang")},
    {"cu", 0, QT_TRANSLATE_NOOP("Lang", "Church Slavic")},
    {"cv", 0, QT_TRANSLATE_NOOP("Lang", "Chuvash")},
    {"kw", 0, QT_TRANSLATE_NOOP("Lang", "Cornish")},
    {"co", 0, QT_TRANSLATE_NOOP("Lang", "Corsican")},
    {"cr", 0, QT_TRANSLATE_NOOP("Lang", "Cree")},
    {"hr", 1, QT_TRANSLATE_NOOP("Lang", "Croatian")},
    {"cs", 1, QT_TRANSLATE_NOOP("Lang", "Czech")},
    {"da", 1, QT_TRANSLATE_NOOP("Lang", "Danish")},
    {"dv", 0, QT_TRANSLATE_NOOP("Lang", "Dhivehi, Divehi")},
    {"nl", 2, QT_TRANSLATE_NOOP("Lang", "Dutch")},
    {"dz", 0, QT_TRANSLATE_NOOP("Lang", "Dzongkha")},
    {"en", 2, QT_TRANSLATE_NOOP("Lang", "English")},
    {"eo", 0, QT_TRANSLATE_NOOP("Lang", "Esperanto")},
    {"et", 1, QT_TRANSLATE_NOOP("Lang", "Estonian")},
    {"ee", 0, QT_TRANSLATE_NOOP("Lang", "Ewe")},
    {"fo", 0, QT_TRANSLATE_NOOP("Lang", "Faroese")},
    {"fj", 0, QT_TRANSLATE_NOOP("Lang", "Fijian")},
    {"tl", 1, QT_TRANSLATE_NOOP("Lang", "Filipino, Tagalog")},
    {"fi", 1, QT_TRANSLATE_NOOP("Lang", "Finnish")},
    {"fr", 2, QT_TRANSLATE_NOOP("Lang", "French")},
    {"ff", 0, QT_TRANSLATE_NOOP("Lang", "Fulah")},
    {"gd", 0, QT_TRANSLATE_NOOP("Lang", "Gaelic, Scots Gaelic")},
    {"gl", 1, QT_TRANSLATE_NOOP("Lang", "Galician")},
    {"lg", 0, QT_TRANSLATE_NOOP("Lang", "Ganda")},
    {"ka", 1, QT_TRANSLATE_NOOP("Lang", "Georgian")},
    {"de", 2, QT_TRANSLATE_NOOP("Lang", "German")},
    {"ki", 0, QT_TRANSLATE_NOOP("Lang", "Gikuyu")},
    {"el", 2, QT_TRANSLATE_NOOP("Lang", "Greek")},
    {"kl", 0, QT_TRANSLATE_NOOP("Lang", "Greenlandic")},
    {"gn", 0, QT_TRANSLATE_NOOP("Lang", "Guarani")},
    {"gu", 0, QT_TRANSLATE_NOOP("Lang", "Gujarati")},
    {"ht", 1, QT_TRANSLATE_NOOP("Lang", "Haitian Creole")},
    {"ha", 0, QT_TRANSLATE_NOOP("Lang", "Hausa")},
    {"he", 1, QT_TRANSLATE_NOOP("Lang", "Hebrew")},
    {"hz", 0, QT_TRANSLATE_NOOP("Lang", "Herero")},
    {"hi", 2, QT_TRANSLATE_NOOP("Lang", "Hindi")},
    {"ho", 0, QT_TRANSLATE_NOOP("Lang", "Hiri Motu")},
    {"hu", 1, QT_TRANSLATE_NOOP("Lang", "Hungarian")},
    {"is", 1, QT_TRANSLATE_NOOP("Lang", "Icelandic")},
    {"io", 0, QT_TRANSLATE_NOOP("Lang", "Ido")},
    {"ig", 0, QT_TRANSLATE_NOOP("Lang", "Igbo")},
    {"id", 2, QT_TRANSLATE_NOOP("Lang", "Indonesian")},
    {"ia", 0, QT_TRANSLATE_NOOP("Lang", "Interlingua")},
    {"ie", 0, QT_TRANSLATE_NOOP("Lang", "Interlingue")},
    {"iu", 0, QT_TRANSLATE_NOOP("Lang", "Inuktitut")},
    {"ik", 0, QT_TRANSLATE_NOOP("Lang", "Inupiaq")},
    {"ga", 1, QT_TRANSLATE_NOOP("Lang", "Irish")},
    {"it", 2, QT_TRANSLATE_NOOP("Lang", "Italian")},
    {"ja", 2, QT_TRANSLATE_NOOP("Lang", "Japanese")},
    {"jv", 2, QT_TRANSLATE_NOOP("Lang", "Javanese")},
    {"kl", 0, QT_TRANSLATE_NOOP("Lang", "Kalaallisut")},
    {"kn", 0, QT_TRANSLATE_NOOP("Lang", "Kannada")},
    {"kr", 0, QT_TRANSLATE_NOOP("Lang", "Kanuri")},
    {"ks", 0, QT_TRANSLATE_NOOP("Lang", "Kashmiri")},
    {"kk", 0, QT_TRANSLATE_NOOP("Lang", "Kazakh")},
    {"ki", 0, QT_TRANSLATE_NOOP("Lang", "Kikuyu")},
    {"rw", 0, QT_TRANSLATE_NOOP("Lang", "Kinyarwanda")},
    {"ky", 0, QT_TRANSLATE_NOOP("Lang", "Kirghiz")},
    {"kv", 0, QT_TRANSLATE_NOOP("Lang", "Komi")},
    {"kg", 0, QT_TRANSLATE_NOOP("Lang", "Kongo")},
    {"ko", 2, QT_TRANSLATE_NOOP("Lang", "Korean")},
    {"kj", 0, QT_TRANSLATE_NOOP("Lang", "Kuanyama, Kwanyama")},
    {"ku", 0, QT_TRANSLATE_NOOP("Lang", "Kurdish")},
    {"ky", 0, QT_TRANSLATE_NOOP("Lang", "Kyrgyz")},
    {"lo", 0, QT_TRANSLATE_NOOP("Lang", "Lao, Laothian")},
    {"la", 1, QT_TRANSLATE_NOOP("Lang", "Latin")},
    {"lv", 1, QT_TRANSLATE_NOOP("Lang", "Latvian, Lettish")},
    {"lb", 0, QT_TRANSLATE_NOOP("Lang", "Letzeburgesch")},
    {"li", 0, QT_TRANSLATE_NOOP("Lang", "Limburgan, Limburger, Limburgish")},
    {"ln", 0, QT_TRANSLATE_NOOP("Lang", "Lingala")},
    {"lt", 1, QT_TRANSLATE_NOOP("Lang", "Lithuanian")},
    {"lu", 0, QT_TRANSLATE_NOOP("Lang", "Luba-Katanga")},
    {"lb", 0, QT_TRANSLATE_NOOP("Lang", "Luxembourgish")},
    {"mk", 1, QT_TRANSLATE_NOOP("Lang", "Macedonian")},
    {"mg", 0, QT_TRANSLATE_NOOP("Lang", "Malagasy")},
    {"ms", 1, QT_TRANSLATE_NOOP("Lang", "Malay")},
    {"ml", 0, QT_TRANSLATE_NOOP("Lang", "Malayalam")},
    {"dv", 0, QT_TRANSLATE_NOOP("Lang", "Maldivian, Dhivehi")},
    {"mt", 1, QT_TRANSLATE_NOOP("Lang", "Maltese")},
    {"gv", 0, QT_TRANSLATE_NOOP("Lang", "Manx")},
    {"mi", 0, QT_TRANSLATE_NOOP("Lang", "Maori")},
    {"mr", 0, QT_TRANSLATE_NOOP("Lang", "Marathi")},
    {"mh", 0, QT_TRANSLATE_NOOP("Lang", "Marshallese")},
    {"mn", 0, QT_TRANSLATE_NOOP("Lang", "Mongolian")},
    {"na", 0, QT_TRANSLATE_NOOP("Lang", "Nauru")},
    {"nv", 0, QT_TRANSLATE_NOOP("Lang", "Navaho, Navajo")},
    {"nd", 0, QT_TRANSLATE_NOOP("Lang", "Ndebele, North")},
    {"nr", 0, QT_TRANSLATE_NOOP("Lang", "Ndebele, South")},
    {"ng", 0, QT_TRANSLATE_NOOP("Lang", "Ndonga")},
    {"ne", 0, QT_TRANSLATE_NOOP("Lang", "Nepali")},
    {"se", 0, QT_TRANSLATE_NOOP("Lang", "Northern Sami")},
    {"no", 1, QT_TRANSLATE_NOOP("Lang", "Norwegian")},
    {"ii", 0, QT_TRANSLATE_NOOP("Lang", "Nuosu, Northern Yi")},
    {"ny", 0, QT_TRANSLATE_NOOP("Lang", "Nyanja")},
    {"ie", 0, QT_TRANSLATE_NOOP("Lang", "Occidental")},
    {"oc", 0, QT_TRANSLATE_NOOP("Lang", "Occitan")},
    {"oj", 0, QT_TRANSLATE_NOOP("Lang", "Ojibwa")},
    {"cu", 0, QT_TRANSLATE_NOOP("Lang", "Old Church Slavonic")},
    {"or", 0, QT_TRANSLATE_NOOP("Lang", "Oriya")},
    {"om", 0, QT_TRANSLATE_NOOP("Lang", "Oromo (Afan)")},
    {"os", 0, QT_TRANSLATE_NOOP("Lang", "Ossetian, Ossetic")},
    {"pi", 0, QT_TRANSLATE_NOOP("Lang", "Pali")},
    {"pa", 0, QT_TRANSLATE_NOOP("Lang", "Panjabi, Punjabi")},
    {"ps", 0, QT_TRANSLATE_NOOP("Lang", "Pashto, Pushto")},
    {"fa", 2, QT_TRANSLATE_NOOP("Lang", "Persian")},
    {"pl", 2, QT_TRANSLATE_NOOP("Lang", "Polish")},
    {"pt", 2, QT_TRANSLATE_NOOP("Lang", "Portuguese")},
    {"qu", 0, QT_TRANSLATE_NOOP("Lang", "Quechua")},
    {"ro", 2, QT_TRANSLATE_NOOP("Lang", "Romanian, Moldavian")},
    {"rm", 0, QT_TRANSLATE_NOOP("Lang", "Romansh, Rhaeto-Romance")},
    {"rn", 0, QT_TRANSLATE_NOOP("Lang", "Rundi")},
    {"ru", 2, QT_TRANSLATE_NOOP("Lang", "Russian")},
    {"sm", 0, QT_TRANSLATE_NOOP("Lang", "Samoan")},
    {"sg", 0, QT_TRANSLATE_NOOP("Lang", "Sangho")},
    {"sa", 0, QT_TRANSLATE_NOOP("Lang", "Sanskrit")},
    {"sc", 0, QT_TRANSLATE_NOOP("Lang", "Sardinian")},
    {"gd", 0, QT_TRANSLATE_NOOP("Lang", "Scottish Gaelic")},
    {"sr", 1, QT_TRANSLATE_NOOP("Lang", "Serbian")},
    {"sh", 0, QT_TRANSLATE_NOOP("Lang", "Serbo-Croatian")},
    {"sn", 0, QT_TRANSLATE_NOOP("Lang", "Shona")},
    {"sd", 0, QT_TRANSLATE_NOOP("Lang", "Sindhi")},
    {"si", 0, QT_TRANSLATE_NOOP("Lang", "Sinhalese")},
    {"sk", 1, QT_TRANSLATE_NOOP("Lang", "Slovak")},
    {"sl", 1, QT_TRANSLATE_NOOP("Lang", "Slovenian")},
    {"so", 0, QT_TRANSLATE_NOOP("Lang", "Somali")},
    {"st", 0, QT_TRANSLATE_NOOP("Lang", "Sotho, Sesotho")},
    {"es", 2, QT_TRANSLATE_NOOP("Lang", "Spanish")},
    {"su", 0, QT_TRANSLATE_NOOP("Lang", "Sundanese")},
    {"sw", 1, QT_TRANSLATE_NOOP("Lang", "Swahili")},
    {"ss", 0, QT_TRANSLATE_NOOP("Lang", "Siswati")},
    {"sv", 1, QT_TRANSLATE_NOOP("Lang", "Swedish")},
    {"ty", 0, QT_TRANSLATE_NOOP("Lang", "Tahitian")},
    {"tg", 0, QT_TRANSLATE_NOOP("Lang", "Tajik")},
    {"ta", 0, QT_TRANSLATE_NOOP("Lang", "Tamil")},
    {"tt", 0, QT_TRANSLATE_NOOP("Lang", "Tatar")},
    {"te", 0, QT_TRANSLATE_NOOP("Lang", "Telugu")},
    {"th", 2, QT_TRANSLATE_NOOP("Lang", "Thai")},
    {"bo", 0, QT_TRANSLATE_NOOP("Lang", "Tibetan")},
    {"ti", 0, QT_TRANSLATE_NOOP("Lang", "Tigrinya")},
    {"to", 0, QT_TRANSLATE_NOOP("Lang", "Tonga")},
    {"ts", 0, QT_TRANSLATE_NOOP("Lang", "Tsonga")},
    {"tn", 0, QT_TRANSLATE_NOOP("Lang", "Tswana, Setswana")},
    {"tr", 2, QT_TRANSLATE_NOOP("Lang", "Turkish")},
    {"tk", 0, QT_TRANSLATE_NOOP("Lang", "Turkmen")},
    {"tw", 0, QT_TRANSLATE_NOOP("Lang", "Twi, Akan")},
    {"ug", 0, QT_TRANSLATE_NOOP("Lang", "Uighur, Uyghur")},
    {"uk", 2, QT_TRANSLATE_NOOP("Lang", "Ukrainian")},
    {"ur", 2, QT_TRANSLATE_NOOP("Lang", "Urdu")},
    {"uz", 0, QT_TRANSLATE_NOOP("Lang", "Uzbek")},
    {"ve", 0, QT_TRANSLATE_NOOP("Lang", "Venda")},
    {"vi", 2, QT_TRANSLATE_NOOP("Lang", "Vietnamese")},
    {"vo", 0, QT_TRANSLATE_NOOP("Lang", "Volapuk")},
    {"wa", 0, QT_TRANSLATE_NOOP("Lang", "Walloon")},
    {"cy", 1, QT_TRANSLATE_NOOP("Lang", "Welsh")},
    {"fy", 0, QT_TRANSLATE_NOOP("Lang", "West Frisian")},
    {"wo", 0, QT_TRANSLATE_NOOP("Lang", "Wolof")},
    {"xh", 0, QT_TRANSLATE_NOOP("Lang", "Xhosa")},
    {"yi", 1, QT_TRANSLATE_NOOP("Lang", "Yiddish")},
    {"yo", 0, QT_TRANSLATE_NOOP("Lang", "Yoruba")},
    {"zu", 0, QT_TRANSLATE_NOOP("Lang", "Zulu")},
    {"--", 0, QT_TRANSLATE_NOOP("Lang", "Not Specified")},
};

struct SProfcyRow {
  const char* code;
  const char* name;
};

// Row order is the order callers see, since this list is not sorted. The codes are lookup keys and
// stay untranslated. A new row goes before the "--" row, where reading stops.
const SProfcyRow kProfcyRows[] = {
    {"Beginner", QT_TRANSLATE_NOOP("Lang", "Beginner")},
    {"InterLow", QT_TRANSLATE_NOOP("Lang", "Intermediate Low")},
    {"InterHigh", QT_TRANSLATE_NOOP("Lang", "Intermediate High")},
    {"Advanced", QT_TRANSLATE_NOOP("Lang", "Advanced")},
    {"Superior", QT_TRANSLATE_NOOP("Lang", "Superior")},
    {"--", ""},
};

// Compared by content through std::string, not by address. Both source tables must keep a row with
// this code, because the loops over them have no other limit.
const char kEndCode[] = "--";

struct SEntry {
  std::string code;
  QString name;
};

// Two views of the same rows. A code can stand in entries more than once but in names only once,
// so their sizes can differ: "gd" makes two entries of the full list and one map key. Whatever
// adds a row has to write to both, or GetAt would offer a code that GetName denies.
struct SLangList {
  QVector<SEntry> entries;
  std::map<std::string, QString> names;
};

// The lists nest: a language in most is also in common, and one in common is also in all. GetLevel
// relies on this.
struct SLangTables {
  SLangList most;
  SLangList common;
  SLangList all;
};

// Translates at run time in the context the table rows are marked with; the two must match for a
// translation to be found. Without one Qt returns the source text, so the name is then English and
// not empty.
QString TrLang(const char* source) {
  return QCoreApplication::translate("Lang", source);
}

// Rows have to arrive in source order for the later name to win. For "gd" the map ends with
// "Scottish Gaelic", while entries keeps "Gaelic, Scots Gaelic" as well.
void AddEntry(SLangList& list, const std::string& code, const QString& name) {
  list.entries.append(SEntry{code, name});
  list.names[code] = name;  // a code listed twice keeps its later name
}

// Reorders entries only, as the map does not depend on position. It works on translated names, so
// the order can change with the interface language. QString's < compares character codes and knows
// no locale rules: an accented capital sorts after "Z". Rows with equal names keep their source
// order.
void SortByName(SLangList& list) {
  std::stable_sort(list.entries.begin(), list.entries.end(),
                   [](const SEntry& a, const SEntry& b) { return a.name < b.name; });
}

SLangTables BuildLangTables() {
  SLangTables t;
  // The end row stops the loop before it is added, so "Not Specified" is in none of the lists.
  for (const SLangRow* row = kLangRows; std::string(row->code) != kEndCode; ++row) {
    const std::string code(row->code);
    const QString name = TrLang(row->name);
    AddEntry(t.all, code, name);
    // Two independent tests, not an either-or, make the lists nest. "en" with level 2 passes both
    // and is in all three lists, "sv" with level 1 is in common and all, "zu" with level 0 only in
    // all.
    if (row->level >= CLangCodeTable::kLevelCommon) AddEntry(t.common, code, name);
    if (row->level >= CLangCodeTable::kLevelMost) AddEntry(t.most, code, name);
  }
  SortByName(t.most);
  SortByName(t.common);
  SortByName(t.all);
  const QString others = QCoreApplication::translate("Lang", "Others");
  // Added after the sort, so it stays at index 0 whatever its translation. Only the full list gets
  // it, which makes that list one entry longer than the rows read. The map needs its own line here
  // because prepend bypasses AddEntry.
  t.all.entries.prepend(SEntry{"-z", others});
  t.all.names["-z"] = others;
  return t;
}

// Built once, on first use, and never changed afterwards.
const SLangTables& LangTables() {
  // The language initialises a local static once even if several threads arrive together; later
  // calls just return the reference.
  static const SLangTables tables = BuildLangTables();
  return tables;
}

// Hands out a reference into the shared tables, so nothing is copied. An unknown level such as 7
// or -1 is no error and gets the full list.
const SLangList& ListOfLevel(int level) {
  const SLangTables& t = LangTables();
  if (level == CLangCodeTable::kLevelMost) return t.most;
  if (level == CLangCodeTable::kLevelCommon) return t.common;
  return t.all;
}

// code must not be null, because find builds a std::string from it; both callers test that first.
// The match is exact, so "EN" is not found where "en" is.
bool InList(const SLangList& list, const char* code) {
  return list.names.find(code) != list.names.end();
}

// Leaves out the sort the language lists get, so index 0 is Beginner and index 4 is Superior in
// whatever language the names are shown.
SLangList BuildProfcyTable() {
  SLangList t;
  for (const SProfcyRow* row = kProfcyRows; std::string(row->code) != kEndCode; ++row)
    AddEntry(t, row->code, TrLang(row->name));
  return t;
}

// A static of its own, so using the proficiency table does not build the language lists, nor the
// other way round.
const SLangList& ProfcyTable() {
  static const SLangList table = BuildProfcyTable();
  return table;
}

// Serves both GetAt methods. Either output may be null when the caller wants just the other one.
// Valid indexes run from 0 to size - 1; for the rest the outputs are cleared, so a reused string
// does not keep the previous entry.
int EntryAt(const SLangList& list, int index, std::string* code, QString* name) {
  if (index < 0 || index >= list.entries.size()) {
    if (code) code->clear();
    if (name) name->clear();
    return -1;
  }
  const SEntry& e = list.entries.at(index);
  if (code) *code = e.code;
  if (name) *name = e.name;
  return 0;
}

// Rejects a null code before find would make a std::string from it. With a null name the call is a
// plain test for presence. Unlike EntryAt, a failure leaves the output as it was, so a caller can
// preset a fallback text.
int NameOf(const SLangList& list, const char* code, QString* name) {
  if (!code) return -1;
  const auto it = list.names.find(code);
  if (it == list.names.end()) return -1;
  if (name) *name = it->second;
  return 0;
}

}  // namespace

// Objects hold no data of their own. Constructing one only forces the build at that moment; the
// static methods work without it.
CLangCodeTable::CLangCodeTable() {
  LangTables();
}

CLangCodeTable::~CLangCodeTable() {}

// Counts entries, not distinct codes, so a code with two names counts twice in the full list. The
// result is the limit for GetAt's index at the same level.
int CLangCodeTable::Count(int level) {
  return ListOfLevel(level).entries.size();
}

// An index has a meaning only together with its level: 0 is "-z" in the full list, but the first
// name in sort order in the other two.
int CLangCodeTable::GetAt(int level, int index, std::string* code, QString* name) {
  return EntryAt(ListOfLevel(level), index, code, name);
}

// The level restricts the search: "zu" is found at level 0 but gives -1 at level 2.
int CLangCodeTable::GetName(int level, const char* code, QString* name) {
  return NameOf(ListOfLevel(level), code, name);
}

int CLangCodeTable::GetLevel(const char* code, int* level) {
  // Set before the null check, so the output is defined on failure too. An unknown code and a
  // level 0 language both leave 0 here; only the return value tells them apart.
  if (level) *level = kLevelOther;
  if (!code) return -1;
  const SLangTables& t = LangTables();
  int found;
  // Searches from the narrowest list to the widest, since a common language is in several. "en"
  // stops here with 2; asking the full list first would give 0 for each known code.
  if (InList(t.most, code))
    found = kLevelMost;
  else if (InList(t.common, code))
    found = kLevelCommon;
  else if (InList(t.all, code))
    found = kLevelOther;
  else
    return -1;
  if (level) *level = found;
  return 0;
}

// The null test comes first and keeps InList from running on a null pointer.
bool CLangCodeTable::IsValid(const char* code) {
  return code && InList(LangTables().all, code);
}

CLangProfcyTable::CLangProfcyTable() {
  ProfcyTable();
}

CLangProfcyTable::~CLangProfcyTable() {}

int CLangProfcyTable::Count() {
  return ProfcyTable().entries.size();
}

int CLangProfcyTable::GetAt(int index, std::string* code, QString* name) {
  return EntryAt(ProfcyTable(), index, code, name);
}

// Expects the key, such as "InterLow", not the displayed "Intermediate Low".
int CLangProfcyTable::GetName(const char* code, QString* name) {
  return NameOf(ProfcyTable(), code, name);
}

}  // namespace NmLang
}  // namespace NmAppBase
