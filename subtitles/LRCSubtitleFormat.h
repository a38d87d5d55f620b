// LRC lyrics files (".lrc").
#pragma once

#include "subtitles/SubtitleFormat.h"

// The format holds start times only: ReadFile takes a line's end from the next later time and sets
// -1 where there is none, and WriteFile writes the start tag without the end.
class LRCSubtitleFormat : public SubtitleFormat {
 public:
  std::wstring GetName() const override { return L"Lyrics"; }
  std::vector<std::wstring> GetReadWildcard() const override { return {L"lrc"}; }
  std::vector<std::wstring> GetWriteWildcard() const override { return GetReadWildcard(); }
  bool CanReadFile(const std::wstring& fileName) const override;
  bool CanWriteFile(const std::wstring& fileName) const override { return CanReadFile(fileName); }
  void ReadFile(const std::wstring& fileName, const std::wstring& charset) override;
  void WriteFile(const std::wstring& fileName, const std::wstring& charset) override;
};
