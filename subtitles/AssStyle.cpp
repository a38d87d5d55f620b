/*
 * Reads a style line into typed fields and prints the fields back as a line. The parsing
 * constructor runs ParseStyleLine and then UpdateStyleLine, which rebuilds m_data in one fixed
 * layout whatever version was read. The fields are public, so code that changes one must call
 * UpdateStyleLine before m_data shows it. GetSsaLineText works from the fields directly and leaves
 * m_data alone.
 */
#include "subtitles/AssStyle.h"

#include <algorithm>
#include <vector>

#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

// Hands out the split fields in order. Next returns false and leaves out untouched when none are
// left; Done lets the parser refuse surplus fields.
class CFieldReader {
 public:
  explicit CFieldReader(std::vector<std::wstring> fields) : m_fields(std::move(fields)) {}
  bool Next(std::wstring& out) {
    if (m_pos >= m_fields.size()) return false;
    out = m_fields[m_pos++];
    return true;
  }
  bool Done() const { return m_pos >= m_fields.size(); }

 private:
  std::vector<std::wstring> m_fields;
  size_t m_pos = 0;
};


}  // namespace

AssStyle::AssStyle() {
  m_group = L"[V4+ Styles]";
  UpdateStyleLine();
}

// Throws when the field count is wrong; the wide strings thrown by SetMarginText pass through as
// well. m_valid is set only after a full parse.
AssStyle::AssStyle(const std::wstring& text, int version) {
  primary = AssRgbaColour();
  secondary = AssRgbaColour();
  if (!ParseStyleLine(text, version)) throw std::wstring(L"[Error] Failed parsing line.");
  m_valid = true;
  UpdateStyleLine();
}

// The copy is made with new and belongs to the caller.
AssEntry* AssStyle::Clone() const {
  AssStyle* s = new AssStyle(*this);
  return s;
}

// Expects exactly 18 fields for version 0, 23 for version 1 and 25 for version 2. Fields are
// stored as they are read, so a false return leaves the object partly overwritten. m_data is not
// rebuilt here.
bool AssStyle::ParseStyleLine(const std::wstring& text, int version) {
  std::wstring rest = TrimLeft(text);
  // Drops the six characters of "Style:" without comparing them.
  rest = rest.size() > 6 ? rest.substr(6) : std::wstring();
  CFieldReader f(SplitKeepEmpty(rest, L','));
  std::wstring t;
  const bool v4 = version == 0;

  if (!f.Next(t)) return false;
  name = Trim(t);
  if (!f.Next(t)) return false;
  font = Trim(t);
  if (!f.Next(t)) return false;
  fontsize = LeadingInt(t);
  if (!f.Next(t)) return false;
  primary.ParseColourText(t);
  if (!f.Next(t)) return false;
  secondary.ParseColourText(t);
  if (v4) {
    if (!f.Next(t)) return false;  // read and ignored
    if (!f.Next(t)) return false;
    outline.ParseColourText(t);
    // Version 0 has a single colour for both, so the shadow takes the outline's.
    shadow = outline;
  } else {
    if (!f.Next(t)) return false;
    outline.ParseColourText(t);
    if (!f.Next(t)) return false;
    shadow.ParseColourText(t);
  }
  if (!f.Next(t)) return false;
  bold = LeadingInt(t) != 0;
  if (!f.Next(t)) return false;
  italic = LeadingInt(t) != 0;
  if (v4) {
    underline = strikeout = false;
    scalex = scaley = 100;
    spacing = angle = 0;
  } else {
    if (!f.Next(t)) return false;
    underline = LeadingInt(t) != 0;
    if (!f.Next(t)) return false;
    strikeout = LeadingInt(t) != 0;
    if (!f.Next(t)) return false;
    scalex = LeadingDouble(t);
    if (!f.Next(t)) return false;
    scaley = LeadingDouble(t);
    if (!f.Next(t)) return false;
    spacing = LeadingDouble(t);
    if (!f.Next(t)) return false;
    angle = LeadingDouble(t);
  }
  if (!f.Next(t)) return false;
  borderstyle = LeadingInt(t);
  if (!f.Next(t)) return false;
  outline_w = LeadingDouble(t);
  if (!f.Next(t)) return false;
  shadow_w = LeadingDouble(t);
  if (!f.Next(t)) return false;
  alignment = LeadingInt(t);
  if (v4) {
    // Version 0 numbers the rows differently: 5-7 become 7-9 and 9-11 become 4-6, so 6 turns into
    // 8 and 10 into 5. Unknown values fall back to 2.
    switch (alignment) {
      case 1: case 2: case 3: break;
      case 5: case 6: case 7: alignment += 2; break;
      case 9: case 10: case 11: alignment -= 5; break;
      default: alignment = 2; break;
    }
  }
  std::wstring top;
  if (!f.Next(t)) return false;
  SetMarginText(t, 0);
  if (!f.Next(t)) return false;
  SetMarginText(t, 1);
  if (!f.Next(t)) return false;
  SetMarginText(t, 2);
  top = t;
  if (version == 2) {
    if (!f.Next(t)) return false;
    SetMarginText(t, 3);
  } else {
    // Only version 2 has a fourth margin; otherwise the third is used twice, so 10,10,15 fills the
    // array with 10,10,15,15.
    SetMarginText(top, 3);
  }
  if (v4 && !f.Next(t)) return false;  // read and ignored
  if (!f.Next(t)) return false;
  encoding = LeadingInt(t);
  if (version == 2) {
    if (!f.Next(t)) return false;
    relativeTo = LeadingInt(t);
  }
  // A leftover field makes the line invalid, just as a missing one does.
  return f.Done();
}

