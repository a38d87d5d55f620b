// The library's process-wide table of named options.
#pragma once

#include <map>
#include <string>

#include "subtitles/VariableData.h"

class OptionStore {
 public:
  OptionStore();

  void SetTextOption(const std::wstring& name, const std::wstring& value);
  void SetIntOption(const std::wstring& name, int value);
  int GetIntOption(const std::wstring& name) const;             // throws the name when missing
  std::wstring GetTextOption(const std::wstring& name) const;   // throws the name when missing
  bool HasOption(const std::wstring& name) const;
  void PushRecentEntry(const std::wstring& entry, const std::wstring& list);
  void SaveOptions();
  void SetFileName(const std::wstring& file) { m_fileName = file; }

  // The one store of the process.
  static OptionStore& Get();

 private:
  const VariableData& Find(const std::wstring& name) const;

  std::map<std::wstring, VariableData> m_options;
  bool m_modified = false;
  std::wstring m_fileName;
};
