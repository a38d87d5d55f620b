/*
 * Wraps one LAME encoder stream: aInitStream fills the configuration and opens it, the encode,
 * flush and deinit calls pass the handle on and return the library's own code, and aCloseStream
 * releases it. Only aInitStream checks that the library is loaded, so the calls that use the
 * stream need its success first. It also clears the handle without closing, so an open stream must
 * be closed before the object is used again.
 */
#include "export/Mp3Encoder.h"

#include <cstring>
#include <stdexcept>

#include "shell/CLameDllWrapper.h"

namespace NmExptMp3 {
namespace NsEngine {

using namespace NiDll::NiLameEnc;

int CMp3Encoder::aInitStream(uint32_t bitrate, uint32_t sampleRate, uint32_t reSampleRate) {
  if (!IsLameDllLoaded()) return -1;
  m_hStream = 0;
  m_OutBufSize = 0;
  m_SamplesPerChunk = 0;
  std::memset(&m_Config, 0, sizeof m_Config);
  m_Config.dwConfig = BE_CONFIG_LAME;
  auto& v = m_Config.format.LHV1;
  v.dwStructVersion = 1;
  v.dwStructSize = sizeof(BE_CONFIG);
  v.dwSampleRate = sampleRate;
  v.dwReSampleRate = reSampleRate;
  v.nMode = BE_MP3_MODE_JSTEREO;
  v.dwBitrate = bitrate;
  v.nPreset = LQP_CBR;
  v.dwMpegVersion = bitrate > 32 ? MPEG1 : MPEG2;
  v.bPrivate = 1;
  v.bCopyright = 1;
  v.bOriginal = 1;
  v.bNoRes = 1;
  if (LameEntries().init(&m_Config, &m_SamplesPerChunk, &m_OutBufSize, &m_hStream) != BE_ERR_SUCCESSFUL) {
    // Cleared before the throw, so that IsOpen says false and aCloseStream has nothing to close.
    m_hStream = 0;
    throw std::runtime_error("Error in beInitStream.");
  }
  return 0;
}

uint32_t CMp3Encoder::aEncodeChunk(const short* pcm, uint32_t nSamples, uint8_t* out, uint32_t* outLen) {
  return LameEntries().encode(m_hStream, nSamples, pcm, out, outLen);
}

uint32_t CMp3Encoder::aFlushNoGap(uint8_t* out, uint32_t* outLen) {
  return LameEntries().flushNoGap(m_hStream, out, outLen);
}

uint32_t CMp3Encoder::aDeinitStream(uint8_t* out, uint32_t* outLen) {
  return LameEntries().deinit(m_hStream, out, outLen);
}

uint32_t CMp3Encoder::aCloseStream() {
  if (!m_hStream) return 0;
  const uint32_t r = LameEntries().close(m_hStream);
  // The handle is dropped whatever close returned, so a second call just returns 0.
  m_hStream = 0;
  return r;
}

}  // namespace NsEngine
}  // namespace NmExptMp3
