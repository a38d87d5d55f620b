// A "Dialogue:" or "Comment:" line of a script.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "subtitles/AssDialogueBlock.h"
#include "subtitles/AssEntry.h"
#include "subtitles/AssTimestamp.h"

// The public fields are the real content; line texts are put together from them on request. The
// unique_ptr blocks rule out plain copying, so copies are made through Clone.
class AssDialogue : public AssEntry {
 public:
  AssDialogue();
  // Reads the line form; throws NmUtils::CExeption 0x40005 when no script type reads it.
  AssDialogue(const std::wstring& text, int version);
  ~AssDialogue() override;

  AssEntry* Clone() const override;
  int GetKind() const override { return kEntryDialogue; }
  std::wstring GetLineText() override;
  // Does nothing, because there is no stored line to replace; ParseLine or the fields change the
  // content.
  void SetLineText(const std::wstring&) override {}
  std::wstring GetSsaLineText() override;

  bool ParseLine(const std::wstring& text, int version);
  void SetMarginText(const std::wstring& text, int which);
  std::wstring GetMarginText(int which, bool padded) const;
  std::wstring GetTextWithoutTags() const;
  void ConvertHtmlTags();
  void StripOverrideBlocks();
  void ConvertTagsToHtml();
  void SplitBlocks();
  void DeleteBlocks();

  // Empty until SplitBlocks runs, and not updated when the text changes.
  std::vector<std::unique_ptr<AssDialogueBlock>> blocks;
  bool comment = false;
  int layer = 0;
  // SetMarginText keeps each value within 0..9999. The fourth one isn't written to line texts.
  int margin[4] = {0, 0, 0, 0};
  AssTimestamp start;
  AssTimestamp end;
  std::wstring style;
  std::wstring actor;
  std::wstring effect;
  std::wstring text;

 private:
  void ReplaceCommasInFields();
  std::wstring FieldsText(bool ssa);
};
