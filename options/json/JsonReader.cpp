/*
 * Turns JSON text into an element tree in two passes. Scan reads the stream to its end and cuts it
 * into tokens with begin and end positions; the Parse overloads then walk that list by recursive
 * descent and fill the caller's element in place. Because scanning finishes first, a bad character
 * raises ScanException before the element is touched, while an error of grammar raises
 * ParseException with the tree partly built. The parsers share one token cursor and the depth
 * count of a Reader that Read creates afresh for each call.
 */
#include "options/json/JsonReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/PlatformNumber.h"

namespace json {

// Counts lines and bytes as they are consumed. Consumption has to go through Get, or the positions
// in tokens and errors drift away from the text.
class Reader::InputStream {
 public:
  explicit InputStream(std::istream& istr) : m_iStr(istr) {}

  // The int result keeps bytes 128 to 255 positive and so distinct from the end marker.
  int Peek() { return m_iStr.peek(); }
  bool EOS() { return m_iStr.peek() == std::char_traits<char>::eof(); }

  char Get() {
    const char c = static_cast<char>(m_iStr.get());
    ++m_Location.m_nDocOffset;
    if (c == '\n') {
      ++m_Location.m_nLine;
      m_Location.m_nLineOffset = 0;
    } else {
      ++m_Location.m_nLineOffset;
    }
    return c;
  }

  const Location& GetLocation() const { return m_Location; }

 private:
  std::istream& m_iStr;
  Location m_Location;
};

// A forward cursor over the finished token list. It holds a reference and an iterator, so the
// vector must outlive it and must not change meanwhile. Peek and Get dereference the iterator and
// need EOS to be false.
class Reader::TokenStream {
 public:
  explicit TokenStream(const Tokens& tokens) : m_Tokens(tokens), m_itCurrent(tokens.begin()) {}
  const Token& Peek() const { return *m_itCurrent; }
  const Token& Get() { return *m_itCurrent++; }
  bool EOS() const { return m_itCurrent == m_Tokens.end(); }

