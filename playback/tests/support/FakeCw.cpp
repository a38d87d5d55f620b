/*
 * Serves a small courseware from memory, with dialogues, paragraphs, an event list and learning
 * history. FakeCw holds the state, and the part objects keep a reference to it, so a change made
 * through one part is seen by the others. Loading and unloading only switch a flag: the data
 * stays, but counts and lookups act as if it were empty while the flag is off. Events are not
 * stored; they are rebuilt from the dialogues and paragraph ends at each request. Many methods
 * report their name to the call counter, and those built on another method report that one's name
 * too or instead.
 */
#include "playback/tests/support/FakeCw.h"

#include <algorithm>

namespace NmStudyTest {

// ---- rules ----

FakeRulesMgr::FakeRulesMgr(CFakeCalls* calls) : m_pCalls(calls) {
  // Every medium and the complex rule hold an item of each class, disabled: tests enable or
  // replace what they need.
  for (FakeRuleMedium& m : m_Medium) {
    m.AddItem(kDilgClass_Impt, false);
    m.AddItem(kDilgClass_Diff, false);
    m.AddItem(kDilgClass_Other, false);
  }
  m_Cmplx.AddItem(kDilgClass_Impt, false);
  m_Cmplx.AddItem(kDilgClass_Diff, false);
  m_Cmplx.AddItem(kDilgClass_Other, false);
}

int FakeRulesMgr::iGetRuleType() {
  m_pCalls->Hit("iGetRuleType");
  return m_Type;
}

int FakeRulesMgr::iSetRuleType(int type) {
  m_pCalls->Hit("iSetRuleType");
  m_Type = type;
  return 0;
}

// Types 1 to 5 map to slots 0 to 4; any other type gives null.
NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* FakeRulesMgr::getIntfRuleMedium(int type) {
  return type >= 1 && type <= 5 ? &m_Medium[type - 1] : nullptr;
}

// ---- parts ----

class FakeCwGlbl : public NiCwIfo::ICwIfoGlbl {
 public:
  explicit FakeCwGlbl(FakeCw* cw) : m_Cw(*cw) {}
  int iGetAuLenMs() override {
    m_Cw.m_Calls.Hit("iGetAuLenMs");
    return m_Cw.m_AuLenMs;
  }
  const char* iGetAuExtn() override { return "ogg"; }
  int iSetAuLenMs(int ms) override {
    m_Cw.m_Calls.Hit("iSetAuLenMs");
    // The length can be set once, while the stored one is still negative. A length of 0 counts as
    // set.
    if (ms < 0 || m_Cw.m_AuLenMs >= 0) return -1;
    m_Cw.m_AuLenMs = ms;
    return 0;
  }

 private:
  FakeCw& m_Cw;
};

class FakeCwDilg : public NiCwIfo::ICwIfoDilg {
 public:
  explicit FakeCwDilg(FakeCw* cw) : m_Cw(*cw) {}

