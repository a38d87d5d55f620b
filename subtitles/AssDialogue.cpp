/*
 * Converts between one event line of a script and an object with its fields, and takes the text
 * apart into blocks. The constructor hands the line to ParseLine, and FieldsText puts the fields
 * together again for both output forms. The text string is what gets written; the blocks are a
 * temporary view that SplitBlocks cuts from it. Changing the text leaves existing blocks as they
 * were, so they have to be split again afterwards.
 */
#include "subtitles/AssDialogue.h"

#include <algorithm>

#include <wx/regex.h>

#include "subtitles/AssDialogueBlockOverride.h"
#include "subtitles/CExeption.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

// Walks comma-separated fields of a text, remembering where each one ended.
class CFieldSplitter {
 public:
  // Only a reference to the string is kept, so the string must outlive the splitter. A start
  // beyond the end yields one empty field.
  CFieldSplitter(const std::wstring& s, size_t start) : m_s(s), m_pos(start), m_more(true) {
    if (m_pos > m_s.size()) m_pos = m_s.size();
  }
  bool Next(std::wstring& field) {
    if (!m_more) return false;
    const size_t c = m_s.find(L',', m_pos);
    if (c == std::wstring::npos) {
      field = m_s.substr(m_pos);
      m_pos = m_s.size();
      m_more = false;
      m_endedByComma = false;
    } else {
      field = m_s.substr(m_pos, c - m_pos);
      m_pos = c + 1;
      m_endedByComma = true;
    }
    return true;
  }
  // Everything behind the comma that ended the last field; empty when that field ended the text.
  std::wstring Rest() const { return m_endedByComma ? m_s.substr(m_pos) : std::wstring(); }

 private:
  const std::wstring& m_s;
  size_t m_pos;
  bool m_more;
  bool m_endedByComma = false;
};

wxRegEx& OverrideBlockExpr() {
  // The match is greedy but can't cross another '{', so it runs to the last '}' before the next
  // group: "{a}b}c" leaves "c".
  static wxRegEx expr(wxT("\\{[^\\{]*\\}"), wxRE_ADVANCED);
  return expr;
}

}  // namespace

AssDialogue::AssDialogue() {
  m_group = L"[Events]";
  m_valid = true;
  start.SetMilliseconds(0);
  end.SetMilliseconds(5000);
  m_startKey = 0;
  style = L"Default";
}

AssDialogue::AssDialogue(const std::wstring& line, int version) {
  m_group = L"[Events]";
  bool ok = false;
  int v = version;
  // Starts with the version given and goes round the other two, for example 1, 2, 0. A failed try
  // may leave some fields set; the next one reads the line from its start again.
  for (int tries = 0; tries < 3 && !ok; ++tries) {
    ok = ParseLine(line, v);
    v = (v + 1) % 3;
  }
  m_valid = ok;
  if (!ok) throw NmUtils::CExeption("Failed parsing line.", 0x40005);
}

AssDialogue::~AssDialogue() { DeleteBlocks(); }

// The caller owns the copy. Its blocks stay empty and can be made from the copied text with
// SplitBlocks.
AssEntry* AssDialogue::Clone() const {
  AssDialogue* d = new AssDialogue();
  CopyBaseTo(d);
  d->comment = comment;
  d->layer = layer;
  std::copy(margin, margin + 4, d->margin);
  d->start = start;
  d->end = end;
  d->style = style;
  d->actor = actor;
  d->effect = effect;
  d->text = text;
  return d;
}

