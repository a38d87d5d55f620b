// Qt meta types of the position records, for queued signals and QVariant.
#pragma once

#include <QMetaType>

#include "base/GlblDef.h"

Q_DECLARE_METATYPE(NmGlblDef::SActvPos)
Q_DECLARE_METATYPE(NmGlblDef::SDrawPos)
Q_DECLARE_METATYPE(NmGlblDef::SDilgPosByMs)
Q_DECLARE_METATYPE(NmGlblDef::EnPlayDilgType)

namespace NmGlblDef {

// Registers the records under their qualified names; safe to call more than once.
void RegisterMetaTypes();

}  // namespace NmGlblDef
