// What the editor's play controllers call on an audio page (waveform, thumbnails, time scale,
// zoom), and what the page reports back.
#pragma once

#include <QWidget>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"

namespace NmDrawAudio {

class IWDrawAudioModi : public QWidget {
  Q_OBJECT

 public:
  // Kinds of iSetPlayingPos.
  enum { kPlayingStart = 0, kPlayingStop = 1, kPlayingPos = 2 };

  explicit IWDrawAudioModi(QWidget* parent = nullptr) : QWidget(parent) {}
  ~IWDrawAudioModi() override {}

  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iSetPlayingPos(int kind, int ms) = 0;
  virtual int iSetActvPos(const NmGlblDef::SActvPos* pos) = 0;
  // 0, or -1 when the page holds no position of a kind it can report.
  virtual int jGetActvPos(NmGlblDef::SActvPos* out) = 0;
  // Null: show the current position again.
  virtual int iSetDisplayActvPos(const NmGlblDef::SActvPos* pos) = 0;
  virtual int iRefreshActvPos(const NmGlblDef::SActvPos* pos) = 0;

 signals:
  // The learner chose another position on the page.
  void sigDisplayActvPosChanged(NmGlblDef::SActvPos a_ActvPos);
  // The learner changed a dialogue's times, a boundary or a delimiter on the page.
  void sigDisplayTimeChanged(NmGlblDef::SActvPos a_ActvPos);
};

}  // namespace NmDrawAudio
