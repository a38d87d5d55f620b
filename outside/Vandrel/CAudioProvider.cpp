/*
 * Turns the selected audio stream of a media file into a pull-style flow of 16-bit PCM in a mono
 * or stereo format the caller may choose. Decoded frames go through a converter into a byte queue,
 * and reads are served from that queue, decoding more only when it runs empty. Opening, selecting
 * a stream, seeking and changing format in mid-read go through one reset of queue, converter and
 * position. Public calls take one mutex, while the private helpers expect it to be held already. A
 * file must be open with a decoder selected before samples can be read.
 */
#include "outside/Vandrel/CAudioProvider.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"

namespace NmVandrel {

using namespace NiDll::NiFFmpeg;

namespace {
// The rate bounds apply to a rate the caller asks for, not to the source's own rate.
const int kMinRate = 1000;
const int kMaxRate = 384000;
const int kBytesPerSample = 2;

// Copies as much of the UTF-8 text as fits with its closing 0, never half a character.
void CopyWhole(const std::string& text, char* buffer, int size) {
  // Example: "aé" is three bytes, and a buffer of 3 leaves room for two. The byte at index 2
  // continues the é, so n drops to 1 and only "a" is copied.
  if (!buffer || size < 1)
    return;
  size_t n = std::min(text.size(), size_t(size - 1));
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      --n;  // text[n] continues a character: cut before that character's first byte
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}
}  // namespace

// The allocation can fail and leave a null frame, which iOpenFile and iReadPcm check for.
CAudioProvider::CAudioProvider() : m_frame(av_frame_alloc()) {}

CAudioProvider::~CAudioProvider() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_src.Close();
  m_conv.reset();
  av_frame_free(&m_frame);
}

// A requested value of 0 means "as the source has it", so the result can change with the selected
// stream.
int CAudioProvider::OutRate() const { return m_reqRate > 0 ? m_reqRate : m_src.SourceRate(); }

int CAudioProvider::OutChannels() const {
  const int ch = m_reqChannels > 0 ? m_reqChannels : m_src.SourceChannels();
  return std::min(ch, 2);
}

// Dropping the converter also discards samples still held inside it, and makes the next frame
// build one with the current output format. A start of 0 needs no trimming, so m_dropUntil becomes
// -1, which turns dropping off.
void CAudioProvider::RestartAt(double seconds) {
  m_conv.reset();
  m_fifo.clear();
  m_fifoPos = 0;
  m_dropUntil = seconds > 0.0 ? seconds : -1.0;
  m_nextSec = seconds;
  m_posBase = seconds;
  m_delivered = 0;
  m_drained = false;
  m_failed = false;
}

int CAudioProvider::iOpenFile(const char* path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Done before the open, so that a failed open leaves no queued samples or position from the
  // previous file.
  RestartAt(0.0);
  if (!m_frame)
    return kTranscodeErr_Internal;
  const int code = m_src.Open(path ? NmPlatform::ToFsPath(path) : std::string());
  if (code != 0) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Vnd, 1, "NmVandrel::CAudioProvider::iOpenFile",
           "Cannot open \"%s\": 0x%X\n", path ? path : "", code);
    return code;
  }
  // A file without a decodable stream still opens with 0, so its stream counts and tags can be
  // asked for.
  const int first = m_src.FirstDecodable();
  if (first >= 0)
    m_src.Select(first);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Vnd, 1, "NmVandrel::CAudioProvider::iOpenFile",
         "Opened \"%s\": %d audio streams, %d decodable.\n", path, m_src.AudioStreamCount(),
         m_src.DecodableStreamCount());
  return 0;
}

int CAudioProvider::iCloseFile() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_src.Close();
  RestartAt(0.0);
  return 0;
}

int CAudioProvider::jGetAudioStrmCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_src.AudioStreamCount();
}

int CAudioProvider::jGetDecodableStrmCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_src.DecodableStreamCount();
}

int CAudioProvider::iGetAudioStrmInfo(int index, char* language, int languageSize, char* title, int titleSize) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string lang, name;
  const bool known = m_src.StreamTags(index, &lang, &name);
  // Copied before the index is judged, so usable buffers end up terminated even when an error is
  // returned.
  CopyWhole(lang, language, languageSize);
  CopyWhole(name, title, titleSize);
  if (!known)
    return m_src.IsOpen() ? kTranscodeErr_NoAudioTrack : kTranscodeErr_NoInputStream;
  return 0;
}

