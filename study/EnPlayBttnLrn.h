// The button ids of the first-generation play-button bar, carried by its click signal.
#pragma once

#include <QMetaType>

namespace NmPlayCw {
namespace NmPlayCwLrn {

enum EnPlayBttn {
  kPlayBttn_Play = 0,
  kPlayBttn_Pause = 1,
  kPlayBttn_Stop = 2,
  kPlayBttn_BwdPrgp = 3,
  kPlayBttn_FwdPrgp = 4,
  kPlayBttn_SeekToBegin = 5,
  kPlayBttn_SeekToEnd = 6,
  kPlayBttn_PrgpBegin = 7,
  kPlayBttn_PrgpEnd = 8,
  kPlayBttn_BwdDilg = 9,
  kPlayBttn_FwdDilg = 10,
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw

Q_DECLARE_METATYPE(NmPlayCw::NmPlayCwLrn::EnPlayBttn)
