/*
 * Keeps one value together with a tag for its kind. Each Store method resets the object and then
 * sets the tag and the matching field; the To methods switch on the tag and either convert the
 * value or throw. Reset leaves the plain number, bool and colour fields as they were, which does
 * no harm because the tag decides which field is read.
 */
#include "subtitles/VariableData.h"

#include <climits>
#include <cmath>

#include "subtitles/AssDialogueBlockOverride.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

// Throws a std::wstring, which a handler for std::exception does not catch.
[[noreturn]] void Fail(const wchar_t* what) { throw std::wstring(what); }

// Casting a double outside the range of int is undefined, so the ends are clamped first: 3e9 gives
// INT_MAX, NaN gives 0 and -2.9 gives -2.
int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

VariableData::VariableData() = default;
VariableData::~VariableData() = default;

VariableData::VariableData(const VariableData& other) { CopyValue(other); }

VariableData& VariableData::operator=(const VariableData& other) {
  // CopyValue begins with Reset, which would wipe the source if an object were assigned to itself.
  if (this != &other) CopyValue(other);
  return *this;
}

void VariableData::CopyValue(const VariableData& other) {
  Reset();
  m_kind = other.m_kind;
  m_int = other.m_int;
  m_float = other.m_float;
  m_text = other.m_text;
  m_bool = other.m_bool;
  m_colour = other.m_colour;
  if (other.m_block) {
    // a block is copied as a new block of the same text
    auto* b = new AssDialogueBlockOverride(other.m_block->GetBlockText());
    b->SplitIntoTags();
    m_block.reset(b);
  }
}

void VariableData::Reset() {
  m_kind = kVarNone;
  m_text.clear();
  m_block.reset();
}

void VariableData::StoreInt(int v) { Reset(); m_kind = kVarInt; m_int = v; }
void VariableData::StoreFloat(double v) { Reset(); m_kind = kVarFloat; m_float = v; }
void VariableData::StoreText(const std::wstring& v) { Reset(); m_kind = kVarText; m_text = v; }
void VariableData::StoreBool(bool v) { Reset(); m_kind = kVarBool; m_bool = v; }
void VariableData::StoreColour(const SPlatformColour& v) { Reset(); m_kind = kVarColour; m_colour = v; }
void VariableData::StoreBlock(AssDialogueBlockOverride* block) {
  // Takes ownership before anything else happens, and the old block is freed by Reset.
  std::unique_ptr<AssDialogueBlockOverride> keep(block);
  Reset();
  m_kind = kVarBlock;
  m_block = std::move(keep);
}

int VariableData::ToInt() const {
  switch (m_kind) {
    case kVarNone: Fail(L"Null parameter");
    case kVarInt: return m_int;
    case kVarFloat: return TruncateToInt(m_float);
    // Text is accepted but not parsed, so "12" gives 0 here; ToFloat and ToBool treat it alike
    // with 0.0 and false.
    case kVarText: return 0;
    case kVarBool: return m_bool ? 1 : 0;
    default: Fail(L"Wrong parameter type, should be int");
  }
}

double VariableData::ToFloat() const {
  switch (m_kind) {
    case kVarNone: Fail(L"Null parameter");
    case kVarInt: return m_int;
    case kVarFloat: return m_float;
    case kVarText: return 0.0;
    // A bool ends up here and throws, though ToInt takes it as 1 or 0.
    default: Fail(L"Wrong parameter type, should be float");
  }
}

bool VariableData::ToBool() const {
  switch (m_kind) {
    case kVarNone: Fail(L"Null parameter");
    case kVarInt: return m_int != 0;
    case kVarFloat: return m_float != 0.0;
    case kVarText: return false;
    case kVarBool: return m_bool;
    default: Fail(L"Wrong parameter type, should be bool");
  }
}

std::wstring VariableData::ToText() const {
  switch (m_kind) {
    case kVarNone: Fail(L"Null parameter");
    case kVarInt: return Format("%i", m_int);
    case kVarFloat: return FloatToText(m_float);
    case kVarText: return m_text;
    case kVarBool: return m_bool ? L"1" : L"0";
    // The masks hold each part to two digits: 255, 0, 16 gives "#FF0010".
    case kVarColour: return Format("#%02X%02X%02X", m_colour.red & 0xFF, m_colour.green & 0xFF, m_colour.blue & 0xFF);
    case kVarBlock: return m_block->GetBlockText();
  }
  // Each listed kind has returned or thrown by now, so this is reached only with a tag outside the
  // enum.
  Fail(L"Wrong parameter type, should be text");
}

SPlatformColour VariableData::ToColour() const {
  switch (m_kind) {
    case kVarNone: Fail(L"Null parameter");
    case kVarText: {
      AssRgbaColour c;
      c.ParseColourText(m_text);
      return c.ToPlatformColour();
    }
    case kVarColour: return m_colour;
    default: Fail(L"Wrong parameter type, should be colour");
  }
}

AssDialogueBlockOverride* VariableData::ToBlock() const {
  if (m_kind == kVarNone) Fail(L"Null parameter");
  if (m_kind != kVarBlock) Fail(L"Wrong parameter type, should be block");
  // The object still owns the block; the pointer is good until the next Store, Reset or
  // assignment, or the object's end.
  return m_block.get();
}
