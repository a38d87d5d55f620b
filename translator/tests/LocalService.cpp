/*
 * Runs a small HTTP responder on the loopback address for tests and prepares the process-wide Qt
 * application and option objects. Bytes from an accepted socket gather until the blank line that
 * ends the headers; the request is then parsed, recorded and handed to the current handler, which
 * writes the answer itself. All of this runs in the event loop, so a test must let that loop turn.
 * The option functions share one temporary option file, whose path the first EnsureAppAndOptions
 * call sets.
 */
#include "translator/tests/LocalService.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "options/IOption.h"
#include "translator/Translator.h"

namespace NmTransTest {

// Names match without regard to case and the first match wins; an absent header and one sent empty
// both give an empty array.
QByteArray SSeenRequest::Header(const QByteArray& name) const {
  for (const auto& h : headers)
    if (h.first.toLower() == name.toLower()) return h.second;
  return QByteArray();
}

CLocalService::CLocalService() {
  m_Server.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&m_Server, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* s = m_Server.nextPendingConnection()) {
      // Shared so the bytes outlive one readyRead call: a request may arrive in several pieces.
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
        *buffer += s->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        // A further request on the connection starts empty; bytes after the blank line go too,
        // which suits GET requests without a body.
        buffer->clear();
        SSeenRequest r;
        r.line = lines.value(0).trimmed();
        for (int i = 1; i < lines.size(); ++i) {
          const int colon = lines[i].indexOf(':');
          if (colon > 0) r.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        const QByteArray target = r.line.split(' ').value(1);
        // Takes the rest of the target as the value, so q must be the last parameter.
        const int qAt = target.indexOf("&q=");
        if (qAt >= 0) r.q = QString::fromUtf8(QByteArray::fromPercentEncoding(target.mid(qAt + 3)));
        m_Seen.append(r);
        if (m_Handler) m_Handler(s, r);
      });
    }
  });
}

CLocalService::~CLocalService() { m_Server.close(); }

// extraHeaders must end each header with CRLF, since the blank line follows directly.
void CLocalService::Answer(QTcpSocket* s, int status, const QByteArray& body, const QByteArray& extraHeaders) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/javascript\r\n" +
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
                   "\r\n" + body;
  s->write(out);
  s->disconnectFromHost();
}

QByteArray CLocalService::Quote(const QString& text) {
  QByteArray out = "\"";
  for (const char c : text.toUtf8()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// "< _p_ 3 > a." becomes "<_P_ 3 > A ." in one segment; text before the first marker forms a
// segment of its own.
QByteArray CLocalService::GoodReply(const QString& q) {
  QString t = q.toUpper();
  t.replace("< _P_", "<_P_");
  t.replace(".", " .");
  QStringList segments;
  int at = 0;
  while (at < t.size()) {
    // Searching from at + 1 steps over the marker that opens the current segment.
    int next = t.indexOf("<_P_", at + 1);
    if (next < 0) next = t.size();
    segments << t.mid(at, next - at);
    at = next;
  }
  QByteArray body = "[[";
  for (int i = 0; i < segments.size(); ++i) {
    if (i) body += ",";
    body += "[" + Quote(segments[i]) + "," + Quote(q) + ",null,null,1]";
  }
  return body + "],null,\"en\"]";
}

namespace {
QString g_OptionFile;
}

void EnsureAppAndOptions() {
  // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "translator-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  static QTemporaryDir dir;
  static bool once = [] {
    QDir(dir.path()).mkpath("Usr");
    NmTranslator::SetHttpLibraryFolder(QStringLiteral(TELLIMOR_APP_DIR));
    g_OptionFile = dir.path() + "/Usr/CfgApp";
    return NmOption::InitializeOption(g_OptionFile.toUtf8().constData()) == 0;
  }();
  (void)once;
}

void ResetOptions() {
  EnsureAppAndOptions();
  NmOption::InitializeOption(g_OptionFile.toUtf8().constData());
}

void ConfigureService(const QString& baseUrl, int timeoutMs, const char* host, const char* referer) {
  // A fresh option manager: a key that this call does not give is missing, whatever an earlier
  // call set.
  ResetOptions();
  g_pOption->iSetText("Translate/Service Url", baseUrl.toUtf8().constData());
  g_pOption->iSetInt("Translate/Timeout Ms", timeoutMs);
  if (host) g_pOption->iSetText("Translate/Host", host);
  if (referer) g_pOption->iSetText("Translate/Referer", referer);
}

void DripForever(QTcpSocket* s) {
  const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n[[[\"";
  auto at = std::make_shared<int>(0);
  // Owned by the socket, so the dripping ends when the socket is deleted.
  auto* timer = new QTimer(s);
  QObject::connect(timer, &QTimer::timeout, s, [s, head, at] {
    s->write(*at < head.size() ? head.mid(*at, 1) : QByteArray("a"));
    ++*at;
  });
  timer->start(1000);
  s->write(head.left(1));
  ++*at;
}

}  // namespace NmTransTest
