// Where the translation service is: read from the options at each use. Nothing is built in.
#pragma once

#include <QByteArray>
#include <QString>

namespace NmTranslator {

struct SServiceConfig {
  QString baseUrl;      // scheme and host, optionally a port; no path, no closing "/"
  QByteArray host;      // the Host header
  QByteArray referer;   // the Referer header
  int timeoutMs = 20000;
};

// "Translate/Service Url" (missing or empty: not configured; only http and https),
// "Translate/Host" (missing: the URL's host and port), "Translate/Referer" (missing:
// "http://" + that host + "/"), "Translate/Timeout Ms" (missing: 20000). False when no usable
// service is configured.
bool ReadServiceConfig(SServiceConfig* out);

}  // namespace NmTranslator
