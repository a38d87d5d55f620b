// The thin overview strip of a study player: its width stands for the whole courseware. It shows
// the dialogues, the paragraph delimiters, the play mark and a dotted line under the mouse.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <memory>

namespace NiCwIfo {
class ICwIfo;
}

namespace NmPlayCw {
namespace NmThumbnail {

class CThumbDrawDilgBase;
class CThumbDrawPrgpDlmtBase;
class CThumbDrawMousePos;

class WThumbnailLrnBase : public QFrame {
  Q_OBJECT

 public:
  explicit WThumbnailLrnBase(QWidget* parent);
  ~WThumbnailLrnBase() override;

  virtual int iSetCw(NiCwIfo::ICwIfo* cw);
  virtual int iOpenCw();
  virtual int iClear();
  // 0 rebuilds everything, 1 the play mark and the mouse line, 2 the mouse line; -1 when no
  // courseware is loaded.
  virtual int vRedraw(int layer) = 0;

  int iSetPlayMark(int value);
  int jGetPlayMark() const { return m_nMark; }
  double jGetScale() const { return m_dScale; }
  int jGetImageWidth() const { return m_nImageWidth; }
  // What the widget paints.
  const QPixmap& jGetComposed() const { return m_Composed; }

 protected:
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Width (at least 1) and height of the background image; rebuilt when either changes.
  void uResizeImage(int width);
  bool uLoaded() const;
  // A loaded courseware with a positive audio length: only then are there a scale and columns.
  bool uCanDraw() const;
  void uUpdateScale();
  // The background alone, for a courseware that cannot be drawn.
  void uDrawBackgroundOnly();
  static void uDrawPlayMark(QPainter* painter, int x, int h);
  int uDrawHeight() const { return m_Image.isNull() ? height() : m_Image.height(); }

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  double m_dScale = 0.001;
  int m_nImageWidth = 0;
  std::unique_ptr<uchar[]> m_pImageBuf;
  QImage m_Image;
  QPixmap m_Composed;
  QPixmap m_Saved;
  QColor m_BgColor;
  CThumbDrawDilgBase* m_pDrawDilg = nullptr;
  CThumbDrawPrgpDlmtBase* m_pDrawPrgp = nullptr;
  std::unique_ptr<CThumbDrawMousePos> m_pDrawMouse;
  bool m_bOpened = false;
  int m_nMark = -1;
};

}  // namespace NmThumbnail
}  // namespace NmPlayCw
