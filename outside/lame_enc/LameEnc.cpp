// The encoder interface of lame_enc over libmp3lame. Streams are handed out as small numbers that
// are checked at every call, so a stale or foreign handle is refused rather than followed.
#include <lame/lame.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "outside/LameEnc.h"

using namespace NiDll::NiLameEnc;

namespace {

const uint8_t kDllMajor = 1;
const uint8_t kDllMinor = 32;

struct SStream {
  lame_global_flags* gfp = nullptr;
  BE_CONFIG config{};  // to set up the encoder again after a no-gap flush
  int channels = 2;
  bool flushed = false;
  bool vbrTag = false;
  bool pending = false;    // samples handed in since the stream began or its last no-gap flush
  bool restarted = false;  // set up again by a no-gap flush, nothing handed in since
  int postDelay = 0;       // what the encoder counts beyond its delay as still to encode
  ~SStream() {
    if (gfp)
      lame_close(gfp);
  }
};

std::mutex g_mutex;      // the stream table
std::mutex g_initMutex;  // setting up an encoder touches the library's shared tables
std::map<HBE_STREAM, std::shared_ptr<SStream>> g_streams;
HBE_STREAM g_nextHandle = 1;
HBE_STREAM g_lastVbrStream = 0;

void Quiet(const char*, va_list) {}

std::shared_ptr<SStream> FindStream(HBE_STREAM h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_streams.find(h);
  return it == g_streams.end() ? nullptr : it->second;
}

// The largest output of one call for that many sample frames.
uint32_t OutputBound(uint32_t frames) { return frames + frames / 4 + 7200; }

bool IsRateOf(int version, uint32_t rate) {
  static const uint32_t kRates[3][3] = {
      {32000, 44100, 48000}, {16000, 22050, 24000}, {8000, 11025, 12000}};
  for (uint32_t r : kRates[version])
    if (r == rate)
      return true;
  return false;
}

// The MP3's sample rate when none is asked for: the asked MPEG version decides where the input's
// rate belongs to another one; 0 leaves it to the encoder.
uint32_t OutRateFor(uint32_t mpegVersion, uint32_t inRate) {
  if (mpegVersion == MPEG1) {
    if (IsRateOf(1, inRate))
      return inRate * 2;
    if (IsRateOf(2, inRate))
      return inRate * 4;
  } else if (mpegVersion == MPEG2 && IsRateOf(0, inRate)) {
    return inRate / 2;
  }
  return 0;
}

int LameMode(int32_t mode) {
  switch (mode) {
    case BE_MP3_MODE_STEREO: return STEREO;
    case BE_MP3_MODE_JSTEREO: return JOINT_STEREO;
    case BE_MP3_MODE_DUALCHANNEL: return DUAL_CHANNEL;
    case BE_MP3_MODE_MONO: return MONO;
    default: return -1;
  }
}

bool ApplyLameConfig(lame_global_flags* gfp, const BE_CONFIG& c, bool* vbrTag) {
  const auto& v = c.format.LHV1;
  if (v.dwStructVersion < 1 || v.dwStructSize != kBeConfigSize)
    return false;
  const int mode = LameMode(v.nMode);
  if (mode < 0)
    return false;
  lame_set_num_channels(gfp, mode == MONO ? 1 : 2);
  lame_set_mode(gfp, MPEG_mode(mode));
  lame_set_in_samplerate(gfp, int(v.dwSampleRate));
  const uint32_t outRate = v.dwReSampleRate ? v.dwReSampleRate : OutRateFor(v.dwMpegVersion, v.dwSampleRate);
  if (outRate)
    lame_set_out_samplerate(gfp, int(outRate));

  switch (v.nPreset) {
    case LQP_LOW_QUALITY: lame_set_quality(gfp, 7); break;
    case LQP_HIGH_QUALITY: lame_set_quality(gfp, 2); break;
    case LQP_VERYHIGH_QUALITY: lame_set_quality(gfp, 0); break;
    case LQP_VOICE_QUALITY: lame_set_quality(gfp, 5); break;
    case LQP_R3MIX: lame_set_preset(gfp, R3MIX); break;
    case LQP_STANDARD: lame_set_preset(gfp, STANDARD); break;
    case LQP_FAST_STANDARD: lame_set_preset(gfp, STANDARD_FAST); break;
    case LQP_EXTREME: lame_set_preset(gfp, EXTREME); break;
    case LQP_FAST_EXTREME: lame_set_preset(gfp, EXTREME_FAST); break;
    case LQP_INSANE: lame_set_preset(gfp, INSANE); break;
    default: break;
  }

  if (v.nPreset == LQP_CBR || (!v.bEnableVBR && v.nPreset != LQP_ABR)) {
    lame_set_VBR(gfp, vbr_off);
    if (v.dwBitrate)
      lame_set_brate(gfp, int(v.dwBitrate));
  } else if (v.nPreset == LQP_ABR || v.nVbrMethod == VBR_METHOD_ABR) {
    lame_set_VBR(gfp, vbr_abr);
    const uint32_t mean = v.dwVbrAbr_bps ? v.dwVbrAbr_bps / 1000 : v.dwBitrate;
    if (mean)
      lame_set_VBR_mean_bitrate_kbps(gfp, int(mean));
  } else {
    lame_set_VBR(gfp, v.nVbrMethod == VBR_METHOD_OLD ? vbr_rh : vbr_mtrh);
    if (v.nVBRQuality >= 0 && v.nVBRQuality <= 9)
      lame_set_VBR_q(gfp, v.nVBRQuality);
  }
  if (v.bEnableVBR || v.nPreset == LQP_ABR) {
    if (v.dwBitrate)
      lame_set_VBR_min_bitrate_kbps(gfp, int(v.dwBitrate));
    if (v.dwMaxBitrate)
      lame_set_VBR_max_bitrate_kbps(gfp, int(v.dwMaxBitrate));
  }

  const int q = v.nQuality & 0xFF;
  if (((v.nQuality >> 8) & 0xFF) == (~v.nQuality & 0xFF) && q <= 9)
    lame_set_quality(gfp, q);

  lame_set_emphasis(gfp, int(v.dwEmphasis));
  lame_set_extension(gfp, v.bPrivate ? 1 : 0);
  lame_set_error_protection(gfp, v.bCRC ? 1 : 0);
  lame_set_copyright(gfp, v.bCopyright ? 1 : 0);
  lame_set_original(gfp, v.bOriginal ? 1 : 0);
  lame_set_disable_reservoir(gfp, v.bNoRes ? 1 : 0);
  lame_set_strict_ISO(gfp, v.bStrictIso ? 1 : 0);
  *vbrTag = v.bWriteVBRHeader != 0;
  lame_set_bWriteVbrTag(gfp, *vbrTag ? 1 : 0);
  return true;
}

bool ApplyMp3Config(lame_global_flags* gfp, const BE_CONFIG& c) {
  const auto& m = c.format.mp3;
  const int mode = LameMode(m.byMode);
  if (mode < 0)
    return false;
  lame_set_num_channels(gfp, mode == MONO ? 1 : 2);
  lame_set_mode(gfp, MPEG_mode(mode));
  lame_set_in_samplerate(gfp, int(m.dwSampleRate));
  lame_set_out_samplerate(gfp, int(m.dwSampleRate));
  lame_set_VBR(gfp, vbr_off);
  lame_set_brate(gfp, m.wBitrate);
  lame_set_extension(gfp, m.bPrivate ? 1 : 0);
  lame_set_error_protection(gfp, m.bCRC ? 1 : 0);
  lame_set_copyright(gfp, m.bCopyright ? 1 : 0);
  lame_set_original(gfp, m.bOriginal ? 1 : 0);
  lame_set_bWriteVbrTag(gfp, 0);
  return true;
}

BE_ERR WriteTag(const std::shared_ptr<SStream>& s, const char* fileName) {
  if (!s->vbrTag)
    return BE_ERR_SUCCESSFUL;  // the stream reserved no tag frame
  FILE* f = std::fopen(fileName, "r+b");
  if (!f)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  lame_mp3_tags_fid(s->gfp, f);
  const bool ok = std::fclose(f) == 0;
  return ok ? BE_ERR_SUCCESSFUL : BE_ERR_INVALID_FORMAT_PARAMETERS;
}

// A set-up encoder for the configuration, or null when the library refuses it.
lame_global_flags* NewEncoder(const BE_CONFIG& config, bool* vbrTag) {
  std::lock_guard<std::mutex> initLock(g_initMutex);
  lame_global_flags* gfp = lame_init();
  if (!gfp)
    return nullptr;
  lame_set_errorf(gfp, &Quiet);
  lame_set_debugf(gfp, &Quiet);
  lame_set_msgf(gfp, &Quiet);
  lame_set_write_id3tag_automatic(gfp, 0);
  const bool applied = config.dwConfig == BE_CONFIG_LAME ? ApplyLameConfig(gfp, config, vbrTag)
                                                         : ApplyMp3Config(gfp, config);
  if (!applied || lame_init_params(gfp) < 0) {
    lame_close(gfp);
    return nullptr;
  }
  return gfp;
}

}  // namespace

