// Whether an LRC file goes beside the MP3 file, and with which language's texts.
#pragma once

#include <QWidget>

#include "export/ExptRules.h"

class QCheckBox;
class QGroupBox;

namespace NmExptMp3 {
namespace NsExptTxt {

class VExptTxtRuleEdit : public QWidget {
  Q_OBJECT

 public:
  explicit VExptTxtRuleEdit(QWidget* parent = nullptr);
  ~VExptTxtRuleEdit() override;
  // The panel's own rule, brought up to date; the same object at every call.
  IExptTxtRule* GetRule();

  QGroupBox* GroupLrc() const { return mGroupLrc; }
  QCheckBox* CheckTrgt() const { return mCheckTrgt; }
  QCheckBox* CheckNatv() const { return mCheckNatv; }

 private:
  QGroupBox* mGroupLrc;
  QCheckBox* mCheckTrgt;
  QCheckBox* mCheckNatv;
  IExptTxtRule* m_pRule;
};

}  // namespace NsExptTxt
}  // namespace NmExptMp3
