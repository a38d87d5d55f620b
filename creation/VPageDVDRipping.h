// The DVD wizard's ripping page: the chosen angle goes into base.vob, base.idx and base.sub in a
// folder with at least 2000 MiB free; the wizard's record then names those files.
#pragma once

#include <QStringList>
#include <QWizardPage>

#include "outside/VobSub.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingleVobsub;
}

namespace NwDVD {

class VPageDVDRipping : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageDVDRipping(QWidget* parent = nullptr);

  void SetRipper(NiDll::NiDVDRipper::IDVDSubRipper* ripper) { m_pRipper = ripper; }
  int SetRawStffSngl(NsRawSttf::CRawSttfSingleVobsub* record) {
    m_pRawStff = record;
    return 0;
  }

  // The base name a learner's (or a disc's) name gives: separators and control characters become
  // "_", and an empty name, "." or ".." gives "rip".
  static QString SafeRipName(const QString& name);

  void initializePage() override;
  bool validatePage() override { return true; }
  bool isComplete() const override { return m_bDone; }

  // 0 when the folder has room for a rip, -1 otherwise (also for an empty folder).
  int uCheckDiskSpace();
  // The ripper's result, as the wizard's report timer hands it on. A result that comes after
  // Stop belongs to the stopped rip and is dropped.
  void uRippingEnded(int code);
  // Removes the files of every rip this page started, except those of keepBase (the base path
  // of the rip the courseware was made from, or empty).
  void RemoveRunRips(const QString& keepBase);
  bool IsRipping() const { return m_bRipping; }

  QString Folder() const { return m_strFolder; }
  QString BasePath() const { return m_strBasePath; }
  QLineEdit* FolderEdit() const { return m_pLineEditDir; }
  QLineEdit* NameEdit() const { return m_pLineEditName; }
  QPushButton* BrowseButton() const { return m_pBttnBrowse; }
  QPushButton* StartButton() const { return m_pBttnStart; }
  QPushButton* StopButton() const { return m_pBttnStop; }
  QProgressBar* ProgressBar() const { return m_pProgress; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pDispErr; }

 signals:
  void sigChangeWizardStage(int stage);
  void sigIsRippingChanged(bool ripping);

 public slots:
  void mBttnBrowseRippingDir_clicked();
  void mBttnStart_clicked();
  void mBttnStop_clicked();

 private:
  NiDll::NiDVDRipper::IDVDSubRipper* m_pRipper = nullptr;
  NsRawSttf::CRawSttfSingleVobsub* m_pRawStff = nullptr;
  bool m_bDone = false;
  // From Start to the result or Stop.
  bool m_bRipping = false;
  // Base paths of the rips started here, each once.
  QStringList m_RunBases;
  QString m_strFolder;
  QString m_strBasePath;
  QLineEdit* m_pLineEditDir;
  QLineEdit* m_pLineEditName;
  QPushButton* m_pBttnBrowse;
  QPushButton* m_pBttnStart;
  QPushButton* m_pBttnStop;
  QProgressBar* m_pProgress;
  UIBase::TDispSingleErrorWidget* m_pDispErr;
};

}  // namespace NwDVD
}  // namespace NmCwCreate
