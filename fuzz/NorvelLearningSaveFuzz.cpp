// Opens a valid courseware for learning, learns (levels, seconds, a position) and saves it
// against a learning history that a second program left on disk: the input's bytes after its
// first two. The save finds the history changed and merges it; a save may fail first (a fault
// of the file layer), and the learning it kept is then carried over an unload or a reload into
// the next save. A history on disk that parses and is of this courseware is never refused; one
// that a save wrote parses, and a save right after it succeeds.
//   byte 0: the plan (kPlan* bits), byte 1: the levels and seconds learned, then the history.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CwIfo.h"
#include "fuzz/FuzzFiles.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/norvel/CICwIfo.h"
#include "cwdata/norvel/NorvelInit.h"
#include "platform/FsCall.h"
#include "platform/PlatformText.h"

namespace {

using NmFuzz::ReadAll;
using NmFuzz::WriteAll;

const char* const kExtensions[] = {"mt1", "mn1", "mh1"};

enum : uint8_t {
  kPlanNoHistory = 1,   // the opening finds no history
  kPlanFail = 2,        // the first save fails, by the fault of bits 2-3
  kPlanFaultShift = 2,
  kPlanAgainShift = 4,  // after a failed save: 1 unload and load, 2 reload, else save again
  kPlanInPlace = 64,    // the second program writes over the file, not beside it and renames
  kPlanEarly = 128,     // the second program saves before the first save, not after it
};

// Faults of a learning save, which writes the history alone: it does not land, or it lands and
// the flush of its folder fails.
const char* const kFaults[] = {"write:1+:enospc:.mh1", "rename:1:eio", "sync:1:eio", "sync:2:eio"};

struct SPlace {
  std::string dir, base;
  std::string companions[3];  // the valid courseware: target, native, its history
  std::string hash;           // the courseware's hash name
  SPlace() {
    const std::string root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    dir = root + "/norvel-learning-fuzz-" + std::to_string(getpid());
    base = dir + "/cw";
    for (int k = 0; k < 3; ++k)
      companions[k] = ReadAll(std::string(TELLIMOR_CW_COMPANIONS "/film.") + kExtensions[k]);
    NiDll::NiNorvelDll::InitDll(nullptr);
    NmCwFileV3::CCwIfoPriv own;
    if (own.aLoadFromCwHistFile(NmPlatform::Utf8ToWide(TELLIMOR_CW_COMPANIONS "/film.mh1"), false) != 0) __builtin_trap();
    hash = own.aGetMainHdr().Hash;
  }
  std::string Path(int k) const { return base + "." + kExtensions[k]; }
  // The folder holds the courseware alone: what a save left beside it is gone.
  void Fresh(bool history) const {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directory(dir, ec);
    for (int k = 0; k < (history ? 3 : 2); ++k) {
      const std::string& c = companions[k];
      WriteAll(Path(k), reinterpret_cast<const uint8_t*>(c.data()), c.size(), true);
    }
  }
};

// One step of learning: a level of each dialogue, seconds of one mode and a position.
void Learn(NiCwIfo::NiV3::ICwIfo& cw, uint8_t seed, int start) {
  NiCwIfo::NiV3::ICwIfoDilg* d = cw.getIntfDilg();
  NiCwIfo::NiV3::ICwIfoPriv* p = cw.getIntfPriv();
  if (!d || !p) return;
  for (int i = 0; i < d->iGetDilgCount() && i < 4; ++i)
    d->iSetDilgDiff(kDilgDiff_Im + i % 3, i, static_cast<uint8_t>((seed >> i) & 7));
  const int mode = seed & 3;
  p->iBeginLrn(mode, start);
  p->iEndLrn(mode, start + 1 + (seed >> 2));
  p->iSetLrnPos(mode, seed & 15);
}

int SaveWithFault(NiiNorvel::CICwIfo& cw, const char* rules) {
  NmPlatform::SetFaultRules(rules);
  const int r = cw.iUpdateToFiles();
  NmPlatform::SetFaultRules("");
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SPlace place;
  if (size < 2) return 0;
  const uint8_t plan = data[0], seed = data[1];
  const uint8_t* other = data + 2;
  const size_t otherSize = size - 2;
  const bool inPlace = plan & kPlanInPlace;
  place.Fresh(!(plan & kPlanNoHistory));
  const std::wstring base = NmPlatform::Utf8ToWide(place.base);
  const std::string hist = place.Path(2);
  {
    NiiNorvel::CICwIfo cw;
    if (cw.iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
    Learn(cw, seed, 1000);
    if (plan & kPlanEarly) WriteAll(hist, other, otherSize, inPlace);
    bool failed = false;
    if (plan & kPlanFail) {
      failed = SaveWithFault(cw, kFaults[(plan >> kPlanFaultShift) & 3]) != 0;
    } else {
      cw.iUpdateToFiles();
    }
    if (!(plan & kPlanEarly)) WriteAll(hist, other, otherSize, inPlace);
    const int again = failed ? (plan >> kPlanAgainShift) & 3 : 0;
    int r = 0;
    if (again == 1) {
      cw.iUnload();
      r = cw.iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn);
    } else if (again == 2) {
      r = cw.iReload();
    }
    if (r == 0 && cw.iGetIsLoaded()) {
      Learn(cw, static_cast<uint8_t>(seed ^ 0x5a), 5000);
      // A history on disk that parses and is of this courseware is taken in, never refused.
      NmCwFileV3::CCwIfoPriv disk;
      const bool takes = disk.aLoadFromCwHistFile(NmPlatform::Utf8ToWide(hist), false) == 0 &&
                         disk.aGetMainHdr().Hash == place.hash;
      const int saved = cw.iUpdateToFiles();
      if (takes && saved != 0) __builtin_trap();
      if (saved == 0) {
        // The history now on disk is this opening's own: it parses, and a save with nothing
        // changed elsewhere succeeds.
        NmCwFileV3::CCwIfoPriv written;
        if (written.aLoadFromCwHistFile(NmPlatform::Utf8ToWide(hist), false) != 0) __builtin_trap();
        if (cw.iUpdateToFiles() != 0) __builtin_trap();
      }
    }
  }
  return 0;
}
