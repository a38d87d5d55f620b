// Adapters of the learning-mode settings of a courseware: one tree over the library's setting
// objects, built once with the courseware adapter, and the wrappers of rule items made on demand.
#pragma once

#include <vector>

#include "shell/CwAdapterSlots.h"

namespace NiiCwSetting {

namespace App = NiCwIfo::NiCwSetting;
namespace Lib = NiCwIfo::NiV3::NiCwSetting;
// The slot lists name the program's interfaces unqualified.
using namespace NiCwIfo::NiCwSetting;
using NmCwIfo::TCwAdapter;

class CISettingDrawDilg : public TCwAdapter<App::ISettingDrawDilg, Lib::ISettingDrawDilg> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_SET_DRAW_DILG(NM_ADAPT_SLOT, m_pLib)
};

class CISettingDictionary final : public TCwAdapter<App::ISettingDictionary, Lib::ISettingDictionary> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_SET_DICTIONARY(NM_ADAPT_SLOT, m_pLib)
};

class CISettingPlayCtrlDilg : public TCwAdapter<App::ISettingPlayCtrlDilg, Lib::ISettingPlayCtrlDilg> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_SET_PLAY_CTRL_BASE(NM_ADAPT_SLOT, m_pLib)
  NM_SLOTS_SET_PLAY_CTRL_DILG(NM_ADAPT_SLOT, m_pLib)
};

class CISettingPlayCtrlTime : public TCwAdapter<App::ISettingPlayCtrlTime, Lib::ISettingPlayCtrlTime> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_SET_PLAY_CTRL_BASE(NM_ADAPT_SLOT, m_pLib)
};

// Medium items and simple rules each keep a pointer to one of these beside their own library
// pointer. It has no state besides what TCwAdapter holds.
class CIPlayDilgRuleRepeat : public TCwAdapter<App::IPlayDilgRuleRepeat, Lib::IPlayDilgRuleRepeat> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_PLAY_DILG_RULE_REPEAT(NM_ADAPT_SLOT, m_pLib)
};

// The ten operations every rule shares, forwarded to the library rule's own base part.
class CIPlayRuleBase : public virtual App::IPlayRuleBase {
 public:
  // Takes the base part of a library rule. A derived adapter passes its full library pointer,
  // which converts to this type implicitly, so both pointers refer to the same rule.
  explicit CIPlayRuleBase(Lib::IPlayRuleBase* base) : m_pLibBase(base) {}
  NM_SLOTS_PLAY_RULE_BASE(NM_ADAPT_SLOT, m_pLibBase)

 protected:
  // Protected, so code outside the hierarchy cannot delete a rule through this part. Nothing here
  // frees the library rule.
  ~CIPlayRuleBase() = default;
  // Kept apart from the derived classes' m_pLib because the shared slots are expanded against this
  // type and a rule's own slots against the full one.
  Lib::IPlayRuleBase* m_pLibBase;
};

// The same split as for rules: the operations common to medium and complex items are implemented
// once here, over the base part of the library item.
class CIPlayDilgRuleItemBase : public virtual App::IPlayDilgRuleItemBase {
 public:
  explicit CIPlayDilgRuleItemBase(Lib::IPlayDilgRuleItemBase* base) : m_pLibBase(base) {}
  NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE(NM_ADAPT_SLOT, m_pLibBase)

 protected:
  ~CIPlayDilgRuleItemBase() = default;
  Lib::IPlayDilgRuleItemBase* m_pLibBase;
};

class CIPlayDilgRuleItemMedium : public CIPlayDilgRuleItemBase, public App::IPlayDilgRuleItemMedium {
 public:
  // Defined out of line, unlike the complex item's constructor, because this item also has the
  // repeat adapter to set up.
  explicit CIPlayDilgRuleItemMedium(Lib::IPlayDilgRuleItemMedium* lib);
  ~CIPlayDilgRuleItemMedium() override;
  NM_SLOTS_PLAY_DILG_RULE_ITEM_MEDIUM(NM_ADAPT_SLOT, m_pLib)
  Lib::IPlayDilgRuleItemMedium* GetLib() const { return m_pLib; }

 private:
  // The identity of the wrapper: GetLib returns it, and the cache matches wrappers to library
  // items by this address.
  Lib::IPlayDilgRuleItemMedium* m_pLib;
  CIPlayDilgRuleRepeat* m_pRepeat;
};

