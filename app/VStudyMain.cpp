#include "app/VStudyMain.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "AppCwIfo.h"
#include "app/HeldResizes.h"
#include "StavikIntf.h"
#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "editor/IModiContainer.h"
#include "options/IOption.h"
#include "platform/PlatformEntry.h"
#include "platform/PlatformFile.h"
#include "shell/AppSetting.h"
#include "shell/CErrorProcessing.h"
#include "shell/SaveErrorText.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CStavikUtils.h"
#include "shell/CAsideStep.h"
#include "shell/CwPlace.h"
#include "shell/CwIfoDlls.h"
#include "shell/VStatusBar.h"
#include "study/ILrnModeFrame.h"
#include "translator/ICwTranslator.h"
#include "views/ICwSplitter.h"

namespace UIMain {

namespace {

const char* const kOptAutoPlayRun = "Study/Auto Play When App Run";
const char* const kOptAutoPlayOpened = "Study/Auto Play When Opened";
const char* const kOptAutoTranslate = "Google/Auto Translate";
const int kTranslateDelayMs = 1000;

QString Main(const char* text) { return QCoreApplication::translate("Main", text); }

QString HotKeyText(int action) {
  if (!NmAppBase::g_pHotKeys) return QString();
  return QCoreApplication::translate("QtAppBase", "Hotkey: ") +
         NmAppBase::g_pHotKeys->GetHotKeyText(action);
}

QString CorruptText() {
  return QCoreApplication::translate(
      "WFormMain", "This courseware does not exist or is corrupt.\nPlease open another material!");
}

// What a load or save that takes long waits for.
QString OpeningText(const QString& name) {
  return QCoreApplication::translate("WFormMain", "Opening \"%1\" ...\nWaiting for its files (another Tellimor may be "
                                                  "saving it, or its disk is slow).")
      .arg(name);
}

QString SavingText(const QString& name) { return NiCwIfo::SavingWaitText(name); }

// Thrown inside the open at start at each failed step.
struct EnErrorTmp {};

bool SameCw(const std::wstring& open, const QString& other) {
  return !open.empty() && QString::fromStdWString(open) == other;
}

}  // namespace

bool OptionIsTrue(const char* key) {
  bool value = false;
  if (!g_pOption || g_pOption->iGetBool(key, &value) != 0) return false;
  return value;
}

VStudyMain::VStudyMain(IStatusIndicator* indicator, QWidget* parent)
    : QWidget(parent), m_pIndicator(indicator), m_pCwIfo(NewCwIfo()) {
  const QString images = GetImagesDir();
  m_pBttnExten = new QToolButton(this);
  m_pBttnExten->setText(Main("Exten"));
  m_pBttnExten->setToolTip(Main("Enter extensive listening mode  ") + HotKeyText(1));
  m_pBttnExten->setIcon(QIcon(images + "main_extn.png"));
  m_pBttnListen = new QToolButton(this);
  m_pBttnListen->setText(Main("Listen"));
  m_pBttnListen->setToolTip(Main("Enter intensive listening mode  ") + HotKeyText(2));
  m_pBttnListen->setIcon(QIcon(images + "main_lstn.png"));

  m_pMenuModify = new QMenu(this);
  m_pActModiTrgt = new QAction(QIcon(images + "main_modify.png"), Main("Modify Target Language"), this);
  m_pActModiTrgt->setToolTip(Main("Enter target dialogue modification mode  ") + HotKeyText(31));
  m_pActModiPlain = new QAction(QIcon(images + "main_modi_plain.png"), Main("Plain Text"), this);
  m_pActModiPlain->setToolTip(Main("Enter plain text modification mode  "));
  m_pActModiTran = new QAction(QIcon(images + "main_modi_tran.png"), Main("Translating"), this);
  m_pActModiTran->setToolTip(Main("Enter translation modification mode  ") + HotKeyText(32));
  m_pActModiPrgp = new QAction(QIcon(images + "main_modi_prgp.png"), Main("Paragraphing"), this);
  m_pActModiPrgp->setToolTip(Main("Enter paragraphing modification mode  ") + HotKeyText(33));
  m_pActSplit = new QAction(Main("Split"), this);
  m_pActSplit->setToolTip(Main("Split the courseware  "));
  QFont font = m_pActModiTrgt->font();
  font.setPointSize(12);
  for (QAction* action : {m_pActModiTrgt, m_pActModiPlain, m_pActModiTran, m_pActModiPrgp, m_pActSplit})
    action->setFont(font);
  m_pMenuModify->addAction(m_pActModiTrgt);
  m_pMenuModify->addAction(m_pActModiPlain);
  m_pMenuModify->addAction(m_pActModiTran);
  m_pMenuModify->addAction(m_pActModiPrgp);
  m_pMenuModify->addSeparator();
  m_pMenuModify->addAction(m_pActSplit);

  m_pBttnModify = new QToolButton(this);
  m_pBttnModify->setText(Main("Modify"));
  m_pBttnModify->setToolTip(Main("Enter modification mode  "));
  m_pBttnModify->setIcon(QIcon(images + "main_modify.png"));
  m_pBttnModify->setPopupMode(QToolButton::InstantPopup);
  m_pBttnModify->setMenu(m_pMenuModify);

  m_pGroup = new QButtonGroup(this);
  m_pGroup->addButton(m_pBttnExten, 0);
  m_pGroup->addButton(m_pBttnListen, 1);
  connect(m_pGroup, &QButtonGroup::idClicked, this, &VStudyMain::mBttnLrnMode_Click);

  m_pStack = new QStackedWidget(this);
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pStack);

