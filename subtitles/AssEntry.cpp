/*
 * Holds what the kinds of script lines share: copying, the older SSA form of section and format
 * lines, and the checked cast to a dialogue line.
 */
#include "subtitles/AssEntry.h"

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

AssEntry* AssEntry::Clone() const {
  AssEntry* e = new AssEntry(m_data);
  CopyBaseTo(e);
  return e;
}

// The line text is not copied here; Clone has to hand it over itself.
void AssEntry::CopyBaseTo(AssEntry* other) const {
  other->m_startKey = m_startKey;
  other->m_valid = m_valid;
  other->m_group = m_group;
}

// Format lines are chosen by the stored group, so it must be set first. Whatever isn't a known
// header falls back to the virtual GetLineText.
std::wstring AssEntry::GetSsaLineText() {
  const std::wstring low = Lower(m_data);
  if (low == L"[v4+ styles]") return L"[V4 Styles]";
  if (low == L"scripttype: v4.00+") return L"ScriptType: v4.00";
  if (StartsWith(low, L"format:")) {
    const std::wstring g = Lower(m_group);
    if (g == L"[events]")
      return L"Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";
    if (g == L"[v4+ styles]")
      return L"Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
             L"BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
             L"MarginV, AlphaLevel, Encoding";
  }
  return GetLineText();
}

AssDialogue* AsDialogue(AssEntry* entry) {
  if (!entry || entry->GetKind() != kEntryDialogue) return nullptr;
  return static_cast<AssDialogue*>(entry);
}
