// An override block: the content of one brace group, split into tags.
#pragma once

#include <memory>
#include <vector>

#include "subtitles/AssDialogueBlock.h"
#include "subtitles/AssOverrideTagItem.h"

class AssDialogueBlockOverride : public AssDialogueBlock {
 public:
  explicit AssDialogueBlockOverride(const std::wstring& text, int depth = 0)
      : AssDialogueBlock(text), m_depth(depth) {}
  int GetBlockKind() const override { return kBlockOverride; }
  // Rebuilt from the tags; replaces the stored text.
  std::wstring GetBlockText() override;

  void SplitIntoTags();
  const std::vector<std::unique_ptr<AssOverrideTagItem>>& GetTags() const { return m_tags; }
  const std::wstring& GetStoredText() const { return m_text; }
  int GetDepth() const { return m_depth; }

 private:
  std::vector<std::unique_ptr<AssOverrideTagItem>> m_tags;
  int m_depth;  // nesting of \t blocks
};
