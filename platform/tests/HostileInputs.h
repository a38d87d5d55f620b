// Tests of readers of outside input: what a folder from a download may hold at a name a reader
// opens, one kind at a time, planted in a folder under a name. All but a link to a regular file
// outside the folder are to be refused, within a bound of time and memory and without blocking.
// A planted FIFO has a CFifoGuard, so that a reader that waits on it fails the test (Fired())
// instead of hanging it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "platform/PlatformFile.h"
#include "platform/tests/FifoGuard.h"

namespace NmTestVictims {

enum class EnHostile {
  kLinkToZero,     // a link to /dev/zero: endless zeros
  kLinkToUrandom,  // a link to /dev/urandom: endless noise
  kFifo,           // a FIFO without a writer
  kFolder,         // a folder
  kDangling,       // a link to nothing
  kLinkOutside,    // a link to a regular file outside the folder: the one kind that is read
  kSparse2GiB,     // a sparse file of 2 GiB (beyond a signed 32-bit size)
  kSparse1TiB,     // a sparse file of 1 TiB (its size is 0 in 32 bits)
  kAboveBound,     // given bytes padded with blanks to one byte more than the input bound
};

constexpr EnHostile kAllHostile[] = {EnHostile::kLinkToZero, EnHostile::kLinkToUrandom, EnHostile::kFifo,
                                     EnHostile::kFolder,     EnHostile::kDangling,      EnHostile::kLinkOutside,
                                     EnHostile::kSparse2GiB, EnHostile::kSparse1TiB,    EnHostile::kAboveBound};

// For messages: "a link to /dev/zero".
inline const char* HostileText(EnHostile kind) {
  switch (kind) {
    case EnHostile::kLinkToZero: return "a link to /dev/zero";
    case EnHostile::kLinkToUrandom: return "a link to /dev/urandom";
    case EnHostile::kFifo: return "a FIFO";
    case EnHostile::kFolder: return "a folder";
    case EnHostile::kDangling: return "a dangling link";
    case EnHostile::kLinkOutside: return "a link to a regular file outside the folder";
    case EnHostile::kSparse2GiB: return "a 2 GiB sparse file";
    case EnHostile::kSparse1TiB: return "a 1 TiB sparse file";
    case EnHostile::kAboveBound: return "a file above the bound";
  }
  return "?";
}

// For gtest parameter names (letters and digits only).
inline const char* HostileName(EnHostile kind) {
  switch (kind) {
    case EnHostile::kLinkToZero: return "LinkToDevZero";
    case EnHostile::kLinkToUrandom: return "LinkToDevUrandom";
    case EnHostile::kFifo: return "Fifo";
    case EnHostile::kFolder: return "Folder";
    case EnHostile::kDangling: return "DanglingLink";
    case EnHostile::kLinkOutside: return "LinkOutside";
    case EnHostile::kSparse2GiB: return "Sparse2GiB";
    case EnHostile::kSparse1TiB: return "Sparse1TiB";
    case EnHostile::kAboveBound: return "AboveBound";
  }
  return "Unknown";
}

// How gtest prints a parameter in its messages.
inline void PrintTo(EnHostile kind, std::ostream* os) { *os << HostileText(kind); }

// The name generator of INSTANTIATE_TEST_SUITE_P over kAllHostile.
struct HostileParamName {
  template <class TParamInfo>
  std::string operator()(const TParamInfo& info) const {
    return HostileName(info.param);
  }
};

// One kind planted at folder/name; removed again when this ends. outside is the regular file
// that kLinkOutside links to; head the bytes that kAboveBound starts with.
class CHostileInput {
 public:
  CHostileInput(EnHostile kind, const std::string& folder, const std::string& name,
                const std::string& outside = std::string(), const std::string& head = std::string(),
                double fifoSeconds = 5.0)
      : m_kind(kind), m_path(folder + "/" + name) {
    switch (kind) {
      case EnHostile::kLinkToZero: m_made = ::symlink("/dev/zero", m_path.c_str()) == 0; break;
      case EnHostile::kLinkToUrandom: m_made = ::symlink("/dev/urandom", m_path.c_str()) == 0; break;
      case EnHostile::kFifo:
        m_guard.reset(new CFifoGuard(m_path, fifoSeconds));
        m_made = m_guard->Made();
        break;
      case EnHostile::kFolder: m_made = ::mkdir(m_path.c_str(), 0755) == 0; break;
      case EnHostile::kDangling: m_made = ::symlink((m_path + ".gone").c_str(), m_path.c_str()) == 0; break;
      case EnHostile::kLinkOutside:
        m_made = !outside.empty() && ::access(outside.c_str(), F_OK) == 0 &&
                 ::symlink(outside.c_str(), m_path.c_str()) == 0;
        break;
      case EnHostile::kSparse2GiB: m_made = Sized(std::string(), off_t(2) << 30); break;
      case EnHostile::kSparse1TiB: m_made = Sized(std::string(), off_t(1) << 40); break;
      case EnHostile::kAboveBound: m_made = Sized(head, off_t(NmPlatform::kMaxInputFileBytes) + 1, ' '); break;
    }
  }
  ~CHostileInput() {
    m_guard.reset();
    if (m_kind == EnHostile::kFolder)
      ::rmdir(m_path.c_str());
    else
      ::unlink(m_path.c_str());
  }
  CHostileInput(const CHostileInput&) = delete;
  CHostileInput& operator=(const CHostileInput&) = delete;

  bool Made() const { return m_made; }
  const std::string& Path() const { return m_path; }
  EnHostile Kind() const { return m_kind; }
  // For a FIFO: someone still held it, or waited to open it, after the time bound.
  bool Fired() const { return m_guard && m_guard->Fired(); }
  // Whether what stands at the name is the kind planted (a FIFO, a link, a folder) as it was.
  bool StillThere() const {
    struct stat st;
    if (::lstat(m_path.c_str(), &st) != 0) return false;
    switch (m_kind) {
      case EnHostile::kFifo: return S_ISFIFO(st.st_mode);
      case EnHostile::kFolder: return S_ISDIR(st.st_mode);
      case EnHostile::kSparse2GiB: return S_ISREG(st.st_mode) && st.st_size == off_t(2) << 30;
      case EnHostile::kSparse1TiB: return S_ISREG(st.st_mode) && st.st_size == off_t(1) << 40;
      case EnHostile::kAboveBound:
        return S_ISREG(st.st_mode) && st.st_size == off_t(NmPlatform::kMaxInputFileBytes) + 1;
      default: return S_ISLNK(st.st_mode);
    }
  }

 private:
  // head, then fill (or a hole when fill is 0) up to size.
  bool Sized(const std::string& head, off_t size, char fill = 0) {
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    if (ok && fill != 0) {
      const std::string chunk(1 << 20, fill);
      for (off_t at = static_cast<off_t>(head.size()); ok && at < size;) {
        const size_t n = static_cast<size_t>(std::min<off_t>(size - at, static_cast<off_t>(chunk.size())));
        ok = ::write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
        at += static_cast<off_t>(n);
      }
    }
    ok = ok && ::ftruncate(fd, size) == 0;
    return ::close(fd) == 0 && ok;
  }

  EnHostile m_kind;
  std::string m_path;
  bool m_made = false;
  std::unique_ptr<CFifoGuard> m_guard;
};

}  // namespace NmTestVictims
