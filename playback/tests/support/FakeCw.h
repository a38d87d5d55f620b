// A courseware in memory behind the program's courseware declarations, for the tests of the study
// modes: dialogues with times, texts and levels, paragraphs and events, the learning history per
// mode, the per-mode settings, the seven listen rules with their items and the extension rule.
// Every operation that a test may want to watch is counted by name.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppCwIfo.h"
#include "playback/tests/support/FakePlayRules.h"

namespace NmStudyTest {

using NmPlayTest::FakePlayDilgRuleRepeat;
using NmPlayTest::FakePlayExtnRule;

// Counts operations by name; shared by every part of one courseware.
class CFakeCalls {
 public:
  // Looks the name up with find, so asking about an operation that was not hit answers 0 and adds
  // no entry to the map. A misspelt name also answers 0.
  int Count(const std::string& op) const {
    auto it = m_Counts.find(op);
    return it == m_Counts.end() ? 0 : it->second;
  }
  // Drops the counts of all names at once, for every part that shares this object; a test can call
  // it after its set-up so that only later calls count.
  void ClearCalls() { m_Counts.clear(); }
  // operator[] creates a missing entry at 0 before the increment, so the first hit of a name
  // leaves 1.
  void Hit(const char* op) { ++m_Counts[op]; }

 private:
  std::map<std::string, int> m_Counts;
};

// The two times have no defaults and must be given. A level of kind k sits in levels[k - 1], so
// kind 3 is levels[2].
struct SFakeDilg {
  int beginMs;
  int endMs;
  std::string trgt;
  std::string natv;
  // Levels of kinds 1 (importance), 2 (listening) and 3 (speaking difficulty).
  std::array<int, 3> levels{{0, 0, 0}};
};

// The base fields of every play rule.
template <class TIntf>
class TFakeRuleBase : public TIntf {
 public:
  int iGetMtrlEnd() override { return m_MtrlEnd; }
  // Here and in the similar setters below, an int setter answers 0 and a bool setter true whatever
  // the value. Nothing is range-checked or counted, so a test reads back exactly what was stored.
  int iSetMtrlEnd(int v) override { m_MtrlEnd = v; return 0; }
  int iGetPrgpEndOper() override { return m_PrgpEndOper; }
  int iSetPrgpEndOper(int v) override { m_PrgpEndOper = v; return 0; }
  int iGetNxtDlgOper() override { return m_NxtDlgOper; }
  int iSetNxtDlgOper(int v) override { m_NxtDlgOper = v; return 0; }
  bool iGetPrgpMode() override { return m_PrgpMode; }
  bool iSetPrgpMode(bool v) override { m_PrgpMode = v; return true; }
  int iGetPrgpRepeatTimes() override { return m_PrgpRepeatTimes; }
  int iSetPrgpRepeatTimes(int v) override { m_PrgpRepeatTimes = v; return 0; }

 private:
  int m_MtrlEnd = 0;
  int m_PrgpEndOper = 0;
  int m_NxtDlgOper = 0;
  bool m_PrgpMode = false;
  int m_PrgpRepeatTimes = 2;  // a new rule's count
};

// The fields of every rule item.
template <class TIntf>
class TFakeRuleItem : public TIntf {
 public:
  int iGetType() override { return m_Type; }
  int iSetType(int v) override { m_Type = v; return 0; }
  bool iGetEn() override { return m_En; }
  bool iSetEn(bool v) override { m_En = v; return true; }
  int iGetItemParam() override { return m_Param; }
  int iSetItemParam(int v) override { m_Param = v; return 0; }
  int iGetCmpNt() override { return m_CmpNt; }
  int iSetCmpNt(int v) override { m_CmpNt = v; return 0; }
  int iGetCmpNum() override { return m_CmpNum; }
  int iSetCmpNum(int v) override { m_CmpNum = v; return 0; }

