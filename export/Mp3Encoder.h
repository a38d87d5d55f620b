// One encoder stream of the LAME library for one export: 128 kbit/s constant, joint stereo.
#pragma once

#include <cstdint>

#include "outside/LameEnc.h"

namespace NmExptMp3 {
namespace NsEngine {

class CMp3Encoder {
 public:
  // 0, or -1 when the library is not loaded; throws "Error in beInitStream." when the stream
  // cannot be opened.
  int aInitStream(uint32_t bitrate, uint32_t sampleRate, uint32_t reSampleRate);
  uint32_t aEncodeChunk(const short* pcm, uint32_t nSamples, uint8_t* out, uint32_t* outLen);
  // Ends a piece: the frames that hold every sample encoded since the stream began or the last
  // flush; the encoder goes on, and what is encoded next begins after silence, 800 samples into
  // the next piece's first frame.
  uint32_t aFlushNoGap(uint8_t* out, uint32_t* outLen);
  uint32_t aDeinitStream(uint8_t* out, uint32_t* outLen);
  uint32_t aCloseStream();
  bool IsOpen() const { return m_hStream != 0; }
  const NiDll::NiLameEnc::BE_CONFIG& Config() const { return m_Config; }

 private:
  NiDll::NiLameEnc::BE_CONFIG m_Config{};
  NiDll::NiLameEnc::HBE_STREAM m_hStream = 0;
  uint32_t m_OutBufSize = 0;
  uint32_t m_SamplesPerChunk = 0;
};

}  // namespace NsEngine
}  // namespace NmExptMp3
