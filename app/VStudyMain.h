// The study page: the one courseware object of the study, the learning-mode frames, the editor
// page while the learner edits, and the online translation of the native text.
#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QKeyEvent;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace NiCwIfo {
class ICwIfo;
}
namespace NiModify {
class IModiContainer;
}
namespace NiMod {
namespace NiTranslator {
class ICwTranslator;
}
}  // namespace NiMod
namespace NmLrnMode {
class ILrnModeFrame;
}

namespace UIMain {

class IStatusIndicator;

class VStudyMain : public QWidget {
  Q_OBJECT

 public:
  VStudyMain(IStatusIndicator* indicator, QWidget* parent);
  ~VStudyMain() override;

  int aOpenUI();
  // 1 when the learner stays in the program after the quit's learning save failed, else 0.
  int aCloseUI();
  // Closes the editor page through its Return, which asks about unsaved edits; false when the
  // learner keeps it open (Cancel, or a save that failed). True without an editor.
  bool aCloseEditor();
  int aOpenCw(const QString& dirBaseName);
  int aActivate();
  int aDeActivate();
  int aCtrlStop();
  std::wstring aGetCwDirBaseName();
  // The courseware the list marks: the open one, else the remembered one the manager knows,
  // else the only one of the libraries; empty when none of these exists, and empty while the
  // last courseware opened was refused for its missing audio (nothing is open then).
  std::wstring aGetCwToShow();
  // Whether the last courseware opened was refused because its audio file is missing.
  bool IsAudioMissing() const { return m_bAudioMissing; }

  QToolButton* ExtenButton() const { return m_pBttnExten; }
  QToolButton* ListenButton() const { return m_pBttnListen; }
  QToolButton* ModifyButton() const { return m_pBttnModify; }
  QMenu* ModifyMenu() const { return m_pMenuModify; }
  QAction* ActionModiTrgt() const { return m_pActModiTrgt; }
  QAction* ActionModiTran() const { return m_pActModiTran; }
  QAction* ActionModiPrgp() const { return m_pActModiPrgp; }
  QAction* ActionModiPlain() const { return m_pActModiPlain; }
  QAction* ActionSplit() const { return m_pActSplit; }
  NiCwIfo::ICwIfo* Courseware() const { return m_pCwIfo; }
  // The frame of the current mode; null before the first open.
  NmLrnMode::ILrnModeFrame* CurrentFrame() const;
  // The learning mode (0 or 1) of the current frame; -1 before the first open.
  int CurrentMode() const;
  QStackedWidget* FrameStack() const { return m_pStack; }
  NiModify::IModiContainer* EditorPage() const { return m_pModiContainer; }
  QTimer* TranslationTimer() const { return m_pTimerTranslator; }
  // Whether the translator's run is under way (its local loop is serving events).
  bool IsTranslating() const { return m_bTranslating; }
  // Whether a courseware is being loaded on the worker (a local loop is serving events).
  bool IsLoading() const { return m_bLoading; }
  // The open courseware lies where its learning history cannot be saved.
  bool IsCwReadOnly() const { return m_bCwReadOnly; }
  // Either of the two: a step asked now waits for its end.
  bool IsBusy() const { return m_bTranslating || m_bLoading; }
  // Runs the step now, or when the translation or the load under way has ended (after the open
  // that loads); the last one kept wins.
  void aRunWhenIdle(std::function<void()> step);
  // Asks the translation run under way to end within a second (the window closes).
  void aAbortTranslation();

 signals:
  void sigCwOpened(const QString& a_CwDirBaseName, const QString& a_CwName);
  void sigEnterLeaveModification(const bool a_bEnter);
  // The page holds no courseware any more after an open that failed or was refused.
  void sigCwClosed();

 public slots:
  void mBttnLrnMode_Click(int aMode);
  void mLrnMode_sigLrnModeCwEnded();
  void mBttnModify_triggered(QAction* action);
  void mModiContainer_sigReturn();
  void mTimerTranslator_timeout();
  void mTranslator_sigCwTransDone();
  // The library's reading has ended: the courseware kept for it is remembered.
  void mStavik_read();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct SLrnModeItem {
    int mode;
    int stackPos;
    NmLrnMode::ILrnModeFrame* frame;
    QToolButton* button;
  };

