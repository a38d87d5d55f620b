// What the test stand-ins of the audio library and of the converter record; read through their
// export "FakeAudioCalls".
#pragma once

#include <atomic>

struct SFakeAudioCalls {
  std::atomic<int> initDll{0};
  std::atomic<int> uninitDll{0};
  void* initSink = nullptr;  // what InitDll was handed
  // Objects: the letters of the calls of the last decoder or provider, in order
  // (I Init, U Uninit, O Open, C Close, S select stream, D duration, X destructor).
  char trail[64] = {};
  std::atomic<int> trailLength{0};
  char openedPath[256] = {};  // UTF-8 bytes as the object received them
  int selectedStream = -1;
  std::atomic<int> playerInits{0};
  std::atomic<int> playerVolume{-1};  // the last SetVolume and SetTempo of a player
  std::atomic<int> playerTempo{-1};
  std::atomic<int> alive{0};  // objects made and not yet deleted
};

typedef SFakeAudioCalls* (*PfnFakeAudioCalls)();
