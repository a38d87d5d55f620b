// One line of a subtitle script; plain lines are AssEntry itself.
#pragma once

#include <string>

class AssDialogue;

enum EntryKind { kEntryPlain = 0, kEntryDialogue = 1, kEntryStyle = 2, kEntryAttachment = 3 };

class AssEntry {
 public:
  AssEntry() = default;
  explicit AssEntry(const std::wstring& data) : m_data(data) {}
  virtual ~AssEntry() = default;

  virtual AssEntry* Clone() const;
  virtual int GetKind() const { return kEntryPlain; }
  virtual std::wstring GetLineText() { return m_data; }
  virtual void SetLineText(const std::wstring& text) { m_data = text; }
  virtual std::wstring GetSsaLineText();

  int GetStartKey() const { return m_startKey; }
  void SetStartKey(int ms) { m_startKey = ms; }
  bool IsValid() const { return m_valid; }
  void SetValid(bool v) { m_valid = v; }
  const std::wstring& GetGroup() const { return m_group; }
  void SetGroup(const std::wstring& g) { m_group = g; }

 protected:
  void CopyBaseTo(AssEntry* other) const;

  std::wstring m_data;
  int m_startKey = 0;
  bool m_valid = true;
  std::wstring m_group;
};

// The line as a dialogue line when its kind is 1, else null (also for null).
AssDialogue* AsDialogue(AssEntry* entry);
