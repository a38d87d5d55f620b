/*
 * Sends one text to the configured translation service as an HTTP GET and hands the translation
 * back as UTF-8. aTransText encodes the text, aRequest builds the URL and runs it through an entry
 * loaded from a separate library, and aParseReply reads the body. aSetLang has to come before a
 * request, since the URL takes both languages from it; SetRun is needed only for a deadline or a
 * cancel flag. A request that fails gives an empty text, and LastEnd then tells a refusal from a
 * missing reply. The loaded entry is shared by the whole process behind a mutex.
 */
#include "translator/Translator.h"

#include <QUrl>
#include <mutex>
#include <string>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformLibrary.h"
#include "translator/ArrayLiteral.h"
#include "translator/HttpGet.h"
#include "translator/LogExcerpt.h"
#include "translator/ServiceConfig.h"
#include "translator/TransText.h"

namespace NmTranslator {

namespace {

const char kFunc[] = "NmTranslator::CTranslator::aTransText";

// One labelled line: the step, the payload's length and its beginning.
void Trace(const char* what, const QByteArray& payload) {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Trn, 1, kFunc, "%s (%d bytes): %s\n", what, payload.size(),
         LogExcerpt(payload).constData());
}

// The HTTP object, opened at the first request and kept for the process.
std::mutex g_httpMutex;
QString g_httpFolder;  // empty: the library folder
FnHttpGet g_httpGet = nullptr;

// Only success is remembered: after a failed load or a missing entry the next request tries again.
// The handle is not freed on success, because the cached pointer leads into the loaded library.
FnHttpGet HttpGetEntry() {
  std::lock_guard<std::mutex> lock(g_httpMutex);
  if (g_httpGet) return g_httpGet;
  QString folder = g_httpFolder.isEmpty() ? GetDllDir() : g_httpFolder;
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  const std::string path = (folder + QStringLiteral(TELLIMOR_HTTP_FILE)).toStdString();
  void* handle = NmPlatform::LoadLibraryFile(path);
  if (!handle) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Cannot load %s: %s\n", path.c_str(),
           NmPlatform::LastLibraryError().c_str());
    return nullptr;
  }
  void* entry = NmPlatform::LibrarySymbol(handle, kHttpGetEntry);
  if (!entry) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "%s has no entry %s: %s\n", path.c_str(),
           kHttpGetEntry, NmPlatform::LastLibraryError().c_str());
    NmPlatform::FreeLibraryFile(handle);
    return nullptr;
  }
  g_httpGet = reinterpret_cast<FnHttpGet>(entry);
  return g_httpGet;
}

}  // namespace

void SetHttpLibraryFolder(const QString& folder) {
  std::lock_guard<std::mutex> lock(g_httpMutex);
  g_httpFolder = folder;
  g_httpGet = nullptr;
}

CTranslator::CTranslator(QObject* parent) : QObject(parent) {}

CTranslator::~CTranslator() = default;

