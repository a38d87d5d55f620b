/*
 * Gives a group wizard a conversion page already wired to the base before the derived constructor
 * adds its pages.
 */
#include "creation/WWizardGroupBase.h"

#include "creation/VPageConvertRuns.h"

namespace NmCwCreate {
namespace NwCommon {

WWizardGroupBase::WWizardGroupBase(QWidget* parent) : WWizardBase(parent, kWizardFlags) {
  m_pPageConvertGroup = new NmConvert::VPageConvertGroup(this);
  aSetConvertPage(m_pPageConvertGroup);
}

}  // namespace NwCommon
}  // namespace NmCwCreate
