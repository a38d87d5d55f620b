/*
 * Draws a waveform into an off-screen image as its samples arrive, and a dotted play cursor over
 * it once it is complete. SetFormat makes the sample buffer, SetLength works out how many bytes
 * one line segment covers, AppendData fills the buffer and StartDraw begins the line, which a
 * timer carries on while data is short. m_nDrawState decides which of these steps act. m_Clean
 * holds the picture without the cursor, so moving the cursor repaints single columns, not the
 * whole wave.
 */
#include "playback/FAudioDraw.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>
#include <cstdint>
#include <cstring>

#include "base/CExpDataBuf.h"
#include "base/DbgGlobal.h"

namespace NmPlaySound {

using NmUtils::NmDataBuf::CExpDataBufMem;

namespace {
const int kBlockBytes = 65536;
const int kPooledBlocks = 16;
}  // namespace

FAudioDraw::FAudioDraw(QWidget* parent)
    : QWidget(parent), m_BgBrush(QColor(232, 232, 232)), m_WavePen(QColor(98, 186, 92)) {
  mDrawTimer = new QTimer(this);
  mDrawTimer->setSingleShot(true);
  mDrawTimer->setInterval(kDrawTickMs);
  connect(mDrawTimer, &QTimer::timeout, this, &FAudioDraw::mDrawTimer_Tick);
  aMakeImage(width(), height());
}

// The painter must end before the image it paints on is destroyed.
FAudioDraw::~FAudioDraw() { m_pPainter.reset(); }

void FAudioDraw::aMakeImage(int w, int h) {
  // The painter is still active on the old image, so it goes before m_Image is replaced.
  m_pPainter.reset();
  // At least one pixel each way, because a QPainter cannot paint on an empty image.
  m_nWidth = w > 0 ? w : 1;
  m_nHeight = h > 0 ? h : 1;
  m_Image = QImage(m_nWidth, m_nHeight, QImage::Format_ARGB32_Premultiplied);
  m_pPainter.reset(new QPainter(&m_Image));
  m_nMiddle = m_nHeight / 2;
  aFillBackground();
  m_Clean = m_Image.copy();
}

void FAudioDraw::aFillBackground() {
  m_pPainter->fillRect(0, 0, m_nWidth, m_nHeight, m_BgBrush);
  m_nCursorX = -1;
}

void FAudioDraw::SetFormat(int rate, short channels, short bits) {
  m_nRate = rate;
  m_nChannels = channels;
  m_nBits = bits;
  m_pSamples.reset(new CExpDataBufMem(kBlockBytes, kPooledBlocks));
}

void FAudioDraw::Clear() {
  if (DrawState() == kDrawing) mDrawTimer->stop();
  if (m_pSamples) m_pSamples->Clear();
  aFillBackground();
  m_Clean = m_Image.copy();
  update();
  m_nCursorX = -1;
  m_nDrawn = 0;
  m_nDrawState.store(kEmpty, std::memory_order_release);
}

// Call after SetFormat, whose values size the chunk, and before AppendData, since Clear drops the
// samples held.
void FAudioDraw::SetLength(int lenMs) {
  Clear();
  m_nLength = lenMs > 0 ? lenMs : 0;
  aComputeChunk();
}

void FAudioDraw::aComputeChunk() {
  const int64_t frame = static_cast<int64_t>((m_nBits + 7) / 8) * (m_nChannels > 0 ? m_nChannels : 0);
  const int64_t samples = static_cast<int64_t>(m_nLength) * (m_nRate > 0 ? m_nRate : 0) / 1000;
  m_nSegments = 0;
  m_fStep = 0;
  if (frame <= 0) {
    m_nChunk = 0;
    return;
  }
  // For 10000 ms of 16-bit stereo at 44100 Hz, 500 pixels wide and m_nSegPerCol 2: frame is 4, t
  // is 1762, and rounding up to whole frames gives a chunk of 1764. That makes 1000 segments of
  // 0.5 pixel.
  const int64_t t = static_cast<int64_t>(static_cast<double>(samples * frame) / (m_nWidth + 0.5) / m_nSegPerCol);
  int64_t chunk = (t + frame - 1) / frame * frame;
  if (chunk < frame) chunk = frame;  // at least one sample frame, so the drawing always advances
  m_nChunk = static_cast<int>(chunk);
  const int64_t total = static_cast<int64_t>(m_nLength) * m_nRate * frame / 1000;
  m_nSegments = static_cast<int>(total / chunk);
  if (m_nSegments > 0) m_fStep = static_cast<float>(m_nWidth) / m_nSegments;
  if (static_cast<int64_t>(m_ChunkBuf.size()) < chunk) m_ChunkBuf.resize(static_cast<size_t>(chunk));
}

int FAudioDraw::AppendData(const void* data, int bytes) {
  int expected = kEmpty;
  // Only kEmpty changes here, so data that comes during or after the drawing leaves the state
  // alone.
  m_nDrawState.compare_exchange_strong(expected, kDataArriving, std::memory_order_acq_rel);
  if (!m_pSamples) return 0;
  return m_pSamples->Write(data, bytes);
}

// Carries the line on from m_fPenX, m_nPenY and m_nDrawn as far as the data goes. True means the
// drawing is complete, false that it waits for more samples.
bool FAudioDraw::aDrawAvailable() {
  if (m_nSegments <= 0 || m_nChunk <= 0) return true;  // nothing to draw: an empty, complete drawing
  m_pPainter->setPen(m_WavePen);
  while (true) {
    if (m_nDrawn >= m_nSegments) return true;
    const float nextX = m_fPenX + m_fStep;
    // The small margin keeps rounding in the summed steps from dropping the last segment.
    if (nextX > m_nWidth + 0.01f) return true;
    // A partial chunk stays in the buffer until the rest of it arrives.
    if (!m_pSamples || m_pSamples->GetDataSize() < m_nChunk) return false;
    m_pSamples->Read(m_ChunkBuf.data(), m_nChunk);
    int sample = 0;
    if (m_nBits == 16) {
      int16_t s;
      std::memcpy(&s, m_ChunkBuf.data(), sizeof s);
      sample = s;
    } else if (m_nBits == 8) {
      sample = static_cast<unsigned char>(m_ChunkBuf[0]);
    }
    // Only the first sample of a chunk sets the height: gain 100 and sample 5000 give 50 pixels
    // below the middle. The 64-bit product keeps a large gain from overflowing.
    const int y = static_cast<int>(static_cast<int64_t>(m_nGain) * sample / 10000) + m_nMiddle;
    m_pPainter->drawLine(static_cast<int>(m_fPenX), m_nPenY, static_cast<int>(nextX), y);
    m_fPenX = nextX;
    m_nPenY = y;
    ++m_nDrawn;
  }
}

void FAudioDraw::aComplete() {
  mDrawTimer->stop();
  // Taken before any cursor is drawn, so the cursor's columns can be restored from it.
  m_Clean = m_Image.copy();
  m_nDrawState.store(kComplete, std::memory_order_release);
  update();
}

// Draws from the first sample again without clearing the image, so callers that redraw fill the
// background first. With all set, the drawing counts as complete even if data is short.
void FAudioDraw::StartDraw(bool all) {
  mDrawTimer->stop();
  m_fPenX = 0;
  m_nPenY = m_nMiddle;
  m_nDrawn = 0;
  if (m_pSamples) m_pSamples->Rewind();
  const bool edge = aDrawAvailable();
  if (all || edge) {
    aComplete();
    return;
  }
  m_nDrawState.store(kDrawing, std::memory_order_release);
  update();
  mDrawTimer->start(kDrawTickMs);
}

void FAudioDraw::mDrawTimer_Tick() {
  if (DrawState() != kDrawing) return;
  if (aDrawAvailable()) {
    aComplete();
    return;
  }
  update();
  // The timer is single-shot, so each tick that still lacks data has to start it again.
  mDrawTimer->start(kDrawTickMs);
}

void FAudioDraw::FinishDraw() {
  if (DrawState() != kDrawing) return;
  aComplete();
}

void FAudioDraw::aRestoreCursorColumn() {
  if (m_nCursorX >= 0 && m_nCursorX < m_nWidth && m_Clean.size() == m_Image.size()) {
    m_pPainter->drawImage(QRect(m_nCursorX, 0, 1, m_nHeight), m_Clean, QRect(m_nCursorX, 0, 1, m_nHeight));
  }
}

void FAudioDraw::SeekPlayPos(int posMs) {
  if (DrawState() != kComplete) return;
  static const char* const kFunc = "NmPlaySound::FAudioDraw::SeekPlayPos";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  // At width 500 and length 10000 ms, 2500 ms gives column 125. Position 0 and positions at or
  // past the end show no cursor, but the old one is still removed.
  const int x = m_nLength > 0 ? static_cast<int>(static_cast<double>(m_nWidth) * posMs / m_nLength) : -1;
  bool changed = false;
  if (m_nCursorX >= 0 && m_nCursorX < m_nWidth) {
    aRestoreCursorColumn();
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "restore: %d\n", m_nCursorX);
    changed = true;
  }
  m_nCursorX = -1;
  if (x > 0 && x < m_nWidth) {
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    m_pPainter->setPen(pen);
    m_pPainter->drawLine(x, 0, x, m_nHeight);
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "new: %d\n", x);
    m_nCursorX = x;
    changed = true;
  }
  if (changed) update();
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
}

