// Runs the one-to-one matcher of the editing view over the two scripts.
#pragma once

#include <memory>

#include "cwdata/CDilgMatchV2OneToOne.h"

namespace NmCwFileV3 {
class CDilgTrgt;
class CDilgInfoNatv;
}  // namespace NmCwFileV3

namespace NmMtrlIfoV3 {

class CMatchDilgInfoOne2One {
 public:
  CMatchDilgInfoOne2One() {}
  virtual ~CMatchDilgInfoOne2One() {}

  // Replaces the matcher and matches every valid target line against every native line (none
  // when the native set holds nothing).
  int aMatch(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv);
  const CDilgMatchV2OneToOne* aGetMatcher() const { return m_pMatch.get(); }

 private:
  std::unique_ptr<CDilgMatchV2OneToOne> m_pMatch;
};

}  // namespace NmMtrlIfoV3
