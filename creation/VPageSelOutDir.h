// The page on which the learner picks the library that receives new courseware; it refuses a
// place this user cannot write and one with less than 200 MiB free, and registers the fields the
// conversion pages read.
#pragma once

#include <QWizardPage>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace UIBase {
class TDispSingleErrorWidget;
}
namespace NiDll {
namespace NiStavik {
class IListLib;
class IStavik;
}  // namespace NiStavik
}  // namespace NiDll

namespace NmCwCreate {
namespace NmCommon {

class VPageSelOutDir : public QWizardPage {
  Q_OBJECT

 public:
  // Free bytes of the place, -1 when unknown.
  typedef std::function<int64_t(const QString& place)> FreeSpaceQuery;
  // Replaces the free-space query of every page (null: the platform's); the previous one.
  static FreeSpaceQuery SetFreeSpaceQuery(FreeSpaceQuery query);
  // Free bytes of the place through the current query; -1 when unknown.
  static int64_t FreeBytesOf(const QString& place);

  explicit VPageSelOutDir(QWidget* parent = nullptr);

  void initializePage() override;
  bool isComplete() const override;

  // The place the next run writes to.
  QString aGetOutputPlace() const;
  // 0 after a check, -1 when the place is empty (the free-space flag is kept).
  int uCheckDiskSpace();

  NiDll::NiStavik::IListLib* ListLib() const { return m_pListLib; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pDispErr; }
  QPushButton* CheckSpaceButton() const { return m_pBttnCheckDiskSpace; }
  QLineEdit* OutDirEdit() const { return m_pLineEditOutputDir; }
  bool HasFreeSpace() const { return m_bFreeSpace; }

 public slots:
  void mRadioOutput_toggled(bool checked);
  void mBttnOutputDirBrower_clicked();
  void mLineEditOutputDir_changed(QString aStr);
  void mListLib_sigSelValid();
  void mBttnCheckDiskSpace_clicked();

 private:
  QString uRootDir() const;

  QRadioButton* m_pRadioOutDir;
  QLabel* m_pLabelOutDir;
  QPushButton* m_pBttnBrowse;
  QLineEdit* m_pLineEditOutputDir;
  QRadioButton* m_pRadioOutLib;
  NiDll::NiStavik::IListLib* m_pListLib;
  // Stands in for the picker's folder when the manager library is not available.
  QLineEdit* m_pLineEditLibFallback = nullptr;
  UIBase::TDispSingleErrorWidget* m_pDispErr;
  QPushButton* m_pBttnCheckDiskSpace;
  NiDll::NiStavik::IStavik* m_pStavik;
  bool m_bFreeSpace = false;
};

}  // namespace NmCommon
}  // namespace NmCwCreate
