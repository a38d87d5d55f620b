#include "cwdata/PosConvert.h"

#include "CwIfo.h"

namespace NmGlblDef {

namespace {

int Clamp(int i, int count) {
  if (i >= count - 1) i = count - 1;
  if (i < 0) i = 0;
  return i;
}

}  // namespace

int DilgToDilgPosByMs(int dilg, NiCwIfo::NiV3::ICwIfoDilg* dilgs, SDilgPosByMs* out) {
  const int count = dilgs->iGetDilgCount();
  out->Kind = SDilgPosByMs::kInDilg;
  if (count <= 0) {
    // No dialogue to point at.
    out->Kind = SDilgPosByMs::kUnresolved;
    out->Indx = -1;
    return -1;
  }
  const int i = Clamp(dilg, count);
  out->Indx = i;
  out->Ms = MiddleMs(dilgs->iGetDilgBeginMs(i), dilgs->iGetDilgEndMs(i));
  return 0;
}

int MsToDlmtActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out) {
  out->Type = kActvPos_Time;
  out->BeginMs = ms;
  NiCwIfo::NiV3::ICwIfoPrgp* p = cw->getIntfPrgp();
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

int MsToPrgpActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out) {
  out->Type = kActvPos_InPrgp;
  out->BeginMs = ms;
  NiCwIfo::NiV3::ICwIfoPrgp* p = cw->getIntfPrgp();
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

int MsToDilgActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out, int hint) {
  NiCwIfo::NiV3::ICwIfoDilg* d = cw->getIntfDilg();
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

int MsToInsertActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out, int hint) {
  NiCwIfo::NiV3::ICwIfoDilg* d = cw->getIntfDilg();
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

int DilgToActvPos(int dilg, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out) {
  NiCwIfo::NiV3::ICwIfoDilg* d = cw->getIntfDilg();
  const int count = d->iGetDilgCount();
  if (count <= 0) {
    // No dialogue to point at: a position of none.
    *out = SActvPos();
    return -1;
  }
  const int i = Clamp(dilg, count);
  out->Type = kActvPos_Dilg;
  out->Indx = i;
  out->BeginMs = d->iGetDilgBeginMs(i);
  out->EndMs = d->iGetDilgEndMs(i);
  return 0;
}

int ActvPosToDrawPos(const SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw, SDrawPos* d) {
  NiCwIfo::NiV3::ICwIfoEvt* evts = cw->getIntfEvt();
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

SDrawPos GetDrawPos(const SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw) {
  SDrawPos d;
  ActvPosToDrawPos(a, cw, &d);
  return d;
}

int RefreshActvPosTimes(SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw) {
  if (a->Type == kActvPos_Dilg) {
    NiCwIfo::NiV3::ICwIfoDilg* d = cw->getIntfDilg();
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
