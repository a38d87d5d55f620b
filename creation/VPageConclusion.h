// The last page of a wizard after a successful run.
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
