#include "translator/ServiceConfig.h"

#include <QUrl>

#include "options/IOption.h"

namespace NmTranslator {

bool ReadServiceConfig(SServiceConfig* out) {
  *out = SServiceConfig();
  if (!g_pOption) return false;
  const char* text = nullptr;
  if (g_pOption->iGetText("Translate/Service Url", &text) != 0 || !text || !*text) return false;
  const QString base = QString::fromUtf8(text).trimmed();
  const QUrl url(base, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return false;
  if (!url.path().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) return false;
  out->baseUrl = base;
  QByteArray hostPort = url.host(QUrl::FullyEncoded).toUtf8();
  if (url.port() >= 0) hostPort += ":" + QByteArray::number(url.port());
  out->host = hostPort;
  if (g_pOption->iGetText("Translate/Host", &text) == 0 && text) out->host = QByteArray(text);
  out->referer = "http://" + out->host + "/";
  if (g_pOption->iGetText("Translate/Referer", &text) == 0 && text) out->referer = QByteArray(text);
  int ms = 0;
  if (g_pOption->iGetInt("Translate/Timeout Ms", &ms) == 0 && ms > 0) out->timeoutMs = ms;
  return true;
}

}  // namespace NmTranslator
