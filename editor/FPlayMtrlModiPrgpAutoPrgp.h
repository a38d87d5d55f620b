// Automatic paragraphing: the learner picks roughly how many dialogues a paragraph holds; the
// dialog computes delimiter times that prefer the longest silences between dialogues. It only
// reads dialogue times; the caller applies the result.
#pragma once

#include <QDialog>
#include <vector>

#include "AppCwIfo.h"

class QComboBox;
class QToolButton;

namespace NmPlayCwModi {
namespace NmChpt {

// Appends to out the delimiter times (ms) for about perPrgp dialogues a paragraph, in the order
// they are computed (neither sorted nor unique). Nothing below 2 × perPrgp dialogues.
void ComputePrgpDlmts(NiCwIfo::ICwIfoDilg* dilgs, int perPrgp, std::vector<int>* out);

class FPlayMtrlModiPrgpAutoPrgp : public QDialog {
  Q_OBJECT
 public:
  explicit FPlayMtrlModiPrgpAutoPrgp(QWidget* parent = nullptr);

  int iSetCw(NiCwIfo::ICwIfo* cw);
  int jGetPrgpDlmtCount() const { return static_cast<int>(m_Dlmts.size()); }
  // *pMs: time i, 0 when i is out of range. 0.
  int iGetPrgpDlmt(int i, int* pMs) const;

  QComboBox* jCountBox() const { return m_pBoxCount; }
  QToolButton* jStartBttn() const { return m_pBttnStart; }
  QToolButton* jCancelBttn() const { return m_pBttnCancel; }

 private slots:
  void mBttnStart_clicked();
  void bttnCancel_clicked();

 private:
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  QComboBox* m_pBoxCount;
  QToolButton* m_pBttnStart;
  QToolButton* m_pBttnCancel;
  std::vector<int> m_Dlmts;
};

}  // namespace NmChpt
}  // namespace NmPlayCwModi
