// The state a conversion page reports to its wizard.
#pragma once

#include <QMetaType>

namespace NmCwCreate {

enum EuConvertStatus {
  kConvStts_Stopped = 0,
  kConvStts_Converting = 1,
  kConvStts_Finished = 2,
  kConvStts_FinishedErr = 3,
};

}  // namespace NmCwCreate

Q_DECLARE_METATYPE(NmCwCreate::EuConvertStatus)
