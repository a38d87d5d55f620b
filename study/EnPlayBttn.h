// The ids of the play buttons, carried by the rows' click signal.
#pragma once

#include <QMetaType>

namespace NmPlayCw {

enum EnPlayBttn {
  kPlayBttn_Play = 0,
  kPlayBttn_Pause = 1,
  kPlayBttn_Stop = 2,
  kPlayBttn_BwdPrgp = 3,
  kPlayBttn_FwdPrgp = 4,
  kPlayBttn_DilgSeekToBegin = 5,
  kPlayBttn_DilgPrgpBegin = 6,
  kPlayBttn_BwdDilg = 7,
  kPlayBttn_FwdDilg = 8,
  kPlayBttn_TimeSeekToBegin = 9,
  kPlayBttn_TimeSeekToEnd = 10,
  kPlayBttn_TimePrgpBegin = 11,
  kPlayBttn_TimePrgpEnd = 12,
  kPlayBttn_Bwd5S = 13,
  kPlayBttn_Fwd5S = 14,
};

}  // namespace NmPlayCw

Q_DECLARE_METATYPE(NmPlayCw::EnPlayBttn)
