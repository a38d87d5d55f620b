#include "cwdata/norvel/NorvelCwRead.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "CwErr.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformRead.h"
#include "platform/PlatformText.h"
#include "platform/SaveJournal.h"

namespace NiiNorvel {

namespace {

// How often a reader reads the courseware again when a save changed it meanwhile.
const int kMaxReadTries = 50;

// What stands at one name: nothing, or a file with its identity, size and times; or the error of
// the look.
struct SNamed {
  explicit SNamed(const std::wstring& p) : path(p), err(NmPlatform::EntryIdOf(NmPlatform::WideToUtf8(p), &id)) {}
  bool operator==(const SNamed& o) const { return path == o.path && err == o.err && id == o.id; }
  std::wstring path;
  NmPlatform::SEntryId id;
  int err;
};

// One look at a courseware as a reader finds it: its journal, and for each of its files the name
// it is read from now and what stands at that name and at the file's own. Two equal looks
// around the reads of the files: no save changed any of them meanwhile.
struct SLook {
  SLook(const std::wstring& key, const std::vector<std::wstring>& files) {
    named.emplace_back(NmPlatform::Utf8ToWide(
        NmPlatform::CSaveJournal::JournalPath(NmPlatform::WideToUtf8(key))));
    for (const std::wstring& f : files) {
      reads.push_back(ReadPathBesideSave(key, f));
      named.emplace_back(reads.back());
      named.emplace_back(f);
    }
  }
  bool operator==(const SLook& o) const { return named == o.named; }
  std::vector<std::wstring> reads;
  std::vector<SNamed> named;
};

}  // namespace

std::wstring ReadPathBesideSave(const std::wstring& key, const std::wstring& file) {
  const std::string k = NmPlatform::WideToUtf8(key);
  std::vector<std::string> files = {k};
  const std::string extn = ".mt1";
  if (k.size() > extn.size() && k.compare(k.size() - extn.size(), extn.size(), extn) == 0) {
    const std::string base = k.substr(0, k.size() - extn.size());
    files.push_back(base + ".mn1");
    files.push_back(base + ".mh1");
  }
  return NmPlatform::Utf8ToWide(NmPlatform::CSaveJournal::ReadPath(k, NmPlatform::WideToUtf8(file), files));
}

int ReadWholeVersion(const std::wstring& key, const std::vector<std::wstring>& files, const char* func,
                     const std::function<int(const std::vector<std::wstring>&)>& read,
                     const std::function<void()>& unload) {
  for (int attempt = 0; attempt < kMaxReadTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 10)));
    const SLook before(key, files);
    const int r = read(before.reads);
    if (SLook(key, files) == before) return r;
    unload();
  }
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
         "Cannot read %s: it was saved again during each of %d reads.\n",
         NmPlatform::WideToUtf8(key).c_str(), kMaxReadTries);
  return kCwErr_TrgtUnreadable;
}

}  // namespace NiiNorvel
