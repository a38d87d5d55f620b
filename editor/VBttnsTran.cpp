/*
 * Builds the row of tool buttons for translation work, turns clicks into ids on two signals, and
 * enables or greys out buttons from the courseware, the play state and the active line. The
 * constructor fills the id map, and the setters look buttons up in it without a null check, so an
 * id has to be made there before a setter may use it. Courseware, line operator and a play state
 * other than 0 and 1 must all be set before a position update can enable the line operations.
 */
#include "editor/VBttnsTran.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "editor/ModiBttnLook.h"
#include "playback/PlayBttnLook.h"
#include "views/CTranDilgOper.h"

namespace NmPlayCwModi {
namespace NmTran {

namespace {

// Kind starts at 0, so a line whose kind the call leaves untouched counts as not waiting. Kinds 2
// and 3 are the ones that can be confirmed.
bool Waiting(NiCwIfo::ICwIfoDilg* d, int i) {
  int kind = 0;
  d->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
  return kind == 2 || kind == 3;
}

}  // namespace

VBttnsTran::VBttnsTran(QWidget* parent) : QWidget(parent) {
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  QButtonGroup* seek = new QButtonGroup(this);
  QButtonGroup* line = new QButtonGroup(this);
  // The id alone decides the signal: kSeekNext (4) goes to the seek group, kDel (10) to the line
  // group. A new id must fall on the right side of 10.
  auto make = [&](int id, const char* text, const char* icon, const QString& tip) {
    QToolButton* b = NmModi::NewModiBttn(this);
    NmPlayCw::SetPlayBttnLook(b, text, icon, tip);
    (id < 10 ? seek : line)->addButton(b, id);
    m_Bttns[id] = b;
  };
  using NmModi::ModiBttnTip;
  auto tr = [](const char* c, const char* t) { return QCoreApplication::translate(c, t); };
  make(kSeekBegin, "B", "ctrl_seek2begin.png", ModiBttnTip("TPlayOper", "Seek to the very beginning.  ", 4));
  make(kSeekEnd, "E", "ctrl_seek2end.png", ModiBttnTip("TPlayOper", "Seek to the end.  ", 5));
  make(kSeekPrev, "B", "ctrl_prevsent.png", ModiBttnTip("TPlayOper", "Seek to the previous dialogue.  ", 14));
  make(kSeekNext, "F", "ctrl_nextsent.png", ModiBttnTip("TPlayOper", "Seek to the next dialogue.  ", 15));
  make(kDel, "Del", "common_del.png", tr("WPlayMtrlModi", "Delete the selected dialogue. "));
  make(kSplit, "Spl", "modi_dilg_split.png", tr("WPlayMtrlModi", "Split the selected dialogue. "));
  make(kMergePrev, "Prv", "modi_dilg_mergprv.png", tr("WPlayMtrlModi", "Merge with the dialogue before. "));
  make(kMergeNext, "Nxt", "modi_dilg_mergnxt.png", tr("WPlayCwModiTrgtDilg", "Merge with the dialogue after. "));
  make(kConfirm, "Cnf", "modi_tran_confirm.png", tr("WPlayMtrlModi", "Confirm the translation. "));
  make(kConfirmAll, "CnfAll", "modi_tran_confirm.png", tr("WPlayMtrlModi", "Confirm all the translations. "));
  make(kRmvVobSub, "RmV", "modi_tran_rmvs.png", tr("WPlayMtrlModi", "Remove the vobsub. "));
  // Layout order, separate from the order of creation; -1 is a gap. A button left out here would
  // exist without a place in the row.
  const int order[] = {kSeekBegin, kSeekEnd, -1, kSeekPrev, kSeekNext, -1, kDel, kSplit, kMergePrev, kMergeNext,
                       -1, kConfirm, kRmvVobSub, kConfirmAll, -1};
  for (int id : order) {
    if (id < 0)
      layout->addSpacing(10);
    else
      layout->addWidget(Bttn(id));
  }
  connect(seek, &QButtonGroup::idClicked, this, &VBttnsTran::sigSeekBttnClicked);
  connect(line, &QButtonGroup::idClicked, this, &VBttnsTran::sigCtrlBttnClicked);
}

QToolButton* VBttnsTran::Bttn(int id) const {
  auto it = m_Bttns.find(id);
  return it == m_Bttns.end() ? nullptr : it->second;
}

int VBttnsTran::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  // Disabled first, so the early return and a courseware without waiting lines both leave it off.
  Bttn(kConfirmAll)->setEnabled(false);
  if (!cw || !cw->iGetIsLoaded()) return -1;
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  const int n = d ? d->iGetDilgCount() : 0;
  for (int i = 0; i < n; ++i) {
    if (Waiting(d, i)) {
      Bttn(kConfirmAll)->setEnabled(true);
      break;
    }
  }
  return 0;
}

int VBttnsTran::iSetDilgOper(CTranDilgOper* oper) {
  m_pDilgOper = oper;
  return 0;
}

int VBttnsTran::iSetPlayStts(int stts) {
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = stts;
  return 0;
}

int VBttnsTran::iUpdateActvPos(int type, int indx, int, int) {
  // In play states 0 and 1 the buttons keep whatever state they had.
  if (m_nPlayStts == 0 || m_nPlayStts == 1 || !m_pICwIfo) return 0;
  NiCwIfo::ICwIfoDilg* d = m_pICwIfo->getIntfDilg();
  const int n = d ? d->iGetDilgCount() : 0;
  Bttn(kSeekBegin)->setEnabled(indx >= 1);
  Bttn(kSeekPrev)->setEnabled(indx >= 1);
  // With 5 lines, index 3 still allows seeking forward (3 <= 3), index 4 does not.
  Bttn(kSeekEnd)->setEnabled(indx <= n - 2);
  Bttn(kSeekNext)->setEnabled(indx <= n - 2);
  if (type == 2 && d && m_pDilgOper) {
    Bttn(kDel)->setEnabled(m_pDilgOper->jCanDelDilg(indx));
    Bttn(kSplit)->setEnabled(m_pDilgOper->jCanSplit(indx));
    Bttn(kMergePrev)->setEnabled(m_pDilgOper->jCanMergePrev(indx));
    Bttn(kMergeNext)->setEnabled(m_pDilgOper->jCanMergeNext(indx));
    Bttn(kConfirm)->setEnabled(Waiting(d, indx));
    Bttn(kRmvVobSub)->setEnabled(d->iGetDilgNatvVobSubExist(indx));
    return 0;
  }
  // Without a usable line its operations go off; kConfirmAll is left alone because it depends on
  // the whole list.
  for (int id : {kDel, kSplit, kMergePrev, kMergeNext, kConfirm, kRmvVobSub}) Bttn(id)->setEnabled(false);
  return -1;
}

}  // namespace NmTran
}  // namespace NmPlayCwModi
