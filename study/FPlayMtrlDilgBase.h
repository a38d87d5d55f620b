// The first-generation dialogue player: play buttons, thumbnail strip, the scope, repeat and
// interval panel, the dispatch of the controller's operations to the sound driver, the paragraph
// and courseware ends and the hot keys.
#pragma once

#include "study/EnPlayBttnLrn.h"
#include "study/FPlayCwBase.h"
#include "study/IPlayCtrlDilg.h"
#include "study/IPlayMtrlDilgBase.h"

namespace NiCwIfo {
namespace NiCwSetting {
class ISettingPlayCtrlDilg;
}
}  // namespace NiCwIfo

namespace NmPlaySound {
class IPlaySoundDilg;
}

namespace NmPlayCw {
namespace NmThumbnail {
class WThumbnailLrnDilg;
}

namespace NmPlayCwLrn {

class FPlayBttnDilg;

// The player is a QObject and an interface at once; Q_INTERFACES lets qobject_cast find the
// interface part. The interface's destructor is protected and not virtual, so the player is
// deleted as a QObject, for instance by its parent, and not through an interface pointer.
class FPlayMtrlDilgBase : public FPlayCwBase, public IPlayMtrlDilgBase {
  Q_OBJECT
  Q_INTERFACES(NmPlayCw::NmPlayCwLrn::IPlayMtrlDilgBase)

 public:
  explicit FPlayMtrlDilgBase(QWidget* parent);
  ~FPlayMtrlDilgBase() override;

  // The interface is the second base, so the returned pointer may hold another address than the
  // object's own; convert it with typed casts, not by way of void*.
  IPlayMtrlDilgBase* jGetIntf() { return this; }

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetSetting(NmSetting::ISetting* setting) override;
  int iActivate() override;
  int iDeActivate() override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iCtrlStop() override;
  bool iKeyPressEvent(QKeyEvent* event) override;
  int jGetPlayStts() override { return m_nPlayStts; }
  int jGetCurPos() override;
  int iSeekToDilgIndx(int dilgIndx, bool bPlay) override;

  FPlayBttnDilg* jGetPlayBttn() const { return mPlayBttn; }
  NmThumbnail::WThumbnailLrnDilg* jGetThumbnail() const { return mThumbnail; }
  QComboBox* jGetComboRltn() const { return mComboRltn; }
  QComboBox* jGetComboNum() const { return mComboNum; }
  QComboBox* jGetComboRepeat() const { return mComboRepeat; }
  QComboBox* jGetComboInterval() const { return mComboInterval; }

 signals:
  void sigPlayDilgIndx(int a_DilgIdx);

 public slots:
  void mPlayBttn_sigBttnClick(NmPlayCw::NmPlayCwLrn::EnPlayBttn aPlayBttn);
  void mPlaySound_sigPlayEnded();
  void mThumbnail_sigThumbnailDilgIndxClicked(int a_DilgIdx);
  void mPlayRange_currentIndexChanged(int index);

 protected:
  virtual int vSetSetting(NmSetting::ISetting* setting);
  void vRefreshCtrlStts() override;
  // The record comes by value, so an override may alter its copy without touching the caller's,
  // unlike the const reference ProcPlayCtrl takes.
  virtual int vProcPlayCtrlSeek(int reason, NmPlayCtrl::SPlayOper oper);
  virtual int vProcPrgpFinished(int reason);
  virtual int vProcMtrlFinished(int reason);

  int uSeekToDilgIndx(int reason, int dilgIndx);
  int ProcPlayCtrl(int reason, const NmPlayCtrl::SPlayOper& oper);
  int oCtrlPlay();
  int oCtrlPauseResume();
  int fCtrlStop();

  NmSetting::ISetting* m_pSetting = nullptr;
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* m_pISettingDilg = nullptr;
  // IPlayCtrlDilg has a protected, non-virtual destructor, so the controller cannot be deleted
  // through this pointer; the holder of the concrete object has to do it.
  NmPlayCtrl::IPlayCtrlDilg* m_pIPlayCtrl = nullptr;
  NmPlaySound::IPlaySoundDilg* m_pIPlaySound = nullptr;
  // The widget pointers without an initialiser hold no usable value until the constructor has set
  // them, and the getters above return them unchecked.
  FPlayBttnDilg* mPlayBttn;
  NmThumbnail::WThumbnailLrnDilg* mThumbnail;
  bool m_bNoScopeWarning = true;
  QComboBox* mComboRltn;
  QComboBox* mComboNum;
  QComboBox* mComboRepeat;
  QComboBox* mComboInterval;

 private:
  int wSeekToMtrlBeginWhenMtrlFinished(bool bStop);
  void uNoScopeWarning();
  int uAskPrgpEnd();
  void uButton(int id);
  bool uPrgpMode();
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
