// Read-only readers: the three files of one courseware, and single script files.

#include "CwErr.h"
#include "base/DbgGlobal.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/norvel/CIAuthor.h"
#include "cwdata/norvel/NorvelCwRead.h"
#include "cwdata/norvel/NorvelLoadGuard.h"
#include "cwdata/norvel/NorvelObjects.h"
#include "platform/PlatformText.h"

namespace NiiNorvel {

namespace {
const char* const kFuncGet = "NiiNorvel::CICwIfoGet::iLoadFromDirBaseName";
// Both single-file readers pass this same name, so it does not tell a target script from a native
// one.
const char* const kFuncFiles = "NiiNorvel::CICwFiles::iLoadFromFile";

// Turns a null from the line getters into an empty string. Callers can read the result without a
// check, but cannot tell a missing text from an empty one.
const char* Txt(const char* s) { return s ? s : ""; }

}  // namespace

// Read-only view of one parsed target script. The getters ask m_File on each call and keep nothing
// of their own, so their answers change as soon as the file is loaded again or unloaded.
class CICwIfoGetTrgt : public NiCwIfo::NiV3::ICwGetTrgt {
 public:
  // Handing over the author block once is enough: m_File is a member declared before m_Author, so
  // it is already built here, and later loads refill the same object instead of replacing it.
  CICwIfoGetTrgt() { m_Author.aSetAuthor(&m_File.aGetAuthor()); }
  // The class has no load of its own; CICwIfoGet loads and unloads the script through this
  // reference.
  NmCwFileV3::CCwIfoTrgt& aFile() { return m_File; }
  const char* iGetHash() override { return m_File.aGetMainHdr().Hash.c_str(); }
  const char* iGetAuExtn() override { return m_File.aGetBodyHdr().aGetAuExtn().c_str(); }
  int iGetAuLenMs() override { return m_File.aGetBodyHdr().aGetAuLenMs(); }
  const char* iGetLang() override { return m_File.aGetBodyHdr().aGetLang().c_str(); }
  const char* iGetGroupNm() override { return m_File.aGetBodyHdr().aGetGroupNm().c_str(); }
  const char* iGetSubGroupNm() override { return m_File.aGetBodyHdr().aGetSubGroupNm().c_str(); }
  const char* iGetCwNm() override { return m_File.aGetBodyHdr().aGetCwNm().c_str(); }
  int iGetPrgpCount() override { return m_File.aGetPrgp().aGetPrgpCount(); }
  int iGetPrgpEndMs(int i, int* ms) override { return m_File.aGetPrgp().getPrgpEndMs(i, ms); }
  int iGetDilgCount() override { return m_File.aGetDilgs().aGetDilgCount(); }
  const char* iGetDilgName(int i) override { return Txt(m_File.aGetDilgs().aGetDilgName(i)); }
  int iGetDilgBeginMs(int i) override { return m_File.aGetDilgs().aGetDilgBeginMs(i); }
  int iGetDilgEndMs(int i) override { return m_File.aGetDilgs().aGetDilgEndMs(i); }
  const char* iGetDilgOrigTxt(int i) override {
    return Txt(m_File.aGetDilgs().aGetDilgOrigTxt(i));
  }
  const char* iGetDilgComment(int i) override {
    return Txt(m_File.aGetDilgs().aGetDilgComment(i));
  }
  int iGetVobSubHdr(bool* present, const uint8_t** palette64, bool* VsIC,
                    const uint8_t** colours16) override {
    return m_File.aGetDilgs().aGetVobSubHdr(present, palette64, VsIC, colours16);
  }
  int iGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                       int* dataLen) override {
    // Only indexes from 0 to count - 1 are passed on. With 3 lines, 2 goes through, while 3 and -1
    // return -1 and leave the output arguments untouched.
    if (i < 0 || i >= iGetDilgCount()) return -1;
    return m_File.aGetDilgs().aGetVobSubPacket(i, exists, bytes, packetLen, dataLen);
  }
  NiCwIfo::NiV3::IAuthor* getIntfAuthor() override { return &m_Author; }