int CAudioProvider::iSelectAudioStrm(int index) {
  std::lock_guard<std::mutex> lock(m_mutex);
  RestartAt(0.0);
  const int code = m_src.Select(index);
  if (code != 0)
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Vnd, 1, "NmVandrel::CAudioProvider::iSelectAudioStrm",
           "Audio stream %d refused: 0x%X\n", index, code);
  return code;
}

double CAudioProvider::jGetDurationSec() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_src.DurationSec();
}

int CAudioProvider::iSetOutputFormat(int sampleRate, int channels) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Refused before anything is changed. Zero or less selects the source's rate, and more than two
  // channels are reduced to two rather than refused.
  if (sampleRate > 0 && (sampleRate < kMinRate || sampleRate > kMaxRate))
    return kTranscodeErr_OutputFormat;
  const int rate = sampleRate > 0 ? sampleRate : 0;
  const int ch = channels > 0 ? std::min(channels, 2) : 0;
  if (rate == m_reqRate && ch == m_reqChannels)
    return 0;
  // If nothing has been converted or delivered yet, the new format simply takes effect with the
  // first frame and no seek is needed.
  const bool reading = m_conv || !m_fifo.empty() || m_delivered > 0;
  // Must be worked out before m_reqRate changes, because m_delivered counts frames at the old
  // rate: base 10 s plus 22050 frames at 44100 Hz gives 10.5 s.
  const double pos = m_posBase + (OutRate() > 0 ? double(m_delivered) / OutRate() : 0.0);
  m_reqRate = rate;
  m_reqChannels = ch;
  // Samples already converted are of the old format: go on from the same time in the new one.
  if (reading && m_src.HasDecoder())
    return SeekLocked(pos);
  return 0;
}

int CAudioProvider::iGetOutputFormat(int* sampleRate, int* bitsPerSample, int* channels) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool ok = m_src.HasDecoder() && OutRate() > 0 && OutChannels() > 0;
  if (sampleRate)
    *sampleRate = ok ? OutRate() : 0;
  if (bitsPerSample)
    *bitsPerSample = ok ? 8 * kBytesPerSample : 0;
  if (channels)
    *channels = ok ? OutChannels() : 0;
  if (ok)
    return 0;
  return m_src.IsOpen() ? kTranscodeErr_NoDecoder : kTranscodeErr_NoInputStream;
}

int CAudioProvider::iSeekSec(double seconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // NaN would slip past the clamp to zero in SeekLocked.
  if (!std::isfinite(seconds))
    return kTranscodeErr_Internal;
  return SeekLocked(seconds);
}

// Expects m_mutex to be held. iSetOutputFormat calls this rather than iSeekSec, since locking a
// std::mutex twice in one thread is not allowed.
int CAudioProvider::SeekLocked(double seconds) {
  if (!m_src.HasDecoder())
    return m_src.IsOpen() ? kTranscodeErr_NoDecoder : kTranscodeErr_NoInputStream;
  if (seconds < 0.0)
    seconds = 0.0;
  const int code = m_src.SeekSec(seconds);
  RestartAt(seconds);
  if (code != 0) {
    // Set after RestartAt, which clears the flag.
    m_drained = true;  // nothing more can be read
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Vnd, 1, "NmVandrel::CAudioProvider::iSeekSec",
           "Seek to %.3f s failed: 0x%X\n", seconds, code);
  }
  return code;
}

// Counts what iReadPcm has handed out, so samples decoded but still queued do not move the
// position.
double CAudioProvider::jGetPosSec() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const int rate = OutRate();
  return m_posBase + (rate > 0 ? double(m_delivered) / rate : 0.0);
}

