// The program's declaration of the courseware interfaces (namespace NiCwIfo), shared with the
// courseware manager. Same operations in the same order, arguments and results as the library's
// declaration (CwIfo.h); a virtual destructor ends every interface but ICwIfoPriv and ICwFmtGlbl
// (ICwIfoGlbl, ICwIfoModi, ICwIfo and the three creators declare further operations after their
// destructors).
#pragma once

#include <cstdint>

#include "AppCwSettingIntf.h"
#include "CwErr.h"
#include "CwIfoSlots.h"
#include "CwPosRecords.h"

namespace NiCwIfo {

// Declares an interface that ends with a virtual destructor.
#define NM_CW_INTERFACE(cls, slots) \
  class cls {                       \
   public:                          \
    slots(NM_SLOT_DECLARE, _)       \
    virtual ~cls() {}               \
  };

// Declares an interface whose destructor is followed by further operations.
#define NM_CW_INTERFACE_AFTER_DTOR(cls, slots, after) \
  class cls {                                         \
   public:                                            \
    slots(NM_SLOT_DECLARE, _)                         \
    virtual ~cls() {}                                 \
    after(NM_SLOT_DECLARE, _)                         \
  };

// Declares an interface that has no destructor slot and is never deleted through.
#define NM_CW_INTERFACE_NO_DTOR(cls, slots) \
  class cls {                               \
   public:                                  \
    slots(NM_SLOT_DECLARE, _)               \
                                            \
   protected:                               \
    ~cls() = default;                       \
  };

NM_CW_INTERFACE_NO_DTOR(ICwFmtGlbl, NM_SLOTS_CW_FMT_GLBL)
NM_CW_INTERFACE(IAuthor, NM_SLOTS_AUTHOR)
NM_CW_INTERFACE_AFTER_DTOR(ICwIfoGlbl, NM_SLOTS_CW_IFO_GLBL, NM_SLOTS_CW_IFO_GLBL_AFTER_DTOR)
NM_CW_INTERFACE(ICwIfoTrgt, NM_SLOTS_CW_IFO_TRGT)
NM_CW_INTERFACE(ICwIfoNatv, NM_SLOTS_CW_IFO_NATV)
NM_CW_INTERFACE_NO_DTOR(ICwIfoPriv, NM_SLOTS_CW_IFO_PRIV)
NM_CW_INTERFACE(ICwIfoDilg, NM_SLOTS_CW_IFO_DILG)
NM_CW_INTERFACE(ICwIfoPrgp, NM_SLOTS_CW_IFO_PRGP)
NM_CW_INTERFACE(ICwIfoEvt, NM_SLOTS_CW_IFO_EVT)
NM_CW_INTERFACE_AFTER_DTOR(ICwIfoModi, NM_SLOTS_CW_IFO_MODI, NM_SLOTS_CW_IFO_MODI_AFTER_DTOR)
NM_CW_INTERFACE_AFTER_DTOR(ICwIfo, NM_SLOTS_CW_IFO, NM_SLOTS_CW_IFO_AFTER_DTOR)
NM_CW_INTERFACE_AFTER_DTOR(ICwCreateTrgt, NM_SLOTS_CW_CREATE_TRGT, NM_SLOTS_CW_CREATE_TRGT_AFTER_DTOR)
NM_CW_INTERFACE_AFTER_DTOR(ICwCreateNatv, NM_SLOTS_CW_CREATE_NATV, NM_SLOTS_CW_CREATE_NATV_AFTER_DTOR)
NM_CW_INTERFACE_AFTER_DTOR(ICwCreatePriv, NM_SLOTS_CW_CREATE_PRIV, NM_SLOTS_CW_CREATE_PRIV_AFTER_DTOR)
NM_CW_INTERFACE(ICwCreate, NM_SLOTS_CW_CREATE)
NM_CW_INTERFACE(ICwGetTrgt, NM_SLOTS_CW_GET_TRGT)
NM_CW_INTERFACE(ICwGetNatv, NM_SLOTS_CW_GET_NATV)
NM_CW_INTERFACE(ICwGetPriv, NM_SLOTS_CW_GET_PRIV)
NM_CW_INTERFACE(ICwGet, NM_SLOTS_CW_GET)

#undef NM_CW_INTERFACE
#undef NM_CW_INTERFACE_NO_DTOR
#undef NM_CW_INTERFACE_AFTER_DTOR

}  // namespace NiCwIfo
