// The library's one export: the table of its entries.
#include "ScribaIntf.h"
#include "base/DbgGlobal.h"
#include "subtitles/CICharsetDetector.h"
#include "subtitles/CIPlainTxtLoader.h"
#include "subtitles/CITxtLoaderUtil.h"
#include "subtitles/CScribasLoader.h"
#include "subtitles/ScribaCommon.h"

using namespace NiDll::NiScribasLoader;

namespace {

// A failed allocation or a throwing constructor becomes null here, so no exception leaves through
// the table's function pointers; callers have to test the result.
template <class T>
T* MakeObject() {
  try {
    return new T();
  } catch (...) {
    return nullptr;
  }
}

int GetIntfVersion() { return kScribaIntfVersion; }

int InitDll(NmDbg::IDbgLog* log) {
  NmScriba::CLibraryLock lock;
  NmDbg::g_pDbgLog = log;
  return 0;
}

int UninitDll() {
  NmScriba::CLibraryLock lock;
  return 0;
}

IScribaLoader* NewScribaLoader() {
  NmScriba::CLibraryLock lock;
  return MakeObject<NmSubsLoaderImp::CScribasLoader>();
}

int DeleteScribaLoader(IScribaLoader* loader) {
  NmScriba::CLibraryLock lock;
  // Deleting inside the library pairs with the new in MakeObject; a null loader does nothing.
  delete loader;
  return 0;
}

IPlainTxtLoader* NewPlainTxtLoader() {
  NmScriba::CLibraryLock lock;
  return MakeObject<NmSubsLoaderImp::CIPlainTxtLoader>();
}

ICharsetDetector* NewCharsetDetector() {
  NmScriba::CLibraryLock lock;
  return MakeObject<NmSubsLoaderImp::CICharsetDetector>();
}

ITxtLoaderUtil* NewTxtLoaderUtil() {
  NmScriba::CLibraryLock lock;
  return MakeObject<NmSubsLoaderImp::CITxtLoaderUtil>();
}

// The initialisers go by position, so their order must match the fields of SScribaIntf.
SScribaIntf g_table = {
    GetIntfVersion, InitDll, UninitDll, NewScribaLoader, DeleteScribaLoader,
    NewPlainTxtLoader, NewCharsetDetector, NewTxtLoaderUtil,
};

}  // namespace

// C linkage keeps the symbol name plain for a lookup by name. The table has static storage, so the
// caller must not free it.
extern "C" __attribute__((visibility("default"))) SScribaIntf* GetIntf() { return &g_table; }