  connect(m_pBttnModify, &QToolButton::triggered, this, &VStudyMain::mBttnModify_triggered);
}

VStudyMain::~VStudyMain() {
  delete m_pCwIfo;
  delete m_pTranslator;
}

NmLrnMode::ILrnModeFrame* VStudyMain::CurrentFrame() const {
  return m_iCurMode < 0 ? nullptr : m_LrnModes[m_iCurMode].frame;
}

int VStudyMain::CurrentMode() const { return m_iCurMode < 0 ? -1 : m_LrnModes[m_iCurMode].mode; }

void VStudyMain::aRunWhenIdle(std::function<void()> step) {
  if (IsBusy()) {
    // A learner's action does not wait for a translation run: the run ends within a second.
    aAbortTranslation();
    m_Pending = std::move(step);
    return;
  }
  step();
}

void VStudyMain::aRunPending() {
  if (IsBusy() || !m_Pending) return;
  std::function<void()> step = std::move(m_Pending);
  m_Pending = nullptr;
  step();
}

void VStudyMain::aPlayIfOption(const char* key, NmLrnMode::ILrnModeFrame* frame) {
  if (frame && OptionIsTrue(key)) frame->iCtrlPlay(false);
}

void VStudyMain::aShowCorrupt() {
  if (m_pIndicator) m_pIndicator->SetText(CorruptText());
  if (!m_pCwIfo->iGetIsLoaded()) emit sigCwClosed();
}

bool VStudyMain::aRefuseWithoutAudio() {
  const wchar_t* audio = nullptr;
  if (!m_pCwIfo->iGetIsLoaded() || !m_pCwIfo->iGetAudioFile(&audio) || !audio || !*audio) return false;
  const QString path = QString::fromWCharArray(audio);
  NmPlatform::SEntryInfo entry;
  if (NmPlatform::ProbeEntry(path.toUtf8().toStdString(), true, &entry) == 0 && entry.regular) return false;
  NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::aRefuseWithoutAudio",
         "Audio file missing: %s\n", path.toUtf8().constData());
  m_pCwIfo->iUnload();
  m_bAudioMissing = true;
  aEnableLrnModeBttns(false);
  emit sigCwClosed();
  if (m_pIndicator)
    m_pIndicator->SetText(QCoreApplication::translate("WFormMain", "The audio file of this courseware is missing."));
  NmPrompt::ShowBox(
      this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Warning"),
      QCoreApplication::translate("WFormMain",
                                  "The audio file of this courseware cannot be found:\n  \"%1\"\n\n"
                                  "Put the audio file back at that path and open the courseware again, "
                                  "or make the courseware again from its recording.")
          .arg(path),
      QMessageBox::Ok, QMessageBox::Ok);
  return true;
}

int VStudyMain::aFindOrCreateLrnMode(int mode) {
  for (size_t i = 0; i < m_LrnModes.size(); ++i)
    if (m_LrnModes[i].mode == mode) return static_cast<int>(i);
  if (mode != 0 && mode != 1) return -1;
  NmLrnMode::ILrnModeFrame* frame = NmLrnMode::CreateLrnModeFrame(mode, this);
  int pos = -1;
  if (frame) {
    pos = m_pStack->addWidget(frame);
    frame->iSetCw(m_pCwIfo);
    frame->iSetSetting(g_pSetting);
    connect(frame, &NmLrnMode::ILrnModeFrame::sigLrnModeCwEnded, this,
            &VStudyMain::mLrnMode_sigLrnModeCwEnded);
  }
  m_LrnModes.push_back({mode, pos, frame, mode == 0 ? m_pBttnExten : m_pBttnListen});
  return static_cast<int>(m_LrnModes.size()) - 1;
}

int VStudyMain::vOpen_LoadCw(const wchar_t* dirBaseName, bool aside) {
  if (m_pCwIfo->iGetIsLoaded())
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::vOpen_LoadCw",
           "Cw not closed before open a new one!\n");
  if (!dirBaseName || !*dirBaseName) return -1;
  m_bAudioMissing = false;
  m_bCwReadOnly = false;
  NiCwIfo::ICwIfo* cw = m_pCwIfo;
  const std::function<int()> load = [cw, dirBaseName] {
    return cw->iLoadFromDirBaseName(dirBaseName, kCwLoad_Lrn);
  };
  const QString shown = QString::fromWCharArray(dirBaseName);
  const int code = aside ? uLoadAside(load, OpeningText(shown)) : load();
  if (code != 0) {
    if (!aShowReadError(code)) NiCwIfo::CErrorProcessing::ShowError(code, QString::fromWCharArray(dirBaseName), this);
    return -1;
  }
  // Studied as it is where the load found it cannot be written: nothing is saved, and the open
  // says so; the answer holds for this opening.
  m_bCwReadOnly = m_pCwIfo->iGetIsReadOnly();
  aTellPrivKeptAsBad();
  return 0;
}

void VStudyMain::aTellPrivKeptAsBad() {
  const wchar_t* bad = nullptr;
  if (!m_pCwIfo->iGetPrivKeptAsBad(&bad) || !bad || !*bad) return;
  const QString name = QFileInfo(QString::fromWCharArray(bad)).fileName();
  const QString cw = QString::fromWCharArray(m_pCwIfo->iGetBaseName());
  NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Warning"),
                    QCoreApplication::translate("WFormMain",
                                                "The learning history of the courseware \"%1\" was damaged. It was "
                                                "kept as \"%2\", and learning starts again.")
                        .arg(cw, name),
                    QMessageBox::Ok, QMessageBox::Ok);
}

