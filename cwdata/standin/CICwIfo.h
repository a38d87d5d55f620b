// The courseware object, as far as the file model and the dialogue model need one: it loads the
// three files of a base name, makes the dialogue manager of the load mode, keeps the timeline,
// writes back and hands out the dialogue, paragraph and timeline parts.
#pragma once

#include <memory>
#include <string>

#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/CEvtIfo.h"
#include "cwdata/IDilgMgr.h"
#include "cwdata/standin/CwIfo.h"

namespace NiiNorvel {

class CICwIfo : public NiCwIfo::ICwIfo {
 public:
  CICwIfo();
  ~CICwIfo() override;
  CICwIfo(const CICwIfo&) = delete;
  CICwIfo& operator=(const CICwIfo&) = delete;

  NiCwIfo::ICwIfoDilg* getIntfDilg() override { return &m_Dilg; }
  NiCwIfo::ICwIfoPrgp* getIntfPrgp() override { return &m_Prgp; }
  NiCwIfo::ICwIfoEvt* getIntfEvt() override { return &m_Evt; }

  // mode 1: learning (target, native, history); 2: editing (target, native).
  int uLoadFromFiles(const std::wstring& dirBaseName, int mode);
  int iUpdateToFiles();
  void aUnload();

  bool aGetIsLoaded() const { return m_bLoaded; }
  NmCwFileV3::CCwIfoTrgt& aGetTrgt() { return m_Trgt; }
  NmCwFileV3::CCwIfoNatv& aGetNatv() { return m_Natv; }
  NmCwFileV3::CCwIfoPriv& aGetPriv() { return m_Priv; }
  NmMtrlIfoV3::IDilgMgr* aGetDilgMgr() { return m_pDilgMgr.get(); }
  NmMtrlIfoV3::CEvtIfo& aGetEvtIfo() { return m_EvtIfo; }

 private:
  class CDilgPart : public NiCwIfo::ICwIfoDilg {
   public:
    explicit CDilgPart(CICwIfo* owner) : m_pOwner(owner) {}
    int iGetDilgCount() override;
    int iGetDilgBeginMs(int i) override;
    int iGetDilgEndMs(int i) override;
    int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint) override;
    int iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) override;

   private:
    CICwIfo* m_pOwner;
  };
  class CPrgpPart : public NiCwIfo::ICwIfoPrgp {
   public:
    explicit CPrgpPart(CICwIfo* owner) : m_pOwner(owner) {}
    int iGetPrgpCount() override;
    int iGetPrgpDilgRange(int i, int* first, int* last) override;
    int iGetPrgpTimeRange(int i, int* beginMs, int* endMs) override;
    int iGetPrgpEndMs(int i, int* ms) override;

   private:
    CICwIfo* m_pOwner;
  };
  class CEvtPart : public NiCwIfo::ICwIfoEvt {
   public:
    explicit CEvtPart(CICwIfo* owner) : m_pOwner(owner) {}
    int iGetEvtCount() override;
    int iGetEvtInfo(int e, int* kind, int* index) override;
    int iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint) override;
    int iGetDilgEvtIndx(int d) override;
    int iGetPrgpEvtIndx(int p) override;

   private:
    CICwIfo* m_pOwner;
  };

  NmCwFileV3::CCwIfoTrgt m_Trgt;
  NmCwFileV3::CCwIfoNatv m_Natv;
  NmCwFileV3::CCwIfoPriv m_Priv;
  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> m_pDilgMgr;
  NmMtrlIfoV3::CEvtIfo m_EvtIfo;
  CDilgPart m_Dilg;
  CPrgpPart m_Prgp;
  CEvtPart m_Evt;
  int m_Mode = 0;
  bool m_bLoaded = false;
  bool m_bPrivUsed = false;
};

}  // namespace NiiNorvel