#define LAME_ENC_EXPORT extern "C" __attribute__((visibility("default")))

LAME_ENC_EXPORT BE_ERR beInitStream(BE_CONFIG* config, uint32_t* samples, uint32_t* bufferSize,
                                    HBE_STREAM* stream) {
  if (!config || !samples || !bufferSize || !stream)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *stream = 0;
  if (config->dwConfig != BE_CONFIG_LAME && config->dwConfig != BE_CONFIG_MP3)
    return BE_ERR_INVALID_FORMAT;

  auto s = std::make_shared<SStream>();
  s->config = *config;
  s->gfp = NewEncoder(*config, &s->vbrTag);
  if (!s->gfp)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  s->channels = lame_get_num_channels(s->gfp);
  s->postDelay = lame_get_mf_samples_to_encode(s->gfp) - lame_get_encoder_delay(s->gfp);

  const uint32_t frames = uint32_t(lame_get_framesize(s->gfp));
  std::lock_guard<std::mutex> lock(g_mutex);
  HBE_STREAM h = 0;
  for (int tries = 0; tries < 1 << 16 && !h; ++tries) {
    const HBE_STREAM candidate = g_nextHandle++;
    if (g_nextHandle == 0)
      g_nextHandle = 1;
    if (candidate != 0 && !g_streams.count(candidate))
      h = candidate;
  }
  if (!h)
    return BE_ERR_NO_MORE_HANDLES;
  if (s->vbrTag)
    g_lastVbrStream = h;
  g_streams[h] = std::move(s);
  *samples = frames * uint32_t(g_streams[h]->channels);
  *bufferSize = OutputBound(frames);
  *stream = h;
  return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT BE_ERR beEncodeChunk(HBE_STREAM stream, uint32_t nSamples, const int16_t* pcm,
                                     uint8_t* out, uint32_t* outLen) {
  const std::shared_ptr<SStream> s = FindStream(stream);
  if (!s || s->flushed)
    return BE_ERR_INVALID_HANDLE;
  if (!outLen || (nSamples && (!pcm || !out)) || nSamples % uint32_t(s->channels) != 0)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *outLen = 0;
  if (nSamples == 0)
    return BE_ERR_SUCCESSFUL;
  const uint32_t frames = nSamples / uint32_t(s->channels);
  short* in = const_cast<short*>(reinterpret_cast<const short*>(pcm));
  const int n = s->channels == 2
                    ? lame_encode_buffer_interleaved(s->gfp, in, int(frames), out, int(OutputBound(frames)))
                    : lame_encode_buffer(s->gfp, in, nullptr, int(frames), out, int(OutputBound(frames)));
  if (n == -1)
    return BE_ERR_BUFFER_TOO_SMALL;
  if (n < 0)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *outLen = uint32_t(n);
  s->pending = true;
  s->restarted = false;
  return BE_ERR_SUCCESSFUL;
}

namespace {

// Samples the encoder needs beyond the end of a frame before it gives that frame: after a frame,
// what is handed in next lands that far into the next one.
const int kLookahead = 800;

// Pads the piece with silence until the frames that hold all of its samples are given, the last
// one lame's own end padding past them, then ends its bit stream and begins a new one on the same
// encoder: what is handed in next starts kLookahead samples into the next frame, after silence.
// -1 when the encoder fails.
int FlushKeepingEncoder(SStream* s, uint8_t* out, int room) {
  lame_global_flags* gfp = s->gfp;
  const int frameSize = lame_get_framesize(gfp);
  const int inRate = lame_get_in_samplerate(gfp), outRate = lame_get_out_samplerate(gfp);
  // Where the piece's audio ends, counted from the start of its first frame.
  const int given = lame_get_frameNum(gfp);
  int end = lame_get_mf_samples_to_encode(gfp) - s->postDelay + given * frameSize;
  if (inRate != outRate)
    end += 16 * outRate / inRate;  // the resampler's delay
  int padding = frameSize - end % frameSize;
  if (padding < 576)
    padding += frameSize;
  const int frames = (end + padding) / frameSize;
  static const int16_t kSilence[2 * 1152] = {};
  int made = 0;
  auto feed = [&](int n) {
    while (n > 0) {
      const int k = std::min(n, 1152);
      const int r = s->channels == 2
                        ? lame_encode_buffer_interleaved(gfp, const_cast<short*>(kSilence), k, out + made, room - made)
                        : lame_encode_buffer(gfp, kSilence, nullptr, k, out + made, room - made);
      if (r < 0)
        return false;
      made += r;
      n -= k;
    }
    return true;
  };
  // At the MP3's rate: the samples that bring the buffer to the last frame's turn.
  const int pending = lame_get_mf_samples_to_encode(gfp) - s->postDelay;
  const int wanted = (frames - given) * frameSize + kLookahead - pending;
  if (!feed(int(int64_t(std::max(0, wanted)) * inRate / outRate)))
    return -1;
  while (lame_get_frameNum(gfp) < frames)
    if (!feed(1))
      return -1;
  const int n = lame_encode_flush_nogap(gfp, out + made, room - made);
  if (n < 0 || lame_init_bitstream(gfp) < 0)
    return -1;
  return made + n;
}

}  // namespace

// The frames that hold every sample handed in since the stream began or since its last no-gap
// flush, the last one padded with silence; no tag is written. The stream then goes on as a new
// one: what is handed in next starts after silence, so the bytes given up to here hold all of
// that audio and nothing that follows. The encoder is kept; a stream with a VBR header frame gets
// a new one, whose first frame is no header frame.
LAME_ENC_EXPORT BE_ERR beFlushNoGap(HBE_STREAM stream, uint8_t* out, uint32_t* outLen) {
  const std::shared_ptr<SStream> s = FindStream(stream);
  if (!s || s->flushed)
    return BE_ERR_INVALID_HANDLE;
  if (!out || !outLen)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *outLen = 0;
  if (!s->pending)
    return BE_ERR_SUCCESSFUL;
  if (!s->vbrTag) {
    const int n = FlushKeepingEncoder(s.get(), out, 7200);
    if (n < 0)
      return BE_ERR_BUFFER_TOO_SMALL;
    s->pending = false;
    s->restarted = true;
    *outLen = uint32_t(n);
    return BE_ERR_SUCCESSFUL;
  }
  const int n = lame_encode_flush(s->gfp, out, 7200);
  if (n < 0)
    return BE_ERR_BUFFER_TOO_SMALL;
  // The stream's VBR header frame is the file's first one only.
  BE_CONFIG config = s->config;
  if (config.dwConfig == BE_CONFIG_LAME)
    config.format.LHV1.bWriteVBRHeader = 0;
  bool vbrTag = false;
  lame_global_flags* next = NewEncoder(config, &vbrTag);
  if (!next)
    return BE_ERR_NO_MORE_HANDLES;
  lame_close(s->gfp);
  s->gfp = next;
  s->pending = false;
  s->restarted = true;
  *outLen = uint32_t(n);
  return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT BE_ERR beDeinitStream(HBE_STREAM stream, uint8_t* out, uint32_t* outLen) {
  const std::shared_ptr<SStream> s = FindStream(stream);
  if (!s)
    return BE_ERR_INVALID_HANDLE;
  if (!out || !outLen)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *outLen = 0;
  if (s->flushed)
    return BE_ERR_SUCCESSFUL;
  if (s->restarted) {
    s->flushed = true;  // the no-gap flush gave everything
    return BE_ERR_SUCCESSFUL;
  }
  const int n = lame_encode_flush(s->gfp, out, 7200);
  s->flushed = true;
  if (n < 0)
    return BE_ERR_BUFFER_TOO_SMALL;
  *outLen = uint32_t(n);
  return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT BE_ERR beCloseStream(HBE_STREAM stream) {
  std::shared_ptr<SStream> s;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_streams.find(stream);
    if (it == g_streams.end())
      return BE_ERR_INVALID_HANDLE;
    s = std::move(it->second);
    g_streams.erase(it);
    if (g_lastVbrStream == stream)
      g_lastVbrStream = 0;
  }
  return BE_ERR_SUCCESSFUL;  // the encoder is freed with its last user
}

LAME_ENC_EXPORT void beVersion(BE_VERSION* version) {
  if (!version)
    return;
  std::memset(version, 0, sizeof *version);
  lame_version_t lv;
  get_lame_version_numerical(&lv);
  version->byDLLMajorVersion = kDllMajor;
  version->byDLLMinorVersion = kDllMinor;
  version->byMajorVersion = uint8_t(lv.major);
  version->byMinorVersion = uint8_t(lv.minor);
  version->byAlphaLevel = uint8_t(lv.alpha);
  version->byBetaLevel = uint8_t(lv.beta);
  version->byDay = 1;
  version->byMonth = 1;
  version->wYear = 2024;
  std::snprintf(version->zHomepage, sizeof version->zHomepage, "%s", get_lame_url());
}

LAME_ENC_EXPORT BE_ERR beWriteVBRHeader(const char* mp3FileName) {
  if (!mp3FileName)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  HBE_STREAM h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    h = g_lastVbrStream;
  }
  const std::shared_ptr<SStream> s = FindStream(h);
  if (!s)
    return BE_ERR_INVALID_HANDLE;
  return WriteTag(s, mp3FileName);
}

LAME_ENC_EXPORT BE_ERR beWriteInfoTag(HBE_STREAM stream, const char* mp3FileName) {
  const std::shared_ptr<SStream> s = FindStream(stream);
  if (!s)
    return BE_ERR_INVALID_HANDLE;
  const BE_ERR r = mp3FileName ? WriteTag(s, mp3FileName) : BE_ERR_SUCCESSFUL;
  beCloseStream(stream);
  return r;
}
