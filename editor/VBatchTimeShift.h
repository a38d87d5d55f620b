// The tool window "Batch timestamp shifting" of the dialogue mode: a range of dialogues (From,
// To) is shifted by the difference between a newly typed begin of the From dialogue and its old
// begin.
#pragma once

#include <QWidget>

#include "AppCwIfo.h"

class QLabel;
class QToolButton;

namespace UIBase {
class QZelSpinBox;
}
namespace NmPlayCwModi {
namespace NmComm {
class TModifyPosWidget;
}
}  // namespace NmPlayCwModi

namespace NmPlayCwModi {
namespace NmDilg {

class VBatchTimeShift : public QWidget {
  Q_OBJECT
 public:
  explicit VBatchTimeShift(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // -1 (and nothing changes) when cw has no dialogue.
  int iSetCw(NiCwIfo::ICwIfo* cw, int activeIndx);
  int iSetActvIndx(int i);
  int iRangeTimeChanged(int from, int to);
  int iCwChanged();

  // Children, for the owner and for tests.
  UIBase::QZelSpinBox* jFromBox() const { return m_pBoxFrom; }
  UIBase::QZelSpinBox* jToBox() const { return m_pBoxTo; }
  NmComm::TModifyPosWidget* jBeginEditor() const { return m_pPosBegin; }
  QLabel* jBeginLabel() const { return m_pLabelBegin; }
  QToolButton* jFromFirstBttn() const { return m_pBttnFromFirst; }
  QToolButton* jFromCurBttn() const { return m_pBttnFromCur; }
  QToolButton* jToLastBttn() const { return m_pBttnToLast; }
  QToolButton* jToCurBttn() const { return m_pBttnToCur; }

 signals:
  void sigRangeTimeChanged(int from, int to);
  void sigClosed();

 public slots:
  void mSpinBoxRangeFrom_valueChanged(int aValue);
  void mPosRangeBegin_TimeModified(int aTimeMs);
  void mBttnRange_clicked();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void aShowBeginOf(int dilg);

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoModi* m_pIModi = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  int m_DilgCount = -1;
  int m_AuLenMs = 0;
  int m_ActvIndx = -1;
  QLabel* m_pLabelBegin;
  UIBase::QZelSpinBox* m_pBoxFrom;
  UIBase::QZelSpinBox* m_pBoxTo;
  QToolButton* m_pBttnFromFirst;
  QToolButton* m_pBttnFromCur;
  QToolButton* m_pBttnToLast;
  QToolButton* m_pBttnToCur;
  NmComm::TModifyPosWidget* m_pPosBegin;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
