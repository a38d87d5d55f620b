// Two openings of one courseware set levels on dialogues in any order and save while the disk
// fails (a save that lands before its folder's flush fails, or one that does not land); both are
// unloaded, so the learning each kept is joined, and a third opening takes the joined learning
// onto a history another program saved meanwhile: the input's bytes after its first two (perhaps
// with two entries of one name, or names its writer would change). After a save that succeeds,
// the history holds no two entries of one dialogue, and every level set stands at its dialogue.
//   byte 0: the plan (kPlan* bits), byte 1: how many levels each opening sets, then the levels
//   (one byte each: dialogue and level), then the other program's history.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "CwIfo.h"
#include "fuzz/FuzzFiles.h"
#include "cwdata/norvel/CICwCreate.h"
#include "cwdata/norvel/CICwIfo.h"
#include "cwdata/norvel/NorvelInit.h"
#include "platform/FsCall.h"
#include "platform/PlatformText.h"

namespace {

using NmFuzz::ReadAll;
using NmFuzz::WriteAll;

const int kDilgs = 8;
const char* const kHash = "HASH0123456789ABCDEF0123456789AB";

enum : uint8_t {
  kPlanALands = 1,      // A's save lands before the flush of its folder fails; else it does not land
  kPlanBLands = 2,      // the same for B's save
  kPlanOtherFirst = 4,  // the other program saves before A's save, not after B's
  kPlanNoOther = 8,     // no other program saves
  kPlanBFirst = 16,     // B is unloaded before A
  kPlanAReloads = 32,   // A loads again and takes the joined learning, not a third opening
};

const char* Fault(bool lands) { return lands ? "sync:2:eio" : "write:1+:enospc:.mh1"; }

struct SPlace {
  std::string dir, base, trgt, hist;
  std::string trgtBytes, histBytes;  // a courseware of kDilgs dialogues and its history, levels 0
  SPlace() {
    const std::string root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    dir = root + "/norvel-merge-fuzz-" + std::to_string(getpid());
    base = dir + "/cw";
    trgt = base + ".mt1";
    hist = base + ".mh1";
    NiDll::NiNorvelDll::InitDll(nullptr);
    Clear();
    const std::wstring wbase = NmPlatform::Utf8ToWide(base);
    {
      NiiNorvel::CICwCreate cr;
      NiCwIfo::NiV3::ICwCreateTrgt* t = cr.getIntfTrgtCreate();
      if (t->iCreateTrgtFile(wbase.c_str(), 1, kDilgs, "ogg", 2000 * kDilgs + 1000) != 0) __builtin_trap();
      t->iSetHash(kHash);
      for (int i = 0; i < kDilgs; ++i) {
        t->iSetDilgName(i, ("Dlg0000" + std::to_string(i + 1)).c_str());
        t->iSetDilgBeginMs(i, 1000 + 2000 * i);
        t->iSetDilgEndMs(i, 2000 + 2000 * i);
        t->iSetDilgOrigTxt(i, "text");
      }
      if (t->iUpdateTrgtFile() != 0) __builtin_trap();
    }
    {
      NiiNorvel::CICwIfo cw;
      if (cw.iLoadFromDirBaseName(wbase.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
      for (int i = 0; i < kDilgs; ++i) cw.getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, i, 0);
      if (cw.iUpdateToFiles() != 0) __builtin_trap();
    }
    trgtBytes = ReadAll(trgt);
    histBytes = ReadAll(hist);
  }
  void Clear() const {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directory(dir, ec);
  }
  // The folder holds the courseware and its history alone.
  void Fresh() const {
    Clear();
    WriteAll(trgt, reinterpret_cast<const uint8_t*>(trgtBytes.data()), trgtBytes.size());
    WriteAll(hist, reinterpret_cast<const uint8_t*>(histBytes.data()), histBytes.size());
  }
};

int SaveWithFault(NiiNorvel::CICwIfo& cw, const char* rules) {
  NmPlatform::SetFaultRules(rules);
  const int r = cw.iUpdateToFiles();
  NmPlatform::SetFaultRules("");
  return r;
}

// The names of the entries the history file holds, as written; a name twice traps.
void CheckNoDoubles(const std::string& bytes) {
  std::set<std::string> names;
  const std::string open = "<Dlg Nm=\"";
  for (size_t at = bytes.find(open); at != std::string::npos; at = bytes.find(open, at + 1)) {
    const size_t from = at + open.size(), to = bytes.find('"', from);
    if (to == std::string::npos) __builtin_trap();
    const std::string nm = bytes.substr(from, to - from);
    if (!nm.empty() && !names.insert(nm).second) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SPlace place;
  if (size < 2) return 0;
  const uint8_t plan = data[0];
  const size_t nA = data[1] & 7, nB = (data[1] >> 3) & 7;
  if (size < 2 + nA + nB) return 0;
  const uint8_t* levels = data + 2;
  const uint8_t* other = levels + nA + nB;
  const size_t otherSize = size - 2 - nA - nB;
  place.Fresh();
  const std::wstring base = NmPlatform::Utf8ToWide(place.base);
  std::map<int, int> want;  // the levels set, of the opening unloaded last where both set one
  std::map<int, int> set[2];
  {
    NiiNorvel::CICwIfo a, b;
    NiiNorvel::CICwIfo* cw[2] = {&a, &b};
    for (int k = 0; k < 2; ++k)
      if (cw[k]->iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
    for (size_t i = 0; i < nA + nB; ++i) {
      const int k = i < nA ? 0 : 1;
      const int d = (levels[i] & 0x0f) % kDilgs, level = 1 + (levels[i] >> 4) % 7;
      cw[k]->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, d, static_cast<uint8_t>(level));
      set[k][d] = level;
    }
    const bool otherSaves = !(plan & kPlanNoOther);
    if (otherSaves && (plan & kPlanOtherFirst)) WriteAll(place.hist, other, otherSize);
    const bool aFailed = SaveWithFault(a, Fault(plan & kPlanALands)) != 0;
    const bool bFailed = SaveWithFault(b, Fault(plan & kPlanBLands)) != 0;
    if (otherSaves && !(plan & kPlanOtherFirst)) WriteAll(place.hist, other, otherSize);
    // A save that did not fail left nothing of its own to keep.
    if (!aFailed) set[0].clear();
    if (!bFailed) set[1].clear();
    const int first = (plan & kPlanBFirst) ? 1 : 0;
    for (const auto& l : set[first]) want[l.first] = l.second;
    for (const auto& l : set[1 - first]) want[l.first] = l.second;
    cw[first]->iUnload();
    cw[1 - first]->iUnload();
    // A learning load takes the joined learning in, onto the history on disk.
    NiiNorvel::CICwIfo third;
    NiiNorvel::CICwIfo& taker = (plan & kPlanAReloads) ? a : third;
    if (taker.iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
    const int saved = taker.iUpdateToFiles();
    if (saved != 0) return 0;  // a history of another courseware, or one that cannot be written
    const std::string bytes = ReadAll(place.hist);
    CheckNoDoubles(bytes);
    // A later load finds every level set at its dialogue, and a save with nothing changed
    // elsewhere succeeds.
    NiiNorvel::CICwIfo check;
    if (check.iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
    if (check.getIntfDilg()->iGetDilgCount() != kDilgs) __builtin_trap();
    for (const auto& l : want)
      if (check.getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, l.first) != l.second) __builtin_trap();
    if (check.iUpdateToFiles() != 0) __builtin_trap();
    CheckNoDoubles(ReadAll(place.hist));
  }
  return 0;
}
