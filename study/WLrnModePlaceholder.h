// The frame that stands behind the learning-mode factory until the real frames are built: it
// shows the loaded courseware's base name and dialogue count and plays nothing.
#pragma once

#include "study/ILrnModeFrame.h"

class QLabel;

namespace NmLrnMode {

class WLrnModePlaceholder : public ILrnModeFrame {
  Q_OBJECT

 public:
  WLrnModePlaceholder(int kind, QWidget* parent);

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

  int Kind() const { return m_iKind; }
  bool IsActive() const { return m_bActive; }
  bool IsOpen() const { return m_bOpen; }
  QString ShownText() const;
  // Calls counted for the tests of the study page.
  int PlayCount() const { return m_nPlay; }
  int PlayFromBeginCount() const { return m_nPlayFromBegin; }
  int OpenCount() const { return m_nOpen; }
  int RefreshCount() const { return m_nRefresh; }

  // Emits the end of the courseware, as a player would.
  void EmitCwEnded() { emit sigLrnModeCwEnded(); }

 private:
  void aShow();

  int m_iKind;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NmSetting::ISetting* m_pSetting = nullptr;
  QLabel* m_pLabel;
  bool m_bActive = false;
  bool m_bOpen = false;
  int m_nPlay = 0;
  int m_nPlayFromBegin = 0;
  int m_nOpen = 0;
  int m_nRefresh = 0;
};

}  // namespace NmLrnMode
