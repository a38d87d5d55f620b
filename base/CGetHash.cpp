#include "base/CGetHash.h"

#include <algorithm>
#include <cstdint>

#include "base/CBaseNCodec.h"
#include "base/Md4.h"
#include "platform/PlatformReader.h"
#include "platform/PlatformText.h"

namespace NmUtils {
namespace NmHash {

CGetHash::CGetHash() : m_bufSize(65536), m_buf(new unsigned char[65536]) {}

CGetHash::~CGetHash() { delete[] m_buf; }

const char* CGetHash::GetFileHash(const wchar_t* path, int mode) {
  if (!path) return "";
  // Only a regular file, opened without waiting for a FIFO's writer, and read no further than the
  // size it had: a device never ends, a file that grows is not the one measured.
  NmPlatform::CRegularFileReader in;
  if (in.Open(NmPlatform::WideToUtf8(path)) != 0) return "";

  CMd4 md4;
  int64_t left = in.Size();
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, m_bufSize));
    size_t got = 0;
    // A read error or a file that shrank would give the hash of a part of it: no hash instead.
    if (in.ReadSome(m_buf, want, &got) != 0 || got == 0) return "";
    md4.Update(m_buf, got);
    left -= static_cast<int64_t>(got);
  }
  in.Close();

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
