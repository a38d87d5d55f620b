// The common part of the listen and extension frames: the life cycle shared by the dialogue and the
// time frames, the side panel's text switches, the pop-up dictionary box, the export button and
// the relay of the courseware's end.
#pragma once

#include "study/ILrnModeFrame.h"

class QCheckBox;
class QFrame;
class QPushButton;

namespace NiCwIfo {
class ICwIfoDilg;
namespace NiCwSetting {
class ISettingDrawDilg;
}
}  // namespace NiCwIfo

namespace NmPlayCw {
class IPlayCwBaseV2;
}

namespace UiDrawCw {
class IDrawCwLrnBase;
}

namespace NmLrnMode {

class WLrnModeBaseV2 : public ILrnModeFrame {
  Q_OBJECT

 public:
  explicit WLrnModeBaseV2(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetSetting(NmSetting::ISetting* setting) override;
  int iActivate() override;
  int iDeActivate() override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iCtrlPlay(bool fromBegin) override;
  int iCtrlStop() override;
  int iRefreshCwChanged() override;
  bool iKeyPressEvent(QKeyEvent* event) override;

  // The box follows the dictionary library's switch: 0, or -1 (box hidden) without the library.
  int uRefreshPopDict();

  int jGetLrnMode() const { return m_eLrnMode; }
  QFrame* jGetSidePanel() const { return mFrameLeft; }
  QCheckBox* jGetPopDictBox() const { return mCheckEnablePopDict; }
  QCheckBox* jGetShowTrgtBox() const { return mCheckShowOrig; }
  QCheckBox* jGetShowNatvBox() const { return mCheckShowTran; }
  QPushButton* jGetExportBttn() const { return mBttnExportMp3; }

 public slots:
  void mPlayCw_sigCwEnded();
  void mCheckEnablePopDict_clicked();
  void mCheckShowOrig_clicked();
  void mCheckShowTran_clicked();
  void mBttnExportMp3_Click();

 protected:
  // Fetches the mode's settings of the courseware, at least m_pISettingDrawDilg.
  virtual int vGetLrnModeSetting() = 0;
  // The frame's player and view; both exist once the concrete frame is built.
  virtual NmPlayCw::IPlayCwBaseV2* vPlayer() const = 0;
  // After the player opened the courseware: the view shows the player's position.
  virtual void vShowOpenedPos() = 0;
  // The player goes to the start without playing.
  virtual void vSeekToStart() = 0;
  // A key the player declined, before the view is offered it: true when used.
  virtual bool vFrameKey(QKeyEvent*) { return false; }
  // "NmLrnMode::<class>" for the log lines.
  virtual const char* vLogClass() const = 0;

  bool uLoaded() const;
  // The side panel, the text switches and the export button, with their texts (translation
  // context ctx) and connections; the panel starts disabled.
  void uBuildSideWidgets(const char* ctx);

  EnLrnMode m_eLrnMode = kLrnMode_None;
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  NiCwIfo::ICwIfoDilg* m_pICwIfoDilg = nullptr;
  NmSetting::ISetting* m_pISetting = nullptr;
  NiCwIfo::NiCwSetting::ISettingDrawDilg* m_pISettingDrawDilg = nullptr;
  UiDrawCw::IDrawCwLrnBase* m_pIDrawCwLrnBase = nullptr;

  QCheckBox* mCheckEnablePopDict;
  QFrame* mFrameLeft = nullptr;
  QFrame* mFrameTool = nullptr;
  QCheckBox* mCheckShowOrig = nullptr;
  QCheckBox* mCheckShowTran = nullptr;
  QPushButton* mBttnExportMp3 = nullptr;
};

}  // namespace NmLrnMode
