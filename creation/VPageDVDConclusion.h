// The DVD wizard's last page: it congratulates and removes the three rip files, at once with its
// button or, while its box stays checked, when the wizard goes.
#pragma once

#include <QWizardPage>

class QCheckBox;
class QLabel;
class QPushButton;

namespace NmCwCreate {
namespace NsRawSttf {
class IRawStffSngl;
}

namespace NwDVD {

class VPageDVDConclusion : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageDVDConclusion(QWidget* parent = nullptr);
  ~VPageDVDConclusion() override;

  int SetRawStffSngl(NsRawSttf::IRawStffSngl* record) {
    m_pRawStff = record;
    return 0;
  }

  void initializePage() override;
  // Removes the rip files the page was shown with; 0.
  int DeleteTmpFiles();

  QLabel* MainLabel() const { return m_pLabelMain; }
  QLabel* KeepLabel() const { return m_pLabelKeep; }
  QPushButton* DeleteButton() const { return m_pBttnDel; }
  QCheckBox* DeleteCheck() const { return m_pCheckDel; }
  bool DeleteAtEnd() const { return m_bDelete; }
  // The rip the courseware was made from, once this page has been entered; empty before.
  QString VobPath() const { return m_strVob; }

 public slots:
  void mCheckDelTmpFiles_click();
  void mBttnDelTmpFiles_click();

 private:
  QLabel* m_pLabelMain;
  QLabel* m_pLabelKeep;
  QPushButton* m_pBttnDel;
  QCheckBox* m_pCheckDel;
  bool m_bDelete = true;
  NsRawSttf::IRawStffSngl* m_pRawStff = nullptr;
  QString m_strVob;
  QString m_strIdx;
  QString m_strSub;
};

}  // namespace NwDVD
}  // namespace NmCwCreate
