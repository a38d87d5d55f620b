// In-memory JSON documents: one value per element, told apart only through visitors.
#pragma once

#include <deque>
#include <list>
#include <stdexcept>
#include <string>

namespace json {

// Thrown for a cast to the wrong kind, for inserting a member name twice and for reading a missing
// name from a const object.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Declared ahead because the types refer to each other: an element can hold an Object or Array,
// and both of these contain elements.
class Visitor;
class ConstVisitor;
class Object;
class Array;
class Null;

// Wraps a plain value in a class of its own, so that visitors can overload on it, while the
// implicit conversions let it be used like the raw value.
template <typename ValueTypeT>
class TrivialType_T {
 public:
  // Without an argument the value is 0, false or an empty string; AsMutable relies on this for its
  // empty values.
  TrivialType_T(const ValueTypeT& t = ValueTypeT()) : m_tValue(t) {}
  operator ValueTypeT&() { return Value(); }
  operator const ValueTypeT&() const { return Value(); }
  ValueTypeT& Value() { return m_tValue; }
  const ValueTypeT& Value() const { return m_tValue; }
  // Numbers compare exactly, without tolerance: 0.1 + 0.2 does not equal 0.3, and NaN does not
  // equal itself.
  bool operator==(const TrivialType_T& other) const { return m_tValue == other.m_tValue; }

 private:
  ValueTypeT m_tValue;
};

typedef TrivialType_T<double> Number;
typedef TrivialType_T<bool> Boolean;
typedef TrivialType_T<std::string> String;

// Carries no data, so two nulls are equal.
class Null {
 public:
  bool operator==(const Null&) const { return true; }
};

// Owns one value of any of the six kinds. Keeping it behind a pointer lets this class be complete
// before Object and Array, which store elements by value.
class UnknownElement {
 public:
  UnknownElement();
  UnknownElement(const UnknownElement& other);
  // This and the following constructors are implicit, so a wrapped value can be passed where an
  // element is expected, as in Insert(Number(1)) on an array.
  UnknownElement(const Object& object);
  UnknownElement(const Array& array);
  UnknownElement(const Number& number);
  UnknownElement(const Boolean& boolean);
  UnknownElement(const String& string);
  UnknownElement(const Null& null);
  ~UnknownElement();

  UnknownElement& operator=(const UnknownElement& other);

  // Typed views: As throws "Bad cast" on another kind; AsMutable replaces another kind by
  // the empty value of the wanted one.
  template <typename ElementTypeT>
  const ElementTypeT& As() const;
  template <typename ElementTypeT>
  ElementTypeT& AsMutable();

  void Accept(Visitor& visitor);
  void Accept(ConstVisitor& visitor) const;

  bool operator==(const UnknownElement& other) const;
  bool operator!=(const UnknownElement& other) const { return !(*this == other); }

  // Defined further down, after the visitors that its methods take.
  class Imp;

 private:
  template <typename ElementTypeT>
  class Imp_T;

  class CastVisitor;
  class ConstCastVisitor;
  template <typename ElementTypeT>
  class CastVisitor_T;
  template <typename ElementTypeT>
  class ConstCastVisitor_T;

  template <typename ElementTypeT>
  const ElementTypeT& CastTo() const;
  template <typename ElementTypeT>
  ElementTypeT& ConvertTo();

  // Owned and never null: every constructor sets it, and assignment swaps in a finished clone.
  Imp* m_pImp;
};

// Keeps its members in the order they were added or placed. Being a list, it leaves iterators and
// references to other members valid when one is inserted or erased.
class Object {
 public:
  struct Member {
    Member(const std::string& nameIn = std::string(), const UnknownElement& elementIn = UnknownElement())
        : name(nameIn), element(elementIn) {}
    bool operator==(const Member& other) const { return name == other.name && element == other.element; }
    std::string name;
    UnknownElement element;
  };

