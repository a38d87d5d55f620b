// The ordered item list of a medium or the complex listen rule, with its default items and the
// reading and writing of its "Item" children.
#pragma once

#include <memory>
#include <vector>

#include "CwSettingTypes.h"
#include "cwdata/setting/CSettingPlayRuleBase.h"
#include "cwdata/setting/SettingErr.h"
#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

template <class TItem>
class TDilgRuleItemList {
 public:
  int Count() const { return static_cast<int>(m_Items.size()); }

  TItem* At(int index) {
    return (index >= 0 && index < Count()) ? m_Items[static_cast<size_t>(index)].get() : nullptr;
  }

  TItem* ByType(int dilgClass) {
    for (auto& item : m_Items)
      if (item->iGetType() == dilgClass) return item.get();
    return nullptr;
  }

  void Clear() { m_Items.clear(); }

  // Replaces the items by "Impt" (on), "Diff" (on when asked) and "Other" (on).
  void SetDefaults(bool diffEnabled) {
    m_Items.clear();
    const struct {
      int type;
      bool en;
    } kDefaults[] = {{kDilgClass_Impt, true}, {kDilgClass_Diff, diffEnabled}, {kDilgClass_Other, true}};
    for (const auto& d : kDefaults) {
      std::unique_ptr<TItem> item(new TItem);
      item->iSetType(d.type);
      item->iSetEn(d.en);
      m_Items.push_back(std::move(item));
    }
  }

  void ClearChanged() {
    for (auto& item : m_Items) item->aClearChanged();
  }

  bool IsChanged() const {
    for (const auto& item : m_Items)
      if (item->aIsChanged()) return true;
    return false;
  }

  // Every "Item" child in document order; on a missing or failing item the list becomes the
  // default items and kErr_PrivFormat is returned.
  int LoadItems(NmXml::IXmlElement* ruleElem, const char* func, bool diffEnabled) {
    NmXml::IXmlElement* elem = ruleElem->FirstChildElement("Item");
    if (!elem) {
      LogSettingError(kLogIndentPart, func, "Cannot Get first play rule item!\n");
      SetDefaults(diffEnabled);
      return kErr_PrivFormat;
    }
    for (; elem; elem = elem->NextSiblingElement("Item")) {
      std::unique_ptr<TItem> item(new TItem);
      if (item->aLoadFromXmlElem(elem) != 0) {
        item.reset();
        LogSettingError(kLogIndentPart, func, "Load play rule item from xml elem error!\n");
        SetDefaults(diffEnabled);
        return kErr_PrivFormat;
      }
      m_Items.push_back(std::move(item));
    }
    return kErr_Success;
  }

  // One "Item" child per item; the first failing item ends the save with its code.
  int SaveItems(NmXml::IXmlElement* ruleElem, const char* func) {
    for (auto& item : m_Items) {
      const int code = item->aSaveToXmlElem(ruleElem->AddChildElement("Item"));
      if (code != 0) {
        LogSettingError(kLogIndentPart, func, "Save Play rule item error!\n");
        return code;
      }
    }
    return kErr_Success;
  }

  // A whole list rule's element: the shared part of the rule, then the items. A failing shared
  // part gives the default items and success; a thrown text gives them and kErr_PrivFormat.
  int LoadRule(CSettingPlayRuleBase& rule, bool& changed, NmXml::IXmlElement* elem, const char* func,
               bool diffEnabled) {
    Clear();
    if (!elem) return kErr_SettingLoad;
    try {
      if (rule.aLoadFromXmlElemBase(elem) != 0) {
        LogSettingError(kLogIndentPart, func, "load play rule base error!\n");
        SetDefaults(diffEnabled);
        return kErr_Success;
      }
      const int code = LoadItems(elem, func, diffEnabled);
      if (code != 0) return code;
      changed = false;
    } catch (const char* text) {
      LogSettingError(kLogIndentPart, func, text);
      SetDefaults(diffEnabled);
      return kErr_PrivFormat;
    } catch (...) {
      return kErr_SettingLoad;
    }
    return kErr_Success;
  }

  // The shared part of the rule, then one "Item" child per item.
  int SaveRule(CSettingPlayRuleBase& rule, bool& changed, NmXml::IXmlElement* elem, const char* func) {
    if (!elem) return kErr_SettingLoad;
    return RunCodedStep(func, [&](int& code) {
      code = rule.aSaveSettingToXmlElemBase(elem);
      if (code != 0) throw "Save play rule base !\n";
      code = SaveItems(elem, func);
      if (code == 0) changed = false;
    });
  }

 private:
  std::vector<std::unique_ptr<TItem>> m_Items;
};

}  // namespace NmMtrlHistSetting
