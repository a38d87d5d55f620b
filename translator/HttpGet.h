// The translator's HTTP GET, run by libtellimorhttp.so in the program folder so that the program
// itself does not load Qt Network at its start. Shared by both sides; both use the same Qt.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>

class QObject;

namespace NmTranslator {

struct SHttpGetRequest {
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;  // raw headers, in this order
  int timeoutMs = 0;                             // the reply is aborted after this
  int maxBytes = 0;                              // the reply is aborted when its body grows above this
  const std::atomic<bool>* cancel = nullptr;     // when set and true, the reply is aborted soon
};

struct SHttpGetReply {
  bool timedOut = false;
  bool tooLarge = false;
  bool cancelled = false;
  int status = 0;        // HTTP status; 0 when no status line came
  bool failed = false;   // a network error, described by errorText
  QString errorText;
  QByteArray body;
};

// The entry of the object: one GET, run in a local event loop of the calling thread. The access
// manager is made as a child of owner at its first request and reused by its later ones.
using FnHttpGet = void (*)(QObject* owner, const SHttpGetRequest* request, SHttpGetReply* reply);
inline constexpr char kHttpGetEntry[] = "TellimorHttpGet";

}  // namespace NmTranslator
