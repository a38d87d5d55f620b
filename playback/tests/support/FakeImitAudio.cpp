/*
 * Supplies decoders, recorders and outputs to code that asks the installed factories for them, and
 * logs what is done to each. The factories list each new object and hand out a raw pointer;
 * nothing here deletes it. Its destructor calls Forget on the owner, so CFakeImitAudio must
 * outlive the objects it made. Recorder and output take their times from the owner's clock, and
 * the output works out its position from that clock and the bytes written since the last Reset.
 */
#include "playback/tests/support/FakeImitAudio.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace NmPlayTest {

using NiDll::NiAudioDll::IAudioDecoder;
using NiDll::NiAudioDll::IAudioOut;
using NiDll::NiAudioIn::IAudioIn;

// --- decoder ---

FakeAudioDecoder::FakeAudioDecoder(CFakeImitAudio* owner, int rate, int channels, int bits, int lengthMs)
    : m_pOwner(owner), m_nRate(rate), m_nChannels(channels), m_nBits(bits),
      m_nFrames(static_cast<int64_t>(lengthMs) * rate / 1000) {}

FakeAudioDecoder::~FakeAudioDecoder() { m_pOwner->Forget(this); }

int FakeAudioDecoder::Init() { return ++inits, 0; }
int FakeAudioDecoder::Uninit() { return ++uninits, 0; }

int FakeAudioDecoder::Open(const wchar_t* p) {
  ++opens;
  path = p ? p : L"";
  m_bOpen = openResult == 0;
  m_nPos = 0;
  return openResult;
}

int FakeAudioDecoder::Close() {
  ++closes;
  m_bOpen = false;
  return 0;
}

// Logs the request even when it is refused. Adding 0.5 rounds to the nearest frame, so a product
// just under a whole number does not land one frame early. The end itself is allowed: at 22050 Hz
// and 10000 ms, Seek(10.0) gives frame 220500 and the next Read answers 0.
int FakeAudioDecoder::Seek(double seconds) {
  seeks.push_back(seconds);
  const int64_t frame = static_cast<int64_t>(seconds * m_nRate + 0.5);
  if (!m_bOpen || frame < 0 || frame > m_nFrames) return 1;
  m_nPos = frame;
  return 0;
}

double FakeAudioDecoder::GetPos() { return m_nRate > 0 ? static_cast<double>(m_nPos) / m_nRate : 0; }

int FakeAudioDecoder::Read(void* buffer, int bytes) {
  if (!m_bOpen) return -1;
  const int frameBytes = m_nBits / 8 * m_nChannels;
  // Only whole frames go out: 16-bit mono has 2 bytes a frame, so a 5-byte buffer gets 2 frames
  // and the answer is 4. A buffer smaller than one frame gets 0, just like the end.
  const int64_t frames = std::min<int64_t>(bytes / frameBytes, m_nFrames - m_nPos);
  if (frames <= 0) return 0;
  char* out = static_cast<char*>(buffer);
  for (int64_t f = 0; f < frames; ++f, ++m_nPos) {
    for (int c = 0; c < m_nChannels; ++c) {
      if (m_nBits == 16) {
        const int16_t v = static_cast<int16_t>(m_nPos % 30000);
        std::memcpy(out, &v, 2);
        out += 2;
      } else {
        *out++ = static_cast<char>(m_nPos % 256);
      }
    }
  }
  return static_cast<int>(frames * frameBytes);
}

double FakeAudioDecoder::GetDuration() { return m_nRate > 0 ? static_cast<double>(m_nFrames) / m_nRate : 0; }

int FakeAudioDecoder::GetFormat(int* rate, int* channels, int* bits) {
  *rate = m_nRate;
  *channels = m_nChannels;
  *bits = m_nBits;
  return 0;
}

// --- recorder ---

FakeAudioIn::FakeAudioIn(CFakeImitAudio* owner, CManualClock* clock) : m_pOwner(owner), m_pClock(clock) {}

FakeAudioIn::~FakeAudioIn() { m_pOwner->Forget(this); }

int FakeAudioIn::Open(int device, int channels, int rate, int bits, int bufferBytes, int bufferCount) {
  openArgs = {device, channels, rate, bits, bufferBytes, bufferCount};
  return m_pOwner->inOpenResult;
}

int FakeAudioIn::Close() { return ++closes, 0; }

int FakeAudioIn::Start(NiDll::NiAudioIn::IReceiver* receiver) {
  // A second Start without a Stop is refused and not logged; Stop likewise logs only when running,
  // so startsAt and stopsAt pair up by index.
  if (!receiver || m_pReceiver) return -1;
  m_pReceiver = receiver;
  startsAt.push_back(m_pClock->Now());
  return 0;
}

int FakeAudioIn::Stop() {
  if (m_pReceiver) stopsAt.push_back(m_pClock->Now());
  m_pReceiver = nullptr;
  return 0;
}

int FakeAudioIn::SetVolume(int v) { return volume = v, 0; }

int FakeAudioIn::GetVolume(int* v) {
  *v = volume;
  return volumeResult;
}

