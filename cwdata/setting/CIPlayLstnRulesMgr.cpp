/*
 * Keeps one rule object for each of the seven kinds and the number of the kind in use. The kind is
 * also an index: it picks the element name, the log text and, through uRule, the object, so load,
 * save and the change check are plain loops from 0 to 6. A save writes all seven rules, whichever
 * is selected. The reset works through the setters and so leaves the manager marked as modified.
 */
#include "cwdata/setting/CIPlayLstnRulesMgr.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/SettingXml.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

namespace {

// The index is the rule kind, so the order must follow the kinds: 3 gives "MDiff" here and
// m_RuleMedium[2] in uRule. The two text tables below share this order.
const char* const kRuleElem[kPlayRuleCount] = {"Smpl",      "MImptOnly", "MImpt", "MDiff",
                                               "MDiffOthr", "MDiffImpt", "Cmplx"};

const char* const kLoadText[kPlayRuleCount] = {
    "load play rule simple!\n",
    "load play rule medium important only!\n",
    "load play rule medium important!\n",
    "load play rule medium difficult!\n",
    "load play rule medium difficult & others!\n",
    "load play rule medium difficult & important!\n",
    "load play rule complex!\n",
};

const char* const kSaveText[kPlayRuleCount] = {
    "Update Play rule simple!\n",
    "Update Play rule medium important only!\n",
    "Update Play rule medium important!\n",
    "Update Play rule medium difficult!\n",
    "Update Play rule medium difficult & others!\n",
    "Update Play rule medium difficult & important!\n",
    "Update Play rule complex!\n",
};

// Enables and sets the level filter of the first "Impt" and "Diff" items as the difficult rules
// start: both played twice with a pause of one dialogue length, the difficult one slower.
void SetDifficultDefaults(CIPlayDilgRuleMedium& rule) {
  // A class without an item is skipped, and CmpNt is left alone in each case. Only the difficult
  // item has its tempo set; the important one keeps the tempo it has.
  if (CIPlayDilgRuleItemMedium* item = rule.aGetItemByType(kDilgClass_Impt)) {
    item->iSetEn(true);
    item->iSetCmpNum(1);
    item->aRepeat().iSetRptTms(2);
    item->aRepeat().iSetPause(kPause_DilgPercent, 100);
  }
  if (CIPlayDilgRuleItemMedium* item = rule.aGetItemByType(kDilgClass_Diff)) {
    item->iSetEn(true);
    item->iSetCmpNum(1);
    item->aRepeat().iSetRptTms(2);
    item->aRepeat().iSetPause(kPause_DilgPercent, 100);
    item->aRepeat().iSetTempo(80);
  }
  if (CIPlayDilgRuleItemMedium* item = rule.aGetItemByType(kDilgClass_Other)) item->iSetEn(true);
}

// Sets En of every item of a class.
void EnableClass(CIPlayDilgRuleMedium& rule, int dilgClass, bool en) {
  // Walks the whole list because a class may have several items, while aGetItemByType returns just
  // one.
  for (int i = 0; i < rule.iGetItemCount(); ++i) {
    CIPlayDilgRuleItemMedium* item = rule.aGetItem(i);
    if (item->iGetType() == dilgClass) item->iSetEn(en);
  }
}

}  // namespace

int CIPlayLstnRulesMgr::iGetRuleType() { return m_nRuleType; }

// The type is stored unchecked. It indexes nothing in this class; uRule gets its argument from the
// loops.
int CIPlayLstnRulesMgr::iSetRuleType(int type) {
  m_bChanged = true;
  m_nRuleType = type;
  return 0;
}

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleSmpl* CIPlayLstnRulesMgr::getIntfRuleSmpl() {
  return &m_RuleSmpl;
}

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleMedium* CIPlayLstnRulesMgr::getIntfRuleMedium(int type) {
  // Kinds outside 1 to 5 have no medium rule and give null. Kind 1 is slot 0 and kind 5 is slot 4.
  if (type < kPlayRule_MImptOnly || type > kPlayRule_MDiffImpt) return nullptr;
  return &m_RuleMedium[type - kPlayRule_MImptOnly];
}

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleCmplx* CIPlayLstnRulesMgr::getIntfRuleCmplx() {
  return &m_RuleCmplx;
}

