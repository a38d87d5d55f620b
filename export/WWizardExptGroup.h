// The group export wizard: the first page ticks coursewares of a library and picks the mode, the
// second runs the group page of that mode over them.
#pragma once

#include <QWizard>
#include <QWizardPage>

#include "export/ExptGroupTypes.h"
#include "export/ExptMp3.h"

class QGroupBox;
class QRadioButton;
class QVBoxLayout;

namespace NiDll {
namespace NiStavik {
class IListCheckable;
}
}  // namespace NiDll
namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmExptMp3 {
namespace NsExptGroup {

class VExptGroupDilg;
class VExptGroupTime;

// QWizard calls initializePage when the page is entered going forward, reads isComplete to enable
// Next, and calls validatePage when Next is pressed; false from the last keeps the page.
class VSelCwPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit VSelCwPage(QWidget* wizard = nullptr);
  void aSetSel(SExptGroupSel* sel) { m_pSel = sel; }
  void initializePage() override;
  bool isComplete() const override;
  bool validatePage() override;

  QRadioButton* RadioExtn() const { return mRadioExtn; }
  QRadioButton* RadioLstn() const { return mRadioLstn; }
  NiDll::NiStavik::IListCheckable* CwList() const { return mListCws; }
  UIBase::TDispSingleErrorWidget* ErrLine() const { return mErrLine; }

 private slots:
  void mListCws_sigCheckChanged(bool haveChecked);

 private:
  // Fills the selection from the ticked coursewares; their number.
  int uCollectSel() const;

  // None of these five pointers has an initializer, so the constructor must set them before an
  // accessor is called.
  QGroupBox* mGroupMode;
  QRadioButton* mRadioExtn;
  QRadioButton* mRadioLstn;
  NiDll::NiStavik::IListCheckable* mListCws;
  UIBase::TDispSingleErrorWidget* mErrLine;
  // Stays null until aSetSel is called, so that call has to come before any use of the selection.
  SExptGroupSel* m_pSel = nullptr;
};

class VExptingPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit VExptingPage(QWidget* wizard = nullptr);
  void aSetSel(SExptGroupSel* sel) { m_pSel = sel; }
  void initializePage() override;
  // m_bDone starts false, which keeps the page incomplete; QWizard reads this again when
  // completeChanged is emitted, so a change of m_bDone needs that signal.
  bool isComplete() const override { return m_bDone; }

  VExptGroupTime* TimePage() const { return mPageTime; }
  VExptGroupDilg* DilgPage() const { return mPageDilg; }

 signals:
  // The type is spelled with its full namespaces because string-based connections compare
  // signatures as text.
  void sigExptSttsChanged(NmExptMp3::NsExptGroup::EnExptMainStts status);

 private slots:
  void mChild_sigExptSttsChanged(NmExptMp3::NsExptGroup::EnExptMainStts status);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  SExptGroupSel* m_pSel = nullptr;
  QVBoxLayout* mLayout;
  // Both pointers start null, so TimePage and DilgPage can return null.
  VExptGroupTime* mPageTime = nullptr;
  VExptGroupDilg* mPageDilg = nullptr;
  bool m_bDone = false;
};

class WWizardExptGroup : public QWizard, public NiExptMp3::IExptGroup {
  Q_OBJECT

 public:
  WWizardExptGroup(QWidget* parent, Qt::WindowFlags flags);
  ~WWizardExptGroup() override;
  int iSetCwTreeItem(NiDll::NiStavik::ICwTreeItem* item) override;
  // Qt brings Cancel and Escape here and the window's close button to closeEvent, so a rule about
  // closing must hold on both ways.
  void reject() override;

  VSelCwPage* SelPage() const { return mPageSel; }
  VExptingPage* ExptingPage() const { return mPageExpting; }
  int ExptingPageId() const { return m_nExptingId; }
  int LastStts() const { return m_nLastStts; }
  const SExptGroupSel* Sel() const { return m_pSel; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void mExptingPage_sigExptSttsChanged(NmExptMp3::NsExptGroup::EnExptMainStts status);

 private:
  // Whether the wizard may close now; says why not.
  bool uMayClose();

  VSelCwPage* mPageSel;
  VExptingPage* mPageExpting;
  SExptGroupSel* m_pSel;
  // LastStts reads kExptMain_Stopped until another status is stored.
  int m_nLastStts = kExptMain_Stopped;
  // QWizard uses -1 for no page, so it marks an id not yet known.
  int m_nExptingId = -1;
};

}  // namespace NsExptGroup
}  // namespace NmExptMp3
