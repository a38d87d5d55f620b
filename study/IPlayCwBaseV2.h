// The interfaces through which a learning-mode screen drives its study player.
#pragma once

class QKeyEvent;

namespace NiCwIfo {
class ICwIfo;
}
namespace NmSetting {
class ISetting;
}

namespace NmPlayCw {

// Results are 0 for success and -1 for failure unless said otherwise.
class IPlayCwBaseV2 {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iSetSetting(NmSetting::ISetting* setting) = 0;
  virtual int iActivate() = 0;
  virtual int iDeActivate() = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iCtrlPlay() = 0;
  virtual int iCtrlStop() = 0;
  // True when the key was one of the play hot keys.
  virtual bool iKeyPressEvent(QKeyEvent* event) = 0;
  virtual int jGetPlayStts() = 0;
  // The current dialogue (dialogue players) or position in ms (time players).
  virtual int jGetCurPos() = 0;

 protected:
  ~IPlayCwBaseV2() = default;
};

class IPlayCwBaseDilgV2 : public IPlayCwBaseV2 {
 public:
  virtual int iSeekToDilgIndx(int dilgIndx, bool bPlay) = 0;
  // To the first dialogue in the learning scope, without starting; -1 when none is in scope.
  virtual int iSeekToBegin() = 0;

 protected:
  ~IPlayCwBaseDilgV2() = default;
};

class IPlayCwBaseTimeV2 : public IPlayCwBaseV2 {
 public:
  virtual int iSeekToMs(int posMs, bool bPlay) = 0;

 protected:
  ~IPlayCwBaseTimeV2() = default;
};

}  // namespace NmPlayCw
