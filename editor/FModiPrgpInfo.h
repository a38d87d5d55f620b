// The paragraph list of the paragraph mode: a table of every paragraph with its times, Merge for
// the selected rows, and a group with the current paragraph's times and dialogue indices.
#pragma once

#include <QItemSelection>
#include <QModelIndex>
#include <QWidget>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"

class QGroupBox;
class QItemSelectionModel;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace UIBase {
class QZelSpinBox;
}

namespace NmPlayCwModi {
namespace NmComm {
class TModifyPosWidget;
}
namespace NmChpt {

class FModiPrgpInfo : public QWidget {
  Q_OBJECT

 public:
  explicit FModiPrgpInfo(QWidget* parent = nullptr);

  int iSetCw(NiCwIfo::ICwIfo* cw);
  int iOpenCw();
  int iCloseCw();
  // Rebuilds the rows; selects pos's paragraph when pos is given.
  int iRefreshList(const NmGlblDef::SActvPos* pos);
  int iSelectActvPos(const NmGlblDef::SActvPos* pos);
  // Rows i and i + 1 take delimiter i's time; -1 when i is not a paragraph.
  int iUpdateDlmtTime(int i);

  QTreeView* View() const { return mPrgpView; }
  QStandardItemModel* Model() const { return mModel; }
  QItemSelectionModel* Selection() const { return mSelectionModel; }
  QToolButton* MergeBttn() const { return mBttnMerge; }
  QGroupBox* Group() const { return mGroup; }
  NmComm::TModifyPosWidget* BeginEditor() const { return mPosCurPrgpBegin; }
  NmComm::TModifyPosWidget* EndEditor() const { return mPosCurPrgpEnd; }
  UIBase::QZelSpinBox* BeginDilgBox() const { return mBoxBeginDilg; }
  UIBase::QZelSpinBox* EndDilgBox() const { return mBoxEndDilg; }
  int CurPrgp() const { return m_nCurPrgp; }
  int AuLenMs() const { return m_nAuLenMs; }

 signals:
  void sigPrgpPosChanged(NmGlblDef::SActvPos a_PrgpSelPos);
  void sigPrgpInfoChanged();
  void sigPrgpDlmtTimeChanged(int a_PrgpDlmtIndx);

 public slots:
  void mPosCurPrgpBegin_sigTimeModified(int aTimeMs);
  void mPosCurPrgpEnd_sigTimeModified(int aTimeMs);
  void mPrgpView_doubleClicked(QModelIndex index);
  void mSelectionModel_selectionChanged(QItemSelection selected, QItemSelection deselected);
  void mBttnMerge_clicked();

 private:
  int aPrgpCount() const;
  void uSetCurPrgp(int keepSelection, int i);
  int uGetSelPrgpRange(int* first, int* last) const;

  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pICwIfoPrgp = nullptr;
  NiCwIfo::ICwIfoModi* m_pICwIfoModi = nullptr;
  int m_nCurPrgp = -1;
  QTreeView* mPrgpView;
  QStandardItemModel* mModel;
  QItemSelectionModel* mSelectionModel;
  QToolButton* mBttnMerge;
  QGroupBox* mGroup;
  NmComm::TModifyPosWidget* mPosCurPrgpBegin;
  NmComm::TModifyPosWidget* mPosCurPrgpEnd;
  UIBase::QZelSpinBox* mBoxBeginDilg;
  UIBase::QZelSpinBox* mBoxEndDilg;
  int m_nAuLenMs = 0;
};

}  // namespace NmChpt
}  // namespace NmPlayCwModi
