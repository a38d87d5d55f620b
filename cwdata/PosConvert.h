// Conversions between times, dialogue and paragraph indices, timeline events and the position
// records, read through the courseware interface only. None of them keeps state.
//
// The look-ups of a time or a dialogue on the timeline are templates over the courseware type, so
// that the library's declaration (NiCwIfo::NiV3) and the program's (NiCwIfo) are served by the
// same code: both declare the same operations with the same arguments.
#pragma once

#include "base/GlblDef.h"

namespace NiCwIfo {
namespace NiV3 {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiV3
}  // namespace NiCwIfo

namespace NmGlblDef {

// Begin (or end) of an event: a dialogue's range, or the paragraph end for both; -1 for an event
// that the timeline does not hold.
template <class TCw>
int GetEvtBeginMs(TCw* cw, int evt);
template <class TCw>
int GetEvtEndMs(TCw* cw, int evt);

// Keeps *pos when ms still lies where it says; otherwise {0, 0, ms}, then the hint event, then the
// timeline's own look-up fills Kind 1 to 4 and EvtIndx. 0.
template <class TCw>
int LocateMsInEvents(int ms, TCw* cw, SDrawPos* pos, int hintEvt);
// {1, the dialogue's event, the middle of its range}. 0.
template <class TCw>
int DilgToDrawPos(int dilg, TCw* cw, SDrawPos* out);
// 0 before the first dialogue, count - 1 after the last, the dialogue inside or before the gap,
// 0 when the time is not resolved. Always 0.
template <class TCw>
int GetDilgIndxByMs(int ms, TCw* cw, int* outIndx, int hint);
// The first paragraph whose range holds begin <= ms < end, else 0. Always 0.
template <class TCw>
int GetPrgpIndxByMs(int ms, TCw* cw, int* outIndx);

int DilgToDilgPosByMs(int dilg, NiCwIfo::NiV3::ICwIfoDilg* dilgs, SDilgPosByMs* out);
int MsToDlmtActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out);
int MsToPrgpActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out);
int MsToDilgActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out, int hint);
int MsToInsertActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out, int hint);
int DilgToActvPos(int dilg, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out);
int ActvPosToDrawPos(const SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw, SDrawPos* d);
SDrawPos GetDrawPos(const SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw);
int RefreshActvPosTimes(SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw);

// ---- template bodies ----

namespace NsPosConvert {

template <class TCw>
int EvtTime(TCw* cw, int evt, bool end) {
  int kind = 0, sub = -1;
  cw->getIntfEvt()->iGetEvtInfo(evt, &kind, &sub);
  if (kind == 1) {
    auto* d = cw->getIntfDilg();
    return end ? d->iGetDilgEndMs(sub) : d->iGetDilgBeginMs(sub);
  }
  if (kind == 2) {
    int ms = -1;
    cw->getIntfPrgp()->iGetPrgpEndMs(sub, &ms);
    return ms;
  }
  return -1;
}

}  // namespace NsPosConvert

template <class TCw>
int GetEvtBeginMs(TCw* cw, int evt) {
  return NsPosConvert::EvtTime(cw, evt, false);
}

template <class TCw>
int GetEvtEndMs(TCw* cw, int evt) {
  return NsPosConvert::EvtTime(cw, evt, true);
}

template <class TCw>
int LocateMsInEvents(int ms, TCw* cw, SDrawPos* pos, int hintEvt) {
  auto* evts = cw->getIntfEvt();
  const int n = evts->iGetEvtCount();
  if (pos->EvtIndx >= 0 && pos->EvtIndx < n) {
    const int k = pos->EvtIndx;
    bool holds = false;
    switch (pos->Kind) {
      case kEvtPos_OnEvt:
        holds = GetEvtBeginMs(cw, k) <= ms && ms <= GetEvtEndMs(cw, k);
        break;
      case kEvtPos_AfterEvt:
        holds = k <= n - 2 && GetEvtEndMs(cw, k) <= ms && ms <= GetEvtBeginMs(cw, k + 1);
        break;
      case kEvtPos_BeforeFirst:
        holds = n >= 1 && ms < GetEvtBeginMs(cw, 0);
        break;
      case kEvtPos_AfterLast:
        holds = n >= 1 && ms > GetEvtEndMs(cw, n - 1);
        break;
      default:
        break;
    }
    if (holds) return 0;
  }
  pos->Kind = kEvtPos_Unresolved;
  pos->EvtIndx = 0;
  pos->Ms = ms;
  if (hintEvt >= 0 && hintEvt < n && GetEvtBeginMs(cw, hintEvt) <= ms &&
      ms <= GetEvtEndMs(cw, hintEvt)) {
    pos->Kind = kEvtPos_OnEvt;
    pos->EvtIndx = hintEvt;
    return 0;
  }
  SDrawPos found;
  evts->iGetEvtPosByMs(ms, &found, hintEvt);
  pos->Kind = (found.Kind >= kEvtPos_OnEvt && found.Kind <= kEvtPos_AfterLast) ? found.Kind
                                                                               : kEvtPos_Unresolved;
  pos->EvtIndx = found.EvtIndx;
  return 0;
}

template <class TCw>
int DilgToDrawPos(int dilg, TCw* cw, SDrawPos* out) {
  auto* d = cw->getIntfDilg();
  out->Kind = kEvtPos_OnEvt;
  out->EvtIndx = cw->getIntfEvt()->iGetDilgEvtIndx(dilg);
  out->Ms = MiddleMs(d->iGetDilgBeginMs(dilg), d->iGetDilgEndMs(dilg));
  return 0;
}

template <class TCw>
int GetDilgIndxByMs(int ms, TCw* cw, int* outIndx, int hint) {
  auto* d = cw->getIntfDilg();
  SDilgPosByMs pos;
  d->iGetDilgPosByMs(ms, &pos, hint);
  switch (pos.Kind) {
    case SDilgPosByMs::kBeforeFirst: *outIndx = 0; break;
    case SDilgPosByMs::kAfterLast: *outIndx = d->iGetDilgCount() - 1; break;
    case SDilgPosByMs::kInDilg:
    case SDilgPosByMs::kAfterDilg: *outIndx = pos.Indx; break;
    default: *outIndx = 0; break;
  }
  return 0;
}

template <class TCw>
int GetPrgpIndxByMs(int ms, TCw* cw, int* outIndx) {
  auto* p = cw->getIntfPrgp();
  const int n = p->iGetPrgpCount();
  *outIndx = 0;
  for (int i = 0; i < n; ++i) {
    int b = 0, e = 0;
    p->iGetPrgpTimeRange(i, &b, &e);
    if (b <= ms && ms < e) {
      *outIndx = i;
      break;
    }
  }
  return 0;
}

}  // namespace NmGlblDef
