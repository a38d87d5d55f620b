/*
 * Opens a media file with libavformat, lists its audio streams and decodes the chosen one frame by
 * frame with libavcodec. Open fills m_audio and m_decodable side by side, Select takes an index
 * into them and opens the decoder, and ReadFrame feeds packets from the demuxer to the decoder
 * until a frame comes out. SeekSec moves the demuxer and flushes the decoder, or reopens the file
 * when seeking fails. Reading and seeking need a selected stream. Nothing here locks, so callers
 * must keep to one thread at a time.
 */
#include "outside/Vandrel/CMediaSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

#include <cerrno>

#include "outside/Vandrel.h"
#include "outside/avinput/AvFileInput.h"

namespace NmVandrel {

using namespace NiDll::NiFFmpeg;

namespace {
const int kMaxBadPackets = 64;

// A file that could not be read.
int ReadErrorCode(int err) { return kTranscodeErr_System + (err > 0 && err < 0x10000 ? err : EIO); }

int OpenErrorCode(int err) {
  if (err == AVERROR_INVALIDDATA || err == AVERROR_DEMUXER_NOT_FOUND || err == AVERROR(EINVAL))
    return kTranscodeErr_FileFormat;
  return kTranscodeErr_OpenInput;
}
}  // namespace

CMediaSource::CMediaSource() {}

CMediaSource::~CMediaSource() { Close(); }

// May be called repeatedly and on a source that was never opened. m_path is kept; the streams, the
// decoder and the read state are reset.
void CMediaSource::Close() {
  if (m_dec)
    avcodec_free_context(&m_dec);
  if (m_pkt)
    av_packet_free(&m_pkt);
  NmAvInput::CloseInput(&m_fmt);
  m_audio.clear();
  m_decodable.clear();
  m_selected = -1;
  m_flushing = false;
  m_ended = false;
  m_readAny = false;
  m_badPackets = 0;
}

int CMediaSource::Open(const std::string& path) {
  Close();
  m_path = path;
  if (path.empty())
    return kTranscodeErr_OpenInput;
  // A regular file only, opened without blocking; no protocol is taken from the name, and
  // nothing named inside the file is opened.
  int fileError = 0, readError = 0;
  int err = NmAvInput::OpenInput(path, &m_fmt, &fileError, &readError);
  if (err < 0)
    return fileError != 0 ? kTranscodeErr_OpenInput : readError != 0 ? ReadErrorCode(readError) : OpenErrorCode(err);
  err = avformat_find_stream_info(m_fmt, nullptr);
  // The probe may take a read that failed for the end of the file.
  if ((readError = NmAvInput::InputReadError(m_fmt)) != 0) {
    Close();
    return ReadErrorCode(readError);
  }
  if (err < 0 || m_fmt->nb_streams == 0) {
    Close();
    return kTranscodeErr_NoInputStream;
  }
  for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
    const AVCodecParameters* par = m_fmt->streams[i]->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_AUDIO)
      continue;
    m_audio.push_back(int(i));
    // Pushed together with m_audio so that one index serves both. A stream without a decoder, rate
    // or channels is still listed, only marked as not decodable.
    m_decodable.push_back(avcodec_find_decoder(par->codec_id) != nullptr && par->sample_rate > 0 &&
                          par->ch_layout.nb_channels > 0);
  }
  m_pkt = av_packet_alloc();
  if (!m_pkt) {
    Close();
    return kTranscodeErr_Internal;
  }
  return 0;
}

int CMediaSource::DecodableStreamCount() const {
  int n = 0;
  for (bool d : m_decodable)
    n += d ? 1 : 0;
  return n;
}

int CMediaSource::FirstDecodable() const {
  for (size_t i = 0; i < m_decodable.size(); ++i)
    if (m_decodable[i])
      return int(i);
  return -1;
}

