// Result codes that the learning settings report (values of the library's EnCwErr).
#pragma once

namespace NmMtrlHistSetting {

constexpr int kErr_Success = 0;
constexpr int kErr_SettingLoad = 0x10000011;  // null element or unexpected failure
constexpr int kErr_PrivFormat = 0x10000015;   // a rule without usable items

}  // namespace NmMtrlHistSetting
