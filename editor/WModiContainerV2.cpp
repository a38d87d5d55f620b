/*
 * Runs the page that edits one courseware: a mode bar on top, a tool bar at the left and one frame
 * per mode, built when first needed. iOpenCw loads the files on a worker and shows the first
 * frame; mBttnMode_clicked later swaps frames after settling unsaved edits. Frames report edits
 * through sigCwChanged, and the undo, save and reload handlers keep the buttons in step with them.
 * m_bChanged says that memory may differ from disk, and m_bHistoryClean that undoing everything
 * brings back what the disk holds. File work goes through CAsideStep while the frame area is not
 * repainted.
 */
#include "editor/WModiContainerV2.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>
#include <cstdint>

#include "StavikIntf.h"
#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/ImageIcon.h"
#include "base/LangTable.h"
#include "base/PromptService.h"
#include "editor/ModiLog.h"
#include "editor/WModiFrames.h"
#include "options/IOption.h"
#include "shell/CErrorProcessing.h"
#include "shell/SaveErrorText.h"
#include "shell/CAsideStep.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

namespace NmModify {

namespace {

// Shared by all containers; null selects the DLL wrapper in Stavik().
NiDll::NiStavik::IStavik* (*g_StavikSource)() = nullptr;

NiDll::NiStavik::IStavik* Stavik() {
  return g_StavikSource ? g_StavikSource() : NiDll::NiStavik::CStavikDllWrapper::GetStavik();
}

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Puts no space between the text and the "Hotkey: " part, so the texts passed in end with their
// own spaces or tab. Without a hot key table the key part is empty.
QString HotKeyTip(const char* context, const char* text, int action) {
  const QString keys = NmAppBase::g_pHotKeys ? NmAppBase::g_pHotKeys->GetHotKeyText(action) : QString();
  return Tr(context, text) + Tr("QtAppBase", "Hotkey: ") + keys;
}

// The code is the key combined with its modifiers, as keyPressEvent builds it. Without a table no
// key matches.
bool IsKey(int action, int code) { return NmAppBase::g_pHotKeys && NmAppBase::g_pHotKeys->IsHotKey(action, code); }

QToolButton* TopButton(QWidget* parent, const QString& text, const QString& tip, const char* icon) {
  auto* b = new QToolButton(parent);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QFont f = b->font();
  f.setPointSize(12);
  f.setWeight(50);
  b->setFont(f);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(36, 36));
  b->setIcon(ImageIcon(icon));
  b->setText(text);
  b->setToolTip(tip);
  return b;
}

QToolButton* LeftButton(QWidget* parent, const QString& text, const QString& tip, const char* icon) {
  auto* b = new QToolButton(parent);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  b->setFixedSize(40, 36);
  b->setIconSize(QSize(30, 30));
  b->setIcon(ImageIcon(icon));
  b->setText(text);
  b->setToolTip(tip);
  // Nothing can be undone or saved on a new page; the first reported change enables the buttons.
  b->setEnabled(false);
  return b;
}

// The scroll area of the frame area: no frame, no focus, and the keys go on to the page.
class CFrameScroll : public QScrollArea {
 public:
  explicit CFrameScroll(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
  }

