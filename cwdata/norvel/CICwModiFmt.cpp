// Repairs of stored courseware files: new hash name, languages, empty header fields, rewriting.
#include "CwErr.h"
#include "base/CGetHash.h"
#include "base/DbgGlobal.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/norvel/NorvelCwSave.h"
#include "cwdata/norvel/NorvelLoadGuard.h"
#include "cwdata/norvel/NorvelObjects.h"

namespace NiiNorvel {

namespace {

// These names go to GuardLoad, CCwSave and the log, so an entry there reads as the interface
// method although the work is done in the private method behind it.
const char* const kFuncHash = "NiiNorvel::CICwModiFmt_CwHash::iUpdateCwHash";
const char* const kFuncLang = "NiiNorvel::CICwModiFmt_CwHash::iSetCwLang";
const char* const kFuncAuthor = "NiiNorvel::CICwModiFmt_CwHash::iFillEmptyAuthor";
const char* const kFuncResave = "NiiNorvel::CICwModiFmt_CwHash::iResaveFiles";

// Results 0, 5, 7 leave 5 in first. The write after a failed one is still tried, but its error
// never hides the earlier one.
void KeepFirst(int* first, int r) {
  if (*first == 0 && r != 0) *first = r;
}

// A stored "--" stands for no language just as an empty text does, so both may be overwritten.
bool EmptyLang(const std::string& s) { return s.empty() || s == "--"; }

// Every repair here hands this path to CCwSave, also when it writes the .mn1 and .mh1 beside it,
// so all repairs of one courseware name the same lock. A null name counts as empty.
std::wstring TrgtPath(const wchar_t* dirBaseName) {
  return std::wstring(dirBaseName ? dirBaseName : L"") + L".mt1";
}

}  // namespace

// Each repair loads the files it changes: run in the load's frame. It holds the courseware's save
// lock from before the load until its files landed together.
class CICwModiFmt_CwHash : public NiCwIfo::NiV3::ICwModiFmt_CwHash {
 public:
  int iUpdateCwHash(const wchar_t* dirBaseName) override {
    return GuardLoad(kFuncHash, [&] { return uUpdateCwHash(dirBaseName); }, [&] { uUnload(); });
  }
  int iSetCwLang(const wchar_t* dirBaseName, const char* trgtLang, const char* natvLang) override {
    return GuardLoad(kFuncLang, [&] { return uSetCwLang(dirBaseName, trgtLang, natvLang); },
                     [&] { uUnload(); });
  }
  int iFillEmptyAuthor(const wchar_t* dirBaseName, const char* groupNm, const char* subGroupNm,
                       int idx, const char* cwNm) override {
    return GuardLoad(kFuncAuthor,
                     [&] { return uFillEmptyAuthor(dirBaseName, groupNm, subGroupNm, idx, cwNm); },
                     [&] { uUnload(); });
  }
  int iResaveFiles(const wchar_t* dirBaseName) override {
    return GuardLoad(kFuncResave, [&] { return uResaveFiles(dirBaseName); }, [&] { uUnload(); });
  }

 private:
  // The flags go down together with the scripts; one left up would let a later save write a script
  // that holds nothing.
  void uUnload() {
    m_Trgt.aUnload();
    m_Natv.aUnload();
    m_Priv.aUnload();
    m_bNatv = false;
    m_bPriv = false;
  }

  // The digest is taken before the save begins, so an unreadable audio file ends the repair with
  // no script changed.
  int uUpdateCwHash(const wchar_t* dirBaseName) {
    CCwSave save(TrgtPath(dirBaseName), kFuncHash);
    int r = save.Settle();
    if (r != 0) return r;
    r = uLoadAll(dirBaseName);
    if (r != 0) return r;
    const std::string& extn = m_Trgt.aGetBodyHdr().aGetAuExtn();
    // The extension is stored without its dot: base "a" with "mp3" gives "a.mp3". It is widened
    // char by char, which holds for ASCII.
    const std::wstring audio = m_Name + L"." + std::wstring(extn.begin(), extn.end());
    NmUtils::NmHash::CGetHash hasher;
    const std::string hash = hasher.GetFileHash(audio.c_str(), 0);
    if (hash.empty()) {
      // No digest: the files stay as they are.
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncHash, "Cannot read the audio file!\n");
      return kCwErr_BadArg;
    }
    // All scripts loaded must get the same hash in one save: the loads in CICwNet.cpp drop a
    // native script whose hash differs from the target's.
    return save.Save([&] {
      int first = 0;
      m_Trgt.aSetHash(hash);
      KeepFirst(&first, m_Trgt.aUpdateToMtrlTrgtFile());
      if (m_bNatv) {
        m_Natv.aSetHash(hash);
        KeepFirst(&first, m_Natv.aUpdateToCwNatvFile());
      }
      if (m_bPriv) {
        m_Priv.aSetHash(hash);
        KeepFirst(&first, m_Priv.aUpdateToCwHistFile(false));
      }
      return first;
    });
  }

