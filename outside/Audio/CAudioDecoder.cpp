/*
 * Turns an audio file into 16-bit or unsigned 8-bit PCM that the caller pulls with Read. Open
 * hands the file to m_reader, then ApplyFormat settles the output: a value set through
 * SetOutFormat wins, and a zero falls back to what the mode gives for the source. The reader
 * delivers 16-bit samples at that rate and channel count, and Read narrows them when the output is
 * 8 bits. Public calls that use the reader hold m_lock throughout, and the private helpers expect
 * it held.
 */
#include "outside/Audio/CAudioDecoder.h"

#include <algorithm>
#include <cstring>

#include "base/DbgGlobal.h"
#include "outside/Audio/AudioUtil.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

namespace {

// The sample rates an MPEG audio encoder takes; another rate is moved to the nearest one above
// (or the highest).
int MpegRate(int rate) {
  // Keep the list in rising order: the last loop returns the first rate above the one given, so
  // 23000 gives 24000.
  static const int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  for (int r : kRates)
    if (rate == r)
      return r;
  // Above the table the multiples of 11025 go to 44100, so 88200 gives 44100 and 96000 gives
  // 48000.
  if (rate > 48000)
    return rate % 11025 == 0 ? 44100 : 48000;
  for (int r : kRates)
    if (r > rate)
      return r;
  return 48000;
}

}  // namespace

// Wave is taken as the highest mode; one numbered above it is refused until this bound moves.
bool CAudioDecoder::KnownMode(int mode) { return mode >= 0 && mode <= kAudioDecoderMode_Wave; }

CAudioDecoder::CAudioDecoder(int mode) : m_mode(mode) {}

CAudioDecoder::~CAudioDecoder() { Close(); }

int CAudioDecoder::Init() { return 0; }

int CAudioDecoder::Uninit() { return Close(); }

int CAudioDecoder::ModeRate() const {
  const int src = m_reader.Source().SourceRate();
  return m_mode == kAudioDecoderMode_Export ? MpegRate(src) : src;
}

int CAudioDecoder::ModeChannels() const {
  if (m_mode == kAudioDecoderMode_Mono8 || m_mode == kAudioDecoderMode_Wave)
    return 1;
  return std::min(2, m_reader.Source().SourceChannels());
}

int CAudioDecoder::ModeBits() const {
  return m_mode == kAudioDecoderMode_Native8 || m_mode == kAudioDecoderMode_Mono8 ? 8 : 16;
}

int CAudioDecoder::ApplyFormat() {
  // ModeRate and ModeChannels ask the source, so the reader must be open by now.
  const int rate = m_rate > 0 ? m_rate : ModeRate();
  const int channels = m_channels > 0 ? m_channels : ModeChannels();
  m_outBits = m_bits > 0 ? m_bits : ModeBits();
  return m_reader.SetOutput(rate, channels);
}

int CAudioDecoder::Open(const wchar_t* path) {
  std::lock_guard<std::mutex> g(m_lock);
  // The old file is closed before the path is checked, so a failed Open leaves no file open.
  m_reader.Close();
  const std::string p = WidePath(path);
  if (p.empty())
    return kAudioDecoderErr_FileNotFound;
  int r = m_reader.Open(p);
  if (r == 0)
    r = ApplyFormat();
  if (r != 0) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioDecoder::Open",
           "cannot open %s: 0x%x\n", p.c_str(), r);
    m_reader.Close();
  }
  return r;
}

int CAudioDecoder::Close() {
  std::lock_guard<std::mutex> g(m_lock);
  m_reader.Close();
  return 0;
}

int CAudioDecoder::Seek(double seconds) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_reader.IsOpen())
    return kAudioDecoderErr_NotOpened;
  return m_reader.Seek(seconds);
}

double CAudioDecoder::GetPos() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_reader.IsOpen() ? m_reader.Position() : 0.0;
}

int CAudioDecoder::Read(void* buffer, int bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_reader.IsOpen() || !buffer)
    return -1;
  const int channels = m_reader.Channels();
  const int frameBytes = channels * (m_outBits / 8);
  // Only whole frames are delivered: with 16-bit stereo a frame is 4 bytes, so a request for 10
  // bytes yields at most 8. Less than one frame returns 0.
  const int frames = bytes / frameBytes;
  if (frames <= 0)
    return 0;
  int n;
  if (m_outBits == 16) {
    n = m_reader.Read(static_cast<int16_t*>(buffer), frames);
  } else {
    // The reader's samples are 16-bit and take twice the room of the 8-bit result, so they pass
    // through m_tmp, not the caller's buffer.
    m_tmp.resize(static_cast<size_t>(frames) * channels);
    n = m_reader.Read(m_tmp.data(), frames);
    if (n > 0)
      ToUnsigned8(m_tmp.data(), static_cast<uint8_t*>(buffer), static_cast<size_t>(n) * channels);
  }
  // A failure keeps its code, so that a read error reaches the caller.
  if (n < 0)
    return n;
  return n * frameBytes;
}

double CAudioDecoder::GetDuration() {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_reader.IsOpen())
    return 0.0;
  return std::max(0.0, m_reader.Duration());
}

int CAudioDecoder::GetFormat(int* rate, int* channels, int* bits) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_reader.IsOpen())
    return -1;
  if (rate)
    *rate = m_reader.Rate();
  if (channels)
    *channels = m_reader.Channels();
  if (bits)
    *bits = m_outBits;
  return 0;
}

int CAudioDecoder::SetTempo(int percent) {
  std::lock_guard<std::mutex> g(m_lock);
  return m_reader.SetTempo(percent);
}

int CAudioDecoder::GetTempo() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_reader.Tempo();
}

int CAudioDecoder::SetOutFormat(int rate, int channels, int bits) {
  std::lock_guard<std::mutex> g(m_lock);
  if (rate < 0 || (rate > 0 && (rate < 1000 || rate > 384000)) || channels < 0 || channels > 2 ||
      (bits != 0 && bits != 8 && bits != 16))
    return kAudioDecoderErr_Unsupported;
  m_rate = rate;
  m_channels = channels;
  m_bits = bits;
  // With no file open, the rate and channels wait for ApplyFormat in the next Open. The bits can
  // be settled now because ModeBits depends on the mode alone.
  if (!m_reader.IsOpen()) {
    m_outBits = bits > 0 ? bits : ModeBits();
    return 0;
  }
  return ApplyFormat();
}

int CAudioDecoder::GetStreamCount() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_reader.IsOpen() ? m_reader.Source().StreamCount() : 0;
}

int CAudioDecoder::SelectStream(int index) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_reader.IsOpen())
    return kAudioDecoderErr_NotOpened;
  int r = m_reader.Source().SelectStream(index);
  // The new stream may differ in rate and channels, so values left to the mode are worked out
  // again before reading restarts at 0.
  if (r == 0)
    r = ApplyFormat();
  if (r == 0)
    r = m_reader.Seek(0.0);
  return r;
}

}  // namespace NmAudio
