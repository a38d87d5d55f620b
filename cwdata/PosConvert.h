// Conversions between times, dialogue and paragraph indices, timeline events and the position
// records, read through the courseware interface only. None of them keeps state.
//
// The conversions that read a courseware are templates over the courseware type, so that the
// library's declaration (NiCwIfo::NiV3) and the program's (NiCwIfo) are served by the same code:
// both declare the same operations with the same arguments.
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
// Type 1 at ms, or Type 8 at the first paragraph that ends at ms. 0.
template <class TCw>
int MsToDlmtActvPos(int ms, TCw* cw, SActvPos* out);
// Type 9 inside a paragraph (Indx the delimiter before it), Type 8 on a paragraph end. 0.
template <class TCw>
int MsToPrgpActvPos(int ms, TCw* cw, SActvPos* out);
// The dialogue that holds ms, else Type 1 at ms (the other fields kept). 0.
template <class TCw>
int MsToDilgActvPos(int ms, TCw* cw, SActvPos* out, int hint);
// Type 3 with the index a dialogue at ms would be inserted at (-1 when not resolved). 0.
template <class TCw>
int MsToInsertActvPos(int ms, TCw* cw, SActvPos* out, int hint);
// The dialogue at dilg clamped to the list; none and -1 without dialogues.
template <class TCw>
int DilgToActvPos(int dilg, TCw* cw, SActvPos* out);
template <class TCw>
int ActvPosToDrawPos(const SActvPos* a, TCw* cw, SDrawPos* d);
template <class TCw>
SDrawPos GetDrawPos(const SActvPos* a, TCw* cw);
// Reads the times of a dialogue or delimiter position again; -1 for other types.
template <class TCw>
int RefreshActvPosTimes(SActvPos* a, TCw* cw);

// ---- template bodies ----

