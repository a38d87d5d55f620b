/*
 * Prints an element tree by walking it as a visitor: a container writes its brackets and calls
 * Accept on its children, which leads back to the Visit for their kind. The visits share the
 * output stream and one tab depth, raised after an opening bracket and lowered before the closing
 * one. The static Write functions start the walk and put the stream's locale back after it.
 */
#include "options/json/JsonWriter.h"

#include <iomanip>
#include <locale>

namespace json {

void Writer::Write(const Object& object, std::ostream& ostr) {
  Writer writer(ostr);
  // Numbers are written with a point, whatever locale the stream carries.
  const std::locale previous = ostr.imbue(std::locale::classic());
  writer.Visit(object);
  ostr.flush();
  ostr.imbue(previous);
}

void Writer::Write(const UnknownElement& element, std::ostream& ostr) {
  Writer writer(ostr);
  const std::locale previous = ostr.imbue(std::locale::classic());
  element.Accept(writer);
  ostr.flush();
  ostr.imbue(previous);
}

void Writer::Indent() {
  for (int i = 0; i < m_nTabDepth; ++i) m_ostr.put('\t');
}

void Writer::EndLine() {
  m_ostr.put('\n');
  m_ostr.flush();
}

// The opening bracket gets no indent, as the caller has already written one, or a name, on this
// line. Empty arrays stay on that line as a pair of brackets.
void Writer::Visit(const Array& array) {
  if (array.Empty()) {
    m_ostr << "[]";
    return;
  }
  m_ostr << '[';
  EndLine();
  ++m_nTabDepth;

  Array::const_iterator it = array.Begin();
  const Array::const_iterator itEnd = array.End();
  while (it != itEnd) {
    Indent();
    it->Accept(*this);
    // Stepping before the test puts a comma after each element but the last; Reader refuses a
    // trailing one.
    if (++it != itEnd) m_ostr << ',';
    EndLine();
  }

  --m_nTabDepth;
  Indent();
  m_ostr << ']';
}

void Writer::Visit(const Object& object) {
  if (object.Empty()) {
    m_ostr << "{}";
    return;
  }
  m_ostr << '{';
  EndLine();
  ++m_nTabDepth;

  Object::const_iterator it = object.Begin();
  const Object::const_iterator itEnd = object.End();
  while (it != itEnd) {
    Indent();
    m_ostr << '"' << it->name << "\" : ";
    it->element.Accept(*this);
    if (++it != itEnd) m_ostr << ',';
    EndLine();
  }

  --m_nTabDepth;
  Indent();
  m_ostr << '}';
}

void Writer::Visit(const Number& number) {
  // Twenty digits are more than the 17 a double needs to read back unchanged, so 0.1 is printed as
  // 0.10000000000000000555.
  m_ostr << std::setprecision(20) << number.Value();
}

void Writer::Visit(const Boolean& boolean) { m_ostr << (boolean.Value() ? "true" : "false"); }

void Writer::Visit(const String& string) {
  m_ostr << '"';
  for (const char c : string.Value()) {
    switch (c) {
      case '"':
        m_ostr << "\\\"";
        break;
      case '\\':
        m_ostr << "\\\\";
        break;
      case '\b':
        m_ostr << "\\b";
        break;
      case '\f':
        m_ostr << "\\f";
        break;
      case '\n':
        m_ostr << "\\n";
        break;
      case '\r':
        m_ostr << "\\r";
        break;
      case '\t':
        m_ostr << "\\t";
        break;
      default:
        // Other bytes, UTF-8 sequences included, go out unchanged, and Reader::MatchString takes
        // them back the same way.
        m_ostr.put(c);
        break;
    }
  }
  m_ostr << '"';
}

void Writer::Visit(const Null&) { m_ostr << "null"; }

}  // namespace json
