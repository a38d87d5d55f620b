// A stand-in of the encoder library for the binding tests: it keeps the configuration its
// stream was opened with and makes no MP3 bytes. Built without some entries by definitions.
#include <cstring>

#include "outside/LameEnc.h"

using namespace NiDll::NiLameEnc;

namespace {
unsigned char s_Config[sizeof(BE_CONFIG)];
int s_Inits = 0;
}  // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT const unsigned char* FakeLameLastConfig(int* inits) {
  if (inits) *inits = s_Inits;
  return s_Config;
}

FAKE_EXPORT BE_ERR beInitStream(BE_CONFIG* config, uint32_t* samples, uint32_t* bufferSize, HBE_STREAM* stream) {
  std::memcpy(s_Config, config, sizeof s_Config);
  ++s_Inits;
  *samples = 1152;
  *bufferSize = 8640;
  *stream = 7;
  return BE_ERR_SUCCESSFUL;
}

FAKE_EXPORT BE_ERR beEncodeChunk(HBE_STREAM, uint32_t, const int16_t*, uint8_t*, uint32_t* outLen) {
  *outLen = 0;
  return BE_ERR_SUCCESSFUL;
}

#ifndef FAKE_NO_DEINIT
FAKE_EXPORT BE_ERR beDeinitStream(HBE_STREAM, uint8_t*, uint32_t* outLen) {
  *outLen = 0;
  return BE_ERR_SUCCESSFUL;
}
#endif

#ifndef FAKE_NO_FLUSHNOGAP
FAKE_EXPORT BE_ERR beFlushNoGap(HBE_STREAM, uint8_t*, uint32_t* outLen) {
  *outLen = 0;
  return BE_ERR_SUCCESSFUL;
}
#endif

FAKE_EXPORT BE_ERR beCloseStream(HBE_STREAM) { return BE_ERR_SUCCESSFUL; }

FAKE_EXPORT void beVersion(BE_VERSION* v) { std::memset(v, 0, sizeof *v); }

FAKE_EXPORT BE_ERR beWriteVBRHeader(const char*) { return BE_ERR_SUCCESSFUL; }

#ifndef FAKE_NO_INFOTAG
FAKE_EXPORT BE_ERR beWriteInfoTag(HBE_STREAM, const char*) { return BE_ERR_SUCCESSFUL; }
#endif