 protected:
  // QScrollArea would use the arrow and page keys for scrolling. Ignoring the event passes it up
  // the parents to WModiContainerV2::keyPressEvent.
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

}  // namespace

// Passing null goes back to the wrapper. The function is called anew at each use, so it must stay
// callable as long as pages can save.
void SetStavikSource(NiDll::NiStavik::IStavik* (*source)()) { g_StavikSource = source; }

// The order matters: both bars are built before uInitModeTable, which stores the mode buttons. No
// frame is created here, and the page still works as a shell when NewCwIfo gives null, since later
// steps test m_pCw.
WModiContainerV2::WModiContainerV2(QWidget* parent) : NiModify::IModiContainer(parent) {
  m_pCw = NewCwIfo();
  // Obtained from m_pCw and not deleted separately; it must not be used once m_pCw is gone.
  m_pModi = m_pCw ? m_pCw->getIntfModi() : nullptr;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  uInitModeBar();
  page->addWidget(m_pTopLayout->parentWidget());
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  page->addLayout(body, 1);
  uInitToolBar();
  body->addWidget(m_pLeftLayout->parentWidget());
  // Where the window is lower or narrower than the mode's frame needs, the frame scrolls here
  // and the bars stay in view.
  auto* scroll = new CFrameScroll(this);
  m_pFrameArea = new QWidget(scroll);
  m_pFrameLayout = new QHBoxLayout(m_pFrameArea);
  m_pFrameLayout->setSpacing(0);
  m_pFrameLayout->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(m_pFrameArea);
  body->addWidget(scroll, 1);
  uInitModeTable();
}

WModiContainerV2::~WModiContainerV2() {
  // The frames borrow the courseware: they go before it.
  delete m_pFrameArea;
  m_pFrameArea = nullptr;
  // The table holds only pointers. Its frames went with m_pFrameArea, and its buttons are children
  // of the top bar, which Qt deletes with the page.
  delete[] m_pModeTable;
  delete m_pCw;
}

void WModiContainerV2::uInitModeBar() {
  auto* top = new QFrame(this);
  top->setFrameShape(QFrame::Panel);
  top->setFrameShadow(QFrame::Raised);
  m_pTopLayout = new QHBoxLayout(top);
  // Thin above and below the buttons, so that a low window keeps its room for the frame.
  m_pTopLayout->setContentsMargins(6, 0, 6, 0);
  mBttnReturn = TopButton(top, Tr("Main", "Return"), Tr("Main", "Return to the main window "), "main_return.png");
  // The numbers 31, 32 and 33 are the actions that keyPressEvent tests for these modes; change
  // both places together or the tip names the wrong key.
  mBttnDilg = TopButton(top, Tr("Modify", "Dialog"), HotKeyTip("Main", "Modify the target language dialogues  ", 31),
                        "main_modify.png");
  mBttnTran = TopButton(top, Tr("Modify", "Translation"), HotKeyTip("Main", "Translation  ", 32), "main_modi_tran.png");
  mBttnPrgp = TopButton(top, Tr("Modify", "Paragraph"), HotKeyTip("Main", "Paragraphing  ", 33), "main_modi_prgp.png");
  mBttnPlain = TopButton(top, Tr("Modify", "Plain"), Tr("Main", "Plain"), "main_modi_plain.png");
  auto* line = new QFrame(top);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  m_pTopLayout->addWidget(mBttnReturn);
  m_pTopLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  m_pTopLayout->addWidget(line);
  m_pTopLayout->addWidget(mBttnDilg);
  m_pTopLayout->addWidget(mBttnTran);
  m_pTopLayout->addWidget(mBttnPrgp);
  m_pTopLayout->addWidget(mBttnPlain);
  m_pTopLayout->addStretch();
  // Only Return is connected here. The mode buttons report through m_pModeGroup, set up in
  // uInitModeTable.
  connect(mBttnReturn, &QToolButton::clicked, this, &WModiContainerV2::mBttnReturn_clicked);
}

void WModiContainerV2::uInitToolBar() {
  auto* left = new QFrame(this);
  left->setFrameShape(QFrame::Panel);
  left->setFrameShadow(QFrame::Raised);
  m_pLeftLayout = new QVBoxLayout(left);
  // Actions 39, 40 and 41 are tested again in keyPressEvent for undo, redo and save. Reload has no
  // key.
  mBttnUndo = LeftButton(left, Tr("TLrnModeModify", "Undo"),
                         HotKeyTip("TLrnModeModify", "Undo the latest modification.\t", 39), "common_undo.png");
  mBttnRedo = LeftButton(left, Tr("TLrnModeModify", "Redo"),
                         HotKeyTip("TLrnModeModify", "Redo the latest modification.\t", 40), "common_redo.png");
  mBttnReload = LeftButton(left, Tr("TLrnModeModify", "Reload"), Tr("TLrnModeModify", "Reload from hard disk"),
                           "common_reload.png");
  mBttnSave = LeftButton(left, Tr("TLrnModeModify", "Save"), HotKeyTip("TLrnModeModify", "Save to hard disk.  ", 41),
                         "common_save.png");
  m_pLeftLayout->addSpacing(10);
  m_pLeftLayout->addWidget(mBttnUndo);
  m_pLeftLayout->addWidget(mBttnRedo);
  m_pLeftLayout->addWidget(mBttnReload);
  m_pLeftLayout->addWidget(mBttnSave);
  m_pLeftLayout->addStretch();
  connect(mBttnUndo, &QToolButton::clicked, this, &WModiContainerV2::mBttnUndo_clicked);
  connect(mBttnRedo, &QToolButton::clicked, this, &WModiContainerV2::mBttnRedo_clicked);
  connect(mBttnReload, &QToolButton::clicked, this, &WModiContainerV2::mBttnReload_Clicked);
  connect(mBttnSave, &QToolButton::clicked, this, [this] { mBttnSave_Clicked(); });
}

void WModiContainerV2::uInitModeTable() {
  // Position and mode number differ: mode 3 sits at index 1 and mode 2 at index 2, so look entries
  // up by mode. Index 0, mode 1, is the fallback of uFindModeIndex. The frames stay null until
  // uMakeFrame fills them.
  m_pModeTable = new SModeItem[m_nModeCount]{
      {1, nullptr, mBttnDilg}, {3, nullptr, mBttnPrgp}, {2, nullptr, mBttnTran}, {4, nullptr, mBttnPlain}};
  m_pModeGroup = new QButtonGroup(this);
  // The buttons are not checkable, so the group only turns a click into a mode number. The pressed
  // look of the current mode is kept by hand with setDown.
  m_pModeGroup->setExclusive(false);
  m_pModeGroup->addButton(mBttnDilg, 1);
  m_pModeGroup->addButton(mBttnPrgp, 3);
  m_pModeGroup->addButton(mBttnTran, 2);
  m_pModeGroup->addButton(mBttnPlain, 4);
  connect(m_pModeGroup, &QButtonGroup::idClicked, this, &WModiContainerV2::mBttnMode_clicked);
}

// Gives null for an unknown mode and also for a mode whose frame has not been built yet.
NmModiFrame::IModiFrame* WModiContainerV2::Frame(int mode) const {
  for (int i = 0; i < m_nModeCount; ++i)
    if (m_pModeTable[i].mode == mode) return m_pModeTable[i].frame;
  return nullptr;
}

QToolButton* WModiContainerV2::ModeButton(int mode) const {
  for (int i = 0; i < m_nModeCount; ++i)
    if (m_pModeTable[i].mode == mode) return m_pModeTable[i].button;
  return nullptr;
}

// Switches all four together, for the moments when the pending edits are settled and no button may
// keep its earlier state.
void WModiContainerV2::uSetActions(bool on) {
  mBttnSave->setEnabled(on);
  mBttnReload->setEnabled(on);
  mBttnUndo->setEnabled(on);
  mBttnRedo->setEnabled(on);
}

// Call this only when the undo lists are empty and memory equals disk; mBttnUndo_clicked relies on
// both to declare the courseware unchanged.
void WModiContainerV2::uListsCleared() { m_bHistoryClean = true; }

// Loads the courseware and shows its first frame. A failed load is told in a box and disables the
// mode buttons, but a frame is still activated and the result is still 0, so callers cannot learn
// of the failure from it.
int WModiContainerV2::iOpenCw(const wchar_t* dirBaseName, int mode, int posMs) {
  m_Path = QString::fromWCharArray(dirBaseName ? dirBaseName : L"");
  const std::wstring path = m_Path.toStdWString();
  // Modes outside 1 to 4 open as mode 1; both 0 and 7 do.
  if (mode < 1 || mode > 4) mode = 1;
  // The files are read on a worker while the asked mode's frame is built here: the frame does not
  // touch the courseware until it is given it below.
  int rc = -1;
  NiCwIfo::CAsideStep loading;
  NiCwIfo::ICwIfo* cw = m_pCw;
  // The lambda holds its own copy of the path and a plain pointer, so the worker reads no member
  // of the page.
  if (cw) loading.Start([cw, path] { return cw->iLoadFromDirBaseName(path.c_str(), kCwLoad_Modi); }, uWaitText());
  const int built = uMakeFrame(uFindModeIndex(mode));
  // The frame area shows nothing of the courseware until the load has ended.
  m_pFrameArea->setUpdatesEnabled(false);
  // Waits for the worker to end. Without a courseware object rc stays -1 and the error branch
  // below is taken.
  if (cw) rc = loading.Finish(this);
  m_pFrameArea->setUpdatesEnabled(true);
  // Must follow Finish, since the frame may read the courseware from here on. built is -1 when the
  // frame already existed, and such a frame was given the courseware earlier.
  if (built >= 0) m_pModeTable[built].frame->iSetCw(m_pCw);
  const bool loaded = m_pCw && m_pCw->iGetIsLoaded();
  if (rc != 0 || !loaded) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 1, "iOpenCw", "courseware %s did not load: 0x%x\n", m_Path.toUtf8().constData(), rc);
    QString text = NiCwIfo::CErrorProcessing::GetErrorText(rc, m_Path);
    // A read-only courseware gets its own explanation in place of the text for rc; the bare path
    // is the last resort when the text is empty.
    if (m_pCw && m_pCw->iGetIsReadOnly()) text = NiCwIfo::CErrorProcessing::EditRefusedText(m_Path);
    if (text.isEmpty()) text = m_Path;
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"), text);
    for (int i = 0; i < m_nModeCount; ++i) m_pModeTable[i].button->setEnabled(false);
  }
  if (loaded) mode = uCheckPlainMode(mode);
  // The user may have just chosen plain mode. If mode 1 was asked and the answer was Yes, mode is
  // now 4: a second frame is built here, and the one for mode 1 stays hidden.
  int index = uGetModeIndex(mode);
  if (index < 0) index = 0;
  SModeItem& item = m_pModeTable[index];
  item.frame->iActivate(posMs);
  item.frame->show();
  item.button->setDown(true);
  m_pCurMode = &item;
  uListsCleared();
  return 0;
}

