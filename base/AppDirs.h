// The program's folders: fixed once at start-up, created when missing.
// Folders are written with "/" and end in "/" once normalised (the courseware root has no end).
#pragma once

#include <QString>

namespace NmAppBase {

// Names of the folders below the program folder.
extern const char* const kUsrDirName;      // "Usr/"
extern const char* const kOutputDirName;   // "output/"
extern const char* const kCwRootDirName;   // "Courseware"
extern const char* const kTmpDirName;      // "tmp/"
extern const char* const kNetTmpDirName;   // "tmp/Network/"
extern const char* const kImagesDirName;   // "images/"
extern const char* const kPluginsDirName;  // "/plugins", appended to a folder without its end

// The program folder, the user folder (AppDir + "Usr/") and the library folder (= AppDir).
extern QString AppDir;
extern QString UsrDir;
extern QString DllDir;

// Sets the three folders from the program folder and creates the program's folders.
// 0, or -1 when a folder could not be made (each failure is logged).
int SetAppDirs(const QString& appDir);
// Makes sure AppDir, UsrDir, DllDir, OutputDir, CwRootDir and TmpDir exist, in that order.
// 0, or -1 when any of them could not be made.
int CreateAppDirs();
// Normalises the path in place ("/" separators, a trailing "/") and creates the folder with its
// missing parents. 0 when the folder exists afterwards; -1, with a log line, when it cannot be made.
int EnsureDir(QString& path);

// AppDir + "output/": the default folder of the MP3 export.
QString GetOutputDir();

}  // namespace NmAppBase

// Copies of the folders fixed at start-up; none of them touches the disk.
// AppDir: the program folder.
QString GetAppDir();
// DllDir: the folder of the libraries (equal to AppDir).
QString GetDllDir();
// UsrDir: AppDir + "Usr/".
QString GetUsrDir();
// AppDir + "tmp/Network/".
QString GetNetTmpDir();
// AppDir + "Courseware", without a trailing separator: the first courseware root.
QString GetCwRootDir();
// AppDir + "images/".
QString GetImagesDir();
// AppDir + "tmp/": the default folder of DVD ripping.
QString GetTmpDir();
