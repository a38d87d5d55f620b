/*
 * Sets up a private program folder in a temporary directory and initialises the hot keys, options,
 * settings, colours, audio and courseware library paths for it. The first checked step that fails
 * stores a message and ends the constructor, so look at Error() before calling LoadCw.
 */
#include "study/tests/support/RealStudyEnv.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "options/IOption.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/DiffColor.h"

namespace NmStudyTest {

CRealStudyEnv::CRealStudyEnv(const QString& builtAppDir) {
  // The silent output unless the caller chose a driver.
  if (!std::getenv("TELLIMOR_AUDIO_DRIVER")) setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  if (!m_Dir.isValid()) {
    m_Error = "no temporary folder";
    return;
  }
  const QString app = AppDir();
  const QDir built(builtAppDir);
  if (!QDir().mkpath(app)) {
    m_Error = "cannot make the program folder";
    return;
  }
  // entryList returns bare file names, so joining them with app relies on the trailing "/" from
  // AppDir().
  for (const QString& lib : built.entryList({"*.so"}, QDir::Files)) QFile::link(built.filePath(lib), app + lib);
  QFile::link(built.filePath("images"), app + "images");
  if (NmAppBase::SetAppDirs(app) != 0) {
    m_Error = "cannot make the program's folders";
    return;
  }
  NmAppBase::InitGlobalHotKey();
  if (NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()) != 0) {
    m_Error = "cannot make the options file";
    return;
  }
  InitAppSetting((GetUsrDir() + "appSetting").toStdWString().c_str());
  InitDiffColorTable(6);
  const QString dll = GetDllDir();
  if (NiDll::NiAudioDll::CAudioDllWrapper::SetDll((dll + "Audio.dll").toLocal8Bit().constData(), true) != 0) {
    m_Error = "Audio.so does not load";
    return;
  }
  SetCwIfoDllPaths((dll + "Pellory.dll").toStdWString().c_str(), (dll + "Norvel.dll").toStdWString().c_str(),
                   nullptr);
}

// The body runs before m_Dir is destroyed, so audio and settings are released while the temporary
// folder still exists. It also runs after a set-up that stopped early.
CRealStudyEnv::~CRealStudyEnv() {
  NiDll::NiAudioDll::CAudioDllWrapper::FreeDll();
  ReleaseAppSetting();
}

QString CRealStudyEnv::AppDir() const { return m_Dir.path() + "/app/"; }

// The caller owns the result. A failed load destroys the new object here through the unique_ptr.
std::unique_ptr<NiCwIfo::ICwIfo> CRealStudyEnv::LoadCw(const QString& dirBaseName) const {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  if (!cw || cw->iLoadFromDirBaseName(dirBaseName.toStdWString().c_str(), kCwLoad_Lrn) != 0) return nullptr;
  return cw;
}

}  // namespace NmStudyTest
