// JSON text to element tree: the whole input is scanned into tokens, then parsed.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "options/json/JsonElements.h"

namespace json {

class Reader {
 public:
  // Nesting of objects and arrays deeper than this is refused.
  enum { kMaxDepth = 64 };

  struct Location {
    unsigned int m_nLine = 0;        // 0-based
    unsigned int m_nLineOffset = 0;  // bytes into the line
    unsigned int m_nDocOffset = 0;   // bytes into the document
  };

  class ScanException : public Exception {
   public:
    ScanException(const std::string& message, const Location& where)
        : Exception(message), m_locError(where) {}
    Location m_locError;
  };

  class ParseException : public Exception {
   public:
    ParseException(const std::string& message, const Location& begin, const Location& end)
        : Exception(message), m_locTokenBegin(begin), m_locTokenEnd(end) {}
    Location m_locTokenBegin;
    Location m_locTokenEnd;
  };

  // Reads one complete value. After an exception the element keeps what was built before it.
  static void Read(UnknownElement& element, std::istream& istr);

 private:
  struct Token {
    enum Type {
      TOKEN_OBJECT_BEGIN,
      TOKEN_OBJECT_END,
      TOKEN_ARRAY_BEGIN,
      TOKEN_ARRAY_END,
      TOKEN_NEXT_ELEMENT,
      TOKEN_MEMBER_ASSIGN,
      TOKEN_STRING,
      TOKEN_NUMBER,
      TOKEN_BOOLEAN,
      TOKEN_NULL
    };
    Type nType;
    std::string sValue;
    Location locBegin;
    Location locEnd;
  };
  typedef std::vector<Token> Tokens;

  class InputStream;
  class TokenStream;

  static void Scan(Tokens& tokens, InputStream& inputStream);
  static void EatWhiteSpace(InputStream& inputStream);
  static std::string MatchString(InputStream& inputStream);
  static std::string MatchNumber(InputStream& inputStream);
  static void MatchExpectedString(const std::string& expected, InputStream& inputStream);

  void Parse(UnknownElement& element, TokenStream& tokenStream);
  void Parse(Object& object, TokenStream& tokenStream);
  void Parse(Array& array, TokenStream& tokenStream);
  void Parse(String& string, TokenStream& tokenStream);
  void Parse(Number& number, TokenStream& tokenStream);
  void Parse(Boolean& boolean, TokenStream& tokenStream);
  void Parse(Null& null, TokenStream& tokenStream);

  static const std::string& MatchExpectedToken(Token::Type nExpected, TokenStream& tokenStream);

  int m_nDepth = 0;
};

}  // namespace json
