// Feeds arbitrary bytes as the settings file: loads it, reads every value and play rule back
// and writes the file again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/PlatformText.h"
#include "settings/ISetting.h"

namespace {

// Reads the text up to its terminator, so a memory checker can catch a bad pointer or a missing
// end; null counts as 0.
size_t Touch(const char* text) { return text ? std::strlen(text) : 0; }

const std::string& FilePath() {
  // Built once per process; the process id keeps fuzzers running side by side off each other's
  // file.
  static const std::string path =
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/settings-fuzz-" + std::to_string(getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = FilePath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  // Closing flushes the buffered bytes, so the load below sees the whole input.
  std::fclose(f);

  std::unique_ptr<NmSetting::ISetting> setting(NmSetting::CreateSetting());
  const std::wstring wpath = NmPlatform::Utf8ToWide(path);
  // 0 means loaded; after any other result nothing is read back or written.
  if (setting->LoadFromSettingFile(wpath.c_str()) == 0) {
    NmSetting::ISettingGlbl* g = setting->GetGlbl();
    g->GetShowTips();
    g->GetLrnMode();
    Touch(g->GetLrnMtrl());
    setting->GetMtrlMake()->GetAudioQ();
    Touch(setting->GetMtrlMake()->GetRawStffDir());
    NmSetting::ISettingPlayRuleMgr* rules = setting->GetPlayRuleMgr();
    for (int r = 0; r < rules->GetRuleCount(); ++r) {
      NmSetting::ISettingPlayRule* rule = rules->GetRule(r);
      if (!rule) continue;
      // Looks the rule up by the name it has just given, which may be empty or a duplicate, so the
      // result isn't checked.
      rules->FindRule(rule->GetName());
      for (int i = 0; i < rule->GetItemCount(); ++i)
        if (NmSetting::ISettingPlayRuleRepeatItem* item = rule->GetItem(i)) {
          item->GetRepeatTimes();
          item->GetPause();
          item->GetTempo();
          item->GetNoise();
        }
    }
    setting->UpdateToSettingFile();
  }
  std::remove(path.c_str());
  // Removing a missing file merely fails, so both names are cleared whatever the load did, and no
  // input leaves files for the next.
  std::remove((path + ".bad").c_str());
  return 0;
}
