// Where the store's writer puts its bytes: an in-memory file, an MD4 digest, or a file that
// replaces its target only when it was written whole.
#pragma once

#include <string>

#include "base/Md4.h"
#include "platform/PlatformFile.h"
#include "xmlstore/CXmlWriter.h"

namespace NmDataBuf {
class IFile;
}

namespace NmXml {

class CXmlMemFileSink : public CXmlWriter::ISink {
 public:
  explicit CXmlMemFileSink(NmDataBuf::IFile* file) : m_file(file) {}
  bool Write(const char* data, size_t size) override;

 private:
  NmDataBuf::IFile* m_file;
};

class CXmlDigestSink : public CXmlWriter::ISink {
 public:
  bool Write(const char* data, size_t size) override;
  // 32 upper-case hexadecimal digits of everything written.
  std::string HexDigest();

 private:
  NmUtils::NmHash::CMd4 m_md4;
};

// A temporary file beside the target, renamed over it by Commit (NmPlatform::CReplaceFile).
class CXmlReplaceFileSink : public CXmlWriter::ISink {
 public:
  explicit CXmlReplaceFileSink(const wchar_t* path);
  bool Ok() const { return m_file.Ok(); }
  bool Write(const char* data, size_t size) override { return m_file.Write(data, size); }
  // True only when every write, the close and the rename succeeded.
  bool Commit() { return m_file.Commit(); }

 private:
  NmPlatform::CReplaceFile m_file;
};

}  // namespace NmXml
