// The time player: plays the time controller's spans through the time sound driver, carries out
// the time row's buttons and the hot keys, strip clicks, paragraph and courseware ends.
#pragma once

#include "study/EnPlayBttn.h"
#include "study/IPlayCwBaseV2.h"
#include "playback/PlayCtrlTypes.h"
#include "study/WPlayCwBase.h"

namespace NmPlayCtrlV2 {
class IPlayCtrlTimeV2;
}
namespace NmPlaySoundV2 {
class IPlaySoundTimeV2;
}

namespace NmPlayCw {

class VPlayBttnTime;
namespace NmThumbnail {
class WThumbnailLrnTime;
}

class WPlayCwBaseTime : public WPlayCwBase, public IPlayCwBaseTimeV2 {
  Q_OBJECT

 public:
  explicit WPlayCwBaseTime(QWidget* parent);
  ~WPlayCwBaseTime() override;

  IPlayCwBaseTimeV2* jGetIntfTime() { return this; }

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetSetting(NmSetting::ISetting* setting) override;
  int iActivate() override;
  int iDeActivate() override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iCtrlPlay() override;
  int iCtrlStop() override;
  bool iKeyPressEvent(QKeyEvent* event) override;
  int jGetPlayStts() override { return m_nPlayStts; }
  int jGetCurPos() override;
  int iSeekToMs(int posMs, bool bPlay) override;

  VPlayBttnTime* jGetPlayBttn() const { return mPlayBttn; }
  NmThumbnail::WThumbnailLrnTime* jGetThumbnail() const { return mThumbnail; }

 signals:
  void sigPlayPosMs(int a_PosMs);
  void sigCwEnded();

 public slots:
  void mPlayBttn_sigBttnClick(NmPlayCw::EnPlayBttn aPlayBttn);
  void mPlayBttn_sigPlayCtrlChanged();
  void mPlaySound_sigPlayEnded();
  void mThumbnail_sigThumbnailPosMsClicked(int a_PosMs);

 protected:
  int vRefreshCtrlStts() override;
  virtual int vApplyRule() = 0;
  virtual int vProcPlayCtrlSeek(int reason, const NmPlayCtrlV2::SPlayOperTime& step);
  virtual int vProcPrgpFinished(int reason);
  virtual int vProcCwFinished(int reason);

  int uSeekToPosMs(int reason, int posMs);
  // Without a step the controller's current one.
  int uProcPlayCtrl(int reason, const NmPlayCtrlV2::SPlayOperTime* step = nullptr);
  // The controller's new range goes to the driver when the paragraph mode changed it.
  void uApplyPrgpMode();
  int uPrgpCount() const;

  NmSetting::ISetting* m_pSetting = nullptr;
  NmPlayCtrlV2::IPlayCtrlTimeV2* m_pIPlayCtrl = nullptr;
  NmPlaySoundV2::IPlaySoundTimeV2* m_pIPlaySound = nullptr;
  VPlayBttnTime* mPlayBttn;
  NmThumbnail::WThumbnailLrnTime* mThumbnail;

 private:
  int uStartOrResume();
  int wSeekToCwBeginWhenCwFinished(bool bStop);
  int uAskPrgpEnd();
  void uButton(int id);
};

}  // namespace NmPlayCw
