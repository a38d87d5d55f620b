// The overview strip of the editor's audio page: the whole audio at a fixed scale, with the
// dialogues, the delimiters, the waveform's visible window as a red band and the mouse line.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <memory>
#include <vector>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"
#include "playback/TThumbDrawOps.h"

namespace NmThumbnail {

using NmPlayCw::NmThumbnail::SThumbDilgItem;
using NmPlayCw::NmThumbnail::SThumbPrgpDlmt;

class IThumbnailModi {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iSetWaveBlck(int beginMs, int endMs) = 0;
  virtual int iSetActvPos(const NmGlblDef::SActvPos* pos) = 0;
  virtual int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) = 0;
};

// Column record of the dialogue map: 0 before the first dialogue, 1 after the last, 2 on a
// dialogue, 3 in the gap after one, 4 not mapped.
struct SDilgColumn {
  int state;
  int indx;
  int ms;
};

// Per-column dialogue states for a strip of width columns.
void MapDilgColumns(const std::vector<SThumbDilgItem>& dilgs, int width, double ppm, std::vector<SDilgColumn>* map);

struct SDlmtItem {
  int kind;
  int ms;
  int indx;
  int x;
  bool marked;
};
struct SDlmtColumn {
  int kind;
  int indx;
  int ms;
  int marked;
};
void MapDlmtColumns(const std::vector<SThumbPrgpDlmt>& dlmts, const NmGlblDef::SActvPos& active, int width,
                    double ppm, std::vector<SDlmtItem>* items, std::vector<SDlmtColumn>* map);

class WThumbnailModiBase : public QFrame, public IThumbnailModi {
  Q_OBJECT

 public:
  WThumbnailModiBase(QWidget* parent, bool prgp);
  ~WThumbnailModiBase() override;
  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iSetWaveBlck(int beginMs, int endMs) override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) override;
  virtual int wDrawImage(int reason);

  double jPixelsPerMs() const { return m_dPpm; }
  const QPixmap& jShown() const { return m_Shown; }
  const std::vector<SDilgColumn>& jDilgMap() const { return m_DilgMap; }
  const std::vector<SDlmtColumn>& jDlmtMap() const { return m_DlmtMap; }
  const NmGlblDef::SActvPos& jActive() const { return m_ActivePos; }

 signals:
  void sigThumbnailModiDilgClicked(NmGlblDef::SActvPos a_ActvDilgPos);
  void sigThumbActvPosChanged(NmGlblDef::SActvPos a_PrgpPos);
  void sigScrollBlck(int a_DiffMs);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void uResizeImage(int w);
  // A loaded courseware whose audio has a length: only then are there columns.
  bool uCanDraw() const;
  bool uInBand(int x) const;

  bool m_bPrgp;
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  bool m_bOpened = false;
  double m_dPpm = 0.001;
  int m_nImageWidth = 0;
  NmGlblDef::SActvPos m_ActivePos;
  QImage m_Image;
  QPixmap m_Shown;
  QPixmap m_Background;
  QColor m_BgColor = QColor(Qt::lightGray);
  std::vector<SThumbDilgItem> m_Dilgs;
  std::vector<SThumbPrgpDlmt> m_Dlmts;
  std::vector<SDilgColumn> m_DilgMap;
  std::vector<SDlmtItem> m_DlmtItems;
  std::vector<SDlmtColumn> m_DlmtMap;
  NmPlayCw::NmThumbnail::SThumbMarker m_Marker;
  int m_nBandBegin = -1;
  int m_nBandEnd = -1;
  int m_nDrag = 0;
  int m_nLastX = -1;
};

class WThumbnailModiDilg : public WThumbnailModiBase {
  Q_OBJECT
 public:
  explicit WThumbnailModiDilg(QWidget* parent) : WThumbnailModiBase(parent, false) {}
};

class WThumbnailModiPrgp : public WThumbnailModiBase {
  Q_OBJECT
 public:
  explicit WThumbnailModiPrgp(QWidget* parent) : WThumbnailModiBase(parent, true) {}
};

}  // namespace NmThumbnail