 private:
  const Tokens& m_Tokens;
  Tokens::const_iterator m_itCurrent;
};

namespace {

bool IsJsonSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strchr also finds the terminating zero of its list, hence the separate test for a zero byte. The
// range test keeps out the end marker and bytes above 127.
bool IsNumberByte(int c) {
  return c >= 0 && c < 128 && std::strchr("0123456789.eE-+", c) != nullptr && c != 0;
}

}  // namespace

void Reader::Read(UnknownElement& element, std::istream& istr) {
  Reader reader;

  Tokens tokens;
  InputStream inputStream(istr);
  Scan(tokens, inputStream);

  TokenStream tokenStream(tokens);
  reader.Parse(element, tokenStream);

  // One value has to use up the tokens: for the input 1 2 the element already holds 1 when the 2
  // is refused here.
  if (!tokenStream.EOS()) {
    const Token& token = tokenStream.Peek();
    throw ParseException("Expected End of token stream; found " + token.sValue, token.locBegin, token.locEnd);
  }
}

// Each turn picks the token kind from a peeked byte without consuming it, so the Match helpers see
// their token whole. Empty or blank input gives an empty list, which Parse then refuses.
void Reader::Scan(Tokens& tokens, InputStream& inputStream) {
  for (;;) {
    EatWhiteSpace(inputStream);
    if (inputStream.EOS()) break;

    Token token;
    token.locBegin = inputStream.GetLocation();

    const int c = inputStream.Peek();
    switch (c) {
      case '{':
        token.sValue = inputStream.Get();
        token.nType = Token::TOKEN_OBJECT_BEGIN;
        break;
      case '}':
        token.sValue = inputStream.Get();
        token.nType = Token::TOKEN_OBJECT_END;
        break;
      case '[':
        token.sValue = inputStream.Get();
        token.nType = Token::TOKEN_ARRAY_BEGIN;
        break;
      case ']':
        token.sValue = inputStream.Get();
        token.nType = Token::TOKEN_ARRAY_END;
        break;
      case ',':
        token.sValue = inputStream.Get();
        token.nType = Token::TOKEN_NEXT_ELEMENT;
        break;
      case ':':
        token.sValue = inputStream.Get();
        token.nType = Token::TOKEN_MEMBER_ASSIGN;
        break;
      case '"':
        token.sValue = MatchString(inputStream);
        token.nType = Token::TOKEN_STRING;
        break;
      // A number opens with a minus or a digit. Texts such as +1 or .5 go to the default branch,
      // although those characters are accepted further inside a number.
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        token.sValue = MatchNumber(inputStream);
        token.nType = Token::TOKEN_NUMBER;
        break;
      // No separator is demanded after a word: truefalse scans as two tokens, and the parser
      // refuses the pair.
      case 't':
        token.sValue = "true";
        MatchExpectedString(token.sValue, inputStream);
        token.nType = Token::TOKEN_BOOLEAN;
        break;
      case 'f':
        token.sValue = "false";
        MatchExpectedString(token.sValue, inputStream);
        token.nType = Token::TOKEN_BOOLEAN;
        break;
      case 'n':
        token.sValue = "null";
        MatchExpectedString(token.sValue, inputStream);
        token.nType = Token::TOKEN_NULL;
        break;
      default:
        throw ScanException(std::string("Unexpected character in stream: ") + static_cast<char>(c),
                            inputStream.GetLocation());
    }

    token.locEnd = inputStream.GetLocation();
    tokens.push_back(token);
  }
}

void Reader::EatWhiteSpace(InputStream& inputStream) {
  while (!inputStream.EOS() && IsJsonSpace(inputStream.Peek())) inputStream.Get();
}

// Consumes byte by byte, so the error position is that of the first differing byte: for nul1 it is
// three bytes past the n. End of input counts as a mismatch.
void Reader::MatchExpectedString(const std::string& expected, InputStream& inputStream) {
  for (char c : expected) {
    if (inputStream.EOS() || inputStream.Peek() != static_cast<unsigned char>(c))
      throw ScanException("Expected string: " + expected, inputStream.GetLocation());
    inputStream.Get();
  }
}

std::string Reader::MatchString(InputStream& inputStream) {
  MatchExpectedString("\"", inputStream);

  std::string string;
  while (!inputStream.EOS() && inputStream.Peek() != '"') {
    char c = inputStream.Get();
    // A backslash as the very last byte is stored as plain text; the loop then ends and the
    // missing closing quote raises the error.
    if (c == '\\' && !inputStream.EOS()) {
      c = inputStream.Get();
      switch (c) {
        case '/':
          string.push_back('/');
          break;
        case '"':
          string.push_back('"');
          break;
        case '\\':
          string.push_back('\\');
          break;
        case 'b':
          string.push_back('\b');
          break;
        case 'f':
          string.push_back('\f');
          break;
        case 'n':
          string.push_back('\n');
          break;
        case 'r':
          string.push_back('\r');
          break;
        case 't':
          string.push_back('\t');
          break;
        default:
          throw ScanException(std::string("Unrecognized escape sequence found in string: \\") + c,
                              inputStream.GetLocation());
      }
    } else {
      string.push_back(c);
    }
  }

  // The loop also stops at end of input, so this match is what tells a closed string from an
  // unterminated one.
  MatchExpectedString("\"", inputStream);
  return string;
}

// Collects greedily without judging the form, so 1.2.3 becomes one token that Parse(Number) has to
// refuse. Scan has already seen a minus or a digit, so the result is not empty.
std::string Reader::MatchNumber(InputStream& inputStream) {
  std::string number;
  while (!inputStream.EOS() && IsNumberByte(inputStream.Peek())) number.push_back(inputStream.Get());
  return number;
}

// Takes one token and then checks its kind, so the cursor has moved even when the check fails. The
// returned reference points into the vector held by Read and stays valid for the whole parse. At
// the end there is no token to give a position, so the error carries zeros.
const std::string& Reader::MatchExpectedToken(Token::Type nExpected, TokenStream& tokenStream) {
  if (tokenStream.EOS()) throw ParseException("Unexpected End of token stream", Location(), Location());

  const Token& token = tokenStream.Get();
  if (token.nType != nExpected)
    throw ParseException("Unexpected token: " + token.sValue, token.locBegin, token.locEnd);
  return token.sValue;
}

// Chooses by the first token but leaves it in place, since the chosen overload matches it again. A
// comma, colon or closing bracket cannot start a value; this is also how [1,] is refused.
void Reader::Parse(UnknownElement& element, TokenStream& tokenStream) {
  if (tokenStream.EOS()) throw ParseException("Unexpected end of token stream", Location(), Location());

  const Token& token = tokenStream.Peek();
  switch (token.nType) {
    case Token::TOKEN_OBJECT_BEGIN:
      Parse(element.AsMutable<Object>(), tokenStream);
      break;
    case Token::TOKEN_ARRAY_BEGIN:
      Parse(element.AsMutable<Array>(), tokenStream);
      break;
    case Token::TOKEN_STRING:
      Parse(element.AsMutable<String>(), tokenStream);
      break;
    case Token::TOKEN_NUMBER:
      Parse(element.AsMutable<Number>(), tokenStream);
      break;
    case Token::TOKEN_BOOLEAN:
      Parse(element.AsMutable<Boolean>(), tokenStream);
      break;
    case Token::TOKEN_NULL:
      Parse(element.AsMutable<Null>(), tokenStream);
      break;
    default:
      throw ParseException("Unexpected token: " + token.sValue, token.locBegin, token.locEnd);
  }
}

// Nested values come back here through Parse(UnknownElement), and the depth count bounds that
// recursion: the 64th open level is accepted, the 65th throws. The count is lowered on success
// alone, which is enough because the Reader does not outlive a failed Read.
void Reader::Parse(Object& object, TokenStream& tokenStream) {
  const Token& begin = tokenStream.Peek();
  if (++m_nDepth > kMaxDepth)
    throw ParseException("Nesting deeper than 64 levels", begin.locBegin, begin.locEnd);
  MatchExpectedToken(Token::TOKEN_OBJECT_BEGIN, tokenStream);

  bool bContinue = !tokenStream.EOS() && tokenStream.Peek().nType != Token::TOKEN_OBJECT_END;
  while (bContinue) {
    Object::Member member;

    // Kept for the duplicate error, which is raised after the value is parsed, when the cursor is
    // past the name. It is null only at end of input, and then the next line throws before it is
    // used.
    const Token* nameToken = tokenStream.EOS() ? nullptr : &tokenStream.Peek();
    member.name = MatchExpectedToken(Token::TOKEN_STRING, tokenStream);
    MatchExpectedToken(Token::TOKEN_MEMBER_ASSIGN, tokenStream);
    Parse(member.element, tokenStream);

    // A repeated name is refused rather than overwritten. The member is inserted once its value is
    // complete, so one whose value fails does not enter the object.
    if (object.Find(member.name) != object.End())
      throw ParseException("Duplicate object member token: " + member.name, nameToken->locBegin,
                           nameToken->locEnd);
    object.Insert(member);

    // A comma commits the loop to another member, so {"a":1,} fails at the closing brace, where a
    // name is demanded.
    bContinue = !tokenStream.EOS() && tokenStream.Peek().nType == Token::TOKEN_NEXT_ELEMENT;
    if (bContinue) MatchExpectedToken(Token::TOKEN_NEXT_ELEMENT, tokenStream);
  }

  MatchExpectedToken(Token::TOKEN_OBJECT_END, tokenStream);
  --m_nDepth;
}

// Shares the depth count with objects, so mixed nesting adds up: [{ takes two levels.
void Reader::Parse(Array& array, TokenStream& tokenStream) {
  const Token& begin = tokenStream.Peek();
  if (++m_nDepth > kMaxDepth)
    throw ParseException("Nesting deeper than 64 levels", begin.locBegin, begin.locEnd);
  MatchExpectedToken(Token::TOKEN_ARRAY_BEGIN, tokenStream);

  bool bContinue = !tokenStream.EOS() && tokenStream.Peek().nType != Token::TOKEN_ARRAY_END;
  while (bContinue) {
    // The element enters the array before its value is parsed.
    Array::iterator it = array.Insert(UnknownElement());
    // Parsing through the iterator fills the stored element itself. After an error the array
    // therefore keeps this last element, perhaps without a value.
    Parse(*it, tokenStream);

    bContinue = !tokenStream.EOS() && tokenStream.Peek().nType == Token::TOKEN_NEXT_ELEMENT;
    if (bContinue) MatchExpectedToken(Token::TOKEN_NEXT_ELEMENT, tokenStream);
  }

  MatchExpectedToken(Token::TOKEN_ARRAY_END, tokenStream);
  --m_nDepth;
}

void Reader::Parse(String& string, TokenStream& tokenStream) {
  string = MatchExpectedToken(Token::TOKEN_STRING, tokenStream);
}

void Reader::Parse(Number& number, TokenStream& tokenStream) {
  // Peeked before it is matched, so that its position is at hand for the errors below.
  const Token& token = tokenStream.Peek();
  const std::string& text = MatchExpectedToken(Token::TOKEN_NUMBER, tokenStream);

  // Decimal conversion in the C locale, whatever the process locale says.
  const char* begin = text.c_str();
  const char* end = nullptr;
  double value = 0.0;
  const int err = NmPlatform::ParseDoubleC(begin, &end, &value);
  if (end == begin)
    throw ParseException(std::string("Unexpected character in NUMBER token: ") + text[0], token.locBegin,
                         token.locEnd);
  // The whole token has to be used. If the conversion of 1.2.3 stops at the second point, end -
  // begin is 3 of 5 characters and the error names that point.
  if (static_cast<size_t>(end - begin) < text.size())
    throw ParseException(std::string("Unexpected character in NUMBER token: ") + *end, token.locBegin,
                         token.locEnd);
  // Overflow such as 1e999 is refused; a range error with a finite result, as underflow gives, is
  // let through.
  if (err == ERANGE && std::isinf(value))
    throw ParseException("Number out of range in NUMBER token: " + text, token.locBegin, token.locEnd);
  number = value;
}

void Reader::Parse(Boolean& boolean, TokenStream& tokenStream) {
  const std::string& value = MatchExpectedToken(Token::TOKEN_BOOLEAN, tokenStream);
  // Scan makes boolean tokens from two words only, so what is not "true" is "false".
  boolean = (value == "true");
}

void Reader::Parse(Null&, TokenStream& tokenStream) { MatchExpectedToken(Token::TOKEN_NULL, tokenStream); }

}  // namespace json
