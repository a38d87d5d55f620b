/*
 * Copies a tag parameter by storing its value again under the same kind, except for a block, which
 * goes through the base assignment; classification and omitted are copied separately.
 */
#include "subtitles/AssOverrideParameter.h"

#include "subtitles/AssDialogueBlockOverride.h"

void AssOverrideParameter::CopyFrom(const AssOverrideParameter& other) {
  switch (other.GetValueKind()) {
    case kVarNone: Reset(); break;
    case kVarInt: StoreInt(other.ToInt()); break;
    case kVarFloat: StoreFloat(other.ToFloat()); break;
    case kVarText: StoreText(other.ToText()); break;
    case kVarBool: StoreBool(other.ToBool()); break;
    case kVarColour: StoreColour(other.ToColour()); break;
    case kVarBlock: VariableData::operator=(other); break;
  }
  classification = other.classification;
  omitted = other.omitted;
}
