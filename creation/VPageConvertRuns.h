// The two concrete conversion pages: one courseware from a single record, or one courseware per
// entry of a group record. A 50 ms single-shot timer steps the run one stage per tick.
#pragma once

#include "creation/VPageConvertBase.h"

class QLabel;

namespace NmCwCreate {
namespace NmConvert {

class VPageConvertSingle : public VPageConvertBase {
  Q_OBJECT

 public:
  explicit VPageConvertSingle(QWidget* parent = nullptr);
  void initializePage() override;

  QLabel* InfoLabel() const { return m_pLabelInfo; }
  QTimer* ControlTimer() const { return m_pTimerCtrl; }

 public slots:
  void mBttnStart_clicked();
  void mTimerCtrl_Tick();

 private:
  QLabel* m_pLabelInfo;
  QTimer* m_pTimerCtrl;
};

class VPageConvertGroup : public VPageConvertBase {
  Q_OBJECT

 public:
  explicit VPageConvertGroup(QWidget* parent = nullptr);
  void initializePage() override;

  QLabel* InfoLabel() const { return m_pLabelInfo; }
  QTimer* ControlTimer() const { return m_pTimerCtrl; }
  int ErrorCount() const { return m_nErrCount; }

 public slots:
  void mBttnStart_clicked();
  void mTimerCtrl_Tick();

 private:
  QLabel* m_pLabelInfo;
  QTimer* m_pTimerCtrl;
  int m_nTotal = 0;
  int m_nCurIdx = 0;
  int m_nErrCount = 0;
};

}  // namespace NmConvert
}  // namespace NmCwCreate
