// The MP3-length library "Zemlin": its entry table and the MP3-length object. The library file is
// "Zemlin.dll" (Zemlin.so here); its one export is "GetIntf".
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiZemlin {

enum { kZemlinIntfVersion = 3 };

enum EnZemlinErr { kZemlinErr_Unknown = 0x50100 };

// Playing time of MPEG audio bytes. Bytes may come in pieces of any size: a frame split between
// two adds is counted once its last byte has come.
class IZemlin {
 public:
  virtual int iReset() = 0;                                    // forgets every byte added; 0
  virtual int iAddMp3Data(const unsigned char* data, int size) = 0;  // 0, or -1 for bad arguments
  virtual int jGetLenMs() = 0;  // milliseconds of all whole frames added since the last reset
  virtual ~IZemlin() {}
};

struct SZemlinIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* sink);
  int (*UninitDll)();
  IZemlin* (*NewZemlin)();
};

typedef const SZemlinIntf* (*PFnGetZemlinIntf)();

}  // namespace NiZemlin
}  // namespace NiDll
