// The splitter's band over the whole audio: one line per segment boundary, a label over every
// segment, boundaries dragged onto other paragraph delimiters. It also holds the segment model.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

#include "AppCwIfo.h"

namespace NmSplitter {

struct SBoundMark {
  int prgpIndx;
  int x;
};

struct SSplitColumn {
  int boundIndx;
  int dlmtIndx;
};

class VSplitEditer : public QWidget {
  Q_OBJECT

 public:
  explicit VSplitEditer(QWidget* parent = nullptr);
  ~VSplitEditer() override;

  // Keeps the reader and its target part; the boundaries are dropped. 0.
  int iSetCwGet(NiCwIfo::ICwGet* cw);
  // The audio's length in ms, measured where the script stores none; below 0 takes the script's.
  void iSetAuLenMs(int ms) { m_iAuLenMs = ms; }
  // The length the segments run over.
  int jGetAuLenMs() const;
  void uPrepareScale();
  // The paragraphs whose delimiters can be boundaries (see OfferedDlmts); a split offers one
  // segment more than there are of them.
  std::vector<int> jOfferedDlmts() const;
  // Chooses the boundaries for n segments and redraws. 0.
  int iSetSegCount(int n);
  int jGetSegCount() const { return m_iSegCount; }
  int jGetSegBeginMs(int s) const;
  int jGetSegEndMs(int s) const;
  const std::vector<int>& jBounds() const { return m_Bounds; }
  bool jCanDropAt(int x) const;

  // 0 rebuilds the column map and marks, anything else only moves the dragged mark. -1 without
  // a loaded courseware.
  virtual int wDrawImage(int reason);

  // Read-outs of the drawn state.
  const std::vector<SSplitColumn>& jColumns() const { return m_Columns; }
  const std::vector<SBoundMark>& jMarks() const { return m_Marks; }
  const QPixmap& jShown() const { return m_Shown; }
  double jPixelsPerMs() const { return m_dPpm; }
  int jDragState() const { return m_iDragState; }

 signals:
  void sigDroppableChanged(bool a_bDroppable);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool aLoaded() const;
  // Whether anything can be drawn: a loaded courseware with an audio length above 0.
  bool aDrawable() const;
  int aDlmtMs(int prgp) const;
  int aColumnOf(int ms) const;
  void uResizeImage(int w);
  void aMapColumns();
  void aMakeMarks(int reason);
  void aPaint();

  NiCwIfo::ICwGet* m_pCw = nullptr;
  NiCwIfo::ICwGetTrgt* m_pTrgt = nullptr;
  int m_iAuLenMs = -1;
  int m_iSegCount = 1;
  std::vector<int> m_Bounds;
  std::vector<SBoundMark> m_Marks;
  std::vector<SSplitColumn> m_Columns;
  bool m_bOpened = false;
  double m_dPpm = 0.001;
  int m_iWidth = 0;
  QPixmap m_Shown;
  std::unique_ptr<uchar[]> m_pBuf;
  QImage m_Image;
  QColor m_Bg;
  int m_iDragState = 0;
  int m_iDragBound = -1;
  int m_iDragX = 0;
};

}  // namespace NmSplitter
