// The play controller base of the editor's modes that play audio: opens the courseware's audio
// in its sound player, plays and stops spans, keeps the play state and drives the audio page.
#pragma once

#include "editor/IPlayCwModi.h"
#include "playback/EnPlayStts.h"

namespace NmDrawAudio {
class IWDrawAudioModi;
}

namespace NmPlaySound {
class TPlaySoundModi;
}

namespace NmPlayCwModi {

class WPlayCwModiBase : public IPlayCwModi {
  Q_OBJECT

 public:
  explicit WPlayCwModiBase(QWidget* parent);
  ~WPlayCwModiBase() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetTag(int tag) override;
  int iActivate() override;
  int iDeActivate() override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iCtrlStop() override;

  // endMs -1: to the end of the audio.
  int oCtrlPlay(int beginMs, int endMs);
  int oCtrlStop();
  // Pauses when playing, resumes when paused.
  void oCtrlPause();

  EnPlayStts PlayStts() const { return m_nPlayStts; }
  EnPlayStts PrevPlayStts() const { return m_nPrevPlayStts; }
  int Tag() const { return m_nTag; }
  NmPlaySound::TPlaySoundModi* PlaySound() const { return mPlaySound; }

 public slots:
  void mPlaySound_sigPlayEnded();
  void mPlaySound_sigPosChanged(int a_PlayPosMs);

 protected:
  int uSetCwChild() override { return 0; }
  int uOpenCwChild() override { return 0; }
  int uCloseCwChild() override { return 0; }
  // Keeps the state left behind, takes the new one and lets the mode update its controls.
  void aChangePlayStts(EnPlayStts stts);
  bool aAudioOpen() const;

  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  NiCwIfo::ICwIfoDilg* m_pICwIfoDilg = nullptr;
  NiCwIfo::ICwIfoModi* m_pICwIfoModi = nullptr;
  EnPlayStts m_nPlayStts = kPlayStts_Closed;
  EnPlayStts m_nPrevPlayStts = kPlayStts_Closed;
  int m_nTag = 0;
  NmPlaySound::TPlaySoundModi* mPlaySound = nullptr;
  // Made by the mode controller in its constructor.
  NmDrawAudio::IWDrawAudioModi* mDrawAudio = nullptr;
};

}  // namespace NmPlayCwModi
