// What a mode frame of the editor calls on its play controller.
#pragma once

#include <QWidget>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"

class QKeyEvent;

namespace NmPlayCwModi {

class IPlayCwModi : public QWidget {
  Q_OBJECT

 public:
  explicit IPlayCwModi(QWidget* parent = nullptr) : QWidget(parent) {}
  ~IPlayCwModi() override {}

  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iSetTag(int tag) = 0;
  virtual int iActivate() = 0;
  virtual int iDeActivate() = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iCtrlStop() = 0;
  // Move to a position given by the frame, and play from it when asked.
  virtual int iSeekToActvPos(const NmGlblDef::SActvPos* pos, bool play) = 0;
  // A position after the courseware changed outside the controller.
  virtual int iSetActvPos(const NmGlblDef::SActvPos* pos) = 0;
  // True when the key was handled.
  virtual bool iKeyPressEvent(QKeyEvent* event) = 0;

 protected:
  // Hooks and duties of the mode controllers.
  virtual int uSetCwChild() = 0;
  virtual int uOpenCwChild() = 0;
  virtual int uCloseCwChild() = 0;
  // Enables and disables the mode's controls after every play-state change.
  virtual int uUpdatePlayStts() = 0;
  // Updates the button bar for the active position.
  virtual int uUpdateActvPosStts() = 0;

 signals:
  // The courseware content changed; the new active position.
  void sigCwChanged(NmGlblDef::SActvPos a_ActvPos);
  // Only the active position moved.
  void sigActvPosChanged(NmGlblDef::SActvPos a_ActvDilgPos);
};

}  // namespace NmPlayCwModi