  // aside: the load runs on the kept worker while a local loop serves all but user input.
  int vOpen_LoadCw(const wchar_t* dirBaseName, bool aside = false);
  // Runs load (a load, reload or save of the courseware object, or of the settings file) on the
  // kept worker; its result.
  // After half a second a busy box shows busyText.
  int uLoadAside(const std::function<int()>& load, const QString& busyText);
  // Runs a frame's close or leave (which saves the courseware off the GUI thread) as a step of
  // the page: deferred steps wait for its end.
  void uFrameStep(const std::function<void()>& step);
  // Runs step with the frames' drawing, the translation timer and the page's steps held.
  void uHeld(const std::function<void()>& step);
  void aRunPending();
  int vOpenCw(const QString& dirBaseName);
  void vCwEnded();
  void aSaveAndUnloadCw();
  void aSaveCw();
  // At the quit, after the open courseware's save (loaded: one is open): writes the learning kept
  // for coursewares left after failed saves; where the open one's or any of those cannot be
  // written, whatever the reason, asks in one box, naming each with its reasons, to try again, to
  // stay or to quit without saving; false when the learner stays.
  bool aQuitDespiteFailedSave(bool loaded);
  // A courseware left after a failed learning save, loaded to write its kept learning, and the
  // code of that load's save.
  struct SLeftCw {
    std::unique_ptr<NiCwIfo::ICwIfo> cw;
    QString name;
    int code;
  };
  std::vector<SLeftCw> uSaveKeptLearning();
  // Loads and saves the courseware of one on the worker to write its kept learning; the code.
  int uWriteKeptLearning(SLeftCw& one);
  // The learning still kept after the quit's saves dropped, each logged with its reason.
  void uDropKeptLearning();
  int aAskPlainTextMode();
  int aFindOrCreateLrnMode(int mode);
  int aSwitchCw(const QString& dirBaseName);
  void aEnableLrnModeBttns(bool on);
  bool aProcKeyPress(QKeyEvent* event);
  int aOpenEditor(int editorMode);
  void aPlayIfOption(const char* key, NmLrnMode::ILrnModeFrame* frame);
  void aShowCorrupt();
  // Starts the translation timer when the option asks for it and no editor is open.
  void aStartTranslationTimer();
  // After a load: when the courseware's audio file is gone, tells the learner once what to do,
  // unloads the courseware (no player tries the file again) and answers true.
  bool aRefuseWithoutAudio();
  // A load that failed because a file could not be read: a box names the file and the reason.
  // False for any other failure.
  bool aShowReadError(int code);
  // After an opening's load: tells that a damaged history was set aside and learning begins again.
  void aTellPrivKeptAsBad();
  // The open courseware is remembered as the one studied last and the settings file written, so
  // that the next start opens it however this run ends; nothing for one the manager does not know.
  // Answered from what the library has read: while its reading goes on, what was remembered
  // stays, and the courseware is remembered once the reading has ended.
  void aRememberOpenCw();
  void aRememberCw(const QString& fullName);
  // The remembered courseware waiting for the library's reading, taken by mStavik_read.
  void aKeepForRead(const QString& fullName);
  // After a step of the page: a remember that came while it ran is made now.
  void aRememberWhenIdle();

  QToolButton* m_pBttnExten;
  QToolButton* m_pBttnListen;
  QToolButton* m_pBttnModify;
  QMenu* m_pMenuModify;
  QAction* m_pActModiTrgt;
  QAction* m_pActModiTran;
  QAction* m_pActModiPrgp;
  QAction* m_pActModiPlain;
  QAction* m_pActSplit;
  NiModify::IModiContainer* m_pModiContainer = nullptr;
  int m_iModiPos = -1;
  QStackedWidget* m_pStack;
  std::vector<SLrnModeItem> m_LrnModes;
  int m_iCurMode = -1;
  QTimer* m_pTimerTranslator = nullptr;
  IStatusIndicator* m_pIndicator;
  NiCwIfo::ICwIfo* m_pCwIfo;
  NiMod::NiTranslator::ICwTranslator* m_pTranslator = nullptr;
  QButtonGroup* m_pGroup;
  bool m_bTranslating = false;
  bool m_bLoading = false;
  bool m_bAudioMissing = false;
  // Times the page was left (aDeActivate).
  int m_nLeaves = 0;
  bool m_bCwReadOnly = false;
  std::function<void()> m_Pending;
  // The full name of the courseware to remember once the library is read; empty when none.
  QString m_RememberWhenRead;
  // The reading ended while the page was busy.
  bool m_bReadWhileBusy = false;
};

// Whether the boolean option is true; false when it cannot be read.
bool OptionIsTrue(const char* key);

}  // namespace UIMain
