/*
 * Turns the text of one tag into a name with typed parameters and back again. The table of
 * prototypes decides both: ParseTagText finds the name in it, and ParseParameters uses the number
 * of texts given to tell which parameters are present. A parameter that holds a block is split
 * into tags of its own, which leads back here one level deeper.
 */
#include "subtitles/AssOverrideTagItem.h"

#include "subtitles/AssDialogueBlockOverride.h"
#include "subtitles/AssTagPrototype.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

// Nested \t blocks deeper than this keep their text as a text parameter.
const int kMaxBlockDepth = 32;

// Commas split only at the outer level, so those in nested parentheses stay in their text:
// "(10,20)" gives "10" and "20". Without a leading '(' the whole rest is one text.
std::vector<std::wstring> SplitParamTexts(const std::wstring& rest) {
  std::vector<std::wstring> texts;
  if (!rest.empty() && rest[0] == L'(') {
    int depth = 1;
    size_t i = 0;
    while (i < rest.size() && depth >= 1) {
      ++i;  // past the '(' or the comma
      const size_t start = i;
      while (i < rest.size()) {
        const wchar_t c = rest[i];
        if (c == L'(') {
          ++depth;
        } else if (c == L')') {
          --depth;
          if (depth == 0) break;
        } else if (c == L',' && depth == 1) {
          break;
        }
        ++i;
      }
      texts.push_back(Trim(rest.substr(start, i - start)));
    }
    // Text behind the closing parenthesis counts as one more parameter: "(1,2)3" gives three
    // texts.
    if (depth == 0 && i + 1 < rest.size()) texts.push_back(rest.substr(i + 1));
  } else {
    texts.push_back(Trim(rest));
  }
  return texts;
}

}  // namespace

void AssOverrideTagItem::ClearParameters() {
  m_params.clear();
  m_known = false;
}

void AssOverrideTagItem::ParseTagText(const std::wstring& text, int depth) {
  ClearParameters();
  for (const AssTagPrototype& proto : TagPrototypes()) {
    // The first name that begins the text wins, so the table must list a longer name such as
    // "\bord" before "\b".
    if (text.compare(0, proto.name.size(), proto.name) == 0) {
      m_name = proto.name;
      ParseParameters(text.substr(proto.name.size()), depth);
      m_known = true;
      return;
    }
  }
  // An unknown tag keeps its whole text as the name, so ToTagText can write it back.
  m_name = text;
}

void AssOverrideTagItem::ParseParameters(const std::wstring& rest, int depth) {
  m_params.clear();
  const std::vector<std::wstring> texts = SplitParamTexts(rest);
  const size_t total = texts.size();
  // Each count of texts has its own bit, for example 4 texts give 8. A parameter whose mask lacks
  // that bit is absent in this form.
  const int bit = total >= 1 && total <= 7 ? 1 << (total - 1) : 0;

  const std::vector<AssTagPrototype>& table = TagPrototypes();
  const AssTagPrototype* proto = nullptr;
  for (const AssTagPrototype& p : table) {
    if (p.name != m_name) continue;
    // The name alone doesn't settle \clip: four texts need the prototype with four parameters, any
    // other count a different one.
    if (m_name == L"\\clip" && (total == 4) != (p.params.size() == 4)) continue;
    proto = &p;
    break;
  }
  if (!proto) return;

  std::wstring cur = texts.empty() ? std::wstring() : texts[0];
  long consumed = 1;
  const long totalTexts = static_cast<long>(total);
  for (const AssParamPrototype& pp : proto->params) {
    auto param = std::make_unique<AssOverrideParameter>();
    bool tookDefault = false;
    if ((pp.mask & bit) == 0) {
      // The default fills the gap and the current text stays for the next parameter. The item is
      // still added, so positions match the prototype.
      if (pp.defaultValue.GetValueKind() != kVarNone) {
        param->CopyFrom(pp.defaultValue);
        tookDefault = true;
      }
      param->omitted = true;
      --consumed;
    }
    if (!tookDefault) {
      // Text with one of these marks is kept as it stands, since reading it as a number would lose
      // it.
      const bool special = !cur.empty() && (cur[0] == L'!' || cur[0] == L'$' || cur[0] == L'%');
      if (special && pp.kind != kVarBlock) {
        param->StoreText(cur);
      } else {
        switch (pp.kind) {
          case kVarInt: param->StoreInt(LeadingInt(cur)); break;
          case kVarFloat: param->StoreFloat(LeadingDouble(cur)); break;
          case kVarText: param->StoreText(cur); break;
          case kVarBool: param->StoreBool(LeadingInt(cur) != 0); break;
          case kVarBlock:
            if (depth < kMaxBlockDepth) {
              auto* block = new AssDialogueBlockOverride(cur, depth + 1);
              block->SplitIntoTags();
              param->StoreBlock(block);
            } else {
              param->StoreText(cur);
            }
            break;
          default: break;
        }
      }
      if (consumed < totalTexts) {
        if (!param->omitted) cur = texts[consumed];
        ++consumed;
      } else {
        cur.clear();
      }
    }
    param->classification = pp.classification;
    m_params.push_back(std::move(param));
  }
}

std::wstring AssOverrideTagItem::ToTagText() const {
  std::wstring s = m_name;
  const bool paren = m_name == L"\\t" || m_name == L"\\pos" || m_name == L"\\fad" || m_name == L"\\org" ||
                     m_name == L"\\clip" || m_name == L"\\move" || m_name == L"\\fade";
  if (paren) s += L'(';
  bool first = true;
  for (const auto& p : m_params) {
    // Omitted parameters are left out together with their comma, so filled-in defaults don't
    // appear in the text.
    if (p->GetValueKind() == kVarNone || p->omitted) continue;
    if (!first) s += L',';
    first = false;
    s += p->ToText();
  }
  if (paren) s += L')';
  return s;
}
