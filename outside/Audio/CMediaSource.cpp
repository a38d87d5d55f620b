/*
 * Turns one audio stream of a media file into 16-bit samples on demand. Read calls DecodeMore
 * until enough frames are queued; FeedPacket supplies the decoder, and TakeFrame gives a decoded
 * frame its position, cuts it to the wanted range and sends it through the resampler into the
 * queue. Positions are counted in source samples from the first valid one, while m_outPos counts
 * at the output rate. Formats with inexact timestamps take their positions from a packet index,
 * the others from the container. A seek lands ahead of its target and sets m_dropUntil, and
 * decoding then runs forward to it.
 */
#include "outside/Audio/CMediaSource.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "base/DbgGlobal.h"
#include "outside/Audio/CPacketIndex.h"
#include "outside/Audio.h"
#include "outside/avinput/AvFileInput.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

namespace {

const int kMod = NmDbg::kDbgMod_Aud;

// Demuxers whose timestamps after a seek are estimates; their streams get a packet index.
bool NeedsIndex(const char* names) {
  static const char* const kInexact[] = {"mp3", "aac", "ac3", "eac3", "dts", "truehd", "mlp"};
  // The names come as a comma-separated list, and whole entries are compared, so a longer name
  // that merely contains "mp3" does not match.
  std::string list = names ? names : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos)
      comma = list.size();
    const std::string name = list.substr(start, comma - start);
    for (const char* n : kInexact)
      if (name == n)
        return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

CMediaSource::CMediaSource() = default;

CMediaSource::~CMediaSource() { Close(); }

int CMediaSource::Open(const std::string& path) {
  Close();
  const std::string fsPath = NmPlatform::ToFsPath(path);
  if (fsPath.empty() || !NmPlatform::FileExists(fsPath))
    return kAudioDecoderErr_FileNotFound;
  if (NmPlatform::IsDirectory(fsPath))
    return kAudioDecoderErr_Unsupported;
  m_path = fsPath;
  m_selected = -1;
  // With zeros here Reopen keeps the rate and channel count that OpenStream takes from the source.
  m_outRate = m_outChannels = 0;
  bool opened = Reopen();
  // A read that failed is tried once more, as a courseware's scripts are.
  if (m_openReadError && NmPlatform::IsReadFault(m_openReadError))
    opened = Reopen();
  // An open that succeeded but met a read error still counts as failed, since the data behind it
  // may be incomplete.
  if (opened && !m_openReadError)
    return 0;
  const int readError = m_openReadError;
  Close();
  if (readError)
    NM_LOG(NmDbg::kDbgLvl_Wrn, kMod, 1, "NmAudio::CMediaSource::Open", "cannot read %s: error %d\n",
           m_path.c_str(), readError);
  // Told as the system's error, never as a file of a kind that is not supported.
  return readError > 0 && readError < 0x10000 ? kAudioDecoderErr_System + readError : kAudioDecoderErr_Unsupported;
}

void CMediaSource::Close() {
  CloseStream();
  NmAvInput::CloseInput(&m_fmt);
  av_packet_free(&m_pkt);
  av_frame_free(&m_frame);
  m_audioStreams.clear();
  m_selected = -1;
  m_srcRate = m_srcChannels = 0;
}

// Opens the file anew on the selected stream (the best one when none is selected), at its start.
bool CMediaSource::Reopen() {
  // Kept aside because OpenStream overwrites both with the source's values.
  const int outRate = m_outRate, outChannels = m_outChannels;
  CloseStream();
  NmAvInput::CloseInput(&m_fmt);
  m_openReadError = 0;
  // Opened here without blocking; a FIFO, device or folder never reaches the demuxer.
  const int err = NmAvInput::OpenInput(m_path, &m_fmt, nullptr, &m_openReadError);
  if (err < 0) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, kMod, 1, "NmAudio::CMediaSource::Reopen", "cannot open %s: %d\n", m_path.c_str(), err);
    return false;
  }
  if (avformat_find_stream_info(m_fmt, nullptr) < 0) {
    // The error is read from m_fmt, so it must be noted before CloseInput.
    NoteReadError();
    NmAvInput::CloseInput(&m_fmt);
    return false;
  }
  m_audioStreams.clear();
  for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
    const AVCodecParameters* par = m_fmt->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && avcodec_find_decoder(par->codec_id))
      m_audioStreams.push_back(static_cast<int>(i));
  }
  if (m_audioStreams.empty()) {
    NoteReadError();
    NmAvInput::CloseInput(&m_fmt);
    return false;
  }
  // The packet and the frame are reused by later calls of Reopen; Close frees them.
  if (!m_pkt)
    m_pkt = av_packet_alloc();
  if (!m_frame)
    m_frame = av_frame_alloc();
  if (!m_pkt || !m_frame)
    return false;
  // m_selected is a place in m_audioStreams, not a container stream number: with video as stream 0
  // and audio as 1 and 2, the list is {1, 2} and selection 1 means stream 2. If the best stream is
  // not in the list, the first entry is taken.
  int index = m_selected;
  if (index < 0 || index >= StreamCount()) {
    index = 0;
    const int best = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    for (int i = 0; i < StreamCount(); ++i)
      if (m_audioStreams[i] == best)
        index = i;
  }
  const int opened = OpenStream(index);
  // Noted even when the stream opened, because OpenStream already reads packets and Open checks
  // for an error after a success too.
  NoteReadError();
  if (opened != 0)
    return false;
  if (outRate > 0) {
    // Still at the start: the new output needs no seek.
    m_outRate = outRate;
    m_outChannels = outChannels;
  }
  return true;
}

