// The blocks of a dialogue text: plain text, override tags in braces, drawing commands.
#pragma once

#include <string>

// Declared only, since AssDialogue.h includes this header and the blocks need no more than a
// pointer.
class AssDialogue;

// Code that walks the blocks checks this kind before it casts to the derived class.
enum AssBlockKind { kBlockPlain = 1, kBlockOverride = 2, kBlockDrawing = 3 };

class AssDialogueBlock {
 public:
  explicit AssDialogueBlock(const std::wstring& text) : m_text(text) {}
  virtual ~AssDialogueBlock() = default;
  virtual int GetBlockKind() const = 0;
  virtual std::wstring GetBlockText() { return m_text; }

  void SetParentLine(AssDialogue* line) { m_parent = line; }
  AssDialogue* GetParentLine() const { return m_parent; }

 protected:
  std::wstring m_text;
  // Null until SetParentLine is called; the line must outlive any use of the pointer.
  AssDialogue* m_parent = nullptr;  // not owned
};

class AssDialogueBlockPlain : public AssDialogueBlock {
 public:
  using AssDialogueBlock::AssDialogueBlock;
  int GetBlockKind() const override { return kBlockPlain; }
};

class AssDialogueBlockDrawing : public AssDialogueBlock {
 public:
  // The scale is the nonzero \p value in force where the piece of text begins.
  AssDialogueBlockDrawing(const std::wstring& text, int scale) : AssDialogueBlock(text), m_scale(scale) {}
  int GetBlockKind() const override { return kBlockDrawing; }
  int GetScale() const { return m_scale; }

 private:
  int m_scale;
};
