// The target script (.mt1): main header, version list, body header, paragraphs and dialogues.
#pragma once

#include <string>

#include "cwdata/CAuthor.h"
#include "cwdata/CCwIfoTrgtHdr.h"
#include "cwdata/CDilgTrgt.h"
#include "cwdata/CFileMainHdr.h"
#include "cwdata/CPrgpInfo.h"

namespace NmCwFileV3 {

class CCwIfoTrgt {
 public:
  struct SFileMainHdr : CFileMainHdr {
    SFileMainHdr();
  };

  static const char* const kFingerprint;  // "Tellimor.MainScript"

  explicit CCwIfoTrgt(CWordNameRegistry* wordNames = nullptr);
  virtual ~CCwIfoTrgt() {}
  CCwIfoTrgt(const CCwIfoTrgt&) = delete;
  CCwIfoTrgt& operator=(const CCwIfoTrgt&) = delete;

  // willWrite: the owner may write the file back, so the access check may give it write access;
  // a reader only reads and leaves the file's mode as it is.
  int aLoadFromMtrlTrgtFile(const std::wstring& path, bool willWrite = true);
  int aUpdateToMtrlTrgtFile();
  int aUpdateForced();
  int aCreateNew(const std::wstring& path, int prgpCount, const std::string& audioExtn,
                 int audioLenMs);
  void aUnload();

  bool aGetIsLoaded() const { return m_bLoaded; }
  // The error of the read that failed the last load (an error number); 0 when the file read.
  int aGetReadError() const { return m_nReadErr; }
  bool aGetIsChanged();
  const std::wstring& aGetPath() const { return m_Path; }

  SFileMainHdr& aGetMainHdr() { return m_MainHdr; }
  // The owner's setters of "Hash" and "CID" mark the main header changed.
  void aSetHash(const std::string& hash);
  void aSetCID(const std::string& cid);
  bool aGetMainHdrChanged() const { return m_bMainHdrChanged; }
  CAuthor& aGetAuthor() { return m_Author; }
  CCwIfoTrgtHdr& aGetBodyHdr() { return m_BodyHdr; }
  CPrgpInfo& aGetPrgp() { return m_Prgp; }
  CDilgTrgt& aGetDilgs() { return m_Dilgs; }

  int oCheckLoadFromFile(const std::wstring& path, bool willWrite = true);

 private:
  int uWrite();

  SFileMainHdr m_MainHdr;
  CAuthor m_Author;
  CCwIfoTrgtHdr m_BodyHdr;
  CPrgpInfo m_Prgp;
  CDilgTrgt m_Dilgs;
  std::wstring m_Path;
  bool m_bLoaded = false;
  int m_nReadErr = 0;
  bool m_bMainHdrChanged = false;
  bool m_bForceWrite = false;
};

}  // namespace NmCwFileV3
