// The frame of every load that the library's objects offer: running out of memory (or any other
// standard exception) gives the load's error, never an exception in the caller.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "CwErr.h"
#include "base/DbgGlobal.h"

namespace NiiNorvel {

// Runs load and returns its result; on an exception logs it under func, runs undo (which brings
// the object back to unloaded) and returns kCwErr_Unknown.
template <class Load, class Undo>
int GuardLoad(const char* func, Load&& load, Undo&& undo) {
  std::string what;
  try {
    return load();
  } catch (const std::bad_alloc&) {
    what = "out of memory";
  } catch (const std::exception& e) {
    what = e.what();
  }
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "load failed: %s!\n", what.c_str());
  try {
    undo();
  } catch (...) {
  }
  return kCwErr_Unknown;
}

template <class Load>
int GuardLoad(const char* func, Load&& load) {
  return GuardLoad(func, load, [] {});
}

}  // namespace NiiNorvel