class CIPlayDilgRuleItemCmplx final : public CIPlayDilgRuleItemBase, public App::IPlayDilgRuleItemCmplx {
 public:
  // The pointer goes in twice, narrowed to the item base for the shared slots and with its full
  // type for the slots of this class.
  explicit CIPlayDilgRuleItemCmplx(Lib::IPlayDilgRuleItemCmplx* lib) : CIPlayDilgRuleItemBase(lib), m_pLib(lib) {}
  NM_SLOTS_PLAY_DILG_RULE_ITEM_CMPLX(NM_ADAPT_SLOT, m_pLib)
  Lib::IPlayDilgRuleItemCmplx* GetLib() const { return m_pLib; }

 private:
  Lib::IPlayDilgRuleItemCmplx* m_pLib;
};

// The wrappers a medium or complex rule handed out, in creation order, matched to library items by
// address. Every third miss sweeps away the wrappers whose item the rule no longer holds.
template <class Wrapper, class LibItem, class LibRule>
class TItemWrapperCache {
 public:
  TItemWrapperCache() = default;
  // The list holds raw pointers that the destructor destroys through Clear, so a copy would
  // destroy the same wrappers a second time.
  TItemWrapperCache(const TItemWrapperCache&) = delete;
  TItemWrapperCache& operator=(const TItemWrapperCache&) = delete;
  ~TItemWrapperCache() { Clear(); }

  // The rule is passed along with the item because a miss may sweep, and the sweep has to know
  // what the rule still holds. A returned wrapper must not be kept beyond Clear or beyond the
  // removal of its item from the rule.
  Wrapper* Get(LibItem* item, LibRule* rule);
  // Destroys every wrapper (the rule's items are replaced by a load).
  void Clear();
  int Misses() const { return m_nMisses; }
  size_t Size() const { return m_List.size(); }

 private:
  // Needs the rule because the list alone cannot tell whether an item still exists. The item
  // behind a stale wrapper may be gone, so its address is good for comparing only.
  void aSweep(LibRule* rule);

  // Owned by the cache. Since matching is by address, a wrapper left over from a destroyed item
  // could be taken for a new item that the library places at the same address.
  std::vector<Wrapper*> m_List;
  int m_nMisses = 0;
};

// A simple rule has no items and so no cache, just one repeat adapter that belongs to the rule
// itself.
class CIPlayDilgRuleSmpl : public CIPlayRuleBase, public App::IPlayDilgRuleSmpl {
 public:
  explicit CIPlayDilgRuleSmpl(Lib::IPlayDilgRuleSmpl* lib);
  virtual ~CIPlayDilgRuleSmpl();
  NM_SLOTS_PLAY_DILG_RULE_SMPL(NM_ADAPT_SLOT, m_pLib)

 private:
  Lib::IPlayDilgRuleSmpl* m_pLib;
  CIPlayDilgRuleRepeat* m_pRepeat;
};

class CIPlayExtnRule : public CIPlayRuleBase, public App::IPlayExtnRule {
 public:
  explicit CIPlayExtnRule(Lib::IPlayExtnRule* lib) : CIPlayRuleBase(lib), m_pLib(lib) {}
  NM_SLOTS_PLAY_EXTN_RULE(NM_ADAPT_SLOT, m_pLib)

 private:
  Lib::IPlayExtnRule* m_pLib;
};

class CIPlayDilgRuleMedium : public CIPlayRuleBase, public App::IPlayDilgRuleMedium {
 public:
  explicit CIPlayDilgRuleMedium(Lib::IPlayDilgRuleMedium* lib) : CIPlayRuleBase(lib), m_pLib(lib) {}
  // Nothing to release by hand: the destructor of m_Items destroys the wrappers.
  virtual ~CIPlayDilgRuleMedium() = default;
  NM_SLOTS_PLAY_DILG_RULE_MEDIUM(NM_ADAPT_SLOT, m_pLib)
  Lib::IPlayDilgRuleMedium* GetLib() const { return m_pLib; }
  // Wrapper pointers obtained from this rule earlier dangle after this call. The rule adapter
  // itself stays usable and wraps items again on demand.
  void ClearItemWrappers() { m_Items.Clear(); }
  int ItemMisses() const { return m_Items.Misses(); }
  size_t ItemWrappers() const { return m_Items.Size(); }

 private:
  Lib::IPlayDilgRuleMedium* m_pLib;
  // The cache cannot be copied, which makes the rule adapter non-copyable too.
  TItemWrapperCache<CIPlayDilgRuleItemMedium, Lib::IPlayDilgRuleItemMedium, Lib::IPlayDilgRuleMedium> m_Items;
};

