/*
 * Shows the script as rows of events, with target and native text beside a position label and, for
 * dialogues, two level labels. m_Scroll holds the window (top, shown, count), and the Scroll
 * methods are the hooks through which rows are cleared, placed and repainted. The derived
 * constructor supplies the views; bSetCw must come before bSetDrawSetting, which takes the event
 * count from the courseware and marks the view as loaded. Playback enters through the variants'
 * position setters, which store m_PlayPos and share bShowPlayed.
 */
#include "study/WDrawCwLrn.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <algorithm>

#include "AppCwIfo.h"
#include "base/CStopWatch.h"
#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "cwdata/PosConvert.h"
#include "study/StudyLog.h"
#include "study/WDrawLabel.h"
#include "study/WDrawScriptLrn.h"

namespace UiDrawCw {

using UiDrawLabel::WDrawLabelBase;
using UiDrawLabel::WDrawLabelDiff;
using UiDrawLabel::WDrawLabelLrnPos;
using UiDrawScriptLrn::WDrawScriptLrnDilg;
using UiDrawScriptLrn::WDrawScriptLrnTime;

namespace {

// A page down keeps the last complete row, a page up none of the old window.
int ForwardKeep(int) { return 1; }
int BackKeep(int) { return 0; }

// Rows 10 pixels apart; a page up stops once a pass changes nothing and needs a drawn window;
// a played row 0 on top rebuilds the window; a redraw needs a first or a played row.
const NmPlayCw::NmScriptScroll::SScrollRules kViewRules{10, ForwardKeep, BackKeep, false, true, false, true};

}  // namespace

WDrawCwLrnBase::WDrawCwLrnBase(QWidget* parent)
    : QWidget(parent),
      m_pScrollBar(new UIBase::TScrollBar(this)),
      m_pLabelPos(new WDrawLabelLrnPos(this)),
      m_pKeyTimer(new NmDbg::CPerfTimerWrapper),
      m_Scroll(this, kViewRules) {
  m_Scroll.State().shown = 0;
  m_pLabelPos->setMinimumSize(20, 30);
  m_pScrollBar->setOrientation(Qt::Vertical);
  m_pScrollBar->setFocusPolicy(Qt::NoFocus);
  m_pScrollBar->setRange(0, 0);
  m_pKeyTimer->Restart();
  connect(m_pLabelPos, &WDrawLabelLrnPos::sigLabelDilgClicked, this, &WDrawCwLrnBase::sigSynchSeek);
  connect(m_pScrollBar, &UIBase::TScrollBar::sigActionTriggered, this, &WDrawCwLrnBase::mScrollBarPos_actionTriggered);
}

WDrawCwLrnBase::~WDrawCwLrnBase() = default;

// Takes each view as a widget, for sizes and signals, and as an interface, for drawing. It must
// run in the derived constructor, since the other methods use the view pointers unchecked.
void WDrawCwLrnBase::aAdoptViews(UiDrawScriptLrn::WDrawScriptLrnBase* trgt, UiDrawScriptLrn::WDrawScriptLrnBase* natv,
                                 UiDrawScriptLrn::IDrawScriptLrnBase* trgtIntf,
                                 UiDrawScriptLrn::IDrawScriptLrnBase* natvIntf) {
  m_pTrgtWidget = trgt;
  m_pNatvWidget = natv;
  m_pTrgtView = trgtIntf;
  m_pNatvView = natvIntf;
  for (UiDrawScriptLrn::WDrawScriptLrnBase* v : {trgt, natv}) {
    v->setMinimumSize(200, 300);
    v->setFocusPolicy(Qt::NoFocus);
    connect(v, &UiDrawScriptLrn::WDrawScriptLrnBase::sigDilgClicked, this, &WDrawCwLrnBase::sigSynchSeek);
    connect(v, &UiDrawScriptLrn::WDrawScriptLrnBase::sigMouseWheeled, this, &WDrawCwLrnBase::mDrawScript_sigMouseWheeled);
  }
  // Both views are constructed alike; this number sets the target side (1) apart from the native
  // side (2).
  m_pTrgtView->iSetLang(1);
  m_pNatvView->iSetLang(2);
}

// isHidden reflects an explicit hide, so a label still counts as shown while the whole window is
// off screen, when isVisible would be false.
bool WDrawCwLrnBase::uLabelShown(WDrawLabelBase* label) const { return !label->isHidden(); }

void WDrawCwLrnBase::uClearLabels() {
  for (WDrawLabelBase* l : m_LevelLabels) l->iClear();
  m_pLabelPos->iClear();
}

int WDrawCwLrnBase::bSetCw(NiCwIfo::ICwIfo* cw) {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnBase::iSetCw");
  m_pCw = cw;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  for (WDrawLabelBase* l : m_LevelLabels) l->iSetCw(cw);
  m_pLabelPos->iSetCw(cw);
  m_pTrgtView->iSetCw(cw);
  m_pNatvView->iSetCw(cw);
  return 0;
}

// Starts over with the current courseware: top -1 means that no window is drawn yet, and a missing
// event interface or a negative count gives 0 rows. A null setting keeps the former choice of
// target and native text.
int WDrawCwLrnBase::bSetDrawSetting(NiCwIfo::NiCwSetting::ISettingDrawDilg* setting) {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnBase::iSetDrawSetting");
  m_pDrawSetting = setting;
  NmPlayCw::NmScriptScroll::SScrollState& st = m_Scroll.State();
  st.top = -1;
  st.shown = 0;
  st.count = m_pEvt ? std::max(m_pEvt->iGetEvtCount(), 0) : 0;
  m_bLoaded = true;
  m_pScrollBar->setMaximum(st.count);
  if (setting) {
    m_bShowTrgt = setting->iGetShowTarget();
    m_bShowNatv = setting->iGetShowNative();
  }
  uClearLabels();
  m_pTrgtView->iClear();
  m_pNatvView->iClear();
  return 0;
}

// Drops the drawn window and clears m_bLoaded, so showEvent redraws nothing until bSetDrawSetting
// has run. The bar may already get its range from a loaded courseware, while the scroller's count
// stays 0.
int WDrawCwLrnBase::bOpenCw() {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnBase::iOpenCw");
  NmPlayCw::NmScriptScroll::SScrollState& st = m_Scroll.State();
  st.top = -1;
  st.shown = 0;
  st.count = 0;
  m_bLoaded = false;
  m_pScrollBar->setMaximum(m_pCw && m_pEvt && m_pCw->iGetIsLoaded() ? m_pEvt->iGetEvtCount() : 0);
  uClearLabels();
  m_pTrgtView->iCloseCw();
  m_pNatvView->iCloseCw();
  return 0;
}

// On screen, the rows are laid out again from the same top event, so the reader keeps the place.
// Off screen, only the row count is dropped, and showEvent redraws later.
void WDrawCwLrnBase::uRebuildAfterSetting() {
  if (isVisible()) {
    if (m_Scroll.State().top >= 0) {
      uDrawFromEvt(m_Scroll.State().top);
      m_pScrollBar->setValue(m_Scroll.State().top);
    }
  } else {
    m_Scroll.State().shown = 0;
  }
}

int WDrawCwLrnBase::bRefreshSetting() {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnBase::iRefreshSetting");
  if (!m_pDrawSetting) return 0;
  const bool trgt = m_pDrawSetting->iGetShowTarget();
  const bool natv = m_pDrawSetting->iGetShowNative();
  // Without a change in either choice the costly rebuild is skipped. The new values are stored
  // before the rebuild because ScrollRowViews reads them; bRefreshView is the way to rebuild
  // regardless.
  if (trgt == m_bShowTrgt && natv == m_bShowNatv) return 0;
  m_bShowTrgt = trgt;
  m_bShowNatv = natv;
  uClearLabels();
  uRebuildAfterSetting();
  return 0;
}

int WDrawCwLrnBase::bRefreshView() {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnBase::iRefreshView");
  uClearLabels();
  uRebuildAfterSetting();
  return 0;
}

// Both views are reloaded even when switched off, whereas hidden level labels are left out, as
// they are in the row and end steps too.
void WDrawCwLrnBase::ScrollBegin(int top) {
  ++m_nRebuilds;
  for (WDrawLabelBase* l : m_LevelLabels)
    if (uLabelShown(l)) l->iClear();
  m_pLabelPos->iClear();
  m_pTrgtView->iReload(top);
  m_pNatvView->iReload(top);
}

// Asks both shown views before answering, since the row is as tall as its longer text: bottoms of
// 40 and 58 give 58. A result of 1 from either view means the row does not fit. A view that is
// switched off adds 0 and cannot refuse the row.
bool WDrawCwLrnBase::ScrollRowViews(int evt, int y, int* bottom) {
  int natvBottom = 0;
  int trgtBottom = 0;
  bool noFit = false;
  if (m_bShowNatv && m_pNatvView->iAddEvtItem(evt, y, &natvBottom) == 1) noFit = true;
  if (m_bShowTrgt && m_pTrgtView->iAddEvtItem(evt, y, &trgtBottom) == 1) noFit = true;
  *bottom = std::max(natvBottom, trgtBottom);
  return noFit;
}

// The labels get the common bottom found by ScrollRowViews, so their cells line up with the taller
// of the two texts.
void WDrawCwLrnBase::ScrollRowLabels(int evt, int y, int bottom) {
  for (WDrawLabelBase* l : m_LevelLabels)
    if (uLabelShown(l)) l->iAddEntry(evt, y, bottom);
  m_pLabelPos->iAddEntry(evt, y, bottom);
}

void WDrawCwLrnBase::ScrollEnd() {
  m_pTrgtView->iRefreshCur();
  m_pNatvView->iRefreshCur();
  for (WDrawLabelBase* l : m_LevelLabels)
    if (uLabelShown(l)) l->iUpdate();
  m_pLabelPos->iUpdate();
}

void WDrawCwLrnBase::ScrollSetBar(int value) { m_pScrollBar->setValue(value); }

double WDrawCwLrnBase::ScrollKeyClockUs() { return m_pKeyTimer->GetElapsedUs(); }

// Expects m_PlayPos to be set by the caller. The scroller follows to event p first, because that
// may rebuild the window and reload the views, which then take the position to mark.
int WDrawCwLrnBase::bShowPlayed(int p) {
  m_Scroll.Follow(p);
  if (m_bShowTrgt) m_pTrgtView->iSetPlayPos(m_PlayPos);
  if (m_bShowNatv) m_pNatvView->iSetPlayPos(m_PlayPos);
  m_pLabelPos->iSetDrawPos(m_PlayPos);
  return 0;
}

bool WDrawCwLrnBase::bKeyPressEvent(QKeyEvent* event) {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnBase::iKeyPressEvent");
  NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys;
  if (!event || !keys) return false;
  // Key and modifiers share one number, as in Qt's key codes: Ctrl+Down is 0x01000015 | 0x04000000
  // = 0x05000015. Only a key the scroller takes gives true, so the caller can offer others
  // elsewhere.
  const int code = event->key() | static_cast<int>(event->modifiers());
  return m_Scroll.Key(keys, code) == NmPlayCw::NmScriptScroll::kKeyTaken;
}

void WDrawCwLrnBase::mDrawScript_sigMouseWheeled(int a_Steps) { m_Scroll.Wheel(a_Steps); }

void WDrawCwLrnBase::mScrollBarPos_actionTriggered(int action) {
  // Qt moves sliderPosition before value when a bar action fires, so value could still be the old
  // one here.
  m_Scroll.BarAction(action, m_pScrollBar->sliderPosition());
}

void WDrawCwLrnBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize s = event->size();
  // A new size changes how many rows fit. Empty sizes and repeats of the old size are skipped, as
  // there is nothing to lay out anew.
  if (m_pCw && m_pCw->iGetIsLoaded() && s != event->oldSize() && s.width() >= 1 && s.height() >= 1) uRedrawCur();
}

void WDrawCwLrnBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_pCw && m_pCw->iGetIsLoaded() && m_bLoaded) uRedrawCur();
}

// ---- the dialogue variant ----

WDrawCwLrnDilg::WDrawCwLrnDilg(int diffKind, QWidget* parent)
    : WDrawCwLrnBase(parent),
      m_nDiffKind(diffKind),
      m_pLabelImpt(new WDrawLabelDiff(1, this)),
      m_pLabelDiff(new WDrawLabelDiff(diffKind, this)) {
  auto* trgt = new WDrawScriptLrnDilg(diffKind, this);
  auto* natv = new WDrawScriptLrnDilg(diffKind, this);
  m_pTrgtDilg = trgt;
  m_pNatvDilg = natv;
  QHBoxLayout* box = new QHBoxLayout(this);
  box->setSpacing(2);
  box->setContentsMargins(1, 1, 1, 1);
  box->addWidget(m_pLabelDiff);
  box->addWidget(m_pLabelImpt);
  box->addWidget(m_pLabelPos);
  box->addWidget(trgt);
  box->addWidget(natv);
  box->addWidget(m_pScrollBar);
  for (WDrawLabelDiff* l : {m_pLabelImpt, m_pLabelDiff}) {
    l->setMinimumSize(32, 300);
    l->setFocusPolicy(Qt::NoFocus);
  }
  aAdoptViews(trgt, natv, trgt, natv);
  // Being in this list is what lets the base clear, fill and repaint the level labels; the time
  // variant leaves it empty.
  m_LevelLabels.append(m_pLabelImpt);
  m_LevelLabels.append(m_pLabelDiff);
  connect(m_pLabelImpt, &WDrawLabelDiff::sigSetDiff, this, &WDrawCwLrnDilg::mLabelImpt_sigSetDiff);
  connect(m_pLabelDiff, &WDrawLabelDiff::sigSetDiff, this, &WDrawCwLrnDilg::mLabelDiff_sigSetDiff);
  // Both level columns stay hidden, and so get no rows, until SetShowLevelMarks shows them.
  m_pLabelImpt->hide();
  m_pLabelDiff->hide();
}

