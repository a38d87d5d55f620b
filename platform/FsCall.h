// The file layer's calls to the operating system, each in one place, and the fault seam that
// tests drive. Every call returns its result (a descriptor, a count, 0) or minus the error
// number; nothing reads errno after it.
#pragma once

#include <sys/types.h>

#include <string>

struct stat;
struct statvfs;

namespace NmPlatform {

enum EnFsCall {
  kCallOpen, kCallRead, kCallWrite, kCallSync, kCallClose, kCallRename, kCallRemove, kCallLink,
  kCallMode, kCallMakeDir, kCallStat, kCallTruncate, kCallLock, kCallList,
  // A rename that does not replace (renameat2 with RENAME_NOREPLACE): a "rename" call as well.
  kCallNoReplace, kCallStatFs, kCallChdir, kCallKinds
};

int FsOpenAt(int dir, const char* path, int flags, unsigned mode = 0);
int FsOpen(const char* path, int flags, unsigned mode = 0);
ssize_t FsRead(int fd, void* buf, size_t size);
ssize_t FsPread(int fd, void* buf, size_t size, off_t at);
ssize_t FsWrite(int fd, const void* buf, size_t size);
// Every byte of data written to fd, a write at a time: 0, or the error (EIO for a write of none).
int FsWriteAll(int fd, const void* data, size_t size);
// size bytes read from fd into data, a read at a time: 0, or the error (EIO for an end before them).
int FsReadAll(int fd, void* data, size_t size);
int FsSync(int fd);
int FsClose(int fd);
int FsRenameAt(int fromDir, const char* from, int toDir, const char* to);
int FsRenameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to);
int FsUnlinkAt(int dir, const char* path, int flags = 0);
int FsLinkAt(int fromDir, const char* from, int toDir, const char* to);
int FsChmod(int fd, unsigned mode);
int FsChmodAt(int dir, const char* path, unsigned mode, int flags);
int FsMkdirAt(int dir, const char* path, unsigned mode);
int FsStatAt(int dir, const char* path, struct stat* st, int flags);
int FsFstat(int fd, struct stat* st);
// Where the first hole of the regular file open at fd begins, its size where it has none, the
// descriptor's offset put back to 0 (a "stat" call): the offset, or minus the error.
off_t FsFirstHole(int fd);
int FsAccessAt(int dir, const char* path, int mode, int flags);
int FsTruncate(int fd, off_t size);
int FsLock(int fd, int op);
// The next records (getdents64) of the folder open at fd: bytes, 0 at its end (a "list" call).
ssize_t FsReadDir(int fd, void* buf, size_t size);
// The text of the link at path (a "stat" call): its length, or minus the error.
ssize_t FsReadLink(const char* path, char* buf, size_t size);
// The path with every link, "." and ".." resolved (a "stat" call): 0, or minus the error.
int FsRealPath(const char* path, std::string* out);
// The working folder (a "stat" call): 0, or minus the error.
int FsGetCwd(std::string* out);
// Makes path the working folder (a "chdir" call): 0, or minus the error.
int FsChdir(const char* path);
// The file system that holds path (a "statfs" call): 0, or minus the error. A rule's "enospc"
// answers it as a file system with no block or file entry left, as a full disk would.
int FsStatFs(const char* path, struct statvfs* st);
// A limit of the file system at path (pathconf, a "statfs" call): the value, or minus the error.
long FsPathConf(const char* path, int name);
// A new file "<path>XXXXXX"-style: templ ends in "XXXXXX", which is filled in.
int FsMakeTemp(std::string* templ, unsigned mode = 0600);

// The fault seam. Rules, separated by ';', each "KIND:N[+]:ACTION[:MATCH]":
//   KIND   open read write sync close rename remove link mode mkdir stat truncate lock list statfs
//          chdir, or any; noreplace: only the renames that do not replace (each is counted as a
//          rename too)
//   N      the N-th call of that kind (from 1) among those whose path contains MATCH; "N+" that
//          call and every one after it
//   ACTION an error (eio enospc eacces eperm erofs eagain enosys enametoolong edquot einval
//          eopnotsupp), "short"
//          (a read ends early as at the end of the file, a write writes half), or "crash": the
//          process ends at that call as a power cut would, before the call. What was not flushed
//          yet is written to TELLIMOR_FS_CRASH_LOG, whose undo puts entries moved or removed
//          since their folder's flush back from TELLIMOR_FS_CRASH_STASH (a folder on the same
//          file system), or "stop": the process stops itself (SIGSTOP) before the call and
//          makes it once it is continued, or "hold": the calling thread waits before the call
//          until a byte can be read from the descriptor TELLIMOR_FS_HOLD_FD (a pipe the test
//          holds), as a slow medium would hold it. With TELLIMOR_FS_HOLD_LOG naming a file, each
//          held call appends a line "main KIND PATH" or "other KIND PATH" to it, after the
//          thread that made it (main: the process's first thread, a program's GUI thread), and
//          a call of the main thread is then let through at once instead of waiting.
// They come from the environment variable TELLIMOR_FS_FAULT (read again whenever it changes),
// or from SetFaultRules in the same copy of this layer, which wins while it is set. Without rules
// a call keeps no books: a descriptor opened then has no path for MATCH later, and the same
// rules set again after an unset count afresh only once a call saw them unset.
void SetFaultRules(const std::string& rules);
// Exit status of a process ended by a "crash" rule.
enum { kCrashExitCode = 87 };

}  // namespace NmPlatform
