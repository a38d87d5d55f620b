// The encoder interface of the LAME library file "lame_enc.dll" (lame_enc.so here): the packed
// configuration record and the functions that the program resolves by name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NiDll {
namespace NiLameEnc {

typedef uint32_t BE_ERR;
typedef uint32_t HBE_STREAM;  // 0 is never a valid stream

enum : BE_ERR {
  BE_ERR_SUCCESSFUL = 0,
  BE_ERR_INVALID_FORMAT = 1,
  BE_ERR_INVALID_FORMAT_PARAMETERS = 2,
  BE_ERR_NO_MORE_HANDLES = 3,
  BE_ERR_INVALID_HANDLE = 4,
  BE_ERR_BUFFER_TOO_SMALL = 5,
};

// dwConfig
enum : uint32_t { BE_CONFIG_MP3 = 0, BE_CONFIG_LAME = 256 };
// nMode
enum : int32_t { BE_MP3_MODE_STEREO = 0, BE_MP3_MODE_JSTEREO = 1, BE_MP3_MODE_DUALCHANNEL = 2, BE_MP3_MODE_MONO = 3 };
// dwMpegVersion
enum : uint32_t { MPEG2 = 0, MPEG1 = 1 };
// nPreset
enum : int32_t {
  LQP_NOPRESET = -1,
  LQP_NORMAL_QUALITY = 0,
  LQP_LOW_QUALITY = 1,
  LQP_HIGH_QUALITY = 2,
  LQP_VOICE_QUALITY = 3,
  LQP_R3MIX = 4,
  LQP_VERYHIGH_QUALITY = 5,
  LQP_STANDARD = 6,
  LQP_FAST_STANDARD = 7,
  LQP_EXTREME = 8,
  LQP_FAST_EXTREME = 9,
  LQP_INSANE = 10,
  LQP_ABR = 11,
  LQP_CBR = 12,
};
// nVbrMethod
enum : int32_t {
  VBR_METHOD_NONE = -1,
  VBR_METHOD_DEFAULT = 0,
  VBR_METHOD_OLD = 1,
  VBR_METHOD_NEW = 2,
  VBR_METHOD_MTRH = 3,
  VBR_METHOD_ABR = 4,
};

enum { kBeConfigSize = 331, kBeMaxHomepage = 128 };

#pragma pack(push, 1)
struct BE_CONFIG {
  uint32_t dwConfig;  // BE_CONFIG_MP3 or BE_CONFIG_LAME
  union {
    // dwConfig BE_CONFIG_MP3: the first layout.
    struct {
      uint32_t dwSampleRate;  // 32000, 44100 or 48000
      uint8_t byMode;         // nMode values
      uint16_t wBitrate;      // kbit/s
      int32_t bPrivate;
      int32_t bCRC;
      int32_t bCopyright;
      int32_t bOriginal;
    } mp3;
    // dwConfig BE_CONFIG_LAME: version 1 of the LAME layout.
    struct {
      uint32_t dwStructVersion;  // 1
      uint32_t dwStructSize;     // kBeConfigSize
      uint32_t dwSampleRate;     // of the samples handed in
      uint32_t dwReSampleRate;   // of the MP3; 0: the encoder's choice
      int32_t nMode;
      uint32_t dwBitrate;     // kbit/s (CBR; the least with VBR)
      uint32_t dwMaxBitrate;  // kbit/s, VBR only
      int32_t nPreset;
      uint32_t dwMpegVersion;
      uint32_t dwPsyModel;
      uint32_t dwEmphasis;
      int32_t bPrivate;
      int32_t bCRC;
      int32_t bCopyright;
      int32_t bOriginal;
      int32_t bWriteVBRHeader;
      int32_t bEnableVBR;
      int32_t nVBRQuality;    // 0 best to 9
      uint32_t dwVbrAbr_bps;  // ABR target, bit/s
      int32_t nVbrMethod;
      int32_t bNoRes;  // bit reservoir off
      int32_t bStrictIso;
      uint16_t nQuality;  // low byte 0 best to 9, high byte its complement; otherwise the default
      uint8_t btReserved[255 - 4 * sizeof(uint32_t) - sizeof(uint16_t)];
    } LHV1;
  } format;
};

struct BE_VERSION {
  uint8_t byDLLMajorVersion;
  uint8_t byDLLMinorVersion;
  uint8_t byMajorVersion;  // of the encoder engine
  uint8_t byMinorVersion;
  uint8_t byDay;
  uint8_t byMonth;
  uint16_t wYear;
  char zHomepage[kBeMaxHomepage + 1];
  uint8_t byAlphaLevel;
  uint8_t byBetaLevel;
  uint8_t byMMXEnabled;
  uint8_t btReserved[125];
};
#pragma pack(pop)

static_assert(sizeof(BE_CONFIG) == kBeConfigSize, "BE_CONFIG is 331 bytes");
static_assert(offsetof(BE_CONFIG, format.LHV1.nQuality) == 92, "LHV1 layout");

// The functions, resolved by these names.
// beInitStream: *samples is the number of 16-bit samples (all channels) of one chunk, *bufferSize
// the output buffer that beEncodeChunk and beDeinitStream need at most.
typedef BE_ERR (*PFnBeInitStream)(BE_CONFIG* config, uint32_t* samples, uint32_t* bufferSize,
                                  HBE_STREAM* stream);
// nSamples: interleaved 16-bit samples of all channels; *outLen receives the MP3 bytes made.
typedef BE_ERR (*PFnBeEncodeChunk)(HBE_STREAM stream, uint32_t nSamples, const int16_t* samples,
                                   uint8_t* out, uint32_t* outLen);
// The frames still held by the encoder; the stream then takes no more samples.
typedef BE_ERR (*PFnBeDeinitStream)(HBE_STREAM stream, uint8_t* out, uint32_t* outLen);
// The frames that hold every sample handed in since the stream began or its last no-gap flush,
// padded with silence; the stream goes on with the same encoder and a new bit stream, and what is
// handed in next begins after silence (800 samples into the next frame), so pieces flushed so can
// be spliced in any order.
typedef BE_ERR (*PFnBeFlushNoGap)(HBE_STREAM stream, uint8_t* out, uint32_t* outLen);
typedef BE_ERR (*PFnBeCloseStream)(HBE_STREAM stream);
typedef void (*PFnBeVersion)(BE_VERSION* version);
// Writes the VBR (Xing) header of the last stream set up with bWriteVBRHeader into its file.
typedef BE_ERR (*PFnBeWriteVBRHeader)(const char* mp3FileName);
// Writes the stream's info tag into its file (when it was set up with bWriteVBRHeader) and
// closes the stream.
typedef BE_ERR (*PFnBeWriteInfoTag)(HBE_STREAM stream, const char* mp3FileName);

}  // namespace NiLameEnc
}  // namespace NiDll
