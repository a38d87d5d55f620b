/*
 * Keeps an ordered list of named play rules, each with its own ordered list of repeat items, and
 * converts it to and from XML. The manager owns its rules and a rule owns its items, while lookups
 * hand out raw pointers that last until the entry is removed or the list is rebuilt. Loading and
 * saving walk the same levels, from the manager through Rule elements to Item elements, and
 * failures travel back up as -1. The presets are built in code and stay until a load with a rule
 * element replaces the whole list.
 */
#include "settings/CSettingPlayRepeatRule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/DbgGlobal.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmSetting {

namespace {

// Limits an index to the valid insert positions, where count itself is allowed and means the end:
// with 3 entries, -2 becomes 0 and 9 becomes 3.
int ClampIndex(int index, int count) { return std::max(0, std::min(index, count)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
CISettingPlayRepeatRuleItem::CISettingPlayRepeatRuleItem() { Reset(); }

// These are also the values of a newly inserted item, since the constructor calls this.
void CISettingPlayRepeatRuleItem::Reset() {
  m_nRepeatTimes = 1;
  m_Pause = SPlayPause{kPause_None, 0};
  m_nTempo = 100;
  m_nNoise = 0;
}

void CISettingPlayRepeatRuleItem::SetPause(EnPauseType type, int value) { m_Pause = SPlayPause{type, value}; }

// A null element resets the item and counts as success.
int CISettingPlayRepeatRuleItem::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) {
    Reset();
    return 0;
  }
  CXmlItemUtils::GetChildInt(elem, "RptTms", m_nRepeatTimes, false, 0, nullptr, nullptr);
  std::string pause;
  // The text is parsed only when it was read and is not empty; otherwise m_Pause stays as it was,
  // which for a new item is no pause.
  if (CXmlItemUtils::GetChildText(elem, "Pause", pause, false, 0, nullptr, nullptr) == 0 && !pause.empty())
    m_Pause = TextToPause(pause.c_str());
  CXmlItemUtils::GetChildInt(elem, "Tempo", m_nTempo, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetChildInt(elem, "Noise", m_nNoise, false, 0, nullptr, nullptr);
  return 0;
}

// The pause goes out as one text from PauseToText, the form TextToPause takes apart at the load.
// All four values are attempted even if one fails, and one failure makes the result -1.
int CISettingPlayRepeatRuleItem::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return -1;
  int r = 0;
  r |= CXmlItemUtils::AddChildInt(elem, "RptTms", m_nRepeatTimes, false, 0, nullptr, nullptr);
  r |= CXmlItemUtils::AddChildText(elem, "Pause", PauseToText(m_Pause).c_str(), false, 0, nullptr, nullptr);
  r |= CXmlItemUtils::AddChildInt(elem, "Tempo", m_nTempo, false, 0, nullptr, nullptr);
  r |= CXmlItemUtils::AddChildInt(elem, "Noise", m_nNoise, false, 0, nullptr, nullptr);
  return r == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------
CISettingPlayRepeatRule::CISettingPlayRepeatRule() : m_bBuildIn(true), m_nPresetId(-1), m_sName("Undefined") {}

void CISettingPlayRepeatRule::Reset() {
  m_bBuildIn = true;
  m_sName = "Undefined";
  m_Items.clear();
}

int CISettingPlayRepeatRule::SetName(const char* name) {
  m_sName = name ? name : "";
  return 0;
}

// An index outside the list gives null, so callers have to test the result.
ISettingPlayRuleRepeatItem* CISettingPlayRepeatRule::GetItem(int index) {
  return index >= 0 && index < GetItemCount() ? m_Items[static_cast<size_t>(index)].get() : nullptr;
}

// The index is limited rather than refused: in a rule with 2 items, 5 appends and -1 inserts at
// the front. Pointers to the other items stay valid, because the vector moves only the unique_ptrs
// and not the items.
ISettingPlayRuleRepeatItem* CISettingPlayRepeatRule::InsertItem(int index) {
  const int at = ClampIndex(index, GetItemCount());
  auto it = m_Items.insert(m_Items.begin() + at, std::unique_ptr<CISettingPlayRepeatRuleItem>(new CISettingPlayRepeatRuleItem));
  return it->get();
}

// An index outside the list removes nothing and still returns 0. A removed item is destroyed, so
// pointers to it must not be used afterwards.
int CISettingPlayRepeatRule::DeleteItem(int index) {
  if (index >= 0 && index < GetItemCount()) m_Items.erase(m_Items.begin() + index);
  return 0;
}

// Used to build the presets; the rule keeps ownership of the returned item.
CISettingPlayRepeatRuleItem* CISettingPlayRepeatRule::aAppendItem(int times, EnPauseType type, int value, int tempo) {
  m_Items.emplace_back(new CISettingPlayRepeatRuleItem);
  CISettingPlayRepeatRuleItem* item = m_Items.back().get();
  item->SetRepeatTimes(times);
  item->SetPause(type, value);
  item->SetTempo(tempo);
  item->SetNoise(0);
  return item;
}

// Items are added behind those the rule already holds, so it expects a new rule, as the manager
// passes. After a -1 the rule may be partly filled, and the manager discards it.
int CISettingPlayRepeatRule::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char kFunc[] = "NmSetting::CISettingPlayRepeatRule::aLoadFromXmlElem";
  if (!elem) {
    Reset();
    return 0;
  }
  try {
    // A throw here ends the load before the name and the items are read.
    CXmlItemUtils::GetChildBool(elem, "BuildIn", m_bBuildIn, true, -1, "Cannot get build in xml elem!", nullptr);
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "%s\n", message);
    return -1;
  }
  CXmlItemUtils::GetChildText(elem, "Name", m_sName, false, 0, nullptr, nullptr);
  for (NmXml::IXmlElement* child = elem->FirstChildElement("Item"); child; child = child->NextSiblingElement("Item")) {
    m_Items.emplace_back(new CISettingPlayRepeatRuleItem);
    if (m_Items.back()->aLoadFromXmlElem(child) != 0) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "Load rule from xml elem error!\n");
      return -1;
    }
  }
  return 0;
}

