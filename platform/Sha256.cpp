/*
 * Streams bytes through one reused OpenSSL context, with m_ok carrying any failure forward until
 * HexDigest answers and restarts.
 */
#include "platform/Sha256.h"

#include <openssl/evp.h>

namespace NmPlatform {

struct CSha256::SCtx {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~SCtx() { EVP_MD_CTX_free(md); }
};

CSha256::CSha256() : m_ctx(new SCtx) { Start(); }

CSha256::~CSha256() = default;

void CSha256::Start() { m_ok = m_ctx->md && EVP_DigestInit_ex(m_ctx->md, EVP_sha256(), nullptr) == 1; }

void CSha256::Update(const void* data, size_t size) {
  // Once a part fails, later ones are skipped, so no digest silently lacks bytes.
  if (m_ok && size > 0) m_ok = EVP_DigestUpdate(m_ctx->md, data, size) == 1;
}

std::string CSha256::HexDigest() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  const bool ok = m_ok && EVP_DigestFinal_ex(m_ctx->md, md, &len) == 1 && len == 32;
  // Overwrites m_ok, so ok is taken first; runs after a failure too.
  Start();
  if (!ok) return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string out(64, '0');
  for (unsigned i = 0; i < 32; ++i) {
    // High four bits first: 0xa7 becomes "a7".
    out[2 * i] = kHex[md[i] >> 4];
    out[2 * i + 1] = kHex[md[i] & 15];
  }
  return out;
}

}  // namespace NmPlatform
