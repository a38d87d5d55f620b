// Feeds arbitrary .idx/.sub pairs to the VobSub loader: the first two bytes (little-endian) give
// the length of the .idx text, the rest of the input is the .sub file. Every slot of the loader
// is then asked for every stream and picture, with buffers of every size. One loader serves
// every input, as a loader that is loaded again and again does.
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "outside/vobsub/CVobSubLoader.h"

// The loader's answer for one input (0 or a loader code).
int VobSubFuzzOne(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  size_t idxLen = size_t(data[0]) | (size_t(data[1]) << 8);
  if (idxLen > size - 2) idxLen = size - 2;
  const char* idx = reinterpret_cast<const char*>(data + 2);
  const uint8_t* sub = data + 2 + idxLen;
  const size_t subLen = size - 2 - idxLen;

  static NmVobSub::CVobSubLoader loader;  // one object for every input: each load starts afresh
  const int r = loader.LoadFromMemory(idx, idxLen, sub, subLen);
  volatile unsigned sink = 0;
  const unsigned int* palette = loader.iGetPalette();
  for (int i = 0; i < 16; ++i) sink = sink + palette[i];
  bool custom = false;
  const unsigned int* four = nullptr;
  loader.iGetCustomColors(&custom, &four);
  for (int i = 0; i < 4; ++i) sink = sink + four[i];
  const int streams = loader.iGetLangIndxCount();
  for (int s = -1; s <= streams; ++s) {
    char code[4];
    wchar_t name[32];
    loader.iGetLangIndxInfo(s, code, 4, name, 32);
    loader.iGetLangIndxInfo(s, code, 1 + (s & 3), name, 1 + (s & 31));
    loader.iGetLangIndxInfo(s, nullptr, 0, nullptr, 0);
    loader.iSetLangIndx(s);
    const int count = loader.iGetDilgCount();
    for (int i = -1; i <= count && i < 2000; ++i) {
      sink = sink + unsigned(loader.iGetDilgBeginMs(i)) + unsigned(loader.iGetDilgEndMs(i));
      const unsigned char* bytes = nullptr;
      int len = 0, dataLen = 0;
      if (loader.iGetDilgPacket(i, &bytes, &len, &dataLen) == 0)
        for (int k = 0; k < len; k += 64) sink = sink + bytes[k];
      int left, top, right, bottom;
      const unsigned int* px = nullptr;
      if (loader.iGetDilgImage(i, &left, &top, &right, &bottom, &px) == 0 && px) {
        const long n = long(right - left) * long(bottom - top);
        for (long k = 0; k < n; k += 97) sink = sink + px[k];
        if (n > 0) sink = sink + px[n - 1];
      }
    }
  }
  loader.iClear();
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VobSubFuzzOne(data, size);
  return 0;
}