bool VStudyMain::aShowReadError(int code) {
  if (code != kCwErr_TrgtUnreadable && code != kCwErr_NatvUnreadable && code != kCwErr_PrivUnreadable) return false;
  const wchar_t* file = nullptr;
  const int err = m_pCwIfo->iGetLoadReadError(&file);
  if (err == 0 || !file || !*file) return false;
  // The system's reason, inside the sentence.
  QString reason = QString::fromStdString(NmPlatform::SystemErrorText(err));
  if (reason.size() > 1 && reason[0].isUpper() && reason[1].isLower()) reason[0] = reason[0].toLower();
  QString path = QString::fromWCharArray(file);
  // A folder that could not be listed is named with a trailing "/".
  const bool folder = path.size() > 1 && path.endsWith('/');
  if (folder) path.chop(1);
  const QString text =
      folder ? QCoreApplication::translate("WFormMain",
                                           "The folder \"%1\" of the courseware could not be read: %2.\n\n"
                                           "Nothing of the courseware was changed. Check the disk or the "
                                           "medium it is on, and open the courseware again.")
             : QCoreApplication::translate("WFormMain",
                                           "The file \"%1\" could not be read: %2.\n\n"
                                           "Nothing of the courseware was changed. Check the disk or the "
                                           "medium it is on, and open the courseware again.");
  NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                    text.arg(path, reason), QMessageBox::Ok, QMessageBox::Ok);
  return true;
}

int VStudyMain::uLoadAside(const std::function<int()>& load, const QString& busyText) {
  int code = -1;
  uHeld([&] { code = NiCwIfo::CAsideStep::Run(load, busyText, this); });
  return code;
}

void VStudyMain::uFrameStep(const std::function<void()>& step) {
  // A frame's close or leave saves the courseware on the worker, the loop serving events.
  uHeld(step);
  // What was asked meanwhile runs once the page's step is over.
  if (!m_bLoading && m_Pending) QTimer::singleShot(0, this, [this] { aRunPending(); });
}

void VStudyMain::uHeld(const std::function<void()>& step) {
  // Nothing may read the courseware object while the worker fills or writes it: the frames draw
  // nothing until the step has ended, the translation timer waits, and the page's steps are
  // deferred.
  const bool timerOn = m_pTimerTranslator && m_pTimerTranslator->isActive();
  const int timerLeft = timerOn ? m_pTimerTranslator->remainingTime() : 0;
  if (timerOn) m_pTimerTranslator->stop();
  const bool updates = m_pStack->updatesEnabled();
  m_pStack->setUpdatesEnabled(false);
  const bool wasLoading = m_bLoading;
  m_bLoading = true;
  // A shown page's views still take the window's resize events, and some redraw from the
  // courseware in them: those wait for the load's end.
  std::unique_ptr<CHeldResizes> resizes;
  if (m_pStack->isVisible()) resizes.reset(new CHeldResizes(m_pStack));

  step();

  m_bLoading = wasLoading;
  resizes.reset();
  m_pStack->setUpdatesEnabled(updates);
  if (timerOn) m_pTimerTranslator->start(timerLeft > 0 ? timerLeft : 0);
  aRememberWhenIdle();
}

void VStudyMain::aSaveAndUnloadCw() {
  if (!m_pCwIfo->iGetIsLoaded()) return;
  aSaveCw();
  m_pCwIfo->iUnload();
}

void VStudyMain::aSaveCw() {
  if (m_bCwReadOnly) return;
  const QString name = QString::fromStdWString(aGetCwDirBaseName());
  NiCwIfo::ICwIfo* cw = m_pCwIfo;
  // A save with room writes what was kept of coursewares left after failed saves too; one that
  // still fails stays kept, its failure told before.
  const int code = uLoadAside(
      [cw] {
        const int r = cw->iUpdateToFiles();
        if (r == 0) NiCwIfo::SaveKeptLearning(cw);
        return r;
      },
      SavingText(name));
  // Told once per run of failures, whoever asked the saves: every later switch away from it fails
  // the same way. The next failure after a save that succeeded starts a new run.
  const bool first = NiCwIfo::LearningSaveFailureFirstOfRun(code, cw);
  if (code == 0) return;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::aSaveCw",
         "Cw not saved (%d, errno %d): %s\n", code, m_pCwIfo->iGetSaveError(nullptr), name.toUtf8().constData());
  if (!first) return;
  const QString text = NiCwIfo::LearningSaveFailureText(code, m_pCwIfo);
  NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Warning"), text,
                    QMessageBox::Ok, QMessageBox::Ok);
}

