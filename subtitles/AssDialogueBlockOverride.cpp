/*
 * Splits the content of a brace group at its backslashes into tag items and builds the text again
 * from them.
 */
#include "subtitles/AssDialogueBlockOverride.h"

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

bool MoreOpenThanClose(const std::wstring& s) { return CountChar(s, L'(') > CountChar(s, L')'); }

}  // namespace

void AssDialogueBlockOverride::SplitIntoTags() {
  m_tags.clear();
  const size_t open = CountChar(m_text, L'('), close = CountChar(m_text, L')');
  // Missing closing parentheses are added to the stored text itself, so an unclosed last tag can
  // still be completed.
  if (open > close) m_text.append(open - close, L')');

  const std::vector<std::wstring> pieces = SplitKeepEmpty(m_text, L'\\');
  std::wstring acc = !m_text.empty() && m_text[0] == L'\\' ? L"\\" : L"";
  for (size_t i = 0; i < pieces.size(); ++i) {
    acc += pieces[i];
    if (acc == L"\\") continue;
    // A backslash inside parentheses belongs to the outer tag, so pieces are joined until they
    // balance: "\t(0,500,\fs20\b1)" stays one tag.
    while (MoreOpenThanClose(acc)) {
      if (i + 1 >= pieces.size()) {
        const std::wstring line = m_parent ? m_parent->text : m_text;
        LogWarning(L"Unmatched parenthesis! Line contents: " + line);
        break;
      }
      acc += L'\\';
      acc += pieces[++i];
    }
    auto tag = std::make_unique<AssOverrideTagItem>();
    tag->ParseTagText(acc, m_depth);
    m_tags.push_back(std::move(tag));
    acc = L"\\";
  }
}

std::wstring AssDialogueBlockOverride::GetBlockText() {
  std::wstring s;
  for (const auto& t : m_tags) s += t->ToTagText();
  m_text = s;
  return s;
}
