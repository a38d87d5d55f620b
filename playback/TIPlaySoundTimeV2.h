// The extension mode's sound driver: a thin layer over a time-span player, with a volume widget
// and a tempo combo whose choice goes into the courseware's extension rule.
#pragma once

#include <QObject>

#include "playback/IPlaySoundV2.h"

class QWidget;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayExtnRule;
}
}  // namespace NiCwIfo

namespace UiBase {
class TSoundVolume;
}

namespace NmLrnBase {
namespace NmRule {
class TPlayTempo;
}
}  // namespace NmLrnBase

namespace NmPlaySoundV2 {

class TPlaySoundAbsTime;

class TIPlaySoundTimeV2 : public QObject, public IPlaySoundTimeV2 {
  Q_OBJECT

 public:
  explicit TIPlaySoundTimeV2(QWidget* parent = nullptr);
  ~TIPlaySoundTimeV2() override;

  int iInitialize() override;
  int iTerminate() override;
  int iOpen(const wchar_t* path) override;
  int iClose() override;
  int iStop() override;
  int iPause() override;
  int iResume() override;
  int iPlay(int beginMs, int endMs) override;
  int iSeek(int beginMs, int endMs) override;
  int iSetPos(int beginMs, int endMs) override;

  int SetRule(NiCwIfo::NiCwSetting::IPlayExtnRule* rule);
  void EnableCtrls(int playerState);

  UiBase::TSoundVolume* SoundVolume() const { return mSoundVolume; }
  NmLrnBase::NmRule::TPlayTempo* TempoCombo() const { return mPlayTempo; }
  TPlaySoundAbsTime* AudioObject() const { return mPlaySound; }

 signals:
  void sigPlayPosChanged(int posMs);
  void sigPlayEnded();

 public slots:
  void mSoundVolume_sigVolumeChanged(int volume, bool muted);
  void mPlayRules_sigChanged(int index);

 private:
  UiBase::TSoundVolume* mSoundVolume;
  NmLrnBase::NmRule::TPlayTempo* mPlayTempo;
  NiCwIfo::NiCwSetting::IPlayExtnRule* m_pRule = nullptr;
  TPlaySoundAbsTime* mPlaySound;
};

}  // namespace NmPlaySoundV2
