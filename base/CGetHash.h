// Hash name of a file: the MD4 digest of its bytes as text.
#pragma once

#include <string>

namespace NmUtils {
namespace NmHash {

class CGetHash {
 public:
  CGetHash();
  virtual ~CGetHash();
  CGetHash(const CGetHash&) = delete;
  CGetHash& operator=(const CGetHash&) = delete;

  // Mode 0: hexadecimal (32 characters); 1: 32-letter (26); any other: 64-letter (22).
  // The text belongs to the object and stays valid until the next call. A file that cannot
  // be opened or read whole, or is no regular file (a FIFO, a device, a folder), gives an empty
  // text and leaves the object's text unchanged.
  const char* GetFileHash(const wchar_t* path, int mode);

 private:
  int m_bufSize;
  unsigned char* m_buf;
  std::string m_text;
};

}  // namespace NmHash
}  // namespace NmUtils