int WDrawCwLrnDilg::iSetPlayDilgIndx(int dilgIndx) {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnDilg::iSetPlayDilgIndx");
  if (!m_pCw || !m_pEvt) return 0;
  // Fills m_PlayPos before bShowPlayed hands it to the views; the scroller needs the event index
  // instead, as its rows are events.
  NmGlblDef::DilgToDrawPos(dilgIndx, m_pCw, &m_PlayPos);
  return bShowPlayed(m_pEvt->iGetDilgEvtIndx(dilgIndx));
}

void WDrawCwLrnDilg::uRefreshViewsDilg(int dilgIndx) {
  if (m_bShowTrgt) m_pTrgtDilg->iRefreshDilg(dilgIndx);
  if (m_bShowNatv) m_pNatvDilg->iRefreshDilg(dilgIndx);
}

int WDrawCwLrnDilg::iRefreshDilg(int dilgIndx) {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnDilg::iRefreshDilg");
  uRefreshViewsDilg(dilgIndx);
  m_pLabelImpt->iUpdate();
  m_pLabelDiff->iUpdate();
  return 0;
}

int WDrawCwLrnDilg::SetShowLevelMarks(bool showImpt, bool showDiff) {
  if (m_bShowTrgt) m_pTrgtDilg->iSetShowMarks(showImpt, showDiff);
  if (m_bShowNatv) m_pNatvDilg->iSetShowMarks(showImpt, showDiff);
  m_pLabelImpt->setVisible(showImpt);
  m_pLabelDiff->setVisible(showDiff);
  // Comes after the visibility change, because a redraw fills only labels that are shown. Without
  // a first event there is nothing to lay out again.
  if (jGetFirstEvt() >= 0) uRedrawCur();
  return 0;
}