// Keeps the first error: a later one does not replace it until Reopen sets the field back to 0.
void CMediaSource::NoteReadError() {
  if (!m_openReadError)
    m_openReadError = NmAvInput::InputReadError(m_fmt);
}

// Sets up the decoder for one entry of m_audioStreams and leaves the stream at its start. The
// output format becomes the source rate with at most two channels.
int CMediaSource::OpenStream(int index) {
  CloseStream();
  m_selected = index;
  m_stream = m_audioStreams[index];
  // The demuxer can skip the packets of the other streams instead of returning them.
  for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
    m_fmt->streams[i]->discard = static_cast<int>(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  AVStream* st = m_fmt->streams[m_stream];
  const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
  m_codec = avcodec_alloc_context3(dec);
  if (!m_codec || avcodec_parameters_to_context(m_codec, st->codecpar) < 0)
    return kAudioDecoderErr_Alloc;
  const bool indexed = NeedsIndex(m_fmt->iformat->name);
  m_codec->pkt_timebase = st->time_base;
  if (indexed && st->codecpar->sample_rate > 0) {
    // The decoder leaves the padding samples in; TakeFrame cuts them by the index's valid range.
    // The time base becomes one sample, as FeedPacket writes sample numbers into the packets'
    // timestamps.
    m_codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    m_codec->pkt_timebase = AVRational{1, st->codecpar->sample_rate};
  }
  if (avcodec_open2(m_codec, dec, nullptr) < 0)
    return kAudioDecoderErr_Unsupported;
  m_srcRate = m_codec->sample_rate;
  m_srcChannels = m_codec->ch_layout.nb_channels;
  if (m_srcRate <= 0 || m_srcChannels <= 0)
    return kAudioDecoderErr_Unsupported;

  m_exactEnd = false;
  m_length = -1;
  m_origin = 0;
  if (indexed) {
    m_index.reset(new CPacketIndex);
    if (!m_index->Build(m_fmt, m_stream, m_srcRate))
      return kAudioDecoderErr_Unsupported;
    // The index also counts the samples outside the valid range: with ValidBegin 1105 and ValidEnd
    // 45205 the length is 44100, and position 0 is raw sample 1105.
    m_length = m_index->ValidEnd() - m_index->ValidBegin();
    m_exactEnd = true;
  } else {
    const AVRational sampleTb{1, m_srcRate};
    if (st->start_time != AV_NOPTS_VALUE)
      m_origin = av_rescale_q(st->start_time, st->time_base, sampleTb);
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
      m_length = av_rescale_q(st->duration, st->time_base, sampleTb);
    } else if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0) {
      // The container's duration runs from its own start, so a stream that begins later gets less:
      // 10 s in all with the stream starting 0.5 s in gives 9.5 s, or 456000 samples at 48000 Hz.
      int64_t d = m_fmt->duration;
      if (m_fmt->start_time != AV_NOPTS_VALUE && st->start_time != AV_NOPTS_VALUE)
        d -= av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q) - m_fmt->start_time;
      m_length = av_rescale_q(d, AV_TIME_BASE_Q, sampleTb);
    }
  }
  m_outRate = m_srcRate;
  m_outChannels = std::min(m_srcChannels, 2);
  ResetDecoding();
  m_outPos = 0;
  m_dropUntil = 0;
  if (indexed)
    return SeekIndexed(0);
  // Time 0 is the first decoded sample: a stream whose first frame comes after the container's
  // start time (as Matroska may say) is counted from that frame, so seeks agree with a decode
  // from the start.
  m_anchor = -1;
  // The first frame with a known position sets m_next and m_anchor. The samples decoded here stay
  // in the queue for the first Read.
  while (m_next < 0 && DecodeMore()) {
  }
  // For example, a first frame of 1024 samples at position 1024 moves m_origin up by 1024, m_next
  // from 2048 to 1024, and a length of 48000 to 46976. A negative anchor needs no shift: TakeFrame
  // drops what lies before 0.
  if (m_anchor > 0) {
    m_origin += m_anchor;
    m_next -= m_anchor;
    if (m_length > 0)
      m_length = std::max<int64_t>(0, m_length - m_anchor);
  }
  return 0;
}

