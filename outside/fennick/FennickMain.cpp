// Entry table of the zip library.
#include <new>

#include "base/DbgGlobal.h"
#include "outside/Fennick.h"
#include "outside/fennick/CZipPacker.h"
#include "outside/fennick/CZipUnpacker.h"

namespace NiDll {
namespace NiFennick {
namespace {

// The new sink gains its reference before it is published and the old one is released only after
// the exchange, so installing the same sink again never drops its count to zero. Null just clears
// the global.
void SetSink(NmDbg::IDbgLog* sink) {
  if (sink) sink->AddRef();
  NmDbg::IDbgLog* old = NmDbg::g_pDbgLog.exchange(sink);
  if (old) old->Release();
}

int GetIntfVersion() { return kFennickIntfVersion; }

int InitDll(NmDbg::IDbgLog* sink) {
  SetSink(sink);
  return 0;
}

int UninitDll() {
  SetSink(nullptr);
  return 0;
}

// Gives null when memory runs out instead of throwing across the library boundary.
IPacker* NewPacker() { return new (std::nothrow) NmFennick::CZipPacker(); }

IUnpacker* NewUnpacker() { return new (std::nothrow) NmFennick::CZipUnpacker(); }

const SFennickIntf g_intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewPacker, &NewUnpacker};

}  // namespace
}  // namespace NiFennick
}  // namespace NiDll

extern "C" __attribute__((visibility("default"))) const NiDll::NiFennick::SFennickIntf* GetIntf() {
  return &NiDll::NiFennick::g_intf;
}
