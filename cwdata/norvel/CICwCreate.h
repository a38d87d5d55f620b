// Creators of the files of a new courseware, one part per file, each made on first request.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CwIfo.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/CWordNameRegistry.h"
#include "cwdata/norvel/CIAuthor.h"

namespace NiiNorvel {

// The names given to target dialogues that the target script keeps otherwise (control
// characters left out, made unique), to the names it keeps: the native and history lines given
// such a name get the target's.
using TRenamedDilgs = std::map<std::string, std::string>;

class CICwCreateTrgt : public NiCwIfo::NiV3::ICwCreateTrgt {
 public:
  CICwCreateTrgt(NmCwFileV3::CWordNameRegistry* names, TRenamedDilgs* renamed)
      : m_pNames(names), m_pRenamed(renamed) {}
  int iCreateTrgtFile(const wchar_t* dirBaseName, int prgpCount, int dilgCount,
                      const char* audioExtn, int audioLenMs) override;
  int iUpdateTrgtFile() override;
  int iSetHash(const char* v) override;
  int iSetLang(const char* v) override;
  int iSetGroupNm(const char* v) override;
  int iSetSubGroupNm(const char* v) override;
  int iSetCwNm(const char* v) override;
  int iSetPrgpDlmtMs(int p, int ms) override;
  const char* iGetDilgName(int i) override;
  int iSetDilgName(int i, const char* v) override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  int iSetDilgOrigTxt(int i, const char* v) override;
  int iSetDilgRole(int i, const char* v) override;
  int iSetDilgComment(int i, const char* v) override;
  int iSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) override;
  int iSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) override;
  const char* iAddWord(int i) override;
  int iSetWordStr(int i, const char* word, const char* text) override;
  NiCwIfo::NiV3::IAuthor* getIntfAuthor() override { return &m_Author; }
  int iGetSaveError() override { return m_nSaveErr; }

 private:
  NmCwFileV3::CWordNameRegistry* m_pNames;
  TRenamedDilgs* m_pRenamed;
  std::unique_ptr<NmCwFileV3::CCwIfoTrgt> m_pFile;
  int m_nRefused = 0;  // why the last create made no file
  int m_nSaveErr = 0;  // the system error of the last write that failed
  CIAuthor m_Author;
  std::string m_Word;
};

class CICwCreateNatv : public NiCwIfo::NiV3::ICwCreateNatv {
 public:
  explicit CICwCreateNatv(const TRenamedDilgs* renamed) : m_pRenamed(renamed) {}
  int iCreateNatvFile(const wchar_t* dirBaseName, int dilgCount) override;
  int iUpdateNatvFile() override;
  int iSetHash(const char* v) override;
  int iSetLang(const char* v) override;
  int iSetDilgName(int i, const char* v) override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  int iSetDilgTranTxt(int i, const char* v) override;
  int iSetDilgComment(int i, const char* v) override;
  int iSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) override;
  int iSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) override;
  NiCwIfo::NiV3::IAuthor* getIntfAuthor() override { return &m_Author; }
  int iGetSaveError() override { return m_nSaveErr; }

 private:
  const TRenamedDilgs* m_pRenamed;
  std::unique_ptr<NmCwFileV3::CCwIfoNatv> m_pFile;
  int m_nRefused = 0;
  int m_nSaveErr = 0;  // the system error of the last write that failed
  CIAuthor m_Author;
};

class CICwCreatePriv : public NiCwIfo::NiV3::ICwCreatePriv {
 public:
  explicit CICwCreatePriv(const TRenamedDilgs* renamed) : m_pRenamed(renamed) {}
  int iCreatePrivFile(const wchar_t* dirBaseName, int dilgCount) override;
  int iUpdatePrivFile() override;
  int iSetHash(const char* v) override;
  int iSetLrnTotalS(int mode, int v) override;
  int iSetLrnFrst(int mode, int v) override;
  int iSetLrnLast(int mode, int v) override;
  int iSetLrnPos(int mode, int v) override;
  int iSetDilgName(int i, const char* v) override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  int iSetDilgDiff(int i, int kind, uint8_t value) override;
  int iGetSaveError() override { return m_nSaveErr; }

 private:
  const TRenamedDilgs* m_pRenamed;
  std::unique_ptr<NmCwFileV3::CCwIfoPriv> m_pFile;
  int m_nRefused = 0;
  int m_nSaveErr = 0;  // the system error of the last write that failed
};

class CICwCreate : public NiCwIfo::NiV3::ICwCreate {
 public:
  NiCwIfo::NiV3::ICwCreateTrgt* getIntfTrgtCreate() override;
  NiCwIfo::NiV3::ICwCreateNatv* getIntfNatvCreate() override;
  NiCwIfo::NiV3::ICwCreatePriv* getIntfPrivCreate() override;

 private:
  NmCwFileV3::CWordNameRegistry m_Names;
  TRenamedDilgs m_Renamed;
  std::unique_ptr<CICwCreateTrgt> m_pTrgt;
  std::unique_ptr<CICwCreateNatv> m_pNatv;
  std::unique_ptr<CICwCreatePriv> m_pPriv;
};

}  // namespace NiiNorvel
