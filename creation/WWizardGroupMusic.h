// The wizard that makes a group of courseware in one run from songs and their LRC lyrics,
// paired by name.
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

namespace NwGroupMusic {

class VPageInput : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageInput(QWidget* parent = nullptr);
  void SetRawStff(NsRawSttf::CRawSttfGroup* record) { m_pRawStff = record; }
  void cleanupPage() override;
  // Refills the record's media list and its lyrics (as target subtitles).
  bool validatePage() override;
  bool isComplete() const override;

  NsInputRaw::TInputScribaGroup* LyricsInput() const { return m_pInputLrc; }
  NsInputRaw::TInputAudioGroup* MusicInput() const { return m_pInputMusic; }

 public slots:
  void mInput_sigContainChanged();

 private:
  NsInputRaw::TInputScribaGroup* m_pInputLrc;
  NsInputRaw::TInputAudioGroup* m_pInputMusic;
  NsRawSttf::CRawSttfGroup* m_pRawStff = nullptr;
};

class VPageGrouping : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageGrouping(QWidget* parent = nullptr);
  void SetRawStff(NsRawSttf::CRawSttfGroup* record) { m_pRawStff = record; }
  void initializePage() override;
  bool validatePage() override;

  QListWidget* MtrlList() const { return m_pList; }
  QLabel* RedLegend() const { return m_pLabelRed; }
  QLabel* BlueLegend() const { return m_pLabelBlue; }
  QLineEdit* NameEdit() const { return m_pEditName; }
  QLineEdit* LyricsEdit() const { return m_pEditLrc; }
  QLineEdit* MusicEdit() const { return m_pEditMusic; }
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
  QLineEdit* m_pEditLrc;
  QLineEdit* m_pEditMusic;
  NmCommon::VCwLangsNote* m_pLangs;
  int m_nCurRow = -1;
  NsRawSttf::CRawSttfGroup* m_pRawStff = nullptr;
};

// Pages: 0 input, 1 grouping, 2 output place, 3 group conversion, 4 conclusion.
class WWizardGroupMusic : public NwCommon::WWizardGroupBase {
  Q_OBJECT

 public:
  explicit WWizardGroupMusic(QWidget* parent = nullptr);
  ~WWizardGroupMusic() override;

  VPageInput* InputPage() const { return m_pPageInput; }
  VPageGrouping* GroupingPage() const { return m_pPageGrouping; }
  NsRawSttf::CRawSttfGroup* Record() const { return m_pRawStff; }

 private:
  VPageInput* m_pPageInput;
  VPageGrouping* m_pPageGrouping;
  NsRawSttf::CRawSttfGroup* m_pRawStff;
};

}  // namespace NwGroupMusic
}  // namespace NmCwCreate
