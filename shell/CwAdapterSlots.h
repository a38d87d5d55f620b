// Expansion of the courseware slot lists into adapters: a slot of kind F forwards to the wrapped
// library object with the same arguments and returns its result unchanged; a slot of kind S is
// declared here and written by the adapter itself. NM_SLOT_MATCHES holds a slot against the
// library's declaration of the same operation.
#pragma once

#include <new>
#include <type_traits>

#include "AppCwIfo.h"
#include "CwIfo.h"
#include "CwSettingIntf.h"

#define NM_ADAPT_F(target, result, name, params, args) \
  result name params override { return target->name args; }
#define NM_ADAPT_S(target, result, name, params, args) result name params override;
#define NM_ADAPT_SLOT(kind, target, result, name, params, args) NM_ADAPT_##kind(target, result, name, params, args)

// Expanded inside the library's namespace, so that unqualified types name the library's interfaces.
#define NM_SLOT_MATCHES(kind, target, result, name, params, args)                    \
  static_assert(std::is_same<decltype(&target::name), result(target::*) params>::value, \
                #target "::" #name " differs from its slot");

namespace NmCwIfo {

// The base of an adapter over one library object that it does not own.
template <class App, class Lib>
class TCwAdapter : public App {
 public:
  explicit TCwAdapter(Lib* lib) : m_pLib(lib) {}
  TCwAdapter(const TCwAdapter&) = delete;
  TCwAdapter& operator=(const TCwAdapter&) = delete;
  Lib* GetLib() const { return m_pLib; }

 protected:
  Lib* m_pLib;
};

// A new adapter over a library object; null when there is no object or no memory.
template <class A, class L>
A* MakeAdapter(L* lib) {
  return lib ? new (std::nothrow) A(lib) : nullptr;
}

}  // namespace NmCwIfo