bool CMediaSource::StreamTags(int index, std::string* language, std::string* title) const {
  if (!m_fmt || index < 0 || index >= int(m_audio.size()))
    return false;
  // The index counts audio streams and m_audio turns it into the file's stream number: with video
  // at 0 and audio at 1 and 2, index 1 means stream 2.
  const AVDictionary* tags = m_fmt->streams[m_audio[size_t(index)]]->metadata;
  const AVDictionaryEntry* lang = av_dict_get(tags, "language", nullptr, 0);
  const AVDictionaryEntry* name = av_dict_get(tags, "title", nullptr, 0);
  *language = lang && lang->value ? lang->value : "";
  *title = name && name->value ? name->value : "";
  return true;
}

int CMediaSource::Select(int index) {
  if (!m_fmt)
    return kTranscodeErr_NoInputStream;
  if (index < 0 || index >= int(m_audio.size()))
    return kTranscodeErr_NoAudioTrack;
  if (m_dec)
    avcodec_free_context(&m_dec);
  m_selected = index;
  const int code = OpenDecoder();
  if (code != 0) {
    // Without a decoder there is no selection, so DurationSec falls back to the first decodable
    // stream.
    m_selected = -1;
    return code;
  }
  // Reads start at the beginning again; the demuxer may have gone on already.
  if (m_readAny) {
    // SeekSec may reopen the file and call Select again. Open has cleared m_readAny by then, so
    // the inner call does not seek and the recursion ends.
    const int rc = SeekSec(0.0);
    if (rc != 0)
      return rc;
  }
  return 0;
}

int CMediaSource::OpenDecoder() {
  const AVStream* st = m_fmt->streams[m_audio[size_t(m_selected)]];
  const AVCodecParameters* par = st->codecpar;
  if (par->codec_type != AVMEDIA_TYPE_AUDIO)
    return kTranscodeErr_CodecType;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec)
    return par->codec_id == AV_CODEC_ID_NONE ? kTranscodeErr_UnknownCodec : kTranscodeErr_NoDecoder;
  m_dec = avcodec_alloc_context3(codec);
  if (!m_dec)
    return kTranscodeErr_Internal;
  if (avcodec_parameters_to_context(m_dec, par) < 0) {
    avcodec_free_context(&m_dec);
    return kTranscodeErr_OpenDecoder;
  }
  // Gives the decoder the unit of the packet timestamps, which it needs to work out frame times.
  m_dec->pkt_timebase = st->time_base;
  if (avcodec_open2(m_dec, codec, nullptr) < 0) {
    avcodec_free_context(&m_dec);
    return kTranscodeErr_OpenDecoder;
  }
  for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
    m_fmt->streams[i]->discard = int(i) == m_audio[size_t(m_selected)] ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  m_flushing = false;
  m_ended = false;
  m_badPackets = 0;
  return 0;
}

int CMediaSource::SourceRate() const { return m_dec ? m_dec->sample_rate : 0; }

int CMediaSource::SourceChannels() const { return m_dec ? m_dec->ch_layout.nb_channels : 0; }

std::string CMediaSource::CodecName() const {
  return m_dec && m_dec->codec ? m_dec->codec->name : "";
}

double CMediaSource::DurationSec() const {
  if (!m_fmt)
    return 0.0;
  const int sel = m_selected >= 0 ? m_selected : FirstDecodable();
  if (sel >= 0) {
    const AVStream* st = m_fmt->streams[m_audio[size_t(sel)]];
    // Stream durations count in the stream's time base: 441000 units of 1/44100 s are 10 s. The
    // file's duration below counts in AV_TIME_BASE units, microseconds.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      return double(st->duration) * av_q2d(st->time_base);
  }
  if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
    return double(m_fmt->duration) / AV_TIME_BASE;
  return 0.0;
}

double CMediaSource::BytePosFraction() const {
  if (!m_fmt || !m_fmt->pb)
    return -1.0;
  // An estimate only, since it measures bytes taken by the demuxer and not audio decoded.
  const int64_t size = avio_size(m_fmt->pb);
  const int64_t pos = avio_tell(m_fmt->pb);
  if (size <= 0 || pos < 0)
    return -1.0;
  return double(pos) / double(size);
}

