// SHA-256 of bytes handed in parts: what a save's journal knows a file by on any medium.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace NmPlatform {

// OpenSSL's digest; its state is allocated, so a digest may fail to start (no memory).
class CSha256 {
 public:
  CSha256();
  ~CSha256();
  CSha256(const CSha256&) = delete;
  CSha256& operator=(const CSha256&) = delete;
  void Update(const void* data, size_t size);
  // False once the library could not take a part: no digest of these bytes can be given.
  bool Ok() const { return m_ok; }
  // The digest of everything handed in, as 64 lower-case hex digits, or empty where it failed;
  // the object starts afresh.
  std::string HexDigest();

 private:
  struct SCtx;
  void Start();

  std::unique_ptr<SCtx> m_ctx;
  bool m_ok = false;
};

}  // namespace NmPlatform