bool FakeAudioIn::Deliver(int bytes, char value) {
  NiDll::NiAudioIn::IReceiver* receiver = m_pReceiver;
  if (!receiver || bytes <= 0) return false;
  std::vector<char> block(static_cast<size_t>(bytes), value);
  // The receiver is called off the test's thread. The join must stay before the return because the
  // lambda uses block by reference; the caller must hold no lock that OnReceive needs, or the join
  // does not end.
  std::thread t([&] { receiver->OnReceive(block.data(), bytes); });
  t.join();
  return true;
}

// --- output ---

FakeAudioOut::FakeAudioOut(CFakeImitAudio* owner, CManualClock* clock) : m_pOwner(owner), m_pClock(clock) {}

FakeAudioOut::~FakeAudioOut() { m_pOwner->Forget(this); }

int FakeAudioOut::Init() { return ++inits, 0; }
int FakeAudioOut::Uninit() { return ++uninits, 0; }

int FakeAudioOut::Open(int rate, int channels, int bits, int bufferMs, int latencyMs) {
  openArgs = {rate, channels, bits, bufferMs, latencyMs};
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_nBytesPerSec = rate * channels * (bits / 8);
  m_bOpened = m_nBytesPerSec > 0;
  return m_bOpened ? 0 : -1;
}

int FakeAudioOut::Close() {
  m_bOpened = false;
  return 0;
}

// Call with m_Mutex held; it must not lock again, as std::mutex is not recursive. At 44100 bytes a
// second, 88200 bytes give 2000 ms.
int64_t FakeAudioOut::aWrittenMs() { return m_nBytesPerSec > 0 ? m_nWritten * 1000 / m_nBytesPerSec : 0; }

int FakeAudioOut::IsBusy() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_pClock->Now() - m_nResetAt < aWrittenMs() ? 1 : 0;
}

int FakeAudioOut::Reset(int posMs) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_nWritten = 0;
  // Dating the reset back makes the position start at posMs: Reset(300) at clock 1000 stores 700.
  // GetPos still answers 0 until data is written, as it is capped by the written length.
  m_nResetAt = m_pClock->Now() - posMs;
  ++m_nResets;
  return 0;
}

int FakeAudioOut::GetFreeBytes() {
  ++m_nFreeAsks;
  return m_nFree.load();
}

int FakeAudioOut::Write(const void* data, int bytes) {
  if (bytes <= 0) return 0;
  std::lock_guard<std::mutex> lock(m_Mutex);
  int16_t first = 0;
  if (bytes >= 2) std::memcpy(&first, data, 2);
  m_Writes.push_back({bytes, first, m_nResets});
  m_nWritten += bytes;
  // The whole block is taken even beyond the budget, so the free count can go below zero. Reset
  // does not refill it; SetFreeBytes does.
  m_nFree -= bytes;
  return bytes;
}

int FakeAudioOut::GetPos() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return static_cast<int>(std::min<int64_t>(m_pClock->Now() - m_nResetAt, aWrittenMs()));
}

int FakeAudioOut::SetVolume(int v) { return volume = v, 0; }
int FakeAudioOut::GetVolume() { return volume; }

// Returns a copy made under the lock, so a test can walk it while another thread writes. Blocks
// from before a Reset stay in it.
std::vector<FakeAudioOut::SWrite> FakeAudioOut::Writes() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Writes;
}

int64_t FakeAudioOut::WrittenBytes() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nWritten;
}

int FakeAudioOut::Resets() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nResets;
}

// --- factories ---

CFakeImitAudio::CFakeImitAudio() {
  m_pScope.reset(new NmPlaySound::CScopedImitFactories(
      [this](int mode) -> IAudioDecoder* {
        // The mode is logged before the supply check, so refused requests count too. Flags and
        // format are read at each call, and a change affects only decoders made later.
        decoderModes.push_back(mode);
        if (!supplyDecoder) return nullptr;
        auto* d = new FakeAudioDecoder(this, decoderFormat.rate, decoderFormat.channels, decoderFormat.bits,
                                       decoderFormat.lengthMs);
        decoders.push_back(d);
        return d;
      },
      [this]() -> IAudioIn* {
        if (!supplyIn) return nullptr;
        auto* in = new FakeAudioIn(this, &clock);
        ins.push_back(in);
        return in;
      },
      [this]() -> IAudioOut* {
        if (!supplyOut) return nullptr;
        auto* out = new FakeAudioOut(this, &clock);
        outs.push_back(out);
        return out;
      }));
}

// m_pScope is the last member and so goes first, before the lists its factories write to.
CFakeImitAudio::~CFakeImitAudio() = default;

// Slots are set to null, not erased, so the indexes of the other objects hold. Decoder() and In()
// therefore answer null once the newest object is deleted, even if an older one lives.
void CFakeImitAudio::Forget(void* object) {
  for (auto& d : decoders)
    if (d == object) d = nullptr;
  for (auto& i : ins)
    if (i == object) i = nullptr;
  for (auto& o : outs)
    if (o == object) o = nullptr;
}

}  // namespace NmPlayTest
