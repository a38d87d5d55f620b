// The update wizard's first page: what the wizard does.
#pragma once

#include <QWizardPage>

class QLabel;

namespace NmCwCreate {
namespace NwUpdate {

class VPageUpdateIntro : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageUpdateIntro(QWidget* parent = nullptr);
  QLabel* TextLabel() const { return m_pLabel; }

 private:
  QLabel* m_pLabel;
};

}  // namespace NwUpdate
}  // namespace NmCwCreate
