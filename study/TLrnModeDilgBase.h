// The first-generation frames: a base holding the dictionary box and the courseware's dictionary
// setting, and the dialogue frame that builds its side panel, player and view on its first
// activation. The imitation frame derives from the dialogue frame.
#pragma once

#include "study/ILrnModeFrame.h"

class QCheckBox;
class QFrame;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace NiCwIfo {
class ICwIfoDilg;
namespace NiCwSetting {
class ISettingDrawDilg;
class ISettingDictionary;
}  // namespace NiCwSetting
}  // namespace NiCwIfo

namespace NmPlayCw {
namespace NmPlayCwLrn {
class IPlayMtrlDilgBase;
}
}  // namespace NmPlayCw

namespace UiDrawCw {
class IDrawCwLrnDilg;
}

namespace NmLrnMode {

class WLrnModeBase : public ILrnModeFrame {
  Q_OBJECT

 public:
  explicit WLrnModeBase(QWidget* parent);

  QCheckBox* jGetPopDictBox() const { return mCheckEnablePopDict; }

 public slots:
  // Switches the dictionary library's pop-up look-up and keeps the choice in the courseware.
  void mCheckEnablePopDict_clicked();

 protected:
  QCheckBox* mCheckEnablePopDict;
  NiCwIfo::NiCwSetting::ISettingDictionary* m_pISettingDictionary = nullptr;
};

class TLrnModeDilgBase : public WLrnModeBase {
  Q_OBJECT

 public:
  explicit TLrnModeDilgBase(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetSetting(NmSetting::ISetting* setting) override;
  int jGetActvPosMs() override;
  int iActivate() override;
  int iDeActivate() override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iCtrlPlay(bool fromBegin) override;
  int iCtrlStop() override;
  int iRefreshCwChanged() override;
  bool iKeyPressEvent(QKeyEvent* event) override;

  // Builds the widgets once; 0.
  virtual int vInitWidgets();
  // Fetches the mode's draw and dictionary settings of the courseware.
  virtual int vGetLrnModeSetting() = 0;

  bool jIsInited() const { return m_bInited; }
  int jGetLrnMode() const { return m_eLrnMode; }
  int jGetDiffKind() const { return m_eDiffKind; }
  QFrame* jGetSidePanel() const { return mFrameLeft; }
  QCheckBox* jGetShowTrgtBox() const { return mCheckShowOrig; }
  QCheckBox* jGetShowNatvBox() const { return mCheckShowTran; }
  QToolButton* jGetDiffIncrease() const { return mDiffIncrease; }
  QToolButton* jGetDiffDecrease() const { return mDiffDecrease; }
  QPushButton* jGetExportBttn() const { return mBttnExportMp3; }

 public slots:
  void mDrawCw_sigSynchSeek(int seekSentIndx);
  void mPlayCw_sigPlayDilgIndx(int a_DilgIdx);
  void mDiffIncrease_clicked();
  void mDiffDecrease_clicked();
  void mCheckShowOrig_clicked();
  void mCheckShowTran_clicked();
  void mBttnExportMp3_Click();

 protected:
  bool uLoaded() const;
  // One difficulty step of the current dialogue, shown again when a level was stored.
  void uDiffStep(bool raise);

  EnLrnMode m_eLrnMode = kLrnMode_None;
  int m_eDiffKind = 0;
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  NiCwIfo::ICwIfoDilg* m_pICwIfoDilg = nullptr;
  NmSetting::ISetting* m_pISetting = nullptr;
  NiCwIfo::NiCwSetting::ISettingDrawDilg* m_pISettingDrawDilg = nullptr;
  NmPlayCw::NmPlayCwLrn::IPlayMtrlDilgBase* m_pIPlayCw = nullptr;
  UiDrawCw::IDrawCwLrnDilg* m_pIDrawCw = nullptr;
  QVBoxLayout* mLayoutPlay = nullptr;
  QFrame* mFrameLeft = nullptr;
  QFrame* mFrameTool = nullptr;
  QCheckBox* mCheckShowOrig = nullptr;
  QCheckBox* mCheckShowTran = nullptr;
  QToolButton* mDiffIncrease = nullptr;
  QToolButton* mDiffDecrease = nullptr;
  QPushButton* mBttnExportMp3 = nullptr;
  bool m_bInited = false;
};

}  // namespace NmLrnMode
