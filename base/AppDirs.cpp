/*
 * Keeps the program folder in shared strings and derives the other folders by appending fixed
 * names to it. SetAppDirs has to run first: until then AppDir is empty and a getter such as
 * GetTmpDir yields just the relative "tmp/". The images and network folders are only named here,
 * while CreateAppDirs makes the others.
 */
#include "base/AppDirs.h"

#include <cerrno>
#include <string>

#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"

namespace NmAppBase {

const char* const kUsrDirName = "Usr/";
const char* const kOutputDirName = "output/";
const char* const kCwRootDirName = "Courseware";
const char* const kTmpDirName = "tmp/";
const char* const kNetTmpDirName = "tmp/Network/";
const char* const kImagesDirName = "images/";
const char* const kPluginsDirName = "/plugins";

QString AppDir;
QString UsrDir;
QString DllDir;

int SetAppDirs(const QString& appDir) {
  AppDir = appDir;
  // Normalised before anything is appended: "C:/App" without its end would turn "Usr/" into
  // "C:/AppUsr/".
  NmUtils::ToSlashes(AppDir);
  NmUtils::AddTrailingSlash(AppDir);
  UsrDir = AppDir + QLatin1String(kUsrDirName);
  DllDir = AppDir;
  return CreateAppDirs();
}

int CreateAppDirs() {
  // A failure is remembered but does not stop the run, so the remaining folders are still tried.
  int result = 0;
  if (EnsureDir(AppDir) != 0) result = -1;
  if (EnsureDir(UsrDir) != 0) result = -1;
  if (EnsureDir(DllDir) != 0) result = -1;
  // The derived folders are made from the normalised program folder.
  QString output = GetOutputDir();
  // A local copy, because EnsureDir adds a trailing "/" to its argument; GetCwRootDir goes on
  // returning the path without one.
  QString cwRoot = GetCwRootDir();
  QString tmp = GetTmpDir();
  if (EnsureDir(output) != 0) result = -1;
  if (EnsureDir(cwRoot) != 0) result = -1;
  if (EnsureDir(tmp) != 0) result = -1;
  return result;
}

int EnsureDir(QString& path) {
  NmUtils::ToSlashes(path);
  NmUtils::AddTrailingSlash(path);
  const std::string fsPath = NmUtils::QStrToStdStr(path);
  // An existing folder ends the call here, so repeated calls create nothing and log nothing.
  if (NmPlatform::IsDirectory(fsPath)) return 0;
  const int err = NmPlatform::MakeFolders(fsPath);
  if (err == 0) return 0;
  const std::string why = NmPlatform::SystemErrorText(err);
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, "NmAppBase::EnsureDir",
         "Cannot create folder \"%s\": %s\n", fsPath.c_str(), why.c_str());
  return -1;
}

QString GetOutputDir() {
  return AppDir + QLatin1String(kOutputDirName);
}

}  // namespace NmAppBase

QString GetAppDir() { return NmAppBase::AppDir; }

QString GetDllDir() { return NmAppBase::DllDir; }

QString GetUsrDir() { return NmAppBase::UsrDir; }

QString GetNetTmpDir() {
  return NmAppBase::AppDir + QLatin1String(NmAppBase::kNetTmpDirName);
}

QString GetCwRootDir() {
  return NmAppBase::AppDir + QLatin1String(NmAppBase::kCwRootDirName);
}

QString GetImagesDir() {
  return NmAppBase::AppDir + QLatin1String(NmAppBase::kImagesDirName);
}

QString GetTmpDir() {
  return NmAppBase::AppDir + QLatin1String(NmAppBase::kTmpDirName);
}
