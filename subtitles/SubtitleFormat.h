// Base of every subtitle file kind, with the process-wide registry of formats.
#pragma once

#include <string>
#include <vector>

#include "subtitles/AssFile.h"

class AssDialogue;

class SubtitleFormat {
 public:
  SubtitleFormat();
  virtual std::wstring GetName() const = 0;
  virtual std::vector<std::wstring> GetReadWildcard() const { return {}; }
  virtual std::vector<std::wstring> GetWriteWildcard() const { return {}; }
  virtual ~SubtitleFormat();
  virtual bool CanReadFile(const std::wstring&) const { return false; }
  virtual bool CanWriteFile(const std::wstring&) const { return false; }
  virtual void ReadFile(const std::wstring&, const std::wstring&) {}
  virtual void WriteFile(const std::wstring&, const std::wstring&) {}

  static void LoadAllFormats();
  static SubtitleFormat* FindReader(const std::wstring& fileName);
  static void RegisterFormat(SubtitleFormat* format);
  static void UnregisterFormat(SubtitleFormat* format);
  static const std::vector<SubtitleFormat*>& Formats();

  void SetTargetScript(AssFile* script);
  void MakeTargetCopy();
  void DropTargetCopy();
  void ClearTarget();
  void LoadTargetDefault(bool withLine);
  int AddTargetLine(const std::wstring& data, const std::wstring& group, int lastTime, int& version,
                    std::wstring* outGroup);
  AssFile* GetTargetScript() const { return m_target; }
  // What the reader made of the file it reads into the target.
  SLineTally& TargetTally() { return m_target->Tally(); }

  void SortLinesByStart();
  void ConvertLineTags(int mode, const std::wstring& lineEnd);
  // The break codes of a dialogue's text: "\h" as a blank, "\n" and "\N" as lineEnd, line ends
  // in a row as one.
  static void ConvertBreakCodes(std::wstring& text, const std::wstring& lineEnd);
  // The text as one line: each break as the blank that joins an SRT cue's lines, none at the
  // text's head or end, beside another blank or for breaks in a row.
  static std::wstring OneLineText(const std::wstring& text);
  void DropCommentLines();
  void SplitOverlaps();
  void InsertByStart(AssLineList::iterator position, AssDialogue* line);
  void MergeEqualNeighbours();

 protected:
  AssFile* m_target = nullptr;
  AssLineList* m_lines = nullptr;
  bool m_ownsTarget = false;
};
