// The base of the group wizards: it creates their group conversion page and follows it.
#pragma once

#include "creation/WWizardBase.h"

namespace NmCwCreate {
namespace NmConvert {
class VPageConvertGroup;
}

namespace NwCommon {

class WWizardGroupBase : public WWizardBase {
  Q_OBJECT

 public:
  explicit WWizardGroupBase(QWidget* parent);

  NmConvert::VPageConvertGroup* ConvertGroupPage() const { return m_pPageConvertGroup; }

 protected:
  // Also the base's conversion page; the derived wizard adds it in its own order.
  NmConvert::VPageConvertGroup* m_pPageConvertGroup;
};

}  // namespace NwCommon
}  // namespace NmCwCreate