 private:
  int m_Type = 0;
  bool m_En = false;
  // AddItem of the list does not set this field, so an item made there keeps 2 until iSetItemParam
  // is called.
  int m_Param = 2;
  int m_CmpNt = 0;
  int m_CmpNum = 0;
};

// Code under test reaches the repeat part through getIntfRepeat and the test through Repeat. Both
// lead to the same member, so what one side sets the other sees, and the pointer is good only
// while the item lives.
class FakeRuleItemMedium : public TFakeRuleItem<NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium> {
 public:
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* getIntfRepeat() override { return &m_Repeat; }
  FakePlayDilgRuleRepeat& Repeat() { return m_Repeat; }

 private:
  FakePlayDilgRuleRepeat m_Repeat;
};

class FakeRuleItemCmplx : public TFakeRuleItem<NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx> {
 public:
  // The pointer belongs to m_Name: it must not be kept across a later iSetItemName or beyond the
  // item's life.
  const char* iGetItemName() override { return m_Name.c_str(); }
  int iSetItemName(const char* name) override {
    // A null name is stored as an empty one, because building a std::string from a null pointer is
    // undefined.
    m_Name = name ? name : "";
    return 0;
  }

 private:
  std::string m_Name = "Preset Listen";
};

class FakeRuleSmpl : public TFakeRuleBase<NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl> {
 public:
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* getIntfRepeat() override { return &m_Repeat; }
  FakePlayDilgRuleRepeat& Repeat() { return m_Repeat; }

 private:
  FakePlayDilgRuleRepeat m_Repeat;
};

// A medium or complex rule: an ordered list of items.
template <class TIntf, class TItem>
class TFakeRuleList : public TFakeRuleBase<TIntf> {
 public:
  int iGetItemCount() override { return static_cast<int>(m_Items.size()); }
  // Searches in the order of adding, so with two items of one class the first is found and the
  // second can be reached only by its index. Answers null when no item has the class; disabled
  // items are found too.
  TItem* getIntfItemByType(int dilgClass) override {
    for (auto& it : m_Items)
      if (it->iGetType() == dilgClass) return it.get();
    return nullptr;
  }
  // An index outside the list answers null: with two items, 0 and 1 give an item, -1 and 2 give
  // null.
  TItem* getIntfItem(int index) override {
    return index >= 0 && index < iGetItemCount() ? m_Items[index].get() : nullptr;
  }
  // Appends an item of a class, enabled or not, with a relation and a number.
  TItem* AddItem(int dilgClass, bool en, int cmpNt = 0, int cmpNum = 0) {
    // The list owns the item. Since the vector holds pointers, its growth moves only those, and an
    // item pointer handed out earlier stays good until ClearItems or the end of the list.
    m_Items.emplace_back(new TItem);
    TItem* it = m_Items.back().get();
    it->iSetType(dilgClass);
    it->iSetEn(en);
    it->iSetCmpNt(cmpNt);
    it->iSetCmpNum(cmpNum);
    return it;
  }
  // Deletes the items, so pointers from AddItem, getIntfItem and getIntfItemByType must not be
  // used afterwards.
  void ClearItems() { m_Items.clear(); }

 private:
  std::vector<std::unique_ptr<TItem>> m_Items;
};

using FakeRuleMedium = TFakeRuleList<NiCwIfo::NiCwSetting::IPlayDilgRuleMedium, FakeRuleItemMedium>;
using FakeRuleCmplx = TFakeRuleList<NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx, FakeRuleItemCmplx>;

// Holds all its rules as members from the start: one simple, five medium and one complex. Their
// addresses stay the same for the manager's life, whichever type is set.
class FakeRulesMgr : public NiCwIfo::NiCwSetting::IPlayLstnRulesMgr {
 public:
  explicit FakeRulesMgr(CFakeCalls* calls);
  int iGetRuleType() override;
  int iSetRuleType(int type) override;
  NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* getIntfRuleSmpl() override { return &m_Smpl; }
  NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* getIntfRuleMedium(int type) override;
  NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* getIntfRuleCmplx() override { return &m_Cmplx; }

