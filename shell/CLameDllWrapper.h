// Binding of the LAME encoder library "lame_enc.dll" (lame_enc.so here): loaded once per process
// by the export's entry points, its entries resolved by name. Failures are thrown as
// std::runtime_error with the texts below; a failed load leaves the binding unloaded.
#pragma once

#include <QString>

#include "outside/LameEnc.h"

namespace NmExptMp3 {

struct SLameEntries {
  NiDll::NiLameEnc::PFnBeInitStream init = nullptr;
  NiDll::NiLameEnc::PFnBeEncodeChunk encode = nullptr;
  NiDll::NiLameEnc::PFnBeDeinitStream deinit = nullptr;
  NiDll::NiLameEnc::PFnBeCloseStream close = nullptr;
  NiDll::NiLameEnc::PFnBeVersion version = nullptr;
  NiDll::NiLameEnc::PFnBeWriteVBRHeader writeVbrHeader = nullptr;
  NiDll::NiLameEnc::PFnBeWriteInfoTag writeInfoTag = nullptr;  // may be missing
  NiDll::NiLameEnc::PFnBeFlushNoGap flushNoGap = nullptr;      // ends each piece of an export
};

// The library folder followed by "lame_enc.dll".
QString GetLameDllPath();
// Loads the library (a Windows name is turned into the file of this system) unless it is loaded:
// throws "Error loading lame_enc.DLL" or "Unable to get LAME interfaces".
void LoadLameDll(const char* path);
// Frees the library when it is loaded.
void UnloadLameDll();
bool IsLameDllLoaded();
// The entries of the loaded library; all null while it is not loaded.
const SLameEntries& LameEntries();

}  // namespace NmExptMp3