  int iGetDilgCount() override {
    m_Cw.m_Calls.Hit("iGetDilgCount");
    return m_Cw.m_bLoaded ? m_Cw.DilgCount() : 0;
  }
  // Answers that there is no merge for any dialogue. Each output may be null.
  int iGetDilgMergInfo(int, int* kind, int* trgt, int* natv) override {
    if (kind) *kind = 0;
    if (trgt) *trgt = -1;
    if (natv) *natv = -1;
    return -1;
  }
  int iGetDilgBeginMs(int i) override {
    m_Cw.m_Calls.Hit("iGetDilgBeginMs");
    // Times are cut to the audio length: with a length of 305000, an end of 310000 is given as
    // 305000. While the length is negative, that negative number is the answer.
    return m_Cw.uDilgOk(i) ? std::min(m_Cw.m_Dilgs[i].beginMs, m_Cw.m_AuLenMs) : 0;
  }
  int iGetDilgEndMs(int i) override {
    m_Cw.m_Calls.Hit("iGetDilgEndMs");
    return m_Cw.uDilgOk(i) ? std::min(m_Cw.m_Dilgs[i].endMs, m_Cw.m_AuLenMs) : 0;
  }
  // The pointer leads into the stored dialogue, so adding a dialogue can invalidate it.
  const char* iGetDilgTrgtTxt(int i) override { return m_Cw.uDilgOk(i) ? m_Cw.m_Dilgs[i].trgt.c_str() : ""; }
  const char* iGetDilgNatvTxt(int i) override { return m_Cw.uDilgOk(i) ? m_Cw.m_Dilgs[i].natv.c_str() : ""; }
  const char* iGetDilgRole(int) override { return ""; }
  bool iGetDilgTrgtVobSubExist(int) override { return false; }
  bool iGetDilgNatvVobSubExist(int) override { return false; }
  int iGetDilgTrgtVobSub(int, int, uint32_t**, int*, int*, double) override { return -1; }
  int iGetDilgNatvVobSub(int, int, uint32_t**, int*, int*, double) override { return -1; }
  // Needs dialogues in time order, as the first one that ends at or after ms decides. Both ends
  // are inclusive, and the stored times are used without the cut to the audio length. With the
  // default dialogues, 3000 is in dialogue 0, while 3100 comes before the begin of dialogue 1 at
  // 3200 and so is after dialogue 0.
  int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int) override {
    m_Cw.m_Calls.Hit("iGetDilgPosByMs");
    const int n = m_Cw.m_bLoaded ? m_Cw.DilgCount() : 0;
    out->Ms = ms;
    out->Indx = -1;
    if (n == 0) {
      out->Kind = NmGlblDef::SDilgPosByMs::kUnresolved;
      return -1;
    }
    if (ms < m_Cw.m_Dilgs[0].beginMs) {
      out->Kind = NmGlblDef::SDilgPosByMs::kBeforeFirst;
      return 0;
    }
    for (int i = 0; i < n; ++i) {
      if (ms <= m_Cw.m_Dilgs[i].endMs) {
        out->Kind = ms >= m_Cw.m_Dilgs[i].beginMs ? NmGlblDef::SDilgPosByMs::kInDilg
                                                  : NmGlblDef::SDilgPosByMs::kAfterDilg;
        out->Indx = ms >= m_Cw.m_Dilgs[i].beginMs ? i : i - 1;
        return 0;
      }
    }
    // Indx stays -1 here, as it does before the first dialogue; Kind tells the two apart.
    out->Kind = NmGlblDef::SDilgPosByMs::kAfterLast;
    return 0;
  }
  int iGetDilgTrgtVobSubDiff(int, int, int, uint8_t**, int*, int*, double) override { return -1; }
  int iGetDilgNatvVobSubDiff(int, int, int, uint8_t**, int*, int*, double) override { return -1; }
  int iSetDilgDiff(int kind, int i, uint8_t value) override {
    m_Cw.m_Calls.Hit("iSetDilgDiff");
    // Kinds 1 to 3 map to slots 0 to 2. Whether the kind is kept is not asked here, so a value can
    // be stored that iGetDilgDiff answers with -1.
    if (!m_Cw.uDilgOk(i) || kind < 1 || kind > 3) return -1;
    m_Cw.m_Dilgs[i].levels[kind - 1] = value;
    return 0;
  }
  signed char iGetDilgDiff(int kind, int i) override {
    m_Cw.m_Calls.Hit("iGetDilgDiff");
    // The kind is checked before the index: -1 means that the kind is unknown or not kept, while a
    // bad dialogue index gives 0.
    if (kind < 1 || kind > 3 || !m_Cw.m_KindKept[kind - 1]) return -1;
    if (!m_Cw.uDilgOk(i)) return 0;
    return static_cast<signed char>(m_Cw.m_Dilgs[i].levels[kind - 1]);
  }
  // The native text shares the times of the target text, and the call is counted as
  // iGetDilgBeginMs.
  int iGetDilgNatvBeginMs(int i) override { return iGetDilgBeginMs(i); }
  int iGetDilgNatvEndMs(int i) override { return iGetDilgEndMs(i); }
  const char* iGetDilgTrgtName(int) override { return ""; }
  const char* iGetDilgNatvName(int) override { return ""; }
  bool iGetDilgIsValid(int i) override { return m_Cw.uDilgOk(i); }
  int iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int) override {
    return iGetDilgPosByMs(ms, out, hint);
  }

 private:
  FakeCw& m_Cw;
};