  FakeRuleSmpl& Smpl() { return m_Smpl; }
  // type must be 1 to 5, as the slot is type - 1: type 1 is slot 0 and type 5 is slot 4. The array
  // access does not check it.
  FakeRuleMedium& Medium(int type) { return m_Medium[type - 1]; }
  FakeRuleCmplx& Cmplx() { return m_Cmplx; }

 private:
  // Not owned. The counter must outlive the manager.
  CFakeCalls* m_pCalls;
  int m_Type = 0;
  FakeRuleSmpl m_Smpl;
  std::array<FakeRuleMedium, 5> m_Medium;
  FakeRuleCmplx m_Cmplx;
};

class FakeDrawDilg : public NiCwIfo::NiCwSetting::ISettingDrawDilg {
 public:
  bool iGetShowTarget() override { return m_Trgt; }
  bool iSetShowTarget(bool v) override { m_Trgt = v; return true; }
  bool iGetShowNative() override { return m_Natv; }
  bool iSetShowNative(bool v) override { m_Natv = v; return true; }

 private:
  bool m_Trgt = true;
  bool m_Natv = true;
};

class FakeDictionary : public NiCwIfo::NiCwSetting::ISettingDictionary {
 public:
  bool iGetPopDict() override { return m_Pop; }
  bool iSetPopDict(bool v) override { m_Pop = v; return true; }

 private:
  bool m_Pop = false;
};

// Holds the fields common to the time and the dialogue control. Only methods that both interfaces
// declare as virtual can stand here, because override does not compile for one that TIntf lacks;
// the others belong in the derived class.
template <class TIntf>
class TFakePlayCtrlBase : public TIntf {
 public:
  int iGetMtrlEnd() override { return m_MtrlEnd; }
  int iSetMtrlEnd(int v) override { m_MtrlEnd = v; return 0; }
  int iGetPrgpEndOper() override { return m_PrgpEndOper; }
  int iSetPrgpEndOper(int v) override { m_PrgpEndOper = v; return 0; }
  bool iGetPrgpMode() override { return m_PrgpMode; }
  bool iSetPrgpMode(bool v) override { m_PrgpMode = v; return true; }
  int iGetPrgpRepeatTimes() override { return m_PrgpRepeatTimes; }
  int iSetPrgpRepeatTimes(int v) override { m_PrgpRepeatTimes = v; return 0; }

 private:
  int m_MtrlEnd = 0;
  int m_PrgpEndOper = 0;
  bool m_PrgpMode = false;
  int m_PrgpRepeatTimes = 2;
};

using FakePlayCtrlTime = TFakePlayCtrlBase<NiCwIfo::NiCwSetting::ISettingPlayCtrlTime>;

// Adds the dialogue settings to the common fields. The repeat count here starts at 1, while the
// paragraph repeat count in the base starts at 2.
class FakePlayCtrlDilg : public TFakePlayCtrlBase<NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg> {
 public:
  int iGetNxtDlgOper() override { return m_Nxt; }
  int iSetNxtDlgOper(int v) override { m_Nxt = v; return 0; }
  int iGetRepeatTimes() override { return m_Repeat; }
  int iSetRepeatTimes(int v) override { m_Repeat = v; return 0; }
  int iGetIntervalBtwnDilgs() override { return m_Interval; }
  int iSetIntervalBtwnDilgs(int v) override { m_Interval = v; return 0; }
  int iGetCmpRltn() override { return m_Rltn; }
  int iSetCmpRltn(int v) override { m_Rltn = v; return 0; }
  int iGetCmpNum() override { return m_Num; }
  int iSetCmpNum(int v) override { m_Num = v; return 0; }

