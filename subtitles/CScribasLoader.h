// The subtitle loader object: one script model and one record per dialogue or comment line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ScribaIntf.h"
#include "subtitles/AssFile.h"

namespace NmSubsLoaderImp {

// A copy of one dialogue line's fields, taken at load time, so that the getters need no script
// line to answer. begin and end are in milliseconds.
struct SSubDilgRec {
  int begin = 0;
  int end = 0;
  bool comment = false;
  int layer = 0;
  std::wstring actor;
  std::wstring text;
  std::wstring style;
  std::wstring effect;
};

class CScribasLoader : public NiDll::NiScribasLoader::IScribaLoader {
 public:
  CScribasLoader();
  ~CScribasLoader() override;

  int iLoad(const wchar_t* path, const wchar_t* charset) override;
  int iClear() override;
  int iGetDilgCount() override;
  int iGetDilgBeginMs(int index) override;
  int iGetDilgEndMs(int index) override;
  const wchar_t* iGetDilgTxt(int index) override;
  bool iIsDilgComment(int index) override;
  const wchar_t* iGetDilgActor(int index) override;
  int iGetDilgLayer(int index) override;
  int iGetReadLineCount() override;
  int iGetUnreadLineCount() override;

 private:
  const SSubDilgRec* At(int index) const;
  void ClearRecords();

  std::unique_ptr<AssFile> m_script;
  // In the order of the script's lines. Each record sits behind its own pointer, and the text and
  // actor pointers handed out stay valid until ClearRecords runs: at the next iLoad, at iClear or
  // at the object's end.
  std::vector<std::unique_ptr<SSubDilgRec>> m_records;
};

}  // namespace NmSubsLoaderImp
