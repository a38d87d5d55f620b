// The dialogue player: plays the listen controller's steps item by item through the listen sound
// driver, handles paragraph and courseware ends, its buttons, hot keys and strip clicks.
#pragma once

#include "playback/IPlaySoundV2.h"
#include "study/EnPlayBttn.h"
#include "study/IPlayCwBaseV2.h"
#include "playback/PlayCtrlTypes.h"
#include "study/WPlayCwBase.h"

namespace NmPlayCtrlV2 {
class IPlayCtrlDilgV2;
}

namespace NmPlayCw {

class VPlayBttnDilg;
namespace NmThumbnail {
class WThumbnailLrnDilg;
}

class WPlayCwBaseDilg : public WPlayCwBase, public IPlayCwBaseDilgV2 {
  Q_OBJECT

 public:
  explicit WPlayCwBaseDilg(QWidget* parent);
  ~WPlayCwBaseDilg() override;

  IPlayCwBaseDilgV2* jGetIntfDilg() { return this; }

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetSetting(NmSetting::ISetting* setting) override;
  int iActivate() override;
  int iDeActivate() override;
  int iCloseCw() override;
  int iCtrlPlay() override;
  int iCtrlStop() override;
  bool iKeyPressEvent(QKeyEvent* event) override;
  int jGetPlayStts() override { return m_nPlayStts; }
  int jGetCurPos() override;
  int iSeekToDilgIndx(int dilgIndx, bool bPlay) override;
  int iSeekToBegin() override;

  VPlayBttnDilg* jGetPlayBttn() const { return mPlayBttn; }
  NmThumbnail::WThumbnailLrnDilg* jGetThumbnail() const { return mThumbnail; }

 signals:
  void sigPlayDilgIndx(int a_DilgIdx);
  void sigCwEnded();

 public slots:
  void mPlayBttn_sigBttnClick(NmPlayCw::EnPlayBttn aPlayBttn);
  void mPlaySound_sigPlayEnded();
  void mPlaySound_sigPlayCwEnded();
  void mThumbnail_sigThumbnailDilgIndxClicked(int a_DilgIdx);

 protected:
  int vRefreshCtrlStts() override;
  virtual int vProcPrgpFinished(int reason);
  virtual int vProcCwFinished(int reason);
  // Closes the open rule popups, which write into the courseware's rule as they close; before the
  // courseware goes, since a load replaces the rule's items.
  virtual void vHideRulePopups() {}

  int uProcPlayCtrl(int reason, const NmPlayCtrlV2::SPlayOper& step);
  int oSeekToDilgIndx(int reason, int dilgIndx);
  int uStartOrResume();

  NmSetting::ISetting* m_pSetting = nullptr;
  NmPlayCtrlV2::IPlayCtrlDilgV2* m_pIPlayCtrl = nullptr;
  NmPlaySoundV2::IPlaySoundDilgV2* m_pIPlaySound = nullptr;
  VPlayBttnDilg* mPlayBttn;
  NmThumbnail::WThumbnailLrnDilg* mThumbnail;

 private:
  int wProcPlayCtrlSeek(int reason, const NmPlayCtrlV2::SPlayOper& step);
  int wProcPlayCtrlNoExist(int reason, const NmPlayCtrlV2::SPlayOper& step);
  int wSeekToCwBeginWhenCwFinished(bool bStop);
  // Cursor: the step's range with the item at the index, which then advances; dilgIndex -1 when
  // no item is left.
  void uTakeStep(const NmPlayCtrlV2::SPlayOper& step);
  SPlaySoundItem uNextItem();
  // The cursor's first item to the driver: 0, or state 2, refresh and -1 when it is refused.
  int uPlayFirstItem();
  void uNoScopeWarning();
  int uAskPrgpEnd();
  void uButton(int id);

  NmPlayCtrlV2::SPlayOper m_CurOper;
  int m_nCurItem = 0;
};

}  // namespace NmPlayCw
