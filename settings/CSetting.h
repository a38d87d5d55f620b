// The settings object: global part, courseware-creation part and play rules, read from and
// written to the settings file.
#pragma once

#include <memory>
#include <string>

#include "settings/CSettingPlayRepeatRule.h"
#include "settings/ISetting.h"

namespace NmXml {
class IXmlElement;
}

namespace NmSetting {

class CSettingGlbl : public ISettingGlbl {
 public:
  // The bool and the int have no initial value at their declaration, so Reset has to give them one
  // here.
  CSettingGlbl() { Reset(); }
  bool GetShowTips() override { return m_bShowTips; }
  void SetShowTips(bool show) override { m_bShowTips = show; }
  int GetLrnMode() override { return m_nLrnMode; }
  int SetLrnMode(int mode) override {
    m_nLrnMode = mode;
    return 0;
  }
  // The pointer refers to the member string and holds only until the path is set, reset or loaded
  // again.
  const char* GetLrnMtrl() override { return m_sLrnMtrl.c_str(); }
  // Null is stored as an empty path, so GetLrnMtrl does not return null.
  int SetLrnMtrl(const char* path) override {
    m_sLrnMtrl = path ? path : "";
    return 0;
  }

  void Reset();
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

 private:
  bool m_bShowTips;
  int m_nLrnMode;
  std::string m_sLrnMtrl;
};

class CSettingMtrlMake : public ISettingMtrlMake {
 public:
  CSettingMtrlMake() { Reset(); }
  int GetAudioQ() override { return m_nAudioQ; }
  // Stored without a range check; a number outside the name table is saved as "Err!" and read back
  // as kAudioQ_FM.
  void SetAudioQ(int quality) override { m_nAudioQ = quality; }
  const char* GetRawStffDir() override { return m_sRawStffDir.c_str(); }
  void SetRawStffDir(const char* dir) override { m_sRawStffDir = dir ? dir : ""; }

  void Reset();
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

 private:
  int m_nAudioQ;
  std::string m_sRawStffDir;
};

// Owns its three parts from construction to destruction. A load refills the same part objects, so
// pointers from the getters stay valid across it, but pointers to single rules do not, because the
// rule list is rebuilt.
class CSetting : public ISetting {
 public:
  CSetting();
  ~CSetting() override;

  int LoadFromSettingFile(const wchar_t* fileName) override;
  int UpdateToSettingFile() override;
  ISettingGlbl* GetGlbl() override { return m_pGlbl.get(); }
  ISettingMtrlMake* GetMtrlMake() override { return m_pMtrlMake.get(); }
  ISettingPlayRuleMgr* GetPlayRuleMgr() override { return m_pRuleMgr.get(); }
  int GetReadError() override { return m_nReadError; }

 private:
  // Keeps a copy of a settings file that could not be used, beside it as "<name>.bad".
  void aKeepBadFile(const std::string& path);

  // Set by the load and used as the target of the save; empty until then.
  std::wstring m_SettingFileName;
  // Nonzero after a load that could not read the file, and UpdateToSettingFile refuses to write
  // while it is. The next load clears it.
  int m_nReadError = 0;
  std::unique_ptr<CSettingGlbl> m_pGlbl;
  std::unique_ptr<CSettingMtrlMake> m_pMtrlMake;
  std::unique_ptr<CISettingPlayRepeatRuleMgr> m_pRuleMgr;
};

}  // namespace NmSetting