int CISettingPlayRepeatRule::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char kFunc[] = "NmSetting::CISettingPlayRepeatRule::aSaveToXmlElem";
  if (!elem) return -1;
  try {
    CXmlItemUtils::AddChildBool(elem, "BuildIn", m_bBuildIn, true, -1, "Cannot save build in xml elem!", nullptr);
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "%s\n", message);
    return -1;
  }
  int r = CXmlItemUtils::AddChildText(elem, "Name", m_sName.c_str(), false, 0, nullptr, nullptr);
  // An item that fails does not stop the loop; the ones after it are still written and the result
  // becomes -1.
  for (const auto& item : m_Items) {
    NmXml::IXmlElement* child = elem->AddChildElement("Item");
    if (!child || item->aSaveToXmlElem(child) != 0) r = -1;
  }
  if (r != 0) NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "Save rule to xml elem error!\n");
  return r == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------
ISettingPlayRule* CISettingPlayRepeatRuleMgr::FindRule(const char* name) {
  if (!name) return nullptr;
  // The comparison is exact, and when two rules share a name the one earlier in the list is
  // returned.
  for (const auto& rule : m_Rules)
    if (rule->m_sName == name) return rule.get();
  return nullptr;
}

ISettingPlayRule* CISettingPlayRepeatRuleMgr::GetRule(int index) {
  return index >= 0 && index < GetRuleCount() ? m_Rules[static_cast<size_t>(index)].get() : nullptr;
}

