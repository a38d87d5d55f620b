/*
 * Prepares a test process for the export code: folders and colours first, then settings written
 * out and read back into the global g_pSetting, which lives until freed. Two scoped helpers
 * provoke failures, one by capping file sizes process-wide, the other by having a forked child sit
 * stopped on a courseware's lock.
 */
#include "export/tests/ExptTestSetup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "base/AppDirs.h"
#include "settings/ISetting.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"
#include "shell/DiffColor.h"
#include "base/tests/ForkBesideKeptWorker.h"
#include "platform/tests/ChildProcess.h"

namespace NmExptTest {

std::string SetUpAppAndSettings(const QString& appDir, const QString& settingFile) {
  if (NmAppBase::SetAppDirs(appDir) != 0)
    return "cannot set the program folders at " + appDir.toStdString();
  InitDiffColorTable(6);
  const std::wstring file = settingFile.toStdWString();
  {
    std::unique_ptr<NmSetting::ISetting> first(NmSetting::CreateSetting());
    first->LoadFromSettingFile(file.c_str());
    if (first->UpdateToSettingFile() != 0)
      return "cannot write the settings file " + settingFile.toStdString();
  }
  // Stays allocated even when the load below fails, so FreeSettings is due either way.
  g_pSetting = NmSetting::CreateSetting();
  if (g_pSetting->LoadFromSettingFile(file.c_str()) != 0)
    return "cannot load the settings file " + settingFile.toStdString();
  return std::string();
}

void FreeSettings() {
  delete g_pSetting;
  g_pSetting = nullptr;
}

bool BindPlayLibs(const std::string& dir) {
  const std::string d = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  const bool audio = NiDll::NiAudioDll::CAudioDllWrapper::SetDll((d + "Audio.dll").c_str(), true) == 0;
  NiDll::NiZemlin::CZemlinDllWrapper::SetDll((d + "Zemlin.dll").c_str());
  return audio;
}

SFsizeLimit::SFsizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved);
  // Ignored before the limit drops, so a write past it fails with EFBIG instead of ending the
  // process.
  old = signal(SIGXFSZ, SIG_IGN);
  rlimit l = saved;
  // Only the soft limit moves, so the destructor can raise it again without privileges.
  l.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &l);
}

SFsizeLimit::~SFsizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old);
}

CStoppedLockHolder::CStoppedLockHolder(const QString& dirBaseName) {
  // The courseware's lock is the one its target script's saves take.
  const QByteArray lock = (dirBaseName + ".mt1.lock").toLocal8Bit();
  std::string why;
  const pid_t pid = NmTestChild::ForkBesideKeptWorker(&why);
  if (pid < 0) std::fprintf(stderr, "%s\n", why.c_str());
  if (pid == 0) {
    const int fd = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  if (pid < 0) return;
  // Waiting for the stop means the lock is already taken on return; otherwise m_Pid stays -1 and
  // Ok() is false.
  if (!NmTestChild::WaitStopped(pid, 60, "the lock's holder", &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return;
  }
  m_Pid = pid;
}

// SIGKILL ends even a stopped process, and its exit releases the flock. Resetting m_Pid makes a
// second call do nothing.
void CStoppedLockHolder::End() {
  if (m_Pid <= 0) return;
  ::kill(m_Pid, SIGKILL);
  int status = 0;
  ::waitpid(m_Pid, &status, 0);
  m_Pid = -1;
}

}  // namespace NmExptTest
