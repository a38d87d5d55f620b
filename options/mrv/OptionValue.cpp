/*
 * Implements the typed values behind the option table. The base class answers each typed get, set
 * and insert by throwing, and a concrete class overrides just the operations of its own kind, so a
 * call of the wrong kind ends in an exception instead of a conversion. Each concrete value holds a
 * current content and a default side by side: setters replace the first, Reset copies the second
 * over it, and both then call NotifyChanged. NewEmptyOptionValue maps a kind code to the matching
 * class.
 */
#include "options/mrv/OptionValue.h"

namespace mrv {

namespace {
// The blanks at both ends matter, since the message is built by plain joining: "Attempt to" + "
// retrieve " + "int".
const char kRetrieve[] = " retrieve ";
const char kSet[] = " set ";
const char kInsert[] = " insert ";
}  // namespace

// A list shares the word of its item kind, so 1 and 101 both give "int". A new kind has to be
// added here, in NewEmptyOptionValue and in the switch of COptionMgr::aFlush.
const char* OptionTypeWord(int type) {
  switch (type) {
    case String:
    case ListString:
      return "string";
    case Int:
    case ListInt:
      return "int";
    case Double:
    case ListDouble:
      return "double";
    case Colour:
    case ListColour:
      return "colour";
    case Bool:
    case ListBool:
      return "bool";
    default:
      return nullptr;
  }
}

// Relies on OptionTypeWord giving null for exactly the codes it does not list.
bool IsKnownOptionType(int type) { return OptionTypeWord(type) != nullptr; }

// Asking an option named "View/Zoom" for an int when it holds text gives "Attempt to retrieve int
// with non-int value View/Zoom". GetName is virtual, so the name comes from the concrete object.
void COptionValue::ThrowInvalidType(const char* operation, const char* kind) const {
  throw OptionValueErrorInvalidType(std::string("Attempt to") + operation + kind + " with non-" + kind +
                                    " value " + GetName());
}

// Used for list operations whatever the object is: GetListInt on a single Int value also ends
// here, because only COptionValueListInt overrides it.
void COptionValue::ThrowInvalidListType(const char* operation, const char* kind) const {
  throw OptionValueErrorInvalidListType(std::string("Attempt to") + operation + kind + " with non-" + kind +
                                        " list " + GetName());
}

// These bodies need no return statement because ThrowInvalidType is declared noreturn; the
// declaration has to stay for the non-void getters to be valid.
const std::string& COptionValue::GetString() const { ThrowInvalidType(kRetrieve, "string"); }
int64_t COptionValue::GetInt() const { ThrowInvalidType(kRetrieve, "int"); }
double COptionValue::GetDouble() const { ThrowInvalidType(kRetrieve, "double"); }
std::string COptionValue::GetColour() const { ThrowInvalidType(kRetrieve, "colour"); }
bool COptionValue::GetBool() const { ThrowInvalidType(kRetrieve, "bool"); }

// The argument is dropped and the stored value stays as it was.
void COptionValue::SetString(std::string) { ThrowInvalidType(kSet, "string"); }
void COptionValue::SetInt(int64_t) { ThrowInvalidType(kSet, "int"); }
void COptionValue::SetDouble(double) { ThrowInvalidType(kSet, "double"); }
void COptionValue::SetColour(std::string) { ThrowInvalidType(kSet, "colour"); }
void COptionValue::SetBool(bool) { ThrowInvalidType(kSet, "bool"); }

// Reading a default of the wrong kind gives the same message as reading the current value.
const std::string& COptionValue::GetDefaultString() const { ThrowInvalidType(kRetrieve, "string"); }
int64_t COptionValue::GetDefaultInt() const { ThrowInvalidType(kRetrieve, "int"); }
double COptionValue::GetDefaultDouble() const { ThrowInvalidType(kRetrieve, "double"); }
std::string COptionValue::GetDefaultColour() const { ThrowInvalidType(kRetrieve, "colour"); }
bool COptionValue::GetDefaultBool() const { ThrowInvalidType(kRetrieve, "bool"); }

// The throw comes before anything is written, so the caller's list keeps its old content.
void COptionValue::GetListString(StringList&) const { ThrowInvalidListType(kRetrieve, "string"); }
void COptionValue::GetListInt(IntList&) const { ThrowInvalidListType(kRetrieve, "int"); }
void COptionValue::GetListDouble(DoubleList&) const { ThrowInvalidListType(kRetrieve, "double"); }
void COptionValue::GetListColour(ColourList&) const { ThrowInvalidListType(kRetrieve, "colour"); }
void COptionValue::GetListBool(BoolList&) const { ThrowInvalidListType(kRetrieve, "bool"); }

void COptionValue::SetListString(StringList) { ThrowInvalidListType(kSet, "string"); }
void COptionValue::SetListInt(IntList) { ThrowInvalidListType(kSet, "int"); }
void COptionValue::SetListDouble(DoubleList) { ThrowInvalidListType(kSet, "double"); }
void COptionValue::SetListColour(ColourList) { ThrowInvalidListType(kSet, "colour"); }
void COptionValue::SetListBool(BoolList) { ThrowInvalidListType(kSet, "bool"); }

void COptionValue::GetDefaultListString(StringList&) const { ThrowInvalidListType(kRetrieve, "string"); }
void COptionValue::GetDefaultListInt(IntList&) const { ThrowInvalidListType(kRetrieve, "int"); }
void COptionValue::GetDefaultListDouble(DoubleList&) const { ThrowInvalidListType(kRetrieve, "double"); }
void COptionValue::GetDefaultListColour(ColourList&) const { ThrowInvalidListType(kRetrieve, "colour"); }
void COptionValue::GetDefaultListBool(BoolList&) const { ThrowInvalidListType(kRetrieve, "bool"); }

// Inserts exist only on COptionValueList; a single value has no such method, so callers need a
// pointer of the list type.
void COptionValueList::InsertString(std::string) { ThrowInvalidListType(kInsert, "string"); }
void COptionValueList::InsertInt(int64_t) { ThrowInvalidListType(kInsert, "int"); }
void COptionValueList::InsertDouble(double) { ThrowInvalidListType(kInsert, "double"); }
void COptionValueList::InsertColour(std::string) { ThrowInvalidListType(kInsert, "colour"); }
void COptionValueList::InsertBool(bool) { ThrowInvalidListType(kInsert, "bool"); }

// The value is copied into m_sValue first and moved into m_sDefault second. Members are
// initialised in the order they are declared in the class, so putting m_sDefault before m_sValue
// there would make the copy read a moved-from string.
COptionValueString::COptionValueString(std::string name, std::string value)
    : m_sValue(value), m_sDefault(std::move(value)), m_sName(std::move(name)) {}
void COptionValueString::Reset() {
  // A copy, not a move: the default must survive for the next Reset.
  m_sValue = m_sDefault;
  NotifyChanged();
}
void COptionValueString::SetString(std::string value) {
  m_sValue = std::move(value);
  NotifyChanged();
}

// The constructor argument serves as both current value and default; SetInt later changes only the
// current one.
COptionValueInt::COptionValueInt(std::string name, int64_t value)
    : m_nValue(value), m_nDefault(value), m_sName(std::move(name)) {}
void COptionValueInt::Reset() {
  m_nValue = m_nDefault;
  NotifyChanged();
}
void COptionValueInt::SetInt(int64_t value) {
  m_nValue = value;
  NotifyChanged();
}

COptionValueDouble::COptionValueDouble(std::string name, double value)
    : m_dValue(value), m_dDefault(value), m_sName(std::move(name)) {}
void COptionValueDouble::Reset() {
  m_dValue = m_dDefault;
  NotifyChanged();
}
// After a NaN is set, IsDefault is false even if the default is NaN too, because a NaN equals
// nothing.
void COptionValueDouble::SetDouble(double value) {
  m_dValue = value;
  NotifyChanged();
}

// Copy first, move second, with the same dependence on member order as COptionValueString.
COptionValueColour::COptionValueColour(std::string name, std::string value)
    : m_sValue(value), m_sDefault(std::move(value)), m_sName(std::move(name)) {}
void COptionValueColour::Reset() {
  m_sValue = m_sDefault;
  NotifyChanged();
}
// The text is stored as given; no check of its form is made here.
void COptionValueColour::SetColour(std::string value) {
  m_sValue = std::move(value);
  NotifyChanged();
}

COptionValueBool::COptionValueBool(std::string name, bool value)
    : m_bValue(value), m_bDefault(value), m_sName(std::move(name)) {}
void COptionValueBool::Reset() {
  m_bValue = m_bDefault;
  NotifyChanged();
}
void COptionValueBool::SetBool(bool value) {
  m_bValue = value;
  NotifyChanged();
}

// Takes no initial content: value and default both start empty. The same holds for the other four
// list classes.
COptionValueListString::COptionValueListString(std::string name) : m_sName(std::move(name)) {}
void COptionValueListString::Reset() {
  // m_Default is not assigned after construction, so a reset leaves the list empty.
  m_Value = m_Default;
  NotifyChanged();
}
// Replaces the whole list; adding to it is done by InsertString, which does not call
// NotifyChanged.
void COptionValueListString::SetListString(StringList value) {
  m_Value = std::move(value);
  NotifyChanged();
}

COptionValueListInt::COptionValueListInt(std::string name) : m_sName(std::move(name)) {}
void COptionValueListInt::Reset() {
  m_Value = m_Default;
  NotifyChanged();
}
void COptionValueListInt::SetListInt(IntList value) {
  m_Value = std::move(value);
  NotifyChanged();
}

COptionValueListDouble::COptionValueListDouble(std::string name) : m_sName(std::move(name)) {}
bool COptionValueListDouble::IsDefault() const {
  // IEEE equality item by item: a list holding a NaN is never default.
  if (m_Value.size() != m_Default.size()) return false;
  // Indexing both lists with one counter is valid because their sizes were found equal just above.
  // With [1.5] against an empty default the size check has already answered false.
  for (size_t i = 0; i < m_Value.size(); ++i)
    if (!(m_Value[i] == m_Default[i])) return false;
  return true;
}
void COptionValueListDouble::Reset() {
  m_Value = m_Default;
  NotifyChanged();
}
void COptionValueListDouble::SetListDouble(DoubleList value) {
  m_Value = std::move(value);
  NotifyChanged();
}

COptionValueListColour::COptionValueListColour(std::string name) : m_sName(std::move(name)) {}
void COptionValueListColour::Reset() {
  m_Value = m_Default;
  NotifyChanged();
}
void COptionValueListColour::SetListColour(ColourList value) {
  m_Value = std::move(value);
  NotifyChanged();
}

COptionValueListBool::COptionValueListBool(std::string name) : m_sName(std::move(name)) {}
void COptionValueListBool::Reset() {
  m_Value = m_Default;
  NotifyChanged();
}
void COptionValueListBool::SetListBool(BoolList value) {
  m_Value = std::move(value);
  NotifyChanged();
}

// The caller owns the result. The code is a plain int, so a number that has not been checked may
// be passed, and an unlisted one gives null instead of an object of a wrong kind.
COptionValue* NewEmptyOptionValue(int type, const std::string& name) {
  switch (type) {
    case String:
      return new COptionValueString(name, std::string());
    case Int:
      return new COptionValueInt(name, 0);
    case Double:
      return new COptionValueDouble(name, 0.0);
    case Colour:
      return new COptionValueColour(name, std::string());
    case Bool:
      return new COptionValueBool(name, false);
    case ListString:
      return new COptionValueListString(name);
    case ListInt:
      return new COptionValueListInt(name);
    case ListDouble:
      return new COptionValueListDouble(name);
    case ListColour:
      return new COptionValueListColour(name);
    case ListBool:
      return new COptionValueListBool(name);
    default:
      return nullptr;
  }
}

}  // namespace mrv
