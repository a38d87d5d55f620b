// The tool buttons of the editor's paragraph mode: seeking between delimiters, playing around the
// active delimiter, pause and stop, adding and deleting a delimiter, automatic paragraphing.
// Reports clicks as ids; enables its buttons from the play state and the active position.
#pragma once

#include <QWidget>

#include "AppCwIfo.h"

class QButtonGroup;
class QToolButton;

namespace NmPlayCwModi {
namespace NmChpt {

class VBttnsModiPrgp : public QWidget {
  Q_OBJECT

 public:
  enum {
    kPlay2s = 0, kPlay5s = 1, kPlay10s = 2, kPlay2End = 3, kPause = 4, kStop = 5,
    kFirst = 6, kLast = 7, kPrev = 8, kNext = 9, kAutoPrgp = 10, kAdd = 11, kDel = 12,
  };

  explicit VBttnsModiPrgp(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw);
  int iSetPlayStts(int stts);
  int iUpdateActvPos(NmGlblDef::SActvPos pos);

  // The button that reports id, null for an unknown id.
  QToolButton* Bttn(int id) const;

 signals:
  void sigBttnClicked(int a_Bttn);

 private:
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  int m_nPlayStts = 0;
  int m_nPrevPlayStts = 0;
  QToolButton* mBttnAutoPrgp;
  QToolButton* mBttnAdd;
  QToolButton* mBttnDel;
  QToolButton* mBttnFirst;
  QToolButton* mBttnLast;
  QToolButton* mBttnPrev;
  QToolButton* mBttnNext;
  QToolButton* mBttnPlay2s;
  QToolButton* mBttnPlay5s;
  QToolButton* mBttnPlay10s;
  QToolButton* mBttnPlay2End;
  QToolButton* mBttnPause;
  QToolButton* mBttnStop;
  QButtonGroup* mGrpBttns;
};

}  // namespace NmChpt
}  // namespace NmPlayCwModi
