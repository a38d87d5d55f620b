// Element tree to indented JSON text: tabs, one member or element per line, " : " between
// a name and its value.
#pragma once

#include <ostream>

#include "options/json/JsonElements.h"

namespace json {

class Writer : private ConstVisitor {
 public:
  // Prints the object at depth 0 and flushes; no line end follows the last brace.
  static void Write(const Object& object, std::ostream& ostr);
  static void Write(const UnknownElement& element, std::ostream& ostr);

 private:
  explicit Writer(std::ostream& ostr) : m_ostr(ostr) {}

  void Visit(const Null& null) override;
  void Visit(const Boolean& boolean) override;
  void Visit(const String& string) override;
  void Visit(const Number& number) override;
  void Visit(const Object& object) override;
  void Visit(const Array& array) override;

  void Indent();
  void EndLine();

  std::ostream& m_ostr;
  int m_nTabDepth = 0;
};

}  // namespace json
