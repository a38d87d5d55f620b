// Learning-mode settings of a courseware, as the courseware data library hands them out
// (reached through ICwIfoPriv::getIntfSetting). Every object belongs to the courseware object;
// callers never delete what a getter returns. The declaration order of the operations is the
// slot order; interfaces without a virtual destructor keep a protected one so that nothing is
// deleted through them.
#pragma once

#include "CwSettingTypes.h"

namespace NiCwIfo {
namespace NiV3 {
namespace NiCwSetting {

class ISettingDrawDilg {
 public:
  virtual bool iGetShowTarget() = 0;
  virtual bool iSetShowTarget(bool show) = 0;
  virtual bool iGetShowNative() = 0;
  virtual bool iSetShowNative(bool show) = 0;
  virtual ~ISettingDrawDilg() {}
};

class ISettingDictionary {
 public:
  virtual bool iGetPopDict() = 0;
  virtual bool iSetPopDict(bool pop) = 0;
  virtual ~ISettingDictionary() {}
};

// Setters store their argument, mark the object modified and return what they stored.
class ISettingPlayCtrlBase {
 public:
  virtual int iGetMtrlEnd() = 0;  // EnMtrlEnd
  virtual int iSetMtrlEnd(int value) = 0;
  virtual int iGetPrgpEndOper() = 0;  // EnPrgpEndOper
  virtual int iSetPrgpEndOper(int value) = 0;
  virtual bool iGetPrgpMode() = 0;
  virtual bool iSetPrgpMode(bool value) = 0;
  virtual int iGetPrgpRepeatTimes() = 0;
  virtual int iSetPrgpRepeatTimes(int value) = 0;
  virtual ~ISettingPlayCtrlBase() {}
};

class ISettingPlayCtrlTime : public ISettingPlayCtrlBase {};

class ISettingPlayCtrlDilg : public ISettingPlayCtrlBase {
 public:
  virtual int iGetNxtDlgOper() = 0;  // EnNxtDlgOper
  virtual int iSetNxtDlgOper(int value) = 0;
  virtual int iGetRepeatTimes() = 0;
  virtual int iSetRepeatTimes(int value) = 0;
  virtual int iGetIntervalBtwnDilgs() = 0;
  virtual int iSetIntervalBtwnDilgs(int value) = 0;
  virtual int iGetCmpRltn() = 0;  // EnCmpRltn
  virtual int iSetCmpRltn(int value) = 0;
  virtual int iGetCmpNum() = 0;
  virtual int iSetCmpNum(int value) = 0;
};

// The part every play rule shares; a virtual base of the rule interfaces.
class IPlayRuleBase {
 public:
  virtual int iGetMtrlEnd() = 0;
  virtual int iSetMtrlEnd(int value) = 0;
  virtual int iGetPrgpEndOper() = 0;
  virtual int iSetPrgpEndOper(int value) = 0;
  virtual int iGetNxtDlgOper() = 0;
  virtual int iSetNxtDlgOper(int value) = 0;
  virtual bool iGetPrgpMode() = 0;
  virtual bool iSetPrgpMode(bool value) = 0;
  virtual int iGetPrgpRepeatTimes() = 0;
  virtual int iSetPrgpRepeatTimes(int value) = 0;

 protected:
  ~IPlayRuleBase() = default;
};

// The play rule of the extension mode.
class IPlayExtnRule : public virtual IPlayRuleBase {
 public:
  virtual int iGetTempo() = 0;
  virtual int iSetTempo(int percent) = 0;
  virtual ~IPlayExtnRule() {}
};

// One repeat block: plays, pause, tempo, noise.
class IPlayDilgRuleRepeat {
 public:
  virtual int iGetRptTms() = 0;
  virtual int iSetRptTms(int times) = 0;
  // Copies the pause into *out and returns out.
  virtual SPlayPause* iGetPause(SPlayPause* out) = 0;
  // Returns the type.
  virtual int iSetPause(int type, int value) = 0;
  virtual int iGetTempo() = 0;
  virtual int iSetTempo(int percent) = 0;
  virtual int iGetNoise() = 0;
  virtual int iSetNoise(int noise) = 0;
  virtual ~IPlayDilgRuleRepeat() {}
};

class IPlayDilgRuleSmpl : public virtual IPlayRuleBase {
 public:
  virtual IPlayDilgRuleRepeat* getIntfRepeat() = 0;