// Expects 0 to 6 and does not check it: another number would index outside m_RuleMedium, so
// callers loop up to kPlayRuleCount.
CSettingPlayRuleBase* CIPlayLstnRulesMgr::uRule(int type) {
  if (type == kPlayRule_Smpl) return &m_RuleSmpl;
  if (type == kPlayRule_Cmplx) return &m_RuleCmplx;
  return &m_RuleMedium[type - kPlayRule_MImptOnly];
}

const CSettingPlayRuleBase* CIPlayLstnRulesMgr::uRule(int type) const {
  return const_cast<CIPlayLstnRulesMgr*>(this)->uRule(type);
}

bool CIPlayLstnRulesMgr::aIsChanged() const {
  if (m_bChanged) return true;
  for (int k = 0; k < kPlayRuleCount; ++k)
    if (uRule(k)->aIsChanged()) return true;
  return false;
}

int CIPlayLstnRulesMgr::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayLstnRulesMgr::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    ReadChildEnum(elem, "Type", m_nRuleType, TextToPlayRuleType);
    for (int k = 0; k < kPlayRuleCount; ++k) {
      NmXml::IXmlElement* ruleElem = elem->FirstChildElement(kRuleElem[k]);
      // A kind without an element keeps its present values and does not make the load fail.
      if (!ruleElem) continue;
      code = uRule(k)->aLoadFromXmlElem(ruleElem);
      if (code != 0) throw kLoadText[k];
    }
    m_bChanged = false;
  });
}

int CIPlayLstnRulesMgr::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayLstnRulesMgr::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    if (AddChildText(elem, "Type", PlayRuleTypeToText(m_nRuleType)) != 0) return kErr_SettingLoad;
    for (int k = 0; k < kPlayRuleCount; ++k) {
      code = uRule(k)->aSaveToXmlElem(elem->AddChildElement(kRuleElem[k]));
      if (code != 0) throw kSaveText[k];
    }
    m_bChanged = false;
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    // Code can still be 0 here, from the start or from the last rule saved, so without this line
    // the failure would be returned as success.
    code = kErr_SettingLoad;
  }
  return code;
}

// The item lists are not rebuilt. Only fields of items already in the rules are set, so items that
// came from a load stay in place, and fields not named below, such as the noise, keep their
// values.
void CIPlayLstnRulesMgr::aSetDefault() {
  iSetRuleType(kPlayRule_Smpl);

  m_RuleSmpl.iSetMtrlEnd(kMtrlEnd_Dilg);
  m_RuleSmpl.iSetPrgpEndOper(kPrgpEndOper_Nxt);
  m_RuleSmpl.iSetNxtDlgOper(kNxtDlgOper_NxtDilg);
  m_RuleSmpl.iSetPrgpMode(true);
  m_RuleSmpl.iSetPrgpRepeatTimes(2);
  m_RuleSmpl.aRepeat().iSetRptTms(3);
  m_RuleSmpl.aRepeat().iSetTempo(100);
  m_RuleSmpl.aRepeat().iSetPause(kPause_Seconds, 3);

  CIPlayDilgRuleMedium& imptOnly = m_RuleMedium[kPlayRule_MImptOnly - 1];
  for (int i = 0; i < imptOnly.iGetItemCount(); ++i) {
    CIPlayDilgRuleItemMedium* item = imptOnly.aGetItem(i);
    // Important items are not switched on here; they keep the En they have.
    if (item->iGetType() != kDilgClass_Impt) item->iSetEn(false);
  }

  CIPlayDilgRuleMedium& impt = m_RuleMedium[kPlayRule_MImpt - 1];
  EnableClass(impt, kDilgClass_Impt, true);
  EnableClass(impt, kDilgClass_Diff, false);

  SetDifficultDefaults(m_RuleMedium[kPlayRule_MDiff - 1]);

  CIPlayDilgRuleMedium& diffOthr = m_RuleMedium[kPlayRule_MDiffOthr - 1];
  EnableClass(diffOthr, kDilgClass_Diff, true);
  EnableClass(diffOthr, kDilgClass_Impt, false);

  SetDifficultDefaults(m_RuleMedium[kPlayRule_MDiffImpt - 1]);

  // The complex rule gets no repeat values, since its items have no repeat block; only En and the
  // level are set.
  for (int dilgClass : {kDilgClass_Impt, kDilgClass_Diff}) {
    if (CIPlayDilgRuleItemCmplx* item = m_RuleCmplx.aGetItemByType(dilgClass)) {
      item->iSetEn(true);
      item->iSetCmpNum(1);
    }
  }
}

}  // namespace NmMtrlHistSetting
