// The first-generation bar of the dialogue players: the common buttons and the previous- and
// next-dialogue buttons.
#pragma once

#include "study/FPlayBttnBase.h"

namespace NiCwIfo {
namespace NiCwSetting {
class ISettingPlayCtrlDilg;
}
}  // namespace NiCwIfo

namespace NmPlayCw {
namespace NmPlayCwLrn {

class FPlayBttnDilg : public FPlayBttnBase {
  Q_OBJECT

 public:
  explicit FPlayBttnDilg(QWidget* parent);

  int SetPlayCtrlSetting(NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* setting);
  int ClearPlayCtrlSetting() override;
  void vRefreshByPlayStts() override;

 private:
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* m_pISettingDilg = nullptr;
  QToolButton* m_pBttnBwdDilg = nullptr;
  QToolButton* m_pBttnFwdDilg = nullptr;
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
