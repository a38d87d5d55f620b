// A stand-in of the audio converter for the binding tests. Its provider opens any path whose last
// component is a number and answers that number, plus the selected stream's index, as the
// duration in seconds; every other path fails to open. FAKE_CONVERTER_EXPORT and
// FAKE_CONVERTER_VERSION name its export and its interface version.
#include <cstdlib>
#include <cstring>
#include <new>

#include "FakeAudioCalls.h"
#include "outside/Vandrel.h"

namespace {

using namespace NiDll::NiFFmpeg;

SFakeAudioCalls g_Calls;

// Writes at most 63 letters, which leaves the closing zero in place however many calls follow.
void Mark(char c) {
  const int n = g_Calls.trailLength.fetch_add(1);
  if (n < static_cast<int>(sizeof(g_Calls.trail)) - 1) g_Calls.trail[n] = c;
}

class CFakeProvider : public IAudioProvider {
 public:
  // A new provider clears the trail and the selected stream of the one before. openedPath is left
  // alone and keeps the earlier path until the next open.
  CFakeProvider() {
    std::memset(g_Calls.trail, 0, sizeof(g_Calls.trail));
    g_Calls.trailLength = 0;
    g_Calls.selectedStream = -1;
    ++g_Calls.alive;
  }
  ~CFakeProvider() override {
    Mark('X');
    --g_Calls.alive;
  }
  int iOpenFile(const char* path) override {
    Mark('O');
    // The copy stops one byte short of the array, whose last byte is zero from the start, so a
    // long path is cut to 255 bytes and stays terminated. Shorter paths are padded with zeros,
    // which wipes out the rest of a longer one before.
    std::strncpy(g_Calls.openedPath, path, sizeof(g_Calls.openedPath) - 1);
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    char* end = nullptr;
    m_Duration = std::strtod(name, &end);
    // Both conditions matter: digits must have been read and nothing may follow them, so film.avi
    // fails and 1.0009 opens.
    return end != name && *end == '\0' ? 0 : kTranscodeErr_OpenInput;
  }
  int iCloseFile() override { return Mark('C'), 0; }
  int jGetAudioStrmCount() override { return 2; }
  int jGetDecodableStrmCount() override { return 2; }
  // The index is recorded before it is checked, so a refused one shows up too. Valid are 0 and 1,
  // in line with the count of 2 above.
  int iSelectAudioStrm(int index) override {
    Mark('S');
    g_Calls.selectedStream = index;
    m_Stream = index;
    return index >= 0 && index < 2 ? 0 : kTranscodeErr_NoAudioTrack;
  }
  // The index is added so that the answer shows which stream was chosen: 2.5 on stream 1 gives
  // 3.5, on stream 0 it stays 2.5.
  double jGetDurationSec() override { return Mark('D'), m_Duration + (m_Stream > 0 ? m_Stream : 0); }
  int iSetOutputFormat(int, int) override { return 0; }
  int iGetOutputFormat(int*, int*, int*) override { return kTranscodeErr_Internal; }
  int iSeekSec(double) override { return 0; }
  double jGetPosSec() override { return 0; }
  int iReadPcm(void*, int) override { return 0; }
  int iGetAudioStrmInfo(int, char* language, int languageSize, char* title, int titleSize) override {
    // The terminator is written only where there is a buffer with room for it.
    if (language && languageSize > 0) *language = '\0';
    if (title && titleSize > 0) *title = '\0';
    return 0;
  }

 private:
  double m_Duration = 0;
  int m_Stream = 0;
};

// The version comes from the build, so the same source can also yield a library whose version the
// binding refuses.
int GetIntfVersion() { return FAKE_CONVERTER_VERSION; }
int InitDll(NmDbg::IDbgLog* sink) {
  ++g_Calls.initDll;
  g_Calls.initSink = sink;
  return 0;
}
int UninitDll() { return ++g_Calls.uninitDll, 0; }
IAudioTranscoder* NewAudioTranscoder() { return nullptr; }
IAudioProvider* NewAudioProvider() { return new (std::nothrow) CFakeProvider; }

// The order must follow the members of SConverterIntf, since the table is filled by position.
const SConverterIntf g_Intf = {GetIntfVersion, InitDll, UninitDll, NewAudioTranscoder, NewAudioProvider};

}  // namespace

// The export's name is a macro; built under another name, the library loads but the lookup of its
// interface fails.
extern "C" __attribute__((visibility("default"))) const SConverterIntf* FAKE_CONVERTER_EXPORT() {
  return &g_Intf;
}
extern "C" __attribute__((visibility("default"))) SFakeAudioCalls* FakeAudioCalls() { return &g_Calls; }
