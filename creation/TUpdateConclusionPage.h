// The update wizard's last page: the conclusion text of every creation wizard.
#pragma once

#include "creation/VPageConclusion.h"

namespace NmCwCreate {
namespace NwUpdate {

class TUpdateConclusionPage : public NmCommon::VPageConclusion {
 public:
  using NmCommon::VPageConclusion::VPageConclusion;
};

}  // namespace NwUpdate
}  // namespace NmCwCreate
