// Test helpers: lame_enc.so loaded by file name, PCM tones, the export's encoder configuration,
// a walk over raw MPEG audio frame headers and a libmpg123 decode of MP3 bytes.
#pragma once

#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "outside/LameEnc.h"
#include "platform/PlatformLibrary.h"

namespace NmLameTest {

using namespace NiDll::NiLameEnc;

// Loads the encoder library and supplies what the tests need to feed it and judge its output. Tone
// makes the PCM, ExportConfig fills the settings, and EncodeAll carries both through init, encode,
// deinit and close, collecting the MP3 bytes. Those bytes are then checked in two independent
// ways: WalkLayer3Frames reads the headers by hand, and the mpg123 functions decode the audio,
// whose tones ToneLevel measures. The function pointers hold only while the CLameEncLib lives,
// because its destructor unloads the library.
struct CLameEncLib {
  void* handle = nullptr;
  PFnBeInitStream init = nullptr;
  PFnBeEncodeChunk encode = nullptr;
  PFnBeDeinitStream deinit = nullptr;
  PFnBeCloseStream close = nullptr;
  PFnBeVersion version = nullptr;
  PFnBeWriteVBRHeader writeVbrHeader = nullptr;
  PFnBeWriteInfoTag writeInfoTag = nullptr;
  PFnBeFlushNoGap flushNoGap = nullptr;

  bool Load() {
    const std::string dir = TELLIMOR_APP_DIR;
    handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("lame_enc.dll", dir));
    if (!handle)
      return false;
    init = reinterpret_cast<PFnBeInitStream>(NmPlatform::LibrarySymbol(handle, "beInitStream"));
    encode = reinterpret_cast<PFnBeEncodeChunk>(NmPlatform::LibrarySymbol(handle, "beEncodeChunk"));
    deinit = reinterpret_cast<PFnBeDeinitStream>(NmPlatform::LibrarySymbol(handle, "beDeinitStream"));
    close = reinterpret_cast<PFnBeCloseStream>(NmPlatform::LibrarySymbol(handle, "beCloseStream"));
    version = reinterpret_cast<PFnBeVersion>(NmPlatform::LibrarySymbol(handle, "beVersion"));
    writeVbrHeader =
        reinterpret_cast<PFnBeWriteVBRHeader>(NmPlatform::LibrarySymbol(handle, "beWriteVBRHeader"));
    writeInfoTag = reinterpret_cast<PFnBeWriteInfoTag>(NmPlatform::LibrarySymbol(handle, "beWriteInfoTag"));
    flushNoGap = reinterpret_cast<PFnBeFlushNoGap>(NmPlatform::LibrarySymbol(handle, "beFlushNoGap"));
    // All eight entries are required, so a library that lacks one fails here rather than at a call
    // through a null pointer. The handle stays set in that case and the destructor releases it.
    return init && encode && deinit && close && version && writeVbrHeader && writeInfoTag && flushNoGap;
  }
  ~CLameEncLib() {
    if (handle)
      NmPlatform::FreeLibraryFile(handle);
  }
};

// Interleaved 16-bit PCM: 440 Hz on the first channel, 660 Hz on the second.
inline std::vector<int16_t> Tone(double seconds, int rate, int channels) {
  // Rounding keeps a product that lands just under a whole number from losing a frame. 10.0 s at
  // 44100 gives 441000 frames, so 882000 samples in stereo.
  const size_t frames = size_t(std::lround(seconds * rate));
  std::vector<int16_t> pcm(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * size_t(channels) + size_t(c)] =
          int16_t(12000.0 * std::sin(2.0 * M_PI * (c ? 660.0 : 440.0) * double(i) / rate));
  return pcm;
}

// The configuration that the export fills for its encoder stream.
inline BE_CONFIG ExportConfig(uint32_t bitrate, uint32_t sampleRate) {
  BE_CONFIG c;
  // Clears the fields not assigned below, such as nVbrMethod and nVBRQuality, which would
  // otherwise hold stack garbage.
  std::memset(&c, 0, sizeof c);
  c.dwConfig = BE_CONFIG_LAME;
  c.format.LHV1.dwStructVersion = 1;
  // The size is that of the whole BE_CONFIG, not of its LHV1 part; the library refuses a wrong
  // one.
  c.format.LHV1.dwStructSize = sizeof(BE_CONFIG);
  c.format.LHV1.dwSampleRate = sampleRate;
  c.format.LHV1.dwReSampleRate = 0;
  c.format.LHV1.nMode = BE_MP3_MODE_JSTEREO;
  c.format.LHV1.dwBitrate = bitrate;
  c.format.LHV1.nPreset = LQP_CBR;
  // 128 gives MPEG1 and 32 gives MPEG2. A rate such as 64 also gives MPEG1, so a caller that wants
  // MPEG-2 there must overwrite the field.
  c.format.LHV1.dwMpegVersion = bitrate > 32 ? MPEG1 : MPEG2;
  c.format.LHV1.bPrivate = 1;
  c.format.LHV1.bCRC = 0;
  c.format.LHV1.bCopyright = 1;
  c.format.LHV1.bOriginal = 1;
  c.format.LHV1.bWriteVBRHeader = 0;
  c.format.LHV1.bEnableVBR = 0;
  // Turns the bit reservoir off, so no frame borrows bits from earlier ones and streams can be cut
  // and joined at frame borders.
  c.format.LHV1.bNoRes = 1;
  return c;
}

