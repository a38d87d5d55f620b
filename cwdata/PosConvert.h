// Conversions between times, dialogue and paragraph indices, timeline events and the position
// records, read through the courseware interface only. None of them keeps state.
#pragma once

#include "base/GlblDef.h"

namespace NiCwIfo {
namespace NiV3 {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiV3
}  // namespace NiCwIfo

namespace NmGlblDef {

int LocateMsInEvents(int ms, NiCwIfo::NiV3::ICwIfo* cw, SDrawPos* pos, int hintEvt);
int GetEvtBeginMs(NiCwIfo::NiV3::ICwIfo* cw, int evt);
int GetEvtEndMs(NiCwIfo::NiV3::ICwIfo* cw, int evt);
int DilgToDrawPos(int dilg, NiCwIfo::NiV3::ICwIfo* cw, SDrawPos* out);
int GetDilgIndxByMs(int ms, NiCwIfo::NiV3::ICwIfo* cw, int* outIndx, int hint);
int DilgToDilgPosByMs(int dilg, NiCwIfo::NiV3::ICwIfoDilg* dilgs, SDilgPosByMs* out);
int GetPrgpIndxByMs(int ms, NiCwIfo::NiV3::ICwIfo* cw, int* outIndx);
int MsToDlmtActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out);
int MsToPrgpActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out);
int MsToDilgActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out, int hint);
int MsToInsertActvPos(int ms, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out, int hint);
int DilgToActvPos(int dilg, NiCwIfo::NiV3::ICwIfo* cw, SActvPos* out);
int ActvPosToDrawPos(const SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw, SDrawPos* d);
SDrawPos GetDrawPos(const SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw);
int RefreshActvPosTimes(SActvPos* a, NiCwIfo::NiV3::ICwIfo* cw);

}  // namespace NmGlblDef