 private:
  int m_Nxt = 0;
  int m_Repeat = 1;
  int m_Interval = 0;
  int m_Rltn = 0;
  int m_Num = 0;
};

class FakeSettingExtn : public NiCwIfo::NiCwSetting::ISettingExtn {
 public:
  NiCwIfo::NiCwSetting::ISettingDrawDilg* getIntfDrawDilg() override { return &m_Draw; }
  NiCwIfo::NiCwSetting::ISettingDictionary* getIntfDictionary() override { return &m_Dict; }
  NiCwIfo::NiCwSetting::ISettingPlayCtrlTime* getIntfPlayCtrl() override { return &m_Ctrl; }
  // The switch changes only this answer. Rule() still reaches the object, so a test can fill the
  // rule while it is hidden, and its values are there again after SetNoRule(false).
  NiCwIfo::NiCwSetting::IPlayExtnRule* getIntfPlayRule() override { return m_bNoRule ? nullptr : &m_Rule; }

  FakePlayExtnRule& Rule() { return m_Rule; }
  // The rule is missing, as before a courseware holds one.
  void SetNoRule(bool none) { m_bNoRule = none; }

 private:
  FakeDrawDilg m_Draw;
  FakeDictionary m_Dict;
  FakePlayCtrlTime m_Ctrl;
  FakePlayExtnRule m_Rule;
  bool m_bNoRule = false;
};

// Draw, dictionary and control objects are this mode's own, as in the other two modes, so a change
// made for listening does not show in extension or imitation.
class FakeSettingListen : public NiCwIfo::NiCwSetting::ISettingListen {
 public:
  // The counter is only handed on, from FakeCwSetting through here to the rules manager.
  explicit FakeSettingListen(CFakeCalls* calls) : m_Rules(calls) {}
  NiCwIfo::NiCwSetting::ISettingDrawDilg* getIntfDrawDilg() override { return &m_Draw; }
  NiCwIfo::NiCwSetting::ISettingDictionary* getIntfDictionary() override { return &m_Dict; }
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* getIntfPlayCtrl() override { return &m_Ctrl; }
  NiCwIfo::NiCwSetting::IPlayLstnRulesMgr* getIntfRulesMgr() override { return &m_Rules; }

  FakeRulesMgr& Rules() { return m_Rules; }

 private:
  FakeDrawDilg m_Draw;
  FakeDictionary m_Dict;
  FakePlayCtrlDilg m_Ctrl;
  FakeRulesMgr m_Rules;
};

class FakeSettingImitate : public NiCwIfo::NiCwSetting::ISettingImitate {
 public:
  NiCwIfo::NiCwSetting::ISettingDrawDilg* getIntfDrawDilg() override { return &m_Draw; }
  NiCwIfo::NiCwSetting::ISettingDictionary* getIntfDictionary() override { return &m_Dict; }
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* getIntfPlayCtrl() override { return &m_Ctrl; }

  FakePlayCtrlDilg& Ctrl() { return m_Ctrl; }
  FakeDictionary& Dict() { return m_Dict; }
  FakeDrawDilg& Draw() { return m_Draw; }

 private:
  FakeDrawDilg m_Draw;
  FakeDictionary m_Dict;
  FakePlayCtrlDilg m_Ctrl;
};

// Owns the settings of the three modes by value. The getIntf methods give code under test the
// interfaces, and Extn, Listen and Imitate give the test the same objects with their extra
// controls.
class FakeCwSetting : public NiCwIfo::NiCwSetting::ICwIfoSetting {
 public:
  explicit FakeCwSetting(CFakeCalls* calls) : m_Listen(calls) {}
  NiCwIfo::NiCwSetting::ISettingExtn* getIntfExtn() override { return &m_Extn; }
  NiCwIfo::NiCwSetting::ISettingListen* getIntfListen() override { return &m_Listen; }
  NiCwIfo::NiCwSetting::ISettingImitate* getIntfImitate() override { return &m_Imitate; }

