/*
 * Builds the table of override tags once and hands it out read-only. LoadTagPrototypes fills the
 * function-local vector of Table through a small chaining builder, one row per tag form with its
 * parameters in order. TagPrototypes triggers the load itself, so callers need no separate set-up
 * call.
 */
#include "subtitles/AssTagPrototype.h"

namespace {

// Being local to the function, the vector is constructed on first use and does not depend on the
// initialisation order of other static objects.
std::vector<AssTagPrototype>& Table() {
  static std::vector<AssTagPrototype> table;
  return table;
}

// Each call returns the builder, so a row reads as one chain. P adds to the row opened last, so
// Tag has to come first: back() on an empty table is undefined.
struct CTableBuilder {
  std::vector<AssTagPrototype>& t;
  CTableBuilder& Tag(const wchar_t* name) {
    t.push_back(AssTagPrototype());
    t.back().name = name;
    return *this;
  }
  CTableBuilder& P(VariableDataKind kind, int mask, int cls) {
    AssParamPrototype p;
    p.kind = kind;
    p.mask = mask;
    p.classification = cls;
    t.back().params.push_back(p);
    return *this;
  }
  // Appends the parameter through P and then stores false as its default, whatever its kind; \b
  // does this with kVarInt.
  CTableBuilder& PDefaultBool(VariableDataKind kind, int mask) {
    P(kind, mask, kParamNormal);
    t.back().params.back().defaultValue.StoreBool(false);
    return *this;
  }
};

}  // namespace

// Order matters to a search that takes the first name the text begins with: each longer name
// stands ahead of the shorter ones that begin it, such as \fade before \fad and \fscx before \fs.
// Insert new tags by the same rule.
void LoadTagPrototypes() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  CTableBuilder b{Table()};
  b.Tag(L"\\alpha").P(kVarText, 255, 0);
  b.Tag(L"\\bord").P(kVarFloat, 255, 1);
  b.Tag(L"\\shad").P(kVarFloat, 255, 1);
  b.Tag(L"\\fade").P(kVarInt, 255, 0).P(kVarInt, 255, 0).P(kVarInt, 255, 0).P(kVarInt, 255, 6)
      .P(kVarInt, 255, 6).P(kVarInt, 255, 6).P(kVarInt, 255, 6);
  b.Tag(L"\\move").P(kVarInt, 255, 2).P(kVarInt, 255, 3).P(kVarInt, 255, 2).P(kVarInt, 255, 3)
      .P(kVarInt, 32, 6).P(kVarInt, 32, 6);
  b.Tag(L"\\clip").P(kVarInt, 255, 2).P(kVarInt, 255, 3).P(kVarInt, 255, 2).P(kVarInt, 255, 3);
  // A second row under the same name: \clip takes either four numbers or a number and a text, so a
  // name alone does not identify a row.
  b.Tag(L"\\clip").P(kVarInt, 2, 0).P(kVarText, 255, 9);
  b.Tag(L"\\fscx").P(kVarFloat, 255, 4);
  b.Tag(L"\\fscy").P(kVarFloat, 255, 5);
  b.Tag(L"\\pos").P(kVarInt, 255, 2).P(kVarInt, 255, 3);
  b.Tag(L"\\org").P(kVarInt, 255, 2).P(kVarInt, 255, 3);
  b.Tag(L"\\pbo").P(kVarInt, 255, 3);
  b.Tag(L"\\fad").P(kVarInt, 255, 6).P(kVarInt, 255, 7);
  b.Tag(L"\\fsp").P(kVarFloat, 255, 1);
  b.Tag(L"\\frx").P(kVarFloat, 255, 0);
  b.Tag(L"\\fry").P(kVarFloat, 255, 0);
  b.Tag(L"\\frz").P(kVarFloat, 255, 0);
  b.Tag(L"\\fr").P(kVarFloat, 255, 0);
  b.Tag(L"\\1c").P(kVarText, 255, 0);
  b.Tag(L"\\2c").P(kVarText, 255, 0);
  b.Tag(L"\\3c").P(kVarText, 255, 0);
  b.Tag(L"\\4c").P(kVarText, 255, 0);
  b.Tag(L"\\1a").P(kVarText, 255, 0);
  b.Tag(L"\\2a").P(kVarText, 255, 0);
  b.Tag(L"\\3a").P(kVarText, 255, 0);
  b.Tag(L"\\4a").P(kVarText, 255, 0);
  b.Tag(L"\\fe").P(kVarText, 255, 0);
  b.Tag(L"\\ko").P(kVarInt, 255, 8);
  b.Tag(L"\\kf").P(kVarInt, 255, 8);
  b.Tag(L"\\be").P(kVarBool, 255, 0);
  b.Tag(L"\\fn").P(kVarText, 255, 0);
  b.Tag(L"\\fs").P(kVarFloat, 255, 1);
  b.Tag(L"\\an").P(kVarInt, 255, 0);
  b.Tag(L"\\c").P(kVarText, 255, 0);
  b.Tag(L"\\b").PDefaultBool(kVarInt, 1);
  b.Tag(L"\\i").PDefaultBool(kVarBool, 1);
  b.Tag(L"\\u").PDefaultBool(kVarBool, 1);
  b.Tag(L"\\s").PDefaultBool(kVarBool, 1);
  b.Tag(L"\\a").P(kVarInt, 255, 0);
  b.Tag(L"\\k").P(kVarInt, 255, 8);
  b.Tag(L"\\K").P(kVarInt, 255, 8);
  b.Tag(L"\\q").P(kVarInt, 255, 0);
  b.Tag(L"\\p").P(kVarInt, 255, 0);
  b.Tag(L"\\r").P(kVarText, 1, 0);
  b.Tag(L"\\t").P(kVarInt, 12, 6).P(kVarInt, 12, 6).P(kVarFloat, 10, 0).P(kVarBlock, 255, 0);
}

const std::vector<AssTagPrototype>& TagPrototypes() {
  LoadTagPrototypes();
  return Table();
}
