// The play rules of the settings file: the rule list, its rules and their repeat items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/ISetting.h"

namespace NmXml {
class IXmlElement;
}

namespace NmSetting {

class CISettingPlayRepeatRuleItem : public ISettingPlayRuleRepeatItem {
 public:
  CISettingPlayRepeatRuleItem();
  int GetRepeatTimes() override { return m_nRepeatTimes; }
  void SetRepeatTimes(int times) override { m_nRepeatTimes = times; }
  SPlayPause GetPause() override { return m_Pause; }
  void SetPause(EnPauseType type, int value) override;
  int GetTempo() override { return m_nTempo; }
  void SetTempo(int percent) override { m_nTempo = percent; }
  int GetNoise() override { return m_nNoise; }
  void SetNoise(int noise) override { m_nNoise = noise; }

  void Reset();
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

 private:
  int m_nRepeatTimes;
  SPlayPause m_Pause;
  int m_nTempo;
  int m_nNoise;
};

class CISettingPlayRepeatRule : public ISettingPlayRule {
 public:
  CISettingPlayRepeatRule();
  bool IsBuildIn() override { return m_bBuildIn; }
  int GetPresetId() override { return m_nPresetId; }
  const char* GetName() override { return m_sName.c_str(); }
  int SetName(const char* name) override;
  int GetItemCount() override { return static_cast<int>(m_Items.size()); }
  ISettingPlayRuleRepeatItem* GetItem(int index) override;
  ISettingPlayRuleRepeatItem* InsertItem(int index) override;
  int DeleteItem(int index) override;

  void SetBuildIn(bool buildIn) { m_bBuildIn = buildIn; }
  void SetPresetId(int id) { m_nPresetId = id; }
  void Reset();
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

 private:
  CISettingPlayRepeatRuleItem* aAppendItem(int times, EnPauseType type, int value, int tempo);

  bool m_bBuildIn;
  int m_nPresetId;  // -1 for a rule that no preset made
  std::string m_sName;
  std::vector<std::unique_ptr<CISettingPlayRepeatRuleItem>> m_Items;

  friend class CISettingPlayRepeatRuleMgr;
};

class CISettingPlayRepeatRuleMgr : public ISettingPlayRuleMgr {
 public:
  int GetRuleCount() override { return static_cast<int>(m_Rules.size()); }
  ISettingPlayRule* FindRule(const char* name) override;
  ISettingPlayRule* GetRule(int index) override;
  ISettingPlayRule* InsertRule(int index) override;
  int DeleteRule(int index) override;
  int LoadDefaultRules() override;

  // Without an element the rules stay. A rule that cannot be read is logged and skipped; the
  // rules after it still load. 0, or -1 when a rule was skipped.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

 private:
  std::vector<std::unique_ptr<CISettingPlayRepeatRule>> m_Rules;
};

}  // namespace NmSetting
