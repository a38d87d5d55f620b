// The waveform views of the editor's audio pages: one window of the audio with the dialogue
// bounds and paragraph delimiters laid over it, edited with the mouse.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"
#include "views/AudioDrawStrategies.h"

namespace NmDrawAudioWave {

// Splits the work of a waveform widget into an abstract interface, a base that holds the window
// onto the audio and its pictures, and concrete views for dialogues and for paragraph delimiters.
// The window is m_nBegin, m_nZoom and m_nWidth together; ColumnOf and TimeOf convert between
// milliseconds and columns from the same begin and zoom, so drawing and mouse handling agree while
// those stay unchanged. A concrete view plugs in through the pure hooks uSetCwSub, uUpdateView,
// uResetActvPos, uClearActvPos and wDrawImages. Position changes reach the outside as signals that
// carry a copy of the active position.
class IWDrawWave : public QWidget {
  Q_OBJECT

 public:
  explicit IWDrawWave(QWidget* parent) : QWidget(parent) {}
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iSetPlayingPos(int what, int ms) = 0;
  virtual int iSetActvPos(const NmGlblDef::SActvPos* pos) = 0;
  virtual int jGetActvPos(NmGlblDef::SActvPos* out) = 0;
  virtual int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) = 0;
  virtual int iRefreshActvPos(const NmGlblDef::SActvPos* pos) = 0;

 signals:
  void sigWaveActvPosChanged(NmGlblDef::SActvPos a_ActvPos);
  void sigWaveTimeChanged(NmGlblDef::SActvPos a_ActvPos);
};

// Stays abstract: besides its own pure hooks it leaves the active-position methods of IWDrawWave
// open, because the dialogue and paragraph views keep that position in records of their own.
class VDrawAuWaveBase : public IWDrawWave {
  Q_OBJECT

 public:
  enum { kDrawAll = 0, kDrawSel = 1, kDrawCur = 2 };

  explicit VDrawAuWaveBase(QWidget* parent);
  ~VDrawAuWaveBase() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iSetPlayingPos(int what, int ms) override;
  // Forwards to uUpdateView, so a view changes what a redraw does by overriding either one; an
  // override of iRedraw alone does not affect direct calls of uUpdateView.
  virtual int iRedraw(int zoom) { return uUpdateView(zoom); }
  virtual int iSetBeginTime(int ms);

  // Gives -1 until a begin has been set, so test for a negative value before using it as a time.
  int jBegin() const { return m_nBegin; }
  int jZoom() const { return m_nZoom; }
  int jAudioLen() const { return m_nAuLen; }
  bool jOpened() const { return m_bOpened; }
  int jPlayingX() const { return m_nPlayX; }
  int jMouseX() const { return m_nMouseX; }
  // The zoom is milliseconds per 100 columns. At zoom 2000 and width 800 the window spans 2000 /
  // 100.0 * 800 = 16000 ms. Dividing by 100.0 keeps fractions, so zoom 250 counts as 2.5 ms per
  // column. While the width is still -1 the result is negative.
  int jSpan() const { return static_cast<int>(m_nZoom / 100.0 * m_nWidth); }
  // Refers to the view's own pixmap, which later draws replace; copy it to keep a certain state. A
  // QPixmap copy shares its data, so that is cheap.
  const QPixmap& jViewPixmap() const { return m_ViewPix; }
  const QPixmap& jCleanPixmap() const { return m_CleanPix; }
  QSize jPictureSize() const { return QSize(m_nWidth, m_nHeight); }
  int ColumnOf(int ms) const { return MsToColumn(ms, m_nBegin, m_nZoom); }
  int TimeOf(int x) const { return ColumnToMs(x, m_nBegin, m_nZoom); }

 signals:
  void sigBeginTimeChanged(int);
  void sigSizeChanged();
  void sigScrollingStts(bool);

 protected:
  virtual void uSetCwSub() = 0;
  virtual int uUpdateView(int zoom) = 0;
  virtual int uResetActvPos() = 0;
  virtual int uClearActvPos() = 0;
  // Does nothing by default, so a view without mouse modes need not override it.
  virtual void uSetMouseMode(int) {}
  // The default drops both arguments and returns 0. Of the views here VDrawWaveModiDilgPlain
  // overrides it.
  virtual int iSetPlayDilgType(int, int) { return 0; }
  virtual void wDrawImages(int mode) = 0;

  void paintEvent(QPaintEvent* event) override;
  void leaveEvent(QEvent* event) override;

