#include "views/ScriptPage.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QToolBar>
#include <algorithm>

#include "base/CStopWatch.h"
#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "cwdata/PosConvert.h"

namespace UiDrawCwModi {

namespace {

enum { kHotLineUp = 27, kHotLineDown = 28, kHotPageUp = 29, kHotPageDown = 30 };

}  // namespace

WDrawCwModiBase::WDrawCwModiBase(QWidget* parent)
    : IDrawCwModiBase(parent), m_pScrollBar(new UIBase::TScrollBar(this)), m_pKeyTimer(new NmDbg::CPerfTimerWrapper) {
  m_pScrollBar->setOrientation(Qt::Vertical);
  m_pScrollBar->setFocusPolicy(Qt::NoFocus);
  m_pScrollBar->setRange(0, 0);
  m_pKeyTimer->Restart();
  m_ActvPos.Kind = 0;
  m_ActvPos.EvtIndx = -1;
  m_ActvPos.Ms = -1;
  connect(m_pScrollBar, &UIBase::TScrollBar::sigActionTriggered, this, &WDrawCwModiBase::mScrollBarPos_actionTriggered);
}

WDrawCwModiBase::~WDrawCwModiBase() = default;

double WDrawCwModiBase::aKeyClockUs() { return m_pKeyTimer->GetElapsedUs(); }

void WDrawCwModiBase::aAdopt(UiDrawLabel::WDrawLabelPosBase* label, UiScriptModi::WDrawScriptModiBase* view) {
  m_pLabelWidget = label;
  m_pViewWidget = view;
  m_pLabel = label;
  m_pView = view;
  label->setMinimumSize(40, 0);
  label->setMaximumWidth(40);
  label->setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout;
  row->setSpacing(1);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(label);
  row->addWidget(view);
  row->addWidget(m_pScrollBar);
  m_pRow = row;
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigMouseWheeled, this, &WDrawCwModiBase::mDrawScript_sigMouseWheeled);
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptDilgContentChanged, this,
          &IDrawCwModiBase::sigDilgContentChanged);
}

int WDrawCwModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  m_pView->iSetCw(cw);
  m_pLabel->iSetCw(cw);
  return uAfterSetCw();
}

int WDrawCwModiBase::iOpenCw() {
  m_nTopLine = -1;
  m_nVisible = 0;
  m_nLineCount = m_pEvt ? std::max(m_pEvt->iGetEvtCount(), 0) : 0;
  m_pScrollBar->setMaximum(m_nLineCount);
  m_pView->iReset();
  m_pLabel->iClear();
  return uEnableTools();
}

int WDrawCwModiBase::iCloseCw() {
  m_nTopLine = -1;
  m_nVisible = 0;
  m_pScrollBar->setMaximum(m_pCw && m_pEvt && m_pCw->iGetIsLoaded() ? m_pEvt->iGetEvtCount() : 0);
  m_pView->iReset();
  m_pLabel->iClear();
  return uDisableTools();
}

int WDrawCwModiBase::aLayoutFrom(int tIn) {
  const int t = std::min(std::max(tIn, 0), m_nLineCount - 1);
  if (t < 0) return -1;
  if (!isVisible()) return 0;
  m_pLabel->iReset();
  m_pView->iSetTopDilg(t);
  int y = 10;
  int i = t;
  for (; i < m_nLineCount; ++i) {
    int bottom = 0;
    const int r = m_pView->iUpdateDilg(i, y, &bottom);
    const int lineBottom = std::max(bottom, y + 25);
    m_pLabel->iAddEntry(i, y, lineBottom);
    if (r == 1) break;
    y = lineBottom + 20;
  }
  m_nVisible = i - t;
  m_nTopLine = t;
  m_pView->iUpdateLayout();
  m_pLabel->iUpdate();
  return 0;
}

int WDrawCwModiBase::ScrollTo(int tIn) {
  const int t = std::min(std::max(tIn, 0), m_nLineCount - 1);
  if (t < 0) return -1;
  if (!isVisible()) return 0;
  aLayoutFrom(t);
  m_pScrollBar->setValue(t);
  return 0;
}

int WDrawCwModiBase::aRelayout() {
  if (!isVisible()) return 0;
  int t = m_nTopLine;
  if (t < 0 && m_ActvPos.EvtIndx != -1) t = m_ActvPos.EvtIndx;
  aLayoutFrom(t);
  m_pScrollBar->setValue(t);
  return 0;
}

int WDrawCwModiBase::uScrollForward() {
  const int v = m_nVisible;
  const int k = v > 8 ? 3 : (v >= 5 ? 2 : 1);
  ScrollTo(m_nTopLine + v - k);
  return m_nTopLine;
}

