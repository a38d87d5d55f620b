// What the export tests set up alike: the program's folders and settings file, the playback
// libraries of the program folder, and a file-size limit for the process.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <QString>
#include <string>

namespace NmExptTest {

// Points the program's folders at appDir, fills the colour table, writes a settings file with the
// defaults at settingFile and loads it into g_pSetting as the program does. Empty on success,
// else what failed.
std::string SetUpAppAndSettings(const QString& appDir, const QString& settingFile);
// Frees what SetUpAppAndSettings loaded.
void FreeSettings();

// Binds Audio.so (its own thread) and Zemlin.so of the folder; false when Audio does not bind.
bool BindPlayLibs(const std::string& dir);

// A file-size limit for this process while it lives; writes past it fail instead of signalling.
struct SFsizeLimit {
  explicit SFsizeLimit(rlim_t bytes);
  ~SFsizeLimit();
  SFsizeLimit(const SFsizeLimit&) = delete;
  SFsizeLimit& operator=(const SFsizeLimit&) = delete;
  rlimit saved{};
  sighandler_t old;
};

// A second process that holds the lock of the courseware at dirBaseName, as another Tellimor
// stopped in the middle of its save holds it: it takes the lock and stops itself. The lock is
// let go when the holder is ended (by the destructor at the latest).
class CStoppedLockHolder {
 public:
  explicit CStoppedLockHolder(const QString& dirBaseName);
  ~CStoppedLockHolder() { End(); }
  CStoppedLockHolder(const CStoppedLockHolder&) = delete;
  CStoppedLockHolder& operator=(const CStoppedLockHolder&) = delete;
  // The holder stopped with the lock taken.
  bool Ok() const { return m_Pid > 0; }
  void End();

 private:
  pid_t m_Pid = -1;
};

}  // namespace NmExptTest
