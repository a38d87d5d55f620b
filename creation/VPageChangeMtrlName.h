// The name page of the single wizards with an audio-track page: it shows the files a courseware
// is made from (text subtitles, or one VobSub index file) and lets the learner rename it.
#pragma once

#include <QWizardPage>

class QLabel;
class QLineEdit;

namespace NmCwCreate {
namespace NsRawSttf {
class IRawStffSngl;
}

namespace NmCommon {

class VPageChangeMtrlName : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageChangeMtrlName(QWidget* parent = nullptr);

  // The wizard's record, not owned. 0.
  int SetRawStffSngl(NsRawSttf::IRawStffSngl* record);
  // Refreshes every field from the record; the learner's edits live in the record.
  void initializePage() override;
  // A name too long for a courseware is refused with a box that says so.
  bool validatePage() override;

  QLabel* NameCaption() const { return m_pLabelName; }
  QLabel* TrgtCaption() const { return m_pLabelTrgt; }
  QLabel* NatvCaption() const { return m_pLabelNatv; }
  QLabel* MediaCaption() const { return m_pLabelMedia; }
  QLineEdit* NameField() const { return m_pEditName; }
  QLineEdit* TrgtField() const { return m_pEditTrgt; }
  QLineEdit* NatvField() const { return m_pEditNatv; }
  QLineEdit* MediaField() const { return m_pEditMedia; }

 public slots:
  // Every edit goes to the record as it is, empty or not.
  void MtrlNameChanged(QString aNewName);

 private:
  void uShowNatvRow(bool shown);

  QLabel* m_pLabelName;
  QLabel* m_pLabelTrgt;
  QLabel* m_pLabelNatv;
  QLabel* m_pLabelMedia;
  QLineEdit* m_pEditName;
  QLineEdit* m_pEditTrgt;
  QLineEdit* m_pEditNatv;
  QLineEdit* m_pEditMedia;
  NsRawSttf::IRawStffSngl* m_pRawSngl = nullptr;
};

}  // namespace NmCommon
}  // namespace NmCwCreate