bool AssDialogue::ParseLine(const std::wstring& line, int version) {
  size_t pos;
  if (StartsWith(line, L"Dialogue:")) {
    comment = false;
    pos = 10;
  } else if (StartsWith(line, L"Comment:")) {
    comment = true;
    pos = 9;
  } else {
    return false;
  }
  CFieldSplitter f(line, pos);
  std::wstring t;

  if (!f.Next(t)) return false;
  t = Trim(t);
  // The first field outranks the version passed in: "Marked=0" forces version 0, which has no
  // layer, and without it version 0 is raised to 1.
  if (StartsWith(Lower(t), L"marked=")) {
    version = 0;
  } else if (version == 0) {
    version = 1;
  }
  layer = version != 0 ? LeadingInt(t) : 0;

  if (!f.Next(t)) return false;
  start.ParseAssText(t);
  m_startKey = start.GetMilliseconds();
  if (!f.Next(t)) return false;
  end.ParseAssText(t);
  if (!f.Next(t)) return false;
  style = Trim(t);
  if (!f.Next(t)) return false;
  actor = Trim(t);
  if (!f.Next(t)) return false;
  SetMarginText(Trim(t), 0);
  if (!f.Next(t)) return false;
  SetMarginText(Trim(t), 1);
  if (!f.Next(t)) return false;
  SetMarginText(Trim(t), 2);
  if (version == 1) SetMarginText(Trim(t), 3);

  bool haveEffect = false;
  // Version 2 expects a fourth margin here. If the field is no number it is already the effect, so
  // haveEffect keeps the next step from reading one more field, which would swallow the start of
  // the text.
  if (version == 2) {
    if (!f.Next(t)) return false;
    t = Trim(t);
    if (!IsSignedNumber(t)) {
      version = 1;
      haveEffect = true;
    }
  }
  if (!haveEffect && !f.Next(t)) return false;
  effect = Trim(t);
  // Everything behind the effect's comma is taken uncut, so commas within the text survive.
  text = f.Rest();
  return true;
}

// Untidy input is reduced to digits and signs, then limited to 0..9999: "12px" gives 12, "-5"
// gives 0 and "12345" gives 9999. An index outside 0..3 throws before anything is stored.
void AssDialogue::SetMarginText(const std::wstring& value, int which) {
  std::wstring t = value;
  if (!IsSignedNumber(t)) {
    std::wstring reduced;
    for (wchar_t c : t)
      if ((c >= L'0' && c <= L'9') || c == L'+' || c == L'-') reduced += c;
    t = reduced;
  }
  const int v = std::clamp(LeadingInt(t), 0, 9999);
  if (which < 0 || which > 3) throw NmUtils::CExeption("Invalid margin id", 0x40005);
  margin[which] = v;
}

std::wstring AssDialogue::GetMarginText(int which, bool padded) const {
  if (which < 0 || which > 3) throw NmUtils::CExeption("Invalid margin id", 0x40005);
  return Format(padded ? "%04i" : "%i", margin[which]);
}

// A comma in one of these fields would shift all later ones when the line is read back. The object
// itself is changed, so writing a line can alter its fields. The text comes last and keeps its
// commas.
void AssDialogue::ReplaceCommasInFields() {
  std::replace(style.begin(), style.end(), L',', L';');
  std::replace(actor.begin(), actor.end(), L',', L';');
  std::replace(effect.begin(), effect.end(), L',', L';');
}

std::wstring AssDialogue::FieldsText(bool ssa) {
  ReplaceCommasInFields();
  std::wstring s = comment ? L"Comment: " : L"Dialogue: ";
  s += ssa ? std::wstring(L"Marked=0,") : Format("%01i,", layer);
  s += start.ToAssText() + L"," + end.ToAssText() + L"," + style + L"," + actor + L",";
  for (int i = 0; i < 3; ++i) s += GetMarginText(i, true) + L",";
  s += effect + L"," + text;
  return s;
}

std::wstring AssDialogue::GetLineText() {
  std::wstring s = FieldsText(false);
  // A break inside the text would turn one entry into two lines of the script.
  s.erase(std::remove_if(s.begin(), s.end(), [](wchar_t c) { return c == L'\n' || c == L'\r'; }), s.end());
  return s;
}

std::wstring AssDialogue::GetSsaLineText() { return FieldsText(true); }

// Goes by braces alone: groups without a backslash are dropped too, an unclosed '{' drops the
// rest, and a lone '}' disappears.
std::wstring AssDialogue::GetTextWithoutTags() const {
  std::wstring r;
  r.reserve(text.size());
  bool skip = false;
  for (wchar_t c : text) {
    if (c == L'{') {
      skip = true;
    } else if (c == L'}') {
      skip = false;
    } else if (!skip) {
      r += c;
    }
  }
  return r;
}