int VStudyMain::aAskPlainTextMode() {
  NiCwIfo::ICwIfoTrgt* trgt = m_pCwIfo->getIntfTrgt();
  if (!trgt || trgt->iGetAllDilgIsValid()) return 0;
  const QMessageBox::StandardButton answer = NmPrompt::ShowBox(
      this, QMessageBox::Information, QCoreApplication::translate("QtAppBase", "Information"),
      QCoreApplication::translate("Modify",
                                  "There are dialogues which are not bound. \n Open it in plain text mode?"),
      QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes ? 4 : 0;
}

void VStudyMain::aEnableLrnModeBttns(bool on) {
  m_pBttnExten->setEnabled(on);
  m_pBttnListen->setEnabled(on);
  m_pBttnModify->setEnabled(on);
  if (on && m_iCurMode >= 0) m_LrnModes[m_iCurMode].button->setDown(true);
}

std::wstring VStudyMain::aGetCwDirBaseName() {
  if (!m_pCwIfo->iGetIsLoaded()) return std::wstring();
  const wchar_t* name = m_pCwIfo->iGetDirBaseName();
  return name ? std::wstring(name) : std::wstring();
}

int VStudyMain::aOpenUI() {
  int index = aFindOrCreateLrnMode(g_pSettingGlbl ? g_pSettingGlbl->GetLrnMode() : 0);
  if (index < 0) {
    index = 0;
    if (m_LrnModes.empty()) aFindOrCreateLrnMode(0);
  }
  m_iCurMode = index;
  SLrnModeItem& item = m_LrnModes[m_iCurMode];
  if (item.frame) m_pStack->setCurrentWidget(item.frame);
  item.button->setDown(true);

  try {
    const char* remembered = g_pSettingGlbl ? g_pSettingGlbl->GetLrnMtrl() : "";
    const std::wstring relName = QString::fromUtf8(remembered ? remembered : "").toStdWString();
    NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
    if (!mgr) throw EnErrorTmp();
    // The look-up waits for the library's first reading: on the worker, the window serving its
    // events. An empty or unknown name is no failure yet: the libraries may hold exactly one
    // courseware, or none, which the look-up tells apart. Only copies of the names leave it.
    std::wstring name;
    int which = -1;
    uLoadAside(
        [&] {
          QString candidate;
          if (!relName.empty()) mgr->iCopyItemNames(relName.c_str(), true, true, &candidate, nullptr);
          which = NiDll::NiStavik::CStavikUtils::FindCwToOpen(mgr, candidate.toStdWString().c_str(), &name);
          return 0;
        },
        QCoreApplication::translate("WFormMain", "Reading the library of coursewares…"));
    if (which == 1) {
      if (m_pIndicator)
        m_pIndicator->SetText(QCoreApplication::translate(
            "WFormMain",
            "No learning courseware exists.\nPlease download courseware from our web site or "
            "create new courseware."));
      throw EnErrorTmp();
    }
    if (which != 0) throw EnErrorTmp();
    if (name.empty() || vOpen_LoadCw(name.c_str(), true) != 0 || aRefuseWithoutAudio()) throw EnErrorTmp();
    if (aAskPlainTextMode() == 4) {
      aOpenEditor(4);
      return 0;
    }
    NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
    if (frame && frame->iActivate() == 0) {
      aEnableLrnModeBttns(true);
      aPlayIfOption(kOptAutoPlayRun, frame);
    } else {
      aEnableLrnModeBttns(false);
    }
    const wchar_t* base = m_pCwIfo->iGetBaseName();
    emit sigCwOpened(QString::fromStdWString(name), QString::fromWCharArray(base ? base : L""));
    aStartTranslationTimer();
    return 0;
  } catch (...) {
    if (NmLrnMode::ILrnModeFrame* frame = CurrentFrame()) frame->iActivate();
    aEnableLrnModeBttns(false);
    return -1;
  }
}

std::wstring VStudyMain::aGetCwToShow() {
  const std::wstring open = aGetCwDirBaseName();
  if (!open.empty() || m_bAudioMissing) return open;
  NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  if (!mgr) return std::wstring();
  const char* remembered = g_pSettingGlbl ? g_pSettingGlbl->GetLrnMtrl() : "";
  const std::wstring relName = QString::fromUtf8(remembered ? remembered : "").toStdWString();
  // Answered from what the library has read: the window never waits for its reading.
  QString found;
  if (!relName.empty() &&
      mgr->iCopyItemNames(relName.c_str(), true, false, &found, nullptr) == NiDll::NiStavik::kItemType_Cw &&
      !found.isEmpty())
    return found.toStdWString();
  std::wstring only;
  if (NiDll::NiStavik::CStavikUtils::FindCwToOpen(mgr, L"", &only, false) == 0 && !only.empty()) return only;
  return std::wstring();
}

void VStudyMain::aRememberOpenCw() { aRememberCw(QString::fromStdWString(aGetCwDirBaseName())); }

void VStudyMain::aRememberCw(const QString& fullName) {
  NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  if (!mgr || fullName.isEmpty() || !g_pSettingGlbl || !g_pSetting) return;
  QString rel;
  // Never waited for: a library still being read keeps what was remembered until it is read.
  if (mgr->iCopyItemNames(fullName.toStdWString().c_str(), false, false, nullptr, &rel) < 0 || rel.isEmpty()) {
    aKeepForRead(fullName);
    return;
  }
  m_RememberWhenRead.clear();
  const QByteArray name = rel.toUtf8();
  const char* remembered = g_pSettingGlbl->GetLrnMtrl();
  if (remembered && name == remembered) return;
  g_pSettingGlbl->SetLrnMtrl(name.constData());
  // Written on the worker: a slow disk does not hold the window.
  if (uLoadAside([] { return g_pSetting->UpdateToSettingFile(); }, QString()) != 0)
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::aRememberCw",
           "The settings file was not written: %s\n", name.constData());
}

void VStudyMain::aKeepForRead(const QString& fullName) {
  NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  // Read already: the manager does not know it, and nothing changes.
  if (!mgr || mgr->iWhenRead(this, "mStavik_read")) {
    m_RememberWhenRead.clear();
    return;
  }
  m_RememberWhenRead = fullName;
}

void VStudyMain::mStavik_read() {
  if (m_RememberWhenRead.isEmpty()) return;
  if (IsBusy()) {
    m_bReadWhileBusy = true;
    return;
  }
  m_bReadWhileBusy = false;
  aRememberCw(std::exchange(m_RememberWhenRead, QString()));
}

