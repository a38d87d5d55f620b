// Base of both dialogue views: the three dialogue sets, the audio length, time clipping and the
// lookup of a time among the dialogues.
#pragma once

#include "cwdata/IDilgMgr.h"

namespace NmMtrlIfoV3 {

// A view derives from this class and supplies the jGet hooks and jBuildDilgs; callers use the iGet
// functions, which add clipping and the loaded check for the count.
class CDilgMgrBase : public IDilgMgr {
 public:
  CDilgMgrBase() {}
  ~CDilgMgrBase() override {}
  CDilgMgrBase(const CDilgMgrBase&) = delete;
  CDilgMgrBase& operator=(const CDilgMgrBase&) = delete;

  int iGetDilgCount() override;
  int iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) override;
  int iGetDilgBeginMs(int i) override;
  int iGetDilgEndMs(int i) override;
  const char* iGetDilgRole(int i) override;
  int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) override;
  int iInitDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                 NmCwFileV3::CDilgInfoPriv* priv, int audioLenMs) override;
  // From here on the defaults do nothing and report 0 or false, so a view overrides just the
  // operations it supports.
  int iSaveDilgs() override { return 0; }
  int iRematchDilgs() override { return 0; }
  int iUninitDilgs() override { return 0; }
  bool iReservedBool1() override { return false; }
  bool iReservedBool2() override { return false; }
  int iReservedInt() override { return 0; }
  int iInsDilg(int, int, int, const char*) override { return 0; }
  int iInsDilgPair(int, int, int, int, int, int) override { return 0; }
  int iDelDilg(int) override { return 0; }
  // Stored times are not touched: clipping happens on each read, so a new length applies from the
  // next getter call.
  int iSetAudioLenMs(int ms) override {
    m_AudioLenMs = ms;
    return 0;
  }

  // The implementation has to set m_bLoaded itself; iInitDilgs passes on the result without
  // setting it.
  virtual int jBuildDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                          NmCwFileV3::CDilgInfoPriv* priv) = 0;
  virtual int jGetDilgCount() = 0;
  virtual int jGetDilgBeginMs(int i) = 0;
  virtual int jGetDilgEndMs(int i) = 0;
  virtual int jGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) = 0;

  bool aGetIsLoaded() const { return m_bLoaded; }
  int aGetAudioLenMs() const { return m_AudioLenMs; }

 protected:
  // Logs the index failure under func; true when the index is usable.
  bool uCheckIndx(const char* func, int i, int count);
  // With a length of 60000, 61000 becomes 60000; a length of 0 or less turns clipping off.
  int uClip(int ms) const { return (m_AudioLenMs > 0 && ms > m_AudioLenMs) ? m_AudioLenMs : ms; }

  struct SLastLookup {
    int kind = 0;
    int index = 0;
    int ms = 0;
  };
  // Only a starting point for the next lookup, not a cached answer.
  SLastLookup m_Last;
  bool m_bLoaded = false;
  int m_AudioLenMs = 0;
  // Held without ownership: the three sets must outlive their use by the view.
  NmCwFileV3::CDilgTrgt* m_pTrgt = nullptr;
  NmCwFileV3::CDilgInfoNatv* m_pNatv = nullptr;
  NmCwFileV3::CDilgInfoPriv* m_pPriv = nullptr;

 private:
  bool uLocalSearch(int k, int ms, int count, NmGlblDef::SDilgPosByMs* out);
};

}  // namespace NmMtrlIfoV3