// Tells whether a save has succeeded on this page. Later edits do not reset m_nSaved, so true does
// not mean that memory equals disk.
bool WModiContainerV2::iIsCwSaved() { return m_nSaved == 1; }

QString WModiContainerV2::uWaitText() const {
  return Tr("Modify", "Waiting for the files of \"%1\" (another Tellimor may be saving it, or its disk is slow).")
      .arg(m_Path);
}

// Runs one file step off the page's thread and returns its result. The step must not touch
// widgets. Painting is on again before the return, so callers can show a box at once.
int WModiContainerV2::uAside(std::function<int()> step) {
  // The frames do not draw from the courseware while the worker reads or writes it.
  m_pFrameArea->setUpdatesEnabled(false);
  const int rc = NiCwIfo::CAsideStep::Run(std::move(step), uWaitText(), this);
  m_pFrameArea->setUpdatesEnabled(true);
  return rc;
}

// Returns the mode to use, not whether a switch is needed. Mode 4 passes without a question, and
// so does any mode when all dialogues are valid or there is no target interface; only a Yes turns
// another mode into 4.
int WModiContainerV2::uCheckPlainMode(int mode) {
  if (mode == 4) return 4;
  NiCwIfo::ICwIfoTrgt* trgt = m_pCw ? m_pCw->getIntfTrgt() : nullptr;
  if (!trgt || trgt->iGetAllDilgIsValid()) return mode;
  const auto answer = NmPrompt::ShowBox(
      this, QMessageBox::Information, Tr("QtAppBase", "Information"),
      Tr("Modify", "There are dialogues which are not bound. \n Go to the plain text mode?"),
      QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes ? 4 : mode;
}

// An unknown mode gives 0, the same answer as mode 1, so the result is always a usable index.
int WModiContainerV2::uFindModeIndex(int mode) const {
  for (int i = 0; i < m_nModeCount; ++i)
    if (m_pModeTable[i].mode == mode) return i;
  return 0;
}

// Returns the index for a newly built frame and -1 for one that exists, which keeps the signal
// connected once per frame. It does not hand over the courseware: the caller must call iSetCw when
// no worker is using it.
int WModiContainerV2::uMakeFrame(int index) {
  SModeItem& item = m_pModeTable[index];
  if (item.frame) return -1;
  item.frame = NmModiFrame::CreateModiFrame(item.mode, m_pFrameArea);
  m_pFrameLayout->addWidget(item.frame);
  item.frame->hide();
  connect(item.frame, &NmModiFrame::IModiFrame::sigCwChanged, this, &WModiContainerV2::mModiFrame_sigCwChanged);
  return index;
}

// Builds the frame at first use and gives it the courseware at once, so it must not run during a
// load. That is why iOpenCw calls uMakeFrame itself while its worker is busy.
int WModiContainerV2::uGetModeIndex(int mode) {
  if (mode >= 5) return 0;
  const int index = uFindModeIndex(mode);
  if (uMakeFrame(index) >= 0) m_pModeTable[index].frame->iSetCw(m_pCw);
  return index;
}

// Reached from the mode buttons and from the hot keys. Unsaved edits are settled first, then the
// plain-mode question is asked, and only then are the frames swapped; a failed save or a Cancel
// leaves the current mode as it was.
void WModiContainerV2::mBttnMode_clicked(int aMode) {
  if (aMode > 4 || aMode < 1) aMode = 1;
  if (!m_pCurMode) return;
  if (m_pCw && m_pCw->iGetIsLoaded() && m_bChanged) {
    const auto answer = NmPrompt::ShowBox(this, QMessageBox::Question, Tr("QtAppBase", "Question"),
                                          Tr("Modify", "The courseware has changed. Save it to the hard disk?"),
                                          QMessageBox::Save | QMessageBox::No | QMessageBox::Cancel,
                                          QMessageBox::Save);
    if (answer == QMessageBox::Save) {
      if (uSaveCw() != 0) {
        // Qt raises a button when the mouse is released, so a click on the current mode's own
        // button would leave it up. Each way out that keeps the mode presses it again.
        m_pCurMode->button->setDown(true);
        return;
      }
      m_nSaved = 1;
    } else if (answer == QMessageBox::No) {
      NiCwIfo::ICwIfo* cw = m_pCw;
      // No means dropping the edits, so the files are read again; otherwise the next frame would
      // show them as if they were saved.
      uAside([cw] { return cw->iReload(); });
    } else {
      m_pCurMode->button->setDown(true);
      return;
    }
    m_bChanged = false;
    uSetActions(false);
  }
  // Asked after the save or reload, because a reload can change which dialogues are bound.
  const int target = (m_pCw && m_pCw->iGetIsLoaded()) ? uCheckPlainMode(aMode) : aMode;
  // In mode 4, a click on mode 1 answered with Yes gives target 4 again, so the frame stays.
  if (target == m_pCurMode->mode) {
    m_pCurMode->button->setDown(true);
  } else {
    MODI_LOG(NmDbg::kDbgLvl_Dbg, 1, "mBttnMode_clicked", "Change from %d to %d\n", m_pCurMode->mode, target);
    int index = uGetModeIndex(target);
    if (index < 0) index = 0;
    SModeItem* old = m_pCurMode;
    old->frame->iDeActivate();
    old->frame->hide();
    old->button->setDown(false);
    // The position in milliseconds passes from the old frame to the new one, so the user stays at
    // the same place in the courseware.
    const int pos = old->frame->jGetActvPosMs();
    SModeItem& item = m_pModeTable[index];
    item.frame->iActivate(pos);
    item.frame->show();
    item.button->setDown(true);
    m_pCurMode = &item;
  }
  uSetActions(false);
  m_bChanged = false;
  // The lists are cleared even when the mode stayed the same: an undo does not reach back past a
  // mode click. Memory equals disk by now, which uListsCleared requires.
  if (m_pModi) m_pModi->iClearUndoRedoList();
  uListsCleared();
}

void WModiContainerV2::mModiFrame_sigCwChanged(bool a_bUndoable) {
  m_bChanged = true;
  if (a_bUndoable) {
    mBttnSave->setEnabled(true);
    mBttnReload->setEnabled(true);
    mBttnUndo->setEnabled(true);
    // A new edit leaves nothing to redo.
    mBttnRedo->setEnabled(false);
  } else {
    mBttnSave->setEnabled(true);
    // This change is not in the undo list, so undoing everything would not remove it and must not
    // be taken as unchanged.
    m_bHistoryClean = false;
  }
}

void WModiContainerV2::mBttnUndo_clicked() {
  // The tool buttons take no focus, so without this a field in the frame would keep it during the
  // step.
  setFocus(Qt::OtherFocusReason);
  if (!m_pModi || !m_pCurMode) return;
  bool more = true;
  int ms = -1;
  if (m_pModi->iUndo(&more, &ms) != 0) return;
  // iUndo fills ms, and the frame is moved to that position so the undone place comes into view.
  m_pCurMode->frame->iUpdateActvPos(&ms);
  mBttnUndo->setEnabled(more);
  mBttnRedo->setEnabled(true);
  // After a load and two undoable edits, the first Undo leaves more true and the courseware
  // changed; the second makes more false and clears the change. After a save the flag is false, so
  // the same second Undo still counts as a change.
  if (!more && m_bHistoryClean) {
    // Back where the lists started, and nothing was written since: memory equals disk.
    m_bChanged = false;
    mBttnSave->setEnabled(false);
  } else {
    m_bChanged = true;
    mBttnSave->setEnabled(true);
    mBttnReload->setEnabled(true);
  }
}

void WModiContainerV2::mBttnRedo_clicked() {
  setFocus(Qt::OtherFocusReason);
  if (!m_pModi || !m_pCurMode) return;
  bool more = true;
  int ms = -1;
  if (m_pModi->iRedo(&more, &ms) != 0) return;
  m_pCurMode->frame->iUpdateActvPos(&ms);
  mBttnRedo->setEnabled(more);
  mBttnUndo->setEnabled(true);
  mBttnSave->setEnabled(true);
  mBttnReload->setEnabled(true);
  // A redo always counts as a change, even when it leads back to the state last saved.
  m_bChanged = true;
}

// Writes the files and returns 0 or the error, after telling the user. It leaves m_bChanged,
// m_nSaved and the buttons alone, so callers update them on success.
int WModiContainerV2::uSaveCw() {
  if (!m_pCw) return -1;
  if (m_pCurMode && m_pCurMode->mode == 2) {
    NiCwIfo::ICwIfoNatv* natv = m_pCw->getIntfNatv();
    int level = 0;
    // In mode 2, a native language for which the table gives no level is replaced by the one from
    // the options. This must come before the write to reach the files.
    if (natv && NmAppBase::NmLang::CLangCodeTable::GetLevel(natv->iGetLang(), &level) != 0) {
      const char* lang = nullptr;
      if (g_pOption && g_pOption->iGetText("Lang/Native Language", &lang) == 0 && lang) natv->iSetLang(lang);
    }
  }
  NiCwIfo::ICwIfo* cw = m_pCw;
  const int rc = uAside([cw] { return cw->iUpdateToFiles(); });
  if (rc != 0) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 1, "uSaveCw", "save of %s failed: 0x%x\n", m_Path.toUtf8().constData(), rc);
    const wchar_t* file = nullptr;
    const int err = m_pCw->iGetSaveError(&file);
    const QString text = Tr("WModiContainer", "Your changes to \"%1\" were not saved.").arg(m_Path) + '\n' +
                         NiCwIfo::CErrorProcessing::SaveErrorText(rc, m_Path, err,
                                                                 file ? QString::fromWCharArray(file) : QString());
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"), text);
    // What the disk holds now is not known: an Undo to the start of the lists is still a change.
    m_bHistoryClean = false;
    return rc;
  }
  // The disk now holds the edits, so the start of the undo lists no longer matches it.
  m_bHistoryClean = false;
  if (NiDll::NiStavik::IStavik* stavik = Stavik()) {
    const wchar_t* name = m_pCw->iGetDirBaseName();
    // The courseware's own name is preferred, with the opened path as fallback. It is copied into
    // a string that lives through the call.
    const std::wstring full = name ? std::wstring(name) : m_Path.toStdWString();
    stavik->iRefreshCwUploadStatus(full.c_str());
  }
  return 0;
}