void VStudyMain::aRememberWhenIdle() {
  if (m_bReadWhileBusy && !IsBusy()) QTimer::singleShot(0, this, &VStudyMain::mStavik_read);
}

int VStudyMain::aOpenCw(const QString& dirBaseName) {
  if (IsBusy()) {
    aRunWhenIdle([this, dirBaseName] { aOpenCw(dirBaseName); });
    return 0;
  }
  const int rc = vOpenCw(dirBaseName);
  aRunPending();
  return rc;
}

int VStudyMain::vOpenCw(const QString& dirBaseName) {
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (SameCw(aGetCwDirBaseName(), dirBaseName)) {
    // The learning history of this open lives in memory until saved; the reload would drop it.
    aSaveCw();
    NiCwIfo::ICwIfo* cw = m_pCwIfo;
    uLoadAside([cw] { return cw->iReload(); }, OpeningText(QString::fromStdWString(aGetCwDirBaseName())));
  } else {
    // The frame's close stores where the learner was in the open courseware (as a switch at a
    // courseware's end does); the unload alone would lose it.
    if (frame) uFrameStep([frame] { frame->iCloseCw(); });
    aSaveAndUnloadCw();
    const std::wstring name = dirBaseName.toStdWString();
    if (vOpen_LoadCw(name.c_str(), true) != 0) {
      aEnableLrnModeBttns(false);
      aShowCorrupt();
      return -1;
    }
    if (aRefuseWithoutAudio()) {
      if (frame) frame->iActivate();
      return -1;
    }
    if (aAskPlainTextMode() == 4) {
      aOpenEditor(4);
      return -1;
    }
    aEnableLrnModeBttns(true);
    aRememberOpenCw();
    const wchar_t* base = m_pCwIfo->iGetBaseName();
    emit sigCwOpened(dirBaseName, QString::fromWCharArray(base ? base : L""));
  }
  if (frame) {
    frame->iActivate();
    aPlayIfOption(kOptAutoPlayOpened, frame);
  }
  aStartTranslationTimer();
  return 0;
}

void VStudyMain::aStartTranslationTimer() {
  if (!OptionIsTrue(kOptAutoTranslate) || m_pModiContainer) return;
  if (!m_pTimerTranslator) {
    // Single shot: one open asks for one translation run.
    m_pTimerTranslator = new QTimer(this);
    m_pTimerTranslator->setSingleShot(true);
    m_pTimerTranslator->setInterval(kTranslateDelayMs);
    connect(m_pTimerTranslator, &QTimer::timeout, this, &VStudyMain::mTimerTranslator_timeout);
  }
  m_pTimerTranslator->start(kTranslateDelayMs);
}

void VStudyMain::aAbortTranslation() {
  if (m_bTranslating && m_pTranslator) m_pTranslator->iAbort();
}

int VStudyMain::aSwitchCw(const QString& dirBaseName) {
  if (SameCw(aGetCwDirBaseName(), dirBaseName)) return 0;
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (frame) uFrameStep([frame] { frame->iCloseCw(); });
  aSaveAndUnloadCw();
  const std::wstring name = dirBaseName.toStdWString();
  if (vOpen_LoadCw(name.c_str(), true) != 0 || aRefuseWithoutAudio()) return -1;
  if (frame && frame->iOpenCw() != 0) return -1;
  aRememberOpenCw();
  const wchar_t* base = m_pCwIfo->iGetBaseName();
  emit sigCwOpened(dirBaseName, QString::fromWCharArray(base ? base : L""));
  // As every open: the next courseware's missing native texts are translated too.
  aStartTranslationTimer();
  return 0;
}

void VStudyMain::mLrnMode_sigLrnModeCwEnded() {
  if (IsBusy()) {
    aRunWhenIdle([this] { mLrnMode_sigLrnModeCwEnded(); });
    return;
  }
  vCwEnded();
  aRunPending();
}

void VStudyMain::vCwEnded() {
  NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  const std::wstring open = aGetCwDirBaseName();
  if (!mgr || open.empty()) return;
  // The next courseware in the order the list shows its library, found from what the library has
  // read: only a copy of its name leaves the look-up, and the window does not wait for a reading.
  QString next;
  if (mgr->iCopyNextCw(open.c_str(), false, &next) != NiDll::NiStavik::kItemType_Cw || next.isEmpty()) return;
  if (aSwitchCw(next) != 0) {
    aEnableLrnModeBttns(false);
    aShowCorrupt();
  } else {
    aEnableLrnModeBttns(true);
  }
  if (NmLrnMode::ILrnModeFrame* frame = CurrentFrame()) frame->iCtrlPlay(true);
}

void VStudyMain::mBttnLrnMode_Click(int aMode) {
  if (IsBusy()) {
    aRunWhenIdle([this, aMode] { mBttnLrnMode_Click(aMode); });
    return;
  }
  if (aMode >= 4) aMode = 0;
  if (m_pCwIfo->iGetIsLoaded() && aAskPlainTextMode() == 4) {
    aOpenEditor(4);
    return;
  }
  if (m_iCurMode >= 0 && m_LrnModes[m_iCurMode].mode == aMode) {
    m_LrnModes[m_iCurMode].button->setDown(true);
    return;
  }
  int index = aFindOrCreateLrnMode(aMode);
  if (index < 0) index = 0;
  if (m_iCurMode >= 0) {
    if (NmLrnMode::ILrnModeFrame* old = CurrentFrame()) uFrameStep([old] { old->iDeActivate(); });
    m_LrnModes[m_iCurMode].button->setDown(false);
  }
  SLrnModeItem& item = m_LrnModes[index];
  if (item.frame) item.frame->iActivate();
  item.button->setDown(true);
  m_iCurMode = index;
  if (item.frame) m_pStack->setCurrentWidget(item.frame);
  aPlayIfOption(kOptAutoPlayRun, item.frame);
}