  // New buffers at a changed size; the blank picture is made by uSettleBlank unless drawn before.
  void uSetSize(int w, int h);
  void uSettleBlank();
  // b within [0, length - span]; false when b lay beyond the length.
  bool uClampBegin(int* b) const;
  void uDrawPlayingCursor();
  void uDrawMouseLine();
  void uDrawGrid(QPainter* p) const;
  // Brings [b, e] into sight (dialogue views).
  void uShowSpan(int b, int e, bool full);
  // A picture of the view's size to compose into; its pixels are left as they come.
  QImage uNewCanvas() const;
  // The composed picture becomes the view's picture without a copy.
  void uFinishPixmaps(QImage&& canvas);

  // Starts null, like m_pIModi, so code that can run before a courseware is set has to test it.
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoModi* m_pIModi = nullptr;
  int m_nAuLen = -1;
  bool m_bOpened = false;
  // A plain pointer, while the derived views hold their strategies in unique_ptr members. Those
  // members are destroyed before the destructor of this base runs, so a pointer to one of them
  // must not be used there.
  IAudioDrawDilg* m_pDrawDilg = nullptr;
  IAudioDrawPrgpDlmt* m_pDrawDlmt = nullptr;
  // Milliseconds per 100 columns; 2000 means 20 ms per column. FAudioTimeScale starts with the
  // same value, and view and ruler line up only while both hold the same zoom and begin.
  int m_nZoom = 2000;
  // -1 lies outside the range that uClampBegin allows and so marks a window that has no position
  // yet.
  int m_nBegin = -1;
  bool m_bMouseShown = false;
  int m_nMouseX = -1;
  int m_nMouseXDrawn = -1;
  bool m_bPlaying = false;
  int m_nPlayX = -1;
  int m_nPlayXDrawn = -1;
  int m_nWidth = -1;
  int m_nHeight = -1;
  // Kept between draws by views that redraw part of a picture on what was composed before.
  bool m_bKeepsCanvas = false;
  std::unique_ptr<QImage> m_pImage;
  std::unique_ptr<uint32_t[]> m_pPixels;
  QPixmap m_ViewPix;
  QPixmap m_CleanPix;
  bool m_bBlankDue = false;
  // The same dark gray is held twice, as colour here and as brush below. Changing one does not
  // change the other.
  QColor m_BgColor = QColor(Qt::darkGray);
  QBrush m_BgBrush = QBrush(QColor(Qt::darkGray));
};

// Shared part of the plain and dialogue views.
class VDrawWaveModiDilgBase : public VDrawAuWaveBase {
  Q_OBJECT

 public:
  // These values belong to the dialogue views. VDrawWaveModiPrgp comes from the other branch and
  // keeps its own plain int m_nDragMode, where these names are not members.
  enum { kDragNone = 0, kDragBegin = 1, kDragEnd = 2, kDragBoundary = 3, kDragWhole = 4, kDragNew = 5 };

  VDrawWaveModiDilgBase(QWidget* parent, bool plain);
  ~VDrawWaveModiDilgBase() override;
  int jGetActvPos(NmGlblDef::SActvPos* out) override;
  int iRefreshActvPos(const NmGlblDef::SActvPos* pos) override;
  // Refers to the live record, so a caller that compares old and new positions must take a copy
  // first.
  const NmGlblDef::SActvPos& jActive() const { return m_ActivePos; }
  int jDragMode() const { return m_nDragMode; }
  CAudioDrawDilgEdit* Strategy() const { return m_pEdit; }

 signals:
  void sigWavePlayDilg(NmGlblDef::SActvPos a_MousePos, NmGlblDef::EnPlayDilgType a_Type);

 protected:
  void uSetCwSub() override;
  int uUpdateView(int zoom) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wDrawImages(int mode) override;

  void uShowPosition(bool full);
  void uMouseSelectBoundary(const SAudioDrawHit& hit);
  void uMouseChangeActvPos(const SAudioDrawHit& hit);
  void uMouseUpdateDilgTime(int x, bool final);
  // Left pure, like uPressNothing, because the plain and the target view keep different marks and
  // must each give their own answer.
  virtual void uPrepareMarks() = 0;
  virtual void uPressNothing(int x) = 0;
  // The pair [b, e] inside [0, length] with b <= e.
  void uClampPair(int* b, int* e) const;
  void uWriteDilg(int i, int b, int e);

  // Has no default value, and neither has m_pEdit; the constructor must set both before anything
  // reads them.
  bool m_bPlain;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  CAudioDrawDilgEdit* m_pEdit;
  std::unique_ptr<CAudioDrawPrgpDlmt> m_pDlmts;
  NmGlblDef::SActvPos m_ActivePos;
  int m_nDragMode = kDragNone;
  NmGlblDef::SActvPos m_Drag;
  bool m_bSync = false;
  int m_nPressX = -1;
  int m_nPressBegin = 0;
  int m_nPressEnd = 0;
};

