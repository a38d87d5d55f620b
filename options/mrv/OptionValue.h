// Typed option values and the errors of the option manager and the values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options/mrv/MrvException.h"

namespace mrv {

// A list code is its item code plus 100: Int is 1 and ListInt 101. The enum is unscoped, so String
// and its siblings are names in the whole mrv namespace, and code there has to write json::String
// for the JSON type.
enum EnOptionValueType {
  String = 0,
  Int = 1,
  Double = 2,
  Colour = 3,
  Bool = 4,
  ListString = 100,
  ListInt = 101,
  ListDouble = 102,
  ListColour = 103,
  ListBool = 104,
};

// The kind word used in messages ("string", "int", ...); null for an unknown code.
const char* OptionTypeWord(int type);
// Lets a plain integer be checked before it is treated as an EnOptionValueType.
bool IsKnownOptionType(int type);

// StringList and ColourList are the same C++ type, so overloads could not tell them apart; this is
// why each list operation carries its kind in its name.
typedef std::vector<std::string> StringList;
typedef std::vector<int64_t> IntList;
typedef std::vector<double> DoubleList;
typedef std::vector<std::string> ColourList;
// std::vector<bool> packs its items, so an element of a non-const list is a proxy object and
// cannot be bound to a bool reference.
typedef std::vector<bool> BoolList;

// The two abstract bases let a caller catch a whole group: OptionError for faults with keys,
// OptionValueError for operations of the wrong kind.
MRV_DECLARE_ABSTRACT_ERROR(OptionError, Exception);
MRV_DECLARE_ERROR(OptionErrorNotFound, OptionError, "options/not_found");
// Thrown by COptionMgr::aPutOption when the last part of a path already exists in its object;
// aFlush logs it and goes on with the next option.
MRV_DECLARE_ERROR(OptionErrorDuplicateKey, OptionError, "options/dump/duplicate");
MRV_DECLARE_ABSTRACT_ERROR(OptionValueError, Exception);
MRV_DECLARE_ERROR(OptionValueErrorInvalidType, OptionValueError, "options/invalid_type");
MRV_DECLARE_ERROR(OptionValueErrorInvalidListType, OptionValueError, "options/array/invalid_type");

// Every typed operation of another kind than the value's throws.
class COptionValue {
 public:
  // Virtual because the manager deletes its values through pointers to this base class.
  virtual ~COptionValue() {}
  virtual EnOptionValueType GetType() const = 0;
  virtual std::string GetName() const = 0;
  // Compares contents, not history: a value set to something else and then back to its default
  // counts as default again.
  virtual bool IsDefault() const = 0;
  virtual void Reset() = 0;

  // The one current-value getter that returns a reference. It refers to the text inside the
  // option, so it holds only until the next SetString or Reset or the end of the value;
  // COptionMgr::aKeepText gives a text that lasts longer.
  virtual const std::string& GetString() const;
  virtual int64_t GetInt() const;
  virtual double GetDouble() const;
  virtual std::string GetColour() const;
  virtual bool GetBool() const;

  // Texts are taken by value so that an override can move them into its member.
  virtual void SetString(std::string value);
  virtual void SetInt(int64_t value);
  virtual void SetDouble(double value);
  virtual void SetColour(std::string value);
  virtual void SetBool(bool value);

  virtual const std::string& GetDefaultString() const;
  virtual int64_t GetDefaultInt() const;
  virtual double GetDefaultDouble() const;
  virtual std::string GetDefaultColour() const;
  virtual bool GetDefaultBool() const;

  // The list is assigned to out, replacing what the caller had in it, not appended.
  virtual void GetListString(StringList& out) const;
  virtual void GetListInt(IntList& out) const;
  virtual void GetListDouble(DoubleList& out) const;
  virtual void GetListColour(ColourList& out) const;
  virtual void GetListBool(BoolList& out) const;

  // Replaces the complete current list and leaves the default alone.
  virtual void SetListString(StringList value);
  virtual void SetListInt(IntList value);
  virtual void SetListDouble(DoubleList value);
  virtual void SetListColour(ColourList value);
  virtual void SetListBool(BoolList value);

  virtual void GetDefaultListString(StringList& out) const;
  virtual void GetDefaultListInt(IntList& out) const;
  virtual void GetDefaultListDouble(DoubleList& out) const;
  virtual void GetDefaultListColour(ColourList& out) const;
  virtual void GetDefaultListBool(BoolList& out) const;