void FAudioDraw::HidePlayPos() {
  aRestoreCursorColumn();
  update();
  m_nCursorX = -1;
}

void FAudioDraw::aRedrawFromStart() {
  const int state = DrawState();
  if (state == kDrawing)
    StartDraw(false);
  else if (state == kComplete)
    StartDraw(true);
  else
    update();
}

void FAudioDraw::SetAmplitude(int gain) {
  m_nGain = gain;
  const int state = DrawState();
  if (state == kEmpty) return;
  if (state == kDrawing) mDrawTimer->stop();
  aFillBackground();
  aRedrawFromStart();
}

void FAudioDraw::resizeEvent(QResizeEvent* event) {
  static const char* const kFunc = "NmPlaySound::FAudioDraw::resizeEvent";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  const QSize size = event->size();
  if (size.width() > 0 && size.height() > 0 && size != m_Image.size()) {
    const int state = DrawState();
    if (state == kDrawing) mDrawTimer->stop();
    aMakeImage(size.width(), size.height());
    // The chunk depends on the width, so it is worked out anew before the samples are drawn again
    // from the start.
    if (state != kEmpty) aComputeChunk();
    aRedrawFromStart();
  }
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
}

void FAudioDraw::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, m_Image);
}

}  // namespace NmPlaySound
