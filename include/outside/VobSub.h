// The VobSub library "vobsub": its entry table, the VobSub loader, the DVD subtitle ripper with
// its list objects and callback, and the result codes. The library file is "vobsub.dll"
// (vobsub.so here); its one export is "GetIntf".
//
// The loader and the ripper are owned by their caller and deleted through their virtual
// destructors. Texts they return belong to the object: callers copy them at once.
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {

namespace NiVobSubDll {

enum { kVobSubIntfVersion = 1 };

// Results of the loader; 0 is success.
enum EnVobSubErr {
  kVobSubErr_Unknown = 0x40000,
  kVobSubErr_Internal = 0x40001,
  kVobSubErr_NoInput = 0x40002,
  kVobSubErr_OpenIdx = 0x40003,
  kVobSubErr_OpenSub = 0x40004,
  kVobSubErr_OpenIfo = 0x40005,
  kVobSubErr_ParseIdx = 0x40006,
  kVobSubErr_LoadUnrar = 0x40007,  // never given: archives are read by the library itself
  kVobSubErr_BadUnrar = 0x40008,   // never given
  kVobSubErr_OpenRar = 0x40009,
  kVobSubErr_ReadRar = 0x4000A,
};

// Reads one VobSub pair (base.idx with base.sub, or both inside base.rar). Streams are numbered
// from 0 in the order of the index file; slots 8 to 12 apply to the selected stream. Colours are
// 32-bit words 0x00RRGGBB; pixels are 0xAARRGGBB.
class IVobSubLoader {
 public:
  // 0: the path without its extension (wide). 0 or an EnVobSubErr; a failed load leaves nothing.
  virtual int iLoad(const wchar_t* pathNoExt) = 0;
  // 1: forgets the pair.
  virtual int iClear() = 0;
  // 2
  virtual int iGetLangIndxCount() = 0;
  // 3: the stream's language code (NUL-terminated, at most codeLen - 1 bytes) and its name (at
  // most nameLen - 1 characters); either buffer may be null. 0 when the stream has a code.
  virtual int iGetLangIndxInfo(int index, char* code, int codeLen, wchar_t* name, int nameLen) = 0;
  // 4: the 16 colours of the pair, valid while it is loaded.
  virtual const unsigned int* iGetPalette() = 0;
  // 5: whether the custom colours are used, and the 4 custom colours. 0.
  virtual int iGetCustomColors(bool* custom, const unsigned int** colours) = 0;
  // 6: selects a stream; 0 or a code.
  virtual int iSetLangIndx(int index) = 0;
  // 7: the selected stream, -1 when none.
  virtual int iGetLangIndx() = 0;
  // 8
  virtual int iGetDilgCount() = 0;
  // 9: the picture at its place on the screen; right - left and bottom - top are its size and
  // the pixels (valid until the next call) hold that many. 0, or -1 with no pixels.
  virtual int iGetDilgImage(int index, int* left, int* top, int* right, int* bottom,
                            const unsigned int** pixels) = 0;
  // 10, 11: milliseconds; -1 for an index out of range.
  virtual int iGetDilgBeginMs(int index) = 0;
  virtual int iGetDilgEndMs(int index) = 0;
  // 12: the sub-picture packet, its length and its data length (the offset of its first control
  // sequence). 0 with the bytes (valid while the pair is loaded), or -1 with null and zeros.
  virtual int iGetDilgPacket(int index, const unsigned char** data, int* packetLen, int* dataLen) = 0;
  // 13
  virtual ~IVobSubLoader() {}
};

}  // namespace NiVobSubDll

namespace NiDVDRipper {

// Results of the ripper; 0 is success. kDVDRipErr_Ready says that a rip was stopped.
enum EnDVDRipErr {
  kDVDRipErr_Unknown = 0x41000,
  kDVDRipErr_Ready = 0x41001,
  kDVDRipErr_Bug = 0x41002,
  kDVDRipErr_NoDisc = 0x41003,
  kDVDRipErr_NoFile = 0x41006,
  kDVDRipErr_BadPath = 0x41009,
  kDVDRipErr_NoVtsPath = 0x4100A,
  kDVDRipErr_Reserved = 0x4100B,
  kDVDRipErr_IfoName = 0x4100C,
  kDVDRipErr_OpenIfo = 0x4100D,
  kDVDRipErr_IfoFormat = 0x4100E,
  kDVDRipErr_NoVob = 0x4100F,
  kDVDRipErr_OpenVob = 0x41010,
  kDVDRipErr_ReadVob = 0x41011,
  kDVDRipErr_BadPgc = 0x41012,
  kDVDRipErr_BadAngle = 0x41013,
  kDVDRipErr_NoLang = 0x41014,
  kDVDRipErr_NoCell = 0x41015,
  kDVDRipErr_OpenAudio = 0x41016,
  kDVDRipErr_WriteAudio = 0x41017,
  kDVDRipErr_BadSector = 0x41019,
  kDVDRipErr_NotVideo = 0x4101A,
  kDVDRipErr_SaveSub = 0x4101B,
  kDVDRipErr_NoSubtitle = 0x4101C,
};

// The list objects belong to the ripper and stay valid until its next iReadTitleSets; callers
// never delete them.
class IStream {
 public:
  virtual int iGetType() = 0;           // 1 audio, 2 subtitle
  virtual const char* iGetName() = 0;  // "en AC3 2ch", "en"

 protected:
  ~IStream() = default;
};

class IStreamList {
 public:
  virtual int iGetCount() = 0;
  virtual IStream* iGetItem(int index) = 0;  // null out of range

 protected:
  ~IStreamList() = default;
};

class IAngle {
 public:
  virtual int iGetLength() = 0;  // seconds
  virtual int iGetSize() = 0;    // kilobytes

 protected:
  ~IAngle() = default;
};

class IPgc {
 public:
  virtual int iGetCount() = 0;  // angles
  virtual IAngle* iGetItem(int index) = 0;

 protected:
  ~IPgc() = default;
};

class IVts {
 public:
  virtual int iGetCount() = 0;  // program chains
  virtual IPgc* iGetItem(int index) = 0;
  virtual IStreamList* iGetStreamList(int pgc) = 0;  // the program chain's streams

 protected:
  ~IVts() = default;
};

class IVtsList {
 public:
  virtual int iGetCount() = 0;
  virtual IVts* iGetItem(int index) = 0;

 protected:
  ~IVtsList() = default;
};

// Finds a DVD-Video disc, reads its title sets and rips one angle's audio and sub-pictures into
// base.vob, base.idx and base.sub on a thread of its own. Called from one thread.
class IDVDSubRipper {
 public:
  // Implemented by the program; called on the ripper's thread (a refused start: on the caller's).
  class IDVDSubRipperCallback {
   public:
    virtual int OnLog(int level, int value, const char* text) = 0;  // 1 warning, 2 error, 3 fatal
    virtual int OnProgress(double fraction) = 0;                    // 0 to 1
    virtual int OnError(int code) = 0;  // the end: 0 finished, kDVDRipErr_Ready stopped, or a failure
    virtual ~IDVDSubRipperCallback() {}
  };

  virtual int iSetCallback(IDVDSubRipperCallback* callback) = 0;  // 0
  virtual int iSearchDVD() = 0;                                    // 0 or a code
  virtual int iReserved() = 0;                                     // does nothing; 0
  virtual const char* iGetVtsPath() = 0;     // UTF-8; "" before a successful search
  virtual const wchar_t* iGetDiscName() = 0;
  virtual int iReadTitleSets() = 0;          // 0 or a code
  virtual IVtsList* iGetTitleSets() = 0;     // the tree of the last successful iReadTitleSets
  virtual int iSelectAngle(int vts, int pgc, int angle) = 0;  // 0 or a code
  virtual int iSetOutputPath(const char* basePath) = 0;       // UTF-8, without extension; 0
  // Starts ripping the selected angle; returns at once. A refusal answers its code and also
  // reports it through OnError.
  virtual int iStartRipping() = 0;
  // Ends a running rip and waits for its thread; then reports kDVDRipErr_Ready. No report
  // follows. 0.
  virtual int iStopRipping() = 0;
  // Stops a running rip without a report.
  virtual ~IDVDSubRipper() {}
};

}  // namespace NiDVDRipper

namespace NiVobSubDll {

// The table that "GetIntf" returns.
struct SVobSubIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* sink);
  int (*UninitDll)();
  IVobSubLoader* (*NewVobSubLoader)();
  NiDVDRipper::IDVDSubRipper* (*NewDVDSubRipper)();
};

typedef const SVobSubIntf* (*PFnGetVobSubIntf)();

}  // namespace NiVobSubDll

}  // namespace NiDll