void AssDialogue::StripOverrideBlocks() {
  wxString s(text);
  OverrideBlockExpr().ReplaceAll(&s, wxEmptyString);
  text = s.ToStdWstring();
}

void AssDialogue::ConvertHtmlTags() {
  if (text.find(L'<') == std::wstring::npos) {
    ReplaceAll(text, L"}{", L"");
    return;
  }
  static const std::wstring kSimple[][2] = {
      {L"<i>", L"{\\i1}"}, {L"</i>", L"{\\i0}"}, {L"<b>", L"{\\b1}"}, {L"</b>", L"{\\b0}"},
      {L"<u>", L"{\\u1}"}, {L"</u>", L"{\\u0}"}, {L"<s>", L"{\\s1}"}, {L"</s>", L"{\\s0}"},
  };
  for (const auto& r : kSimple) ReplaceAll(text, r[0], r[1]);
  if (text.find(L'<') == std::wstring::npos) {
    ReplaceAll(text, L"}{", L"");
    return;
  }

  // Tags are searched in the upper-case copy but replaced in the text, so positions in both must
  // agree. That is why the copy is made anew after each replacement.
  std::wstring work = Upper(text);
  size_t open = work.find(L"<FONT");
  size_t close = work.find(L"</FONT");
  // every round replaces one tag; the cap keeps pathological texts finite
  size_t rounds = text.size() + 1;
  while ((open != std::wstring::npos || close != std::wstring::npos) && rounds-- > 0) {
    // npos is the largest size_t, so a tag that wasn't found loses this comparison.
    const bool opening = open < close;
    const size_t tagStart = opening ? open : close;
    const size_t gt = work.find(L'>', tagStart);
    if (gt == std::wstring::npos) break;  // no end: the tag stays as it is
    const size_t tagEnd = gt + 1;
    std::wstring repl;
    if (opening) {
      size_t p = work.find(L"COLOR=\"", tagStart);
      if (p != std::wstring::npos && p < tagEnd) {
        const size_t v = p + 7;
        const size_t q = text.find(L'"', v);
        // Only the seven characters of "#RRGGBB" are accepted, and the pairs are turned round to
        // blue, green, red: "#FF8000" becomes "{\c&H0080FF&}".
        if (q != std::wstring::npos && q == v + 7)
          repl += L"{\\c&H" + work.substr(v + 5, 2) + work.substr(v + 3, 2) + work.substr(v + 1, 2) + L"&}";
      }
      p = work.find(L"FACE=\"", tagStart);
      if (p != std::wstring::npos && p < tagEnd) {
        const size_t v = p + 6;
        const size_t q = work.find(L'"', v);
        if (q != std::wstring::npos) repl += L"{\\fn" + work.substr(v, q - v) + L"}";
      }
      p = work.find(L"SIZE=\"", tagStart);
      if (p != std::wstring::npos && p < tagEnd) {
        const size_t v = p + 6;
        const size_t q = text.find(L'"', v);
        if (q != std::wstring::npos) repl += L"{\\fs" + text.substr(v, q - v) + L"}";
      }
    } else {
      // \r resets the whole style, not just the font, so simple styles still on at this point are
      // switched on again: after an open "{\i1}" the closing tag becomes "{\r\i1}".
      const std::wstring ahead = text.substr(0, tagStart);
      repl = L"{\\r";
      if (CountOccurrences(ahead, L"{\\i1}") > CountOccurrences(ahead, L"{\\i0}")) repl += L"\\i1";
      if (CountOccurrences(ahead, L"{\\b1}") > CountOccurrences(ahead, L"{\\b0}")) repl += L"\\b1";
      if (CountOccurrences(ahead, L"{\\u1}") > CountOccurrences(ahead, L"{\\u0}")) repl += L"\\u1";
      if (CountOccurrences(ahead, L"{\\s1}") > CountOccurrences(ahead, L"{\\s0}")) repl += L"\\s1";
      repl += L"}";
    }
    text.replace(tagStart, tagEnd - tagStart, repl);
    work = Upper(text);
    open = work.find(L"<FONT");
    close = work.find(L"</FONT");
  }
  // Joins neighbouring groups, "{\i1}{\fs20}" to "{\i1\fs20}". This has to come last, because the
  // counts above look for single groups such as "{\i1}".
  ReplaceAll(text, L"}{", L"");
}

