/*
 * Ties a script view, its label column and a scroll bar into one page, and builds three concrete
 * pages on that base. Each concrete constructor creates its label and view and hands them to
 * aAdopt, which must happen before iSetCw or any scrolling, since those use the stored pointers.
 * Keys, wheel and bar are passed to m_Scroll, which draws through the Scroll methods: ScrollBegin
 * empties the column and sets the top line, the two row methods fill view and column line by line,
 * and ScrollEnd finishes both. Lines are counted as events of the courseware.
 */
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

// A page forward keeps 1 to 3 lines of the old page, a page back 0 to 3.
int ForwardKeep(int shown) { return shown > 8 ? 3 : (shown >= 5 ? 2 : 1); }
// Here 0 to 2 keep no line, 3 to 6 keep one, 7 to 11 keep two, and 12 or more keep three.
int BackKeep(int v) { return v >= 12 ? 3 : (v >= 7 ? 2 : (v >= 3 ? 1 : 0)); }

// Lines 20 pixels apart; a page back always moves and ends on the line above the old top; a
// hidden page still counts its page back; line 0 at the top is in view; a redraw before any
// layout starts at line 0.
const NmPlayCw::NmScriptScroll::SScrollRules kPageRules{20, ForwardKeep, BackKeep, true, false, true, false};

}  // namespace

WDrawCwModiBase::WDrawCwModiBase(QWidget* parent)
    : IDrawCwModiBase(parent), m_pScrollBar(new UIBase::TScrollBar(this)), m_pKeyTimer(new NmDbg::CPerfTimerWrapper),
      m_Scroll(this, kPageRules) {
  m_pScrollBar->setOrientation(Qt::Vertical);
  m_pScrollBar->setFocusPolicy(Qt::NoFocus);
  m_pScrollBar->setRange(0, 0);
  m_pKeyTimer->Restart();
  // No active position yet: event index and time are both -1.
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
  // Built without a parent. The concrete page must add m_pRow to its own layout, which then owns
  // it and makes the widgets children of the page.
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
  connect(view, &UiScriptModi::WDrawScriptModiBase::sigScrptRowResized, this, &WDrawCwModiBase::mDrawScript_sigRowResized);
}

// The hook uAfterSetCw runs last, when page, view and label all hold the new courseware. A null cw
// is accepted and also clears m_pEvt.
int WDrawCwModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  m_pView->iSetCw(cw);
  m_pLabel->iSetCw(cw);
  return uAfterSetCw();
}

// Needs iSetCw first, because the line count comes from m_pEvt. No rows are laid out here, and a
// top of -1 records that. A negative count is taken as 0.
int WDrawCwModiBase::iOpenCw() {
  NmPlayCw::NmScriptScroll::SScrollState& st = m_Scroll.State();
  st.top = -1;
  st.shown = 0;
  st.count = m_pEvt ? std::max(m_pEvt->iGetEvtCount(), 0) : 0;
  m_pScrollBar->setMaximum(st.count);
  m_pView->iReset();
  m_pLabel->iClear();
  return uEnableTools();
}

int WDrawCwModiBase::iCloseCw() {
  m_Scroll.State().top = -1;
  m_Scroll.State().shown = 0;
  // The range follows the event count as long as the courseware is still loaded, and falls to 0
  // otherwise.
  m_pScrollBar->setMaximum(m_pCw && m_pEvt && m_pCw->iGetIsLoaded() ? m_pEvt->iGetEvtCount() : 0);
  m_pView->iReset();
  m_pLabel->iClear();
  return uDisableTools();
}

void WDrawCwModiBase::ScrollBegin(int top) {
  m_pLabel->iReset();
  m_pView->iSetTopDilg(top);
}

// True when the view answers 1, meaning that the line does not fit on the page;
// mDrawScript_sigRowResized stops adding lines then.
bool WDrawCwModiBase::ScrollRowViews(int line, int y, int* bottom) { return m_pView->iUpdateDilg(line, y, bottom) == 1; }

void WDrawCwModiBase::ScrollRowLabels(int line, int y, int bottom) { m_pLabel->iAddEntry(line, y, bottom); }

