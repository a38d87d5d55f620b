/*
 * Lists the paragraphs with their times, shows the times and dialogue range of the current one,
 * and merges a selected span. Positions from outside, double clicks and selection changes all meet
 * in uSetCurPrgp, which fills the boxes and records the current paragraph. iSetCw must precede
 * iOpenCw, which sets the box limits and builds the list. Double clicks and merges are reported by
 * signals.
 */
#include "editor/FModiPrgpInfo.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "base/TCommonWidgets.h"
#include "cwdata/PosConvert.h"
#include "editor/QZelSpinBox.h"
#include "editor/TModifyPosWidget.h"

namespace NmPlayCwModi {
namespace NmChpt {

using namespace NmGlblDef;

namespace {

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// A time as the time scale writes it, with its milliseconds after a point: "00:06.487".
QString TimeText(int ms) {
  if (ms < 0) ms = 0;
  // The remainder is padded to three digits: 6007 ms gives 6 seconds and ".007", not ".7".
  return NmUtils::SecondsToTimeText(ms / 1000) + QString(".%1").arg(ms % 1000, 3, 10, QChar('0'));
}

QStandardItem* Cell(const QString& text) {
  QStandardItem* item = new QStandardItem(text);
  // Keeps a double click from opening an in-place editor, since it serves to choose a paragraph.
  item->setEditable(false);
  return item;
}

// The returned row has no parent; the caller's addLayout takes ownership of it.
QHBoxLayout* ArrowRow(QLabel* arrow, QLabel* label) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(arrow);
  row->addWidget(label);
  row->addStretch(1);
  return row;
}

}  // namespace

FModiPrgpInfo::FModiPrgpInfo(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(24);
  mPrgpView = new QTreeView(this);
  mModel = new QStandardItemModel(0, 3, this);
  mPrgpView->setModel(mModel);
  mModel->setHeaderData(0, Qt::Horizontal, Tr("TLrnModeModify", "Index"), Qt::EditRole);
  mModel->setHeaderData(1, Qt::Horizontal, Tr("TLrnModeModify", "Begin Time"), Qt::EditRole);
  mModel->setHeaderData(2, Qt::Horizontal, Tr("TLrnModeModify", "End Time"), Qt::EditRole);
  // Must follow setModel, which installs a selection model of its own and would replace this one.
  mSelectionModel = new QItemSelectionModel(mModel, this);
  mPrgpView->setSelectionModel(mSelectionModel);
  mPrgpView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mPrgpView->setRootIsDecorated(false);

  mBttnMerge = new QToolButton(this);
  mBttnMerge->setText(Tr("TLrnModeModify", "Merge"));

  QLabel* listLabel = new QLabel(Tr("FModiPrgpInfo", "List All Existent Paragraphs"), this);
  QLabel* beginLabel = new QLabel(Tr("FModiPrgpInfo", "Begin Time"), this);
  QLabel* endLabel = new QLabel(Tr("FModiPrgpInfo", "End Time"), this);
  QLabel* beginDilgLabel = new QLabel(Tr("FModiPrgpInfo", "Begin Dialogue Index"), this);
  QLabel* endDilgLabel = new QLabel(Tr("FModiPrgpInfo", "End Dialogue Index"), this);
  QLabel* arrow1 = new QLabel(Tr("FModiPrgpInfo", "-->"), this);
  QLabel* arrow2 = new QLabel(Tr("FModiPrgpInfo", "-->"), this);

  mPosCurPrgpBegin = new NmComm::TModifyPosWidget(this);
  mPosCurPrgpEnd = new NmComm::TModifyPosWidget(this);
  mBoxBeginDilg = new UIBase::QZelSpinBox(this);
  mBoxEndDilg = new UIBase::QZelSpinBox(this);
  for (UIBase::QZelSpinBox* b : {mBoxBeginDilg, mBoxEndDilg}) {
    // A provisional bound; iOpenCw lowers or raises it to the number of dialogues.
    b->setMaximum(9999);
    b->setMaximumWidth(50);
  }

  QVBoxLayout* listCol = new QVBoxLayout;
  listCol->addWidget(listLabel);
  QHBoxLayout* listRow = new QHBoxLayout;
  listRow->setSpacing(4);
  listRow->setContentsMargins(0, 0, 0, 0);
  listRow->addWidget(mPrgpView);
  QVBoxLayout* mergeCol = new QVBoxLayout;
  mergeCol->setSpacing(4);
  mergeCol->setContentsMargins(0, 4, 0, 4);
  mergeCol->addWidget(mBttnMerge);
  mergeCol->addStretch(1);
  listRow->addLayout(mergeCol);
  listCol->addLayout(listRow);

  QVBoxLayout* timeCol = new QVBoxLayout;
  timeCol->setSpacing(0);
  timeCol->addWidget(beginLabel);
  timeCol->addWidget(mPosCurPrgpBegin);
  // The arrow in the end's label row: one row less, so that the frame fits a low window.
  timeCol->addLayout(ArrowRow(arrow1, endLabel));
  timeCol->addWidget(mPosCurPrgpEnd);
  QVBoxLayout* indxCol = new QVBoxLayout;
  indxCol->setSpacing(0);
  indxCol->addWidget(beginDilgLabel);
  indxCol->addWidget(mBoxBeginDilg);
  indxCol->addLayout(ArrowRow(arrow2, endDilgLabel));
  indxCol->addWidget(mBoxEndDilg);

  mGroup = new QGroupBox(this);
  QHBoxLayout* groupLayout = new QHBoxLayout(mGroup);
  // Thin above and below: the paragraph mode must fit a low window.
  QMargins margins = groupLayout->contentsMargins();
  margins.setTop(2);
  margins.setBottom(2);
  groupLayout->setContentsMargins(margins);
  groupLayout->addSpacing(20);
  groupLayout->addLayout(timeCol);
  groupLayout->addStretch(1);
  groupLayout->addLayout(indxCol);
  groupLayout->addStretch(5);
  mGroup->setTitle(Tr("TLrnModeModify", "Current Paragraph No.1"));

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(8);
  layout->setContentsMargins(3, 0, 3, 0);
  layout->addLayout(listCol, 2);
  layout->addSpacing(10);
  layout->addWidget(mGroup, 3);
  // The explicit minimum would let the frame squeeze the time boxes; keep what the layout needs.
  setMinimumHeight(std::max(24, layout->minimumSize().height()));

  // The merge button is switched later by mSelectionModel_selectionChanged, according to the
  // number of rows selected.
  for (QWidget* w : std::initializer_list<QWidget*>{mPosCurPrgpBegin, mPosCurPrgpEnd, mBoxBeginDilg, mBoxEndDilg,
                                                    mBttnMerge})
    w->setEnabled(false);

  connect(mPosCurPrgpBegin, &NmComm::TModifyPosWidget::sigTimeChanged, this,
          &FModiPrgpInfo::mPosCurPrgpBegin_sigTimeModified);
  connect(mPosCurPrgpEnd, &NmComm::TModifyPosWidget::sigTimeChanged, this,
          &FModiPrgpInfo::mPosCurPrgpEnd_sigTimeModified);
  connect(mPrgpView, &QTreeView::doubleClicked, this, &FModiPrgpInfo::mPrgpView_doubleClicked);
  connect(mSelectionModel, &QItemSelectionModel::selectionChanged, this,
          &FModiPrgpInfo::mSelectionModel_selectionChanged);
  connect(mBttnMerge, &QToolButton::clicked, this, &FModiPrgpInfo::mBttnMerge_clicked);
}

// Gives 0 without a document, so the loops and index checks built on it need no null test.
int FModiPrgpInfo::aPrgpCount() const { return m_pICwIfoPrgp ? m_pICwIfoPrgp->iGetPrgpCount() : 0; }

int FModiPrgpInfo::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  m_pICwIfoModi = cw ? cw->getIntfModi() : nullptr;
  m_pICwIfoPrgp = cw ? cw->getIntfPrgp() : nullptr;
  return 0;
}

