// Turns a courseware and an export rule into what the export engines render: operations per
// selected dialogue and repeat entry, grouped by paragraph, or time spans of the audio.
#pragma once

#include <vector>

#include "export/ExptRules.h"

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
class ICwIfoPrgp;
}  // namespace NiCwIfo

namespace NmExptMp3 {
namespace NsEngine {

struct SExptOper {
  int Type;     // always 0: play a stretch of the audio
  int Indx;     // the dialogue (a span: its first dialogue)
  int RptTms;   // a span: its last dialogue
  int BeginMs;
  int LenMs;    // a span: its end, an absolute time
  int PauseMs;
  int Tempo;
  int Noise;
};

struct SExptGroup {
  int First;
  int Last;
};

// The pause of a repeat entry for a dialogue of len ms; a type outside 0-3 pauses 0 ms.
int PauseMsOf(const SPlayPause& pause, int len);

class CPlayCtrlExptDilg {
 public:
  virtual ~CPlayCtrlExptDilg() {}
  int aBuild(NiCwIfo::ICwIfo* cw, NsRule::IExptDilgRules* rule);
  int aGetOperCount() const { return static_cast<int>(m_Opers.size()); }
  int aGetOper(int i, SExptOper* out) const;
  int aGetGroupCount() const { return static_cast<int>(m_Groups.size()); }
  int aGetGroup(int g, int* first, int* last) const;

 private:
  void uAddDilg(int d);
  void uBuildGroups();

  NiCwIfo::ICwIfoDilg* m_pDilg = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pPrgp = nullptr;
  NsRule::IExptDilgRules* m_pRule = nullptr;
  std::vector<SExptOper> m_Opers;
  std::vector<SExptGroup> m_Groups;
};

class CPlayCtrlExptTime {
 public:
  virtual ~CPlayCtrlExptTime() {}
  int aBuild(NiCwIfo::ICwIfo* cw, NsRule::IExptTimeRule* rule);
  int aGetSpanCount() const { return static_cast<int>(m_Spans.size()); }
  int aGetSpan(int i, SExptOper* out) const;

 private:
  NsRule::IExptTimeRule* m_pRule = nullptr;
  std::vector<SExptOper> m_Spans;
};

}  // namespace NsEngine
}  // namespace NmExptMp3
