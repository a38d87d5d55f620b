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

// Stands in a string where its bytes did not decode cleanly (invalid UTF-8, a lone surrogate
// escape). It is a non-character, and the reader drops the non-characters that a reply holds, so
// it never stands for a character of the reply.
constexpr ushort kUndecodable = 0xFFFF;

struct SLitValue;

// An element of an array that is not a hole, with its index.
struct SLitItem {
  int index;
  std::shared_ptr<SLitValue> value;
};

struct SLitValue {
  enum EnKind { kHole, kNull, kBool, kNumber, kString, kArray } kind = kHole;
  bool b = false;
  double number = 0;
  QString text;
  // The elements that are not holes, in order; holes take no node.
  QVector<SLitItem> items;
  // The number of elements, holes counted.
  int size = 0;
  // The element at the index; null for a hole or an index out of range.
  const SLitValue* At(int index) const;
};

enum EnReplyResult { kReply_Ok = 0, kReply_NotArray = 1, kReply_TooLarge = 2 };

// Parses the whole body as one array literal, white space allowed around tokens. Strings are
// decoded strictly: kUndecodable stands where that failed, and non-characters are dropped.
EnReplyResult ParseArrayLiteral(const QByteArray& body, SLitValue* out);

// The translation in the reply: the texts at element 0 of every segment of element 0, joined.
// Empty when element 0 is not an array.
EnReplyResult ReadTranslation(const QByteArray& body, QString* out);

}  // namespace NmTranslator