 private:
  NmCwFileV3::CCwIfoTrgt m_File;
  CIAuthor m_Author;
};

// The native counterpart of CICwIfoGetTrgt: it gives the translated text of a line instead of the
// original, and has no audio, name or paragraph data.
class CICwIfoGetNatv : public NiCwIfo::NiV3::ICwGetNatv {
 public:
  CICwIfoGetNatv() { m_Author.aSetAuthor(&m_File.aGetAuthor()); }
  NmCwFileV3::CCwIfoNatv& aFile() { return m_File; }
  const char* iGetHash() override { return m_File.aGetMainHdr().Hash.c_str(); }
  const char* iGetLang() override { return m_File.aGetBodyHdr().aGetLang().c_str(); }
  int iGetDilgCount() override { return m_File.aGetDilgs().aGetDilgCount(); }
  const char* iGetDilgName(int i) override { return Txt(m_File.aGetDilgs().aGetDilgName(i)); }
  int iGetDilgBeginMs(int i) override { return m_File.aGetDilgs().aGetDilgBeginMs(i); }
  int iGetDilgEndMs(int i) override { return m_File.aGetDilgs().aGetDilgEndMs(i); }
  const char* iGetDilgTranTxt(int i) override {
    return Txt(m_File.aGetDilgs().aGetDilgTranTxt(i));
  }
  const char* iGetDilgComment(int i) override {
    return Txt(m_File.aGetDilgs().aGetDilgComment(i));
  }
  int iGetVobSubHdr(bool* present, const uint8_t** palette64, bool* VsIC,
                    const uint8_t** colours16) override {
    return m_File.aGetDilgs().aGetVobSubHdr(present, palette64, VsIC, colours16);
  }
  int iGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                       int* dataLen) override {
    // The bound is the native script's own line count, not the target's.
    if (i < 0 || i >= iGetDilgCount()) return -1;
    return m_File.aGetDilgs().aGetVobSubPacket(i, exists, bytes, packetLen, dataLen);
  }
  NiCwIfo::NiV3::IAuthor* getIntfAuthor() override { return &m_Author; }

 private:
  NmCwFileV3::CCwIfoNatv m_File;
  CIAuthor m_Author;
};

// View of the learning history: study times and position are looked up by mode, difficulty marks
// by line and kind. Unlike the two scripts it offers no author.
class CICwIfoGetPriv : public NiCwIfo::NiV3::ICwGetPriv {
 public:
  NmCwFileV3::CCwIfoPriv& aFile() { return m_File; }
  const char* iGetHash() override { return m_File.aGetMainHdr().Hash.c_str(); }
  int iGetLrnTotalS(int mode) override { return m_File.aGetLrnMode().iGetLrnTotalS(mode); }
  int iGetLrnFrst(int mode) override { return m_File.aGetLrnMode().iGetLrnFrst(mode); }
  int iGetLrnLast(int mode) override { return m_File.aGetLrnMode().iGetLrnLast(mode); }
  int iGetLrnPos(int mode, int* pos) override {
    // The position comes back through pos; the return value is only the status of the call.
    return m_File.aGetLrnMode().iGetLrnPos(mode, pos);
  }
  int iGetDilgCount() override { return m_File.aGetDilgs().aGetDilgCount(); }
  const char* iGetDilgName(int i) override { return Txt(m_File.aGetDilgs().aGetDilgName(i)); }
  int iGetDilgBeginMs(int i) override { return m_File.aGetDilgs().aGetDilgBeginMs(i); }
  int iGetDilgEndMs(int i) override { return m_File.aGetDilgs().aGetDilgEndMs(i); }
  // The line comes first and the kind second, the reverse of ICwIfoDilg::iGetDilgDiff. The result
  // is also unsigned here, so a value of -1 would reach the caller as 255.
  uint8_t iGetDilgDiff(int i, int kind) override {
    return static_cast<uint8_t>(m_File.aGetDilgs().aGetDiff(i, kind));
  }

