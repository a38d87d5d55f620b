/*
 * Serves samples computed on demand behind the decoder interface, so that code using decoders can
 * run without files or the audio library. A seam installs a factory for its lifetime; the decoders
 * that factory makes get a copy of the PCM description and share one record of calls, written
 * under its lock. Open must succeed before Read or Seek do anything useful. Read then walks
 * through the source at the pace of the tempo until it marks the end, after which it answers 0
 * until a seek or another open rewinds it.
 */
#include "shell/tests/FakeAudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NmFakeAudio {

using namespace NiDll::NiAudioDll;

FnSample Constant(int value) {
  return [value](int64_t, int) { return value; };
}

// 8-bit samples are unsigned around 128, 16-bit ones signed around 0. At 8 bits an amplitude of
// 0.5 peaks at 63.5, rounded to 64, so values run from 64 to 192. The lambda captures by value
// because it outlives this call.
FnSample Tone(double freq, double amplitude, int rate, int bits) {
  return [=](int64_t frame, int) {
    const double full = bits == 8 ? 127.0 : 32767.0;
    const int v = int(std::lround(amplitude * full * std::sin(2.0 * M_PI * freq * double(frame) / rate)));
    return bits == 8 ? v + 128 : v;
  };
}

CFakeAudioDecoder::CFakeAudioDecoder(const SFakePcm& pcm, std::shared_ptr<SFakeDecoderCalls> calls, int mode)
    : m_Pcm(pcm), m_pCalls(std::move(calls)) {
  std::lock_guard<std::mutex> g(m_pCalls->lock);
  ++m_pCalls->made;
  m_pCalls->modes.push_back(mode);
}

CFakeAudioDecoder::~CFakeAudioDecoder() {
  std::lock_guard<std::mutex> g(m_pCalls->lock);
  ++m_pCalls->deleted;
}

int CFakeAudioDecoder::Init() {
  std::lock_guard<std::mutex> g(m_pCalls->lock);
  ++m_pCalls->inits;
  return 0;
}

int CFakeAudioDecoder::Uninit() {
  std::lock_guard<std::mutex> g(m_pCalls->lock);
  ++m_pCalls->uninits;
  m_bOpen = false;
  return 0;
}

// Rewinds even when the answer is a failure, but then the decoder stays closed. A null path is
// recorded as an empty one, and the tempo set earlier is kept.
int CFakeAudioDecoder::Open(const wchar_t* path) {
  std::lock_guard<std::mutex> g(m_pCalls->lock);
  ++m_pCalls->opens;
  m_pCalls->paths.push_back(path ? path : L"");
  m_bOpen = m_Pcm.openResult == 0;
  m_bEnded = false;
  m_Pos = 0;
  return m_Pcm.openResult;
}

int CFakeAudioDecoder::Close() {
  std::lock_guard<std::mutex> g(m_pCalls->lock);
  ++m_pCalls->closes;
  m_bOpen = false;
  return 0;
}

// The request is recorded even if it is refused. Negative times count as 0; a time past the length
// answers -1 and leaves the position alone, while the exact end is accepted.
int CFakeAudioDecoder::Seek(double seconds) {
  {
    std::lock_guard<std::mutex> g(m_pCalls->lock);
    m_pCalls->seeks.push_back(seconds);
  }
  if (!m_bOpen) return kAudioDecoderErr_NotOpened;
  const double frame = std::max(0.0, seconds) * m_Pcm.rate;
  if (frame > double(m_Pcm.frames)) return -1;
  m_Pos = frame;
  m_bEnded = false;
  return 0;
}

double CFakeAudioDecoder::GetPos() { return m_Pos / m_Pcm.rate; }

