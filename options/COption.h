// The typed access object over the option manager.
#pragma once

#include <memory>

#include "options/IOption.h"

namespace NmOption {

// Holds no data: each call reads the options afresh through g_pOption, so a language changed in a
// dialog counts from the next call on.
class CIOptionIntf : public IOptionIntf {
 public:
  int iGetTrgtLang(const char** out) override;
  int iGetTrgtLangProfcy(const char** out) override;
  int iGetNatvLang(const char** out) override;
  int iAskLangSetting() override;
  virtual ~CIOptionIntf() {}

 private:
  bool aCheckTrgtLang(const char** out);
  bool aCheckNatvLang(const char** out);
  bool aCheckLang(const char* key, const char** out);
  // key selects the language, and title is the untranslated dialog title. May block in a dialog,
  // unlike aCheckLang.
  int aGetLang(const char* key, const char* title, const char** out);
};

class CIOption : public IOption {
 public:
  CIOption();
  ~CIOption() override;

  IOptionIntf* GetOptionIntf() override;
  int iSetInt(const char* key, int value) override;
  int iSetFloat(const char* key, double value) override;
  int iSetBool(const char* key, bool value) override;
  int iSetText(const char* key, const char* text) override;
  int iGetInt(const char* key, int* out) override;
  int iGetFloat(const char* key, double* out) override;
  int iGetBool(const char* key, bool* out) override;
  int iGetText(const char* key, const char** out) override;
  int iSaveToDisk() override;

 private:
  // Lives as long as this object. GetOptionIntf hands out the bare pointer, which callers must not
  // delete.
  std::unique_ptr<CIOptionIntf> m_pIntf;
};

}  // namespace NmOption