void WDrawCwModiBase::ScrollEnd() {
  m_pView->iUpdateLayout();
  m_pLabel->iUpdate();
}

void WDrawCwModiBase::ScrollSetBar(int value) { m_pScrollBar->setValue(value); }

int WDrawCwModiBase::uScrollForward() {
  m_Scroll.PageForward();
  return m_Scroll.State().top;
}

int WDrawCwModiBase::uScrollBackward() { return m_Scroll.PageBack(); }

int WDrawCwModiBase::iSetDrawPos(const NmGlblDef::SDrawPos& pos) {
  m_ActvPos = pos;
  // Done before the marking, so that view and label mark the position in the rows this step leaves
  // in place.
  m_Scroll.Follow(pos.EvtIndx);
  m_pView->iSetActvDilg(pos.EvtIndx);
  m_pLabel->iSetDrawPos(m_ActvPos);
  return 0;
}

int WDrawCwModiBase::iUpdateDilgCount() {
  const int count = m_pEvt ? std::max(m_pEvt->iGetEvtCount(), 0) : 0;
  m_Scroll.State().count = count;
  // The maximum follows the count both ways, so that added lines can be reached with the bar.
  const int value = m_pScrollBar->value();
  m_pScrollBar->setMaximum(count);
  // value was read before setMaximum, which may lower the bar's value itself. If 50 lines become
  // 30 while the bar is at 45, then 45 > 30 and the bar goes to 29, the last line. With no lines
  // left, Qt raises the -1 to the minimum of 0.
  if (value > count) m_pScrollBar->setValue(count - 1);
  aRelayout();
  // Added or removed lines shift the event indices, but the time still holds, so the index is
  // looked up again from Ms.
  if (m_pCw && m_pEvt) NmGlblDef::LocateMsInEvents(m_ActvPos.Ms, m_pCw, &m_ActvPos, m_ActvPos.EvtIndx);
  m_ActvPos.Kind = 0;
  m_pView->iSetActvDilg(m_ActvPos.EvtIndx);
  m_pLabel->iSetDrawPos(m_ActvPos);
  return 0;
}

bool WDrawCwModiBase::iKeyPressEvent(QKeyEvent* event) {
  NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys;
  if (!event || !keys) return false;
  // Key and modifiers combined in one number, the form Qt uses in key sequences.
  const int code = event->key() | static_cast<int>(event->modifiers());
  // Scrolling gets the key first. A taken or dropped key does not reach uKeyPressEvent; the two
  // differ only in the result returned.
  switch (m_Scroll.Key(keys, code)) {
    case NmPlayCw::NmScriptScroll::kKeyTaken:
      return true;
    case NmPlayCw::NmScriptScroll::kKeyDropped:
      return false;
    default:
      return uKeyPressEvent(event);
  }
}

void WDrawCwModiBase::mDrawScript_sigMouseWheeled(int a_Steps) { m_Scroll.Wheel(a_Steps); }

void WDrawCwModiBase::mDrawScriptModi_sigScrptDilgItemClicked(int a_DilgIdx) { emit sigDrawDilgItemClicked(a_DilgIdx, true); }

void WDrawCwModiBase::mDrawLabelDilgIndx_sigLabelDilgClicked(int a_DilgIdx) { emit sigDrawDilgItemClicked(a_DilgIdx, true); }

// Qt moves sliderPosition before it emits actionTriggered and value only afterwards, so the
// position tells where the action leads.
void WDrawCwModiBase::mScrollBarPos_actionTriggered(int action) { m_Scroll.BarAction(action, m_pScrollBar->sliderPosition()); }

