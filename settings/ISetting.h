// The program's settings file "appSetting": what it remembers between runs (learning mode and
// courseware, courseware-creation choices) and the list of play rules with three presets.
#pragma once

#include <string>

#include "CwSettingTypes.h"  // SPlayPause, EnPauseType
#include "base/PlayPauseText.h"

namespace NmSetting {

// Audio-quality presets of courseware creation.
enum EuAudioQuality {
  kAudioQ_CD = 0,
  kAudioQ_Tape = 1,
  kAudioQ_FM = 2,
  kAudioQ_FMMono = 3,
  kAudioQ_AM = 4,
  kAudioQ_Phone = 5,
};

class ISettingPlayRuleRepeatItem {
 public:
  virtual int GetRepeatTimes() = 0;
  virtual void SetRepeatTimes(int times) = 0;
  virtual SPlayPause GetPause() = 0;
  virtual void SetPause(EnPauseType type, int value) = 0;
  virtual int GetTempo() = 0;
  virtual void SetTempo(int percent) = 0;
  virtual int GetNoise() = 0;
  virtual void SetNoise(int noise) = 0;
  virtual ~ISettingPlayRuleRepeatItem() {}
};

class ISettingPlayRule {
 public:
  virtual bool IsBuildIn() = 0;
  virtual int GetPresetId() = 0;
  virtual const char* GetName() = 0;
  virtual int SetName(const char* name) = 0;
  virtual int GetItemCount() = 0;
  // Null outside 0 .. count - 1.
  virtual ISettingPlayRuleRepeatItem* GetItem(int index) = 0;
  // A new item with the defaults at index, clamped to 0 .. count.
  virtual ISettingPlayRuleRepeatItem* InsertItem(int index) = 0;
  // 0, also for an index outside the list (nothing changes then).
  virtual int DeleteItem(int index) = 0;
  virtual ~ISettingPlayRule() {}
};

class ISettingPlayRuleMgr {
 public:
  virtual int GetRuleCount() = 0;
  // The first rule of that name, or null.
  virtual ISettingPlayRule* FindRule(const char* name) = 0;
  virtual ISettingPlayRule* GetRule(int index) = 0;
  // A new rule of the learner's (not built in, no preset id) at index, clamped to 0 .. count.
  virtual ISettingPlayRule* InsertRule(int index) = 0;
  virtual int DeleteRule(int index) = 0;
  // Replaces every rule by the three presets; 0.
  virtual int LoadDefaultRules() = 0;
  virtual ~ISettingPlayRuleMgr() {}
};

class ISettingGlbl {
 public:
  virtual bool GetShowTips() = 0;
  virtual void SetShowTips(bool show) = 0;
  virtual int GetLrnMode() = 0;
  virtual int SetLrnMode(int mode) = 0;
  // Valid until the next change.
  virtual const char* GetLrnMtrl() = 0;
  virtual int SetLrnMtrl(const char* path) = 0;
  virtual ~ISettingGlbl() {}
};

class ISettingMtrlMake {
 public:
  virtual int GetAudioQ() = 0;
  virtual void SetAudioQ(int quality) = 0;
  virtual const char* GetRawStffDir() = 0;
  virtual void SetRawStffDir(const char* dir) = 0;
  virtual ~ISettingMtrlMake() {}
};

class ISetting {
 public:
  // 0 when the file was read; -1 otherwise (defaults, or what was read before the failure). Only
  // a file that reads whole and does not parse is damaged and kept as "<name>.bad".
  virtual int LoadFromSettingFile(const wchar_t* fileName) = 0;
  // Writes the file of the last load; 0, or -1 when it could not be built or written.
  virtual int UpdateToSettingFile() = 0;
  virtual ISettingGlbl* GetGlbl() = 0;
  virtual ISettingMtrlMake* GetMtrlMake() = 0;
  virtual ISettingPlayRuleMgr* GetPlayRuleMgr() = 0;
  // The error of the last load's read of its file (an error number, a short read as EIO), or 0
  // when the file was read, missing or damaged. While it is set, UpdateToSettingFile writes
  // nothing over the file it could not read and returns -1.
  virtual int GetReadError() = 0;
  virtual ~ISetting() {}
};

// A new settings object with all defaults; the caller deletes it.
ISetting* CreateSetting();

// Pause texts: "N", "%3dS", "%4dD", "D%+2dA".
using NmPlayPause::PauseToText;
using NmPlayPause::TextToPause;

// Audio-quality names ("CD" ... "Phone"); "Err!" for a value outside the table. A name outside
// the table reads as FM.
const char* AudioQualityName(int quality);
int AudioQualityFromName(const char* name);

}  // namespace NmSetting
