// One subtitle script: its lines in file order, each tagged with its section.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "subtitles/AssEntry.h"

typedef std::list<std::unique_ptr<AssEntry>> AssLineList;

// What a reader made of a file: the lines it read from it, and the lines or blocks that looked
// like subtitle lines but could not be read. The stand-in line of a file without any is no line
// read.
struct SLineTally {
  int read = 0;
  int unread = 0;

  void Merge(const SLineTally& other) {
    read += other.read;
    unread += other.unread;
  }
  void Clear() { *this = SLineTally(); }
  SLineTally Take() {
    const SLineTally taken = *this;
    Clear();
    return taken;
  }
};

class AssFile {
 public:
  AssFile();
  AssFile(const AssFile& other);
  ~AssFile();
  AssFile& operator=(const AssFile&) = delete;

  void Clear();
  void LoadDefault(bool withLine);
  // Turns one line of a file into a line of the script; returns the new lastTime.
  int AddLine(const std::wstring& data, const std::wstring& group, int lastTime, int& version,
              std::wstring* outGroup);
  void AddComment(const std::wstring& text);
  void SetScriptInfo(const std::wstring& key, const std::wstring& value);
  void AddToRecent(const std::wstring& file);
  // Loads a file through the first format that accepts its name: 0 or 0x40002; never throws.
  int aLoad(const std::wstring& fileName, const std::wstring& charset, bool addToRecent);

  // Finishes an attachment still being built into this script.
  void FinishPendingAttachment();
  // Drops an attachment still being built (after a failed read).
  static void DiscardPendingAttachment();

  // Of the last aLoad: nothing read after a failed one.
  const SLineTally& Tally() const { return m_tally; }
  SLineTally& Tally() { return m_tally; }

  AssLineList& Lines() { return m_lines; }
  const AssLineList& Lines() const { return m_lines; }
  const std::wstring& GetFileName() const { return m_fileName; }
  bool IsLoaded() const { return m_loaded; }
  // Whether "\N", "\n" and "\h" in the dialogue texts are break codes, as in ASS, SSA and SRT.
  // A reader of a format without them (lyrics, plain text) clears it: a backslash there is text.
  // Every Clear sets it again.
  bool TextsHoldBreakCodes() const { return m_breakCodes; }
  void SetTextsHoldBreakCodes(bool codes) { m_breakCodes = codes; }

 private:
  AssLineList m_lines;
  std::wstring m_fileName;
  bool m_loaded = false;
  bool m_breakCodes = true;
  SLineTally m_tally;
};