// Frees what belongs to the stream but leaves m_fmt and m_selected alone, so that OpenStream can
// call it on an open file. Without m_index the container's timestamps are used.
void CMediaSource::CloseStream() {
  if (m_codec)
    avcodec_free_context(&m_codec);
  swr_free(&m_swr);
  m_swrInFormat = -1;
  m_index.reset();
  m_stream = -1;
  m_queue.clear();
  m_queueRead = 0;
  m_next = -1;
  m_demuxEnd = m_decodeEnd = m_failed = false;
  m_readError = 0;
  m_outPos = 0;
}

int CMediaSource::SelectStream(int index) {
  if (!m_fmt)
    return kAudioDecoderErr_NotOpened;
  if (index < 0 || index >= StreamCount())
    return kAudioDecoderErr_Unsupported;
  // Set before the call, because Reopen takes the stream to open from here.
  m_selected = index;
  return Reopen() ? 0 : kAudioDecoderErr_Unsupported;
}

int CMediaSource::SetOutput(int rate, int channels) {
  if (rate < 1000 || rate > 384000 || channels < 1 || channels > 2)
    return kAudioDecoderErr_Unsupported;
  if (!m_fmt) {
    m_outRate = rate;
    m_outChannels = channels;
    return 0;
  }
  if (rate == m_outRate && channels == m_outChannels)
    return 0;
  // The position is carried over in source samples: frame 22050 at an output rate of 22050 Hz is
  // sample 44100 of a 44100 Hz source. The seek then throws away what was queued in the old format
  // and sets m_outPos at the new rate.
  const int64_t srcPos = m_outRate > 0 ? av_rescale(m_outPos, m_srcRate, m_outRate) : 0;
  m_outRate = rate;
  m_outChannels = channels;
  return SeekSamples(srcPos);
}

double CMediaSource::Duration() const {
  if (m_length < 0 || m_srcRate <= 0)
    return -1.0;
  return static_cast<double>(m_length) / m_srcRate;
}

