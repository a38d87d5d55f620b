/*
 * Lets a waveform view, an overview strip, a time scale and a zoom slider act as one page. The
 * view decides the begin time: strip, scale and wheel only ask it to move, and m_nBegin changes
 * when its signal comes back, which also moves the strip's band and the scale. The zoom runs the
 * other way, held here and pushed to the view. Selections made in the view or the strip are passed
 * to the other part and signalled outwards. iSetCw has to come before iOpenCw, which reads the
 * audio length through it.
 */
#include "views/AudioPage.h"

#include <QBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace NmDrawAudio {

using namespace NmGlblDef;
using NmDrawAudioWave::VDrawAuWaveBase;

WDrawAudioModiBase::WDrawAudioModiBase(QWidget* parent) : IWDrawAudioModi(parent) {}

void WDrawAudioModiBase::uBuild(VDrawAuWaveBase* wave, NmThumbnail::WThumbnailModiBase* thumb, int zoom, int position) {
  m_pWave = wave;
  m_pThumb = thumb;
  m_pScale = new NmComm::FAudioTimeScale(this);
  m_pZoom = new NmComm::TAudioZoomSlider(this, true);
  connect(m_pZoom, &NmComm::TAudioZoomSlider::sigZoomFactorChanged, this, &WDrawAudioModiBase::mAudioZoomSlider_sigZoomFactorChanged);
  connect(m_pScale, &NmComm::FAudioTimeScale::sigScroll, this, &WDrawAudioModiBase::mAudioTimeScale_sigScroll);
  QVBoxLayout* v = new QVBoxLayout;
  v->setSpacing(0);
  v->setContentsMargins(0, 0, 0, 0);
  thumb->setFixedHeight(16);
  thumb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_pScale->setFixedHeight(16);
  m_pScale->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  v->addWidget(thumb);
  v->addSpacing(4);
  v->addWidget(wave, 1);
  v->addWidget(m_pScale, 0);
  QHBoxLayout* h = new QHBoxLayout(this);
  h->setSpacing(1);
  h->setContentsMargins(0, 0, 0, 0);
  h->addLayout(v, 1);
  h->addSpacing(10);
  h->addWidget(m_pZoom);
  setMinimumWidth(200);
  // Keeps a larger minimum that a subclass set before calling, such as 120 in WDrawAudioModiPrgp.
  setMinimumHeight(std::max(64, minimumHeight()));
  setMaximumHeight(400);
  connect(wave, &VDrawAuWaveBase::sigBeginTimeChanged, this, &WDrawAudioModiBase::mDrawAuWave_sigBeginTimeChanged);
  connect(wave, &VDrawAuWaveBase::sigSizeChanged, this, &WDrawAudioModiBase::mDrawAuWave_sigSizeChanged);
  connect(wave, &VDrawAuWaveBase::sigScrollingStts, this, &WDrawAudioModiBase::mDrawAuWave_sigScrollingStts);
  connect(wave, &VDrawAuWaveBase::sigWaveActvPosChanged, this, &WDrawAudioModiBase::mDrawAuWave_sigWaveActvPosChanged);
  connect(wave, &VDrawAuWaveBase::sigWaveTimeChanged, this, &WDrawAudioModiBase::mDrawAuWave_sigWaveTimeChanged);
  // A strip emits only one of these two signals for a click, depending on its kind, so both lead
  // to the same slot.
  connect(thumb, &NmThumbnail::WThumbnailModiBase::sigThumbnailModiDilgClicked, this, &WDrawAudioModiBase::mThumbnail_sigThumbActvPosChanged);
  connect(thumb, &NmThumbnail::WThumbnailModiBase::sigThumbActvPosChanged, this, &WDrawAudioModiBase::mThumbnail_sigThumbActvPosChanged);
  connect(thumb, &NmThumbnail::WThumbnailModiBase::sigScrollBlck, this, &WDrawAudioModiBase::mThumbnail_sigScrollBlck);
  m_nZoom = zoom;
  m_pScale->m_nMsPer100 = zoom;
  m_pZoom->iSetValue(position);
}

int WDrawAudioModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIGlbl = cw ? cw->getIntfGlbl() : nullptr;
  m_pWave->iSetCw(cw);
  m_pThumb->iSetCw(cw);
  return 0;
}

int WDrawAudioModiBase::iOpenCw() {
  m_nAuLen = m_pIGlbl ? m_pIGlbl->iGetAuLenMs() : 0;
  m_pWave->iOpenCw();
  m_pThumb->iOpenCw();
  return 0;
}

int WDrawAudioModiBase::iCloseCw() {
  m_pWave->iCloseCw();
  m_pThumb->iCloseCw();
  m_nAuLen = 0;
  return 0;
}

int WDrawAudioModiBase::iSetPlayingPos(int what, int ms) { return m_pWave->iSetPlayingPos(what, ms); }

int WDrawAudioModiBase::iSetActvPos(const SActvPos* pos) {
  m_pThumb->iSetActvPos(pos);
  return m_pWave->iSetActvPos(pos);
}

int WDrawAudioModiBase::jGetActvPos(SActvPos* out) { return m_pWave->jGetActvPos(out); }

int WDrawAudioModiBase::iSetDisplayActvPos(const SActvPos* pos) {
  m_pThumb->iSetDisplayActvPos(pos);
  return m_pWave->iSetDisplayActvPos(pos);
}

int WDrawAudioModiBase::iRefreshActvPos(const SActvPos* pos) {
  // For the strip a refresh is a full display update, which reloads its dialogues and delimiters.
  m_pThumb->iSetDisplayActvPos(pos);
  return m_pWave->iRefreshActvPos(pos);
}

void WDrawAudioModiBase::uTellStrip() {
  // The band ends at begin plus width times ms per pixel: 800 pixels at zoom 2000 cover 16000 ms.
  // The product is taken in 64 bits so that it can't overflow.
  m_pThumb->iSetWaveBlck(m_nBegin, m_nBegin + static_cast<int>(static_cast<int64_t>(m_pWave->width()) * m_nZoom / 100));
}

void WDrawAudioModiBase::mDrawAuWave_sigBeginTimeChanged(int b) {
  m_nBegin = b;
  m_bBeginArrived = true;
  uTellStrip();
  m_pScale->iSetBeginMs(b);
}

void WDrawAudioModiBase::mDrawAuWave_sigSizeChanged() { uTellStrip(); }

void WDrawAudioModiBase::mDrawAuWave_sigScrollingStts(bool s) { m_bScrolling = s; }

void WDrawAudioModiBase::mDrawAuWave_sigWaveActvPosChanged(SActvPos p) {
  m_pThumb->iSetActvPos(&p);
  emit sigDisplayActvPosChanged(p);
}

void WDrawAudioModiBase::mDrawAuWave_sigWaveTimeChanged(SActvPos p) {
  // These three types make the strip re-read its items; for the others iSetActvPos does a lighter
  // redraw.
  if (p.Type == kActvPos_Dilg || p.Type == kActvPos_Dlmt || p.Type == kActvPos_InPrgp) m_pThumb->iSetDisplayActvPos(&p);
  else m_pThumb->iSetActvPos(&p);
  emit sigDisplayTimeChanged(p);
}

void WDrawAudioModiBase::mThumbnail_sigThumbActvPosChanged(SActvPos p) {
  m_pWave->iSetActvPos(&p);
  emit sigDisplayActvPosChanged(p);
}

void WDrawAudioModiBase::uScroll(int diff) {
  // Requests that arrive while the view is scrolling are added up and sent with the first request
  // after it. From begin 5000, a waiting 200 and 300 plus a new 100 ask for 5600. The sum is
  // cleared before the call, so a nested request can't count it twice.
  m_nPendingScroll += diff;
  if (m_bScrolling) return;
  const int to = m_nBegin + m_nPendingScroll;
  m_nPendingScroll = 0;
  m_pWave->iSetBeginTime(to);
}

void WDrawAudioModiBase::mThumbnail_sigScrollBlck(int d) { uScroll(d); }

void WDrawAudioModiBase::mAudioTimeScale_sigScroll(int d) { uScroll(d); }