int CFakeAudioDecoder::Read(void* buffer, int bytes) {
  {
    std::lock_guard<std::mutex> g(m_pCalls->lock);
    ++m_pCalls->reads;
  }
  if (!m_bOpen) return -1;
  if (m_bEnded || !buffer || bytes <= 0) return 0;
  const int sampleBytes = m_Pcm.bits / 8;
  const int frameBytes = sampleBytes * m_Pcm.channels;
  const double step = m_Tempo / 100.0;
  // With 1000 frames, position 200 and tempo 200, the step is 2 and 400 output frames are left.
  const double left = (double(m_Pcm.frames) - m_Pos) / step;  // output frames still there
  int frames = bytes / frameBytes;
  int outBytes = frames * frameBytes;
  // A read that ends exactly at the end counts as the last one too. Rounding up serves a remaining
  // part of a step as one more frame, and lastReadBytes can shorten this read but not lengthen it.
  if (double(frames) >= left) {
    frames = std::max(0, int(std::ceil(left)));
    outBytes = frames * frameBytes;
    if (m_Pcm.lastReadBytes >= 0) outBytes = std::min(outBytes, m_Pcm.lastReadBytes);
    m_bEnded = true;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  for (int i = 0; i * frameBytes < outBytes; ++i) {
    // The position is fractional and cut to a source frame here: at tempo 150 from 0, the frames
    // served are 0, 1, 3 and 4.
    const int64_t src = int64_t(m_Pos + i * step);
    for (int c = 0; c < m_Pcm.channels; ++c) {
      const int v = m_Pcm.sample(src, c);
      unsigned char* at = out + i * frameBytes + c * sampleBytes;
      if (sampleBytes == 1) {
        at[0] = static_cast<unsigned char>(v);
      } else {
        // Written low byte first whatever the host's order: -2 becomes FE FF.
        const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
        at[0] = static_cast<unsigned char>(u & 0xFF);
        at[1] = static_cast<unsigned char>(u >> 8);
      }
    }
  }
  // Advances by the frames before lastReadBytes cut them, so a shortened last read still leaves
  // the position at the end.
  m_Pos = std::min(double(m_Pcm.frames), m_Pos + frames * step);
  return outBytes;
}

double CFakeAudioDecoder::GetDuration() { return double(m_Pcm.frames) / m_Pcm.rate; }

// Null pointers are skipped; on failure the outputs stay untouched.
int CFakeAudioDecoder::GetFormat(int* rate, int* channels, int* bits) {
  if (m_Pcm.formatResult < 0) return m_Pcm.formatResult;
  if (rate) *rate = m_Pcm.rate;
  if (channels) *channels = m_Pcm.channels;
  if (bits) *bits = m_Pcm.bits;
  return 0;
}

int CFakeAudioDecoder::SetTempo(int percent) {
  {
    std::lock_guard<std::mutex> g(m_pCalls->lock);
    m_pCalls->tempos.push_back(percent);
  }
  if (percent <= 0) return -1;
  m_Tempo = percent;
  return 0;
}

int CFakeAudioDecoder::GetTempo() { return m_Tempo; }

int CFakeAudioDecoder::SetOutFormat(int, int, int) { return 0; }

int CFakeAudioDecoder::GetStreamCount() { return m_bOpen ? 1 : 0; }

// Selecting stream 0 rewinds, so it shows up among the recorded seeks and fails on a closed
// decoder.
int CFakeAudioDecoder::SelectStream(int index) { return index == 0 ? Seek(0) : -1; }

CFakeDecoderSeam::CFakeDecoderSeam(const SFakePcm& pcm)
    : m_pCalls(std::make_shared<SFakeDecoderCalls>()), m_pNone(std::make_shared<std::atomic<bool>>(false)) {
  // The factory holds shared copies instead of the seam itself, so a decoder that outlives the
  // seam still has its record to write to.
  std::shared_ptr<SFakeDecoderCalls> calls = m_pCalls;
  std::shared_ptr<std::atomic<bool>> none = m_pNone;
  m_pScope.reset(new CScopedDecoderFactory([pcm, calls, none](int mode) -> IAudioDecoder* {
    if (none->load()) return nullptr;
    return new CFakeAudioDecoder(pcm, calls, mode);
  }));
}

CFakeDecoderSeam::~CFakeDecoderSeam() = default;

void CFakeDecoderSeam::SetNone(bool none) { m_pNone->store(none); }

}  // namespace NmFakeAudio