namespace NsPosConvert {

inline int ClampIndx(int i, int count) {
  if (i >= count - 1) i = count - 1;
  if (i < 0) i = 0;
  return i;
}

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

template <class TCw>
int MsToDlmtActvPos(int ms, TCw* cw, SActvPos* out) {
  out->Type = kActvPos_Time;
  out->BeginMs = ms;
  auto* p = cw->getIntfPrgp();
  const int n = p->iGetPrgpCount();
  for (int i = 0; i < n; ++i) {
    int b = 0, e = 0;
    p->iGetPrgpTimeRange(i, &b, &e);
    if (e == ms) {
      out->Type = kActvPos_Dlmt;
      out->Indx = i;
      break;
    }
  }
  return 0;
}

template <class TCw>
int MsToPrgpActvPos(int ms, TCw* cw, SActvPos* out) {
  out->Type = kActvPos_InPrgp;
  out->BeginMs = ms;
  auto* p = cw->getIntfPrgp();
  const int n = p->iGetPrgpCount();
  for (int i = 0; i < n; ++i) {
    int b = 0, e = 0;
    p->iGetPrgpTimeRange(i, &b, &e);
    if (e == ms) {
      out->Type = kActvPos_Dlmt;
      out->Indx = i;
      break;
    }
    if (b < ms && ms < e) {
      out->Type = kActvPos_InPrgp;
      out->Indx = i - 1;
    }
  }
  return 0;
}

template <class TCw>
int MsToDilgActvPos(int ms, TCw* cw, SActvPos* out, int hint) {
  auto* d = cw->getIntfDilg();
  SDilgPosByMs pos;
  d->iGetDilgPosByMs(ms, &pos, hint);
  if (pos.Kind == SDilgPosByMs::kInDilg) {
    out->Type = kActvPos_Dilg;
    out->Indx = pos.Indx;
    out->BeginMs = d->iGetDilgBeginMs(pos.Indx);
    out->EndMs = d->iGetDilgEndMs(pos.Indx);
  } else {
    out->Type = kActvPos_Time;
    out->BeginMs = ms;
  }
  return 0;
}

template <class TCw>
int MsToInsertActvPos(int ms, TCw* cw, SActvPos* out, int hint) {
  auto* d = cw->getIntfDilg();
  SDilgPosByMs pos;
  d->iGetDilgPosByMs(ms, &pos, hint);
  out->Type = kActvPos_Insert;
  out->BeginMs = ms;
  out->EndMs = ms;
  switch (pos.Kind) {
    case SDilgPosByMs::kBeforeFirst: out->Indx = 0; break;
    case SDilgPosByMs::kAfterLast: out->Indx = d->iGetDilgCount(); break;
    case SDilgPosByMs::kInDilg: out->Indx = pos.Indx; break;
    case SDilgPosByMs::kAfterDilg: out->Indx = pos.Indx + 1; break;
    default: out->Indx = -1; break;
  }
  return 0;
}

template <class TCw>
int DilgToActvPos(int dilg, TCw* cw, SActvPos* out) {
  auto* d = cw->getIntfDilg();
  const int count = d->iGetDilgCount();
  if (count <= 0) {
    // No dialogue to point at: a position of none.
    *out = SActvPos();
    return -1;
  }
  const int i = NsPosConvert::ClampIndx(dilg, count);
  out->Type = kActvPos_Dilg;
  out->Indx = i;
  out->BeginMs = d->iGetDilgBeginMs(i);
  out->EndMs = d->iGetDilgEndMs(i);
  return 0;
}

template <class TCw>
int ActvPosToDrawPos(const SActvPos* a, TCw* cw, SDrawPos* d) {
  auto* evts = cw->getIntfEvt();
  switch (a->Type) {
    case kActvPos_Dlmt:
      d->Kind = kEvtPos_OnEvt;
      d->EvtIndx = evts->iGetPrgpEvtIndx(a->Indx);
      d->Ms = a->BeginMs;
      break;
    case kActvPos_Dilg:
    case kActvPos_MarkDilg:
      d->Kind = kEvtPos_OnEvt;
      d->EvtIndx = evts->iGetDilgEvtIndx(a->Indx);
      d->Ms = MiddleMs(a->BeginMs, a->EndMs);
      break;
    case kActvPos_Insert:
      LocateMsInEvents(MiddleMs(a->BeginMs, a->EndMs), cw, d, -1);
      break;
    case kActvPos_Gap:
      d->Ms = a->BeginMs;
      if (a->Indx < 0) {
        d->Kind = kEvtPos_BeforeFirst;
        d->EvtIndx = -1;
      } else if (a->Indx < cw->getIntfDilg()->iGetDilgCount() - 1) {
        d->Kind = kEvtPos_AfterEvt;
        d->EvtIndx = evts->iGetDilgEvtIndx(a->Indx);
      } else {
        d->Kind = kEvtPos_AfterLast;
        d->EvtIndx = evts->iGetEvtCount() - 1;
      }
      break;
    case kActvPos_MarkGap:
      if (a->Indx >= 0) {
        d->Kind = kEvtPos_AfterEvt;
        d->EvtIndx = evts->iGetDilgEvtIndx(a->Indx);
      } else {
        d->Kind = kEvtPos_BeforeFirst;
        d->EvtIndx = -1;
      }
      break;
    default:
      LocateMsInEvents(a->BeginMs, cw, d, -1);
      break;
  }
  return 0;
}

template <class TCw>
SDrawPos GetDrawPos(const SActvPos* a, TCw* cw) {
  SDrawPos d;
  ActvPosToDrawPos(a, cw, &d);
  return d;
}

template <class TCw>
int RefreshActvPosTimes(SActvPos* a, TCw* cw) {
  if (a->Type == kActvPos_Dilg) {
    auto* d = cw->getIntfDilg();
    a->BeginMs = d->iGetDilgBeginMs(a->Indx);
    a->EndMs = d->iGetDilgEndMs(a->Indx);
    return 0;
  }
  if (a->Type == kActvPos_Dlmt) {
    int ms = 0;
    cw->getIntfPrgp()->iGetPrgpEndMs(a->Indx, &ms);
    a->BeginMs = ms;
    a->EndMs = ms;
    return 0;
  }
  return -1;
}

}  // namespace NmGlblDef
