/*
 * Implements the JSON element and its two containers. An element passes copying, comparing and
 * visiting on to the holder of its value. Copies clone that holder, so two elements do not share a
 * value, and copying an object or array copies the whole tree below it. Object searches for a name
 * before adding a member, so insertion makes no duplicates.
 */
#include "options/json/JsonElements.h"

namespace json {

UnknownElement::UnknownElement() : m_pImp(new Imp_T<Null>(Null())) {}
UnknownElement::UnknownElement(const UnknownElement& other) : m_pImp(other.m_pImp->Clone()) {}
UnknownElement::UnknownElement(const Object& object) : m_pImp(new Imp_T<Object>(object)) {}
UnknownElement::UnknownElement(const Array& array) : m_pImp(new Imp_T<Array>(array)) {}
UnknownElement::UnknownElement(const Number& number) : m_pImp(new Imp_T<Number>(number)) {}
UnknownElement::UnknownElement(const Boolean& boolean) : m_pImp(new Imp_T<Boolean>(boolean)) {}
UnknownElement::UnknownElement(const String& string) : m_pImp(new Imp_T<String>(string)) {}
UnknownElement::UnknownElement(const Null& null) : m_pImp(new Imp_T<Null>(null)) {}

UnknownElement::~UnknownElement() { delete m_pImp; }

UnknownElement& UnknownElement::operator=(const UnknownElement& other) {
  if (this != &other) {
    // Clone first: when the copy fails, this element keeps its value.
    Imp* copy = other.m_pImp->Clone();
    // The source may lie inside this element's own tree; its clone is already complete when that
    // tree is deleted.
    delete m_pImp;
    m_pImp = copy;
  }
  return *this;
}

void UnknownElement::Accept(Visitor& visitor) { m_pImp->Accept(visitor); }
void UnknownElement::Accept(ConstVisitor& visitor) const { m_pImp->Accept(visitor); }

bool UnknownElement::operator==(const UnknownElement& other) const {
  return m_pImp->Compare(*other.m_pImp);
}

Object::iterator Object::Find(const std::string& name) {
  for (iterator it = m_Members.begin(); it != m_Members.end(); ++it)
    if (it->name == name) return it;
  return m_Members.end();
}

Object::const_iterator Object::Find(const std::string& name) const {
  for (const_iterator it = m_Members.begin(); it != m_Members.end(); ++it)
    if (it->name == name) return it;
  return m_Members.end();
}

Object::iterator Object::Insert(const Member& member) { return Insert(member, End()); }

Object::iterator Object::Insert(const Member& member, iterator where) {
  // The search covers the whole list, wherever the member is to go, and runs before any change.
  if (Find(member.name) != End()) throw Exception("Object member already exists: " + member.name);
  return m_Members.insert(where, member);
}

UnknownElement& Object::operator[](const std::string& name) {
  iterator it = Find(name);
  if (it == End()) it = m_Members.insert(End(), Member(name));
  return it->element;
}

// A const object cannot gain a member, so a missing name throws here.
const UnknownElement& Object::operator[](const std::string& name) const {
  const_iterator it = Find(name);
  if (it == End()) throw Exception("Object member not found: " + name);
  return it->element;
}

// Growing the deque invalidates iterators taken earlier; go on with the returned one.
Array::iterator Array::Insert(const UnknownElement& element) {
  m_Elements.push_back(element);
  return m_Elements.end() - 1;
}

// Insertion away from both ends also invalidates references to elements.
Array::iterator Array::Insert(const UnknownElement& element, iterator where) {
  return m_Elements.insert(where, element);
}

}  // namespace json
