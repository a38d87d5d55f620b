/*
 * Presents the library's tree of settings to the program as a matching tree of adapters.
 * Constructors build the fixed parts once, from the top setting through the modes down to their
 * rules, and each destructor deletes the children its constructor made. Rule items are handled
 * differently: TItemWrapperCache makes their wrappers on demand and keeps one per library item,
 * known by its address. ClearItemWrappers runs down the same tree to empty those caches, and has
 * to be called once the library has replaced its items.
 */
#include "shell/CICwSetting.h"

#include <algorithm>

namespace NiCwIfo {
namespace NiV3 {
namespace NiCwSetting {
// Every slot of the program's lists names the library's operation of the same type.
NM_SLOTS_SET_DRAW_DILG(NM_SLOT_MATCHES, ISettingDrawDilg)
NM_SLOTS_SET_DICTIONARY(NM_SLOT_MATCHES, ISettingDictionary)
NM_SLOTS_SET_PLAY_CTRL_BASE(NM_SLOT_MATCHES, ISettingPlayCtrlBase)
NM_SLOTS_SET_PLAY_CTRL_DILG(NM_SLOT_MATCHES, ISettingPlayCtrlDilg)
NM_SLOTS_PLAY_RULE_BASE(NM_SLOT_MATCHES, IPlayRuleBase)
NM_SLOTS_PLAY_EXTN_RULE(NM_SLOT_MATCHES, IPlayExtnRule)
NM_SLOTS_PLAY_DILG_RULE_REPEAT(NM_SLOT_MATCHES, IPlayDilgRuleRepeat)
NM_SLOTS_PLAY_DILG_RULE_SMPL(NM_SLOT_MATCHES, IPlayDilgRuleSmpl)
NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE(NM_SLOT_MATCHES, IPlayDilgRuleItemBase)
NM_SLOTS_PLAY_DILG_RULE_ITEM_MEDIUM(NM_SLOT_MATCHES, IPlayDilgRuleItemMedium)
NM_SLOTS_PLAY_DILG_RULE_ITEM_CMPLX(NM_SLOT_MATCHES, IPlayDilgRuleItemCmplx)
NM_SLOTS_PLAY_DILG_RULE_MEDIUM(NM_SLOT_MATCHES, IPlayDilgRuleMedium)
NM_SLOTS_PLAY_DILG_RULE_CMPLX(NM_SLOT_MATCHES, IPlayDilgRuleCmplx)
NM_SLOTS_PLAY_LSTN_RULES_MGR(NM_SLOT_MATCHES, IPlayLstnRulesMgr)
NM_SLOTS_SET_EXTN(NM_SLOT_MATCHES, ISettingExtn)
NM_SLOTS_SET_LISTEN(NM_SLOT_MATCHES, ISettingListen)
NM_SLOTS_SET_IMITATE(NM_SLOT_MATCHES, ISettingImitate)
NM_SLOTS_CW_IFO_SETTING(NM_SLOT_MATCHES, ICwIfoSetting)
}  // namespace NiCwSetting
}  // namespace NiV3
}  // namespace NiCwIfo