 private:
  NmCwFileV3::CCwIfoPriv m_File;
};

// Reads a whole courseware without changing it. The target script is required; the native script
// and the history may be absent. The three parts are members, so the pointers handed out live as
// long as this object and are not the caller's to delete.
class CICwIfoGet : public NiCwIfo::NiV3::ICwGet {
 public:
  NiCwIfo::NiV3::ICwGetTrgt* getIntfTrgtGet() override { return &m_Trgt; }
  // Never null, even when no native script was found; ask iGetNatvExist first. The history part
  // works the same way with iGetPrivExist.
  NiCwIfo::NiV3::ICwGetNatv* getIntfNatvGet() override { return &m_Natv; }
  NiCwIfo::NiV3::ICwGetPriv* getIntfPrivGet() override { return &m_Priv; }
  int iLoadFromDirBaseName(const wchar_t* dirBaseName) override {
    // The load and its undo go in as two callables. Both capture by reference, so they may only
    // run before this call returns.
    return GuardLoad(kFuncGet, [&] { return uLoad(dirBaseName); }, [&] { uUnload(); });
  }
  bool iGetIsLoaded() override { return m_bLoaded; }
  bool iGetNatvExist() override { return m_bNatv; }
  bool iGetPrivExist() override { return m_bPriv; }

 private:
  // Drops all three files without asking which are loaded, because a failed load may have stopped
  // at any of them.
  void uUnload() {
    m_bNatv = false;
    m_bPriv = false;
    m_bLoaded = false;
    m_Trgt.aFile().aUnload();
    m_Natv.aFile().aUnload();
    m_Priv.aFile().aUnload();
  }
  int uLoad(const wchar_t* dirBaseName) {
    // uLoadFiles only ever sets these flags to true and leaves them alone for an absent file, so a
    // value left from an earlier courseware would report a file that is not there.
    m_bNatv = false;
    m_bPriv = false;
    if (m_Trgt.aFile().aGetIsLoaded()) m_Trgt.aFile().aUnload();
    if (m_Natv.aFile().aGetIsLoaded()) m_Natv.aFile().aUnload();
    if (m_Priv.aFile().aGetIsLoaded()) m_Priv.aFile().aUnload();
    // A std::wstring must not be built from a null pointer, so null becomes an empty name.
    const std::wstring name = dirBaseName ? dirBaseName : L"";
    // The extension is appended, not exchanged: the base "lesson.01" gives "lesson.01.mt1". The
    // target script's path also serves as the key for the whole set.
    const std::wstring key = name + L".mt1";
    // uLoadFiles relies on this order: 0 is the target, 1 the native script, 2 the history.
    const std::vector<std::wstring> files = {key, name + L".mn1", name + L".mh1"};
    // Without taking a lock (a reader writes nothing): the files are read again while a save
    // changes them under the reader.
    return ReadWholeVersion(key, files, kFuncGet, [&](const std::vector<std::wstring>& paths) { return uLoadFiles(paths); },
                            [&] { uUnload(); });
  }
  // The target, native and history script as read from paths.
  int uLoadFiles(const std::vector<std::wstring>& paths) {
    // Any error here ends the load, even a missing file, since the other two are only additions to
    // the target.
    int r = m_Trgt.aFile().aLoadFromMtrlTrgtFile(paths[0], false);
    if (r != 0) return r;
    r = m_Natv.aFile().aLoadFromCwNatvFile(paths[1], false);
    // Only the code for a missing file is forgiven. A native script that exists but cannot be
    // loaded fails the whole courseware, although the target was read.
    if (r == 0)
      m_bNatv = true;
    else if (r != kCwErr_NatvNotExist)
      return r;
    r = m_Priv.aFile().aLoadFromCwHistFile(paths[2], false);
    // Same rule as for the native script. With a good target, no native script and a good history,
    // the result is 0 with m_bNatv false and m_bPriv true.
    if (r == 0)
      m_bPriv = true;
    else if (r != kCwErr_PrivNotExist)
      return r;
    // Reached only when each file was read or an optional one was absent. The hashes of the three
    // are not compared here; a caller can do so through iGetHash of each part.
    m_bLoaded = true;
    return 0;
  }

