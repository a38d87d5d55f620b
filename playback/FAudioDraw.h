// A waveform drawn from PCM as the data arrives, one line segment per chunk of samples, with a
// dotted play cursor. The data may be appended on another thread (the recorder's) while the GUI
// thread draws; everything else runs on the GUI thread.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <atomic>
#include <memory>
#include <vector>

class QTimer;

namespace NmUtils {
namespace NmDataBuf {
class CExpDataBufMem;
}
}  // namespace NmUtils

namespace NmPlaySound {

class FAudioDraw : public QWidget {
  Q_OBJECT

 public:
  enum EnDrawState { kEmpty = 0, kDataArriving = 1, kDrawing = 2, kComplete = 3 };
  enum { kSegmentsPerColumn = 2, kDrawTickMs = 20 };

  explicit FAudioDraw(QWidget* parent = nullptr);
  ~FAudioDraw() override;

  // Stores the format and makes a new, empty sample buffer.
  void SetFormat(int rate, short channels, short bits);
  void Clear();
  void SetLength(int lenMs);
  // Any thread. The bytes taken by the sample buffer (0 before SetFormat).
  int AppendData(const void* data, int bytes);
  void StartDraw(bool all);
  void FinishDraw();
  void SeekPlayPos(int posMs);
  void HidePlayPos();
  void SetAmplitude(int gain);

  // --- state, for the driver and for checks ---
  int DrawState() const { return m_nDrawState.load(std::memory_order_acquire); }
  int Chunk() const { return m_nChunk; }
  int SegmentCount() const { return m_nSegments; }
  int DrawnSegments() const { return m_nDrawn; }
  float Step() const { return m_fStep; }
  int Gain() const { return m_nGain; }
  int LengthMs() const { return m_nLength; }
  int Cursor() const { return m_nCursorX; }
  int MiddleLine() const { return m_nMiddle; }
  int LastY() const { return m_nPenY; }
  const QImage& Image() const { return m_Image; }
  const QImage& CleanImage() const { return m_Clean; }
  QTimer* DrawTimer() const { return mDrawTimer; }

 public slots:
  void mDrawTimer_Tick();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void aMakeImage(int width, int height);
  void aFillBackground();
  void aComputeChunk();
  // Draws every segment the data allows now; true when the right edge is reached.
  bool aDrawAvailable();
  void aComplete();
  void aRedrawFromStart();
  void aRestoreCursorColumn();

  QTimer* mDrawTimer;
  std::unique_ptr<NmUtils::NmDataBuf::CExpDataBufMem> m_pSamples;
  int m_nRate = 0;
  short m_nChannels = 0;
  short m_nBits = 0;
  int m_nLength = 0;
  std::atomic<int> m_nDrawState{kEmpty};
  int m_nSegPerCol = kSegmentsPerColumn;
  int m_nChunk = 0;
  std::vector<char> m_ChunkBuf;
  int m_nSegments = 0;
  int m_nDrawn = 0;
  float m_fStep = 0;
  float m_fPenX = 0;
  int m_nPenY = 0;
  int m_nMiddle = 0;
  int m_nGain = 100;
  QImage m_Image;
  std::unique_ptr<QPainter> m_pPainter;
  QImage m_Clean;
  int m_nWidth = 0;
  int m_nHeight = 0;
  QBrush m_BgBrush;
  QPen m_WavePen;
  int m_nCursorX = -1;
};

}  // namespace NmPlaySound
