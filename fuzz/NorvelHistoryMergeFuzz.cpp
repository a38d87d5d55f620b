// Two openings of one courseware set levels of two kinds on dialogues in any order, one after the
// other or in turns, and save while the disk fails (a save that lands before its folder's flush
// fails, or one that does not land), or B's with room; both are unloaded, so the learning each
// kept is joined, and a third opening takes the joined learning onto a history another program
// saved meanwhile: the input's bytes after its first two (perhaps with two entries of one name,
// names its writer would change, another version or damage). A load that refuses that history is
// an answer. After a save that succeeds, what it wrote holds no two entries of one dialogue, and
// of each kind of level of a dialogue the one set last stands (a level A kept never goes over a
// later one B's save landed; the other program's save after B's stands over B's). Each input
// starts with no learning kept.
//   byte 0: the plan (kPlan* bits), byte 1: how many levels each opening sets, then the levels
//   (one byte each: dialogue, kind and level), then the other program's history.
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
#include <utility>
#include <vector>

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
  kPlanInTurns = 64,    // A and B set their levels in turns, not A's first
  kPlanBHasRoom = 128,  // B's save meets no fault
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

// The learning this process kept, of every courseware, dropped.
void DropKeptLearning() {
  NiiNorvel::CICwIfo cw;
  const wchar_t* kept = nullptr;
  while (cw.iGetKeptLearning(0, &kept) == 0 && kept) {
    const std::wstring base = kept;
    if (!cw.iDropKeptLearning(base.c_str())) __builtin_trap();
  }
}

// A refusal of the history the other program saved (its version, its damage): an answer.
bool RefusesHistory(int r) {
  return r == kCwErr_PrivVersion || r == kCwErr_PrivFormat || r == kCwErr_PrivUnreadable;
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
  DropKeptLearning();
  const std::wstring base = NmPlatform::Utf8ToWide(place.base);
  const int kinds[2] = {kDilgDiff_Ls, kDilgDiff_Im};
  // Of each dialogue and kind, the level that stands.
  std::map<std::pair<int, int>, int> want;
  {
    NiiNorvel::CICwIfo a, b;
    NiiNorvel::CICwIfo* cw[2] = {&a, &b};
    for (int k = 0; k < 2; ++k)
      if (cw[k]->iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
    struct SSet {
      int opening, dilg, kind, level;
    };
    std::vector<SSet> sets;
    const size_t count[2] = {nA, nB};
    size_t taken[2] = {0, 0};
    for (size_t i = 0; i < nA + nB; ++i) {
      int k = i < nA ? 0 : 1;
      if (plan & kPlanInTurns) {
        k = static_cast<int>(i % 2);
        if (taken[k] == count[k]) k = 1 - k;
      }
      const uint8_t v = levels[(k ? nA : 0) + taken[k]++];
      const SSet one = {k, v & 7, kinds[(v >> 3) & 1], 1 + (v >> 4) % 7};
      cw[k]->getIntfDilg()->iSetDilgDiff(one.kind, one.dilg, static_cast<uint8_t>(one.level));
      sets.push_back(one);
    }
    const bool otherSaves = !(plan & kPlanNoOther);
    if (otherSaves && (plan & kPlanOtherFirst)) WriteAll(place.hist, other, otherSize);
    const bool failed[2] = {SaveWithFault(a, Fault(plan & kPlanALands)) != 0,
                            SaveWithFault(b, (plan & kPlanBHasRoom) ? "" : Fault(plan & kPlanBLands)) != 0};
    const bool otherAfter = otherSaves && !(plan & kPlanOtherFirst);
    if (otherAfter) WriteAll(place.hist, other, otherSize);
    // Of each dialogue and kind, the level set last: kept by an opening whose save failed, it
    // stands (the taker's save is the later one), whichever opening is unloaded last; landed by a
    // save that did not fail, it stands unless the other program saved after it.
    std::map<std::pair<int, int>, SSet> last;
    for (const SSet& one : sets) last[{one.dilg, one.kind}] = one;
    for (const auto& l : last)
      if (failed[l.second.opening] || !otherAfter) want[l.first] = l.second.level;
    const int first = (plan & kPlanBFirst) ? 1 : 0;
    cw[first]->iUnload();
    cw[1 - first]->iUnload();
    // A learning load takes the joined learning in, onto the history on disk.
    NiiNorvel::CICwIfo third;
    NiiNorvel::CICwIfo& taker = (plan & kPlanAReloads) ? a : third;
    const int loaded = taker.iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn);
    if (loaded != 0) {
      if (!RefusesHistory(loaded)) __builtin_trap();
      return 0;
    }
    const std::string before = ReadAll(place.hist);
    const int saved = taker.iUpdateToFiles();
    if (saved != 0) return 0;  // a history of another courseware, or one that cannot be written
    const std::string bytes = ReadAll(place.hist);
    if (bytes != before) CheckNoDoubles(bytes);
    // A later load finds every level kept at its dialogue, and a save with nothing changed
    // elsewhere succeeds.
    NiiNorvel::CICwIfo check;
    if (check.iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn) != 0) __builtin_trap();
    if (check.getIntfDilg()->iGetDilgCount() != kDilgs) __builtin_trap();
    for (const auto& l : want)
      if (check.getIntfDilg()->iGetDilgDiff(l.first.second, l.first.first) != l.second) __builtin_trap();
    if (check.iUpdateToFiles() != 0) __builtin_trap();
    const std::string after = ReadAll(place.hist);
    if (after != bytes) CheckNoDoubles(after);
  }
  return 0;
}
