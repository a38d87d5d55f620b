// The wizard page that shows the files chosen for a new courseware and lets the learner rename it.
#pragma once

#include <QWizardPage>

class QLabel;
class QLineEdit;

namespace NmCwCreate {
namespace NsRawSttf {
class IRawStffSngl;
}

namespace NmCommon {

class VCwLangsNote;

class VPageChngMtrlName : public QWizardPage {
  Q_OBJECT

 public:
  // kind 0: media and text subtitles; 1: music and lyrics.
  VPageChngMtrlName(int kind, QWidget* parent = nullptr);

  // The wizard's record, not owned. 0.
  int SetRawStff(NsRawSttf::IRawStffSngl* record);
  void initializePage() override;
  // A name too long for a courseware is refused with a box that says so.
  bool validatePage() override;

  QLineEdit* NameField() const { return m_pEditName; }
  QLineEdit* FirstFileField() const { return m_pEditFirst; }
  QLineEdit* SecondFileField() const { return m_pEditSecond; }
  QLineEdit* MediaField() const { return m_pEditMedia; }
  QLabel* SecondFileCaption() const { return m_pLabelSecond; }
  QLabel* MediaCaption() const { return m_pLabelMedia; }
  QLabel* FirstFileCaption() const { return m_pLabelFirst; }
  // The languages the courseware will carry, from the options.
  VCwLangsNote* LangsNote() const { return m_pLangs; }

 private slots:
  void MtrlNameChanged(const QString& aNewName);

 private:
  int m_Kind;
  QLabel* m_pLabelName = nullptr;
  QLabel* m_pLabelFirst = nullptr;
  QLabel* m_pLabelSecond = nullptr;
  QLabel* m_pLabelMedia = nullptr;
  QLineEdit* m_pEditName = nullptr;
  QLineEdit* m_pEditFirst = nullptr;
  QLineEdit* m_pEditSecond = nullptr;
  QLineEdit* m_pEditMedia = nullptr;
  VCwLangsNote* m_pLangs = nullptr;
  NsRawSttf::IRawStffSngl* m_pRecord = nullptr;
};

}  // namespace NmCommon
}  // namespace NmCwCreate