  typedef std::list<Member> Members;
  typedef Members::iterator iterator;
  typedef Members::const_iterator const_iterator;

  iterator Begin() { return m_Members.begin(); }
  iterator End() { return m_Members.end(); }
  const_iterator Begin() const { return m_Members.begin(); }
  const_iterator End() const { return m_Members.end(); }

  size_t Size() const { return m_Members.size(); }
  bool Empty() const { return m_Members.empty(); }

  // Linear scan, names compared byte for byte.
  iterator Find(const std::string& name);
  const_iterator Find(const std::string& name) const;

  // Appends a copy at the end; throws when the name is taken and leaves the object as it was.
  iterator Insert(const Member& member);
  // Places the copy before the given position, under the same rule against duplicate names.
  iterator Insert(const Member& member, iterator where);

  // Returns the position after the erased member. The argument must point at a member, not at
  // End().
  iterator Erase(iterator where) { return m_Members.erase(where); }

  // The member's element; a missing member is appended with a null element first.
  UnknownElement& operator[](const std::string& name);
  const UnknownElement& operator[](const std::string& name) const;

  void Clear() { m_Members.clear(); }
  // The lists are compared in sequence, so order counts: members a, b and members b, a make
  // unequal objects.
  bool operator==(const Object& other) const { return m_Members == other.m_Members; }

 private:
  Members m_Members;
};

// Keeps elements by position; the same value may occur more than once.
class Array {
 public:
  typedef std::deque<UnknownElement> Elements;
  typedef Elements::iterator iterator;
  typedef Elements::const_iterator const_iterator;

  iterator Begin() { return m_Elements.begin(); }
  iterator End() { return m_Elements.end(); }
  const_iterator Begin() const { return m_Elements.begin(); }
  const_iterator End() const { return m_Elements.end(); }

  size_t Size() const { return m_Elements.size(); }
  bool Empty() const { return m_Elements.empty(); }

  // Appends a copy at the end and returns its position.
  iterator Insert(const UnknownElement& element);
  iterator Insert(const UnknownElement& element, iterator where);

  // The index must be below Size(), as the deque does not check it. Unlike Object's operator, this
  // one adds nothing.
  UnknownElement& operator[](size_t index) { return m_Elements[index]; }
  const UnknownElement& operator[](size_t index) const { return m_Elements[index]; }

  void Clear() { m_Elements.clear(); }
  bool operator==(const Array& other) const { return m_Elements == other.m_Elements; }

 private:
  Elements m_Elements;
};

// Receives the stored value by its kind: Accept calls the one overload that fits. The reference
// leads to the value itself, so a visitor can edit it in place. A new kind of value needs an
// overload here and in ConstVisitor.
class Visitor {
 public:
  virtual ~Visitor() {}
  virtual void Visit(Null& null) = 0;
  virtual void Visit(Boolean& boolean) = 0;
  virtual void Visit(String& string) = 0;
  virtual void Visit(Number& number) = 0;
  virtual void Visit(Object& object) = 0;
  virtual void Visit(Array& array) = 0;
};

class ConstVisitor {
 public:
  virtual ~ConstVisitor() {}
  virtual void Visit(const Null& null) = 0;
  virtual void Visit(const Boolean& boolean) = 0;
  virtual void Visit(const String& string) = 0;
  virtual void Visit(const Number& number) = 0;
  virtual void Visit(const Object& object) = 0;
  virtual void Visit(const Array& array) = 0;
};

// The holder of one value.
class UnknownElement::Imp {
 public:
  virtual ~Imp() {}
  // The caller owns the returned holder.
  virtual Imp* Clone() const = 0;
  virtual bool Compare(const Imp& other) const = 0;
  virtual void Accept(Visitor& visitor) = 0;
  virtual void Accept(ConstVisitor& visitor) const = 0;
};

// Holds a value of one fixed kind. The type of m_Element selects the Visit overload at compile
// time, so no kind tag is stored.
template <typename ElementTypeT>
class UnknownElement::Imp_T : public UnknownElement::Imp {
 public:
  explicit Imp_T(const ElementTypeT& element) : m_Element(element) {}
  Imp* Clone() const override { return new Imp_T<ElementTypeT>(*this); }
  // Tries to cast the other value to this kind. Another kind leaves the pointer null and the
  // result is false before anything is dereferenced: Number 1 never equals Boolean true.
  bool Compare(const Imp& other) const override {
    ConstCastVisitor_T<ElementTypeT> castVisitor;
    other.Accept(castVisitor);
    return castVisitor.m_pElement && m_Element == *castVisitor.m_pElement;
  }
  void Accept(Visitor& visitor) override { visitor.Visit(m_Element); }
  void Accept(ConstVisitor& visitor) const override { visitor.Visit(m_Element); }