class FakeCwPrgp : public NiCwIfo::ICwIfoPrgp {
 public:
  explicit FakeCwPrgp(FakeCw* cw) : m_Cw(*cw) {}
  int iGetPrgpCount() override {
    m_Cw.m_Calls.Hit("iGetPrgpCount");
    return m_Cw.m_bLoaded ? static_cast<int>(m_Cw.m_PrgpEnds.size()) : 0;
  }
  int iGetPrgpDilgRange(int i, int* first, int* last) override {
    m_Cw.m_Calls.Hit("iGetPrgpDilgRange");
    *first = -1;
    *last = -1;
    // For an index of 0 or more this check also counts an iGetPrgpCount call, which matters to a
    // test that counts calls.
    if (i < 0 || i >= iGetPrgpCount()) return -1;
    m_Cw.uPrgpDilgs(i, first, last);
    return 0;
  }
  int iGetPrgpTimeRange(int i, int* beginMs, int* endMs) override {
    m_Cw.m_Calls.Hit("iGetPrgpTimeRange");
    *beginMs = 0;
    *endMs = 0;
    if (i < 0 || i >= iGetPrgpCount()) return -1;
    m_Cw.uPrgpTime(i, beginMs, endMs);
    return 0;
  }
  // Counted as iGetPrgpTimeRange. A bad index leaves 0 in ms and returns -1.
  int iGetPrgpEndMs(int i, int* ms) override {
    int b = 0;
    return iGetPrgpTimeRange(i, &b, ms);
  }

 private:
  FakeCw& m_Cw;
};

class FakeCwEvt : public NiCwIfo::ICwIfoEvt {
 public:
  explicit FakeCwEvt(FakeCw* cw) : m_Cw(*cw) {}
  int iGetEvtCount() override { return static_cast<int>(m_Cw.uEvents().size()); }
  // Kind 1 is a dialogue and kind 2 a paragraph end; index is the number of that dialogue or
  // paragraph.
  int iGetEvtInfo(int e, int* kind, int* index) override {
    const auto evts = m_Cw.uEvents();
    if (e < 0 || e >= static_cast<int>(evts.size())) {
      *kind = 0;
      *index = -1;
      return -1;
    }
    *kind = evts[e].first;
    *index = evts[e].second;
    return 0;
  }
  // Follows the same scheme as iGetDilgPosByMs, but over events. A paragraph end has no duration,
  // so ms is on it only when equal. In the default data event 3 is the paragraph end at 300000:
  // 300000 is on event 3, and 299999 is after event 2.
  int iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int) override {
    m_Cw.m_Calls.Hit("iGetEvtPosByMs");
    const int n = iGetEvtCount();
    out->Ms = ms;
    if (n == 0) {
      out->Kind = NmGlblDef::kEvtPos_Unresolved;
      out->EvtIndx = -1;
      return -1;
    }
    if (ms < m_Cw.uEvtBegin(0)) {
      out->Kind = NmGlblDef::kEvtPos_BeforeFirst;
      out->EvtIndx = -1;
      return 0;
    }
    for (int e = 0; e < n; ++e) {
      if (ms <= m_Cw.uEvtEnd(e)) {
        const bool on = ms >= m_Cw.uEvtBegin(e);
        out->Kind = on ? NmGlblDef::kEvtPos_OnEvt : NmGlblDef::kEvtPos_AfterEvt;
        out->EvtIndx = on ? e : e - 1;
        return 0;
      }
    }
    out->Kind = NmGlblDef::kEvtPos_AfterLast;
    out->EvtIndx = n - 1;
    return 0;
  }
  int iGetDilgEvtIndx(int d) override {
    const auto evts = m_Cw.uEvents();
    for (size_t e = 0; e < evts.size(); ++e)
      if (evts[e].first == 1 && evts[e].second == d) return static_cast<int>(e);
    return -1;
  }
  // The last paragraph has no event for its end, so it gives -1 like an unknown index.
  int iGetPrgpEvtIndx(int p) override {
    const auto evts = m_Cw.uEvents();
    for (size_t e = 0; e < evts.size(); ++e)
      if (evts[e].first == 2 && evts[e].second == p) return static_cast<int>(e);
    return -1;
  }

 private:
  FakeCw& m_Cw;
};

