// A translation service stand-in for tests: a QTcpServer on 127.0.0.1 at a free port, served by
// the event loop of the thread that made it, answering each request as the test says.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>

class QCoreApplication;
class QTcpSocket;

namespace NmTransTest {

struct SSeenRequest {
  QByteArray line;  // "GET /... HTTP/1.1"
  QList<QPair<QByteArray, QByteArray>> headers;
  QString q;  // the decoded q value
  QByteArray Header(const QByteArray& name) const;
};

class CLocalService {
 public:
  using Handler = std::function<void(QTcpSocket*, const SSeenRequest&)>;
  CLocalService();
  ~CLocalService();
  quint16 Port() const { return m_Server.serverPort(); }
  QString BaseUrl() const { return QString("http://127.0.0.1:%1").arg(Port()); }
  void SetHandler(Handler h) { m_Handler = std::move(h); }
  const QList<SSeenRequest>& Seen() const { return m_Seen; }

  // Writes a whole answer and closes the connection once it is sent.
  static void Answer(QTcpSocket* s, int status, const QByteArray& body, const QByteArray& extraHeaders = QByteArray());
  // The good service: q upper-cased, markers written "<_P_", " ." before full stops, one segment
  // per marker.
  static QByteArray GoodReply(const QString& q);
  static QByteArray Quote(const QString& text);

 private:
  QTcpServer m_Server;
  Handler m_Handler;
  QList<SSeenRequest> m_Seen;
};

// The process's application object and option object (made once), the HTTP object taken from
// the built program folder, and the service settings.
void EnsureAppAndOptions();
// As a first member of a fixture: the application object exists before the service.
struct SAppFirst {
  SAppFirst() { EnsureAppAndOptions(); }
};
// A fresh option manager over the same option file (never written): only the built-in
// defaults.
void ResetOptions();
// The options afresh with the service settings; a key given as null is missing.
void ConfigureService(const QString& baseUrl, int timeoutMs = 10000, const char* host = nullptr,
                      const char* referer = nullptr);
// A handler's answer that never ends: one byte a second, the status line and headers first.
void DripForever(QTcpSocket* s);

}  // namespace NmTransTest
