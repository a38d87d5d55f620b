// The update wizard's conversion page: works through the listing one old courseware per timer
// step (target place, overwrite question, update, audio copy, library add) and shows progress.
#pragma once

#include <QWizardPage>

#include <functional>

#include "base/CFilesAside.h"
#include "creation/EuConvertStatus.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace NmUtils {
namespace UiBase {
class TDispMsgs;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NwUpdate {

class CUpdateMtrlListing;

class VPageUpdateConvert : public QWizardPage {
  Q_OBJECT

 public:
  // Writes the new courseware files of one old courseware (both paths without extension); 0, or
  // non-zero with the reason in *errText.
  typedef std::function<int(const QString& srcBase, const QString& dstBase, QString* errText)> Updater;
  // Replaces the updater of every page (null: the shell's version-2 update); the previous one.
  static Updater SetUpdater(Updater updater);

  explicit VPageUpdateConvert(QWidget* parent = nullptr);

  void SetListing(CUpdateMtrlListing* listing) { m_pListing = listing; }
  void initializePage() override;
  bool isComplete() const override;

  int RunState() const { return m_nState; }
  int FailedCount() const { return m_nFailed; }
  QPushButton* StartButton() const { return mBttnStart; }
  QPushButton* StopButton() const { return mBttnStop; }
  QLabel* InfoLabel() const { return m_pLabelInfo; }
  QLabel* ProgressLabel() const { return m_pLabelProgress; }
  QProgressBar* ProgressBar() const { return m_pProgress; }
  NmUtils::UiBase::TDispMsgs* Messages() const { return m_pDispMsgs; }
  QTimer* Timer() const { return mTimerCtrl; }

 signals:
  void sigConvertingStateChanged(NmCwCreate::EuConvertStatus status);
  void quendelChanged();

 public slots:
  void mBttnStart_clicked();
  void mBttnStop_clicked();
  void mTimerCtrl_Tick();

 private:
  void aTakeNext();
  void aUpdate();
  void aCopyAudio();
  void aCountDone(bool ok);
  void aAllDone();
  void aShowProgress(int done);
  // text with the run's staged names given as the courseware's own.
  QString aOwnNames(QString text) const;

  CUpdateMtrlListing* m_pListing = nullptr;
  int m_nState = 0;
  bool m_bStopRequest = false;
  QPushButton* mBttnStart;
  QPushButton* mBttnStop;
  QLabel* m_pLabelInfo;
  QLabel* m_pLabelProgress;
  QProgressBar* m_pProgress;
  NmUtils::UiBase::TDispMsgs* m_pDispMsgs;
  QTimer* mTimerCtrl;
  int m_nTotal = 0;
  int m_nIndex = 0;
  int m_nFailed = 0;
  QString m_strSrc;
  QString m_strDst;
  QString m_strLibDir;
  // The courseware already at m_strDst waits aside until the new one has its scripts and audio.
  NmUtils::CFilesAside m_Aside;
  // Where the update writes the scripts (their base name) and the audio: staged names that take
  // the courseware's names at the commit.
  QString m_strOutBase;
  QString m_strOutAudio;
  // The material's audio is the destination's own file: it is not copied.
  bool m_bAudioInPlace = false;
};

}  // namespace NwUpdate
}  // namespace NmCwCreate