int VStudyMain::aOpenEditor(int editorMode) {
  const std::wstring name = aGetCwDirBaseName();
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (frame) uFrameStep([frame] { frame->iDeActivate(); });
  if (m_pModiContainer) return -1;
  NiModify::IModiContainer* editor = NiModify::CreateModiContainer(this);
  if (!editor) return -1;
  m_pModiContainer = editor;
  // The editor holds its own copy of the courseware: no translation while it is open.
  if (m_pTimerTranslator) m_pTimerTranslator->stop();
  // The editor loads its copy on the worker: the page's steps wait for the open's end.
  const int posMs = frame ? frame->jGetActvPosMs() : 0;
  uFrameStep([editor, &name, editorMode, posMs] { editor->iOpenCw(name.c_str(), editorMode, posMs); });
  emit sigEnterLeaveModification(true);
  m_iModiPos = m_pStack->addWidget(editor);
  m_pStack->setCurrentWidget(editor);
  editor->setFocus();
  connect(editor, &NiModify::IModiContainer::sigReturn, this, &VStudyMain::mModiContainer_sigReturn);
  return 0;
}

void VStudyMain::mBttnModify_triggered(QAction* action) {
  if (IsBusy()) {
    aRunWhenIdle([this, action] { mBttnModify_triggered(action); });
    return;
  }
  int editorMode = 0;
  if (action == m_pActModiTrgt) editorMode = 1;
  else if (action == m_pActModiTran) editorMode = 2;
  else if (action == m_pActModiPrgp) editorMode = 3;
  else if (action == m_pActModiPlain) editorMode = 4;
  else if (action != m_pActSplit) return;
  if (editorMode != 0) {
    // Refused before anything changes: the study page stays as it is, playing or not. The answer
    // is the one the load gave, as the status line shows it.
    const std::wstring open = aGetCwDirBaseName();
    if (!open.empty() && m_bCwReadOnly) {
      NmPrompt::ShowBox(this, QMessageBox::Warning, Main("Modify"),
                        NiCwIfo::CErrorProcessing::EditRefusedText(QString::fromStdWString(open)),
                        QMessageBox::Ok, QMessageBox::Ok);
      return;
    }
    aOpenEditor(editorMode);
    return;
  }
  const std::wstring name = aGetCwDirBaseName();
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (frame) uFrameStep([frame] { frame->iDeActivate(); });
  if (NmCwTools::ICwSplitter* splitter = NmCwTools::CreateCwSplitter(this)) {
    // -1: nothing to split, the dialog is not shown.
    const int result = splitter->iOpenCw(name.c_str()) == 0 ? NmPrompt::ExecDialog(splitter) : -1;
    delete splitter;
    if (result == NmCwTools::kCwSplitDone)
      if (NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik()) mgr->iRefresh();
  }
  if (frame) {
    frame->iActivate();
    aPlayIfOption(kOptAutoPlayRun, frame);
  }
}

bool VStudyMain::aCloseEditor() {
  if (!m_pModiContainer) return true;
  // Return answers with sigReturn once the edits are saved or dropped.
  if (!QMetaObject::invokeMethod(m_pModiContainer, "mBttnReturn_clicked", Qt::DirectConnection))
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::aCloseEditor",
           "The editor page has no Return slot.\n");
  return m_pModiContainer == nullptr;
}

void VStudyMain::mModiContainer_sigReturn() {
  if (IsBusy()) {
    aRunWhenIdle([this] { mModiContainer_sigReturn(); });
    return;
  }
  if (!m_pModiContainer) return;
  if (m_pModiContainer->iIsCwSaved()) {
    NiCwIfo::ICwIfo* cw = m_pCwIfo;
    uLoadAside([cw] { return cw->iReload(); }, OpeningText(QString::fromStdWString(aGetCwDirBaseName())));
  }
  emit sigEnterLeaveModification(false);
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (frame) {
    frame->iActivate();
    aPlayIfOption(kOptAutoPlayRun, frame);
  }
  m_pStack->removeWidget(m_pModiContainer);
  if (frame) m_pStack->setCurrentWidget(frame);
  m_pModiContainer->deleteLater();
  m_pModiContainer = nullptr;
  m_iModiPos = -1;
  if (m_pCwIfo->iGetIsLoaded()) aStartTranslationTimer();
}

void VStudyMain::mTimerTranslator_timeout() {
  // A timeout while a run is under way starts nothing: the open that started it is carried
  // out after the run and starts the timer again.
  if (m_bTranslating) return;
  // The editor's copy would be saved over the translation, or the translation over its edits.
  if (m_pModiContainer || !m_pCwIfo->iGetIsLoaded()) return;
  // Without a service there is nothing to ask the learner for.
  if (!NiMod::NiTranslator::TranslationServiceConfigured()) return;
  if (!m_pTranslator) {
    m_pTranslator = NiMod::NiTranslator::CreateCwTranslator(nullptr);
    if (!m_pTranslator) return;
    connect(m_pTranslator, &NiMod::NiTranslator::ICwTranslator::sigCwTranslated, this,
            &VStudyMain::mTranslator_sigCwTransDone);
  }
  // Nothing to fill: the learner is not asked for the native language.
  if (!m_pTranslator->iHasTextToTranslate(m_pCwIfo)) return;
  if (!g_pOption) return;
  NmOption::IOptionIntf* intf = g_pOption->GetOptionIntf();
  const char* lang = nullptr;
  if (!intf || intf->iGetNatvLang(&lang) != 0 || !lang) return;
  m_bTranslating = true;
  m_pTranslator->iTranslateCw(m_pCwIfo, lang);
  m_bTranslating = false;
  aRememberWhenIdle();
  aRunPending();
}

