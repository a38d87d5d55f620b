// The audio page of an editor mode: thumbnail strip, waveform view, time scale and zoom slider,
// wired so that scrolling, zooming and selecting in one part shows in the others.
#pragma once

#include "views/AudioThumbnail.h"
#include "views/AudioWaveViews.h"
#include "views/AudioZoomScale.h"
#include "views/IWDrawAudioModi.h"

namespace NmDrawAudio {

// Subclasses create the view and the strip that suit them and hand both to uBuild in their
// constructor. Methods such as iSetCw use the parts without a null check, so uBuild has to run
// before them.
class WDrawAudioModiBase : public IWDrawAudioModi {
  Q_OBJECT

 public:
  explicit WDrawAudioModiBase(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iSetPlayingPos(int what, int ms) override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  int jGetActvPos(NmGlblDef::SActvPos* out) override;
  int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) override;
  int iRefreshActvPos(const NmGlblDef::SActvPos* pos) override;

  int jZoom() const { return m_nZoom; }
  int jBegin() const { return m_nBegin; }
  NmDrawAudioWave::VDrawAuWaveBase* View() const { return m_pWave; }
  NmThumbnail::WThumbnailModiBase* Strip() const { return m_pThumb; }
  NmComm::FAudioTimeScale* TimeScale() const { return m_pScale; }
  NmComm::TAudioZoomSlider* ZoomSlider() const { return m_pZoom; }
  // The zoom of a slider factor for this page's view and audio.
  int ZoomOf(double factor) const;

 public slots:
  void mDrawAuWave_sigBeginTimeChanged(int);
  void mDrawAuWave_sigSizeChanged();
  void mDrawAuWave_sigScrollingStts(bool);
  void mDrawAuWave_sigWaveActvPosChanged(NmGlblDef::SActvPos);
  void mDrawAuWave_sigWaveTimeChanged(NmGlblDef::SActvPos);
  void mThumbnail_sigThumbActvPosChanged(NmGlblDef::SActvPos);
  void mThumbnail_sigScrollBlck(int);
  void mAudioTimeScale_sigScroll(int);
  void mAudioZoomSlider_sigZoomFactorChanged(double);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  // Lays out the parts and connects the view and strip.
  void uBuild(NmDrawAudioWave::VDrawAuWaveBase* wave, NmThumbnail::WThumbnailModiBase* thumb, int zoom, int position);
  void uScroll(int diff);
  void uTellStrip();

  // Borrowed from the caller of iSetCw and not deleted here.
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoGlbl* m_pIGlbl = nullptr;
  // Hundredths of a millisecond per pixel; uBuild replaces the default.
  int m_nZoom = 1000;
  // The four parts become children of this widget through its layout, so Qt deletes them with it.
  NmDrawAudioWave::VDrawAuWaveBase* m_pWave = nullptr;
  NmThumbnail::WThumbnailModiBase* m_pThumb = nullptr;
  NmComm::FAudioTimeScale* m_pScale = nullptr;
  NmComm::TAudioZoomSlider* m_pZoom = nullptr;
  // Wheel delta short of a full notch, between -119 and 119.
  int m_nWheelRest = 0;
  // Length in ms read by iOpenCw; 0 switches off the length limit in ZoomOf.
  int m_nAuLen = 0;
  // Left edge of the view in ms, written only when the view reports it.
  int m_nBegin = 0;
  bool m_bScrolling = false;
  // Milliseconds of scrolling asked for while m_bScrolling is set and not yet sent to the view.
  int m_nPendingScroll = 0;
  // Meaningful only inside the zoom slot, which clears it before the redraw.
  bool m_bBeginArrived = false;
};

class WDrawAudioModiDilgPlain : public WDrawAudioModiBase {
  Q_OBJECT
 public:
  explicit WDrawAudioModiDilgPlain(QWidget* parent);
 signals:
  void sigDisplayPlayDilg(NmGlblDef::SActvPos, NmGlblDef::EnPlayDilgType);
};

class WDrawAudioModiDilg : public WDrawAudioModiBase {
  Q_OBJECT
 public:
  explicit WDrawAudioModiDilg(QWidget* parent);
 signals:
  void sigDisplayPlayDilg(NmGlblDef::SActvPos, NmGlblDef::EnPlayDilgType);
  void sigDisplayNewDilgCanSet();
};

class WDrawAudioModiPrgp : public WDrawAudioModiBase {
  Q_OBJECT
 public:
  explicit WDrawAudioModiPrgp(QWidget* parent);
};

}  // namespace NmDrawAudio
