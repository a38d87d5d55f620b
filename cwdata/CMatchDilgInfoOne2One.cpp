#include "cwdata/CMatchDilgInfoOne2One.h"

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgTrgt.h"

namespace NmMtrlIfoV3 {

int CMatchDilgInfoOne2One::aMatch(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv) {
  m_pMatch.reset(new CDilgMatchV2OneToOne);
  TDilgMatchInList trgtList;
  TDilgMatchInList natvList;
  if (trgt) {
    const int n = trgt->aGetDilgCount();
    trgtList.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (!trgt->aGetIsLoaded() || !trgt->aGetDilgIsValid(i)) continue;
      SDilgMatchIn in;
      in.index = i;
      in.flag = true;
      in.name = trgt->aGetDilgName(i);
      in.beginMs = trgt->aGetDilgBeginMs(i);
      in.endMs = trgt->aGetDilgEndMs(i);
      trgtList.push_back(in);
    }
  }
  // Lines that an earlier rebuild added to a native set that was never loaded count as well,
  // so that a rebuild never adds them twice.
  if (natv && (natv->aGetIsLoaded() || natv->aGetDilgCount() > 0)) {
    const int n = natv->aGetDilgCount();
    natvList.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      SDilgMatchIn in;
      in.index = i;
      in.flag = natv->aGetDilgContentIsValid(i);
      natv->aGetVobSubPacket(i, &in.isPicture, nullptr, nullptr, nullptr);
      in.name = natv->aGetDilgName(i);
      in.beginMs = natv->aGetDilgBeginMs(i);
      in.endMs = natv->aGetDilgEndMs(i);
      natvList.push_back(in);
    }
  }
  return m_pMatch->aMatch(std::move(trgtList), std::move(natvList));
}

}  // namespace NmMtrlIfoV3
