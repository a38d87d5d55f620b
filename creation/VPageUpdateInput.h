// The update wizard's input page: rows of old courseware files and of folders holding them; Next
// turns the rows into the listing.
#pragma once

#include <QWizardPage>

class QLabel;
class QListWidget;
class QPushButton;

namespace NmUtils {
namespace UiBase {
class TDispMsgs;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NwUpdate {

class CUpdateMtrlListing;

class VPageUpdateInput : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageUpdateInput(QWidget* parent = nullptr);

  void SetListing(CUpdateMtrlListing* listing) { m_pListing = listing; }
  bool isComplete() const override;
  bool validatePage() override;

  QListWidget* List() const { return mList; }
  QPushButton* AddMtrlButton() const { return mBttnAddMtrl; }
  QPushButton* AddDirButton() const { return mBttnAddDir; }
  QPushButton* RemoveButton() const { return mBttnRemove; }
  QPushButton* RemoveAllButton() const { return mBttnRemoveAll; }
  NmUtils::UiBase::TDispMsgs* Messages() const { return m_pDispMsgs; }

 public slots:
  void mBttnAddMtrl_clicked();
  void mBttnAddDir_clicked();
  void mBttnRemove_clicked();
  void mBttnRemoveAll_clicked();
  void mList_itemSelectionChanged();

 private:
  QLabel* m_pLabelCaption;
  QListWidget* mList;
  QPushButton* mBttnAddMtrl;
  QPushButton* mBttnAddDir;
  QPushButton* mBttnRemove;
  QPushButton* mBttnRemoveAll;
  NmUtils::UiBase::TDispMsgs* m_pDispMsgs;
  CUpdateMtrlListing* m_pListing = nullptr;
};

}  // namespace NwUpdate
}  // namespace NmCwCreate
