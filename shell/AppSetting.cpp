/*
 * Creates one settings object, publishes it with two of its parts through global pointers, and
 * takes all three away together. The parts are obtained from the object itself, so none of the
 * pointers is usable after the release.
 */
#include "shell/AppSetting.h"

#include <QCoreApplication>

NmSetting::ISetting* g_pSetting = nullptr;
NmSetting::ISettingGlbl* g_pSettingGlbl = nullptr;
NmSetting::ISettingMtrlMake* g_pSettingMtrlMake = nullptr;

namespace {
// Names of the built-in presets, for the translation files of the play-rule views.
[[maybe_unused]] const char* const kPresetNames[] = {
    QT_TRANSLATE_NOOP("UiPlayRule", "Preset Simple"),
    QT_TRANSLATE_NOOP("UiPlayRule", "Preset Listen"),
    QT_TRANSLATE_NOOP("UiPlayRule", "Preset Speak"),
};
}  // namespace

void InitAppSetting(const wchar_t* path) {
  // Saving the old holder first lets a reload of the same path read its latest values.
  ReleaseAppSetting();
  g_pSetting = NmSetting::CreateSetting();
  g_pSettingGlbl = g_pSetting->GetGlbl();
  g_pSettingMtrlMake = g_pSetting->GetMtrlMake();
  if (path) g_pSetting->LoadFromSettingFile(path);
}

void ReleaseAppSetting() {
  if (!g_pSetting) return;
  g_pSetting->UpdateToSettingFile();
  // The globals are cleared before the delete, so code run by the destructor finds null there.
  NmSetting::ISetting* setting = g_pSetting;
  g_pSetting = nullptr;
  g_pSettingGlbl = nullptr;
  g_pSettingMtrlMake = nullptr;
  delete setting;
}
