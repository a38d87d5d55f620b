// The first-generation play-button bar: the nine common buttons, enabled by the player's state
// and the paragraph situation; a click emits the button's id.
#pragma once

#include <QWidget>

#include "study/EnPlayBttnLrn.h"

class QButtonGroup;
class QFrame;
class QToolButton;

namespace NiCwIfo {
namespace NiCwSetting {
class ISettingPlayCtrlBase;
}
}  // namespace NiCwIfo

namespace NmPlayCw {
namespace NmPlayCwLrn {

class FPlayBttnBase : public QWidget {
  Q_OBJECT

 public:
  explicit FPlayBttnBase(QWidget* parent);
  ~FPlayBttnBase() override;

  int SetPlayStts(int state);
  // 1 or fewer hides the four paragraph buttons; more shows three of them.
  int SetPrgpCount(int count);
  int SetCurPrgpIndx(int prgpIndx);
  int RefreshPrgpBttns();
  virtual int ClearPlayCtrlSetting();
  virtual void vRefreshByPlayStts();

  // The button registered under an id, or null.
  QToolButton* jGetBttn(int id) const;
  QToolButton* jGetNxtOperBttn() const { return m_pBttnNxtOper; }

 signals:
  void sigBttnClick(NmPlayCw::NmPlayCwLrn::EnPlayBttn aPlayBttn);
  void sigPlayCtrlChanged();

 protected slots:
  void mBttnGroupCtrl_Clicked(int id);

 protected:
  // Makes the nine common buttons and the hidden side frame.
  void uMakeCommon();
  // Lays out the row and the side frame, sets the looks and registers every button by id.
  void uFinishBuild(QToolButton* bwdDilg, QToolButton* fwdDilg);

  int m_nPlayStts = 0;
  int m_nPrevPlayStts = 0;
  QToolButton* m_pBttnPlay = nullptr;
  QToolButton* m_pBttnPause = nullptr;
  QToolButton* m_pBttnStop = nullptr;
  QToolButton* m_pBttnBwdPrgp = nullptr;
  QToolButton* m_pBttnFwdPrgp = nullptr;
  QToolButton* m_pBttnSeekToBegin = nullptr;
  QToolButton* m_pBttnSeekToEnd = nullptr;
  QToolButton* m_pBttnPrgpBegin = nullptr;
  QToolButton* m_pBttnPrgpEnd = nullptr;
  QFrame* m_pFrameSide = nullptr;
  QToolButton* m_pBttnNxtOper = nullptr;
  NiCwIfo::NiCwSetting::ISettingPlayCtrlBase* m_pISettingBase = nullptr;
  int m_nPrgpCount = 0;
  int m_nCurPrgpIndx = -1;
  QButtonGroup* m_pBttnGroup = nullptr;
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