// Repairs the page in place after one row changed its height: the rows below it move, and rows are
// dropped or added at the end. The first row starts at 10, a row counts as at least 25 high, and
// the gap is 20. If the first row now ends at 60, the second starts at 80.
void WDrawCwModiBase::mDrawScript_sigRowResized(int a_Line) {
  NmPlayCw::NmScriptScroll::SScrollState& st = m_Scroll.State();
  UiScriptModi::WDrawScriptModiBase* view = m_pViewWidget;
  if (!view || st.top < 0 || !ScrollShown()) return;
  const auto& rows = view->jRows();
  // Drawn rows that do not start at the current top belong to another layout and cannot be
  // repaired from here.
  if (rows.empty() || rows.front().line != st.top) return;
  const int gap = m_Scroll.Rules().rowGap;
  // The label is rebuilt from the drawn lines (one page); only lines below a_Line move.
  m_pLabel->iReset();
  int y = 10;
  size_t k = 0;
  bool cut = false;
  for (; k < rows.size(); ++k) {
    if (rows[k].line > a_Line) view->aMoveRow(k, y);
    // Read after aMoveRow, which changes where the row lies; y for the next row depends on it.
    const int bottom = std::max(rows[k].bottom, y + 25);
    m_pLabel->iAddEntry(rows[k].line, y, bottom);
    if (view->jRowCut(k)) {
      cut = true;
      break;
    }
    y = bottom + gap;
  }
  int i = 0;
  // The cut row stays on the page, partly visible, and the rows behind it are dropped.
  if (cut) {
    i = rows[k].line;
    view->aDropRows(k + 1);
  } else {
    // Lines that now fit below the last drawn one.
    for (i = rows.back().line + 1; i < st.count; ++i) {
      int bottom = 0;
      const bool noFit = ScrollRowViews(i, y, &bottom);
      bottom = std::max(bottom, y + 25);
      ScrollRowLabels(i, y, bottom);
      // Leaves i on the line that did not fit. That line already has its view and label but is not
      // counted as shown.
      if (noFit) break;
      y = bottom + gap;
    }
  }
  st.shown = i - st.top;
  // Also makes the label work out its mark again, since its entries were rebuilt above.
  ScrollEnd();
}

void WDrawCwModiBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize s = event->size();
  // An unchanged or empty size needs no layout, and without loaded courseware there are no lines
  // to lay out.
  if (m_pCw && m_pCw->iGetIsLoaded() && s != event->oldSize() && s.width() >= 1 && s.height() >= 1) aRelayout();
}

void WDrawCwModiBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Row changes are skipped by mDrawScript_sigRowResized while ScrollShown() is false, so the page
  // is laid out afresh when it appears.
  if (m_pCw && m_pCw->iGetIsLoaded()) aRelayout();
}

// ---- the pages ----

namespace {

// Stacks the script row, a tool frame and the view's edit tool bar into the page's layout. The
// frame is returned disabled; iOpenCw and iCloseCw switch it through uEnableTools and
// uDisableTools.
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
  view->setMinimumSize(400, 120);
  aAdopt(label, view);
  // Must follow aAdopt, which creates m_pRow.
  m_pTools = BuildToolPage(this, m_pRow, view->jEditToolBar());
  // A click on a number and a click on a dialogue item both end in sigDrawDilgItemClicked.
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

// Wired like WDrawCwModiTrgtDilg; only the class of the view differs.
WDrawCwModiTran::WDrawCwModiTran(QWidget* parent) : WDrawCwModiBase(parent) {
  auto* label = new UiDrawLabel::WDrawLabelDilgIndx(this);
  auto* view = new UiScriptModi::WDrawScriptModiTran(this);
  view->setMinimumSize(400, 120);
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

// This page has no tool frame, and its column lists all events. Clicks therefore report a full
// position instead of a dialogue index: the label sends one ready made, and an item click is
// converted in mDrawScript_sigDilgItemClicked.
WDrawCwModiPrgp::WDrawCwModiPrgp(QWidget* parent) : WDrawCwModiBase(parent) {
  auto* label = new UiDrawLabel::WDrawLabelAllEvt(this);
  auto* view = new UiScriptModi::WDrawScriptModiPrgp(this);
  // Lower than the others: the paragraph panel above it needs the room.
  view->setMinimumSize(400, 80);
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

// Turns a merged dialogue index into its event line and the middle of its time, the same rule the
// label column follows: 1000 to 1800 ms gives 1400.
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