int CMediaSource::Seek(double seconds) {
  if (!m_fmt)
    return kAudioDecoderErr_NotOpened;
  // Written this way round so that NaN is also taken as 0.
  if (!(seconds > 0.0))
    seconds = 0.0;
  // Rounded to the nearest sample. A target equal to the length is accepted.
  const int64_t target = static_cast<int64_t>(seconds * m_srcRate + 0.5);
  if (m_length >= 0 && target > m_length)
    return kAudioDecoderErr_Unknown;
  return SeekSamples(target);
}

// Clears what depends on the read position. The flush lets the decoder take packets again after it
// was told of the end, and dropping the resampler discards the samples it still holds; the next
// frame builds a new one for the current output rate. m_dropUntil is left to the caller.
void CMediaSource::ResetDecoding() {
  if (m_codec)
    avcodec_flush_buffers(m_codec);
  swr_free(&m_swr);
  m_swrInFormat = -1;
  m_queue.clear();
  m_queueRead = 0;
  m_next = -1;
  m_demuxEnd = m_decodeEnd = m_failed = false;
}

int CMediaSource::SeekSamples(int64_t target) {
  if (target < 0)
    target = 0;
  int r = m_index ? SeekIndexed(target) : SeekContainer(target);
  // Set after the seek, since falling back to Reopen puts m_outPos back to 0.
  m_outPos = av_rescale(target, m_outRate, m_srcRate);
  // A read of the file that failed again is told as itself, never as a time beyond the end.
  const int err = NmAvInput::InputReadError(m_fmt);
  if (err > 0 && err < 0x10000)
    r = kAudioDecoderErr_System + err;
  return r;
}

int CMediaSource::SeekIndexed(int64_t target) {
  ResetDecoding();
  m_dropUntil = target;
  // The index counts from the first packet, so the valid range's start is added.
  const int64_t raw = target + m_index->ValidBegin();
  const size_t k = m_index->FindBySample(raw);
  size_t j = k;
  // Decode some packets ahead of the target so the decoder's state has settled when it arrives.
  const int64_t preroll = m_srcRate / 5;
  // Goes back at least four packets and a fifth of a second, unless the file's start comes first.
  // At 44100 Hz with packets of 1152 samples and raw = 115200 in packet 100, the start must be at
  // most 106380, which gives packet 92.
  while (j > 0 && (k - j < 4 || m_index->At(j).start > raw - preroll))
    --j;
  // Seeks by byte position, as this does not depend on the demuxer's estimated times.
  if (av_seek_frame(m_fmt, -1, m_index->At(j).pos, AVSEEK_FLAG_BYTE) < 0) {
    m_failed = true;
    return kAudioDecoderErr_Unknown;
  }
  // FeedPacket counts on from this entry when a packet's position is not found in the index.
  m_nextEntry = static_cast<long>(j);
  return 0;
}

// Aims ahead of the target and checks by the first decoded timestamp where the demuxer really
// landed. If that is too late it tries again from farther back: 0.25, 1, 4 and 16 seconds ahead.
int CMediaSource::SeekContainer(int64_t target) {
  AVStream* st = m_fmt->streams[m_stream];
  const AVRational sampleTb{1, m_srcRate};
  int64_t preroll = m_srcRate / 4;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int64_t start = target - preroll;
    ResetDecoding();
    m_dropUntil = target;
    const int64_t ts = av_rescale_q(std::max<int64_t>(start, 0) + m_origin, sampleTb, st->time_base);
    // With ts as both the wanted and the largest time, the demuxer must not land later; the older
    // call is the second choice for when this one fails.
    int r = avformat_seek_file(m_fmt, m_stream, INT64_MIN, ts, ts, 0);
    if (r < 0)
      r = av_seek_frame(m_fmt, m_stream, ts, AVSEEK_FLAG_BACKWARD);
    if (r < 0)
      break;
    // Decode until the first timestamp tells where the decoder is.
    m_anchor = -1;
    while (m_next < 0 && DecodeMore()) {
    }
    // A first frame that starts after the target means that samples in between would be missing.
    bool overshoot = m_anchor > target;
    if (m_next < 0 && start > 0)
      overshoot = true;  // nothing came: try farther back
    if (!overshoot)
      return 0;
    // The attempt already aimed at the very start, so going farther back gains nothing.
    if (start <= 0)
      break;
    preroll *= 4;
  }
  // Fall back to decoding from the start.
  if (!Reopen() || m_openReadError) {
    const int err = m_openReadError;
    return err > 0 && err < 0x10000 ? kAudioDecoderErr_System + err : kAudioDecoderErr_Unknown;
  }
  m_dropUntil = target;
  return 0;
}

