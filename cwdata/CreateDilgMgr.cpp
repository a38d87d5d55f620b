/*
 * Picks the manager class by load mode; the result can be deleted through IDilgMgr, whose
 * destructor is virtual.
 */
#include "cwdata/CDilgMgrLrn.h"
#include "cwdata/CDilgMgrOne2One.h"
#include "cwdata/IDilgMgr.h"

namespace NmMtrlIfoV3 {

IDilgMgr* CreateDilgMgr(int mode) {
  switch (mode) {
    case kDilgMgrMode_Learn: return new CDilgMgrLrn;
    case kDilgMgrMode_Edit: return new CDilgMgrOne2One;
    default: return nullptr;
  }
}

}  // namespace NmMtrlIfoV3
