// The zip library "Fennick": its entry table, the packer and the unpacker, and the result codes.
// The library file is "Fennick.dll" (Fennick.so here); its one export is "GetIntf".
//
// Paths are UTF-8. Entry names are UTF-8 with "/" between their parts; a name ending in "/" is a
// folder entry. Both objects are owned by their caller and deleted through their virtual
// destructors; deleting an open object closes it (a packer then finishes its archive). Texts they
// return belong to the object and stay valid until its next iOpen or iClose.
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiFennick {

enum { kFennickIntfVersion = 1 };

// Results; 0 is success.
enum EnFennickErr {
  kFennickErr_Unknown = 0x50200,
  kFennickErr_BadArgument = 0x50201,  // a null or empty path or name, an index out of range
  kFennickErr_NotOpen = 0x50202,      // no archive is open
  kFennickErr_AlreadyOpen = 0x50203,  // iOpen while an archive is open
  kFennickErr_OpenArchive = 0x50204,  // the archive cannot be opened or created
  kFennickErr_BadArchive = 0x50205,   // not a zip archive, or a damaged one
  kFennickErr_OpenFile = 0x50206,     // a file to add cannot be read
  kFennickErr_WriteArchive = 0x50207,
  kFennickErr_BadEntryName = 0x50208,  // absolute, or with a ".." part: never written outside the folder
  kFennickErr_WriteFile = 0x50209,     // an extracted file or its folder cannot be written
  kFennickErr_DuplicateName = 0x5020A,  // the packer already holds an entry of that name
};

// Writes one zip archive.
class IPacker {
 public:
  // 0: creates the archive, replacing a file of that name. 0 or a code.
  virtual int iOpen(const char* archivePath) = 0;
  // 1: adds the file's bytes (compressed) under entryName. 0 or a code; a failed add leaves the
  // entries added so far.
  virtual int iAddFile(const char* filePath, const char* entryName) = 0;
  // 2: finishes the archive. 0 or a code; a failed close removes the unfinished file.
  virtual int iClose() = 0;
  // 3
  virtual ~IPacker() {}
};

// Reads one zip archive.
class IUnpacker {
 public:
  // 0: opens the archive and reads its list of entries. 0 or a code; a failed open leaves none.
  virtual int iOpen(const char* archivePath) = 0;
  // 1: the entries, in the order of the archive; 0 when none is open.
  virtual int iGetCount() = 0;
  // 2: the entry's name; null out of range.
  virtual const char* iGetName(int index) = 0;
  // 3: the entry's unpacked size in bytes; -1 out of range.
  virtual long long iGetSize(int index) = 0;
  // 4: writes the entry to folder + "/" + its name, making the folders on the way and replacing
  // a file of that name. 0 or a code.
  virtual int iExtract(int index, const char* folder) = 0;
  // 5: every entry the same way; stops at the first failure and answers its code.
  virtual int iExtractAll(const char* folder) = 0;
  // 6: forgets the archive. 0.
  virtual int iClose() = 0;
  // 7
  virtual ~IUnpacker() {}
};

// The table that "GetIntf" returns.
struct SFennickIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* sink);
  int (*UninitDll)();
  IPacker* (*NewPacker)();
  IUnpacker* (*NewUnpacker)();
};

typedef const SFennickIntf* (*PFnGetFennickIntf)();

}  // namespace NiFennick
}  // namespace NiDll
