// One text sent to the translation service as an HTTP GET; the reply read back as the text.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <string>

namespace NmTranslator {

// The folder of the HTTP object that the requests run through; empty: the library folder.
// Forgets the object found before, so that the next request looks again.
void SetHttpLibraryFolder(const QString& folder);

class CTranslator : public QObject {
  Q_OBJECT

 public:
  // How the last request ended.
  enum EnRequestEnd {
    kEnd_Ok = 0,        // a reply came (readable or not)
    kEnd_Refused = 1,   // the service answered with an HTTP error, or the reply was too large
    kEnd_Network = 2,   // no reply: timed out, failed at the network level, cancelled, or no
                        // service or HTTP object to send it with
  };

  explicit CTranslator(QObject* parent = nullptr);
  ~CTranslator() override;

  int aSetLang(const char* src, const char* dst);
  // Later requests wait for their reply at most until the deadline (none: the configured
  // timeout each), and end soon once *cancel is true (null: never).
  void SetRun(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel);
  // Always 0; *out is the translation in UTF-8, without control characters, empty when none was
  // obtained. It stays valid until the next call.
  int aTransText(const char* text, const char** out);
  // The translation held in a reply body; empty when the body is not a readable array literal.
  QString aParseReply(const QByteArray& body);

  // The query value of a text: "//" sent as "/", then every byte but letters, digits and "-._~"
  // percent-encoded.
  static QByteArray EncodeQueryText(const char* text);

  EnRequestEnd LastEnd() const { return m_LastEnd; }

 private:
  QString aRequest(const QByteArray& encodedText);

  QString m_SrcLang;
  QString m_DstLang;
  std::string m_LastResult;
  bool m_bDeadline = false;
  std::chrono::steady_clock::time_point m_Deadline;
  const std::atomic<bool>* m_pCancel = nullptr;
  EnRequestEnd m_LastEnd = kEnd_Ok;
};

}  // namespace NmTranslator
