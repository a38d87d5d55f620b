// One text sent to the translation service as an HTTP GET; the reply read back as the text.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <string>

namespace NmTranslator {

// The folder of the HTTP object that the requests run through; empty: the library folder.
// Forgets the object found before, so that the next request looks again.
void SetHttpLibraryFolder(const QString& folder);

class CTranslator : public QObject {
  Q_OBJECT

 public:
  explicit CTranslator(QObject* parent = nullptr);
  ~CTranslator() override;

  int aSetLang(const char* src, const char* dst);
  // Always 0; *out is the translation in UTF-8, empty when none was obtained. It stays valid
  // until the next call.
  int aTransText(const char* text, const char** out);
  // The translation held in a reply body; empty when the body is not a readable array literal.
  QString aParseReply(const QByteArray& body);

  // The query value of a text: "//" sent as "/", then every byte but letters, digits and "-._~"
  // percent-encoded.
  static QByteArray EncodeQueryText(const char* text);

 private:
  QString aRequest(const QByteArray& encodedText);

  QString m_SrcLang;
  QString m_DstLang;
  std::string m_LastResult;
};

}  // namespace NmTranslator
