#include "translator/Translator.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "base/DbgGlobal.h"
#include "translator/ArrayLiteral.h"
#include "translator/ServiceConfig.h"

namespace NmTranslator {

namespace {

const char kFunc[] = "NmTranslator::CTranslator::aTransText";

void Trace(const char* what, const QByteArray& payload) {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Trn, 1, kFunc, "%s", what);
  if (NmDbg::IDbgLog* log = NmDbg::CurrentDbgLog()) {
    if (log->IsEnabled(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Trn)) log->LogText((payload + "\n").constData());
  }
}

}  // namespace

CTranslator::CTranslator(QObject* parent) : QObject(parent), m_pNetMgr(new QNetworkAccessManager(this)) {
  connect(m_pNetMgr, &QNetworkAccessManager::finished, this, &CTranslator::mTrans_finished);
}

CTranslator::~CTranslator() = default;

void CTranslator::mTrans_finished(QNetworkReply*) {}

int CTranslator::aSetLang(const char* src, const char* dst) {
  m_SrcLang = QString::fromLatin1(src ? src : "");
  m_DstLang = QString::fromLatin1(dst ? dst : "");
  return 0;
}

QByteArray CTranslator::EncodeQueryText(const char* text) {
  QByteArray raw(text ? text : "");
  QByteArray slashes;
  slashes.reserve(raw.size());
  for (int i = 0; i < raw.size(); ++i) {
    slashes.append(raw[i]);
    if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/') ++i;
  }
  return slashes.toPercentEncoding();
}

QString CTranslator::aParseReply(const QByteArray& body) {
  QString text;
  switch (ReadTranslation(body, &text)) {
    case kReply_Ok:
      break;
    case kReply_TooLarge:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation reply is larger than %d bytes.\n",
             kReplyMaxBytes);
      break;
    case kReply_NotArray:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation reply is not an array literal.\n");
      break;
  }
  return text;
}

QString CTranslator::aRequest(const QByteArray& encodedText) {
  SServiceConfig cfg;
  if (!ReadServiceConfig(&cfg)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation service not configured.\n");
    return QString();
  }
  QEventLoop loop;
  const QString query = QString("t?client=t") + QString("&sl=%1").arg(m_SrcLang) +
                        QString("&tl=%1").arg(m_DstLang) + "&hl=en&sc=2" + "&ie=UTF-8&oe=UTF-8" +
                        "&prev=btn&ssel=3&tsel=3" + QString("&q=%1").arg(QString::fromLatin1(encodedText));
  const QString urlText = cfg.baseUrl + "/translate_a/" + query;
  Trace("before encoded:\n", urlText.toUtf8());
  const QUrl url(urlText, QUrl::TolerantMode);
  Trace("send:\n", url.query(QUrl::FullyEncoded).toUtf8());

  QNetworkRequest request(url);
  request.setRawHeader("Accept", "text/html,application/xhtml+xml, application/xml;q=0.9,*/*;q=0.8");
  request.setRawHeader("Accept-Encoding", "tgzip, deflate");
  request.setRawHeader("Accept-Language", "zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3");
  request.setRawHeader("Connection", "keep-alive");
  request.setRawHeader("Host", cfg.host);
  request.setRawHeader("Referer", cfg.referer);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  QNetworkReply* reply = m_pNetMgr->get(request);
  QByteArray body;
  bool tooLarge = false;
  bool timedOut = false;
  connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    if (body.size() > kReplyMaxBytes && !tooLarge) {
      tooLarge = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  timer.start(cfg.timeoutMs);
  if (!reply->isFinished()) loop.exec();
  timer.stop();
  if (!tooLarge) body += reply->readAll();
  reply->disconnect(&loop);

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QNetworkReply::NetworkError error = reply->error();
  const QString errorText = reply->errorString();
  delete reply;
  if (timedOut) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation request timed out after %d ms.\n",
           cfg.timeoutMs);
    return QString();
  }
  if (tooLarge) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation reply is larger than %d bytes.\n",
           kReplyMaxBytes);
    return QString();
  }
  if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation service answered HTTP %d.\n",
           status.toInt());
    return QString();
  }
  if (error != QNetworkReply::NoError) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "%s\n", errorText.toUtf8().constData());
    return QString();
  }
  Trace("get all reply:\n", body);
  return aParseReply(body);
}

int CTranslator::aTransText(const char* text, const char** out) {
  Trace("original text:\n", QByteArray(text ? text : ""));
  QString result = aRequest(EncodeQueryText(text));
  Trace("parsed:\n", result.toUtf8());
  m_LastResult = result.toUtf8().replace("%3D", "=").toStdString();
  if (out) *out = m_LastResult.c_str();
  return 0;
}

}  // namespace NmTranslator
