// The program's declaration of the learning-mode settings (NiCwIfo::NiCwSetting), shared with the
// courseware manager. Same operations in the same order as the library's declaration; only
// destructors differ: the three mode interfaces end with one, the dictionary has none.
#pragma once

#include "CwIfoSlots.h"
#include "CwSettingTypes.h"

namespace NiCwIfo {
namespace NiCwSetting {

// Declares the program's view of the learning-mode settings by expanding each slot list into pure
// virtual operations, so a list's order fixes its class's slots. ICwIfoSetting is the root: it
// hands out one object per mode, and these hand out display, dictionary, playback and rule parts.
// A class with a virtual destructor has it after its list's operations; one with a protected
// destructor has no such slot and cannot be deleted through its interface. Each class precedes the
// lists that return pointers to it.
class ISettingDrawDilg {
 public:
  NM_SLOTS_SET_DRAW_DILG(NM_SLOT_DECLARE, _)
  virtual ~ISettingDrawDilg() {}
};

class ISettingDictionary {
 public:
  NM_SLOTS_SET_DICTIONARY(NM_SLOT_DECLARE, _)

 protected:
  ~ISettingDictionary() = default;
};

class ISettingPlayCtrlBase {
 public:
  NM_SLOTS_SET_PLAY_CTRL_BASE(NM_SLOT_DECLARE, _)
  virtual ~ISettingPlayCtrlBase() {}
};

// Adds no operation to the base but is a type of its own, so the mode that returns it offers none
// of the dialogue operations that ISettingPlayCtrlDilg adds.
class ISettingPlayCtrlTime : public ISettingPlayCtrlBase {};

class ISettingPlayCtrlDilg : public ISettingPlayCtrlBase {
 public:
  NM_SLOTS_SET_PLAY_CTRL_DILG(NM_SLOT_DECLARE, _)
};

class IPlayRuleBase {
 public:
  NM_SLOTS_PLAY_RULE_BASE(NM_SLOT_DECLARE, _)

 protected:
  ~IPlayRuleBase() = default;
};

// The base is virtual, as in the other rule classes: a pointer converts up implicitly, but
// static_cast cannot turn an IPlayRuleBase pointer back into this type.
class IPlayExtnRule : public virtual IPlayRuleBase {
 public:
  NM_SLOTS_PLAY_EXTN_RULE(NM_SLOT_DECLARE, _)
  virtual ~IPlayExtnRule() {}
};

class IPlayDilgRuleRepeat {
 public:
  NM_SLOTS_PLAY_DILG_RULE_REPEAT(NM_SLOT_DECLARE, _)
  virtual ~IPlayDilgRuleRepeat() {}
};

class IPlayDilgRuleSmpl : public virtual IPlayRuleBase {
 public:
  NM_SLOTS_PLAY_DILG_RULE_SMPL(NM_SLOT_DECLARE, _)

 protected:
  ~IPlayDilgRuleSmpl() = default;
};

class IPlayDilgRuleItemBase {
 public:
  NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE(NM_SLOT_DECLARE, _)

 protected:
  ~IPlayDilgRuleItemBase() = default;
};

class IPlayDilgRuleItemMedium : public virtual IPlayDilgRuleItemBase {
 public:
  NM_SLOTS_PLAY_DILG_RULE_ITEM_MEDIUM(NM_SLOT_DECLARE, _)
  virtual ~IPlayDilgRuleItemMedium() {}
};

class IPlayDilgRuleItemCmplx : public virtual IPlayDilgRuleItemBase {
 public:
  NM_SLOTS_PLAY_DILG_RULE_ITEM_CMPLX(NM_SLOT_DECLARE, _)

 protected:
  ~IPlayDilgRuleItemCmplx() = default;
};

class IPlayDilgRuleMedium : public virtual IPlayRuleBase {
 public:
  NM_SLOTS_PLAY_DILG_RULE_MEDIUM(NM_SLOT_DECLARE, _)

 protected:
  ~IPlayDilgRuleMedium() = default;
};

class IPlayDilgRuleCmplx : public virtual IPlayRuleBase {
 public:
  NM_SLOTS_PLAY_DILG_RULE_CMPLX(NM_SLOT_DECLARE, _)

 protected:
  ~IPlayDilgRuleCmplx() = default;
};

class IPlayLstnRulesMgr {
 public:
  NM_SLOTS_PLAY_LSTN_RULES_MGR(NM_SLOT_DECLARE, _)
  virtual ~IPlayLstnRulesMgr() {}
};

class ISettingExtn {
 public:
  NM_SLOTS_SET_EXTN(NM_SLOT_DECLARE, _)
  virtual ~ISettingExtn() {}
};

class ISettingListen {
 public:
  NM_SLOTS_SET_LISTEN(NM_SLOT_DECLARE, _)
  virtual ~ISettingListen() {}
};

class ISettingImitate {
 public:
  NM_SLOTS_SET_IMITATE(NM_SLOT_DECLARE, _)
  virtual ~ISettingImitate() {}
};

class ICwIfoSetting {
 public:
  NM_SLOTS_CW_IFO_SETTING(NM_SLOT_DECLARE, _)
  virtual ~ICwIfoSetting() {}
};

}  // namespace NiCwSetting
}  // namespace NiCwIfo