int CAudioProvider::iReadPcm(void* buffer, int bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!buffer || bytes <= 0 || !m_src.HasDecoder() || !m_frame)
    return -1;
  const int frameBytes = kBytesPerSample * OutChannels();
  if (frameBytes <= 0 || OutRate() <= 0)
    return -1;
  // Only whole sample frames are delivered: 1023 bytes in stereo, at 4 bytes a frame, become 1020.
  // A buffer too small for one frame gives -1, because 0 means the end of the audio.
  const size_t want = size_t(bytes - bytes % frameBytes);
  if (want == 0)
    return -1;
  uint8_t* dst = static_cast<uint8_t*>(buffer);
  size_t out = 0;
  while (out < want) {
    if (m_fifoPos < m_fifo.size()) {
      const size_t n = std::min(want - out, m_fifo.size() - m_fifoPos);
      std::memcpy(dst + out, m_fifo.data() + m_fifoPos, n);
      out += n;
      m_fifoPos += n;
      continue;
    }
    m_fifo.clear();
    m_fifoPos = 0;
    // Tested before m_drained, since a decoding error sets both flags and must be told apart from
    // a normal end.
    if (m_failed && out == 0)
      return -1;
    if (m_drained)
      break;
    const int rc = DecodeMore();
    if (rc != 0) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Vnd, 1, "NmVandrel::CAudioProvider::iReadPcm",
             "Decoding failed: 0x%X\n", rc);
      m_drained = true;
      m_failed = true;
      // Samples gathered before the error are still returned; the next call then reports -1.
      if (out == 0)
        return -1;
      break;
    }
  }
  m_delivered += int64_t(out / size_t(frameBytes));
  return int(out);
}

// Decodes one frame into the queue (or the converter's rest at the end); 0 or a code.
int CAudioProvider::DecodeMore() {
  double start = -1.0;
  const int rc = m_src.ReadFrame(m_frame, &start);
  // At the end of the stream the converter's rest is queued first. iReadPcm empties the queue
  // before it looks at m_drained, so this tail is still delivered.
  if (rc == 0) {
    AppendFlushed();
    m_drained = true;
    return 0;
  }
  if (rc < 0 || rc > 1)
    return rc;
  const int n = m_frame->nb_samples;
  const int rate = m_frame->sample_rate > 0 ? m_frame->sample_rate : 1;
  // A frame without a known start time is taken to follow directly on the previous one.
  const double s = start >= 0.0 ? start : m_nextSec;
  const double end = s + double(n) / rate;
  m_nextSec = end;
  int skip = 0;
  // A seek may land before the requested time. Frames ending by then are dropped whole, and the
  // one that spans it loses its head: for a target of 1.0 s, a 48000 Hz frame starting at 0.99 s
  // skips 480 samples. Returning 0 with nothing queued just makes iReadPcm ask again.
  if (m_dropUntil >= 0.0) {
    if (end <= m_dropUntil) {
      av_frame_unref(m_frame);
      return 0;
    }
    if (s < m_dropUntil)
      skip = int(std::lround((m_dropUntil - s) * rate));
    m_dropUntil = -1.0;
  }
  const int code = AppendConverted(m_frame, skip);
  av_frame_unref(m_frame);
  return code;
}

int CAudioProvider::AppendConverted(const AVFrame* frame, int skip) {
  if (!m_conv)
    m_conv.reset(new CPcmConverter(AV_SAMPLE_FMT_S16, OutRate(), OutChannels()));
  if (m_conv->NeedsSetup(frame)) {
    // Samples held under the old input settings must enter the queue before the converter is set
    // up anew, or they would be lost or out of order.
    AppendFlushed();
    const int code = m_conv->Setup(frame);
    if (code != 0)
      return code;
  }
  const size_t frameBytes = size_t(kBytesPerSample * m_conv->OutChannels());
  const int cap = m_conv->MaxOut(frame->nb_samples);
  const size_t old = m_fifo.size();
  // Grown to the most the converter may produce, then cut to what it did. The pointer is taken
  // after the resize, which may move the storage.
  m_fifo.resize(old + size_t(cap) * frameBytes);
  uint8_t* out = m_fifo.data() + old;
  const int got = m_conv->Convert(frame, skip, &out, cap);
  if (got < 0) {
    m_fifo.resize(old);
    return kTranscodeErr_SampleFormat;
  }
  m_fifo.resize(old + size_t(got) * frameBytes);
  return 0;
}

void CAudioProvider::AppendFlushed() {
  if (!m_conv || !m_conv->IsSetUp())
    return;
  const size_t frameBytes = size_t(kBytesPerSample * m_conv->OutChannels());
  const int cap = m_conv->MaxOut(0) + 64;
  const size_t old = m_fifo.size();
  m_fifo.resize(old + size_t(cap) * frameBytes);
  uint8_t* out = m_fifo.data() + old;
  const int got = m_conv->Flush(&out, cap);
  m_fifo.resize(old + size_t(got) * frameBytes);
}

}  // namespace NmVandrel
