// The rule panel of the dialogue export: the rule kind (Simple, Difficulty, Complex; four more
// kinds exist without a button), the kind's editor and the paragraph settings, kept per kind.
// Starts from the courseware's listening rules and never writes back to them.
#pragma once

#include <QGroupBox>

#include "export/ExptRules.h"

class QToolButton;

namespace NiCwIfo {
class ICwIfo;
}

namespace NmExptMp3 {
namespace NsRuleEdit {

class VExptRulePrgp;
class VRuleEditDilgSimple;
class VRuleEditDilgMedium;
class VRuleEditDilgComplex;

class WRuleEditDilg : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kKindCount = 7;

  explicit WRuleEditDilg(QWidget* parent = nullptr);
  ~WRuleEditDilg() override;
  int SetCw(NiCwIfo::ICwIfo* cw);
  // The current kind's rule, brought up to date; the editor keeps it.
  NsRule::IExptDilgRules* GetRule();

  int CurKind() const { return m_nCurKind; }
  QToolButton* Bttn(int kind) const { return mBttns[kind]; }
  VExptRulePrgp* Prgp() const { return mPrgp; }
  QWidget* Editor(int kind) const;
  VRuleEditDilgSimple* Simple() const { return mSimple; }
  VRuleEditDilgMedium* Medium(int kind) const;
  VRuleEditDilgComplex* Complex() const { return mComplex; }
  NsRule::IExptDilgRules* Rule(int kind) const { return m_pRules[kind]; }

 public slots:
  void mBttnRule_clicked();

 private:
  void aShowCurKind();
  void aStorePrgp();

  int m_nCurKind = 0;
  QToolButton* mBttns[kKindCount];
  VExptRulePrgp* mPrgp;
  VRuleEditDilgSimple* mSimple;
  VRuleEditDilgMedium* mMedium[5];  // kinds 1 to 5
  VRuleEditDilgComplex* mComplex;
  NsRule::IExptDilgRules* m_pRules[kKindCount];
};

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
