#include "base/CGetHash.h"

#include <cstdio>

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
  FILE* f = NmPlatform::FileOpen(NmPlatform::WideToUtf8(path), "rb");
  if (!f) return "";
  // The buffer is already 64 KiB; stdio's own buffer would only add a copy.
  std::setvbuf(f, nullptr, _IONBF, 0);

  CMd4 md4;
  size_t got;
  do {
    got = std::fread(m_buf, 1, static_cast<size_t>(m_bufSize), f);
    md4.Update(m_buf, got);
  } while (got == static_cast<size_t>(m_bufSize));
  // A read error part way would give the hash of a part of the file: no hash at all instead.
  const bool readWhole = !std::ferror(f);
  std::fclose(f);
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
