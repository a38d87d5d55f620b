/*
 * Registers the position records and the play type with Qt's meta-type system.
 */
#include "base/GlblDefMeta.h"

namespace NmGlblDef {

void RegisterMetaTypes() {
  qRegisterMetaType<SActvPos>();
  qRegisterMetaType<SDrawPos>();
  qRegisterMetaType<SDilgPosByMs>();
  qRegisterMetaType<EnPlayDilgType>();
}

}  // namespace NmGlblDef
