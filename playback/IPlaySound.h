// The first-generation sound drivers as their players see them.
#pragma once

namespace NiCwIfo {
namespace NiCwSetting {
class ISettingPlayCtrlDilg;
}
}  // namespace NiCwIfo

namespace NmPlaySound {

class IPlaySoundLrnBase {
 public:
  virtual int iInitialize() = 0;
  virtual int iTerminate() = 0;
  virtual int iReserved2(int) = 0;
  virtual int iReserved3() = 0;
  virtual int iOpen(const wchar_t* path) = 0;
  virtual int iClose() = 0;

 protected:
  ~IPlaySoundLrnBase() = default;
};

class IPlaySoundDilg : public IPlaySoundLrnBase {
 public:
  // Plays the dialogue range [beginMs, endMs) through the driver's cycle.
  virtual int iPlayDilg(int beginMs, int endMs) = 0;
  // Loads the range without starting anything.
  virtual int iSetDilg(int beginMs, int endMs) = 0;
  virtual int iReserved8(int, int) = 0;
  virtual int iStop() = 0;
  virtual int iPause() = 0;
  virtual int iResume() = 0;
  // Not owned; null means no settings.
  virtual int iSetPlayCtrlSetting(NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* setting) = 0;
  virtual ~IPlaySoundDilg() {}
};

}  // namespace NmPlaySound
