#include "translator/ServiceConfig.h"

#include <QUrl>
#include <mutex>

#include "options/IOption.h"
#include "options/ServiceUrl.h"
#include "options/mrv/OptionMgr.h"

namespace NmTranslator {

namespace {

// Whether the option exists: the optional keys are looked for first, so that a missing one is
// read as absent without the option manager's error line.
bool HasOption(const char* key) {
  if (!g_pOptionMgr) return false;
  std::lock_guard<std::recursive_mutex> lock(g_pOptionMgr->Mutex());
  return g_pOptionMgr->Options().count(key) != 0;
}

// The text of an optional key; empty when it is missing or of another kind.
QByteArray OptionalText(const char* key) {
  const char* text = nullptr;
  if (!g_pOption || !HasOption(key) || g_pOption->iGetText(key, &text) != 0 || !text) return QByteArray();
  return QByteArray(text).trimmed();
}

}  // namespace

bool ServiceConfigured() {
  SServiceConfig cfg;
  return ReadServiceConfig(&cfg);
}

bool ReadServiceConfig(SServiceConfig* out) {
  *out = SServiceConfig();
  const QString base = QString::fromUtf8(OptionalText(kOptServiceUrl));
  QUrl url;
  if (!NmOption::CheckServiceUrl(base, &url, nullptr)) return false;
  out->baseUrl = base;
  QByteArray hostPort = url.host(QUrl::FullyEncoded).toUtf8();
  if (url.port() >= 0) hostPort += ":" + QByteArray::number(url.port());
  out->host = OptionalText(kOptServiceHost);
  if (out->host.isEmpty()) out->host = hostPort;
  out->referer = OptionalText(kOptServiceReferer);
  if (out->referer.isEmpty()) out->referer = url.scheme().toLower().toUtf8() + "://" + out->host + "/";
  int ms = 0;
  if (g_pOption && HasOption(kOptServiceTimeout) && g_pOption->iGetInt(kOptServiceTimeout, &ms) == 0 && ms > 0)
    out->timeoutMs = ms;
  return true;
}

}  // namespace NmTranslator