void VStudyMain::mTranslator_sigCwTransDone() {
  // The learning history of this open lives in memory until saved; the reload would drop it.
  NiCwIfo::ICwIfo* cw = m_pCwIfo;
  const QString name = QString::fromStdWString(aGetCwDirBaseName());
  const int saved = uLoadAside([cw] { return cw->iUpdateToFiles(); }, SavingText(name));
  if (saved != 0)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::mTranslator_sigCwTransDone",
           "Cw not saved before its reload (%d).\n", saved);
  uLoadAside([cw] { return cw->iReload(); }, OpeningText(name));
  if (NmLrnMode::ILrnModeFrame* frame = CurrentFrame()) frame->iRefreshCwChanged();
}

void VStudyMain::keyPressEvent(QKeyEvent* event) {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Mai, 0, "UIMain::VStudyMain::keyPressEvent", "+++\n");
  aProcKeyPress(event);
}

bool VStudyMain::aProcKeyPress(QKeyEvent* event) {
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (m_iCurMode < 0) return false;
  if (frame && frame->iKeyPressEvent(event)) return true;
  if (event->modifiers() != Qt::ControlModifier || !NmAppBase::g_pHotKeys) return false;
  const int code = event->key() | static_cast<int>(event->modifiers());
  if (NmAppBase::g_pHotKeys->IsHotKey(1, code)) {
    mBttnLrnMode_Click(0);
    return true;
  }
  if (NmAppBase::g_pHotKeys->IsHotKey(2, code)) {
    mBttnLrnMode_Click(1);
    return true;
  }
  return false;
}

int VStudyMain::aActivate() {
  if (IsBusy()) {
    // Left again before the run's end: the activation is not carried out on another page.
    const int leaves = m_nLeaves;
    aRunWhenIdle([this, leaves] {
      if (leaves == m_nLeaves) aActivate();
    });
    return 0;
  }
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (m_iCurMode < 0) return 0;
  // A courseware that was refused (its audio is gone) is not loaded again behind the learner.
  if (m_pCwIfo->iGetIsLoaded()) {
    // As the open courseware picked again in the list: saved, then reloaded on the worker.
    aSaveCw();
    NiCwIfo::ICwIfo* cw = m_pCwIfo;
    uLoadAside([cw] { return cw->iReload(); }, OpeningText(QString::fromStdWString(aGetCwDirBaseName())));
  }
  if (frame) {
    frame->iActivate();
    aPlayIfOption(kOptAutoPlayRun, frame);
  }
  aRunPending();
  return 0;
}

int VStudyMain::aDeActivate() {
  ++m_nLeaves;
  if (NmLrnMode::ILrnModeFrame* frame = CurrentFrame()) uFrameStep([frame] { frame->iDeActivate(); });
  return 0;
}

int VStudyMain::aCtrlStop() {
  if (NmLrnMode::ILrnModeFrame* frame = CurrentFrame()) frame->iCtrlStop();
  return 0;
}

int VStudyMain::aCloseUI() {
  if (m_iCurMode < 0) return 0;
  NmLrnMode::ILrnModeFrame* frame = CurrentFrame();
  if (frame) frame->iCtrlStop();
  const bool loaded = m_pCwIfo->iGetIsLoaded();
  if (loaded && g_pSettingGlbl) {
    NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
    const std::wstring open = aGetCwDirBaseName();
    QString rel;
    // What the library has read is saved: while it is still read, the remembered courseware stays
    // (and is completed should the reading end before the program does); once read, a courseware
    // the manager does not know leaves nothing remembered.
    if (mgr && mgr->iCopyItemNames(open.c_str(), false, false, nullptr, &rel) >= 0 && !rel.isEmpty()) {
      m_RememberWhenRead.clear();
      g_pSettingGlbl->SetLrnMtrl(rel.toUtf8().constData());
    } else if (!mgr || mgr->iWhenRead(this, "mStavik_read")) {
      m_RememberWhenRead.clear();
      g_pSettingGlbl->SetLrnMtrl("");
    } else {
      m_RememberWhenRead = QString::fromStdWString(open);
    }
    g_pSettingGlbl->SetLrnMode(m_LrnModes[m_iCurMode].mode);
  }
  // Written on the worker: a slow disk does not hold the window.
  if (g_pSetting) uLoadAside([] { return g_pSetting->UpdateToSettingFile(); }, QString());
  // The quit's save is the last chance: its failure is asked about below, also within a run told
  // before, and no frame tells it.
  NiCwIfo::LearningSaveFailureRunsEnd();
  NiCwIfo::LearningSaveFailuresUntold(true);
  if (frame) uFrameStep([frame] { frame->iDeActivate(); });
  NiCwIfo::LearningSaveFailuresUntold(false);
  if (!aQuitDespiteFailedSave(loaded)) {
    // Staying: the frame opens the courseware again, its learning still held.
    if (frame) frame->iActivate();
    return 1;
  }
  if (loaded) m_pCwIfo->iUnload();
  uDropKeptLearning();
  // Every run of failures ends with the quit.
  NiCwIfo::LearningSaveFailureRunsEnd();
  return 0;
}

