// A typed value of one of six kinds with checked conversions.
#pragma once

#include <memory>
#include <string>

#include "subtitles/AssRgbaColour.h"

class AssDialogueBlockOverride;

enum VariableDataKind {
  kVarNone = 0,
  kVarInt = 1,
  kVarFloat = 2,
  kVarText = 3,
  kVarBool = 4,
  kVarColour = 5,
  kVarBlock = 6,
};

// Copies are deep: a copied block is a separate object, so changing one value leaves the other
// alone.
class VariableData {
 public:
  VariableData();
  VariableData(const VariableData& other);
  VariableData& operator=(const VariableData& other);
  virtual ~VariableData();

  void StoreInt(int v);
  void StoreFloat(double v);
  void StoreText(const std::wstring& v);
  void StoreBool(bool v);
  void StoreColour(const SPlatformColour& v);
  // Pass a block that this object does not hold already, as the held one is deleted first, and not
  // null, as ToText uses it unchecked.
  void StoreBlock(AssDialogueBlockOverride* block);  // takes ownership
  void Reset();
  VariableDataKind GetValueKind() const { return m_kind; }

  // Conversions; a failure throws a wide-string message.
  int ToInt() const;
  double ToFloat() const;
  bool ToBool() const;
  // The one conversion that accepts each kind except kVarNone.
  std::wstring ToText() const;
  SPlatformColour ToColour() const;
  AssDialogueBlockOverride* ToBlock() const;

 private:
  void CopyValue(const VariableData& other);

  // Tells which of the fields below counts; the others may hold values from earlier stores.
  VariableDataKind m_kind = kVarNone;
  int m_int = 0;
  double m_float = 0;
  std::wstring m_text;
  bool m_bool = false;
  SPlatformColour m_colour;
  // Set only while m_kind is kVarBlock.
  std::unique_ptr<AssDialogueBlockOverride> m_block;
};
