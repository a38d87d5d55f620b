/*
 * Passes the writer's bytes on to a memory file, a digest or a file replacement.
 */
#include "xmlstore/CXmlSinks.h"

#include "base/CBaseNCodec.h"
#include "base/CMemFileV2.h"
#include "platform/PlatformText.h"

namespace NmXml {

bool CXmlMemFileSink::Write(const char* data, size_t size) {
  // A null file or a short write counts as failure.
  return m_file && m_file->Write(data, static_cast<int>(size)) == static_cast<int>(size);
}

bool CXmlDigestSink::Write(const char* data, size_t size) {
  m_md4.Update(data, size);
  return true;
}

std::string CXmlDigestSink::HexDigest() {
  unsigned char digest[NmUtils::NmHash::kMd4DigestSize];
  m_md4.Final(digest);
  // Final ends the running digest; Init starts a new one, so a second call covers only later
  // writes.
  m_md4.Init();
  return NmUtils::NmHash::EncodeHex(digest, NmUtils::NmHash::kMd4DigestSize);
}

CXmlReplaceFileSink::CXmlReplaceFileSink(const wchar_t* path)
    : m_file(NmPlatform::ToFsPath(NmPlatform::WideToUtf8(path ? path : L""))) {}

}  // namespace NmXml
