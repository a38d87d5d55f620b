// Conversions between times, dialogue and paragraph indices, timeline events and the position
// records, read through the courseware interface only. None of them keeps state.
#pragma once

#include "base/GlblDef.h"

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiCwIfo

namespace NmGlblDef {

int LocateMsInEvents(int ms, NiCwIfo::ICwIfo* cw, SDrawPos* pos, int hintEvt);
int GetEvtBeginMs(NiCwIfo::ICwIfo* cw, int evt);
int GetEvtEndMs(NiCwIfo::ICwIfo* cw, int evt);
int DilgToDrawPos(int dilg, NiCwIfo::ICwIfo* cw, SDrawPos* out);
int GetDilgIndxByMs(int ms, NiCwIfo::ICwIfo* cw, int* outIndx, int hint);
int DilgToDilgPosByMs(int dilg, NiCwIfo::ICwIfoDilg* dilgs, SDilgPosByMs* out);
int GetPrgpIndxByMs(int ms, NiCwIfo::ICwIfo* cw, int* outIndx);
int MsToDlmtActvPos(int ms, NiCwIfo::ICwIfo* cw, SActvPos* out);
int MsToPrgpActvPos(int ms, NiCwIfo::ICwIfo* cw, SActvPos* out);
int MsToDilgActvPos(int ms, NiCwIfo::ICwIfo* cw, SActvPos* out, int hint);
int MsToInsertActvPos(int ms, NiCwIfo::ICwIfo* cw, SActvPos* out, int hint);
int DilgToActvPos(int dilg, NiCwIfo::ICwIfo* cw, SActvPos* out);
int ActvPosToDrawPos(const SActvPos* a, NiCwIfo::ICwIfo* cw, SDrawPos* d);
SDrawPos GetDrawPos(const SActvPos* a, NiCwIfo::ICwIfo* cw);
int RefreshActvPosTimes(SActvPos* a, NiCwIfo::ICwIfo* cw);

}  // namespace NmGlblDef
