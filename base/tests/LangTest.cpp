// "German" and "Superior" are translated in the context "Lang" by the translator of LangTestEnv.cpp.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <set>
#include <string>

#include "base/LangTable.h"

using NmAppBase::NmLang::CLangCodeTable;
using NmAppBase::NmLang::CLangProfcyTable;

namespace {

struct SEntry {
  std::string code;
  QString name;
};

// Collects the list of one level in index order. An entry whose GetAt fails is reported but still
// added, so positions in the result stay equal to the table's indexes.
std::vector<SEntry> List(int level) {
  std::vector<SEntry> v;
  for (int i = 0; i < CLangCodeTable::Count(level); ++i) {
    SEntry e;
    EXPECT_EQ(CLangCodeTable::GetAt(level, i, &e.code, &e.name), 0);
    v.push_back(e);
  }
  return v;
}

TEST(LangCodeTable, CountsPerLevel) {
  CLangCodeTable table;
  // Level 2 is the shortest list and level 0 the full one. Levels outside 0 to 2 are read as 0.
  EXPECT_EQ(CLangCodeTable::Count(2), 24);
  EXPECT_EQ(CLangCodeTable::Count(1), 59);
  EXPECT_EQ(CLangCodeTable::Count(0), 194);
  EXPECT_EQ(CLangCodeTable::Count(7), 194);
  EXPECT_EQ(CLangCodeTable::Count(-1), 194);
}

TEST(LangCodeTable, ListsAreSortedAndNested) {
  CLangCodeTable table;
  const auto most = List(2), common = List(1), all = List(0);
  ASSERT_EQ(all.size(), 194u);
  // The entry for other languages is pinned to the front of the full list, outside the sorting.
  // The order check for that list therefore starts at 2, comparing entries 1 and 2 first, while
  // the shorter lists start at 1.
  EXPECT_EQ(all[0].code, "-z");
  EXPECT_EQ(all[0].name, "Others");
  for (const auto* list : {&most, &common}) {
    for (size_t i = 1; i < list->size(); ++i) EXPECT_LE((*list)[i - 1].name, (*list)[i].name);
  }
  for (size_t i = 2; i < all.size(); ++i) EXPECT_LE(all[i - 1].name, all[i].name);

  const std::set<std::string> mostCodes = {"ar", "zh", "nl", "en", "fr", "de", "el", "hi",
                                           "id", "it", "ja", "jv", "ko", "fa", "pl", "pt",
                                           "ro", "ru", "es", "th", "tr", "uk", "ur", "vi"};
  std::set<std::string> seen;
  for (const auto& e : most) {
    seen.insert(e.code);
    // Starts at a value that is no level, so a call that writes nothing is noticed.
    int level = -1;
    EXPECT_EQ(CLangCodeTable::GetLevel(e.code.c_str(), &level), 0);
    EXPECT_EQ(level, 2) << e.code;
  }
  // The set holds 24 codes, as many as Count(2), so no code can stand twice in the shortest list.
  EXPECT_EQ(seen, mostCodes);
  for (const auto& e : common) {
    int level = -1;
    EXPECT_EQ(CLangCodeTable::GetLevel(e.code.c_str(), &level), 0);
    // Codes of level 2 belong to this list as well, hence at least 1 and not exactly 1.
    EXPECT_GE(level, 1) << e.code;
  }

  // Nine codes are listed twice, under two names.
  std::multiset<std::string> codes;
  for (const auto& e : all) codes.insert(e.code);
  for (const char* twice : {"ny", "cu", "dv", "gd", "ki", "kl", "ie", "ky", "lb"})
    EXPECT_EQ(codes.count(twice), 2u) << twice;
  // 194 entries less 185 different codes leave 9, so no code beyond those nine is repeated and
  // none stands there three times.
  EXPECT_EQ(codes.size() - std::set<std::string>(codes.begin(), codes.end()).size(), 9u);
}

// Every entry of the list of all languages can be told apart by its name, and names of several
// parts read "A, B": a comma, then one blank.
TEST(LangCodeTable, NamesAreDistinctAndCommasSpaced) {
  CLangCodeTable table;
  std::map<QString, std::string> seen;
  for (const auto& e : List(0)) {
    // When the name is already present, emplace keeps the old entry and returns it, so the message
    // can show the codes of both languages.
    const auto first = seen.emplace(e.name, e.code);
    EXPECT_TRUE(first.second) << e.name.toStdString() << " for " << e.code << " and " << first.first->second;
    // Visits every comma of the name. In "A, B" the comma is at 1, a blank at 2 and a letter at 3;
    // a name ending in a comma fails because i + 2 is past its end.
    for (int i = e.name.indexOf(','); i >= 0; i = e.name.indexOf(',', i + 1)) {
      EXPECT_TRUE(i > 0 && e.name[i - 1] != ' ') << e.name.toStdString();
      EXPECT_TRUE(i + 2 < e.name.size() && e.name[i + 1] == ' ' && e.name[i + 2] != ' ') << e.name.toStdString();
    }
    EXPECT_EQ(e.name, e.name.trimmed()) << e.code;
  }
}

TEST(LangCodeTable, TranslatedNamesInTheLangContext) {
  QString name;
  EXPECT_EQ(CLangCodeTable::GetName(2, "de", &name), 0);
  EXPECT_EQ(name, "Deutsch");
  // Sorted by the translated name: "Deutsch" comes before "Dutch".
  const auto most = List(2);
  // If neither code is found, 0 is compared with -1 and the test fails. Sorted by its English
  // name, "German" would not stand right before "Dutch".
  int de = -1, nl = -1;
  for (size_t i = 0; i < most.size(); ++i) {
    if (most[i].code == "de") de = int(i);
    if (most[i].code == "nl") nl = int(i);
  }
  EXPECT_EQ(de + 1, nl);
}

TEST(LangCodeTable, Lookups) {
  // Filled beforehand to show that a failed GetAt clears both outputs. Index 194 is one past the
  // last entry.
  std::string code = "x";
  QString name = "x";
  EXPECT_EQ(CLangCodeTable::GetAt(0, 194, &code, &name), -1);
  EXPECT_TRUE(code.empty());
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(CLangCodeTable::GetAt(2, -1, &code, &name), -1);
  EXPECT_EQ(CLangCodeTable::GetAt(2, 24, nullptr, nullptr), -1);

  name = "untouched";
  // "kl" is listed at level 0 only, so level 2 does not find it. Unlike GetAt, a failed GetName
  // leaves the output as it was.
  EXPECT_EQ(CLangCodeTable::GetName(2, "kl", &name), -1);
  EXPECT_EQ(name, "untouched");
  struct {
    int level;
    const char* code;
    const char* name;
  } names[] = {
      {0, "kl", "Kalaallisut"}, {0, "ky", "Kyrgyz"},  {0, "lb", "Luxembourgish"},
      {0, "ny", "Nyanja"},      {0, "-z", "Others"},  {1, "af", "Afrikaans"},
      {2, "en", "English"},     {1, "en", "English"}, {0, "zu", "Zulu"},
  };
  // "kl", "ky", "lb" and "ny" are listed under two names each, and GetName has to settle on the
  // one given here. "en" is found at levels 1 and 2 because the lists are nested.
  for (const auto& n : names) {
    EXPECT_EQ(CLangCodeTable::GetName(n.level, n.code, &name), 0) << n.code;
    EXPECT_EQ(name, n.name);
  }
  EXPECT_EQ(CLangCodeTable::GetName(1, "-z", &name), -1);
  EXPECT_EQ(CLangCodeTable::GetName(0, "--", &name), -1);
  EXPECT_EQ(CLangCodeTable::GetName(0, nullptr, &name), -1);

  struct {
    const char* code;
    int result;
    int level;
  } levels[] = {
      {"en", 0, 2}, {"af", 0, 1}, {"kl", 0, 0}, {"-z", 0, 0},
      {"EN", -1, 0}, {"--", -1, 0}, {"", -1, 0}, {"eng", -1, 0},
  };
  for (const auto& l : levels) {
    // Starts at 9 to show that an unknown code sets the level to 0. The level alone thus cannot
    // tell "kl" from "--"; the result can. Codes match whole and by case, so "EN" and "eng" are
    // unknown.
    int level = 9;
    EXPECT_EQ(CLangCodeTable::GetLevel(l.code, &level), l.result) << l.code;
    EXPECT_EQ(level, l.level) << l.code;
  }
  EXPECT_EQ(CLangCodeTable::GetLevel("en", nullptr), 0);

  EXPECT_TRUE(CLangCodeTable::IsValid("-z"));
  EXPECT_TRUE(CLangCodeTable::IsValid("en"));
  EXPECT_FALSE(CLangCodeTable::IsValid("--"));
  EXPECT_FALSE(CLangCodeTable::IsValid("En"));
  EXPECT_FALSE(CLangCodeTable::IsValid(""));
  EXPECT_FALSE(CLangCodeTable::IsValid(nullptr));
}

TEST(LangProfcyTable, Rows) {
  CLangProfcyTable table;
  ASSERT_EQ(CLangProfcyTable::Count(), 5);
  // The codes stay the same in every language, while the names pass through the translator, which
  // here knows "Superior" alone.
  const char* codes[] = {"Beginner", "InterLow", "InterHigh", "Advanced", "Superior"};
  const char* names[] = {"Beginner", "Intermediate Low", "Intermediate High", "Advanced", "Sehr gut"};
  for (int i = 0; i < 5; ++i) {
    std::string code;
    QString name;
    EXPECT_EQ(CLangProfcyTable::GetAt(i, &code, &name), 0);
    EXPECT_EQ(code, codes[i]);
    EXPECT_EQ(name, names[i]);
    QString byCode;
    EXPECT_EQ(CLangProfcyTable::GetName(codes[i], &byCode), 0);
    EXPECT_EQ(byCode, name);
  }
  std::string code = "x";
  QString name = "x";
  // Index 5 is one past the last row, and here too a failed GetAt clears both outputs.
  EXPECT_EQ(CLangProfcyTable::GetAt(5, &code, &name), -1);
  EXPECT_TRUE(code.empty() && name.isEmpty());
  EXPECT_EQ(CLangProfcyTable::GetName("Novice", &name), -1);
  EXPECT_EQ(CLangProfcyTable::GetName("--", &name), -1);
  EXPECT_EQ(CLangProfcyTable::GetName("beginner", &name), -1);
  // The name may be left out, so the call can also be used just to ask whether a code exists.
  EXPECT_EQ(CLangProfcyTable::GetName("Advanced", nullptr), 0);
}

}  // namespace