// True only after a successful save, which mBttnReturn_clicked needs before it leaves. On failure
// the change flag and the buttons stay, so the user can try again.
bool WModiContainerV2::mBttnSave_Clicked() {
  setFocus(Qt::OtherFocusReason);
  if (uSaveCw() != 0) return false;
  m_bChanged = false;
  // The undo and redo lists stay, and so do their buttons: an Undo after the save is an edit.
  mBttnSave->setEnabled(false);
  mBttnReload->setEnabled(false);
  m_nSaved = 1;
  return true;
}

void WModiContainerV2::mBttnReload_Clicked() {
  setFocus(Qt::OtherFocusReason);
  // An Undo back to the clean start clears m_bChanged but leaves Reload enabled. There is nothing
  // to fetch then, so no question is asked.
  if (!m_bChanged) {
    uSetActions(false);
    return;
  }
  if (NmPrompt::ShowBox(this, QMessageBox::Question, Tr("QtAppBase", "Question"),
                        Tr("Modify", "The courseware has changed. Load it from the hard disk and lose the changes?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::No)
    return;
  // Taken before the reload and handed back after it, so the frame returns to the same place.
  int pos = m_pCurMode ? m_pCurMode->frame->jGetActvPosMs() : 0;
  NiCwIfo::ICwIfo* cw = m_pCw;
  uAside([cw] { return cw->iReload(); });
  if (m_pCurMode) m_pCurMode->frame->iUpdateActvPos(&pos);
  uSetActions(false);
  m_bChanged = false;
  if (m_pModi) m_pModi->iClearUndoRedoList();
  uListsCleared();
}

// Leaves at once when nothing changed. Yes leaves only if the save worked, No leaves without
// writing, and Cancel stays on the page.
void WModiContainerV2::mBttnReturn_clicked() {
  if (!m_bChanged) {
    emit sigReturn();
    return;
  }
  const auto answer = NmPrompt::ShowBox(this, QMessageBox::Information, Tr("QtAppBase", "Info"),
                                        Tr("Modify", "The courseware has changed. Save it before closing?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                        QMessageBox::Yes);
  if (answer == QMessageBox::Yes) {
    if (mBttnSave_Clicked()) emit sigReturn();
  } else if (answer == QMessageBox::No) {
    emit sigReturn();
  }
}

void WModiContainerV2::keyPressEvent(QKeyEvent* event) {
  MODI_LOG(NmDbg::kDbgLvl_Dbg, 0, "keyPressEvent", "+++\n");
  // Until a courseware is loaded and a mode is active, keys are swallowed here.
  if (!m_pCw || !m_pCw->iGetIsLoaded() || !m_pCurMode) return;
  // Key and modifiers share one number: Ctrl+S is 0x53 with 0x04000000, giving 0x04000053.
  const int code = event->key() | static_cast<int>(event->modifiers());
  if (IsKey(31, code)) {
    mBttnMode_clicked(1);
  } else if (IsKey(32, code)) {
    mBttnMode_clicked(2);
  } else if (IsKey(33, code)) {
    mBttnMode_clicked(3);
  } else if (IsKey(39, code)) {
    // A hot key does not pass through the button, so its enabled state is tested here; otherwise a
    // key could undo, redo or save when the button forbids it.
    if (mBttnUndo->isEnabled()) mBttnUndo_clicked();
  } else if (IsKey(40, code)) {
    if (mBttnRedo->isEnabled()) mBttnRedo_clicked();
  } else if (IsKey(41, code)) {
    if (mBttnSave->isEnabled()) mBttnSave_Clicked();
  } else {
    // Keys that match no action belong to the visible frame, which receives the original event.
    m_pCurMode->frame->iKeyPressEvent(event);
  }
}

}  // namespace NmModify

namespace NiModify {

IModiContainer* CreateModiContainer(QWidget* parent) {
  auto* page = new NmModify::WModiContainerV2(parent);
  // Adds the maximised bit and keeps the other window states. The page is not shown here; the
  // caller does that.
  page->setWindowState(page->windowState() | Qt::WindowMaximized);
  return page;
}

}  // namespace NiModify