int FModiPrgpInfo::iOpenCw() {
  if (!m_pICwIfo) return -1;
  m_nAuLenMs = m_pICwIfo->getIntfGlbl() ? m_pICwIfo->getIntfGlbl()->iGetAuLenMs() : 0;
  mPosCurPrgpBegin->iSetFileLength(m_nAuLenMs);
  mPosCurPrgpEnd->iSetFileLength(m_nAuLenMs);
  const int dilgs = m_pICwIfo->getIntfDilg() ? m_pICwIfo->getIntfDilg()->iGetDilgCount() : 0;
  // Dialogues counted from 1, as the other modes and the waveform count them.
  for (UIBase::QZelSpinBox* b : {mBoxBeginDilg, mBoxEndDilg}) b->setMaximum(std::max(dilgs, 0));
  return iRefreshList(nullptr);
}

int FModiPrgpInfo::iCloseCw() {
  m_nAuLenMs = 0;
  return 0;
}

int FModiPrgpInfo::iRefreshList(const SActvPos* pos) {
  // Removes the rows only; clear() would drop the column headers as well.
  mModel->removeRows(0, mModel->rowCount());
  const int n = aPrgpCount();
  for (int i = 0; i < n; ++i) {
    int b = 0, e = 0;
    m_pICwIfoPrgp->iGetPrgpTimeRange(i, &b, &e);
    mModel->appendRow({Cell(QString("#%1").arg(i + 1)), Cell(TimeText(b)), Cell(TimeText(e))});
  }
  // every column as wide as its texts, and the view wide enough to show the three
  QHeaderView* header = mPrgpView->header();
  for (int c = 0; c < mModel->columnCount(); ++c) mPrgpView->resizeColumnToContents(c);
  mPrgpView->setMinimumWidth(header->length() + 2 * mPrgpView->frameWidth() +
                             mPrgpView->verticalScrollBar()->sizeHint().width());
  if (pos) iSelectActvPos(pos);
  return 0;
}