// The deadline and the flag hold for every later request until another call replaces them. The
// flag is kept as a pointer and read during requests, so it must outlive them.
void CTranslator::SetRun(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
  m_bDeadline = true;
  m_Deadline = deadline;
  m_pCancel = cancel;
}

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
    // Skips the second slash of each pair, so "a//b" becomes "a/b" and "a////b" becomes "a//b".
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
  // Assumes no reply from the start, so that the early returns below need not set it.
  m_LastEnd = kEnd_Network;
  SServiceConfig cfg;
  if (!ReadServiceConfig(&cfg)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation service not configured.\n");
    return QString();
  }
  int timeoutMs = cfg.timeoutMs;
  if (m_bDeadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_Deadline -
                                                                            std::chrono::steady_clock::now()).count();
    // The shorter wait wins: with 20000 ms configured and 3000 left, the request waits 3000. A
    // deadline already passed gives 0, which ends the request below before anything is sent.
    // Comparing before the cast keeps a distant deadline from overflowing the int.
    if (left < timeoutMs) timeoutMs = static_cast<int>(left < 0 ? 0 : left);
  }
  // Tested before the timeout, so a cancelled run whose deadline has also passed is logged as
  // cancelled.
  if (m_pCancel && m_pCancel->load()) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation cancelled.\n");
    return QString();
  }
  if (timeoutMs <= 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation request timed out after %d ms.\n",
           cfg.timeoutMs);
    return QString();
  }
  const QString query = QString("t?client=t") + QString("&sl=%1").arg(m_SrcLang) +
                        QString("&tl=%1").arg(m_DstLang) + "&hl=en&sc=2" + "&ie=UTF-8&oe=UTF-8" +
                        "&prev=btn&ssel=3&tsel=3" + QString("&q=%1").arg(QString::fromLatin1(encodedText));
  const QString urlText = cfg.baseUrl + "/translate_a/" + query;
  Trace("before encoded", urlText.toUtf8());
  const QUrl url(urlText, QUrl::TolerantMode);
  Trace("send", url.query(QUrl::FullyEncoded).toUtf8());

  SHttpGetRequest request;
  request.url = url;
  request.headers = {
      {"Accept", "text/html,application/xhtml+xml, application/xml;q=0.9,*/*;q=0.8"},
      {"Accept-Encoding", "tgzip, deflate"},
      {"Accept-Language", "zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3"},
      {"Connection", "keep-alive"},
      {"Host", cfg.host},
      {"Referer", cfg.referer},
  };
  request.timeoutMs = timeoutMs;
  request.maxBytes = kReplyMaxBytes;
  request.cancel = m_pCancel;
  const FnHttpGet get = HttpGetEntry();
  if (!get) return QString();
  // The call below runs a local event loop, so timers and slots of this thread can run before it
  // returns. Passing this translator as the owner lets its later requests reuse one access
  // manager.
  SHttpGetReply reply;
  get(this, &request, &reply);
  const QByteArray& body = reply.body;
  if (reply.cancelled) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation cancelled.\n");
    return QString();
  }
  if (reply.timedOut) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation request timed out after %d ms.\n",
           cfg.timeoutMs);
    return QString();
  }
  // From here an ending counts as the service's answer, unless the failed case below sets it back.
  m_LastEnd = kEnd_Refused;
  if (reply.tooLarge) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation reply is larger than %d bytes.\n",
           kReplyMaxBytes);
    return QString();
  }
  // Tested before the failed flag, because Qt reports an HTTP error such as 404 as a network error
  // too; this order makes it end as kEnd_Refused. Status 0 passes on to the next test.
  if (reply.status != 0 && (reply.status < 200 || reply.status > 299)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "Translation service answered HTTP %d.\n",
           reply.status);
    return QString();
  }
  if (reply.failed) {
    // no reply, or one cut short
    m_LastEnd = kEnd_Network;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 1, kFunc, "%s\n", reply.errorText.toUtf8().constData());
    return QString();
  }
  // Set before the body is parsed, so kEnd_Ok does not promise a translation; a caller has to look
  // at the text as well.
  m_LastEnd = kEnd_Ok;
  Trace("get all reply", body);
  return aParseReply(body);
}

int CTranslator::aTransText(const char* text, const char** out) {
  Trace("original text", QByteArray(text ? text : ""));
  // a control character (a NUL above all) would cut or spoil the text handed out
  const QString result = DropControls(aRequest(EncodeQueryText(text)));
  Trace("parsed", result.toUtf8());
  // The member owns the bytes that *out points to; a local string would be gone on return. A "%3D"
  // left in the translation is turned back into "=", so "a%3Db" is handed out as "a=b".
  m_LastResult = result.toUtf8().replace("%3D", "=").toStdString();
  if (out) *out = m_LastResult.c_str();
  return 0;
}

}  // namespace NmTranslator