// Built like the medium rule, but its items are complex ones, so the cache is instantiated with
// other wrapper, item and rule types.
class CIPlayDilgRuleCmplx : public CIPlayRuleBase, public App::IPlayDilgRuleCmplx {
 public:
  explicit CIPlayDilgRuleCmplx(Lib::IPlayDilgRuleCmplx* lib) : CIPlayRuleBase(lib), m_pLib(lib) {}
  virtual ~CIPlayDilgRuleCmplx() = default;
  NM_SLOTS_PLAY_DILG_RULE_CMPLX(NM_ADAPT_SLOT, m_pLib)
  Lib::IPlayDilgRuleCmplx* GetLib() const { return m_pLib; }
  void ClearItemWrappers() { m_Items.Clear(); }
  int ItemMisses() const { return m_Items.Misses(); }
  size_t ItemWrappers() const { return m_Items.Size(); }

 private:
  Lib::IPlayDilgRuleCmplx* m_pLib;
  TItemWrapperCache<CIPlayDilgRuleItemCmplx, Lib::IPlayDilgRuleItemCmplx, Lib::IPlayDilgRuleCmplx> m_Items;
};

// Has its own library pointer instead of deriving from TCwAdapter, and holds seven rule adapters:
// one simple, five medium and one complex.
class CIPlayLstnRulesMgr : public virtual App::IPlayLstnRulesMgr {
 public:
  explicit CIPlayLstnRulesMgr(Lib::IPlayLstnRulesMgr* lib);
  ~CIPlayLstnRulesMgr() override;
  // A copy would point at the same seven rule adapters as the original.
  CIPlayLstnRulesMgr(const CIPlayLstnRulesMgr&) = delete;
  CIPlayLstnRulesMgr& operator=(const CIPlayLstnRulesMgr&) = delete;
  NM_SLOTS_PLAY_LSTN_RULES_MGR(NM_ADAPT_SLOT, m_pLib)
  void ClearItemWrappers();

 private:
  Lib::IPlayLstnRulesMgr* m_pLib;
  CIPlayDilgRuleSmpl* m_pSmpl;
  // The index is the library kind less one: kind 1 is at index 0 and kind 5 at index 4.
  CIPlayDilgRuleMedium* m_pMedium[5];  // over the library's kinds 1 to 5, in that order
  CIPlayDilgRuleCmplx* m_pCmplx;
};

class CISettingExtn : public TCwAdapter<App::ISettingExtn, Lib::ISettingExtn> {
 public:
  explicit CISettingExtn(Lib::ISettingExtn* lib);
  ~CISettingExtn() override;
  NM_SLOTS_SET_EXTN(NM_ADAPT_SLOT, m_pLib)

 private:
  CISettingDrawDilg* m_pDrawDilg;
  CISettingDictionary* m_pDictionary;
  // The time variant, which has just the base slots. Listening and imitation use the dialogue
  // variant with its additional slots.
  CISettingPlayCtrlTime* m_pPlayCtrl;
  CIPlayExtnRule* m_pPlayRule;
};

class CISettingListen : public TCwAdapter<App::ISettingListen, Lib::ISettingListen> {
 public:
  explicit CISettingListen(Lib::ISettingListen* lib);
  ~CISettingListen() override;
  NM_SLOTS_SET_LISTEN(NM_ADAPT_SLOT, m_pLib)
  void ClearItemWrappers();

 private:
  CISettingDrawDilg* m_pDrawDilg;
  CISettingDictionary* m_pDictionary;
  CISettingPlayCtrlDilg* m_pPlayCtrl;
  // The one way from the settings tree to the item caches, which is why this class has a
  // ClearItemWrappers and the other two modes have none.
  CIPlayLstnRulesMgr* m_pRulesMgr;
};

class CISettingImitate : public TCwAdapter<App::ISettingImitate, Lib::ISettingImitate> {
 public:
  explicit CISettingImitate(Lib::ISettingImitate* lib);
  ~CISettingImitate() override;
  NM_SLOTS_SET_IMITATE(NM_ADAPT_SLOT, m_pLib)

 private:
  CISettingDrawDilg* m_pDrawDilg;
  CISettingDictionary* m_pDictionary;
  CISettingPlayCtrlDilg* m_pPlayCtrl;
};

class CICwIfoSetting : public TCwAdapter<App::ICwIfoSetting, Lib::ICwIfoSetting> {
 public:
  explicit CICwIfoSetting(Lib::ICwIfoSetting* lib);
  ~CICwIfoSetting() override;
  NM_SLOTS_CW_IFO_SETTING(NM_ADAPT_SLOT, m_pLib)
  // Empties the item-wrapper lists of every rule below; the courseware adapter calls it at every
  // load, reload and unload.
  void ClearItemWrappers();

 private:
  CISettingExtn* m_pExtn;
  // Clearing from the root concerns this branch alone: through its rules manager it reaches six
  // caches, those of the five medium rules and the complex one.
  CISettingListen* m_pListen;
  CISettingImitate* m_pImitate;
};

}  // namespace NiiCwSetting
