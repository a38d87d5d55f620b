// The tool buttons of the translation mode: seeking between lines and the line operations.
#pragma once

#include <QWidget>
#include <map>

#include "AppCwIfo.h"

class QToolButton;

namespace NmPlayCwModi {
namespace NmTran {

class CTranDilgOper;

class VBttnsTran : public QWidget {
  Q_OBJECT

 public:
  enum {
    kSeekBegin = 1, kSeekEnd = 2, kSeekPrev = 3, kSeekNext = 4,
    kDel = 10, kSplit = 11, kMergePrev = 12, kMergeNext = 13, kConfirm = 14, kConfirmAll = 15, kRmvVobSub = 16,
  };

  explicit VBttnsTran(QWidget* parent);

  // -1 when the courseware holds nothing loaded.
  int iSetCw(NiCwIfo::ICwIfo* cw);
  int iSetDilgOper(CTranDilgOper* oper);
  int iSetPlayStts(int stts);
  int iUpdateActvPos(int type, int indx, int beginMs, int endMs);

  QToolButton* Bttn(int id) const;

 signals:
  void sigSeekBttnClicked(int a_Bttn);
  void sigCtrlBttnClicked(int a_Bttn);

 private:
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  CTranDilgOper* m_pDilgOper = nullptr;
  int m_nPlayStts = 0;
  int m_nPrevPlayStts = 0;
  std::map<int, QToolButton*> m_Bttns;
};

}  // namespace NmTran
}  // namespace NmPlayCwModi