class FakeCwPriv : public NiCwIfo::ICwIfoPriv {
 public:
  explicit FakeCwPriv(FakeCw* cw) : m_Cw(*cw) {}
  NiCwIfo::NiCwSetting::ICwIfoSetting* getIntfSetting() override { return &m_Cw.m_Setting; }
  // A begin in the running mode changes nothing; another mode replaces the running period.
  int iBeginLrn(int mode, int time) override {
    m_Cw.m_Calls.Hit("iBeginLrn");
    if (!m_Cw.m_bHistLoaded) return -1;
    if (mode == m_Cw.m_RunningMode) return 0;
    // Only iEndLrn adds to a total, so the time of a period replaced here is not counted.
    m_Cw.m_RunningMode = mode;
    m_Cw.m_RunningStart = time;
    // A first time of 0 means not yet learnt, so only the first begin writes it.
    if (mode >= 0 && mode <= 2 && m_Cw.m_Hist[mode].frst == 0) m_Cw.m_Hist[mode].frst = time;
    return 0;
  }
  // An end without a running period of that mode answers -1.
  int iEndLrn(int mode, int time) override {
    m_Cw.m_Calls.Hit("iEndLrn");
    if (!m_Cw.m_bHistLoaded) return -1;
    if (mode != m_Cw.m_RunningMode) return -1;
    // Mode 5 is the state with no learning period; ending it succeeds and changes nothing.
    if (mode == 5) return 0;
    if (mode >= 0 && mode <= 2) {
      // A period begun at 100 and ended at 160 adds 60 to the total and sets the last time to 160.
      m_Cw.m_Hist[mode].totalS += time - m_Cw.m_RunningStart;
      m_Cw.m_Hist[mode].last = time;
    }
    m_Cw.m_RunningMode = 5;
    m_Cw.m_RunningStart = 0;
    return 0;
  }
  int iGetLrnTotalS(int mode) override { return uOk(mode) ? m_Cw.m_Hist[mode].totalS : 0; }
  int iGetLrnFrst(int mode) override { return uOk(mode) ? m_Cw.m_Hist[mode].frst : 0; }
  int iGetLrnLast(int mode) override { return uOk(mode) ? m_Cw.m_Hist[mode].last : 0; }
  int iGetLrnPos(int mode, int* pos) override {
    m_Cw.m_Calls.Hit("iGetLrnPos");
    if (!uOk(mode)) return -1;
    *pos = m_Cw.m_Hist[mode].lrnPos;
    return 0;
  }
  int iSetLrnPos(int mode, int newPos) override {
    m_Cw.m_Calls.Hit("iSetLrnPos");
    if (!uOk(mode)) return -1;
    m_Cw.m_Hist[mode].lrnPos = newPos;
    return 0;
  }

 private:
  // Wider than the range that iBeginLrn and iEndLrn keep times for: mode 3 can hold a position,
  // but they never change its times.
  static bool uOk(int mode) { return mode >= 0 && mode <= 3; }
  FakeCw& m_Cw;
};

// ---- the courseware ----

FakeCw::FakeCw()
    : m_Setting(&m_Calls),
      m_pGlbl(new FakeCwGlbl(this)),
      m_pDilg(new FakeCwDilg(this)),
      m_pPrgp(new FakeCwPrgp(this)),
      m_pEvt(new FakeCwEvt(this)),
      m_pPriv(new FakeCwPriv(this)) {
  // Paragraph 0: dialogues 0 to 2; the gap 0-1 is 200 ms, the gap 1-2 is 1000 ms.
  AddDilg(1000, 3000, "zero", "null");
  AddDilg(3200, 5000, "one", "eins");
  AddDilg(6000, 9000, "two", "zwei");
  // Paragraph 1: dialogues 3 to 5.
  AddDilg(300500, 302000, "three", "drei");
  AddDilg(303000, 305000, "four", "vier");
  AddDilg(306000, 310000, "five", "fuenf");
  // Paragraph ends must ascend, as each paragraph begins where the one before it ends.
  m_PrgpEnds = {300000, 600000};
  // Gives the three kinds different patterns over the dialogues, so that a mixed-up kind shows:
  // dialogue 1 gets 1, 2, 4 and dialogue 5 gets 5, 0, 0. The loop relies on the six dialogues
  // added above.
  for (int i = 0; i < 6; ++i) m_Dilgs[i].levels = {{i, (i + 1) % 6, 5 - i}};
}

// Defined here, where the part classes are complete, because deleting the parts needs their full
// types.
FakeCw::~FakeCw() {}

// Appends without sorting, so callers must add dialogues in time order for the lookups to work.
// All levels start at 0.
void FakeCw::AddDilg(int beginMs, int endMs, const std::string& trgt, const std::string& natv) {
  SFakeDilg d{beginMs, endMs, trgt, natv, {{0, 0, 0}}};
  m_Dilgs.push_back(d);
}

bool FakeCw::uDilgOk(int i) const { return m_bLoaded && i >= 0 && i < DilgCount(); }

// Does not check p; callers must pass an existing paragraph.
void FakeCw::uPrgpTime(int p, int* b, int* e) const {
  *b = p == 0 ? 0 : m_PrgpEnds[p - 1];
  *e = m_PrgpEnds[p];
}