// Adds a playing time and a third picture, m_PlayedPix, to the shared dialogue editing, and so
// overrides wDrawImages as well as the play hook. Its strategy is owned by m_pPlain.
class VDrawWaveModiDilgPlain : public VDrawWaveModiDilgBase {
  Q_OBJECT

 public:
  explicit VDrawWaveModiDilgPlain(QWidget* parent);
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) override;
  // Starts at 0, not -1, so this value alone cannot tell the start of the audio from no playing.
  int jPlayingMs() const { return m_nPlayingMs; }

 protected:
  int uResetActvPos() override;
  int uClearActvPos() override;
  int iSetPlayDilgType(int what, int ms) override;
  void uPrepareMarks() override;
  void uPressNothing(int x) override;
  void wDrawImages(int mode) override;
  void xDrawPlayingPosition();

 private:
  std::unique_ptr<CAudioDrawDilgModiPlain> m_pPlain;
  int m_nMarkBegin = -1;
  int m_nPlayingMs = 0;
  int m_nMarkedX = -1;
  QPixmap m_PlayedPix;
};

// Adds a span that is not yet a dialogue, held in m_bNew, m_nNewBegin and m_nNewEnd, and announces
// with sigWaveNewDilgCanSet. It overrides the mouse release on top of the shared one.
class VDrawWaveModiTrgtDilg : public VDrawWaveModiDilgBase {
  Q_OBJECT

 public:
  explicit VDrawWaveModiTrgtDilg(QWidget* parent);
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) override;
  // Ask this before jNewBegin and jNewEnd; both start at -1, which is no time in the audio.
  bool jHasNewSpan() const { return m_bNew; }
  int jNewBegin() const { return m_nNewBegin; }
  int jNewEnd() const { return m_nNewEnd; }

 signals:
  void sigWaveNewDilgCanSet();

 protected:
  int uResetActvPos() override;
  int uClearActvPos() override;
  void uPrepareMarks() override;
  void uPressNothing(int x) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Lets the shared base reach the private new-span fields, so a change to their meaning has to be
  // checked against the methods of VDrawWaveModiDilgBase too.
  friend class VDrawWaveModiDilgBase;
  std::unique_ptr<CAudioDrawDilgModiDilg> m_pDilg;
  bool m_bNew = false;
  int m_nNewBegin = -1;
  int m_nNewEnd = -1;
  int m_nInsertNotice = 0;
};

// Derives directly from VDrawAuWaveBase, so it shares none of the dialogue drag code and has its
// own mouse handlers, active position and drag state. It owns both strategies, the dialogues as
// well as the delimiters.
class VDrawWaveModiPrgp : public VDrawAuWaveBase {
  Q_OBJECT

 public:
  explicit VDrawWaveModiPrgp(QWidget* parent);
  ~VDrawWaveModiPrgp() override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  int jGetActvPos(NmGlblDef::SActvPos* out) override;
  int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) override;
  int iRefreshActvPos(const NmGlblDef::SActvPos* pos) override;
  const NmGlblDef::SActvPos& jActive() const { return m_ActivePos; }
  int jDragMode() const { return m_nDragMode; }
  // Tells whether jTimePointMs holds a time; that value starts at -1.
  bool jHasTimePoint() const { return m_bTimePoint; }
  int jTimePointMs() const { return m_nTimePointMs; }
  // Hands out the pointer without ownership; it must not be deleted or kept beyond the view's
  // life.
  CAudioDrawPrgpDlmt* Delimiters() const { return m_pDlmts.get(); }
  CAudioDrawDilg* Dialogues() const { return m_pDilgs.get(); }

 protected:
  void uSetCwSub() override;
  int uUpdateView(int zoom) override;
  int uResetActvPos() override;
  int uClearActvPos() override;
  void wDrawImages(int mode) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Takes the time to show as an argument, while the method of the same name in the dialogue views
  // has only the flag and works from the view's own state.
  void uShowPosition(int ms, bool full);
  void uDragStep(int x, bool final);
  // ms kept strictly between the neighbouring delimiters of delimiter i.
  int uLimitDlmt(int i, int ms) const;

 private:
  NiCwIfo::ICwIfoPrgp* m_pIPrgp = nullptr;
  std::unique_ptr<CAudioDrawDilg> m_pDilgs;
  std::unique_ptr<CAudioDrawPrgpDlmt> m_pDlmts;
  NmGlblDef::SActvPos m_ActivePos;
  bool m_bTimePoint = false;
  int m_nTimePointMs = -1;
  int m_nDragMode = 0;
};

}  // namespace NmDrawAudioWave
