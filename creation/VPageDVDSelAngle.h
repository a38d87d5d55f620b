// The DVD wizard's angle page: the disc's title sets, program chains and angles as a tree, the
// longest angle preselected, and the streams of the chosen angle's program chain.
#pragma once

#include <QTreeWidgetItem>
#include <QWizardPage>

#include "outside/VobSub.h"

class QLabel;
class QTreeWidget;

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmCwCreate {
namespace NwDVD {

// One item of the angle tree; the object it points to belongs to the ripper.
class TDVDTreeItem : public QTreeWidgetItem {
 public:
  enum EnKind { kTitleSet = 0, kPgc = 1, kAngle = 2 };

  TDVDTreeItem(QTreeWidget* tree, const QString& text);
  TDVDTreeItem(QTreeWidgetItem* parent, const QString& text);

  int m_nKind = kTitleSet;
  int m_nIndex = 0;
  void* m_pObject = nullptr;  // IVts, IPgc or IAngle by kind
  TDVDTreeItem* m_pParent = nullptr;
};

class VPageDVDSelAngle : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageDVDSelAngle(QWidget* parent = nullptr);

  void SetRipper(NiDll::NiDVDRipper::IDVDSubRipper* ripper) { m_pRipper = ripper; }

  void initializePage() override;
  bool isComplete() const override;
  bool validatePage() override;

  QTreeWidget* AngleTree() const { return m_pTreeDVD; }
  QTreeWidget* StreamTree() const { return m_pTreeStreams; }
  QLabel* LengthLabel() const { return m_pLabelLength; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pDispErr; }
  TDVDTreeItem* SelectedAngle() const { return m_pSelAngle; }

 signals:
  void sigChangeWizardStage(int stage);

 public slots:
  void mDVDTree_itemSelectionChanged();

 private:
  // The three indexes of an angle item lie inside their lists; fills them when they do.
  bool aIndexesValid(const TDVDTreeItem* angle, int* vts, int* pgc, int* ang) const;

  NiDll::NiDVDRipper::IDVDSubRipper* m_pRipper = nullptr;
  int m_nAudioCount = 0;
  int m_nSubCount = 0;
  QTreeWidget* m_pTreeDVD;
  TDVDTreeItem* m_pSelAngle = nullptr;
  QTreeWidget* m_pTreeStreams;
  QLabel* m_pLabelLength;
  UIBase::TDispSingleErrorWidget* m_pDispErr;
};

}  // namespace NwDVD
}  // namespace NmCwCreate