// Encodes the PCM in chunks of `chunkSamples` 16-bit samples; true when every call succeeded.
inline bool EncodeAll(const CLameEncLib& lib, BE_CONFIG config, const std::vector<int16_t>& pcm,
                      uint32_t chunkSamples, std::vector<uint8_t>* mp3, uint32_t* samplesPerChunk = nullptr) {
  uint32_t samples = 0, bufferSize = 0;
  HBE_STREAM stream = 0;
  // A failed init leaves no stream to close, hence the plain return.
  if (lib.init(&config, &samples, &bufferSize, &stream) != BE_ERR_SUCCESSFUL)
    return false;
  if (samplesPerChunk)
    *samplesPerChunk = samples;
  // The size that init reports is not used here, so chunkSamples must stay small enough for the
  // output of one call to fit this buffer.
  std::vector<uint8_t> out(88200);
  bool ok = true;
  // chunkSamples counts samples over all channels and must not be 0, or the loop would not
  // advance. 882000 samples in chunks of 1152 make 765 full calls and a last one of 720.
  for (size_t at = 0; ok && at < pcm.size(); at += chunkSamples) {
    const uint32_t n = uint32_t(std::min<size_t>(chunkSamples, pcm.size() - at));
    // Reset for each call, so a failed call that leaves it untouched appends nothing.
    uint32_t len = 0;
    ok = lib.encode(stream, n, pcm.data() + at, out.data(), &len) == BE_ERR_SUCCESSFUL;
    mp3->insert(mp3->end(), out.begin(), out.begin() + len);
  }
  uint32_t len = 0;
  ok = ok && lib.deinit(stream, out.data(), &len) == BE_ERR_SUCCESSFUL;
  mp3->insert(mp3->end(), out.begin(), out.begin() + len);
  // The close call stands to the left of && so that it runs even after an earlier failure; the
  // other order would leave the stream open.
  ok = lib.close(stream) == BE_ERR_SUCCESSFUL && ok;
  return ok;
}

// One frame header as read from the raw bytes.
struct SRawFrame {
  size_t offset = 0;
  int versionBits = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  int layerBits = 0;    // 1 Layer III
  bool protectedByCrc = false;
  int bitrateIndex = 0;
  int rateIndex = 0;
  bool padding = false;
  bool privateBit = false;
  int mode = 0;  // 1 joint stereo, 3 mono
  bool copyright = false;
  bool original = false;
  int emphasis = 0;
  // Length of the whole frame, header included, so offset + bytes is where the next one starts.
  size_t bytes = 0;
  // Per channel, not summed over the channels.
  int samples = 0;
  int sampleRate = 0;
};

// Walks back-to-back Layer III frames from the first byte; stops at the first byte that does not
// start a frame and reports where in *end.
inline std::vector<SRawFrame> WalkLayer3Frames(const std::vector<uint8_t>& b, size_t* end) {
  // Indexed by the raw version bits. Row 1 is the reserved version, which the walk rejects before
  // it looks here.
  static const int kRate[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  static const int kV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  std::vector<SRawFrame> frames;
  size_t i = 0;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0)
      break;
    SRawFrame f;
    f.offset = i;
    f.versionBits = (b[i + 1] >> 3) & 3;
    f.layerBits = (b[i + 1] >> 1) & 3;
    // The bit is inverted in the header: 0 means that a CRC follows.
    f.protectedByCrc = (b[i + 1] & 1) == 0;
    f.bitrateIndex = b[i + 2] >> 4;
    f.rateIndex = (b[i + 2] >> 2) & 3;
    f.padding = (b[i + 2] >> 1) & 1;
    f.privateBit = b[i + 2] & 1;
    f.mode = b[i + 3] >> 6;
    f.copyright = (b[i + 3] >> 3) & 1;
    f.original = (b[i + 3] >> 2) & 1;
    f.emphasis = b[i + 3] & 3;
    // Must come before the table lookups: a rateIndex of 3 would read past the three columns, and
    // bitrate indexes 0 and 15 give no usable length.
    if (f.versionBits == 1 || f.layerBits != 1 || f.rateIndex == 3 || f.bitrateIndex == 0 || f.bitrateIndex == 15)
      break;
    f.sampleRate = kRate[f.versionBits][f.rateIndex];
    const bool v1 = f.versionBits == 3;
    const int kbps = v1 ? kV1[f.bitrateIndex] : kV2[f.bitrateIndex];
    // The division truncates. 128 kbit/s at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or
    // 418 with padding; MPEG-2 at 32 kbit/s and 22050 Hz gives 104.
    f.bytes = size_t((v1 ? 144 : 72) * kbps * 1000 / f.sampleRate + (f.padding ? 1 : 0));
    f.samples = v1 ? 1152 : 576;
    // A frame cut short by the end of the buffer is not counted, and *end stays at its header, so
    // a caller can tell by comparing *end with the size.
    if (i + f.bytes > b.size())
      break;
    frames.push_back(f);
    i += f.bytes;
  }
  if (end)
    *end = i;
  return frames;
}

