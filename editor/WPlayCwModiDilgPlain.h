// The play controller of the plain-text binding mode: binds text lines to spans of the audio one
// after another, inserts dialogues without text into gaps, deletes, seeks and plays.
#pragma once

#include "editor/WPlayCwModiBase.h"

class QTimer;

namespace NmDrawAudio {
class IWDrawAudioModi;
}

namespace NmPlayCwModi {
namespace NmDilg {

class CDilgPlainOper;
class FModiCurDilgTime;
class VBttnsDilgPlain;

class WPlayCwModiDilgPlain : public WPlayCwModiBase {
  Q_OBJECT

 public:
  // The audio page becomes the controller's child.
  WPlayCwModiDilgPlain(QWidget* parent, NmDrawAudio::IWDrawAudioModi* audio);
  ~WPlayCwModiDilgPlain() override;

  int iSeekToActvPos(const NmGlblDef::SActvPos* pos, bool play) override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  bool iKeyPressEvent(QKeyEvent* event) override;
  int iSeekToFirstUnbind(bool cwChanged);

  QWidget* BttnPanel() const { return mBttnPanel; }
  VBttnsDilgPlain* Bttns() const { return mBttnsDilgPlain; }
  CDilgPlainOper* DilgPlainOper() const { return mDilgPlainOper; }
  const NmGlblDef::SActvPos& ActivePos() const { return m_ActivePos; }
  QTimer* PauseTimer() const { return mTimerPause; }

 signals:
  void sigTimeChanged(int a_RangeFromDilgIndx, int a_RangeToDilgIndx);

 public slots:
  void mBttnGroupPlayCtrl_clicked(int id);
  void mBttnGroupSeekCtrl_clicked(int aBttn);
  void mBttnGroupCtrl_clicked(int id);
  void mBttnSeek2FirstUnbind_clicked();
  void mDrawAudio_sigDisplayActvPosChanged(NmGlblDef::SActvPos a_ActiveSel);
  void mDrawAudio_sigDisplayTimeChanged(NmGlblDef::SActvPos a_ActvPosTime);
  void mDrawAudio_sigDisplayPlayDilg(NmGlblDef::SActvPos a_MousePos, NmGlblDef::EnPlayDilgType a_Type);
  void mTimerPause_timeout();

 protected:
  int uSetCwChild() override;
  int uOpenCwChild() override;
  int uUpdatePlayStts() override;
  int uUpdateActvPosStts() override;

 private:
  enum { kMoveView = 1, kMoveAnnounce = 2, kMovePlay = 4, kMoveResume = 8 };
  void uMoveTo(const NmGlblDef::SActvPos& p, int flags);
  // Shows q after the courseware changed and tells the frame.
  void uTakeChangedPos(const NmGlblDef::SActvPos& q);
  void uCancelPause();
  void uStopUnlessStopped();
  int uApplyOffset(int ms, bool isBegin);
  void uFinishBindStep(int e);
  int uBindNextText();
  int uAddNewDilg();
  void uPlayFromRange();
  void uRefreshAfterTimeChange(int from, int to);
  NmGlblDef::SActvPos uViewPos();

  QWidget* mBttnPanel;
  NmGlblDef::SActvPos m_ActivePos{0, -1, -1, -1};
  CDilgPlainOper* mDilgPlainOper;
  VBttnsDilgPlain* mBttnsDilgPlain;
  FModiCurDilgTime* mModiCurDilgTime;
  QTimer* mTimerPause;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