 protected:
  // Change hook at the end of every set and reset; nobody listens.
  virtual void NotifyChanged() {}

  // The noreturn mark lets the base getters call this as their whole body although they must
  // return a value.
  [[noreturn]] void ThrowInvalidType(const char* operation, const char* kind) const;
  [[noreturn]] void ThrowInvalidListType(const char* operation, const char* kind) const;
};

// Adds item-wise growth to the common interface. It is still abstract, and each list class
// overrides the one insert that matches its kind; the other four throw.
class COptionValueList : public COptionValue {
 public:
  virtual void InsertString(std::string item);
  virtual void InsertInt(int64_t item);
  virtual void InsertDouble(double item);
  virtual void InsertColour(std::string item);
  virtual void InsertBool(bool item);
};

class COptionValueString : public COptionValue {
 public:
  COptionValueString(std::string name, std::string value);
  EnOptionValueType GetType() const override { return String; }
  std::string GetName() const override { return m_sName; }
  // Plain byte comparison, so "Red" and "red" differ.
  bool IsDefault() const override { return m_sValue == m_sDefault; }
  void Reset() override;
  const std::string& GetString() const override { return m_sValue; }
  void SetString(std::string value) override;
  const std::string& GetDefaultString() const override { return m_sDefault; }

 private:
  // The constructor depends on this order: m_sValue is copied from the argument before m_sDefault
  // takes the argument over by move.
  std::string m_sValue;
  std::string m_sDefault;
  std::string m_sName;
};

// Keeps the full 64-bit range in memory; the conversion to a JSON number happens only in
// COptionMgr::aFlush.
class COptionValueInt : public COptionValue {
 public:
  COptionValueInt(std::string name, int64_t value);
  EnOptionValueType GetType() const override { return Int; }
  std::string GetName() const override { return m_sName; }
  bool IsDefault() const override { return m_nValue == m_nDefault; }
  void Reset() override;
  int64_t GetInt() const override { return m_nValue; }
  void SetInt(int64_t value) override;
  int64_t GetDefaultInt() const override { return m_nDefault; }

 private:
  int64_t m_nValue;
  int64_t m_nDefault;
  std::string m_sName;
};

class COptionValueDouble : public COptionValue {
 public:
  COptionValueDouble(std::string name, double value);
  EnOptionValueType GetType() const override { return Double; }
  std::string GetName() const override { return m_sName; }
  // Exact comparison without tolerance: with a default of 0.3, a value computed as 0.1 + 0.2 is
  // not default.
  bool IsDefault() const override { return m_dValue == m_dDefault; }
  void Reset() override;
  double GetDouble() const override { return m_dValue; }
  void SetDouble(double value) override;
  double GetDefaultDouble() const override { return m_dDefault; }

 private:
  double m_dValue;
  double m_dDefault;
  std::string m_sName;
};

// Stored as text just like COptionValueString, but with its own code and accessors: GetString on a
// colour throws, and so does GetColour on a string.
class COptionValueColour : public COptionValue {
 public:
  COptionValueColour(std::string name, std::string value);
  EnOptionValueType GetType() const override { return Colour; }
  std::string GetName() const override { return m_sName; }
  bool IsDefault() const override { return m_sValue == m_sDefault; }
  void Reset() override;
  // Returns a copy, so unlike the result of GetString it stays valid after a later set.
  std::string GetColour() const override { return m_sValue; }
  void SetColour(std::string value) override;
  std::string GetDefaultColour() const override { return m_sDefault; }

 private:
  // Declared before m_sDefault for the same reason as in COptionValueString: copied first, moved
  // second.
  std::string m_sValue;
  std::string m_sDefault;
  std::string m_sName;
};

// GetBool reads the flag only; a bool option does not answer GetInt with 0 or 1 but throws.
class COptionValueBool : public COptionValue {
 public:
  COptionValueBool(std::string name, bool value);
  EnOptionValueType GetType() const override { return Bool; }
  std::string GetName() const override { return m_sName; }
  bool IsDefault() const override { return m_bValue == m_bDefault; }
  void Reset() override;
  bool GetBool() const override { return m_bValue; }
  void SetBool(bool value) override;
  bool GetDefaultBool() const override { return m_bDefault; }

