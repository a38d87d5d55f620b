// The native script (.mn1): main header, version list, body header and native dialogues.
#pragma once

#include <string>

#include "cwdata/CAuthor.h"
#include "cwdata/CCwIfoNatvBodyHdr.h"
#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CFileMainHdr.h"

namespace NmCwFileV3 {

class CCwIfoNatv {
 public:
  struct SFileMainHdr : CFileMainHdr {
    SFileMainHdr();
  };

  static const char* const kFingerprint;  // "Tellimor.TranScript"

  CCwIfoNatv();
  virtual ~CCwIfoNatv() {}
  CCwIfoNatv(const CCwIfoNatv&) = delete;
  CCwIfoNatv& operator=(const CCwIfoNatv&) = delete;

  // willWrite as for the target script.
  int aLoadFromCwNatvFile(const std::wstring& path, bool willWrite = true);
  int aUpdateToCwNatvFile();
  int aUpdateForced();
  int aCreateNew(const std::wstring& path);
  void aUnload();

  bool aGetIsLoaded() const { return m_bLoaded; }
  // The error of the read that failed the last load (an error number); 0 when the file read.
  int aGetReadError() const { return m_nReadErr; }
  bool aGetIsChanged();
  const std::wstring& aGetPath() const { return m_Path; }

  SFileMainHdr& aGetMainHdr() { return m_MainHdr; }
  void aSetHash(const std::string& hash);
  void aSetCID(const std::string& cid);
  bool aGetMainHdrChanged() const { return m_bMainHdrChanged; }
  CAuthor& aGetAuthor() { return m_Author; }
  CCwIfoNatvBodyHdr& aGetBodyHdr() { return m_BodyHdr; }
  CDilgInfoNatv& aGetDilgs() { return m_Dilgs; }

 private:
  int uWrite();

  SFileMainHdr m_MainHdr;
  CAuthor m_Author;
  CCwIfoNatvBodyHdr m_BodyHdr;
  CDilgInfoNatv m_Dilgs;
  std::wstring m_Path;
  bool m_bLoaded = false;
  int m_nReadErr = 0;
  bool m_bMainHdrChanged = false;
  bool m_bForceWrite = false;
};

}  // namespace NmCwFileV3