// Rebuilds the text from its blocks: plain pieces are kept, while drawings and tags other than the
// four named here vanish. The flags in on stop a repeated "{\i1}" from opening italics twice.
void AssDialogue::ConvertTagsToHtml() {
  SplitBlocks();
  bool on[4] = {false, false, false, false};  // i, u, s, b
  static const wchar_t* const kNames[4] = {L"\\i", L"\\u", L"\\s", L"\\b"};
  static const wchar_t* const kOpen[4] = {L"<i>", L"<u>", L"<s>", L"<b>"};
  static const wchar_t* const kClose[4] = {L"</i>", L"</u>", L"</s>", L"</b>"};
  std::wstring result;
  for (const auto& block : blocks) {
    if (block->GetBlockKind() == kBlockPlain) {
      result += block->GetBlockText();
      continue;
    }
    if (block->GetBlockKind() != kBlockOverride) continue;
    auto* ovr = static_cast<AssDialogueBlockOverride*>(block.get());
    for (const auto& tag : ovr->GetTags()) {
      if (!tag->IsKnown() || tag->GetParams().empty()) continue;
      for (int k = 0; k < 4; ++k) {
        if (tag->GetName() != kNames[k]) continue;
        bool value = false;
        try {
          value = tag->GetParams()[0]->ToBool();
        } catch (...) {
          value = false;
        }
        if (value && !on[k]) {
          result += kOpen[k];
          on[k] = true;
        } else if (!value && on[k]) {
          result += kClose[k];
          on[k] = false;
        }
        break;
      }
    }
  }
  text = result;
  DeleteBlocks();
}

// Cuts the text at its brace groups. The last \p value holds across groups until another one
// changes it: "{\p1}m 0 0{\p0}abc" gives an override, a drawing with scale 1, an override and a
// plain block.
void AssDialogue::SplitBlocks() {
  DeleteBlocks();
  int drawing = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == L'{') {
      const size_t close = text.find(L'}', pos);
      const size_t groupEnd = close == std::wstring::npos ? text.size() : close + 1;
      const std::wstring group = text.substr(pos, groupEnd - pos);
      // A group without a backslash holds no tags and stays plain text, braces included.
      if (group.find(L'\\') == std::wstring::npos) {
        blocks.push_back(std::make_unique<AssDialogueBlockPlain>(group));
      } else {
        // Both braces are cut off, so "{\i1}" with five characters leaves three; an unclosed group
        // has only the opening one to lose.
        const size_t inner = close == std::wstring::npos ? group.size() - 1 : group.size() - 2;
        auto block = std::make_unique<AssDialogueBlockOverride>(group.substr(1, inner));
        // The parent has to be set before the split, whose warning quotes the parent's text.
        block->SetParentLine(this);
        block->SplitIntoTags();
        for (const auto& tag : block->GetTags()) {
          if (tag->GetName() != L"\\p" || tag->GetParams().empty()) continue;
          try {
            drawing = tag->GetParams()[0]->ToInt();
          } catch (...) {
            drawing = 0;
          }
        }
        blocks.push_back(std::move(block));
      }
      pos = groupEnd;
    } else {
      size_t next = text.find(L'{', pos);
      if (next == std::wstring::npos) next = text.size();
      const std::wstring piece = text.substr(pos, next - pos);
      if (drawing != 0)
        blocks.push_back(std::make_unique<AssDialogueBlockDrawing>(piece, drawing));
      else
        blocks.push_back(std::make_unique<AssDialogueBlockPlain>(piece));
      pos = next;
    }
  }
  // Even an empty text yields one block.
  if (text.empty()) blocks.push_back(std::make_unique<AssDialogueBlockPlain>(std::wstring()));
}

void AssDialogue::DeleteBlocks() { blocks.clear(); }
