// The courseware's timeline over its dialogue manager and paragraph list; carries the edits
// that change dialogues or paragraphs and rebuilds the sequence after each.
#pragma once

#include "cwdata/CEvtBase.h"

namespace NmMtrlIfoV3 {

class IDilgMgr;

class CEvtIfo : public NmMtrlEvt::CEvtBase {
 public:
  CEvtIfo() {}
  ~CEvtIfo() override {}

  int jGetEvtBeginMs(int e) override;
  int jGetEvtEndMs(int e) override;
  int jGetDilgCount() override;
  int jGetDilgBeginMs(int d) override;
  int jGetDilgEndMs(int d) override;

  int aSetLinks(IDilgMgr* dilgMgr, NmCwFileV3::CPrgpInfo* prgp);
  int aInsDilg(int i, int beginMs, int endMs, const char* name);
  int aInsDilgPair(int trgt, int trgtBeginMs, int trgtEndMs, int natv, int natvBeginMs,
                   int natvEndMs);
  int aDelDilg(int i);
  int aSplitPrgp(int p, int ms);
  int aMergePrgp(int first, int second);
  int aSetDlmtMs(int i, int ms);
  int aRebuild();
  int aClear();

 private:
  int uEvtTime(int e, bool end);

  IDilgMgr* m_pDilgMgr = nullptr;
};

}  // namespace NmMtrlIfoV3
