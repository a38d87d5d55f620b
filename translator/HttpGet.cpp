// libtellimorhttp.so: the translator's GET over QNetworkAccessManager.
#include "translator/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <type_traits>

namespace {

// Blocks the caller in a local event loop until the reply finishes or is aborted for its size, the
// deadline or a cancel. Other events of the thread still run meanwhile, so the caller can be
// re-entered.
void Get(QObject* owner, const NmTranslator::SHttpGetRequest& in, NmTranslator::SHttpGetReply* out) {
  // The manager is kept as a child of the owner, so later calls reuse it and it is deleted with
  // the owner.
  QNetworkAccessManager* manager = owner->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
  if (!manager) manager = new QNetworkAccessManager(owner);

  QNetworkRequest request(in.url);
  for (const auto& h : in.headers) request.setRawHeader(h.first, h.second);
  // A redirect is not followed; its 3xx status is returned to the caller.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  QEventLoop loop;
  QNetworkReply* reply = manager->get(request);
  QByteArray& body = out->body;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    // The check comes after the append, so the body can end up longer than maxBytes; tooLarge
    // tells the caller so.
    if (body.size() > in.maxBytes && !out->tooLarge) {
      out->tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    out->timedOut = true;
    reply->abort();
  });
  // This limits the whole request, not the gaps between data. A value of zero or less fires as
  // soon as the loop runs.
  timer.start(in.timeoutMs > 0 ? in.timeoutMs : 0);
  // The caller's cancel flag is looked at a few times a second.
  QTimer poll;
  if (in.cancel) {
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!in.cancel->load() || out->cancelled) return;
      out->cancelled = true;
      reply->abort();
    });
    poll.start(50);
  }
  if (in.cancel && in.cancel->load()) {
    out->cancelled = true;
    reply->abort();
  }
  // An abort just above has already finished the reply and sent its signal; entering the loop then
  // would wait for a quit that had passed.
  if (!reply->isFinished()) loop.exec();
  timer.stop();
  poll.stop();
  // An aborted reply is closed: nothing is left to read.
  if (!out->tooLarge && !out->timedOut && !out->cancelled) body += reply->readAll();
  // The handlers refer to locals of this function, so they are cut off before the reply is
  // deleted.
  reply->disconnect(&loop);

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  out->status = status.isValid() ? status.toInt() : 0;
  // Also true after an abort from here, so the three flags tell the caller the cause.
  out->failed = reply->error() != QNetworkReply::NoError;
  if (out->failed) out->errorText = reply->errorString();
  delete reply;
}

}  // namespace

// C linkage and default visibility keep the symbol findable by its plain name. With a null
// argument nothing is sent and the reply stays untouched.
extern "C" __attribute__((visibility("default"))) void TellimorHttpGet(QObject* owner,
                                                                       const NmTranslator::SHttpGetRequest* request,
                                                                       NmTranslator::SHttpGetReply* reply) {
  if (!owner || !request || !reply) return;
  Get(owner, *request, reply);
}

static_assert(std::is_same<decltype(&TellimorHttpGet), NmTranslator::FnHttpGet>::value,
              "the entry and its callers' type differ");