  CICwIfoGetTrgt m_Trgt;
  CICwIfoGetNatv m_Natv;
  CICwIfoGetPriv m_Priv;
  bool m_bNatv = false, m_bPriv = false, m_bLoaded = false;
};

// Reads one target script on its own, for callers that need its names and upload state but not the
// rest of the courseware.
class CICwFilesTrgt : public NiCwIfo::NiV3::ICwFilesTrgt {
 public:
  int iLoadFromFile(const wchar_t* path) override {
    const std::wstring file = path ? path : L"";
    // A target script is its own save key, hence the same path twice. The path to read is worked
    // out inside the guarded callable, so a failure there is handled like one in the load.
    return GuardLoad(kFuncFiles, [&] { return m_File.aLoadFromMtrlTrgtFile(ReadPathBesideSave(file, file), false); },
                     [&] { m_File.aUnload(); });
  }
  const char* iGetHash() override { return m_File.aGetMainHdr().Hash.c_str(); }
  // The library lists show every language as not set.
  const char* iGetLang() override { return "--"; }
  const char* iGetAuExtn() override { return m_File.aGetBodyHdr().aGetAuExtn().c_str(); }
  const char* iGetGroupNm() override { return m_File.aGetBodyHdr().aGetGroupNm().c_str(); }
  const char* iGetSubGroupNm() override { return m_File.aGetBodyHdr().aGetSubGroupNm().c_str(); }
  const char* iGetCwNm() override { return m_File.aGetBodyHdr().aGetCwNm().c_str(); }
  bool iGetCwIsUploaded() override { return m_File.aGetAuthor().aGetCwIsUploaded(); }
  bool iGetCurVerIsUploaded() override {
    // The answer arrives through the pointer and the return value is ignored, so a call that
    // leaves it unset counts as not uploaded.
    bool up = false;
    m_File.aGetAuthor().aGetCurVerIsUploaded(&up);
    return up;
  }

 private:
  NmCwFileV3::CCwIfoTrgt m_File;
};

// Reads one native script on its own and reports only whether its current version is uploaded.
class CICwFilesNatv : public NiCwIfo::NiV3::ICwFilesNatv {
 public:
  int iLoadFromFile(const wchar_t* path) override {
    // Reads exactly the path given, with null taken as an empty path.
    return GuardLoad(kFuncFiles, [&] { return m_File.aLoadFromCwNatvFile(path ? path : L"", false); },
                     [&] { m_File.aUnload(); });
  }
  bool iGetCurVerIsUploaded() override {
    bool up = false;
    m_File.aGetAuthor().aGetCurVerIsUploaded(&up);
    return up;
  }

 private:
  NmCwFileV3::CCwIfoNatv m_File;
};

class CICwFiles : public NiCwIfo::NiV3::ICwFiles {
 public:
  // Each call makes a new, unloaded reader that the factory does not keep, so the caller owns it.
  NiCwIfo::NiV3::ICwFilesTrgt* createIntfTrgt() override { return new CICwFilesTrgt; }
  NiCwIfo::NiV3::ICwFilesNatv* createIntfNatv() override { return new CICwFilesNatv; }
};

// The caller owns the returned object; deleting it also ends the parts obtained from it.
NiCwIfo::NiV3::ICwGet* NewCwIfoGet() { return new CICwIfoGet; }
NiCwIfo::NiV3::ICwFiles* NewCwFiles() { return new CICwFiles; }

}  // namespace NiiNorvel