  FakeSettingExtn& Extn() { return m_Extn; }
  FakeSettingListen& Listen() { return m_Listen; }
  FakeSettingImitate& Imitate() { return m_Imitate; }

 private:
  FakeSettingExtn m_Extn;
  FakeSettingListen m_Listen;
  FakeSettingImitate m_Imitate;
};

class FakeCwPriv;

// One learning mode's history.
struct SFakeLrnHist {
  int frst = 0;
  int last = 0;
  int totalS = 0;
  int lrnPos = 0;
};

// A test shapes the content with the building methods, runs the code against the ICwIfo interface,
// then reads back counts, settings and history. The data lives here, and the part classes named as
// friends below work on it directly.
class FakeCw : public NiCwIfo::ICwIfo {
 public:
  // The standard content: audio 600 000 ms, six dialogues in two paragraphs (0-2, 3-5), one gap
  // under 300 ms (between 0 and 1) and one over 500 ms (between 1 and 2).
  FakeCw();
  // Declared here and defined where FakeCwPriv is complete: destroying the unique_ptr to it needs
  // the full type, and an implicit destructor in this header would not compile for users that see
  // only the forward declaration.
  ~FakeCw() override;

  // ---- building ----
  void SetAudioLenMs(int ms) { m_AuLenMs = ms; }
  void SetLoaded(bool loaded) { m_bLoaded = loaded; }
  // Removes only the dialogues. Paragraph ends and audio length stay, so a test that builds other
  // content has to set those as well.
  void ClearDilgs() { m_Dilgs.clear(); }
  void AddDilg(int beginMs, int endMs, const std::string& trgt = std::string(), const std::string& natv = std::string());
  // Paragraph ends in ms, the last being the audio length; paragraphs hold the dialogues that begin in them.
  void SetPrgpEnds(const std::vector<int>& endsMs) { m_PrgpEnds = endsMs; }
  // kind 1 to 3; -1 marks a kind the courseware does not keep.
  void SetLevel(int kind, int dilg, int level) { m_Dilgs[dilg].levels[kind - 1] = level; }
  // kind must be 1 to 3. Only the flag changes; levels already stored for the dialogues stay as
  // they are.
  void SetKindKept(int kind, bool kept) { m_KindKept[kind - 1] = kept; }
  void SetUpdateAnswer(int answer) { m_UpdateAnswer = answer; }
  void SetHistLoaded(bool loaded) { m_bHistLoaded = loaded; }

  // ---- reading back ----
  CFakeCalls& Calls() { return m_Calls; }
  FakeCwSetting& Setting() { return m_Setting; }
  FakeRulesMgr& Rules() { return m_Setting.Listen().Rules(); }
  FakePlayExtnRule& ExtnRule() { return m_Setting.Extn().Rule(); }
  // mode indexes four slots, so it must be 0 to 3; it is not checked.
  const SFakeLrnHist& Hist(int mode) const { return m_Hist[mode]; }
  int RunningMode() const { return m_RunningMode; }
  // Reads the shared counter under this exact name, so Calls().ClearCalls() sets it back to 0 too.
  int UpdateCount() const { return m_Calls.Count("iUpdateToFiles"); }
  int DilgCount() const { return static_cast<int>(m_Dilgs.size()); }