int WDrawAudioModiBase::ZoomOf(double f) const {
  int zoom = static_cast<int>(f * 2700 + 300);
  const int w = m_pWave ? std::max(1, m_pWave->width()) : 1;
  // Audio shorter than the view is zoomed in to fill it, and the added 1 rounds up so the end
  // still fits. For 10000 ms, 800 pixels and factor 0.5, zoom 1650 would cover 13200 ms, so 1251
  // is used, covering 10008 ms. The lower limit of 300 still applies afterwards.
  if (m_nAuLen != 0 && m_nAuLen < static_cast<int64_t>(zoom) * w / 100) zoom = static_cast<int>(static_cast<int64_t>(m_nAuLen) * 100 / w) + 1;
  return std::max(300, std::min(3000, zoom));
}

void WDrawAudioModiBase::mAudioZoomSlider_sigZoomFactorChanged(double f) {
  const int zoom = ZoomOf(f);
  if (zoom == m_nZoom) return;
  m_nZoom = zoom;
  m_pScale->m_nMsPer100 = zoom;
  // iRedraw may signal a begin time, and that slot then updates strip and scale with the zoom
  // stored above. The flag tells whether this happened; if not, both are updated here.
  m_bBeginArrived = false;
  m_pWave->iRedraw(zoom);
  if (!m_bBeginArrived) {
    m_pThumb->iSetWaveBlck(m_nBegin, m_nBegin + static_cast<int>(m_pWave->width() * zoom / 100.0));
    m_pScale->iSetBeginMs(m_nBegin);
  }
}

void WDrawAudioModiBase::wheelEvent(QWheelEvent* event) {
  const QPoint a = event->angleDelta();
  if (a.y() == 0 || std::abs(a.x()) > std::abs(a.y())) return;
  m_nWheelRest += a.y();
  // Small deltas add up to whole notches of 120: three of 50 give one notch and leave 30. Both
  // operators truncate towards zero, so negative turns behave the same way.
  const int notches = m_nWheelRest / 120;
  m_nWheelRest %= 120;
  if (event->modifiers() & Qt::ControlModifier) {
    if (notches) m_pZoom->iStepWheel(notches);
  } else if (notches) {
    // One notch moves 50 pixels, which is 1000 ms at zoom 2000, and a positive turn goes back in
    // time.
    m_pWave->iSetBeginTime(m_nBegin - static_cast<int>(m_nZoom / 100.0 * notches * 50));
  }
  event->accept();
}

WDrawAudioModiDilgPlain::WDrawAudioModiDilgPlain(QWidget* parent) : WDrawAudioModiBase(parent) {
  auto* wave = new NmDrawAudioWave::VDrawWaveModiDilgPlain(this);
  uBuild(wave, new NmThumbnail::WThumbnailModiDilg(this), 2000, 75);
  connect(wave, &NmDrawAudioWave::VDrawWaveModiDilgBase::sigWavePlayDilg, this, &WDrawAudioModiDilgPlain::sigDisplayPlayDilg);
}

WDrawAudioModiDilg::WDrawAudioModiDilg(QWidget* parent) : WDrawAudioModiBase(parent) {
  auto* wave = new NmDrawAudioWave::VDrawWaveModiTrgtDilg(this);
  uBuild(wave, new NmThumbnail::WThumbnailModiDilg(this), 2000, 75);
  connect(wave, &NmDrawAudioWave::VDrawWaveModiDilgBase::sigWavePlayDilg, this, &WDrawAudioModiDilg::sigDisplayPlayDilg);
  connect(wave, &NmDrawAudioWave::VDrawWaveModiTrgtDilg::sigWaveNewDilgCanSet, this, &WDrawAudioModiDilg::sigDisplayNewDilgCanSet);
}

WDrawAudioModiPrgp::WDrawAudioModiPrgp(QWidget* parent) : WDrawAudioModiBase(parent) {
  setMinimumHeight(120);
  // ZoomOf returns 3000 at most, so any factor from the slider replaces this starting zoom of
  // 6000, 60 ms per pixel.
  uBuild(new NmDrawAudioWave::VDrawWaveModiPrgp(this), new NmThumbnail::WThumbnailModiPrgp(this), 6000, 50);
}

}  // namespace NmDrawAudio