  // A native script that does not load leaves the target's language to be written alone.
  int uSetCwLang(const wchar_t* dirBaseName, const char* trgtLang, const char* natvLang) {
    m_Name = dirBaseName ? dirBaseName : L"";
    CCwSave save(TrgtPath(dirBaseName), kFuncLang);
    int r = save.Settle();
    if (r != 0) return r;
    r = m_Trgt.aLoadFromMtrlTrgtFile(m_Name + L".mt1");
    if (r != 0) return r;
    if (EmptyLang(m_Trgt.aGetBodyHdr().aGetLang()))
      m_Trgt.aGetBodyHdr().aSetLang(trgtLang ? trgtLang : "");
    // The result is kept rather than returned at once, because the target's language is to be
    // written whatever happens here.
    const int natv = m_Natv.aLoadFromCwNatvFile(m_Name + L".mn1");
    if (natv == 0 && EmptyLang(m_Natv.aGetBodyHdr().aGetLang()))
      m_Natv.aGetBodyHdr().aSetLang(natvLang ? natvLang : "");
    r = save.Save([&] {
      int first = 0;
      KeepFirst(&first, m_Trgt.aUpdateForced());
      if (natv == 0) KeepFirst(&first, m_Natv.aUpdateForced());
      return first;
    });
    if (r != 0) return r;
    // A courseware without a native script counts as done. Any other load error of it is reported,
    // though the target has been saved by then.
    return natv == kCwErr_NatvNotExist ? 0 : natv;
  }

  // Works on the target script alone. The two group names are set only where they are empty, while
  // index and courseware name are replaced on every call.
  int uFillEmptyAuthor(const wchar_t* dirBaseName, const char* groupNm, const char* subGroupNm,
                       int idx, const char* cwNm) {
    m_Name = dirBaseName ? dirBaseName : L"";
    CCwSave save(TrgtPath(dirBaseName), kFuncAuthor);
    int r = save.Settle();
    if (r != 0) return r;
    r = m_Trgt.aLoadFromMtrlTrgtFile(m_Name + L".mt1");
    if (r != 0) return r;
    NmCwFileV3::CCwIfoTrgtHdr& h = m_Trgt.aGetBodyHdr();
    if (h.aGetGroupNm().empty()) h.aSetGroupNm(groupNm ? groupNm : "");
    if (h.aGetSubGroupNm().empty()) h.aSetSubGroupNm(subGroupNm ? subGroupNm : "");
    h.aSetIdx(idx);
    h.aSetCwNm(cwNm ? cwNm : "");
    return save.Save([&] { return m_Trgt.aUpdateToMtrlTrgtFile(); });
  }

  // Nothing is changed between load and save, so this path calls the forced writes where
  // uUpdateCwHash, which sets a hash first, calls the plain ones.
  int uResaveFiles(const wchar_t* dirBaseName) {
    CCwSave save(TrgtPath(dirBaseName), kFuncResave);
    int r = save.Settle();
    if (r != 0) return r;
    r = uLoadAll(dirBaseName);
    if (r != 0) return r;
    return save.Save([&] {
      int first = 0;
      KeepFirst(&first, m_Trgt.aUpdateForced());
      if (m_bNatv) KeepFirst(&first, m_Natv.aUpdateForced());
      if (m_bPriv) KeepFirst(&first, m_Priv.aUpdateToCwHistFile(true));
      return first;
    });
  }

  // The target script is required, the native script and the history are optional. Their "not
  // exist" codes leave the flag false and the load goes on; any other error ends it, so a script
  // that is there but cannot be read is not passed over in a save.
  int uLoadAll(const wchar_t* dirBaseName) {
    m_Name = dirBaseName ? dirBaseName : L"";
    m_bNatv = false;
    m_bPriv = false;
    int r = m_Trgt.aLoadFromMtrlTrgtFile(m_Name + L".mt1");
    if (r != 0) return r;
    r = m_Natv.aLoadFromCwNatvFile(m_Name + L".mn1");
    if (r == 0)
      m_bNatv = true;
    else if (r != kCwErr_NatvNotExist)
      return r;
    r = m_Priv.aLoadFromCwHistFile(m_Name + L".mh1");
    if (r == 0)
      m_bPriv = true;
    else if (r != kCwErr_PrivNotExist)
      return r;
    // Not r, which may still hold kCwErr_PrivNotExist here.
    return 0;
  }

  // Each repair loads these anew, so nothing is carried from one call to the next.
  NmCwFileV3::CCwIfoTrgt m_Trgt;
  NmCwFileV3::CCwIfoNatv m_Natv;
  NmCwFileV3::CCwIfoPriv m_Priv;
  std::wstring m_Name;
  // Raised only by uLoadAll. uSetCwLang goes by the load's result instead and leaves them alone.
  bool m_bNatv = false, m_bPriv = false;
};

class CICwModiFmt : public NiCwIfo::NiV3::ICwModiFmt {
 public:
  // Each call makes a separate object with its own scripts and flags; nothing here keeps or
  // deletes it.
  NiCwIfo::NiV3::ICwModiFmt_CwHash* createIntfCwHash() override { return new CICwModiFmt_CwHash; }
};

NiCwIfo::NiV3::ICwModiFmt* NewCwModiFmt() { return new CICwModiFmt; }

}  // namespace NiiNorvel
