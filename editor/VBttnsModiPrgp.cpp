/*
 * Builds the button row for work on paragraph delimiters and decides which buttons fit the current
 * position. Clicks pass through one button group and leave as sigBttnClicked with an id, so
 * seeking, playing and editing are left to the receiver. iSetPlayStts governs Pause and Stop, and
 * iUpdateActvPos the seek, play, add and delete buttons. A position has no effect until a
 * courseware is set and the stored play status is something other than 0 or 1.
 */
#include "editor/VBttnsModiPrgp.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "cwdata/PosConvert.h"
#include "editor/ModiBttnLook.h"
#include "playback/PlayBttnLook.h"

namespace NmPlayCwModi {
namespace NmChpt {

namespace {

const char kOper[] = "TPlayOper";
const char kPrgp[] = "WPlayCwModiPrgp";

}  // namespace

VBttnsModiPrgp::VBttnsModiPrgp(QWidget* parent) : QWidget(parent) {
  mBttnAutoPrgp = NmModi::NewModiBttn(this);
  mBttnAdd = NmModi::NewModiBttn(this);
  mBttnDel = NmModi::NewModiBttn(this);
  mBttnFirst = NmModi::NewModiBttn(this);
  mBttnLast = NmModi::NewModiBttn(this);
  mBttnPrev = NmModi::NewModiBttn(this);
  mBttnNext = NmModi::NewModiBttn(this);
  mBttnPlay2s = NmModi::NewModiBttn(this);
  mBttnPlay5s = NmModi::NewModiBttn(this);
  mBttnPlay10s = NmModi::NewModiBttn(this);
  mBttnPlay2End = NmModi::NewModiBttn(this);
  mBttnPause = NmModi::NewModiBttn(this);
  mBttnStop = NmModi::NewModiBttn(this);
  // Automatic paragraphing depends on neither position nor status: no later method switches this
  // button.
  mBttnAutoPrgp->setEnabled(true);

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  // The order in these lists is the order in the row; the ids play no part in it.
  for (QToolButton* b : {mBttnFirst, mBttnLast, mBttnPrev, mBttnNext}) layout->addWidget(b);
  layout->addSpacing(10);
  for (QToolButton* b : {mBttnPlay2s, mBttnPlay5s, mBttnPlay10s, mBttnPlay2End, mBttnPause, mBttnStop})
    layout->addWidget(b);
  layout->addSpacing(10);
  layout->addWidget(mBttnAdd);
  layout->addWidget(mBttnDel);
  layout->addSpacing(10);
  layout->addWidget(mBttnAutoPrgp);

  using NmModi::ModiBttnTip;
  using NmPlayCw::SetPlayBttnLook;
  SetPlayBttnLook(mBttnFirst, "St", "modi_prgp_first.png",
                  ModiBttnTip(kOper, "Seek to the first paragraph delimiter.  ", 45));
  SetPlayBttnLook(mBttnLast, "E", "modi_prgp_last.png",
                  ModiBttnTip(kOper, "Seek to the last paragraph delimiter.   ", 46));
  SetPlayBttnLook(mBttnPrev, "B", "ctrl_prevprgp.png",
                  ModiBttnTip(kOper, "Seek to the previous paragraph delimiter.  ", 47));
  SetPlayBttnLook(mBttnNext, "F", "ctrl_nextprgp.png",
                  ModiBttnTip(kOper, "Seek to the next paragraph delimiter.  ", 48));
  SetPlayBttnLook(mBttnPlay2s, "]2[", "modi_prgp_play2s.png",
                  ModiBttnTip(kPrgp, "Play 2s before and after the delimiter.  ", 49));
  SetPlayBttnLook(mBttnPlay5s, "]5[", "modi_prgp_play5s.png",
                  ModiBttnTip(kPrgp, "Play 5s before and after the delimiter.  ", 50));
  SetPlayBttnLook(mBttnPlay10s, "]10[", "modi_prgp_play10s.png",
                  ModiBttnTip(kPrgp, "Play 10s before and after the delimiter.  ", 51));
  SetPlayBttnLook(mBttnPlay2End, "Pl", "modi_prgp_play2end.png",
                  ModiBttnTip(kOper, "Play to end from current paragraph delimiter.  ", 8));
  SetPlayBttnLook(mBttnPause, "Pa", "ctrl_pause.png", NmPlayCw::PlayBttnPauseTip(kOper, "Pause learning.  "));
  SetPlayBttnLook(mBttnStop, "St", "ctrl_stop.png", ModiBttnTip(kOper, "Stop learning.  ", 11));
  SetPlayBttnLook(mBttnAdd, "New", "common_add.png", QCoreApplication::translate(kOper, "Add a new paragraph. "));
  SetPlayBttnLook(mBttnDel, "Del", "common_del.png",
                  QCoreApplication::translate(kOper, "Delete current paragraph. "));
  SetPlayBttnLook(mBttnAutoPrgp, "Au", "modi_prgp_autoprgp.png",
                  QCoreApplication::translate(kOper, "Automatically paragraphing. "));

  setMaximumHeight(400);

  mGrpBttns = new QButtonGroup(this);
  // Pairs each button with the id its click reports. A button left out here would still be shown,
  // but would report nothing and Bttn could not find it.
  const std::pair<QToolButton*, int> ids[] = {
      {mBttnPlay2s, kPlay2s}, {mBttnPlay5s, kPlay5s}, {mBttnPlay10s, kPlay10s}, {mBttnPlay2End, kPlay2End},
      {mBttnPause, kPause},   {mBttnStop, kStop},     {mBttnFirst, kFirst},     {mBttnLast, kLast},
      {mBttnPrev, kPrev},     {mBttnNext, kNext},     {mBttnAutoPrgp, kAutoPrgp}, {mBttnAdd, kAdd},
      {mBttnDel, kDel}};
  for (const auto& b : ids) mGrpBttns->addButton(b.first, b.second);
  connect(mGrpBttns, &QButtonGroup::idClicked, this, &VBttnsModiPrgp::sigBttnClicked);
}

QToolButton* VBttnsModiPrgp::Bttn(int id) const {
  // button() gives null for an unknown id and qobject_cast passes the null on, so callers have to
  // expect it.
  return qobject_cast<QToolButton*>(mGrpBttns->button(id));
}

int VBttnsModiPrgp::iSetCw(NiCwIfo::ICwIfo* cw) {
  // Held, not owned. The buttons follow at the next iUpdateActvPos, which leaves them alone when
  // this is null.
  m_pICwIfo = cw;
  return 0;
}

int VBttnsModiPrgp::iSetPlayStts(int stts) {
  // The old status is kept because the step counts: 2 to 3 enables Pause and Stop, reaching 2 from
  // another status disables them, and 3 to 4 leaves them on so that playback can be resumed.
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = stts;
  if (stts == 0 || stts == 1) return 0;
  if (stts == 2 && m_nPrevPlayStts != 2) {
    mBttnPause->setEnabled(false);
    mBttnStop->setEnabled(false);
  } else if (stts == 3 && m_nPrevPlayStts == 2) {
    mBttnPause->setEnabled(true);
    mBttnStop->setEnabled(true);
  }
  // Status 4 gives the pause button a resume tip; a step from 4 to 2 or 3 turns it back.
  if (stts == 4)
    mBttnPause->setToolTip(NmPlayCw::PlayBttnPauseTip("QtAppBase", "Resume learning.  "));
  else if (m_nPrevPlayStts == 4)
    mBttnPause->setToolTip(NmPlayCw::PlayBttnPauseTip("QtAppBase", "Pause learning.  "));
  return 0;
}

int VBttnsModiPrgp::iUpdateActvPos(NmGlblDef::SActvPos pos) {
  if (m_nPlayStts == 0 || m_nPlayStts == 1 || !m_pICwIfo) return 0;
  NiCwIfo::ICwIfoPrgp* prgps = m_pICwIfo->getIntfPrgp();
  const int n = prgps ? prgps->iGetPrgpCount() : 0;
  const bool atDlmt = pos.Type == NmGlblDef::kActvPos_Dlmt;
  const bool inPrgp = pos.Type == NmGlblDef::kActvPos_InPrgp;

  bool first = false, last = false;
  // Fewer than two paragraphs have no delimiter between them, so the four seek buttons go off.
  if ((atDlmt || inPrgp) && n >= 2) {
    // A position inside a paragraph names the delimiter before it; without one, find it by time.
    int k = pos.Indx;
    if (inPrgp && k == -1) {
      NmGlblDef::SActvPos found;
      NmGlblDef::MsToPrgpActvPos(pos.BeginMs, m_pICwIfo, &found);
      k = found.Indx;
    }
    // n paragraphs have n - 1 delimiters, numbered 0 to n - 2. First and Previous need one before
    // k, Last and Next one after it: with n = 5, k = 0 allows only forward, k = 2 both ways and k
    // = 3 only back. A k still at -1 allows forward.
    first = k >= 1;
    last = k <= n - 3;
  }
  mBttnFirst->setEnabled(first);
  mBttnPrev->setEnabled(first);
  mBttnLast->setEnabled(last);
  mBttnNext->setEnabled(last);

  // Deleting needs a delimiter and adding needs the inside of a paragraph, so these two are not
  // enabled together. At other position types both are off, as are the play buttons below.
  mBttnDel->setEnabled(atDlmt);
  mBttnAdd->setEnabled(inPrgp);
  for (QToolButton* b : {mBttnPlay2s, mBttnPlay5s, mBttnPlay10s, mBttnPlay2End}) b->setEnabled(atDlmt || inPrgp);
  return 0;
}

}  // namespace NmChpt
}  // namespace NmPlayCwModi