 protected:
  ~IPlayDilgRuleSmpl() = default;
};

// The part every rule item shares; a virtual base of the item interfaces.
class IPlayDilgRuleItemBase {
 public:
  virtual int iGetType() = 0;  // EnDilgClass
  virtual int iSetType(int value) = 0;
  virtual bool iGetEn() = 0;
  virtual bool iSetEn(bool value) = 0;
  virtual int iGetItemParam() = 0;
  virtual int iSetItemParam(int value) = 0;
  virtual int iGetCmpNt() = 0;  // EnCmpRltn
  virtual int iSetCmpNt(int value) = 0;
  virtual int iGetCmpNum() = 0;
  virtual int iSetCmpNum(int value) = 0;

 protected:
  ~IPlayDilgRuleItemBase() = default;
};

class IPlayDilgRuleItemMedium : public virtual IPlayDilgRuleItemBase {
 public:
  virtual IPlayDilgRuleRepeat* getIntfRepeat() = 0;
  virtual ~IPlayDilgRuleItemMedium() {}
};

class IPlayDilgRuleItemCmplx : public virtual IPlayDilgRuleItemBase {
 public:
  // Valid until the name changes or the item goes.
  virtual const char* iGetItemName() = 0;
  // Copies the text; 0.
  virtual int iSetItemName(const char* name) = 0;

 protected:
  ~IPlayDilgRuleItemCmplx() = default;
};

// Items are rebuilt at every load of their rule; do not keep them across a load.
class IPlayDilgRuleMedium : public virtual IPlayRuleBase {
 public:
  virtual int iGetItemCount() = 0;
  // The first item of that class, or null.
  virtual IPlayDilgRuleItemMedium* getIntfItemByType(int dilgClass) = 0;
  // Null for an index outside the list.
  virtual IPlayDilgRuleItemMedium* getIntfItem(int index) = 0;

 protected:
  ~IPlayDilgRuleMedium() = default;
};

class IPlayDilgRuleCmplx : public virtual IPlayRuleBase {
 public:
  virtual int iGetItemCount() = 0;
  virtual IPlayDilgRuleItemCmplx* getIntfItemByType(int dilgClass) = 0;
  virtual IPlayDilgRuleItemCmplx* getIntfItem(int index) = 0;

 protected:
  ~IPlayDilgRuleCmplx() = default;
};

// The seven listen rules, one per EnPlayRuleType, and the kind that is selected.
class IPlayLstnRulesMgr {
 public:
  virtual int iGetRuleType() = 0;
  // Stores the kind; 0.
  virtual int iSetRuleType(int type) = 0;
  virtual IPlayDilgRuleSmpl* getIntfRuleSmpl() = 0;
  // Kinds 1 to 5; null for any other.
  virtual IPlayDilgRuleMedium* getIntfRuleMedium(int type) = 0;
  virtual IPlayDilgRuleCmplx* getIntfRuleCmplx() = 0;
  virtual ~IPlayLstnRulesMgr() {}
};

class ISettingExtn {
 public:
  virtual ISettingDrawDilg* getIntfDrawDilg() = 0;
  virtual ISettingDictionary* getIntfDictionary() = 0;
  virtual ISettingPlayCtrlTime* getIntfPlayCtrl() = 0;
  virtual IPlayExtnRule* getIntfPlayRule() = 0;

 protected:
  ~ISettingExtn() = default;
};

class ISettingListen {
 public:
  virtual ISettingDrawDilg* getIntfDrawDilg() = 0;
  virtual ISettingDictionary* getIntfDictionary() = 0;
  virtual ISettingPlayCtrlDilg* getIntfPlayCtrl() = 0;
  virtual IPlayLstnRulesMgr* getIntfRulesMgr() = 0;

 protected:
  ~ISettingListen() = default;
};

class ISettingImitate {
 public:
  virtual ISettingDrawDilg* getIntfDrawDilg() = 0;
  virtual ISettingDictionary* getIntfDictionary() = 0;
  virtual ISettingPlayCtrlDilg* getIntfPlayCtrl() = 0;

 protected:
  ~ISettingImitate() = default;
};

// The settings of the extension, listen and imitation modes.
class ICwIfoSetting {
 public:
  virtual ISettingExtn* getIntfExtn() = 0;
  virtual ISettingListen* getIntfListen() = 0;
  virtual ISettingImitate* getIntfImitate() = 0;
  virtual ~ICwIfoSetting() {}
};

}  // namespace NiCwSetting
}  // namespace NiV3
}  // namespace NiCwIfo
