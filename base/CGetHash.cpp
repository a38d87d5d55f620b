#include "base/CGetHash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/CBaseNCodec.h"
#include "base/Md4.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmUtils {
namespace NmHash {

CGetHash::CGetHash() : m_bufSize(65536), m_buf(new unsigned char[65536]) {}

CGetHash::~CGetHash() { delete[] m_buf; }

const char* CGetHash::GetFileHash(const wchar_t* path, int mode) {
  if (!path) return "";
  // Only a regular file, opened without waiting for a FIFO's writer, and read no further than the
  // size it had: a device never ends, a file that grows is not the one measured.
  struct stat st;
  const int fd = NmPlatform::OpenRegularFile(NmPlatform::WideToUtf8(path), &st);
  if (fd < 0) return "";

  CMd4 md4;
  int64_t left = static_cast<int64_t>(st.st_size);
  bool readWhole = true;
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, m_bufSize));
    const ssize_t got = ::read(fd, m_buf, want);
    if (got < 0 && errno == EINTR) continue;
    // A read error or a file that shrank would give the hash of a part of it: no hash instead.
    if (got <= 0) {
      readWhole = false;
      break;
    }
    md4.Update(m_buf, static_cast<size_t>(got));
    left -= got;
  }
  ::close(fd);
  if (!readWhole) return "";

  unsigned char digest[kMd4DigestSize];
  md4.Final(digest);
  if (mode == 0)
    m_text = EncodeHex(digest, kMd4DigestSize);
  else if (mode == 1)
    m_text = EncodeTxt32(digest, kMd4DigestSize);
  else
    m_text = EncodeTxt64(digest, kMd4DigestSize);
  return m_text.c_str();
}

}  // namespace NmHash
}  // namespace NmUtils