 private:
  ElementTypeT m_Element;
};

// Ignores every kind, so that a derived cast visitor needs to override just the one it looks for.
class UnknownElement::CastVisitor : public Visitor {
 public:
  void Visit(Null&) override {}
  void Visit(Boolean&) override {}
  void Visit(String&) override {}
  void Visit(Number&) override {}
  void Visit(Object&) override {}
  void Visit(Array&) override {}
};

class UnknownElement::ConstCastVisitor : public ConstVisitor {
 public:
  void Visit(const Null&) override {}
  void Visit(const Boolean&) override {}
  void Visit(const String&) override {}
  void Visit(const Number&) override {}
  void Visit(const Object&) override {}
  void Visit(const Array&) override {}
};

template <typename ElementTypeT>
class UnknownElement::CastVisitor_T : public UnknownElement::CastVisitor {
 public:
  using CastVisitor::Visit;
  // Overriding one overload would hide the others by name; the using line above keeps them
  // visible.
  void Visit(ElementTypeT& element) override { m_pElement = &element; }
  // Stays null when the visited value is of another kind. Otherwise it points into the element,
  // which keeps ownership.
  ElementTypeT* m_pElement = nullptr;
};

template <typename ElementTypeT>
class UnknownElement::ConstCastVisitor_T : public UnknownElement::ConstCastVisitor {
 public:
  using ConstCastVisitor::Visit;
  void Visit(const ElementTypeT& element) override { m_pElement = &element; }
  const ElementTypeT* m_pElement = nullptr;
};

// The reference leads into the element and ends when the element is assigned, destroyed or
// converted to another kind.
template <typename ElementTypeT>
const ElementTypeT& UnknownElement::As() const {
  return CastTo<ElementTypeT>();
}

template <typename ElementTypeT>
ElementTypeT& UnknownElement::AsMutable() {
  return ConvertTo<ElementTypeT>();
}

template <typename ElementTypeT>
const ElementTypeT& UnknownElement::CastTo() const {
  // The pointer in the visitor doubles as the kind test, so one visit both checks and fetches.
  ConstCastVisitor_T<ElementTypeT> castVisitor;
  m_pImp->Accept(castVisitor);
  if (castVisitor.m_pElement == nullptr) throw Exception("Bad cast");
  return *castVisitor.m_pElement;
}

// Leaves a value of the wanted kind untouched and otherwise discards the old one: asking a Number
// 5 for an Array gives an empty array, and the 5 is gone.
template <typename ElementTypeT>
ElementTypeT& UnknownElement::ConvertTo() {
  CastVisitor_T<ElementTypeT> castVisitor;
  m_pImp->Accept(castVisitor);
  if (castVisitor.m_pElement == nullptr) {
    *this = UnknownElement(ElementTypeT());
    // The assignment put in a new holder of the wanted kind, so this second visit sets the pointer
    // that is dereferenced below.
    m_pImp->Accept(castVisitor);
  }
  return *castVisitor.m_pElement;
}

}  // namespace json
