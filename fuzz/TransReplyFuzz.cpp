// The translation service's reply read through the array-literal reader: any bytes give a
// result without a crash, and the text of a readable reply is valid UTF-16.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "translator/ArrayLiteral.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QString text;
  const NmTranslator::EnReplyResult r = NmTranslator::ReadTranslation(body, &text);
  if (r != NmTranslator::kReply_Ok && !text.isEmpty()) __builtin_trap();
  if (r == NmTranslator::kReply_Ok) {
    // by length: the QByteArray overload stops at the first NUL
    const QByteArray utf8 = text.toUtf8();
    if (QString::fromUtf8(utf8.constData(), utf8.size()) != text) __builtin_trap();
  }
  return 0;
}