  // ---- NiCwIfo::ICwIfo ----
  NiCwIfo::ICwIfoTrgt* getIntfTrgt() override { return nullptr; }
  // Null, as for getIntfTrgt and getIntfModi: code run against this fake must not dereference
  // these three.
  NiCwIfo::ICwIfoNatv* getIntfNatv() override { return nullptr; }
  NiCwIfo::ICwIfoPriv* getIntfPriv() override;
  NiCwIfo::ICwIfoModi* getIntfModi() override { return nullptr; }
  NiCwIfo::ICwIfoGlbl* getIntfGlbl() override;
  NiCwIfo::ICwIfoPrgp* getIntfPrgp() override;
  NiCwIfo::ICwIfoEvt* getIntfEvt() override;
  NiCwIfo::ICwIfoDilg* getIntfDilg() override;
  int iLoadFromDirBaseName(const wchar_t*, EnCwLoadMode) override;
  int iLoadFromFiles(const wchar_t*, const wchar_t*, const wchar_t*) override;
  int iUpdateToFiles() override;
  bool iGetIsLoaded() override;
  int iUnload() override;
  int iReload() override;
  bool iGetAudioFile(const wchar_t** path) override;
  const wchar_t* iGetBaseName() override { return L"fake"; }
  const wchar_t* iGetDirBaseName() override { return L"/tmp/fake/fake"; }
  EnCwLoadMode iGetLoadMode() override { return kCwLoad_Lrn; }
  // Reports no error. path may be null; otherwise it gets an empty literal, which stays valid
  // without anyone freeing it. The similar methods below treat their out pointers alike.
  int iGetLoadReadError(const wchar_t** path) override {
    if (path) *path = L"";
    return 0;
  }
  int iGetSaveError(const wchar_t** path) override {
    if (path) *path = L"";
    return 0;
  }
  bool iGetIsReadOnly() override { return false; }
  // Refuses any arguments and changes nothing; a test gets its content from the constructor and
  // the building methods.
  int iLoadForStudyFromFiles(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {
    return kCwErr_BadArg;
  }
  bool iGetPrivKeptAsBad(const wchar_t** path) override {
    if (path) *path = L"";
    return false;
  }
  // Answers -1 with an empty name for any index, so a caller finds no kept learning here.
  int iGetKeptLearning(int, const wchar_t** dirBaseName) override {
    if (dirBaseName) *dirBaseName = L"";
    return -1;
  }
  bool iDropKeptLearning(const wchar_t*) override { return false; }
  int iGetKeptLearningBar(const wchar_t*) override { return kKeptLrn_None; }

 private:
  friend class FakeCwGlbl;
  friend class FakeCwDilg;
  friend class FakeCwPrgp;
  friend class FakeCwEvt;
  friend class FakeCwPriv;

  bool uDilgOk(int i) const;
  void uPrgpTime(int p, int* b, int* e) const;
  void uPrgpDilgs(int p, int* first, int* last) const;
  // (kind, index): kind 1 a dialogue, 2 the end of a paragraph other than the last.
  std::vector<std::pair<int, int>> uEvents() const;
  int uEvtBegin(int e) const;
  int uEvtEnd(int e) const;

  // Stands ahead of m_Setting on purpose: members are built in this order and destroyed in
  // reverse, so the counter exists for as long as the rules manager inside m_Setting may point to
  // it.
  CFakeCalls m_Calls;
  bool m_bLoaded = true;
  int m_AuLenMs = 600000;
  std::vector<SFakeDilg> m_Dilgs;
  std::vector<int> m_PrgpEnds;
  std::array<bool, 3> m_KindKept{{true, true, true}};
  int m_UpdateAnswer = 0;
  bool m_bHistLoaded = true;
  std::array<SFakeLrnHist, 4> m_Hist;
  // The starting 5 lies outside the slots 0 to 3 of m_Hist, so RunningMode() must not be passed to
  // Hist() unchecked.
  int m_RunningMode = 5;
  int m_RunningStart = 0;
  FakeCwSetting m_Setting;
  // The part objects come last, so they are destroyed first, while the dialogues, history and
  // settings still exist.
  std::unique_ptr<NiCwIfo::ICwIfoGlbl> m_pGlbl;
  std::unique_ptr<NiCwIfo::ICwIfoDilg> m_pDilg;
  std::unique_ptr<NiCwIfo::ICwIfoPrgp> m_pPrgp;
  std::unique_ptr<NiCwIfo::ICwIfoEvt> m_pEvt;
  std::unique_ptr<FakeCwPriv> m_pPriv;
};

}  // namespace NmStudyTest