// A level set in one label repaints the dialogue in the shown texts and only that label, while
// iRefreshDilg repaints both.
void WDrawCwLrnDilg::mLabelImpt_sigSetDiff(int a_DilgIdx) {
  uRefreshViewsDilg(a_DilgIdx);
  m_pLabelImpt->iUpdate();
}

void WDrawCwLrnDilg::mLabelDiff_sigSetDiff(int a_DilgIdx) {
  uRefreshViewsDilg(a_DilgIdx);
  m_pLabelDiff->iUpdate();
}

// ---- the time variant ----

WDrawCwLrnTime::WDrawCwLrnTime(QWidget* parent) : WDrawCwLrnBase(parent) {
  auto* trgt = new WDrawScriptLrnTime(this);
  auto* natv = new WDrawScriptLrnTime(this);
  QHBoxLayout* box = new QHBoxLayout(this);
  box->setSpacing(2);
  box->setContentsMargins(1, 1, 1, 1);
  box->addWidget(m_pLabelPos);
  box->addWidget(trgt);
  box->addWidget(natv);
  box->addWidget(m_pScrollBar);
  aAdoptViews(trgt, natv, trgt, natv);
}

// The position already names its event, so unlike the dialogue variant this needs no conversion
// through the courseware.
int WDrawCwLrnTime::iSetPlayPos(const NmGlblDef::SDrawPos& pos) {
  NmPlayCw::CLogScope log("UiDrawCw::WDrawCwLrnTime::iSetPlayPos");
  m_PlayPos = pos;
  return bShowPlayed(pos.EvtIndx);
}

}  // namespace UiDrawCw
