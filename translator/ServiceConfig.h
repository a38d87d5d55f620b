// Where the translation service is: read from the options at each use. Nothing is built in.
#pragma once

#include <QByteArray>
#include <QString>

namespace NmTranslator {

constexpr char kOptServiceUrl[] = "Translate/Service Url";
constexpr char kOptServiceHost[] = "Translate/Host";
constexpr char kOptServiceReferer[] = "Translate/Referer";
constexpr char kOptServiceTimeout[] = "Translate/Timeout Ms";
constexpr int kDefaultTimeoutMs = 20000;

struct SServiceConfig {
  QString baseUrl;      // scheme and host, optionally a port; no path, no closing "/"
  QByteArray host;      // the Host header
  QByteArray referer;   // the Referer header
  int timeoutMs = kDefaultTimeoutMs;  // for a whole translation run
};

// "Translate/Service Url" (missing or empty: not configured; checked by NmOption::CheckServiceUrl),
// "Translate/Host" (missing or empty: the URL's host and port), "Translate/Referer" (missing or
// empty: the URL's scheme, "://", that host and "/"), "Translate/Timeout Ms" (missing:
// 20000). False when no usable service is configured. A missing key is read as absent without a
// log line.
bool ReadServiceConfig(SServiceConfig* out);

// Whether a usable service is configured; reads the options quietly.
bool ServiceConfigured();

}  // namespace NmTranslator
