/*
 * Builds the four mode frames on one base, which couples a play controller and a script page
 * through the shared position m_ActvPos. Each constructor makes the tool row first, then the
 * controller and the page, and calls uConnectChildren once the base pointers are set. A move in
 * the controller is stored and shown on the page; a click or edit on the page becomes a position
 * that goes to the controller. The courseware must be set with iSetCw before iActivate, which
 * opens both sides. iDeActivate stores the learning position and closes them again.
 */
#include "editor/WModiFrames.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "base/AppDirs.h"
#include "base/ImageIcon.h"
#include "base/PromptService.h"
#include "cwdata/PosConvert.h"
#include "editor/ModiLog.h"
#include "editor/PlainImport.h"
#include "editor/VModiInfo.h"
#include "editor/VSettingsPlain.h"
#include "editor/VSettingsTrgtDilg.h"
#include "editor/WPlayCwModiDilgPlain.h"
#include "editor/WPlayCwModiPrgp.h"
#include "editor/WPlayCwModiTran.h"
#include "editor/WPlayCwModiTrgtDilg.h"
#include "shell/CharsetChoice.h"
#include "views/AudioPage.h"
#include "views/ScriptPage.h"

using namespace NmGlblDef;

namespace NmModiFrame {

namespace {

int NowSec() { return static_cast<int>(std::time(nullptr)); }

}  // namespace

WModiBase::WModiBase(QWidget* parent) : IModiFrame(parent) {}

// Gives the borrowed panels back while the tool frame still exists. The QWidget destructor that
// runs next deletes the frame with its children, and the panels would die there instead of with
// their owners.
WModiBase::~WModiBase() {
  for (auto& b : m_Borrowed) {
    b.first->hide();
    b.first->setParent(b.second);
  }
}

void WModiBase::uBorrowTool(QWidget* tool) {
  // The old parent has to be noted before addWidget, because the layout moves the widget to
  // m_pToolFrame and the owner could not be read from it afterwards.
  m_Borrowed.emplace_back(tool, tool->parentWidget());
  m_pToolLayout->addWidget(tool);
}

void WModiBase::uAddToolRow(QWidget* ctrlTools, QWidget* info, QWidget* scriptTools, QWidget* setting) {
  uBorrowTool(ctrlTools);
  m_pToolLayout->addSpacing(20);
  m_pToolLayout->addWidget(info);
  m_pToolLayout->addSpacing(20);
  uBorrowTool(scriptTools);
  m_pToolLayout->addStretch();
  m_pToolLayout->addWidget(setting);
}

bool WModiBase::uLoaded() const { return m_pCw && m_pCw->iGetIsLoaded(); }

void WModiBase::uLayOutPage(QWidget* ctrl, int ctrlStretch, QWidget* script, int scriptStretch) {
  auto* box = new QVBoxLayout(this);
  box->setSpacing(0);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(m_pToolFrame);
  box->addWidget(ctrl, ctrlStretch);
  box->addWidget(script, scriptStretch);
  // A few script rows; in a taller window the stretch gives the script view its share.
  script->setMinimumSize(500, 160);
  // The policy only keeps out focus by Tab or click; the explicit setFocus on the next line still
  // works.
  script->setFocusPolicy(Qt::NoFocus);
  script->setFocus(Qt::OtherFocusReason);
}

void WModiBase::uInitToolFrame() {
  m_pToolFrame = new QFrame(this);
  m_pToolFrame->setFrameShape(QFrame::StyledPanel);
  m_pToolFrame->setFrameShadow(QFrame::Raised);
  m_pToolLayout = new QHBoxLayout(m_pToolFrame);
  m_pToolLayout->setSpacing(1);
  m_pToolLayout->setContentsMargins(0, 0, 0, 0);
}

// Style, icon and text are set before sizeHint is asked, since the hint depends on them. Without a
// text the button stays within 30 by 26. With a text, a hint of 44 by 40 fixes the size at 44 by
// 40, while a hint of 24 by 20 gives that as minimum and keeps 30 by 26 as maximum.
QToolButton* WModiBase::uToolButton(const QString& text, const QString& tip, const char* icon) {
  auto* b = new QToolButton(m_pToolFrame);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setMaximumSize(30, 26);
  b->setIconSize(QSize(26, 26));
  b->setIcon(ImageIcon(icon));
  b->setText(text);
  if (!text.isEmpty()) {
    // The text under the icon does not fit the limit; let the style's size stand instead.
    const QSize hint = b->sizeHint();
    b->setMaximumSize(std::max(30, hint.width()), std::max(26, hint.height()));
    b->setMinimumSize(hint);
  }
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// Needs m_pPlayCw, m_pDrawCw and m_pToolFrame, so the derived constructors call it after creating
// them. The tool row stays disabled until uOpenCw has opened both sides.
void WModiBase::uConnectChildren() {
  connect(m_pPlayCw, &NmPlayCwModi::IPlayCwModi::sigCwChanged, this, &WModiBase::mPlayCw_sigCwChanged);
  connect(m_pPlayCw, &NmPlayCwModi::IPlayCwModi::sigActvPosChanged, this, &WModiBase::mPlayCw_sigActvPosChanged);
  connect(m_pDrawCw, &UiDrawCwModi::IDrawCwModiBase::sigDilgCountChanged, this,
          &WModiBase::mDrawCw_sigDilgCountChanged);
  connect(m_pDrawCw, &UiDrawCwModi::IDrawCwModiBase::sigDilgContentChanged, this,
          &WModiBase::mDrawCw_sigDilgContentChanged);
  connect(m_pDrawCw, &UiDrawCwModi::IDrawCwModiBase::sigDrawDilgItemClicked, this,
          &WModiBase::mDrawCw_sigDilgItemClicked);
  m_pToolFrame->setEnabled(false);
}

// An import still reading was meant for the courseware as this frame showed it.
static void CancelImports(QObject* frame) {
  for (TPlainImport* import : frame->findChildren<TPlainImport*>(QString(), Qt::FindDirectChildrenOnly))
    import->Cancel();
}

// Only hands the pointer on, so that frame, page and controller work on the same courseware;
// opening is left to iActivate. With null the two sub-interfaces become null as well, which the
// other methods test for.
int WModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  CancelImports(this);
  m_pCw = cw;
  m_pModi = cw ? cw->getIntfModi() : nullptr;
  m_pPriv = cw ? cw->getIntfPriv() : nullptr;
  m_pDrawCw->iSetCw(cw);
  m_pPlayCw->iSetCw(cw);
  return 0;
}

int WModiBase::iSetTag(int tag) {
  m_nTag = tag;
  m_pPlayCw->iSetTag(tag);
  return 0;
}

int WModiBase::uUpdateDrawCw() { return m_pDrawCw->iUpdateDraw(); }

void WModiBase::uMsToActvPos(int ms, SActvPos* out) { MsToDilgActvPos(ms, m_pCw, out, -1); }

// The middle lies away from both borders of the range: 2000 to 3000 looks up 2500. When both ends
// are still -1 the result is -1.
int WModiBase::uDefaultUpdateMs() { return (m_ActvPos.BeginMs + m_ActvPos.EndMs) / 2; }

void WModiBase::uShowDrawPos() { m_pDrawCw->iSetDrawPos(GetDrawPos(&m_ActvPos, m_pCw)); }

// A posMs of -1 means that no time is handed over, and uOpenCw then falls back to the stored
// learning position. uInitActvPos runs after uOpenCw so that a mode with its own start position
// has the last word.
int WModiBase::iActivate(int posMs) {
  NmModi::CModiLogScope log("iActivate");
  m_nPendingMs = posMs;
  uUpdateDrawCw();
  m_pPlayCw->iActivate();
  if (uLoaded()) {
    uOpenCw();
    uInitActvPos();
  } else {
    m_pDrawCw->iCloseCw();
    m_pToolFrame->setEnabled(false);
  }
  return 0;
}

// The controller opens first and the page only after it succeeded; m_bOpened ends up true only if
// both did. The result 0 merely says that a courseware was loaded, so look at m_bOpened to learn
// whether it is open.
int WModiBase::uOpenCw() {
  if (!uLoaded()) return -1;
  m_bOpened = m_pPlayCw->iOpenCw() == 0;
  if (!m_bOpened) {
    m_pDrawCw->setEnabled(false);
  } else {
    m_pDrawCw->setEnabled(true);
    if (m_pDrawCw->iOpenCw() != 0) m_bOpened = false;
  }
  if (m_bOpened) {
    // A time handed over is used once and then reset. Pending 4200 seeks to 4200 and leaves -1
    // behind; pending -1 asks m_pPriv for the stored time, and if that gives nothing, ms is still
    // -1 and becomes 0.
    int ms = m_nPendingMs;
    if (ms != -1) {
      m_nPendingMs = -1;
    } else {
      ms = -1;
      if (m_pPriv) m_pPriv->iGetLrnPos(3, &ms);
      if (ms < 0) ms = 0;
    }
    // Mode 4 skips the mapping and keeps m_ActvPos, because its uInitActvPos lets the controller
    // choose the position right after this method.
    if (m_nMode != 4) uMsToActvPos(ms, &m_ActvPos);
    m_pPlayCw->iSeekToActvPos(&m_ActvPos, false);
    uShowDrawPos();
    m_pToolFrame->setEnabled(true);
    if (m_pPriv) m_pPriv->iBeginLrn(3, NowSec());
  }
  return 0;
}

// uCloseCw has to come before the controller's own iDeActivate, since it still stops and closes
// the controller; in WPlayCwModiBase iDeActivate releases the sound player.
int WModiBase::iDeActivate() {
  CancelImports(this);
  if (uLoaded()) uCloseCw();
  m_pPlayCw->iDeActivate();
  return 0;
}

// Counterpart of uOpenCw: the iBeginLrn there is matched by the iEndLrn here, with the same first
// argument 3. The time is read before anything is closed. A second call finds m_bOpened false,
// returns -1 and changes nothing.
int WModiBase::uCloseCw() {
  if (!uLoaded() || !m_bOpened) return -1;
  int ms = jGetActvPosMs();
  if (ms < 0) ms = 0;
  if (m_pPriv) {
    m_pPriv->iSetLrnPos(3, ms);
    if (uLoaded()) m_pPriv->iEndLrn(3, NowSec());
  }
  uCtrlStop();
  m_pPlayCw->iCloseCw();
  m_pDrawCw->iCloseCw();
  m_pToolFrame->setEnabled(false);
  m_bOpened = false;
  return 0;
}

int WModiBase::uCtrlStop() {
  if (!m_bOpened) return -1;
  m_pPlayCw->iCtrlStop();
  return 0;
}

// Finds the position anew, because an undo or reload may have moved or removed what m_ActvPos
// refers to. A pointer to 5000 looks up 5000; null or -1 takes the mode's uDefaultUpdateMs. The
// page refreshes its count before the position is shown, so that the position meets the new
// content.
int WModiBase::iUpdateActvPos(const int* pMs) {
  const int ms = (pMs && *pMs != -1) ? *pMs : uDefaultUpdateMs();
  uMsToActvPos(ms, &m_ActvPos);
  m_pPlayCw->iSetActvPos(&m_ActvPos);
  m_pDrawCw->iUpdateDilgCount();
  uShowDrawPos();
  return 0;
}

// The controller has the first claim on a key, and the page gets only what it leaves. The result
// is 0 in both cases, so it does not tell whether the key was used.
int WModiBase::iKeyPressEvent(QKeyEvent* event) {
  if (m_pPlayCw && m_pPlayCw->iKeyPressEvent(event)) return 0;
  m_pDrawCw->iKeyPressEvent(event);
  return 0;
}

// The position comes from the controller itself, so it is not sent back; only the page has to
// follow.
void WModiBase::mPlayCw_sigCwChanged(SActvPos a_ActvPos) {
  m_ActvPos = a_ActvPos;
  m_pDrawCw->iUpdateDilgCount();
  uShowDrawPos();
  emit sigCwChanged(true);
}

// A plain move: the page follows, but sigCwChanged is not emitted because the courseware stays as
// it was.
void WModiBase::mPlayCw_sigActvPosChanged(SActvPos a_ActvPos) {
  m_ActvPos = a_ActvPos;
  uShowDrawPos();
}

// Here the edit came from the page, so the controller must be told the new position. If the draw
// position names an event of kind 1, its index is mapped by DilgToActvPos. Otherwise the time
// alone counts: Ms 3000 gives {1, -1, 3000, -1}. The Paragraph frame ignores this signal through
// uCountChangeIgnored.
void WModiBase::mDrawCw_sigDilgCountChanged(SDrawPos a_DrawPos) {
  if (uCountChangeIgnored()) return;
  SActvPos p{0, -1, -1, -1};
  int kind = -1, index = -1;
  NiCwIfo::ICwIfoEvt* evt = m_pCw ? m_pCw->getIntfEvt() : nullptr;
  if (a_DrawPos.Kind == 1 && evt && evt->iGetEvtInfo(a_DrawPos.EvtIndx, &kind, &index) == 0 && kind == 1) {
    DilgToActvPos(index, m_pCw, &p);
  } else {
    p = SActvPos{1, -1, a_DrawPos.Ms, -1};
  }
  m_ActvPos = p;
  m_pPlayCw->iSetActvPos(&m_ActvPos);
  m_pDrawCw->iUpdateDilgCount();
  uShowDrawPos();
  emit sigCwChanged(true);
}

void WModiBase::mDrawCw_sigDilgContentChanged(int) { emit sigCwChanged(true); }

void WModiBase::mDrawCw_sigDilgItemClicked(int a_MergDilgIdx, bool a_bForcePlay) {
  SActvPos p;
  NiCwIfo::ICwIfoDilg* dilg = m_pCw ? m_pCw->getIntfDilg() : nullptr;
  const int n = dilg ? dilg->iGetDilgCount() : 0;
  if (n <= 0) return;
  // Clamps the index to the existing dialogues: of 10, -3 selects 0 and 12 selects 9.
  const int k = a_MergDilgIdx < 0 ? 0 : (a_MergDilgIdx >= n ? n - 1 : a_MergDilgIdx);
  if (DilgToActvPos(k, m_pCw, &p) != 0) return;
  const bool differs = p.Type != m_ActvPos.Type || p.Indx != m_ActvPos.Indx || p.BeginMs != m_ActvPos.BeginMs ||
                       p.EndMs != m_ActvPos.EndMs;
  // A click on the position that is already active does nothing unless playing is forced.
  if (!differs && !a_bForcePlay) return;
  m_ActvPos = p;
  // Only a forced play while the frame is not open leaves the controller alone; the page still
  // shows the new position.
  if (!(a_bForcePlay && !m_bOpened)) m_pPlayCw->iSeekToActvPos(&m_ActvPos, true);
  uShowDrawPos();
}

// Dialog and Plain hand over the begin of the active dialogue.
static int DilgFrameMs(NiCwIfo::ICwIfo* cw, const SActvPos& p) {
  if (!cw || !cw->iGetIsLoaded()) return 0;
  // Type 2 asks the courseware for the begin of dialogue Indx. Type 3 uses the middle, so 4000 to
  // 6000 hands over 5000. The other types give BeginMs, which can be -1; uCloseCw raises a
  // negative time to 0 before storing it.
  if (p.Type == 2) {
    NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
    return dilg ? dilg->iGetDilgBeginMs(p.Indx) : p.BeginMs;
  }
  if (p.Type == 3) return (p.BeginMs + p.EndMs) / 2;
  return p.BeginMs;
}

// ---- Dialog ----

WModiTrgtDilg::WModiTrgtDilg(QWidget* parent) : WModiBase(parent) {
  m_nMode = 1;
  // Must come first, because uToolButton and uBorrowTool below use the tool frame and its layout.
  uInitToolFrame();
  auto* audio = new NmDrawAudio::WDrawAudioModiDilg(nullptr);
  m_pCtrl = new NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg(this, audio);
  m_pDraw = new UiDrawCwModi::WDrawCwModiTrgtDilg(this);
  // The base works through these two general pointers, while m_pCtrl and m_pDraw keep the exact
  // types for the calls of this mode.
  m_pPlayCw = m_pCtrl;
  m_pDrawCw = m_pDraw;
  mBttnInfo = uToolButton(QCoreApplication::translate("TLrnModeModify", "Info"),
                          QCoreApplication::translate("TLrnModeModify", "Edit information of this courseware"),
                          "modi_main_info.png");
  mBttnSetting = uToolButton(QString(), QString(), "main_option.png");
  uAddToolRow(m_pCtrl->BttnPanel(), mBttnInfo, m_pDraw->jToolFrame(), mBttnSetting);
  uLayOutPage(m_pCtrl, 1, m_pDraw, 2);
  connect(mBttnInfo, &QToolButton::clicked, this, &WModiTrgtDilg::mBttnInfo_clicked);
  connect(mBttnSetting, &QToolButton::clicked, this, &WModiTrgtDilg::mBttnSetting_clicked);
  connect(m_pCtrl, &NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg::sigTimeChanged, this,
          &WModiTrgtDilg::mPlayCw_sigTimeChanged);
  uConnectChildren();
}

int WModiTrgtDilg::jGetActvPosMs() { return DilgFrameMs(m_pCw, m_ActvPos); }

void WModiTrgtDilg::mPlayCw_sigTimeChanged(int, int) { emit sigCwChanged(true); }

void WModiTrgtDilg::mBttnInfo_clicked() {
  VModiTrgtInfo dialog(m_pCw, this, Qt::Window);
  // Only the result 2 counts as a change, reported as not undoable; after any other result nothing
  // is emitted.
  if (NmPrompt::ExecDialog(&dialog) == 2) emit sigCwChanged(false);
}

void WModiTrgtDilg::mBttnSetting_clicked() {
  VSettingsTrgtDilg dialog(this, Qt::Window);
  NmPrompt::ExecDialog(&dialog);
}

// ---- Translation ----

WModiTran::WModiTran(QWidget* parent) : WModiBase(parent) {
  m_nMode = 2;
  uInitToolFrame();
  m_pCtrl = new NmPlayCwModi::NmTran::WPlayCwModiTran(this);
  m_pDraw = new UiDrawCwModi::WDrawCwModiTran(this);
  m_pPlayCw = m_pCtrl;
  m_pDrawCw = m_pDraw;
  mBttnInfo = uToolButton(QCoreApplication::translate("TLrnModeModify", "Info"),
                          QCoreApplication::translate("TLrnModeModify", "Edit information of this courseware"),
                          "modi_main_info.png");
  // The row is put together by hand because this mode has no setting button, which uAddToolRow
  // would need.
  uBorrowTool(m_pCtrl->BttnPanel());
  m_pToolLayout->addSpacing(20);
  m_pToolLayout->addWidget(mBttnInfo);
  uBorrowTool(m_pDraw->jToolFrame());
  m_pToolLayout->addStretch();
  uLayOutPage(m_pCtrl, 0, m_pDraw, 1);
  // The borrowed button panel now belongs to the tool row, so it stays visible while the
  // controller is hidden and the page gets the room.
  m_pCtrl->hide();
  connect(mBttnInfo, &QToolButton::clicked, this, &WModiTran::mBttnInfo_clicked);
  uConnectChildren();
}

int WModiTran::jGetActvPosMs() { return uLoaded() ? (m_ActvPos.BeginMs + m_ActvPos.EndMs) / 2 : 0; }

void WModiTran::mBttnInfo_clicked() {
  VModiNatvInfo dialog(m_pCw, this, Qt::Window);
  if (NmPrompt::ExecDialog(&dialog) == 2) emit sigCwChanged(false);
}

// ---- Paragraph ----

WModiPrgp::WModiPrgp(QWidget* parent) : WModiBase(parent) {
  m_nMode = 3;
  m_ActvPos = SActvPos{0, 0, -1, -1};
  uInitToolFrame();
  auto* audio = new NmDrawAudio::WDrawAudioModiPrgp(nullptr);
  m_pCtrl = new NmPlayCwModi::NmChpt::WPlayCwModiPrgp(this, audio);
  m_pDraw = new UiDrawCwModi::WDrawCwModiPrgp(this);
  m_pPlayCw = m_pCtrl;
  m_pDrawCw = m_pDraw;
  uBorrowTool(m_pCtrl->BttnPanel());
  m_pToolLayout->addSpacing(20);
  m_pToolLayout->addStretch();
  uLayOutPage(m_pCtrl, 1, m_pDraw, 2);
  // The paragraph panel stands above the script here: two script rows are enough, so that the
  // frame fits the first-start window of a 1366x768 screen without scrolling.
  m_pDraw->setMinimumHeight(110);
  connect(m_pCtrl, &NmPlayCwModi::NmChpt::WPlayCwModiPrgp::sigDlmtTimeChanged, this,
          &WModiPrgp::mPlayCw_sigDlmtTimeChanged);
  connect(m_pDraw, &UiDrawCwModi::WDrawCwModiPrgp::sigActvPosClicked, this, &WModiPrgp::mDrawCw_sigActvPosClicked);
  uConnectChildren();
}

int WModiPrgp::jGetActvPosMs() { return m_ActvPos.BeginMs; }

void WModiPrgp::uMsToActvPos(int ms, SActvPos* out) { MsToDlmtActvPos(ms, m_pCw, out); }

// Only the begin is used: with a begin of 8000 and an end of -1, the middle taken by the base
// would be 3999.
int WModiPrgp::uDefaultUpdateMs() { return m_ActvPos.BeginMs; }

// The position is shown on the page but not stored in m_ActvPos. Only type 8 is reported as an
// edit; the other types just move the page.
void WModiPrgp::mPlayCw_sigDlmtTimeChanged(SActvPos a_ActvPos) {
  m_pDrawCw->iUpdateDilgCount();
  SDrawPos d;
  ActvPosToDrawPos(&a_ActvPos, m_pCw, &d);
  m_pDrawCw->iSetDrawPos(d);
  if (a_ActvPos.Type == 8) emit sigCwChanged(true);
}

// The controller gets the position looked up from the clicked time, while the page gets the
// clicked position unaltered instead of one computed back from m_ActvPos.
void WModiPrgp::mDrawCw_sigActvPosClicked(SDrawPos a_DrawPos) {
  MsToDlmtActvPos(a_DrawPos.Ms, m_pCw, &m_ActvPos);
  m_pPlayCw->iSeekToActvPos(&m_ActvPos, false);
  m_pDrawCw->iSetDrawPos(a_DrawPos);
}

// ---- Plain ----

WModiDilgPlain::WModiDilgPlain(QWidget* parent) : WModiBase(parent) {
  m_nMode = 4;
  uInitToolFrame();
  auto* audio = new NmDrawAudio::WDrawAudioModiDilgPlain(nullptr);
  m_pCtrl = new NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain(this, audio);
  m_pDraw = new UiDrawCwModi::WDrawCwModiTrgtDilg(this);
  m_pPlayCw = m_pCtrl;
  m_pDrawCw = m_pDraw;
  mBttnOpen = uToolButton("O", QCoreApplication::translate("Modify", "Open the plain file.  "), "plain_openfile.png");
  mBttnInfo = uToolButton(QCoreApplication::translate("Modify", "Info"),
                          QCoreApplication::translate("Modify", "Edit information of this courseware"),
                          "modi_main_info.png");
  mBttnSetting = uToolButton(QCoreApplication::translate("Modify", "Setting"),
                             QCoreApplication::translate("Modify", "Set options of this mode"), "main_option.png");
  // Added before uAddToolRow, which ends the row with the stretch and the setting button, so that
  // Open stands at the front.
  m_pToolLayout->addWidget(mBttnOpen);
  m_pToolLayout->addSpacing(20);
  uAddToolRow(m_pCtrl->BttnPanel(), mBttnInfo, m_pDraw->jToolFrame(), mBttnSetting);
  uLayOutPage(m_pCtrl, 1, m_pDraw, 2);
  connect(mBttnOpen, &QToolButton::clicked, this, &WModiDilgPlain::mBttnOpenPlainFile_clicked);
  connect(mBttnInfo, &QToolButton::clicked, this, &WModiDilgPlain::mBttnInfo_clicked);
  connect(mBttnSetting, &QToolButton::clicked, this, &WModiDilgPlain::mBttnSetting_clicked);
  connect(m_pCtrl, &NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain::sigTimeChanged, this,
          &WModiDilgPlain::mPlayCw_sigTimeChanged);
  uConnectChildren();
  m_pTimerOpen = new QTimer(this);
  m_pTimerOpen->setSingleShot(true);
  connect(m_pTimerOpen, &QTimer::timeout, this, &WModiDilgPlain::mTimerOpen_timeout);
}

int WModiDilgPlain::jGetActvPosMs() { return DilgFrameMs(m_pCw, m_ActvPos); }

int WModiDilgPlain::uInitActvPos() {
  // Sets the start position that uOpenCw left unmapped for mode 4. A finished import makes the
  // same call with true.
  m_pCtrl->iSeekToFirstUnbind(false);
  return 0;
}

void WModiDilgPlain::mPlayCw_sigTimeChanged(int, int) { emit sigCwChanged(true); }

void WModiDilgPlain::mBttnInfo_clicked() {
  VModiTrgtInfo dialog(m_pCw, this, Qt::Window);
  if (NmPrompt::ExecDialog(&dialog) == 2) emit sigCwChanged(false);
}

void WModiDilgPlain::mBttnSetting_clicked() {
  VSettingsPlain dialog(this, Qt::Window);
  NmPrompt::ExecDialog(&dialog);
}

void WModiDilgPlain::mBttnOpenPlainFile_clicked() {
  const QString path = NmPrompt::GetOpenFileName(this, QString(), QString(), "Any files (*);;text files (*.txt)");
  if (path.isEmpty()) return;
  m_FilePath = path;  // a path keeps its slashes here
  QString charset;
  if (NiDll::NiScribasLoader::PickFileCharset(this, m_FilePath, charset) != 0) return;
  m_Charset = charset;
  // The import starts from the timer, after this slot and its dialogs have returned. Choosing
  // again within the 10 ms restarts the timer, so only the later file is read.
  m_pTimerOpen->start(10);
}

void WModiDilgPlain::mTimerOpen_timeout() {
  // The file is read on a worker; the window keeps answering meanwhile.
  auto* import = findChild<TPlainImport*>(QString(), Qt::FindDirectChildrenOnly);
  // The importer is made on first use and found again as a direct child, so sigDone is not
  // connected twice; CancelImports searches for it in the same way.
  if (!import) {
    import = new TPlainImport(this);
    connect(import, &TPlainImport::sigDone, this, [this](int result) {
      if (result == 0) m_pCtrl->iSeekToFirstUnbind(true);
    });
  }
  import->Start(m_pCw, m_FilePath, m_Charset);
}

// The new frame has no courseware yet: the caller still has to call iSetCw and then iActivate. An
// unknown mode returns null before the window state is touched.
IModiFrame* CreateModiFrame(int mode, QWidget* parent) {
  IModiFrame* f = nullptr;
  switch (mode) {
    case 1: f = new WModiTrgtDilg(parent); break;
    case 2: f = new WModiTran(parent); break;
    case 3: f = new WModiPrgp(parent); break;
    case 4: f = new WModiDilgPlain(parent); break;
    default: return nullptr;
  }
  f->setWindowState(f->windowState() | Qt::WindowMaximized);
  return f;
}

}  // namespace NmModiFrame
