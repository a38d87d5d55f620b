// The last page of a wizard after a successful run, with the notes of the run's page (per file,
// the lines that could not be read).
#pragma once

#include <QWizardPage>

class QLabel;

namespace NmCwCreate {
namespace NmCommon {

class VPageConclusion : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageConclusion(QWidget* parent = nullptr);
  void initializePage() override;
  QLabel* TextLabel() const { return m_pLabel; }

 private:
  QLabel* m_pLabel;
};

}  // namespace NmCommon
}  // namespace NmCwCreate
