// The wizard that makes a group of courseware in one run: media files paired by name with
// target-language and native-language text subtitle files.
#pragma once

#include <QWizardPage>

#include "creation/WWizardGroupBase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfGroup;
}
namespace NsInputRaw {
class TInputAudioGroup;
class TInputScribaGroup;
}  // namespace NsInputRaw
namespace NmCommon {
class VCwLangsNote;
}

namespace NwGroup2Subs {

// Lists the record's candidates by name after a fresh pairing pass: no subtitle red, one subtitle
// blue when oneIsBlue. Tells whether any item came out red or blue.
void FillCandidateList(NsRawSttf::CRawSttfGroup* record, QListWidget* list, bool oneIsBlue, bool* anyRed,
                       bool* anyBlue);
// A legend line whose window text is the colour in every colour group.
QLabel* MakeLegend(const QString& text, const QColor& colour, QWidget* parent);

class VPageGroup2SubsIntro : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageGroup2SubsIntro(QWidget* parent = nullptr);
  QLabel* TextLabel() const { return m_pLabel; }

 private:
  QLabel* m_pLabel;
};

class VPageGroup2SubsInput : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageGroup2SubsInput(QWidget* parent = nullptr);
  void SetRawStff(NsRawSttf::CRawSttfGroup* record) { m_pRawStff = record; }
  // Back to the intro: all three lists empty, the subtitle charsets forgotten.
  void cleanupPage() override;
  // Refills the record's media and subtitle lists from the three inputs.
  bool validatePage() override;
  bool isComplete() const override;

  NsInputRaw::TInputScribaGroup* TrgtInput() const { return m_pInputTrgt; }
  NsInputRaw::TInputScribaGroup* NatvInput() const { return m_pInputNatv; }
  NsInputRaw::TInputAudioGroup* MediaInput() const { return m_pInputMedia; }
  bool SameFileInBothLists() const { return m_bSameFile == 1; }

 public slots:
  void mAudioFileList_Changed();
  // Marks red, in both lists, every path standing in both.
  void mSubtileFileList_Changed();
  // A folder browsed in any input is where all three open next.
  void Inputs_ChangeDialogDefDir(QString folder);

 private:
  NsInputRaw::TInputScribaGroup* m_pInputTrgt;
  NsInputRaw::TInputScribaGroup* m_pInputNatv;
  NsInputRaw::TInputAudioGroup* m_pInputMedia;
  unsigned char m_bSameFile = 0;
  NsRawSttf::CRawSttfGroup* m_pRawStff = nullptr;
};

class VPageGroup2SubsGrouping : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageGroup2SubsGrouping(QWidget* parent = nullptr);
  void SetRawStff(NsRawSttf::CRawSttfGroup* record) { m_pRawStff = record; }
  // Pairs the files anew and lists the courseware.
  void initializePage() override;
  // Hands every courseware with a subtitle to the run.
  bool validatePage() override;

  QListWidget* MtrlList() const { return m_pList; }
  QLabel* RedLegend() const { return m_pLabelRed; }
  QLabel* BlueLegend() const { return m_pLabelBlue; }
  QLineEdit* NameEdit() const { return m_pEditName; }
  QLineEdit* TrgtEdit() const { return m_pEditTrgt; }
  QLineEdit* NatvEdit() const { return m_pEditNatv; }
  QLineEdit* MediaEdit() const { return m_pEditMedia; }
  int CurrentRow() const { return m_nCurRow; }
  // The languages every courseware of the group will carry, from the options.
  NmCommon::VCwLangsNote* LangsNote() const { return m_pLangs; }

 public slots:
  void MtrlListCurItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
  void MtrlNameChanged(const QString& name);

 private:
  QListWidget* m_pList;
  QLabel* m_pLabelRed;
  QLabel* m_pLabelBlue;
  QLineEdit* m_pEditName;
  QLineEdit* m_pEditTrgt;
  QLineEdit* m_pEditNatv;
  QLineEdit* m_pEditMedia;
  NmCommon::VCwLangsNote* m_pLangs;
  int m_nCurRow = -1;
  NsRawSttf::CRawSttfGroup* m_pRawStff = nullptr;
};

// Pages: 0 intro, 1 input, 2 grouping, 3 output place, 4 group conversion, 5 conclusion.
class WGroup2SubsWizard : public NwCommon::WWizardGroupBase {
  Q_OBJECT

 public:
  explicit WGroup2SubsWizard(QWidget* parent = nullptr);
  ~WGroup2SubsWizard() override;

  VPageGroup2SubsIntro* IntroPage() const { return m_pPageIntro; }
  VPageGroup2SubsInput* InputPage() const { return m_pPageInput; }
  VPageGroup2SubsGrouping* GroupingPage() const { return m_pPageGrouping; }
  NsRawSttf::CRawSttfGroup* Record() const { return m_pRawStff; }

 private:
  VPageGroup2SubsIntro* m_pPageIntro;
  VPageGroup2SubsInput* m_pPageInput;
  VPageGroup2SubsGrouping* m_pPageGrouping;
  NsRawSttf::CRawSttfGroup* m_pRawStff;
};

}  // namespace NwGroup2Subs
}  // namespace NmCwCreate
