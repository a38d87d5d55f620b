// The splitter's strip under its band: where the dialogues and paragraph delimiters lie, at the
// band's scale. No mouse handling.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

#include "AppCwIfo.h"
#include "playback/TThumbDrawOps.h"

class QPainter;

namespace NmSplitter {
namespace NmThumbnail {

using NmPlayCw::NmThumbnail::SThumbDilgItem;
using NmPlayCw::NmThumbnail::SThumbPrgpDlmt;

class CThumbDrawDilgBase {
 public:
  virtual ~CThumbDrawDilgBase() = default;
  virtual void uSetWidth(int) {}
  virtual void uMap(int, double) {}
  int iSetCw(NiCwIfo::ICwGet* cw);
  void uLoadDilgs();
  // -1 without a loaded courseware, else the number of dialogues drawn.
  int uDraw(QPainter* p, int w, int h, double ppm);
  const std::vector<SThumbDilgItem>& jItems() const { return m_Items; }

 protected:
  std::vector<SThumbDilgItem> m_Items;
  NiCwIfo::ICwGet* m_pCw = nullptr;
  NiCwIfo::ICwGetTrgt* m_pTrgt = nullptr;
};

class CThumbDrawDilgSimple : public CThumbDrawDilgBase {};

class CThumbDrawPrgpDlmt {
 public:
  virtual ~CThumbDrawPrgpDlmt() = default;
  int iSetCw(NiCwIfo::ICwGet* cw);
  void uLoadPrgpDlmts();
  int uDraw(QPainter* p, int w, int h, double ppm);
  const std::vector<SThumbPrgpDlmt>& jItems() const { return m_Items; }

 private:
  std::vector<SThumbPrgpDlmt> m_Items;
  NiCwIfo::ICwGet* m_pCw = nullptr;
  NiCwIfo::ICwGetTrgt* m_pTrgt = nullptr;
};

class WThumbnailSplit : public QWidget {
  Q_OBJECT

 public:
  explicit WThumbnailSplit(QWidget* parent = nullptr);
  ~WThumbnailSplit() override;
  virtual int iSetCw(NiCwIfo::ICwGet* cw);
  // The audio's length in ms, measured where the script stores none; below 0 takes the script's.
  void iSetAuLenMs(int ms) { m_iAuLenMs = ms; }
  virtual int iOpenCw();
  virtual int iCloseCw();
  virtual int wDrawImage(int reason);

  const QPixmap& jShown() const { return m_Shown; }
  double jPixelsPerMs() const { return m_dPpm; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool aLoaded() const;
  void aSetScale();
  void uResizeImage(int w);

  NiCwIfo::ICwGet* m_pCw = nullptr;
  NiCwIfo::ICwGetTrgt* m_pTrgt = nullptr;
  int m_iAuLenMs = -1;
  bool m_bOpened = false;
  double m_dPpm = 0.001;
  int m_iWidth = 0;
  std::unique_ptr<uchar[]> m_pBuf;
  QImage m_Image;
  QPixmap m_Shown;
  QColor m_Bg;
  std::unique_ptr<CThumbDrawDilgSimple> m_pDilgs;
  std::unique_ptr<CThumbDrawPrgpDlmt> m_pDlmts;
};

}  // namespace NmThumbnail
}  // namespace NmSplitter
