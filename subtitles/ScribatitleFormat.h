// Plain text files (".txt"): one subtitle line per text line, without times.
#pragma once

#include "subtitles/SubtitleFormat.h"

// Holds no state of its own beyond the base class's target, so the single instance made by
// LoadAllFormats can serve one file after another.
class ScribatitleFormat : public SubtitleFormat {
 public:
  std::wstring GetName() const override { return L"Plain-Text"; }
  // Without the dot here, while CanReadFile tests the name for ".txt" with it.
  std::vector<std::wstring> GetReadWildcard() const override { return {L"txt"}; }
  std::vector<std::wstring> GetWriteWildcard() const override { return GetReadWildcard(); }
  bool CanReadFile(const std::wstring& fileName) const override;
  bool CanWriteFile(const std::wstring& fileName) const override;
  void ReadFile(const std::wstring& fileName, const std::wstring& charset) override;
  void WriteFile(const std::wstring& fileName, const std::wstring& charset) override;
};
