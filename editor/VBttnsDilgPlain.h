// The tool buttons of the plain-text binding mode. Reports clicks as ids; shows the play state,
// the active position and whether a binding or an addition is open.
#pragma once

#include <QWidget>
#include <map>

#include "AppCwIfo.h"
#include "base/GlblDef.h"

class QButtonGroup;
class QToolButton;

namespace NmPlayCwModi {
namespace NmDilg {

class CDilgPlainOper;

class VBttnsDilgPlain : public QWidget {
  Q_OBJECT

 public:
  enum {
    kPlay = 0, kPause = 1, kStop = 2, kSeekEnd = 10, kSeekBack = 11, kSeekFwd = 12,
    kBind = 20, kBindEnd = 21, kAdd = 22, kAddEnd = 23, kCancel = 24, kSeekUnbind = 25, kDel = 26,
    kNext = 99,  // no id of its own; looked up by Bttn only
  };
  enum { kBindNone = 0, kBindOpen = 1, kAddOpen = 2 };

  explicit VBttnsDilgPlain(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw);
  int iSetDilgOper(CDilgPlainOper* oper);
  int iSetPlayStts(int stts);
  int iSetActvPos(NmGlblDef::SActvPos pos);
  int iSetBindStts(int stts);

  QToolButton* Bttn(int id) const;
  int BindStts() const { return m_nBindStts; }

 signals:
  void sigPlayBttnClicked(int a_Bttn);
  void sigSeekBttnClicked(int a_Bttn);
  void sigCtrlBttnClicked(int a_Bttn);

 private:
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  CDilgPlainOper* mDilgPlainOper = nullptr;
  int m_nPlayStts = 0;
  int m_nPrevPlayStts = 0;
  int m_nBindStts = 0;
  std::map<int, QToolButton*> m_Bttns;
  // What the active position allows the bind button; while stopped it is off all the same unless
  // a binding is open (binding follows the playback).
  bool m_bBindByPos = true;
  int m_nPosType = 0;
  void uApplyBindBttn();
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
