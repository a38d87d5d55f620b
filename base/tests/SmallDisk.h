// A real small disk for the tests of a full disk: a tmpfs of a few MiB mounted on a fresh folder
// (as root), filled on request so that only a given number of pages stays free. Where mounting
// is not allowed, Ok() is false and the test skips.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace NmTest {

class CSmallDisk {
 public:
  // Mounted on the existing folder at, or on a fresh folder when at is empty.
  explicit CSmallDisk(int mib = 2, const std::string& at = std::string()) {
    if (at.empty()) {
      char dir[] = "/tmp/small-disk-XXXXXX";
      if (!::mkdtemp(dir)) return;
      m_Dir = dir;
      m_bOwnDir = true;
    } else {
      m_Dir = at;
    }
    const std::string opts = "size=" + std::to_string(mib) + "m,mode=0755";
    m_bMounted = ::mount("tmpfs", m_Dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
  }
  ~CSmallDisk() {
    if (m_Fill >= 0) ::close(m_Fill);
    if (m_bMounted) ::umount2(m_Dir.c_str(), MNT_DETACH);
    if (m_bOwnDir) ::rmdir(m_Dir.c_str());
  }
  CSmallDisk(const CSmallDisk&) = delete;
  CSmallDisk& operator=(const CSmallDisk&) = delete;

  bool Ok() const { return m_bMounted; }
  const std::string& Dir() const { return m_Dir; }

  // Fills the disk with a hidden file until nothing is left, then frees pages of it so that
  // about that many pages (4 KiB) are free. False when the disk could not be filled.
  bool LeaveFree(long pages) {
    if (m_Fill < 0) m_Fill = ::open((m_Dir + "/.filler").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_Fill < 0 || ::ftruncate(m_Fill, 0) != 0 || ::lseek(m_Fill, 0, SEEK_SET) != 0) return false;
    static const char block[4096] = {};
    off_t size = 0;
    for (;;) {
      const ssize_t n = ::write(m_Fill, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      size += n;
    }
    if (errno != ENOSPC) return false;
    size -= size % 4096;
    const off_t keep = size - off_t(pages) * 4096;
    return keep >= 0 && ::ftruncate(m_Fill, keep) == 0;
  }
  // Mounts the disk again read-only: nothing on it can be written, not even by root.
  bool MakeReadOnly() {
    return m_bMounted && ::mount(nullptr, m_Dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Empties the filler.
  void Free() {
    if (m_Fill >= 0 && ::ftruncate(m_Fill, 0) != 0) return;
  }

 private:
  std::string m_Dir;
  bool m_bMounted = false;
  bool m_bOwnDir = false;
  int m_Fill = -1;
};

}  // namespace NmTest