ISettingPlayRule* CISettingPlayRepeatRuleMgr::InsertRule(int index) {
  const int at = ClampIndex(index, GetRuleCount());
  // The rule constructor marks a new rule as built in, so the flag has to be turned off for a rule
  // inserted here.
  auto it = m_Rules.insert(m_Rules.begin() + at, std::unique_ptr<CISettingPlayRepeatRule>(new CISettingPlayRepeatRule));
  (*it)->SetBuildIn(false);  // only the presets are built in
  return it->get();
}

int CISettingPlayRepeatRuleMgr::DeleteRule(int index) {
  if (index >= 0 && index < GetRuleCount()) m_Rules.erase(m_Rules.begin() + index);
  return 0;
}

// Discards the current rules first, so calling it again gives the same three presets and not six.
// Pointers to earlier rules end here.
int CISettingPlayRepeatRuleMgr::LoadDefaultRules() {
  m_Rules.clear();

  // The list takes ownership at once; the raw pointer only serves to fill in the rule.
  CISettingPlayRepeatRule* simple = new CISettingPlayRepeatRule;
  m_Rules.emplace_back(simple);
  simple->SetPresetId(0);
  simple->SetBuildIn(true);
  simple->SetName("Preset Simple");
  simple->aAppendItem(1, kPause_None, 0, 100);

  CISettingPlayRepeatRule* listen = new CISettingPlayRepeatRule;
  m_Rules.emplace_back(listen);
  listen->SetPresetId(1);
  listen->SetBuildIn(true);
  listen->SetName("Preset Listen");
  // Two items in order: one time at tempo 100, then three times at tempo 70, each with a pause
  // value of 1 of type kPause_Seconds.
  listen->aAppendItem(1, kPause_Seconds, 1, 100);
  listen->aAppendItem(3, kPause_Seconds, 1, 70);

  CISettingPlayRepeatRule* speak = new CISettingPlayRepeatRule;
  m_Rules.emplace_back(speak);
  speak->SetPresetId(2);
  speak->SetBuildIn(true);
  speak->SetName("Preset Speak");
  speak->aAppendItem(1, kPause_Seconds, 1, 100);
  // The pause type decides how the value is read: this 100 belongs to kPause_DilgPercent, while
  // the 1 above belongs to kPause_Seconds.
  speak->aAppendItem(3, kPause_DilgPercent, 100, 70);
  return 0;
}

// A null element leaves the current rules in place, which keeps the presets for a file without
// rules. Any other element replaces the list, and one with no Rule children leaves it empty.
int CISettingPlayRepeatRuleMgr::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char kFunc[] = "NmSetting::CISettingPlayRepeatRuleMgr::aLoadFromXmlElem";
  if (!elem) return 0;
  m_Rules.clear();
  int result = 0;
  for (NmXml::IXmlElement* child = elem->FirstChildElement("Rule"); child; child = child->NextSiblingElement("Rule")) {
    std::unique_ptr<CISettingPlayRepeatRule> rule(new CISettingPlayRepeatRule);
    if (rule->aLoadFromXmlElem(child) != 0) {
      // The broken rule is left out; the rules after it still load.
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "Load rule from xml elem error!\n");
      result = -1;
      continue;
    }
    // Added only after its load succeeded, so the list does not receive a partly filled rule.
    m_Rules.push_back(std::move(rule));
  }
  return result;
}

// A rule that fails to save turns the result into -1 but the remaining rules are still written;
// only an exception ends the loop early.
int CISettingPlayRepeatRuleMgr::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char kFunc[] = "NmSetting::CISettingPlayRepeatRuleMgr::aSaveToXmlElem";
  if (!elem) return -1;
  int result = 0;
  try {
    for (const auto& rule : m_Rules) {
      NmXml::IXmlElement* child = elem->AddChildElement("Rule");
      if (!child || rule->aSaveToXmlElem(child) != 0) result = -1;
    }
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "unexpected error!\n");
    return -1;
  }
  return result;
}

}  // namespace NmSetting
