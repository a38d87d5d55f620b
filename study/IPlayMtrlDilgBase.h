// The interface through which the imitation frame drives its first-generation player.
#pragma once

#include <QObject>

class QKeyEvent;

namespace NiCwIfo {
class ICwIfo;
}
namespace NmSetting {
class ISetting;
}

namespace NmPlayCw {
namespace NmPlayCwLrn {

class IPlayMtrlBase {
 protected:
  ~IPlayMtrlBase() = default;
};

// Results are 0 for success and -1 for failure unless said otherwise.
class IPlayMtrlDilgBase : public IPlayMtrlBase {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iSetSetting(NmSetting::ISetting* setting) = 0;
  virtual int iActivate() = 0;
  virtual int iDeActivate() = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iCtrlStop() = 0;
  // True when the key is one of the player's hot keys.
  virtual bool iKeyPressEvent(QKeyEvent* event) = 0;
  virtual int jGetPlayStts() = 0;
  virtual int jGetCurPos() = 0;
  // dilgIndx -1 is the last dialogue.
  virtual int iSeekToDilgIndx(int dilgIndx, bool bPlay) = 0;

 protected:
  ~IPlayMtrlDilgBase() = default;
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw

// qt_metacast of the players answers this name with the interface part.
Q_DECLARE_INTERFACE(NmPlayCw::NmPlayCwLrn::IPlayMtrlDilgBase, "IPlayMtrlDilgBase")