int WDrawCwModiBase::uScrollBackward() {
  const int old = m_nTopLine;
  int v = m_nVisible;
  if (old + v >= m_nLineCount - 1) v = height() / 80;
  if (m_nPageEstimate != 0) v = (v + m_nPageEstimate) / 2;
  m_nPageEstimate = v;
  const int k = v >= 12 ? 3 : (v >= 7 ? 2 : (v >= 3 ? 1 : 0));
  int t = old - v + k;
  if (t >= old) t = old - 1;
  ScrollTo(t);
  while (m_nTopLine + m_nVisible <= old && t != old - 1) {
    t = t + (old - m_nVisible - m_nTopLine) + 1;
    ScrollTo(t);
  }
  return m_nTopLine;
}

int WDrawCwModiBase::aMakeVisible(int lineIn) {
  if (m_nLineCount <= 0 || !isVisible()) return -1;
  const int L = std::min(std::max(lineIn, 0), m_nLineCount - 1);
  const int top = m_nTopLine;
  const int v = m_nVisible;
  if ((L == 0 && top == 0) || (top + 1 <= L && L < top + v - 2) ||
      (top + v >= m_nLineCount && top <= L && L < top + v))
    return 0;
  bool laid = false;
  if (top == -1) {
    aLayoutFrom(L - 2);
    laid = true;
  } else if (v >= 7) {
    if (L <= top || L >= top + v - 3) {
      aLayoutFrom(L - 2);
      laid = true;
    }
  } else if (v >= 2) {
    if (L <= top || L >= top + v - 1) {
      aLayoutFrom(L - 1);
      laid = true;
    }
  } else if (L < top || L > top + v - 1) {
    aLayoutFrom(L);
  }
  if (laid) {
    if (m_nVisible < 3) aLayoutFrom(L - 1);
    if (m_nVisible < 2) aLayoutFrom(L);
  }
  m_pScrollBar->setValue(L);
  return 0;
}

int WDrawCwModiBase::iSetDrawPos(const NmGlblDef::SDrawPos& pos) {
  m_ActvPos = pos;
  if (aMakeVisible(pos.EvtIndx) == -1) m_nTopLine = pos.EvtIndx - 1;
  m_pView->iSetActvDilg(pos.EvtIndx);
  m_pLabel->iSetDrawPos(m_ActvPos);
  return 0;
}

int WDrawCwModiBase::iUpdateDilgCount() {
  m_nLineCount = m_pEvt ? std::max(m_pEvt->iGetEvtCount(), 0) : 0;
  // The maximum follows the count both ways, so that added lines can be reached with the bar.
  const int value = m_pScrollBar->value();
  m_pScrollBar->setMaximum(m_nLineCount);
  if (value > m_nLineCount) m_pScrollBar->setValue(m_nLineCount - 1);
  aRelayout();
  if (m_pCw && m_pEvt) NmGlblDef::LocateMsInEvents(m_ActvPos.Ms, m_pCw, &m_ActvPos, m_ActvPos.EvtIndx);
  m_ActvPos.Kind = 0;
  m_pView->iSetActvDilg(m_ActvPos.EvtIndx);
  m_pLabel->iSetDrawPos(m_ActvPos);
  return 0;
}

bool WDrawCwModiBase::iKeyPressEvent(QKeyEvent* event) {
  NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys;
  if (!event || !keys) return false;
  const int code = event->key() | static_cast<int>(event->modifiers());
  if (aKeyClockUs() - m_dLastKeyUs < 500.0) {
    for (int action = kHotLineUp; action <= kHotPageDown; ++action)
      if (keys->IsHotKey(action, code)) return true;
    return false;
  }
  bool used = true;
  if (keys->IsHotKey(kHotLineUp, code))
    ScrollTo(m_nTopLine - 1);
  else if (keys->IsHotKey(kHotLineDown, code))
    ScrollTo(m_nTopLine + 1);
  else if (keys->IsHotKey(kHotPageUp, code))
    uScrollBackward();
  else if (keys->IsHotKey(kHotPageDown, code))
    uScrollForward();
  else
    used = false;
  m_dLastKeyUs = aKeyClockUs();
  if (used) return true;
  return uKeyPressEvent(event);
}

void WDrawCwModiBase::mDrawScript_sigMouseWheeled(int a_Steps) { ScrollTo(m_nTopLine - a_Steps); }

void WDrawCwModiBase::mDrawScriptModi_sigScrptDilgItemClicked(int a_DilgIdx) { emit sigDrawDilgItemClicked(a_DilgIdx, true); }

void WDrawCwModiBase::mDrawLabelDilgIndx_sigLabelDilgClicked(int a_DilgIdx) { emit sigDrawDilgItemClicked(a_DilgIdx, true); }

void WDrawCwModiBase::mScrollBarPos_actionTriggered(int action) {
  switch (action) {
    case 1:
      ScrollTo(m_nTopLine + 1);
      break;
    case 2:
      ScrollTo(m_nTopLine - 1);
      break;
    case 3:
      uScrollForward();
      break;
    case 4:
      uScrollBackward();
      break;
    case 5:
    case 6:
    case 7:
      ScrollTo(m_pScrollBar->sliderPosition());
      break;
    default:
      break;
  }
}

void WDrawCwModiBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize s = event->size();
  if (m_pCw && m_pCw->iGetIsLoaded() && s != event->oldSize() && s.width() >= 1 && s.height() >= 1) aRelayout();
}

void WDrawCwModiBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_pCw && m_pCw->iGetIsLoaded()) aRelayout();
}

// ---- the pages ----

namespace {

template <class TPage>
QFrame* BuildToolPage(TPage* page, QLayout* row, QToolBar* bar) {
  auto* tools = new QFrame(page);
  tools->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  tools->setEnabled(false);
  auto* col = new QVBoxLayout(page);
  col->setSpacing(0);
  col->setContentsMargins(0, 0, 0, 0);
  // The script row takes the height; the empty tool frame only what is left.
  col->addLayout(row, 1);
  col->addSpacing(8);
  col->addWidget(tools);
  auto* second = new QHBoxLayout;
  second->addWidget(bar);
  second->addStretch();
  col->addLayout(second);
  return tools;
}

}  // namespace

WDrawCwModiTrgtDilg::WDrawCwModiTrgtDilg(QWidget* parent) : WDrawCwModiBase(parent) {
  auto* label = new UiDrawLabel::WDrawLabelDilgIndx(this);
  auto* view = new UiScriptModi::WDrawScriptModiTrgtDilg(this);
  view->setMinimumSize(400, 200);
  aAdopt(label, view);
  m_pTools = BuildToolPage(this, m_pRow, view->jEditToolBar());
  connect(label, &UiDrawLabel::WDrawLabelPosBase::sigLabelDilgClicked, this,
          &WDrawCwModiBase::mDrawLabelDilgIndx_sigLabelDilgClicked);
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptDilgCountChanged, this, &IDrawCwModiBase::sigDilgCountChanged);
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptDilgItemClicked, this,
          &WDrawCwModiBase::mDrawScriptModi_sigScrptDilgItemClicked);
}

int WDrawCwModiTrgtDilg::uEnableTools() {
  m_pTools->setEnabled(true);
  return 0;
}

int WDrawCwModiTrgtDilg::uDisableTools() {
  m_pTools->setEnabled(false);
  return 0;
}

WDrawCwModiTran::WDrawCwModiTran(QWidget* parent) : WDrawCwModiBase(parent) {
  auto* label = new UiDrawLabel::WDrawLabelDilgIndx(this);
  auto* view = new UiScriptModi::WDrawScriptModiTran(this);
  view->setMinimumSize(400, 200);
  aAdopt(label, view);
  m_pTools = BuildToolPage(this, m_pRow, view->jEditToolBar());
  connect(label, &UiDrawLabel::WDrawLabelPosBase::sigLabelDilgClicked, this,
          &WDrawCwModiBase::mDrawLabelDilgIndx_sigLabelDilgClicked);
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptDilgCountChanged, this, &IDrawCwModiBase::sigDilgCountChanged);
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptDilgItemClicked, this,
          &WDrawCwModiBase::mDrawScriptModi_sigScrptDilgItemClicked);
}

int WDrawCwModiTran::uEnableTools() {
  m_pTools->setEnabled(true);
  return 0;
}

int WDrawCwModiTran::uDisableTools() {
  m_pTools->setEnabled(false);
  return 0;
}

WDrawCwModiPrgp::WDrawCwModiPrgp(QWidget* parent) : WDrawCwModiBase(parent) {
  auto* label = new UiDrawLabel::WDrawLabelAllEvt(this);
  auto* view = new UiScriptModi::WDrawScriptModiPrgp(this);
  view->setMinimumSize(400, 200);
  aAdopt(label, view);
  auto* col = new QVBoxLayout(this);
  col->setSpacing(0);
  col->setContentsMargins(0, 0, 0, 0);
  col->addLayout(m_pRow);
  col->addSpacing(2);
  col->addWidget(view->jEditToolBar());
  connect(label, &UiDrawLabel::WDrawLabelAllEvt::sigActvPosClicked, this, &WDrawCwModiPrgp::sigActvPosClicked);
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptDilgItemClicked, this,
          &WDrawCwModiPrgp::mDrawScript_sigDilgItemClicked);
}

void WDrawCwModiPrgp::mDrawScript_sigDilgItemClicked(int a_MergDilgIdx) {
  if (!m_pCw) return;
  NiCwIfo::ICwIfoDilg* d = m_pCw->getIntfDilg();
  NmGlblDef::SDrawPos pos;
  pos.Kind = 1;
  pos.EvtIndx = m_pEvt->iGetDilgEvtIndx(a_MergDilgIdx);
  pos.Ms = (d->iGetDilgBeginMs(a_MergDilgIdx) + d->iGetDilgEndMs(a_MergDilgIdx)) / 2;
  emit sigActvPosClicked(pos);
}

}  // namespace UiDrawCwModi
