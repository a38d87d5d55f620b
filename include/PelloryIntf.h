// The version-2 material library: its entry table, the objects it hands out and the program's
// binding object. The declaration order of the operations is the slot order; a virtual destructor
// ends each interface. Every object the library hands out belongs to the caller, who deletes it
// through that destructor; parts handed out by an object belong to the object.
// Loads and saves answer uint32_t result codes (0 success); material paths and dialogue texts are
// wide strings, the history path and extension narrow.
// Returned texts are zero-terminated, owned by their object and valid until the next call of the
// same slot or the next load.
#pragma once

#include <cstdint>

namespace NmDbg {
class IDbgLog;
}

namespace NiCwIfo {
namespace NmV2 {

// Parts of the editable material object; declared with that object's library.
class IMtrlInfoFixed;
class IMtrlInfoHist;
class IMtrlInfoModify;

// The editable material object: one material file and its history, loaded, edited and saved.
class IMtrlInfo {
 public:
  virtual IMtrlInfoFixed* getIntfFixed() = 0;
  virtual IMtrlInfoHist* getIntfHist() = 0;
  virtual IMtrlInfoModify* getIntfModify() = 0;
  virtual bool iGetIsLoaded() = 0;
  virtual int iSetHistExtn(const char* ext) = 0;
  virtual uint32_t iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase) = 0;
  virtual int iUnload() = 0;
  virtual uint32_t iSaveToFiles() = 0;
  virtual uint32_t iReload() = 0;
  virtual const wchar_t* iGetAuFileName() = 0;
  virtual const wchar_t* iGetMtrlName() = 0;
  virtual const wchar_t* iGetMtrlBasePath() = 0;
  virtual ~IMtrlInfo() {}
};

// ---- creator of a new material

class IMtrlInfoCreateFixed {
 public:
  virtual int iSetPrgpInfo(int i, int beginMs, int endMs) = 0;  // -1 out of range
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iSetDilgOrigTxt(int i, const wchar_t* text) = 0;  // text material only
  virtual int iSetDilgTranTxt(int i, const wchar_t* text) = 0;
  // VobSub material only: four info strings, each cut to 15 code units.
  virtual int iSetVobSubInfo(const wchar_t* s1, const wchar_t* s2, const wchar_t* s3,
                             const wchar_t* s4) = 0;
  // VobSub material only: the 16-colour palette, the custom-colour switch and four custom colours.
  virtual int iSetVobSubHdr(const uint32_t* palette16, bool customOn, const uint32_t* custom4) = 0;
  virtual int iAddDilgOrigVobSubPacket(int i, const uint8_t* packet, int size, int ctrlOffset) = 0;
  virtual int iAddDilgTranVobSubPacket(int i, const uint8_t* packet, int size, int ctrlOffset) = 0;
  virtual ~IMtrlInfoCreateFixed() {}
};

// Setters answer 0 without effect while no history was created.
class IMtrlInfoCreateHist {
 public:
  virtual int iSetLrnTotalS(int mode, int seconds) = 0;  // modes 0 to 2
  virtual int iSetLrnFrst(int mode, int time) = 0;       // modes 0 to 2
  virtual int iSetLrnLast(int mode, int time) = 0;       // modes 0 to 2
  virtual int iSetLrnPos(int mode, int pos) = 0;         // modes 0 to 3, -1 for another
  virtual int iSetDilgLrnFlag(int kind, int dilg, int value) = 0;  // kinds 1 to 5, low byte
  virtual ~IMtrlInfoCreateHist() {}
};

class IMtrlInfoCreate {
 public:
  virtual IMtrlInfoCreateFixed* getIntfFixedCreate() = 0;
  virtual IMtrlInfoCreateHist* getIntfHistCreate() = 0;
  // Builds the material in memory (dilgType 0 text, 1 VobSub; an empty histExtn: no history). 0.
  virtual int iCreateFiles(const wchar_t* mtrlBase, const char* histBase, int prgpCount,
                           int dilgCount, const wchar_t* auExtn, const char* histExtn,
                           int dilgType) = 0;
  // Writes the material file and then a created history; the first non-zero code.
  virtual uint32_t iSaveToFiles() = 0;
  virtual ~IMtrlInfoCreate() {}
};

// ---- read-only getter

// The material's content. Out-of-range requests answer neutral values.
class IMtrlInfoGetFixed {
 public:
  virtual int iGetDilgType() = 0;  // 0 text, 1 VobSub pictures, 2 nothing loaded
  virtual int iGetPrgpCount() = 0;
  // 0 with the paragraph's bounds; -1 with both 0 out of range.
  virtual int iGetPrgpInfo(int i, int* beginMs, int* endMs) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;  // -1 out of range
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const wchar_t* iGetDilgOrigTxt(int i) = 0;  // empty for VobSub material
  virtual const wchar_t* iGetDilgTranTxt(int i) = 0;
  // VobSub: the four info strings; otherwise four empty strings. 0.
  virtual int iGetVobSubInfo(const wchar_t** s1, const wchar_t** s2, const wchar_t** s3,
                             const wchar_t** s4) = 0;
  // VobSub: the 16-colour palette, the custom-colour switch and the four custom colours of the
  // loaded header; otherwise the outputs are not touched. 0.
  virtual int iGetVobSubHdr(const uint32_t** palette16, bool* customOn, const uint32_t** custom4) = 0;
  // VobSub: 0 with the packet bytes, their size and the control-sequence offset, -1 when there
  // is none. The bytes stay valid until the next packet call.
  virtual int iGetDilgOrigVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) = 0;
  virtual int iGetDilgTranVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) = 0;
  virtual ~IMtrlInfoGetFixed() {}
};

// The material's learning history. Modes 0 Extn, 1 Listen, 2 Imit, 3 Modify; flag kinds 1 Im,
// 2 Ls, 3 Pr, 4 Vo, 5 Wr.
class IMtrlInfoGetHist {
 public:
  virtual int iGetLrnTotalS(int mode) = 0;  // modes 0 to 2, 0 for another
  virtual int iGetLrnFrst(int mode) = 0;
  virtual int iGetLrnLast(int mode) = 0;
  virtual int iGetLrnPos(int mode, int* pos) = 0;  // modes 0 to 3; 0
  virtual bool iGetDilgLrnFlag(int kind, int dilg) = 0;
  virtual ~IMtrlInfoGetHist() {}
};

class IMtrlInfoGet {
 public:
  virtual IMtrlInfoGetFixed* getIntfFixedGet() = 0;  // owned by the getter
  virtual IMtrlInfoGetHist* getIntfHistGet() = 0;    // owned by the getter
  // Loads mtrlBase + ".mf2" and, when histBase + "." + histExtn exists and can be read, the
  // history. 0 or a result code.
  virtual uint32_t iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase, const char* histExtn) = 0;
  virtual bool iGetHistExist() = 0;
  virtual const wchar_t* iGetMtrlName() = 0;  // always empty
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
