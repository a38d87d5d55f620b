/*
 * Answers count, time and position queries for a dialogue view through the jGet hooks that the
 * view supplies. A position lookup first searches near the previous answer, then near the caller's
 * hint, and falls back to bisection; it stores its answer in m_Last for the next call. The public
 * time getters clip to the audio length, while the lookup compares the unclipped times.
 */
#include "cwdata/CDilgMgrBase.h"

#include <algorithm>
#include <cstdlib>

#include "base/DbgGlobal.h"
#include "cwdata/TimeBisect.h"

namespace NmMtrlIfoV3 {

using NmGlblDef::SDilgPosByMs;

bool CDilgMgrBase::uCheckIndx(const char* func, int i, int count) {
  if (m_bLoaded && i >= 0 && i < count) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
         "Dilg indx out of range %d max(%d) or not loaded (%d)!\n", i, count, m_bLoaded ? 1 : 0);
  return false;
}

int CDilgMgrBase::iGetDilgCount() { return m_bLoaded ? jGetDilgCount() : 0; }

int CDilgMgrBase::iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) {
  return jGetDilgMergInfo(i, kind, trgt, natv);
}

int CDilgMgrBase::iGetDilgBeginMs(int i) { return uClip(jGetDilgBeginMs(i)); }

int CDilgMgrBase::iGetDilgEndMs(int i) { return uClip(jGetDilgEndMs(i)); }

const char* CDilgMgrBase::iGetDilgRole(int) { return ""; }

int CDilgMgrBase::iInitDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                             NmCwFileV3::CDilgInfoPriv* priv, int audioLenMs) {
  // The pointers are stored before the build, so the hook can use the members as well as its
  // arguments.
  m_pTrgt = trgt;
  m_pNatv = natv;
  m_pPriv = priv;
  m_AudioLenMs = audioLenMs;
  return jBuildDilgs(trgt, natv, priv);
}

// Looks at dialogue k and at most three neighbours on the side where ms lies. With k ending at
// 4000 and the next two at 5000..6000 and 7000..8000, ms 6500 passes the first and stops at the
// second: kAfterDilg with the index of the first. It returns false when no neighbour settles the
// matter, also at either end of the list, and the caller goes on.
bool CDilgMgrBase::uLocalSearch(int k, int ms, int count, SDilgPosByMs* out) {
  if (k < 0 || k >= count) return false;
  const int b = jGetDilgBeginMs(k);
  const int e = jGetDilgEndMs(k);
  if (b <= ms && ms <= e) {
    out->Kind = SDilgPosByMs::kInDilg;
    out->Indx = k;
    return true;
  }
  if (b <= ms) {
    const int last = std::min(k + 3, count - 1);
    for (int j = k + 1; j <= last; ++j) {
      if (jGetDilgBeginMs(j) > ms) {
        out->Kind = SDilgPosByMs::kAfterDilg;
        out->Indx = j - 1;
        return true;
      }
      if (ms <= jGetDilgEndMs(j)) {
        out->Kind = SDilgPosByMs::kInDilg;
        out->Indx = j;
        return true;
      }
    }
    return false;
  }
  const int first = std::max(k - 3, 0);
  for (int j = k - 1; j >= first; --j) {
    const int jb = jGetDilgBeginMs(j);
    const int je = jGetDilgEndMs(j);
    if (jb <= ms) {
      out->Kind = ms <= je ? SDilgPosByMs::kInDilg : SDilgPosByMs::kAfterDilg;
      out->Indx = j;
      return true;
    }
    if (je < ms) {
      out->Kind = SDilgPosByMs::kAfterDilg;
      out->Indx = j;
      return true;
    }
  }
  return false;
}

int CDilgMgrBase::iGetDilgPosByMs(int ms, SDilgPosByMs* out, int hint, int count) {
  SDilgPosByMs local;
  // A null out is allowed; the lookup still runs and still updates m_Last.
  if (!out) out = &local;
  out->Kind = SDilgPosByMs::kUnresolved;
  out->Indx = 0;
  out->Ms = ms;
  if (count == -1) count = jGetDilgCount();
  bool found = false;
  // The subtraction is done in 64 bits because two int times far apart could overflow. An old
  // index does no harm, since uLocalSearch checks its range and reads the current times.
  if (std::llabs(static_cast<long long>(m_Last.ms) - ms) < 1000)
    found = uLocalSearch(m_Last.index, ms, count, out);
  if (!found && hint != -1) found = uLocalSearch(hint, ms, count, out);
  if (!found) {
    if (count <= 0) {
      out->Kind = SDilgPosByMs::kBeforeFirst;
      out->Indx = 0;
    } else if (count == 1) {
      out->Indx = 0;
      if (ms < jGetDilgBeginMs(0))
        out->Kind = SDilgPosByMs::kBeforeFirst;
      else if (ms <= jGetDilgEndMs(0))
        out->Kind = SDilgPosByMs::kInDilg;
      else
        out->Kind = SDilgPosByMs::kAfterLast;
    } else {
      // Bisection over [lo, hi); the first probe is the middle of the list.
      const NmCwFileV3::STimeBisect b = NmCwFileV3::BisectByMs(
          count, count, ms, [this](int i) { return jGetDilgBeginMs(i); },
          [this](int i) { return jGetDilgEndMs(i); });
      const int lo = b.lo;
      if (b.found || !b.ended) {
        out->Kind = SDilgPosByMs::kInDilg;
        out->Indx = b.mid;
      } else {
        // A lo of 0 does not tell on which side of dialogue 0 the time lies, so its own times
        // decide: for 2000..3000, 1500 is kBeforeFirst, 2500 is kInDilg and 3500 is kAfterDilg.
        if (lo == 0 && ms < jGetDilgBeginMs(0)) {
          out->Kind = SDilgPosByMs::kBeforeFirst;
          out->Indx = 0;
        } else if (lo == 0 && ms <= jGetDilgEndMs(0)) {
          out->Kind = SDilgPosByMs::kInDilg;
          out->Indx = 0;
        } else {
          out->Kind = SDilgPosByMs::kAfterDilg;
          out->Indx = lo;
        }
      }
    }
  }
  m_Last.kind = out->Kind;
  m_Last.index = out->Indx;
  m_Last.ms = ms;
  return 0;
}

}  // namespace NmMtrlIfoV3