// Sends the decoder one packet of the selected stream, or the empty packet that makes it give out
// its remaining frames. DecodeMore ignores the result and goes by m_demuxEnd.
bool CMediaSource::FeedPacket() {
  while (true) {
    const int r = av_read_frame(m_fmt, m_pkt);
    // A read of the file that failed again is no end of it: the stream fails with its error.
    m_readError = NmAvInput::InputReadError(m_fmt);
    if (r < 0 || m_readError) {
      if (r >= 0)
        av_packet_unref(m_pkt);
      if (m_readError)
        m_failed = true;
      m_demuxEnd = true;
      avcodec_send_packet(m_codec, nullptr);
      return false;
    }
    if (m_pkt->stream_index != m_stream) {
      av_packet_unref(m_pkt);
      continue;
    }
    if (m_index) {
      // The packet's byte position finds its entry; without one, the entry after the last packet's
      // is assumed. A packet beyond the index is skipped.
      long e = m_pkt->pos >= 0 ? m_index->FindByPos(m_pkt->pos) : -1;
      if (e < 0)
        e = m_nextEntry;
      if (e < 0 || static_cast<size_t>(e) >= m_index->Size()) {
        av_packet_unref(m_pkt);
        continue;
      }
      m_nextEntry = e + 1;
      // The demuxer's own timestamps are replaced by the index's sample number, which TakeFrame
      // gets back on the decoded frame.
      m_pkt->pts = m_pkt->dts = m_index->At(e).start;
      // One second of margin beyond the valid end lets a decoder that delays its output still
      // deliver the last samples.
      if (m_exactEnd && m_pkt->pts - m_index->ValidBegin() > m_length + m_srcRate) {
        // Far past the end: nothing more is needed.
        av_packet_unref(m_pkt);
        m_demuxEnd = true;
        avcodec_send_packet(m_codec, nullptr);
        return false;
      }
    }
    const int s = avcodec_send_packet(m_codec, m_pkt);
    av_packet_unref(m_pkt);
    // A refused packet, such as a damaged one, is dropped and decoding goes on with the next.
    if (s < 0 && s != AVERROR(EAGAIN))
      NM_LOG(NmDbg::kDbgLvl_Dbg, kMod, 2, "NmAudio::CMediaSource::FeedPacket", "packet refused: %d\n", s);
    return true;
  }
}

// One call handles one frame and returns true even if TakeFrame queued nothing of it, so callers
// loop on their own condition. At the end it returns true once more, because draining the
// resampler may have added samples, and false after that.
bool CMediaSource::DecodeMore() {
  while (!m_decodeEnd) {
    const int r = avcodec_receive_frame(m_codec, m_frame);
    if (r == 0) {
      TakeFrame(m_frame);
      av_frame_unref(m_frame);
      return true;
    }
    if (r == AVERROR(EAGAIN)) {
      if (m_demuxEnd) {
        m_decodeEnd = true;  // the decoder wants more after the flush packet: nothing comes
        break;
      }
      FeedPacket();
      continue;
    }
    if (r != AVERROR_EOF) {
      NM_LOG(NmDbg::kDbgLvl_Wrn, kMod, 2, "NmAudio::CMediaSource::DecodeMore", "decoding failed: %d\n", r);
      // Samples already queued are still delivered; Read tells the failure once none are left.
      m_failed = true;
    }
    m_decodeEnd = true;
    DrainResampler();
    return true;
  }
  return false;
}

