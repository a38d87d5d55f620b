// The process-wide settings holder: the settings object with its global and material-making
// parts. Null before InitAppSetting and after ReleaseAppSetting.
#pragma once

#include "settings/ISetting.h"

extern NmSetting::ISetting* g_pSetting;
extern NmSetting::ISettingGlbl* g_pSettingGlbl;
extern NmSetting::ISettingMtrlMake* g_pSettingMtrlMake;

// Makes the settings with their defaults and loads the file; a null path binds no file (nothing
// is written at release). A holder made before is saved and replaced.
void InitAppSetting(const wchar_t* path);
// Saves the settings to their file and releases them; nothing when there are none.
void ReleaseAppSetting();
