// The version-2 material library: its entry table, the reader interfaces the program uses and the
// program's binding object. The declaration order of the operations is the slot order; slots the
// program never calls keep their place under a reserved name.
#pragma once

#include <cstdint>

namespace NmDbg {
class IDbgLog;
}

namespace NiCwIfo {
namespace NmV2 {

class IMtrlInfo;
class IMtrlInfoCreate;

// The material's content.
class IMtrlInfoGetFixed {
 public:
  virtual int iGetDilgType() = 0;  // 0 text dialogues, 1 VobSub pictures
  virtual int iGetPrgpCount() = 0;
  // 0, or -1 with zeros out of range.
  virtual int iGetPrgpInfo(int i, int* firstDilg, int* dlmtMs) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const wchar_t* iGetDilgOrigTxt(int i) = 0;
  virtual const wchar_t* iGetDilgTranTxt(int i) = 0;
  virtual int iReservedFixed7() = 0;
  // The header the version-3 creator's iSetVobSubHdr takes unchanged.
  virtual int iGetVobSubHdr(bool* VsIC, const uint8_t** palette64, const uint8_t** colours16) = 0;
  // 0 with the picture packet of that language, non-zero when there is none.
  virtual int iGetDilgOrigVobSubPacket(int i, const uint8_t** bytes, int* packetLen, int* dataLen) = 0;
  virtual int iGetDilgTranVobSubPacket(int i, const uint8_t** bytes, int* packetLen, int* dataLen) = 0;

 protected:
  ~IMtrlInfoGetFixed() = default;
};

// The material's learning history; modes 0 to 2.
class IMtrlInfoGetHist {
 public:
  virtual int iGetLrnTotalS(int mode) = 0;
  virtual int iGetLrnFrst(int mode) = 0;
  virtual int iGetLrnLast(int mode) = 0;
  virtual int iReservedHist3() = 0;
  virtual bool iGetDilgLrnFlag(int kind, int dilg) = 0;  // kinds 1 to 5

 protected:
  ~IMtrlInfoGetHist() = default;
};

// Read-only access to one version-2 material.
class IMtrlInfoGet {
 public:
  virtual IMtrlInfoGetFixed* getIntfFixedGet() = 0;  // owned by the reader
  virtual IMtrlInfoGetHist* getIntfHistGet() = 0;    // owned by the reader
  // Loads mtrlBase + ".mf2" and, when histBase + "." + histExtn can be read, the history.
  virtual int iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase, const char* histExtn) = 0;
  virtual bool iGetHistExist() = 0;
  virtual int iReservedGet4() = 0;
  virtual int iGetDilgCount() = 0;
  virtual ~IMtrlInfoGet() {}
};

}  // namespace NmV2
}  // namespace NiCwIfo

namespace NiDll {
namespace NiPelloryDll {

// The interface version that entry 0 answers.
enum { kPelloryIntfVersion = 1 };

struct SPelloryIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* log);  // 0, does nothing else
  int (*UninitDll)();                   // 0, does nothing
  int (*IsInited)();                    // 0
  NiCwIfo::NmV2::IMtrlInfo* (*NewMtrlInfo)();
  NiCwIfo::NmV2::IMtrlInfoCreate* (*NewMtrlInfoCreate)();
  NiCwIfo::NmV2::IMtrlInfoGet* (*NewMtrlInfoGet)();
};

typedef SPelloryIntf* (*PfnGetIntf)();

// The binding object of the library: each operation loads it on first use and returns what table
// entry 4 to 6 returns, or null when the library is not available. Never deleted.
class IDllPellory {
 public:
  virtual NiCwIfo::NmV2::IMtrlInfo* NewMtrlInfo() = 0;
  virtual NiCwIfo::NmV2::IMtrlInfoCreate* NewMtrlInfoCreate() = 0;
  virtual NiCwIfo::NmV2::IMtrlInfoGet* NewMtrlInfoGet() = 0;

 protected:
  ~IDllPellory() = default;
};

}  // namespace NiPelloryDll
}  // namespace NiDll
