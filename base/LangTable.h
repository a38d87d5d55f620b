// Read-only tables of language codes (ISO 639-1, with a frequency level) and proficiency levels.
// Names are translated in the context "Lang" when the shared tables are first built.
#pragma once

#include <QString>
#include <string>

namespace NmAppBase {
namespace NmLang {

// Levels select a list: 2 the most common languages, 1 the common ones, anything else all of them.
class CLangCodeTable {
 public:
  enum { kLevelOther = 0, kLevelCommon = 1, kLevelMost = 2 };

  CLangCodeTable();  // builds the shared tables on first use
  virtual ~CLangCodeTable();

  static int Count(int level);
  // 0 with the entry; -1 with an empty code and name when index is out of range.
  static int GetAt(int level, int index, std::string* code, QString* name);
  // 0 with the name; -1 when the code is not in that level's list (name untouched).
  static int GetName(int level, const char* code, QString* name);
  // level is first set to 0; 0 with the highest list holding the code, -1 when no list holds it.
  static int GetLevel(const char* code, int* level);
  // True for a code of the list of all languages ("-z" counts, "--" does not).
  static bool IsValid(const char* code);
};

class CLangProfcyTable {
 public:
  CLangProfcyTable();
  virtual ~CLangProfcyTable();

  static int Count();
  static int GetAt(int index, std::string* code, QString* name);
  static int GetName(const char* code, QString* name);
};

}  // namespace NmLang
}  // namespace NmAppBase
