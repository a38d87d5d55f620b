// Export of one courseware to an MP3 file (and an LRC file beside it): the export panel with its
// rule editors, output widget, progress bar and engine, as a page of the library window or
// inside the dialogs of a courseware open in a study mode.
#pragma once

#include <QDialog>
#include <QWidget>

#include "export/ExptMp3.h"

class QCloseEvent;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace NiCwIfo {
class ICwIfo;
}

namespace NmExptMp3 {
namespace NsEngine {
class CEngineBase;
class CEngineDilg;
class CEngineTime;
}  // namespace NsEngine
namespace NsRuleEdit {
class WRuleEditDilg;
class WRuleEditTime;
}  // namespace NsRuleEdit
namespace NsExptTxt {
class VExptTxtRuleEdit;
}
namespace NmCommon {
class VOutputDirFile;
}

namespace NsExptSingle {

class IWExptSngl : public QWidget {
  Q_OBJECT

 public:
  explicit IWExptSngl(QWidget* parent = nullptr) : QWidget(parent) {}
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual bool iHasCw() = 0;
  virtual bool iIsExporting() = 0;

 signals:
  void sigExit();
  void sigExportingStatusChanged(bool exporting);
};

// The start, progress and stop flow shared by both pages; the engine and the rule editor are the
// page's own.
class VSnglCwBase : public IWExptSngl {
  Q_OBJECT

 public:
  ~VSnglCwBase() override;
  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  bool iHasCw() override { return m_bHeld; }
  bool iIsExporting() override;

  QWidget* RuleEditor() const { return mRuleEdit; }
  NsExptTxt::VExptTxtRuleEdit* TxtRuleEdit() const { return mTxtRuleEdit; }
  NmCommon::VOutputDirFile* Output() const { return mOutput; }
  QPushButton* BttnStart() const { return mBttnStart; }
  QPushButton* BttnStop() const { return mBttnStop; }
  QPushButton* BttnExit() const { return mBttnExit; }
  QProgressBar* Progress() const { return mProgress; }
  QTimer* Timer() const { return mTimerProgress; }
  NiCwIfo::ICwIfo* Cw() const { return m_pCw; }
  // The method name that the start writes to the log.
  void SetLogFunc(const char* func) { m_Texts.func = func; }

 public slots:
  void mBttnStop_clicked();
  void mBttnStart_clicked();
  void mTimerProgress_timeout();

 protected:
  struct STexts {
    const char* func;         // the log's method name
    const char* ctxProgress;  // translation contexts
    const char* ctxStartStop;
    const char* ctxExit;
    const char* ctxNoDilg;
  };
  VSnglCwBase(QWidget* parent, NsEngine::CEngineBase* engine, const STexts& texts);
  // Lays out the page around the page's rule editor.
  void uBuild(QWidget* ruleEdit);
  // Hands the courseware to the rule editor.
  virtual void uRuleSetCw(NiCwIfo::ICwIfo* cw) = 0;
  // Gives the engine the courseware and both rules; the number of export operations.
  virtual int uEngineSetCw() = 0;

  NsExptTxt::VExptTxtRuleEdit* mTxtRuleEdit = nullptr;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NsEngine::CEngineBase* m_pEngine;

 private:
  void uSetEditing(bool enabled);
  void uFinished();

  QWidget* mRuleEdit = nullptr;
  NmCommon::VOutputDirFile* mOutput = nullptr;
  QPushButton* mBttnStart = nullptr;
  QPushButton* mBttnStop = nullptr;
  QPushButton* mBttnExit = nullptr;
  QProgressBar* mProgress = nullptr;
  QTimer* mTimerProgress = nullptr;
  STexts m_Texts;
  bool m_bHeld = false;
};

// Dialogue-based export (listen and imitate modes).
class VSnglCwDilg : public VSnglCwBase {
  Q_OBJECT

 public:
  explicit VSnglCwDilg(QWidget* parent = nullptr);
  ~VSnglCwDilg() override;
  NsRuleEdit::WRuleEditDilg* DilgRuleEdit() const { return mRuleEditDilg; }
  NsEngine::CEngineDilg* Engine() const;

 protected:
  void uRuleSetCw(NiCwIfo::ICwIfo* cw) override;
  int uEngineSetCw() override;

 private:
  NsRuleEdit::WRuleEditDilg* mRuleEditDilg;
};

// Time-based export (extension mode).
class VSnglCwTime : public VSnglCwBase {
  Q_OBJECT

 public:
  explicit VSnglCwTime(QWidget* parent = nullptr);
  ~VSnglCwTime() override;
  NsRuleEdit::WRuleEditTime* TimeRuleEdit() const { return mRuleEditTime; }
  NsEngine::CEngineTime* Engine() const;

 protected:
  void uRuleSetCw(NiCwIfo::ICwIfo* cw) override;
  int uEngineSetCw() override;

 private:
  NsRuleEdit::WRuleEditTime* mRuleEditTime;
};

// The dialog around one page, for a courseware that a study mode has open (borrowed).
class WExptSnglCwPanel : public NiExptMp3::IExptSingle {
  Q_OBJECT

 public:
  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iOpenCw(const wchar_t*) override { return 0; }
  VSnglCwBase* Page() const { return mPage; }

 protected:
  WExptSnglCwPanel(QWidget* parent, Qt::WindowFlags flags, VSnglCwBase* page);
  void closeEvent(QCloseEvent* event) override;

 private:
  VSnglCwBase* mPage;
};

class WExptSnglCwDilg : public WExptSnglCwPanel {
  Q_OBJECT

 public:
  explicit WExptSnglCwDilg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  VSnglCwDilg* DilgPage() const;
};

class WExptSnglCwTime : public WExptSnglCwPanel {
  Q_OBJECT

 public:
  explicit WExptSnglCwTime(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  VSnglCwTime* TimePage() const;
};

// The library's export window: loads the courseware itself (owned) and offers both pages.
class WExptSnglCw : public NiExptMp3::IExptSingle {
  Q_OBJECT

 public:
  explicit WExptSnglCw(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~WExptSnglCw() override;
  // Not offered here: -1.
  int iSetCw(NiCwIfo::ICwIfo*) override { return -1; }
  // Loads the courseware; -1 after its error box.
  int iOpenCw(const wchar_t* dirBaseName) override;

  QGroupBox* ModeBox() const { return mGroupMode; }
  QRadioButton* RadioTime() const { return mRadioTime; }
  QRadioButton* RadioDilg() const { return mRadioDilg; }
  QStackedWidget* Stack() const { return mStack; }
  VSnglCwTime* TimePage() const { return mPageTime; }
  VSnglCwDilg* DilgPage() const { return mPageDilg; }
  NiCwIfo::ICwIfo* Cw() const { return m_pCw; }

 public slots:
  void mBttnChangeMode_clicked();
  void mExpt_sigExportingStatusChanged(bool exporting);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QGroupBox* mGroupMode;
  QRadioButton* mRadioTime;
  QRadioButton* mRadioDilg;
  QStackedWidget* mStack;
  VSnglCwTime* mPageTime;
  VSnglCwDilg* mPageDilg;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
};

}  // namespace NsExptSingle
}  // namespace NmExptMp3
