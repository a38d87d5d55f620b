// The library's ways into the courseware data library: the file-format constants, asked of the
// binding object at every call, and adapters of the single-file readers that own what they wrap.
#pragma once

#include "CwIfo.h"

namespace NmCwIfo {

class CICwIfoFmtGlbl : public NiCwIfo::NiV3::ICwFmtGlbl {
 public:
  // "" when the data library is not available.
  const wchar_t* iGetTrgtExtn() override;
  const wchar_t* iGetNatvExtn() override;
  const wchar_t* iGetPrivExtn() override;
};

// The library's one format object.
CICwIfoFmtGlbl* GetFmtGlbl();

class CICwFilesTrgt : public NiCwIfo::NiV3::ICwFilesTrgt {
 public:
  explicit CICwFilesTrgt(NiCwIfo::NiV3::ICwFilesTrgt* wrapped) : m_p(wrapped) {}
  ~CICwFilesTrgt() override { delete m_p; }
  CICwFilesTrgt(const CICwFilesTrgt&) = delete;
  CICwFilesTrgt& operator=(const CICwFilesTrgt&) = delete;
  int iLoadFromFile(const wchar_t* path) override { return m_p->iLoadFromFile(path); }
  const char* iGetHash() override { return m_p->iGetHash(); }
  const char* iGetLang() override { return m_p->iGetLang(); }
  const char* iGetAuExtn() override { return m_p->iGetAuExtn(); }
  const char* iGetGroupNm() override { return m_p->iGetGroupNm(); }
  const char* iGetSubGroupNm() override { return m_p->iGetSubGroupNm(); }
  const char* iGetCwNm() override { return m_p->iGetCwNm(); }
  bool iGetCwIsUploaded() override { return m_p->iGetCwIsUploaded(); }
  bool iGetCurVerIsUploaded() override { return m_p->iGetCurVerIsUploaded(); }

 private:
  NiCwIfo::NiV3::ICwFilesTrgt* m_p;
};

class CICwFilesNatv : public NiCwIfo::NiV3::ICwFilesNatv {
 public:
  explicit CICwFilesNatv(NiCwIfo::NiV3::ICwFilesNatv* wrapped) : m_p(wrapped) {}
  ~CICwFilesNatv() override { delete m_p; }
  CICwFilesNatv(const CICwFilesNatv&) = delete;
  CICwFilesNatv& operator=(const CICwFilesNatv&) = delete;
  int iLoadFromFile(const wchar_t* path) override { return m_p->iLoadFromFile(path); }
  bool iGetCurVerIsUploaded() override { return m_p->iGetCurVerIsUploaded(); }

 private:
  NiCwIfo::NiV3::ICwFilesNatv* m_p;
};

class CICwFiles : public NiCwIfo::NiV3::ICwFiles {
 public:
  // Null when the data library gives no factory.
  static CICwFiles* Create();
  ~CICwFiles() override { delete m_p; }
  CICwFiles(const CICwFiles&) = delete;
  CICwFiles& operator=(const CICwFiles&) = delete;
  // Null when the wrapped factory gives none.
  NiCwIfo::NiV3::ICwFilesTrgt* createIntfTrgt() override;
  NiCwIfo::NiV3::ICwFilesNatv* createIntfNatv() override;

 private:
  explicit CICwFiles(NiCwIfo::NiV3::ICwFiles* wrapped) : m_p(wrapped) {}
  NiCwIfo::NiV3::ICwFiles* m_p;
};

}  // namespace NmCwIfo
