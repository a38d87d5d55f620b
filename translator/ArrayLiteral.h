// The translation service's reply read as data: an array literal of nested arrays, double-quoted
// strings with JSON escapes, numbers, true, false, null and empty elements between commas.
// Nothing in it is ever run.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

namespace NmTranslator {

constexpr int kReplyMaxBytes = 1024 * 1024;
constexpr int kReplyMaxDepth = 64;

struct SLitValue {
  enum EnKind { kHole, kNull, kBool, kNumber, kString, kArray } kind = kHole;
  bool b = false;
  double number = 0;
  QString text;
  QVector<std::shared_ptr<SLitValue>> items;
};

enum EnReplyResult { kReply_Ok = 0, kReply_NotArray = 1, kReply_TooLarge = 2 };

// Parses the whole body as one array literal, white space allowed around tokens.
EnReplyResult ParseArrayLiteral(const QByteArray& body, SLitValue* out);

// The translation in the reply: the texts at element 0 of every segment of element 0, joined.
// Empty when element 0 is not an array.
EnReplyResult ReadTranslation(const QByteArray& body, QString* out);

}  // namespace NmTranslator