 private:
  bool m_bValue;
  bool m_bDefault;
  std::string m_sName;
};

class COptionValueListString : public COptionValueList {
 public:
  explicit COptionValueListString(std::string name);
  EnOptionValueType GetType() const override { return ListString; }
  std::string GetName() const override { return m_sName; }
  // Since m_Default stays empty, this is true exactly when the list has no items.
  bool IsDefault() const override { return m_Value == m_Default; }
  void Reset() override;
  void GetListString(StringList& out) const override { out = m_Value; }
  void SetListString(StringList value) override;
  void GetDefaultListString(StringList& out) const override { out = m_Default; }
  // Appends without looking for an equal item, so duplicates are kept and the order of insertion
  // is the order of the list.
  void InsertString(std::string item) override { m_Value.push_back(std::move(item)); }

 private:
  StringList m_Value;
  // No method assigns it, so it keeps the empty list it was constructed with; Reset and
  // GetDefaultListString both rely on it.
  StringList m_Default;
  std::string m_sName;
};

// Built empty and filled by SetListInt or item by item: inserting 3 and then 5 gives [3, 5], and
// Reset brings back the empty list.
class COptionValueListInt : public COptionValueList {
 public:
  explicit COptionValueListInt(std::string name);
  EnOptionValueType GetType() const override { return ListInt; }
  std::string GetName() const override { return m_sName; }
  bool IsDefault() const override { return m_Value == m_Default; }
  void Reset() override;
  void GetListInt(IntList& out) const override { out = m_Value; }
  void SetListInt(IntList value) override;
  void GetDefaultListInt(IntList& out) const override { out = m_Default; }
  void InsertInt(int64_t item) override { m_Value.push_back(item); }

 private:
  IntList m_Value;
  IntList m_Default;
  std::string m_sName;
};

class COptionValueListDouble : public COptionValueList {
 public:
  explicit COptionValueListDouble(std::string name);
  EnOptionValueType GetType() const override { return ListDouble; }
  std::string GetName() const override { return m_sName; }
  // Written out in the source file as a loop over the items, where the other list classes use the
  // vector's own comparison.
  bool IsDefault() const override;
  void Reset() override;
  void GetListDouble(DoubleList& out) const override { out = m_Value; }
  void SetListDouble(DoubleList value) override;
  void GetDefaultListDouble(DoubleList& out) const override { out = m_Default; }
  // Any double is accepted, a NaN included; such an item keeps IsDefault false for as long as it
  // is in the list.
  void InsertDouble(double item) override { m_Value.push_back(item); }

 private:
  DoubleList m_Value;
  DoubleList m_Default;
  std::string m_sName;
};

// Has the same item type as COptionValueListString, but only the colour operations are overridden,
// so GetListString on it throws.
class COptionValueListColour : public COptionValueList {
 public:
  explicit COptionValueListColour(std::string name);
  EnOptionValueType GetType() const override { return ListColour; }
  std::string GetName() const override { return m_sName; }
  bool IsDefault() const override { return m_Value == m_Default; }
  void Reset() override;
  void GetListColour(ColourList& out) const override { out = m_Value; }
  void SetListColour(ColourList value) override;
  void GetDefaultListColour(ColourList& out) const override { out = m_Default; }
  void InsertColour(std::string item) override { m_Value.push_back(std::move(item)); }

 private:
  ColourList m_Value;
  ColourList m_Default;
  std::string m_sName;
};

class COptionValueListBool : public COptionValueList {
 public:
  explicit COptionValueListBool(std::string name);
  EnOptionValueType GetType() const override { return ListBool; }
  std::string GetName() const override { return m_sName; }
  bool IsDefault() const override { return m_Value == m_Default; }
  void Reset() override;
  // Copies the whole packed vector, so the caller's list is independent of later inserts.
  void GetListBool(BoolList& out) const override { out = m_Value; }
  void SetListBool(BoolList value) override;
  void GetDefaultListBool(BoolList& out) const override { out = m_Default; }
  // The item goes to the end of the current list only; the default is unaffected.
  void InsertBool(bool item) override { m_Value.push_back(item); }

 private:
  BoolList m_Value;
  BoolList m_Default;
  std::string m_sName;
};

// A new value of the kind with its empty default (text "", 0, 0.0, false, empty list);
// null for a code that is not one of the ten kinds.
COptionValue* NewEmptyOptionValue(int type, const std::string& name);

}  // namespace mrv