void FakeCw::uPrgpDilgs(int p, int* first, int* last) const {
  int b = 0, e = 0;
  uPrgpTime(p, &b, &e);
  const bool lastPrgp = p == static_cast<int>(m_PrgpEnds.size()) - 1;
  *first = -1;
  *last = -1;
  for (int i = 0; i < DilgCount(); ++i) {
    const int ms = m_Dilgs[i].beginMs;
    // Only the begin decides, so a dialogue that runs over a paragraph end stays in the paragraph
    // where it began. One beginning exactly at 300000 belongs to paragraph 1. The last paragraph
    // also takes dialogues that begin at or after its end, so that none is left out at the tail.
    if (ms >= b && (ms < e || lastPrgp)) {
      if (*first < 0) *first = i;
      *last = i;
    }
  }
}

// Merges dialogues and paragraph ends by time; an end equal to a dialogue's begin goes first, in
// line with uPrgpDilgs. The default data gives dialogues 0 to 2, the end of paragraph 0, then
// dialogues 3 to 5.
std::vector<std::pair<int, int>> FakeCw::uEvents() const {
  std::vector<std::pair<int, int>> evts;
  if (!m_bLoaded) return evts;
  size_t p = 0;
  // Only ends between two paragraphs become events, one fewer than there are paragraphs.
  const size_t dlmts = m_PrgpEnds.empty() ? 0 : m_PrgpEnds.size() - 1;
  for (int i = 0; i < DilgCount(); ++i) {
    while (p < dlmts && m_PrgpEnds[p] <= m_Dilgs[i].beginMs) evts.push_back({2, static_cast<int>(p++)});
    evts.push_back({1, i});
  }
  while (p < dlmts) evts.push_back({2, static_cast<int>(p++)});
  return evts;
}

// For a paragraph end this equals uEvtEnd. The list is rebuilt on each call, so an index holds
// only until dialogues, paragraph ends or the loaded flag change.
int FakeCw::uEvtBegin(int e) const {
  const auto evts = uEvents();
  if (e < 0 || e >= static_cast<int>(evts.size())) return -1;
  return evts[e].first == 1 ? m_Dilgs[evts[e].second].beginMs : m_PrgpEnds[evts[e].second];
}

int FakeCw::uEvtEnd(int e) const {
  const auto evts = uEvents();
  if (e < 0 || e >= static_cast<int>(evts.size())) return -1;
  return evts[e].first == 1 ? m_Dilgs[evts[e].second].endMs : m_PrgpEnds[evts[e].second];
}

NiCwIfo::ICwIfoPriv* FakeCw::getIntfPriv() { return m_pPriv.get(); }
NiCwIfo::ICwIfoGlbl* FakeCw::getIntfGlbl() { return m_pGlbl.get(); }
NiCwIfo::ICwIfoPrgp* FakeCw::getIntfPrgp() { return m_pPrgp.get(); }
NiCwIfo::ICwIfoEvt* FakeCw::getIntfEvt() { return m_pEvt.get(); }
NiCwIfo::ICwIfoDilg* FakeCw::getIntfDilg() { return m_pDilg.get(); }

int FakeCw::iLoadFromDirBaseName(const wchar_t*, EnCwLoadMode) {
  m_Calls.Hit("iLoadFromDirBaseName");
  // The paths are ignored: the content is whatever the constructor and the test have put in.
  m_bLoaded = true;
  return 0;
}

int FakeCw::iLoadFromFiles(const wchar_t*, const wchar_t*, const wchar_t*) {
  m_Calls.Hit("iLoadFromFiles");
  m_bLoaded = true;
  return 0;
}

int FakeCw::iUpdateToFiles() {
  m_Calls.Hit("iUpdateToFiles");
  return m_bLoaded ? m_UpdateAnswer : static_cast<int>(kCwErr_NotLoaded);
}

bool FakeCw::iGetIsLoaded() { return m_bLoaded; }

int FakeCw::iUnload() {
  m_Calls.Hit("iUnload");
  // Dialogues, levels and history stay, so a later load shows them as they were, with any changes
  // made.
  m_bLoaded = false;
  return 0;
}

int FakeCw::iReload() {
  m_Calls.Hit("iReload");
  // Nothing is read again, so levels changed since loading are kept.
  return m_bLoaded ? 0 : -1;
}

// Answers true even when nothing is loaded. The path is a literal, which the caller must not free.
bool FakeCw::iGetAudioFile(const wchar_t** path) {
  if (path) *path = L"/tmp/fake/fake.ogg";
  return true;
}

}  // namespace NmStudyTest
