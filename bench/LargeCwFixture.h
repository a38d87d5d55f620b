// A courseware of many dialogues written once for a benchmark: a target script with 20
// paragraphs, a native line per dialogue and a history entry with a level per dialogue.
#pragma once

#include <string>

#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "platform/PlatformRandom.h"
#include "platform/PlatformText.h"

namespace NmBench {

const int kLargeCwDilgs = 5000;

// Writes <base>.mt1, .mn1 and .mh1 (audio "<base>.ogg", 3 s a dialogue); false when a write
// failed. Without natvNamesListed the native lines keep their times but carry names of their own,
// none of them a target dialogue's.
inline bool WriteLargeCourseware(const std::string& base, int dilgs = kLargeCwDilgs,
                                 bool natvNamesListed = true) {
  auto w = [&](const char* extn) { return NmPlatform::Utf8ToWide(base + extn); };
  NmPlatform::SeedRand15(1);
  NmCwFileV3::CCwIfoTrgt trgt;
  trgt.aCreateNew(w(".mt1"), 20, "ogg", dilgs * 3000 + 1000);
  trgt.aSetHash("0123456789ABCDEF0123456789ABCDEF");
  trgt.aSetCID("bench");
  NmCwFileV3::CCwIfoNatv natv;
  natv.aCreateNew(w(".mn1"));
  natv.aSetHash("0123456789ABCDEF0123456789ABCDEF");
  NmCwFileV3::CCwIfoPriv priv;
  priv.aCreateNew(w(".mh1"));
  priv.aSetHash("0123456789ABCDEF0123456789ABCDEF");
  NmCwFileV3::CDilgTrgt& t = trgt.aGetDilgs();
  NmCwFileV3::CDilgInfoNatv& n = natv.aGetDilgs();
  NmCwFileV3::CDilgInfoPriv& h = priv.aGetDilgs();
  t.aInitDilgs(dilgs);
  n.aInitDilgs(dilgs);
  h.aInitDilgs(dilgs);
  for (int i = 0; i < dilgs; ++i) {
    const int b = i * 3000 + 200;
    const int e = b + 2400;
    const std::string name = t.aGetDilgName(i);
    t.aSetDilgBeginMs(i, b);
    t.aSetDilgEndMs(i, e);
    t.aSetDilgOrigTxt(i, ("This is the target line number " + std::to_string(i) +
                          ", with \"quotes\" & a few more words in it.").c_str());
    n.aSetDilgName(i, natvNamesListed ? name.c_str() : ("natv" + std::to_string(i)).c_str());
    n.aSetDilgBeginMs(i, b);
    n.aSetDilgEndMs(i, e);
    n.aSetDilgTranTxt(i, ("Dies ist die Zeile Nummer " + std::to_string(i) + " in der Muttersprache.").c_str());
    n.aSetDilgConfirmed(i, true);
    h.aSetDilgName(i, name.c_str());
    h.aSetDilgBeginMs(i, b);
    h.aSetDilgEndMs(i, e);
    h.aSetDiff(i, 1, static_cast<uint8_t>(i % 5));
  }
  for (int p = 0; p < 19; ++p) trgt.aGetPrgp().aSetPrgpDlmtMs(p, (p + 1) * dilgs * 150);
  return trgt.aUpdateForced() == 0 && natv.aUpdateForced() == 0 && priv.aUpdateForced() == 0;
}

}  // namespace NmBench
