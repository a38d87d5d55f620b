// The group export pages: the rule editors, the output folder, the progress and Start and Stop.
// One engine walks the ticked coursewares one after the other, driven by a single-shot timer.
#pragma once

#include <QStringList>
#include <QWidget>
#include <string>

#include "export/ExptGroupTypes.h"

class QPushButton;
class QTimer;

namespace NiCwIfo {
class ICwIfo;
}

namespace NmExptMp3 {
namespace NsEngine {
class CEngineBase;
class CEngineDilg;
class CEngineTime;
}  // namespace NsEngine
namespace NsRule {
class IExptDilgRules;
class IExptTimeRule;
}  // namespace NsRule
namespace NsRuleEdit {
class WRuleEditDilg;
class WRuleEditTime;
}  // namespace NsRuleEdit
namespace NsExptTxt {
class VExptTxtRuleEdit;
class IExptTxtRule;
}  // namespace NsExptTxt
namespace NmCommon {
class VOutputDir;
}
namespace NsExptGroup {

class FExptProgress;

// What both pages share; the kind of export (its rule editor and engine) is the subclass's.
class VExptGroupBase : public QWidget {
  Q_OBJECT

 public:
  ~VExptGroupBase() override;
  int aSetCwList(const QStringList* list);
  // 0 when the engine runs on entry i, -1 otherwise (FailText says why).
  int uStartOne(int index);
  // Why the last courseware was not exported.
  QString FailText() const { return m_FailText; }

  QWidget* RuleEditor() const { return mRuleEdit; }
  NsExptTxt::VExptTxtRuleEdit* TxtRuleEditor() const { return mTxtRuleEdit; }
  NmCommon::VOutputDir* OutputDir() const { return mOutputDir; }
  FExptProgress* Progress() const { return mProgress; }
  QPushButton* BttnStart() const { return mBttnStart; }
  QPushButton* BttnStop() const { return mBttnStop; }
  QTimer* CtrlTimer() const { return mTimerCtrl; }
  int CtrlStts() const { return m_CtrlStts; }
  int CurIndex() const { return m_nCurIndex; }
  NsEngine::CEngineBase* Engine() const { return m_pEngine; }

 signals:
  void sigExptSttsChanged(NmExptMp3::NsExptGroup::EnExptMainStts status);

 public slots:
  void mBttnStop_clicked();
  void mBttnStart_clicked();
  void mTimerCtrl_tick();

 protected:
  VExptGroupBase(QWidget* parent, NsEngine::CEngineBase* engine, const char* className);
  // Builds the widgets around the rule editor; called once by the subclass's constructor.
  void uBuild(QWidget* ruleEdit);
  virtual void uEditorSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual void uTakeRule() = 0;
  // Gives the engine the courseware and the rules taken at Start; the number of operations.
  virtual int uEngineSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule) = 0;

 private:
  void uSetEditorsEnabled(bool on);
  void uLogOne(const char* text);
  // The state after the current courseware's worker ended: done, or failed with FailText.
  int uEndedStts();

  QWidget* mRuleEdit = nullptr;
  NsExptTxt::VExptTxtRuleEdit* mTxtRuleEdit = nullptr;
  NmCommon::VOutputDir* mOutputDir = nullptr;
  FExptProgress* mProgress = nullptr;
  QPushButton* mBttnStart = nullptr;
  QPushButton* mBttnStop = nullptr;
  QTimer* mTimerCtrl = nullptr;
  int m_CtrlStts = kGroupCtrl_Idle;
  int m_nCwCount = 0;
  int m_nCurIndex = 0;
  bool m_bStopAsked = false;
  const QStringList* m_pCwList = nullptr;
  NsExptTxt::IExptTxtRule* m_pTxtRule = nullptr;
  NsEngine::CEngineBase* m_pEngine;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  QString m_FailText;
  std::string m_TickFunc;   // the method names the log shows
  std::string m_StartFunc;
};

class VExptGroupTime : public VExptGroupBase {
  Q_OBJECT

 public:
  explicit VExptGroupTime(QWidget* parent = nullptr);
  NsRuleEdit::WRuleEditTime* TimeRuleEditor() const { return mRuleEditTime; }

 protected:
  void uEditorSetCw(NiCwIfo::ICwIfo* cw) override;
  void uTakeRule() override;
  int uEngineSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule) override;

 private:
  NsRuleEdit::WRuleEditTime* mRuleEditTime;
  NsEngine::CEngineTime* m_pEngineTime;
  NsRule::IExptTimeRule* m_pRule = nullptr;
};

class VExptGroupDilg : public VExptGroupBase {
  Q_OBJECT

 public:
  explicit VExptGroupDilg(QWidget* parent = nullptr);
  NsRuleEdit::WRuleEditDilg* DilgRuleEditor() const { return mRuleEditDilg; }

 protected:
  void uEditorSetCw(NiCwIfo::ICwIfo* cw) override;
  void uTakeRule() override;
  int uEngineSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule) override;

 private:
  NsRuleEdit::WRuleEditDilg* mRuleEditDilg;
  NsEngine::CEngineDilg* m_pEngineDilg;
  NsRule::IExptDilgRules* m_pRule = nullptr;
};

}  // namespace NsExptGroup
}  // namespace NmExptMp3