// Empty text counts as 0 and numbers are clamped to 0-9999, so 12000 becomes 9999. Text that is no
// number throws instead of being set to 0.
void AssStyle::SetMarginText(const std::wstring& text, int index) {
  if (index < 0 || index > 3) throw std::wstring(L"Invalid margin id");
  if (!text.empty() && !IsSignedNumber(text)) throw std::wstring(L"Invalid margin value");
  int v = text.empty() ? 0 : LeadingInt(text);
  margin[index] = std::clamp(v, 0, 9999);
}

void AssStyle::UpdateStyleLine() {
  // A comma would split the field when the line is read again, so it is replaced in the member
  // itself: a font "A,B" becomes "A;B" for good.
  std::replace(name.begin(), name.end(), L',', L';');
  std::replace(font.begin(), font.end(), L',', L';');
  std::wstring s = L"Style: ";
  s += name + L"," + font + L"," + FloatToText(fontsize) + L",";
  s += primary.ToAssStyleColourText() + L"," + secondary.ToAssStyleColourText() + L",";
  s += outline.ToAssStyleColourText() + L"," + shadow.ToAssStyleColourText() + L",";
  // True is written as -1; the parser takes any nonzero number as true.
  s += Format("%d,%d,%d,%d,", bold ? -1 : 0, italic ? -1 : 0, underline ? -1 : 0, strikeout ? -1 : 0);
  s += FloatToText(scalex) + L"," + FloatToText(scaley) + L"," + FloatToText(spacing) + L"," + FloatToText(angle) + L",";
  s += Format("%d,", borderstyle);
  s += FloatToText(outline_w) + L"," + FloatToText(shadow_w) + L",";
  // This layout has three margins, so margin[3] and relativeTo are not printed.
  s += Format("%i,%i,%i,%i,%i", alignment, margin[0], margin[1], margin[2], encoding);
  m_data = s;
}

std::wstring AssStyle::GetSsaLineText() {
  std::replace(name.begin(), name.end(), L',', L';');
  std::replace(font.begin(), font.end(), L',', L';');
  int align = alignment;
  // Reverses the alignment mapping of ParseStyleLine: 8 becomes 6 and 5 becomes 10.
  switch (align) {
    case 4: case 5: case 6: align += 5; break;
    case 7: case 8: case 9: align -= 2; break;
    default: break;  // 1-3 stay; other values are printed as they are
  }
  std::wstring s = L"Style: ";
  s += name + L"," + font + L"," + FloatToText(fontsize) + L",";
  // The literal 0 here and the one ahead of the encoding fill the two fields that ParseStyleLine
  // reads and ignores for version 0; without them the count would not reach 18.
  s += primary.ToSsaColourNumber() + L"," + secondary.ToSsaColourNumber() + L",0,";
  s += shadow.ToSsaColourNumber() + L",";
  s += Format("%d,%d,%d,", bold ? -1 : 0, italic ? -1 : 0, borderstyle);
  s += FloatToText(outline_w) + L"," + FloatToText(shadow_w) + L",";
  s += Format("%d,%d,%d,%d,0,%i", align, margin[0], margin[1], margin[2], encoding);
  return s;
}
