// The transcript loader: every line of a text split into speaker and text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ScribaIntf.h"
#include "subtitles/AssFile.h"

namespace NmSubsLoaderImp {

struct SPlainTxtRec {
  std::wstring speaker;
  std::wstring text;
};

class CIPlainTxtLoader : public NiDll::NiScribasLoader::IPlainTxtLoader {
 public:
  CIPlainTxtLoader() = default;
  ~CIPlainTxtLoader() override;

  int iSetSeparators(const wchar_t* list) override;
  int iLoad(const wchar_t* path, const wchar_t* charset) override;
  int iClear() override;
  int iGetLineCount() override;
  const wchar_t* iGetLineTxt(int index) override;
  const wchar_t* iGetLineSpeaker(int index) override;

  // The first separator of the list that occurs in the text: its position and length.
  static bool FindSeparator(const std::wstring& list, const std::wstring& text, size_t* pos, size_t* len);

 private:
  void AddRecord(const std::wstring& text);

  std::unique_ptr<AssFile> m_script;
  std::vector<std::unique_ptr<SPlainTxtRec>> m_records;
  std::wstring m_separators;
};

}  // namespace NmSubsLoaderImp
