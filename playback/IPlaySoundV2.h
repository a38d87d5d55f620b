// The study modes' sound drivers as their players see them, and the play item of the listen
// driver.
#pragma once

// One dialogue range to play, with its repeat count, the pause after each play and the tempo.
struct SPlaySoundItem {
  int dilgIndex;    // -1 in a driver's current item: no item yet
  int beginMs;
  int endMs;
  int repeatTimes;  // plays of the range (1 = once)
  int pauseMs;      // after each play (0 = none)
  int tempo;        // percent, 100 = normal speed
  int noise;        // carried along, not used
};

namespace NmPlaySoundV2 {

class IPlaySoundLrnBaseV2 {
 public:
  virtual int iInitialize() = 0;
  virtual int iTerminate() = 0;
  virtual int iOpen(const wchar_t* path) = 0;
  virtual int iClose() = 0;
  virtual int iStop() = 0;
  virtual int iPause() = 0;
  virtual int iResume() = 0;

 protected:
  ~IPlaySoundLrnBaseV2() = default;
};

class IPlaySoundDilgV2 : public IPlaySoundLrnBaseV2 {
 public:
  virtual int iPlayItem(const SPlaySoundItem* item) = 0;
  virtual ~IPlaySoundDilgV2() {}
};

class IPlaySoundTimeV2 : public IPlaySoundLrnBaseV2 {
 public:
  virtual int iPlay(int beginMs, int endMs) = 0;
  virtual int iSeek(int beginMs, int endMs) = 0;
  virtual int iSetPos(int beginMs, int endMs) = 0;
  virtual ~IPlaySoundTimeV2() {}
};

}  // namespace NmPlaySoundV2