// An index past the end falls back to the last paragraph, and to -1 when there are none. A
// keepSelection of 1 leaves the list's selection alone; other values replace it with row i.
void FModiPrgpInfo::uSetCurPrgp(int keepSelection, int i) {
  const int n = aPrgpCount();
  if (i >= n) i = n - 1;
  int b = 0, e = 0, first = 0, last = 0;
  // The tests run left to right, so the range is read only for a valid index and interface. A
  // failed read shows zeros.
  if (i < 0 || !m_pICwIfoPrgp || m_pICwIfoPrgp->iGetPrgpTimeRange(i, &b, &e) != 0) b = e = 0;
  if (i < 0 || !m_pICwIfoPrgp || m_pICwIfoPrgp->iGetPrgpDilgRange(i, &first, &last) != 0) first = last = 0;
  mPosCurPrgpBegin->SetTime(b);
  mPosCurPrgpEnd->SetTime(e);
  // Counted from 1; a paragraph without dialogues reports -1, which the boxes show as 0.
  mBoxBeginDilg->setValue(std::max(first + 1, 0));
  mBoxEndDilg->setValue(std::max(last + 1, 0));
  mGroup->setTitle(Tr("TLrnModeModify", "Current Paragraph No.%1").arg(i + 1));
  // Changing the selection runs mSelectionModel_selectionChanged at once, while m_nCurPrgp still
  // holds the old index. That slot may call back here for the same row, but it passes 1, so this
  // block is skipped and the recursion ends.
  if (keepSelection != 1) {
    mSelectionModel->clearSelection();
    if (i >= 0)
      mSelectionModel->select(QItemSelection(mModel->index(i, 0), mModel->index(i, 2)), QItemSelectionModel::Select);
  }
  m_nCurPrgp = i;
}