// Finds the frame's first source sample and queues the part inside the wanted range.
void CMediaSource::TakeFrame(AVFrame* frame) {
  const int n = frame->nb_samples;
  if (n <= 0 || frame->sample_rate <= 0)
    return;
  int64_t pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
  int64_t start;
  // With an index, timestamps are exact sample numbers and are used on each frame that has one. A
  // container's timestamp is used just for the first frame after a seek and later frames are
  // counted on by length, so coarse timestamps cause no gaps or overlaps.
  if (m_index) {
    if (pts != AV_NOPTS_VALUE)
      start = pts - m_index->ValidBegin();
    else if (m_next >= 0)
      start = m_next;
    else
      return;
  } else if (m_next >= 0) {
    start = m_next;
  } else if (pts != AV_NOPTS_VALUE) {
    start = av_rescale_q(pts, m_fmt->streams[m_stream]->time_base, AVRational{1, m_srcRate}) - m_origin;
    m_anchor = start;
  } else if (m_dropUntil == 0) {
    start = 0;  // decoding from the start of a stream without timestamps
  } else {
    return;
  }
  m_next = start + n;
  // With m_dropUntil at 44100, a frame of 1024 samples starting at 44032 gives lo = 44100 and hi =
  // 45056: 68 samples are skipped and 956 converted.
  int64_t lo = std::max(start, m_dropUntil);
  int64_t hi = start + n;
  if (m_exactEnd && m_length >= 0)
    hi = std::min(hi, m_length);
  if (hi <= lo)
    return;
  if (!SetupResampler(frame))
    return;
  Convert(frame->extended_data, static_cast<int>(lo - start), static_cast<int>(hi - lo));
}

bool CMediaSource::SetupResampler(const AVFrame* frame) {
  // Combines the channel count with the speaker mask, so that two layouts with equally many
  // channels differ: stereo with mask 3 gives 0x302.
  uint64_t layoutKey = static_cast<uint64_t>(frame->ch_layout.nb_channels);
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
    layoutKey ^= frame->ch_layout.u.mask << 8;
  // Kept between frames of the same format, because it holds samples that the next frame
  // continues.
  if (m_swr && m_swrInFormat == frame->format && m_swrInRate == frame->sample_rate &&
      m_swrInLayoutKey == layoutKey)
    return true;
  swr_free(&m_swr);
  AVChannelLayout in{};
  // A layout that names no speakers, or is not valid, is replaced by the usual one for that
  // channel count, so that the resampler knows how to mix it.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0)
    av_channel_layout_default(&in, frame->ch_layout.nb_channels);
  else
    av_channel_layout_copy(&in, &frame->ch_layout);
  // Mixes down to two channels at most; AppendMixed makes the step between mono and stereo.
  m_swrChannels = std::min(frame->ch_layout.nb_channels, 2);
  AVChannelLayout out{};
  av_channel_layout_default(&out, m_swrChannels);
  const int r = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, m_outRate, &in,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                    nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (r < 0 || swr_init(m_swr) < 0) {
    swr_free(&m_swr);
    m_failed = true;
    return false;
  }
  m_swrInFormat = frame->format;
  m_swrInRate = frame->sample_rate;
  m_swrInLayoutKey = layoutKey;
  return true;
}