// Whether the frame's side data holds a VBR or info tag.
inline bool HoldsTag(const std::vector<uint8_t>& b, const SRawFrame& f) {
  // Built with an explicit length because frames contain zero bytes. The search covers the whole
  // frame, not one fixed tag position.
  const std::string body(reinterpret_cast<const char*>(b.data() + f.offset), f.bytes);
  return body.find("Xing") != std::string::npos || body.find("Info") != std::string::npos;
}

// Decodes MP3 bytes with libmpg123, every frame kept (no gapless trimming); sample frames per
// channel, or -1 on an error.
inline long long Mpg123Samples(const std::vector<uint8_t>& mp3, long* rate = nullptr, int* channels = nullptr) {
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh)
    return -1;
  // With gapless on, mpg123 would trim the delay and padding that an info tag records, and the
  // total would no longer be frames times samples per frame.
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  long long total = -1;
  if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, mp3.data(), mp3.size()) == MPG123_OK) {
    total = 0;
    std::vector<unsigned char> out(1 << 16);
    for (;;) {
      size_t done = 0;
      const int rc = mpg123_read(mh, out.data(), out.size(), &done);
      long r = 0;
      int ch = 0, enc = 0;
      mpg123_getformat(mh, &r, &ch, &enc);
      // The channel count stays 0 until a format is known, and dividing by it must wait until
      // then. A full buffer of 65536 bytes in 16-bit stereo adds 16384.
      if (ch > 0)
        total += (long long)(done / size_t(ch * mpg123_encsize(enc)));
      if (rate)
        *rate = r;
      if (channels)
        *channels = ch;
      if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && done > 0))
        continue;
      // All input was fed at once, so MPG123_NEED_MORE is the normal end of the data here and not
      // an error.
      if (rc != MPG123_NEED_MORE && rc != MPG123_DONE && rc != MPG123_OK)
        total = -1;
      break;
    }
  }
  mpg123_delete(mh);
  return total;
}

// Decodes MP3 bytes with libmpg123, every frame kept: interleaved 16-bit samples; *channels and
// *rate as found.
inline std::vector<int16_t> Mpg123Pcm(const std::vector<uint8_t>& mp3, int* channels = nullptr,
                                      long* rate = nullptr) {
  std::vector<int16_t> pcm;
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh)
    return pcm;
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Clears the accepted formats so that only those added next remain. Signed 16-bit output is what
  // makes the int16_t cast below valid.
  mpg123_format_none(mh);
  for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, mp3.data(), mp3.size()) == MPG123_OK) {
    std::vector<unsigned char> out(1 << 16);
    for (;;) {
      size_t done = 0;
      const int rc = mpg123_read(mh, out.data(), out.size(), &done);
      const int16_t* s = reinterpret_cast<const int16_t*>(out.data());
      // done counts bytes, two to a sample. The data is kept before rc is looked at, since the
      // last read can deliver samples along with its end code.
      pcm.insert(pcm.end(), s, s + done / 2);
      if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && done > 0))
        continue;
      // Unlike in Mpg123Samples, an error is not reported: the caller gets whatever was decoded up
      // to it.
      break;
    }
  }
  long r = 0;
  int ch = 0, enc = 0;
  mpg123_getformat(mh, &r, &ch, &enc);
  if (channels)
    *channels = ch;
  if (rate)
    *rate = r;
  mpg123_delete(mh);
  return pcm;
}

// The amplitude of a tone of hz in n frames of the first channel from frame `from` (Goertzel).
inline double ToneLevel(const std::vector<int16_t>& pcm, int channels, size_t from, size_t n, double hz, int rate) {
  const double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  size_t used = 0;
  // The window may run past the end of the PCM; used then counts the frames really read, and the
  // result is scaled by that.
  for (size_t i = from; i < from + n && i * size_t(channels) < pcm.size(); ++i, ++used) {
    const double s = pcm[i * size_t(channels)] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  if (!used)
    return 0;
  // Rounding can push the power slightly below zero, hence the max. The factor 2 / used makes a
  // sine of amplitude 10000 read about 10000 when the window holds whole cycles.
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) * 2.0 / double(used);
}

}  // namespace NmLameTest
