// The VobSub loader: one .idx/.sub pair, from two files or from a RAR archive, with every
// picture's packet put together at load time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cwdata/vobsub/CVobSubImageFast.h"
#include "outside/VobSub.h"
#include "outside/vobsub/CIdxFile.h"

namespace NmVobSub {

class CVobSubLoader : public NiDll::NiVobSubDll::IVobSubLoader {
 public:
  CVobSubLoader() = default;
  ~CVobSubLoader() override = default;

  int iLoad(const wchar_t* pathNoExt) override;
  int iClear() override;
  int iGetLangIndxCount() override;
  int iGetLangIndxInfo(int index, char* code, int codeLen, wchar_t* name, int nameLen) override;
  const unsigned int* iGetPalette() override;
  int iGetCustomColors(bool* custom, const unsigned int** colours) override;
  int iSetLangIndx(int index) override;
  int iGetLangIndx() override;
  int iGetDilgCount() override;
  int iGetDilgImage(int index, int* left, int* top, int* right, int* bottom,
                    const unsigned int** pixels) override;
  int iGetDilgBeginMs(int index) override;
  int iGetDilgEndMs(int index) override;
  int iGetDilgPacket(int index, const unsigned char** data, int* packetLen, int* dataLen) override;

  // The pair from memory (the .sub bytes need not outlive the call); 0 or a loader code
  // (kVobSubErr_Internal when memory runs out).
  int LoadFromMemory(const char* idx, size_t idxSize, const uint8_t* sub, size_t subSize);

  // Largest index file read.
  static constexpr size_t kMaxIdxBytes = 64u << 20;

 private:
  struct SPicture {
    int beginMs = 0;
    int endMs = 0;
    size_t offset = 0;  // in m_packets
    int packetLen = 0;  // 0: no packet
    int dataLen = 0;
  };
  struct SStream {
    std::string code;
    std::vector<SPicture> pictures;
  };

  const SPicture* Picture(int index) const;
  int uLoad(const wchar_t* pathNoExt);
  int uLoadFromMemory(const char* idx, size_t idxSize, const uint8_t* sub, size_t subSize);
  int Refuse(const char* func);

  CIdxFile m_idx;
  unsigned int m_palette[16] = {};
  unsigned int m_custom[4] = {};
  bool m_customOn = false;
  std::vector<SStream> m_streams;
  std::vector<uint8_t> m_packets;
  int m_selected = -1;
  NmMtrlCommon::CVobSubImageFast m_decoder;
};

}  // namespace NmVobSub