namespace NiiCwSetting {

using NmCwIfo::MakeAdapter;

// Items.

CIPlayDilgRuleItemMedium::CIPlayDilgRuleItemMedium(Lib::IPlayDilgRuleItemMedium* lib)
    : CIPlayDilgRuleItemBase(lib), m_pLib(lib), m_pRepeat(MakeAdapter<CIPlayDilgRuleRepeat>(lib->getIntfRepeat())) {}

CIPlayDilgRuleItemMedium::~CIPlayDilgRuleItemMedium() { delete m_pRepeat; }

App::IPlayDilgRuleRepeat* CIPlayDilgRuleItemMedium::getIntfRepeat() { return m_pRepeat; }

// Returns the wrapper already made for item, so asking twice gives the program the same pointer,
// or else makes one and remembers it. The cache owns the wrappers, and callers must not delete
// them. Null comes back for a null item or when the wrapper cannot be allocated.
template <class Wrapper, class LibItem, class LibRule>
Wrapper* TItemWrapperCache<Wrapper, LibItem, LibRule>::Get(LibItem* item, LibRule* rule) {
  if (!item) return nullptr;
  for (Wrapper* w : m_List)
    if (w->GetLib() == item) return w;
  // Items can leave the rule without the cache being told, so every third miss clears out
  // leftovers: a count going from 2 to 3 sweeps, from 3 to 4 does not. The sweep comes before the
  // new wrapper is added, so it only looks at older ones.
  if (++m_nMisses % 3 == 0) aSweep(rule);
  Wrapper* w = new (std::nothrow) Wrapper(item);
  if (w) m_List.push_back(w);
  return w;
}

// Compares each wrapper with the items the rule holds now and deletes those without a match. A
// pointer the program still keeps to such a wrapper is invalid afterwards.
template <class Wrapper, class LibItem, class LibRule>
void TItemWrapperCache<Wrapper, LibItem, LibRule>::aSweep(LibRule* rule) {
  const int count = rule->iGetItemCount();
  // The predicate deletes as it tests. That works because std::remove_if applies it exactly once
  // to each element, and the erase then cuts off the tail, where stale pointers may remain.
  auto gone = [rule, count](Wrapper* w) {
    for (int i = 0; i < count; ++i)
      if (rule->getIntfItem(i) == w->GetLib()) return false;
    delete w;
    return true;
  };
  m_List.erase(std::remove_if(m_List.begin(), m_List.end(), gone), m_List.end());
}

// Invalidates every wrapper handed out so far. Without this after a reload, a new library item
// placed at an old one's address would be matched to the old wrapper.
template <class Wrapper, class LibItem, class LibRule>
void TItemWrapperCache<Wrapper, LibItem, LibRule>::Clear() {
  for (Wrapper* w : m_List) delete w;
  m_List.clear();
}

// The template's members are defined in this .cpp, so other files can link only to the
// instantiations named here; a cache for another item type needs its own line.
template class TItemWrapperCache<CIPlayDilgRuleItemMedium, Lib::IPlayDilgRuleItemMedium, Lib::IPlayDilgRuleMedium>;
template class TItemWrapperCache<CIPlayDilgRuleItemCmplx, Lib::IPlayDilgRuleItemCmplx, Lib::IPlayDilgRuleCmplx>;

// Rules.

CIPlayDilgRuleSmpl::CIPlayDilgRuleSmpl(Lib::IPlayDilgRuleSmpl* lib)
    : CIPlayRuleBase(lib), m_pLib(lib), m_pRepeat(MakeAdapter<CIPlayDilgRuleRepeat>(lib->getIntfRepeat())) {}

CIPlayDilgRuleSmpl::~CIPlayDilgRuleSmpl() { delete m_pRepeat; }

App::IPlayDilgRuleRepeat* CIPlayDilgRuleSmpl::getIntfRepeat() { return m_pRepeat; }

// The class is not checked here: the library decides, and a null answer passes through the cache
// as null.
App::IPlayDilgRuleItemMedium* CIPlayDilgRuleMedium::getIntfItemByType(int dilgClass) {
  return m_Items.Get(m_pLib->getIntfItemByType(dilgClass), m_pLib);
}

// The index is checked before the library is asked: with 3 items, 0 to 2 are passed on, while -1
// and 3 give null.
App::IPlayDilgRuleItemMedium* CIPlayDilgRuleMedium::getIntfItem(int index) {
  if (index < 0 || index >= m_pLib->iGetItemCount()) return nullptr;
  return m_Items.Get(m_pLib->getIntfItem(index), m_pLib);
}

// Works as in the medium rule, but over this rule's own cache and wrapper type.
App::IPlayDilgRuleItemCmplx* CIPlayDilgRuleCmplx::getIntfItemByType(int dilgClass) {
  return m_Items.Get(m_pLib->getIntfItemByType(dilgClass), m_pLib);
}

App::IPlayDilgRuleItemCmplx* CIPlayDilgRuleCmplx::getIntfItem(int index) {
  if (index < 0 || index >= m_pLib->iGetItemCount()) return nullptr;
  return m_Items.Get(m_pLib->getIntfItem(index), m_pLib);
}

CIPlayLstnRulesMgr::CIPlayLstnRulesMgr(Lib::IPlayLstnRulesMgr* lib)
    : m_pLib(lib), m_pSmpl(MakeAdapter<CIPlayDilgRuleSmpl>(lib->getIntfRuleSmpl())) {
  // Slots follow the library's numbering, kind minus 1: its kind 3 sits in slot 2 and its kind 4
  // in slot 3. The crossing is left to getIntfRuleMedium. The loop relies on the medium kinds
  // being consecutive.
  for (int kind = kPlayRule_MImptOnly; kind <= kPlayRule_MDiffImpt; ++kind)
    m_pMedium[kind - 1] = MakeAdapter<CIPlayDilgRuleMedium>(lib->getIntfRuleMedium(kind));
  m_pCmplx = MakeAdapter<CIPlayDilgRuleCmplx>(lib->getIntfRuleCmplx());
}

// Deleting null does nothing, so a rule without an adapter needs no test here.
CIPlayLstnRulesMgr::~CIPlayLstnRulesMgr() {
  delete m_pSmpl;
  for (CIPlayDilgRuleMedium* m : m_pMedium) delete m;
  delete m_pCmplx;
}

App::IPlayDilgRuleSmpl* CIPlayLstnRulesMgr::getIntfRuleSmpl() { return m_pSmpl; }

// Kinds 3 and 4 are crossed: what the program shows as kind 3 is the library's kind-4 rule.
App::IPlayDilgRuleMedium* CIPlayLstnRulesMgr::getIntfRuleMedium(int type) {
  switch (type) {
    case kPlayRule_MImptOnly: return m_pMedium[0];
    case kPlayRule_MImpt: return m_pMedium[1];
    // This line and the next form the crossing and must change together, or two program kinds
    // would lead to the same rule.
    case kPlayRule_MDiff: return m_pMedium[3];
    case kPlayRule_MDiffOthr: return m_pMedium[2];
    case kPlayRule_MDiffImpt: return m_pMedium[4];
    default: return nullptr;
  }
}

App::IPlayDilgRuleCmplx* CIPlayLstnRulesMgr::getIntfRuleCmplx() { return m_pCmplx; }

// The simple rule is left out because it has no items, only a repeat part that lives as long as
// the rule's adapter.
void CIPlayLstnRulesMgr::ClearItemWrappers() {
  for (CIPlayDilgRuleMedium* m : m_pMedium)
    if (m) m->ClearItemWrappers();
  if (m_pCmplx) m_pCmplx->ClearItemWrappers();
}

// Modes.

CISettingExtn::CISettingExtn(Lib::ISettingExtn* lib)
    : TCwAdapter(lib),
      m_pDrawDilg(MakeAdapter<CISettingDrawDilg>(lib->getIntfDrawDilg())),
      m_pDictionary(MakeAdapter<CISettingDictionary>(lib->getIntfDictionary())),
      m_pPlayCtrl(MakeAdapter<CISettingPlayCtrlTime>(lib->getIntfPlayCtrl())),
      m_pPlayRule(MakeAdapter<CIPlayExtnRule>(lib->getIntfPlayRule())) {}

CISettingExtn::~CISettingExtn() {
  delete m_pDrawDilg;
  delete m_pDictionary;
  delete m_pPlayCtrl;
  delete m_pPlayRule;
}

App::ISettingDrawDilg* CISettingExtn::getIntfDrawDilg() { return m_pDrawDilg; }
App::ISettingDictionary* CISettingExtn::getIntfDictionary() { return m_pDictionary; }
App::ISettingPlayCtrlTime* CISettingExtn::getIntfPlayCtrl() { return m_pPlayCtrl; }
App::IPlayExtnRule* CISettingExtn::getIntfPlayRule() { return m_pPlayRule; }

// Unlike CISettingExtn, this mode holds a manager of several rules instead of a single rule, and
// so has item wrappers beneath it.
CISettingListen::CISettingListen(Lib::ISettingListen* lib)
    : TCwAdapter(lib),
      m_pDrawDilg(MakeAdapter<CISettingDrawDilg>(lib->getIntfDrawDilg())),
      m_pDictionary(MakeAdapter<CISettingDictionary>(lib->getIntfDictionary())),
      m_pPlayCtrl(MakeAdapter<CISettingPlayCtrlDilg>(lib->getIntfPlayCtrl())),
      m_pRulesMgr(MakeAdapter<CIPlayLstnRulesMgr>(lib->getIntfRulesMgr())) {}

CISettingListen::~CISettingListen() {
  delete m_pDrawDilg;
  delete m_pDictionary;
  delete m_pPlayCtrl;
  delete m_pRulesMgr;
}

App::ISettingDrawDilg* CISettingListen::getIntfDrawDilg() { return m_pDrawDilg; }
App::ISettingDictionary* CISettingListen::getIntfDictionary() { return m_pDictionary; }
App::ISettingPlayCtrlDilg* CISettingListen::getIntfPlayCtrl() { return m_pPlayCtrl; }
App::IPlayLstnRulesMgr* CISettingListen::getIntfRulesMgr() { return m_pRulesMgr; }

void CISettingListen::ClearItemWrappers() {
  if (m_pRulesMgr) m_pRulesMgr->ClearItemWrappers();
}

// Has no rules manager, hence no item wrappers to clear after a load.
CISettingImitate::CISettingImitate(Lib::ISettingImitate* lib)
    : TCwAdapter(lib),
      m_pDrawDilg(MakeAdapter<CISettingDrawDilg>(lib->getIntfDrawDilg())),
      m_pDictionary(MakeAdapter<CISettingDictionary>(lib->getIntfDictionary())),
      m_pPlayCtrl(MakeAdapter<CISettingPlayCtrlDilg>(lib->getIntfPlayCtrl())) {}

CISettingImitate::~CISettingImitate() {
  delete m_pDrawDilg;
  delete m_pDictionary;
  delete m_pPlayCtrl;
}

App::ISettingDrawDilg* CISettingImitate::getIntfDrawDilg() { return m_pDrawDilg; }
App::ISettingDictionary* CISettingImitate::getIntfDictionary() { return m_pDictionary; }
App::ISettingPlayCtrlDilg* CISettingImitate::getIntfPlayCtrl() { return m_pPlayCtrl; }

// Making the three modes makes their whole subtrees, as each mode's constructor builds its own
// parts. lib is dereferenced at once, so it must not be null.
CICwIfoSetting::CICwIfoSetting(Lib::ICwIfoSetting* lib)
    : TCwAdapter(lib),
      m_pExtn(MakeAdapter<CISettingExtn>(lib->getIntfExtn())),
      m_pListen(MakeAdapter<CISettingListen>(lib->getIntfListen())),
      m_pImitate(MakeAdapter<CISettingImitate>(lib->getIntfImitate())) {}

CICwIfoSetting::~CICwIfoSetting() {
  delete m_pExtn;
  delete m_pListen;
  delete m_pImitate;
}

App::ISettingExtn* CICwIfoSetting::getIntfExtn() { return m_pExtn; }
App::ISettingListen* CICwIfoSetting::getIntfListen() { return m_pListen; }
App::ISettingImitate* CICwIfoSetting::getIntfImitate() { return m_pImitate; }

// Only the listen mode leads to rule items, so the other two are not visited.
void CICwIfoSetting::ClearItemWrappers() {
  if (m_pListen) m_pListen->ClearItemWrappers();
}

}  // namespace NiiCwSetting
