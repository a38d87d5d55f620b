/*
 * Builds the dialogue mode's button row from a table and keeps its buttons in step with the play
 * state and the active position. Clicks leave through three signals, one for each button group,
 * while a single id map serves all lookups. Play state changes drive Pause and Stop; position
 * updates drive the seek, selection and edit buttons, and do nothing until courseware is set and
 * the play state is neither 0 nor 1. The edit buttons other than Add also need the dialogue
 * operator, which answers whether each edit is possible.
 */
#include "editor/VBttnsTrgtDilg.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "base/GlblDef.h"
#include "editor/ModiBttnLook.h"
#include "playback/PlayBttnLook.h"
#include "views/CTrgtDilgOper.h"

namespace NmPlayCwModi {
namespace NmDilg {

namespace {

// The values index the groups array in the constructor, so both must keep the same order.
enum EnGroup { kGrpPlay, kGrpSeek, kGrpCtrl };

// One row of the button table. The context is the translation context of the tip, and the action
// is the number handed to ModiBttnTip for tips that mention a hot key.
struct SBttnDef {
  int id;
  EnGroup group;
  const char* text;
  const char* icon;
  const char* tip;
  const char* context;
  int action;  // -1: no hot key
};

const char kOper[] = "TPlayOper";
const char kDilg[] = "WPlayCwModiTrgtDilg";
const char kMtrl[] = "WPlayMtrlModi";

// In layout order; a 0 id row stands for a gap of 10 pixels.
const SBttnDef kBttns[] = {
    {VBttnsTrgtDilg::kSeekBegin, kGrpSeek, "B", "ctrl_seek2begin.png", "Seek to the very beginning.  ", kOper, 4},
    {VBttnsTrgtDilg::kPlay, kGrpPlay, "Pl", "ctrl_play.png", "Play current dialogue.\t", kOper, 8},
    {VBttnsTrgtDilg::kPause, kGrpPlay, "Ps", "ctrl_pause.png", "Pause learning.  ", kOper, 9},
    {VBttnsTrgtDilg::kStop, kGrpPlay, "St", "ctrl_stop.png", "Stop learning.\t", kOper, 11},
    {VBttnsTrgtDilg::kSeekEnd, kGrpSeek, "E", "ctrl_seek2end.png", "Seek to the end.  ", kOper, 5},
    {-1, kGrpPlay, nullptr, nullptr, nullptr, nullptr, -1},
    {VBttnsTrgtDilg::kSeekPrev, kGrpSeek, "B", "ctrl_prevsent.png", "Seek to the previous dialogue.  ", kOper, 14},
    {VBttnsTrgtDilg::kSeekNext, kGrpSeek, "F", "ctrl_nextsent.png", "Seek to the next dialogue.  ", kOper, 15},
    {-1, kGrpPlay, nullptr, nullptr, nullptr, nullptr, -1},
    {VBttnsTrgtDilg::kPlay500Before, kGrpPlay, "500[", "modi_bttn_play500before.png",
     "Play 500ms before this selection.  ", kDilg, 34},
    {VBttnsTrgtDilg::kPlayFirst500, kGrpPlay, "[500", "modi_bttn_playfirst500.png",
     "Play first 500ms of this selection.  ", kDilg, 35},
    {VBttnsTrgtDilg::kPlayLast500, kGrpPlay, "500]", "modi_bttn_playlast500.png",
     "Play last 500ms of this selection.  ", kDilg, 36},
    {VBttnsTrgtDilg::kPlay500After, kGrpPlay, "]500", "modi_bttn_play500after.png",
     "Play 500ms after this selection.\t", kDilg, 37},
    {VBttnsTrgtDilg::kPlay2End, kGrpPlay, nullptr, "modi_bttn_play2end.png", "Play to the end from this selection.  ",
     kDilg, 38},
    {-1, kGrpPlay, nullptr, nullptr, nullptr, nullptr, -1},
    {VBttnsTrgtDilg::kAdd, kGrpCtrl, "A_S", "common_add.png", "Add new dialogue. ", kDilg, -1},
    {VBttnsTrgtDilg::kDel, kGrpCtrl, "Del", "common_del.png", "Delete the selected dialogue. ", kDilg, -1},
    {VBttnsTrgtDilg::kSplit, kGrpCtrl, "Spl", "modi_dilg_split.png", "Split the selected dialogue. ", kMtrl, -1},
    {VBttnsTrgtDilg::kMergePrev, kGrpCtrl, "Prv", "modi_dilg_mergprv.png", "Merge with the dialogue before. ", kMtrl,
     -1},
    {VBttnsTrgtDilg::kMergeNext, kGrpCtrl, "Nxt", "modi_dilg_mergnxt.png", "Merge with the dialogue after. ", kDilg,
     -1},
};

// Translates under a different context than the table row does, so the tips set after a state
// change are looked up apart from the one set at construction.
QString PauseTip(const char* text) { return NmPlayCw::PlayBttnPauseTip("QtAppBase", text); }

}  // namespace

VBttnsTrgtDilg::VBttnsTrgtDilg(QWidget* parent)
    : QWidget(parent),
      mGrpPlay(new QButtonGroup(this)),
      mGrpSeek(new QButtonGroup(this)),
      mGrpCtrl(new QButtonGroup(this)) {
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  QButtonGroup* groups[] = {mGrpPlay, mGrpSeek, mGrpCtrl};
  for (const SBttnDef& def : kBttns) {
    // Gap rows carry -1. The test has to be below zero, because 0 is a real id (kPlay).
    if (def.id < 0) {
      layout->addSpacing(10);
      continue;
    }
    QToolButton* b = NmModi::NewModiBttn(this);
    QString tip;
    // Pause is picked out before the action test, so the action number in its row is not used.
    if (def.id == kPause)
      tip = NmPlayCw::PlayBttnPauseTip(def.context, def.tip);
    else if (def.action >= 0)
      tip = NmModi::ModiBttnTip(def.context, def.tip, def.action);
    else
      tip = QCoreApplication::translate(def.context, def.tip);
    NmPlayCw::SetPlayBttnLook(b, def.text, def.icon, tip);
    groups[def.group]->addButton(b, def.id);
    layout->addWidget(b);
    // One map holds the buttons of all groups, so ids must be unique across groups and not just
    // within one.
    m_Bttns[def.id] = b;
  }
  connect(mGrpPlay, &QButtonGroup::idClicked, this, &VBttnsTrgtDilg::sigPlayBttnClicked);
  connect(mGrpSeek, &QButtonGroup::idClicked, this, &VBttnsTrgtDilg::sigSeekBttnClicked);
  connect(mGrpCtrl, &QButtonGroup::idClicked, this, &VBttnsTrgtDilg::sigCtrlBttnClicked);
}

QToolButton* VBttnsTrgtDilg::Bttn(int id) const {
  auto it = m_Bttns.find(id);
  return it == m_Bttns.end() ? nullptr : it->second;
}

int VBttnsTrgtDilg::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  return 0;
}

int VBttnsTrgtDilg::iSetDilgOper(CTrgtDilgOper* oper) {
  m_pDilgOper = oper;
  return 0;
}

int VBttnsTrgtDilg::iSetPlayStts(int stts) {
  // The previous state is kept because the code below reacts to transitions, not to the state
  // alone.
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = stts;
  if (stts == 0 || stts == 1) return 0;
  // Entering state 2 disables Pause and Stop, and going from 2 to 3 enables them again. Moves
  // between 3 and 4 leave both as they are, so a paused player can still be resumed or stopped.
  if (stts == 2 && m_nPrevPlayStts != 2) {
    Bttn(kPause)->setEnabled(false);
    Bttn(kStop)->setEnabled(false);
  } else if (stts == 3 && m_nPrevPlayStts == 2) {
    Bttn(kPause)->setEnabled(true);
    Bttn(kStop)->setEnabled(true);
  }
  // State 4 turns the Pause tip into a resume tip, and the next state above 1 puts it back: 3, 4,
  // 3 gives pause, resume, pause.
  if (stts == 4)
    Bttn(kPause)->setToolTip(PauseTip("Resume learning.  "));
  else if (m_nPrevPlayStts == 4)
    Bttn(kPause)->setToolTip(PauseTip("Pause learning.  "));
  return 0;
}

int VBttnsTrgtDilg::iUpdateActvPos(int Type, int Indx, int BeginMs, int EndMs) {
  if (m_nPlayStts == 0 || m_nPlayStts == 1 || !m_pICwIfo) return 0;
  NiCwIfo::ICwIfoDilg* dilgs = m_pICwIfo->getIntfDilg();
  const int n = dilgs ? dilgs->iGetDilgCount() : 0;
  const bool span = Type == NmGlblDef::kActvPos_Dilg || Type == NmGlblDef::kActvPos_Insert;

  bool first = false, last = false;
  // The count is 0 when there is no dialogue list, so n >= 1 also guards the use of dilgs below.
  if (span && n >= 1) {
    int k = Indx;
    // An insert position may come without an index; the dialogue position is then looked up from
    // the middle of the time span.
    if (Type == NmGlblDef::kActvPos_Insert && Indx == -1) {
      NmGlblDef::SDilgPosByMs pos;
      dilgs->iGetDilgPosByMs(NmGlblDef::MiddleMs(BeginMs, EndMs), &pos, -1);
      k = pos.Indx;
    }
    // With 3 dialogues, k = 0 allows only forward seeking, k = 1 both directions and k = 2 only
    // backward.
    first = k >= 1;
    last = k <= n - 2;
  }
  Bttn(kSeekBegin)->setEnabled(first);
  Bttn(kSeekPrev)->setEnabled(first);
  Bttn(kSeekEnd)->setEnabled(last);
  Bttn(kSeekNext)->setEnabled(last);

  // These play relative to a selected span, so they need a dialogue or insert position, but not a
  // non-empty list.
  for (int id : {kPlay, kPlay500Before, kPlay500After, kPlayFirst500, kPlayLast500, kPlay2End})
    Bttn(id)->setEnabled(span);
  Bttn(kAdd)->setEnabled(Type == NmGlblDef::kActvPos_Insert);

  // Folding the operator's null check into this flag lets the && below skip the calls when there
  // is no operator or no dialogue is active.
  const bool dilg = Type == NmGlblDef::kActvPos_Dilg && m_pDilgOper;
  Bttn(kDel)->setEnabled(dilg && m_pDilgOper->jCanDelDilg(Indx));
  Bttn(kSplit)->setEnabled(dilg && m_pDilgOper->jCanSplit(Indx));
  Bttn(kMergePrev)->setEnabled(dilg && m_pDilgOper->jCanMergePrev(Indx));
  Bttn(kMergeNext)->setEnabled(dilg && m_pDilgOper->jCanMergeNext(Indx));
  return 0;
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
