// The first two pages of the DVD wizard: the introduction and the disc search, which asks the
// ripper for a DVD-Video disc and shows its title-set folder and name. The search and the check
// of what it found run on a job thread ("dvd-search") while the page waits with the event loop
// running.
#pragma once

#include <QWizardPage>

#include <memory>

#include "outside/VobSub.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace UIBase {
class TDispSingleErrorWidget;
}
namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NwDVD {

class VPageDVDIntro : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageDVDIntro(QWidget* parent = nullptr);
};

class VPageDVDInput : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageDVDInput(QWidget* parent = nullptr);
  ~VPageDVDInput() override;

  // The ripper stays the wizard's; null searches nothing. A search still running with the old
  // ripper is waited for, so that the wizard may delete it next.
  void SetRipper(NiDll::NiDVDRipper::IDVDSubRipper* ripper);

  void initializePage() override;
  bool validatePage() override { return true; }
  bool isComplete() const override { return m_bFound; }

  QPushButton* SearchButton() const { return m_pBttnSearch; }
  QLabel* FoundLabel() const { return m_pLabelFound; }
  QLineEdit* VtsPathEdit() const { return m_pLineEditVtsPath; }
  QLineEdit* DiscNameEdit() const { return m_pLineEditDiscName; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pDispErr; }

 signals:
  void sigChangeWizardStage(int stage);

 public slots:
  void mBttnSearchDVD_clicked();

 private:
  NiDll::NiDVDRipper::IDVDSubRipper* m_pRipper = nullptr;
  bool m_bFound = false;
  QPushButton* m_pBttnSearch;
  QLabel* m_pLabelFound;
  QLineEdit* m_pLineEditVtsPath;
  QLineEdit* m_pLineEditDiscName;
  UIBase::TDispSingleErrorWidget* m_pDispErr;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

}  // namespace NwDVD
}  // namespace NmCwCreate