bool VStudyMain::aQuitDespiteFailedSave(bool loaded) {
  NiCwIfo::ICwIfo* cw = m_pCwIfo;
  const QString name = QString::fromStdWString(aGetCwDirBaseName());
  int code = loaded ? NiCwIfo::LearningSaveFailedLast(cw) : 0;
  // One that fails stays loaded to be asked about with the open one.
  std::vector<SLeftCw> left = uSaveKeptLearning();
  for (;;) {
    // Every courseware whose learning is still not saved, in one box, each with its reasons.
    QStringList texts;
    bool full = false;
    // Try Again only where a try can write some of it.
    bool canLand = false;
    const auto roomOf = [&](NiCwIfo::ICwIfo* of) {
      const int err = of->iGetSaveError(nullptr);
      full = full || err == ENOSPC || err == EDQUOT;
    };
    const bool openFailed = loaded && NiCwIfo::LearningSaveFailureToTell(code, cw);
    if (openFailed) {
      texts << NiCwIfo::QuitLearningFailureText(code, cw);
      roomOf(cw);
      canLand = canLand || NiCwIfo::LearningSaveTryCanLand(code);
    }
    std::vector<SLeftCw*> failed;
    for (SLeftCw& one : left) {
      const QString text = NiCwIfo::KeptLearningFailureText(one.code, one.cw.get(), one.name);
      if (text.isEmpty()) continue;
      texts << text;
      roomOf(one.cw.get());
      canLand = canLand || NiCwIfo::KeptLearningTryCanLand(one.code, one.cw.get(), one.name);
      failed.push_back(&one);
    }
    if (texts.isEmpty()) return true;
    NmPrompt::SBoxRequest ask;
    ask.parent = this;
    ask.kind = QMessageBox::Warning;
    ask.title = QCoreApplication::translate("QtAppBase", "Warning");
    QString ending;
    if (!canLand)
      ending = QCoreApplication::translate("WFormMain", "Stay in Tellimor, or quit without saving the learning.");
    else if (full)
      ending = QCoreApplication::translate(
          "WFormMain", "Make room on its disk and try again, stay in Tellimor, or quit without saving the learning.");
    else
      ending = QCoreApplication::translate("WFormMain", "Try again, stay in Tellimor, or quit without saving the learning.");
    ask.text = texts.join(QLatin1String("\n\n")) + QLatin1String("\n\n") + ending;
    ask.buttons = QMessageBox::Cancel | QMessageBox::Discard;
    if (canLand) ask.buttons |= QMessageBox::Retry;
    ask.defaultButton = canLand ? QMessageBox::Retry : QMessageBox::Cancel;
    ask.escapeButton = QMessageBox::Cancel;
    ask.buttonTexts = {{QMessageBox::Cancel, QCoreApplication::translate("WFormMain", "Stay in Tellimor")},
                       {QMessageBox::Discard, QCoreApplication::translate("WFormMain", "Quit Without Saving")}};
    if (canLand) ask.buttonTexts.push_back({QMessageBox::Retry, QCoreApplication::translate("WFormMain", "Try Again")});
    const QMessageBox::StandardButton answer = NmPrompt::ShowBox(ask);
    if (answer == QMessageBox::Cancel) return false;
    if (answer != QMessageBox::Retry) {
      QStringList names;
      if (openFailed) names << name;
      for (const SLeftCw* one : failed) names << one->name;
      for (const QString& n : names)
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 1, "UIMain::VStudyMain::aQuitDespiteFailedSave",
               "Quit without saving the learning: %s\n", n.toUtf8().constData());
      return true;
    }
    if (openFailed) {
      code = uLoadAside([cw] { return cw->iUpdateToFiles(); }, SavingText(name));
      NiCwIfo::LearningSaveFailureFirstOfRun(code, cw);
    }
    for (SLeftCw* one : failed) one->code = uWriteKeptLearning(*one);
  }
}

int VStudyMain::uWriteKeptLearning(SLeftCw& one) {
  NiCwIfo::ICwIfo* other = one.cw.get();
  if (!other) return kCwErr_NotLoaded;
  return uLoadAside([other, base = one.name.toStdWString()] { return NiCwIfo::WriteKeptLearning(other, base); },
                    SavingText(one.name));
}

std::vector<VStudyMain::SLeftCw> VStudyMain::uSaveKeptLearning() {
  // The learning that unloads kept after failed saves of coursewares left since: each loaded on
  // the worker (the load takes it in where it can) and saved there.
  std::vector<SLeftCw> left;
  for (const std::wstring& base : NiCwIfo::KeptLearningBases(m_pCwIfo)) {
    SLeftCw one{std::unique_ptr<NiCwIfo::ICwIfo>(NewCwIfo()), QString::fromStdWString(base), 0};
    if (!one.cw) continue;
    one.code = uWriteKeptLearning(one);
    left.push_back(std::move(one));
  }
  return left;
}

void VStudyMain::uDropKeptLearning() {
  // Quitting: what is still kept (each named in the quit's box, or of the open courseware whose
  // save the learner quit without) goes, each history logged with its reason.
  for (const std::wstring& base : NiCwIfo::KeptLearningBases(m_pCwIfo)) m_pCwIfo->iDropKeptLearning(base.c_str());
}

}  // namespace UIMain
