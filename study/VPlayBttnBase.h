// The row of play buttons under a study player. It decides nothing: a click emits the button's
// id, and the player tells the row its state, paragraphs and rule.
#pragma once

#include <QWidget>

#include "study/EnPlayBttn.h"

class QButtonGroup;
class QFrame;
class QToolButton;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayRuleBase;
}
}  // namespace NiCwIfo

namespace NmPlayCw {

class VPlayBttnBase : public QWidget {
  Q_OBJECT

 public:
  explicit VPlayBttnBase(QWidget* parent);
  ~VPlayBttnBase() override;

  int iSetPlayStts(int state);
  // 1 or less hides the four paragraph buttons; more shows three of them. 0.
  int iSetPrgpCount(int count);
  int iSetPlayRule(NiCwIfo::NiCwSetting::IPlayRuleBase* rule);
  int iSetDilgPlayRule(NiCwIfo::NiCwSetting::IPlayRuleBase* rule);
  int iClearPlayRule();
  int iSetCurPrgp(int prgpIndx);
  int iRefreshPrgpBttns();
  virtual void vRefreshBttns();

  // The button registered under an id, or null.
  QToolButton* jGetBttn(int id) const;
  QToolButton* jGetNxtOperBttn() const { return m_pBttnNxtOper; }

 signals:
  void sigBttnClick(NmPlayCw::EnPlayBttn aPlayBttn);
  void sigPlayCtrlChanged();

 protected slots:
  void mBttnGroupCtrl_Clicked(int id);

 protected:
  // Builds the row; the derived row gives its step texts and ids.
  struct SStepTexts {
    const char* bwdTip;
    const char* fwdTip;
    bool stepsEnabled;
    bool dilgRow;
  };
  void uBuild(const SStepTexts& steps);
  void uRefreshBase();
  void uEnableSeekAndSteps();

  int m_nCurStts = 0;
  int m_nPrevStts = 0;
  QToolButton* m_pBttnSeekToBegin = nullptr;
  QToolButton* m_pBttnSeekToEnd = nullptr;
  QToolButton* m_pBttnBwdPrgp = nullptr;
  QToolButton* m_pBttnFwdPrgp = nullptr;
  QToolButton* m_pBttnPrgpBegin = nullptr;
  QToolButton* m_pBttnPrgpEnd = nullptr;
  QToolButton* m_pBttnPlay = nullptr;
  QToolButton* m_pBttnPause = nullptr;
  QToolButton* m_pBttnStop = nullptr;
  QToolButton* m_pBttnBwdStep = nullptr;
  QToolButton* m_pBttnFwdStep = nullptr;
  QFrame* m_pFrameNxtOper = nullptr;
  QToolButton* m_pBttnNxtOper = nullptr;
  QButtonGroup* m_pBttnGroup = nullptr;
  NiCwIfo::NiCwSetting::IPlayRuleBase* m_pIRule = nullptr;
  int m_nPrgpCount = 0;
  int m_nCurPrgp = -1;
};

}  // namespace NmPlayCw
