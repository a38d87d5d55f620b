/*
 * Gives the audio tests one initialised library table, a process-wide log and helpers for folders
 * and decoding. The first AudioIntf call loads the library, checks its version and hands it the
 * log. DecodeAll takes a decoder from that table and runs it from Init to Uninit.
 */
#include "outside/Audio/tests/AudioLibFixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/PlatformLibrary.h"
#include "platform/PlatformText.h"

namespace NmAudioTest {

using namespace NiDll::NiAudioDll;

CRecordingLog& AudioLog() {
  static CRecordingLog log;
  return log;
}

// The lambda runs once per process, so a failed load is remembered too: later calls return null
// without another try.
const SAudioIntf* AudioIntf() {
  static const SAudioIntf* intf = [] {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    const std::string file = NmPlatform::LibraryFileName("Audio.dll", TELLIMOR_APP_DIR);
    void* h = NmPlatform::LoadLibraryFile(std::string(TELLIMOR_APP_DIR) + "/" + file);
    if (!h) {
      std::fprintf(stderr, "%s\n", NmPlatform::LastLibraryError().c_str());
      return static_cast<const SAudioIntf*>(nullptr);
    }
    auto get = reinterpret_cast<PFnGetAudioIntf>(NmPlatform::LibrarySymbol(h, "GetIntf"));
    if (!get)
      return static_cast<const SAudioIntf*>(nullptr);
    const SAudioIntf* t = get();
    if (!t || t->GetIntfVersion() != kAudioIntfVersion || t->InitDll(&AudioLog()) != 0)
      return static_cast<const SAudioIntf*>(nullptr);
    return t;
  }();
  return intf;
}

std::wstring Wide(const std::string& utf8) { return NmPlatform::Utf8ToWide(utf8); }

CTempDir::CTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tellimor-audio-XXXXXX";
  // mkdtemp writes the chosen name into tmpl; if it fails, m_path stays empty and the destructor
  // removes nothing.
  if (mkdtemp(tmpl.data()))
    m_path = tmpl;
}

CTempDir::~CTempDir() {
  if (!m_path.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
}

std::vector<int16_t> DecodeAll(const std::string& path, int mode, int* rate, int* channels) {
  std::vector<int16_t> all;
  const SAudioIntf* a = AudioIntf();
  if (!a)
    return all;
  std::unique_ptr<IAudioDecoder> dec(a->NewAudioDecoder(mode));
  if (!dec || dec->Init() != 0 || dec->Open(Wide(path).c_str()) != 0)
    return all;
  int r = 0, c = 0, b = 0;
  dec->GetFormat(&r, &c, &b);
  if (rate)
    *rate = r;
  if (channels)
    *channels = c;
  std::vector<int16_t> buf(8192);
  int n;
  // Read counts bytes: 8192 samples offer 16384, and a return of 1000 appends 500. Zero or a
  // negative result ends the loop, keeping what came before.
  while ((n = dec->Read(buf.data(), static_cast<int>(buf.size() * 2))) > 0)
    all.insert(all.end(), buf.begin(), buf.begin() + n / 2);
  dec->Uninit();
  return all;
}

}  // namespace NmAudioTest
