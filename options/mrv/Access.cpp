/*
 * Turns the platform's error numbers for a path into typed exceptions. The four public checks
 * differ only in the kind they pass to CheckKind, which tests encoding, then existence and type,
 * then permission. Nothing is opened or held, so an answer describes the moment of the call.
 * io::Save picks its next step by the class of the exception.
 */
#include "options/mrv/Access.h"

#include <cerrno>

#include "options/mrv/Transcoder.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"

namespace mrv {
namespace acs {

namespace {

enum AccessKind { FileRead, DirRead, FileWrite, DirWrite };

void CheckKind(const std::string& path, AccessKind kind) {
  // A path that is not valid UTF-8 fails here, before the file system sees it.
  charset::Utf8ToUtf16(path);

  bool isDir = false;
  if (const int err = NmPlatform::PathKind(path, &isDir)) {
    if (err == ENOENT || err == ENOTDIR) throw AcsNotFound("File or path not found.");
    // The lookup itself was denied, so this is the base AcsAccess; a handler for AcsRead or
    // AcsWrite does not catch it.
    if (err == EACCES) throw AcsAccess("Access denied to file or path component");
    throw AcsFatal("Fatal I/O error occurred.");
  }

  const bool wantsDir = kind == DirRead || kind == DirWrite;
  // Type is tested before permission, so a folder given as a file is reported as such even when it
  // is also unreadable.
  if (!wantsDir && isDir) throw AcsNotAFile("Not a file.");
  if (wantsDir && !isDir) throw AcsNotADirectory("Not a directory.");

  const bool write = kind == FileWrite || kind == DirWrite;
  int what = write ? NmPlatform::kAccessWrite : NmPlatform::kAccessRead;
  // Adding a file to a folder needs search access too.
  if (kind == DirWrite) what |= NmPlatform::kAccessSearch;
  switch (NmPlatform::AccessError(path, what)) {
    case 0:
      return;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      if (write) throw AcsWrite("File or directory is not writable.");
      throw AcsRead("File or directory is not readable.");
    // The path existed at the PathKind call but may have been removed since.
    case ENOENT:
    case ENOTDIR:
      throw AcsNotFound("File or path not found.");
    default:
      throw AcsFatal("Fatal I/O error occurred.");
  }
}

}  // namespace

void CheckFileReadable(const std::string& path) { CheckKind(path, FileRead); }
void CheckDirReadable(const std::string& path) { CheckKind(path, DirRead); }
void CheckFileWritable(const std::string& path) { CheckKind(path, FileWrite); }
void CheckDirWritable(const std::string& path) { CheckKind(path, DirWrite); }

}  // namespace acs

namespace util {

std::string SystemErrorText(int code) {
  const std::string text = NmPlatform::SystemErrorText(code);
  return text.empty() ? std::string("Unknown Error") : text;
}

}  // namespace util
}  // namespace mrv
