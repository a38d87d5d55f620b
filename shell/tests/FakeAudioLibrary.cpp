// A stand-in of the audio library for the binding tests. Its decoder opens any path whose last
// component is a number, and answers that number as the duration in seconds; every other path
// fails to open. FAKE_AUDIO_INIT_RESULT is what InitDll answers, after FAKE_AUDIO_INIT_DELAY_MS
// when that is given.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <thread>

#include "FakeAudioCalls.h"
#include "outside/Audio.h"

namespace {

using namespace NiDll::NiAudioDll;

// There is one record per loaded copy of this library. It can be read as long as the library stays
// mapped, so a test that looks at it after the unload needs a handle of its own.
SFakeAudioCalls g_Calls;

// fetch_add gives concurrent calls different places. Letters go into the first 63 places at most,
// so the last byte stays zero and the trail is a terminated string; further calls are counted but
// leave no letter.
void Mark(char c) {
  const int n = g_Calls.trailLength.fetch_add(1);
  if (n < static_cast<int>(sizeof(g_Calls.trail)) - 1) g_Calls.trail[n] = c;
}

void NewTrail() {
  std::memset(g_Calls.trail, 0, sizeof(g_Calls.trail));
  g_Calls.trailLength = 0;
}

class CFakeDecoder : public IAudioDecoder {
 public:
  CFakeDecoder() {
    // Starting over here limits the trail to the decoder made last.
    NewTrail();
    ++g_Calls.alive;
  }
  ~CFakeDecoder() override {
    Mark('X');
    --g_Calls.alive;
  }
  // The comma form records the letter first and then answers 0; the methods below use it too.
  int Init() override { return Mark('I'), 0; }
  int Uninit() override { return Mark('U'), 0; }
  int Open(const wchar_t* path) override {
    Mark('O');
    const wchar_t* name = std::wcsrchr(path, L'/');
    name = name ? name + 1 : path;
    wchar_t* end = nullptr;
    m_Duration = std::wcstod(name, &end);
    // The whole last component has to be a number: /m/2.5 opens with 2.5 s, while /m/2.5.ogg
    // leaves .ogg unread and fails, as does a name without digits. The path must not be null.
    return end != name && *end == L'\0' ? 0 : kAudioDecoderErr_FileNotFound;
  }
  int Close() override { return Mark('C'), 0; }
  int Seek(double) override { return 0; }
  double GetPos() override { return 0; }
  int Read(void*, int) override { return 0; }
  double GetDuration() override { return Mark('D'), m_Duration; }
  int GetFormat(int*, int*, int*) override { return -1; }
  int SetTempo(int) override { return 0; }
  int GetTempo() override { return 100; }
  int SetOutFormat(int, int, int) override { return 0; }
  int GetStreamCount() override { return 1; }
  int SelectStream(int) override { return 0; }

 private:
  double m_Duration = 0;
};

// Players count among the living objects but leave the trail alone. Opening fails for any path;
// volume and tempo are written to the record, while GetVolume and GetTempo's counterpart in the
// decoder answer fixed values.
class CFakePlayer : public IAudioFilePlayer {
 public:
  CFakePlayer() { ++g_Calls.alive; }
  ~CFakePlayer() override { --g_Calls.alive; }
  int Init() override { return ++g_Calls.playerInits, 0; }
  int Uninit() override { return 0; }
  int Open(const wchar_t*) override { return kAudioPlayerErr_FileNotFound; }
  int Close() override { return 0; }
  int Play() override { return 0; }
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int Stop() override { return 0; }
  int GetStatus() override { return kAudioPlayerStatus_None; }
  int Seek(double) override { return 0; }
  double GetPos() override { return 0; }
  int SetVolume(int volume) override { return g_Calls.playerVolume = volume, 0; }
  int GetVolume() override { return 255; }
  int SetTempo(int percent) override { return g_Calls.playerTempo = percent, 0; }
  double GetDuration() override { return 0; }
};

int GetIntfVersion() { return kAudioIntfVersion; }
int InitDll(NmDbg::IDbgLog* log) {
#ifdef FAKE_AUDIO_INIT_DELAY_MS
  // The wait comes before the counter and the sink are set, so another thread sees neither until
  // it is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(FAKE_AUDIO_INIT_DELAY_MS));
#endif
  ++g_Calls.initDll;
  g_Calls.initSink = log;
  // The call has been counted by now, so an initialisation that answers failure shows in the
  // record as well.
  return FAKE_AUDIO_INIT_RESULT;
}
int UninitDll() { return ++g_Calls.uninitDll, 0; }
IAudioFilePlayer* NewAudioFilePlayer() { return new (std::nothrow) CFakePlayer; }
IAudioDecoder* NewAudioDecoder(int) { return new (std::nothrow) CFakeDecoder; }
// This and the next two factories make no object and answer null.
IAudioOut* NewAudioOut() { return nullptr; }
NiDll::NiAudioSplitter::IAudioSplitter* NewAudioSplitter() { return nullptr; }
NiDll::NiAudioIn::IAudioIn* NewAudioIn() { return nullptr; }

// Filled by position, so the order must follow the members of SAudioIntf.
const SAudioIntf g_Intf = {GetIntfVersion,  InitDll,     UninitDll,        NewAudioFilePlayer,
                           NewAudioDecoder, NewAudioOut, NewAudioSplitter, NewAudioIn};

}  // namespace

// C linkage keeps the name plain and default visibility keeps it exported, so that dlsym can find
// it.
extern "C" __attribute__((visibility("default"))) const SAudioIntf* GetIntf() { return &g_Intf; }
extern "C" __attribute__((visibility("default"))) SFakeAudioCalls* FakeAudioCalls() { return &g_Calls; }
