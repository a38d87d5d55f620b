#include "platform/PlatformFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace NmPlatform {

std::string ToFsPath(const std::string& path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

FILE* FileOpen(const std::string& path, const char* mode) {
  return std::fopen(ToFsPath(path).c_str(), mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(ToFsPath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(ToFsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileModTime(const std::string& path) {
  struct stat st;
  if (::stat(ToFsPath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtime);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (::stat(ToFsPath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

static std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool MakeDir(const std::string& path) {
  const std::string p = StripTrailingSlashes(ToFsPath(path));
  if (p.empty()) return false;
  if (::mkdir(p.c_str(), 0755) == 0) return true;
  return errno == EEXIST && IsDirectory(p);
}

bool MakeDirs(const std::string& path) {
  const std::string p = StripTrailingSlashes(ToFsPath(path));
  if (p.empty()) return false;
  if (IsDirectory(p)) return true;
  const size_t slash = p.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(p.substr(0, slash))) return false;
  return MakeDir(p);
}

bool CanAccess(const std::string& path, int mode) {
  int amode = F_OK;
  if (mode & 2) amode |= W_OK;
  if (mode & 4) amode |= R_OK;
  return ::faccessat(AT_FDCWD, ToFsPath(path).c_str(), amode, AT_EACCESS) == 0;
}

EnStatResult StatFile(const std::string& path, SFileStat* out) {
  if (!out) return kStatInvalid;
  struct stat st;
  if (::stat(ToFsPath(path).c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kStatNotFound;
    if (errno == EINVAL || errno == ENAMETOOLONG) return kStatInvalid;
    return kStatOther;
  }
  out->isDir = S_ISDIR(st.st_mode);
  out->readable = (st.st_mode & S_IRUSR) != 0;
  out->writable = (st.st_mode & S_IWUSR) != 0;
  out->size = static_cast<int64_t>(st.st_size);
  out->modTime = static_cast<int64_t>(st.st_mtime);
  out->mode = st.st_mode & 07777;
  return kStatOk;
}

int ChangeMode(const std::string& path, unsigned readWriteBits) {
  const std::string p = ToFsPath(path);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return errno;
  mode_t m = (st.st_mode & 07777) & ~static_cast<mode_t>(kModeRead | kModeWrite);
  m |= static_cast<mode_t>(readWriteBits & (kModeRead | kModeWrite));
  return ::chmod(p.c_str(), m) == 0 ? 0 : errno;
}

bool RenameReplace(const std::string& from, const std::string& to) {
  return ::rename(ToFsPath(from).c_str(), ToFsPath(to).c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(ToFsPath(path).c_str()) == 0;
}

int64_t FreeDiskSpace(const std::string& path) {
  std::string p = StripTrailingSlashes(ToFsPath(path));
  if (p.empty()) p = ".";
  while (!IsDirectory(p)) {
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) { p = "."; break; }
    p = slash == 0 ? "/" : p.substr(0, slash);
  }
  struct statvfs vs;
  if (::statvfs(p.c_str(), &vs) != 0) return -1;
  return static_cast<int64_t>(vs.f_bavail) * static_cast<int64_t>(vs.f_frsize);
}

bool SetCurrentDir(const std::string& path) {
  return ::chdir(ToFsPath(path).c_str()) == 0;
}

std::string GetCurrentDir() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return std::string();
  return buf;
}

std::string ExecutableDir() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string p(buf, static_cast<size_t>(n));
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? "./" : p.substr(0, slash + 1);
}

std::string SaveTargetPath(const std::string& path) {
  std::string current = ToFsPath(path);
  // As many links as the kernel follows in one path.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), &link[0], link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return ToFsPath(path);
    link.resize(static_cast<size_t>(n));
    if (link[0] != '/') {
      const size_t slash = current.find_last_of('/');
      if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
    }
    current = link;
  }
  return ToFsPath(path);
}

CReplaceFile::CReplaceFile(const std::string& target)
    : m_target(SaveTargetPath(target)), m_tmp(m_target + ".tmpXXXXXX") {
  m_fd = ::mkstemp(&m_tmp[0]);
  m_ok = m_fd >= 0;
}

CReplaceFile::~CReplaceFile() {
  if (m_fd >= 0) {
    ::close(m_fd);
    ::unlink(m_tmp.c_str());
  }
}

bool CReplaceFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (m_ok && size > 0) {
    const ssize_t n = ::write(m_fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_ok = false;
      break;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return m_ok;
}

bool CReplaceFile::Commit() {
  if (m_fd < 0) return false;
  if (m_ok) {
    struct stat st;
    const mode_t mode = ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    m_ok = ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0;
  }
  if (::close(m_fd) != 0) m_ok = false;
  m_fd = -1;
  if (m_ok) m_ok = ::rename(m_tmp.c_str(), m_target.c_str()) == 0;
  if (!m_ok) ::unlink(m_tmp.c_str());
  return m_ok;
}

bool WriteFileReplace(const std::string& path, const void* data, size_t size) {
  CReplaceFile f(path);
  f.Write(data, size);
  return f.Commit();
}

std::string SystemErrorText(int err) {
  char buf[256];
  buf[0] = 0;
  // GNU strerror_r may return a static string instead of filling buf.
  const char* s = ::strerror_r(err, buf, sizeof buf);
  return s ? std::string(s) : std::string(buf);
}

}  // namespace NmPlatform