// Delimiter n closes paragraph n, so the paragraph it opens becomes current: delimiter 2 selects
// index 3, titled No.4. Types not handled here leave -1, which clears the selection and zeroes the
// boxes.
int FModiPrgpInfo::iSelectActvPos(const SActvPos* pos) {
  if (!pos) return -1;
  int i = -1;
  if (pos->Type == kActvPos_Dlmt)
    i = pos->Indx + 1;
  else if ((pos->Type == kActvPos_InPrgp || pos->Type == kActvPos_Time || pos->Type == kActvPos_None) && m_pICwIfo)
    GetPrgpIndxByMs(pos->BeginMs, m_pICwIfo, &i);
  uSetCurPrgp(0, i);
  return 0;
}

// One delimiter appears in two cells: for i = 1, the end in row 1 and the begin in row 2. After
// the last paragraph there is no next row, item() returns null and only the end is written.
int FModiPrgpInfo::iUpdateDlmtTime(int i) {
  if (i < 0 || i >= aPrgpCount()) return -1;
  int t = 0;
  m_pICwIfoPrgp->iGetPrgpEndMs(i, &t);
  const QString text = TimeText(t);
  if (QStandardItem* end = mModel->item(i, 2)) end->setText(text);
  if (QStandardItem* begin = mModel->item(i + 1, 1)) begin->setText(text);
  return 0;
}

void FModiPrgpInfo::mPosCurPrgpBegin_sigTimeModified(int) {}
void FModiPrgpInfo::mPosCurPrgpEnd_sigTimeModified(int) {}

void FModiPrgpInfo::mPrgpView_doubleClicked(QModelIndex index) {
  const int r = index.row();
  if (r < 0) return;
  // The first paragraph has no delimiter before it, so row 0 reports time 0 with no type.
  SActvPos pos{kActvPos_None, 0, 0, -1};
  if (r >= 1) {
    int ms = 0;
    if (m_pICwIfoPrgp) m_pICwIfoPrgp->iGetPrgpEndMs(r - 1, &ms);
    // Row r starts at delimiter r - 1, the inverse of the step in iSelectActvPos: row 3 reports
    // delimiter 2.
    pos = SActvPos{kActvPos_Dlmt, r - 1, ms, -1};
  }
  // The click has already set the selection, so it is kept.
  uSetCurPrgp(1, r);
  emit sigPrgpPosChanged(pos);
}

// Returns -1 and leaves both outputs untouched when nothing is selected; callers preset them to a
// reversed range for that case. Otherwise it gives the outer rows, so selecting rows 1 and 4
// yields 1 to 4, whatever lies between.
int FModiPrgpInfo::uGetSelPrgpRange(int* first, int* last) const {
  // Holds cells, not rows, in no promised order, hence the search for both the lowest and highest
  // row.
  const QModelIndexList cells = mSelectionModel->selectedIndexes();
  if (cells.isEmpty()) return -1;
  int lo = cells.front().row(), hi = lo;
  for (const QModelIndex& c : cells) {
    lo = std::min(lo, c.row());
    hi = std::max(hi, c.row());
  }
  *first = lo;
  *last = hi;
  return 0;
}

void FModiPrgpInfo::mSelectionModel_selectionChanged(QItemSelection, QItemSelection) {
  int first = aPrgpCount() - 1, last = 0;
  uGetSelPrgpRange(&first, &last);
  // With five paragraphs and nothing selected, the presets give 0 - 4 + 1 = -3, so no paragraph is
  // made current and merging is disabled.
  const int rows = last - first + 1;
  // Comparing with m_nCurPrgp skips a needless refill when the row is already current.
  if (rows == 1 && first != m_nCurPrgp) uSetCurPrgp(1, first);
  mBttnMerge->setEnabled(rows > 1);
}

void FModiPrgpInfo::mBttnMerge_clicked() {
  int first = aPrgpCount() - 1, last = 0;
  uGetSelPrgpRange(&first, &last);
  // A single selected row has first equal to last and leaves nothing to merge.
  if (first >= last || !m_pICwIfoModi) return;
  m_pICwIfoModi->iMergePrgp(first, last);
  // Sent after the merge, so receivers read the new paragraphs. The rows here are not rebuilt by
  // this method; iRefreshList does that.
  emit sigPrgpInfoChanged();
}

}  // namespace NmChpt
}  // namespace NmPlayCwModi