// Converts count frames from offset on. The channel count comes from m_frame, so planes must
// belong to the frame held there.
void CMediaSource::Convert(const uint8_t* const* planes, int offset, int count) {
  const AVSampleFormat fmt = static_cast<AVSampleFormat>(m_swrInFormat);
  const int bps = av_get_bytes_per_sample(fmt);
  const int channels = m_frame->ch_layout.nb_channels;
  const uint8_t* in[64] = {nullptr};
  // Planar formats have one pointer for each channel, packed ones a single pointer to interleaved
  // samples: skipping 68 frames of packed 16-bit stereo moves it by 272 bytes.
  if (av_sample_fmt_is_planar(fmt)) {
    for (int c = 0; c < channels && c < 64; ++c)
      in[c] = planes[c] + static_cast<size_t>(offset) * bps;
  } else {
    in[0] = planes[0] + static_cast<size_t>(offset) * bps * channels;
  }
  // The estimate includes samples the resampler still holds from earlier calls, so the output fits
  // in one go.
  const int cap = swr_get_out_samples(m_swr, count) + 16;
  m_conv.resize(static_cast<size_t>(cap) * m_swrChannels);
  uint8_t* outp = reinterpret_cast<uint8_t*>(m_conv.data());
  const int got = swr_convert(m_swr, &outp, cap, in, count);
  if (got > 0)
    AppendMixed(m_conv.data(), got);
}

// Rate conversion holds back some samples until more input comes; calling it without input gets
// them out at the end. With equal rates there is nothing to wait for.
void CMediaSource::DrainResampler() {
  if (!m_swr || m_swrInRate == m_outRate)
    return;
  for (int i = 0; i < 64; ++i) {
    const int cap = 4096;
    m_conv.resize(static_cast<size_t>(cap) * m_swrChannels);
    uint8_t* outp = reinterpret_cast<uint8_t*>(m_conv.data());
    const int got = swr_convert(m_swr, &outp, cap, nullptr, 0);
    if (got <= 0)
      break;
    AppendMixed(m_conv.data(), got);
  }
}

void CMediaSource::AppendMixed(const int16_t* data, int frames) {
  // Samples already read are removed only once they make up half of the queue, which keeps the
  // moving of the rest cheap: with 8000 queued, 3000 read ones stay and 4000 go.
  if (m_queueRead > 0 && m_queueRead * 2 >= m_queue.size()) {
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_queueRead));
    m_queueRead = 0;
  }
  if (m_outChannels == m_swrChannels) {
    m_queue.insert(m_queue.end(), data, data + static_cast<size_t>(frames) * m_swrChannels);
  } else if (m_outChannels == 1) {
    // The sum is formed as int and cannot overflow: 100 and 201 give 150.
    for (int i = 0; i < frames; ++i)
      m_queue.push_back(static_cast<int16_t>((data[2 * i] + data[2 * i + 1]) >> 1));
  } else {
    for (int i = 0; i < frames; ++i) {
      m_queue.push_back(data[i]);
      m_queue.push_back(data[i]);
    }
  }
}

int CMediaSource::Read(int16_t* out, int maxFrames) {
  if (!m_fmt || !m_codec)
    return kAudioDecoderErr_NotOpened;
  if (maxFrames <= 0)
    return 0;
  const size_t ch = static_cast<size_t>(m_outChannels);
  auto avail = [&] { return (m_queue.size() - m_queueRead) / ch; };
  // Stops early when nothing more comes, so a short count is normal near the end.
  while (avail() < static_cast<size_t>(maxFrames) && DecodeMore()) {
  }
  const size_t n = std::min(avail(), static_cast<size_t>(maxFrames));
  // A failure is reported only by a call that has no frames to deliver; the frames before it come
  // first.
  if (n > 0) {
    std::memcpy(out, m_queue.data() + m_queueRead, n * ch * sizeof(int16_t));
    m_queueRead += n * ch;
    m_outPos += static_cast<int64_t>(n);
  } else if (m_failed) {
    return m_readError > 0 && m_readError < 0x10000 ? -(kAudioDecoderErr_System + m_readError)
                                                    : -kAudioDecoderErr_Unknown;
  }
  return static_cast<int>(n);
}

}  // namespace NmAudio