// Asks the decoder first and reads a packet only when it wants input, because one packet may yield
// several frames. Once m_ended is set, calls return 0 until a seek or a new selection clears it.
int CMediaSource::ReadFrame(AVFrame* frame, double* startSec) {
  if (!m_dec)
    return kTranscodeErr_NoDecoder;
  const AVStream* st = m_fmt->streams[m_audio[size_t(m_selected)]];
  while (!m_ended) {
    int rc = avcodec_receive_frame(m_dec, frame);
    if (rc == 0) {
      const int64_t ts = frame->best_effort_timestamp;
      if (ts == AV_NOPTS_VALUE) {
        *startSec = -1.0;
      } else {
        // Measured from the stream's own start: timestamp 49024 with start 1024 and time base
        // 1/48000 gives 1.0 s.
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        *startSec = double(ts - start) * av_q2d(st->time_base);
      }
      return 1;
    }
    if (rc == AVERROR_EOF) {
      m_ended = true;
      break;
    }
    if (rc != AVERROR(EAGAIN))
      return kTranscodeErr_Decoding;
    if (m_flushing) {
      m_ended = true;
      break;
    }
    m_readAny = true;
    rc = av_read_frame(m_fmt, m_pkt);
    // A read that failed though tried again ends the run, never the file; a packet read after
    // it may be cut short.
    if (const int readError = NmAvInput::InputReadError(m_fmt)) {
      av_packet_unref(m_pkt);
      return ReadErrorCode(readError);
    }
    if (rc == AVERROR(ENOMEM))
      return kTranscodeErr_Internal;
    // FFmpeg's own error tags are large negative numbers, while system errors are small negated
    // errno values, so this limit picks out the system errors.
    if (rc < 0 && rc != AVERROR_EOF && rc > -0x10000)
      return ReadErrorCode(-rc);
    if (rc < 0) {
      // The end of the file, or damage that ends it: drain what the decoder holds.
      m_flushing = true;
      // A null packet starts the drain; the loop then collects the remaining frames until the
      // decoder reports the end.
      if (avcodec_send_packet(m_dec, nullptr) < 0)
        m_ended = true;
      continue;
    }
    // Discarding is only a request to the demuxer, so packets of other streams can still arrive.
    if (m_pkt->stream_index != st->index) {
      av_packet_unref(m_pkt);
      continue;
    }
    rc = avcodec_send_packet(m_dec, m_pkt);
    av_packet_unref(m_pkt);
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
      // A damaged packet is skipped; a run of them means the stream cannot be decoded.
      if (++m_badPackets > kMaxBadPackets)
        return kTranscodeErr_DecodeAudio;
    } else {
      m_badPackets = 0;
    }
  }
  return 0;
}

int CMediaSource::SeekSec(double seconds) {
  if (!m_dec)
    return kTranscodeErr_NoDecoder;
  const AVStream* st = m_fmt->streams[m_audio[size_t(m_selected)]];
  if (seconds < 0.0)
    seconds = 0.0;
  const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  // For 2.5 s with time base 1/1000 and start 500 this is 3000. The backward flag asks for a point
  // at or before it, so decoding may begin early.
  const int64_t ts = start + int64_t(seconds / av_q2d(st->time_base));
  int rc = av_seek_frame(m_fmt, st->index, ts, AVSEEK_FLAG_BACKWARD);
  // For the very beginning a second try accepts any frame, not only a key frame.
  if (rc < 0 && seconds == 0.0)
    rc = av_seek_frame(m_fmt, st->index, start, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
  if (rc < 0) {
    // Not seekable: read again from the start; the caller drops what comes before the target.
    const std::string path = m_path;
    const int sel = m_selected;
    // Open closes the current file, so the stream pointer above is invalid from here on. If
    // reopening fails, no decoder is left and ReadFrame answers an error.
    int code = Open(path);
    if (code == 0)
      code = Select(sel);
    return code;
  }
  // Drops frames and state from the old position, which would otherwise come out after the seek.
  // It also ends a drain, so the decoder takes packets again.
  avcodec_flush_buffers(m_dec);
  m_flushing = false;
  m_ended = false;
  m_readAny = false;
  m_badPackets = 0;
  return 0;
}

}  // namespace NmVandrel
