// The tool buttons of the editor's dialogue mode: transport, seeking, playing around the
// selection and the line edits. Reports clicks as ids; enables its buttons from the play state
// and the active position that its controller tells it.
#pragma once

#include <QWidget>
#include <map>

#include "AppCwIfo.h"

class QButtonGroup;
class QToolButton;

namespace NmPlayCwModi {
namespace NmDilg {

class CTrgtDilgOper;

class VBttnsTrgtDilg : public QWidget {
  Q_OBJECT

 public:
  enum {
    kPlay = 0, kPause = 1, kStop = 2, kPlay500Before = 3, kPlay500After = 4, kPlayFirst500 = 5,
    kPlayLast500 = 6, kPlay2End = 7,
    kSeekBegin = 10, kSeekEnd = 11, kSeekPrev = 12, kSeekNext = 13,
    kAdd = 20, kDel = 21, kSplit = 22, kMergePrev = 23, kMergeNext = 24,
  };

  explicit VBttnsTrgtDilg(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw);
  int iSetDilgOper(CTrgtDilgOper* oper);
  int iSetPlayStts(int stts);
  int iUpdateActvPos(int Type, int Indx, int BeginMs, int EndMs);

  // The button that reports id, null for an unknown id.
  QToolButton* Bttn(int id) const;

 signals:
  void sigPlayBttnClicked(int a_Bttn);
  void sigSeekBttnClicked(int a_Bttn);
  void sigCtrlBttnClicked(int a_Bttn);

 private:
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  CTrgtDilgOper* m_pDilgOper = nullptr;
  int m_nPlayStts = 0;
  int m_nPrevPlayStts = 0;
  std::map<int, QToolButton*> m_Bttns;
  QButtonGroup* mGrpPlay;
  QButtonGroup* mGrpSeek;
  QButtonGroup* mGrpCtrl;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
