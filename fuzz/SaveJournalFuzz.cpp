// Feeds arbitrary bytes as the journal of a save of several files: parsed, what reads whole
// written again and read back the same, and the reader's look-up run over it as a stored journal
// (it only reads and tests names).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/SaveJournal.h"

namespace {

const std::string& Key() {
  static const std::string key =
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/journal-fuzz-" + std::to_string(getpid()) + ".mt1";
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using NmPlatform::CSaveJournal;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const CSaveJournal::SContent c = CSaveJournal::Parse(bytes);
  if (c.state == CSaveJournal::kNone) std::abort();
  for (const CSaveJournal::SEntry& e : c.entries) {
    const size_t slash = e.tmp.find_last_of('/');
    const size_t tslash = e.target.find_last_of('/');
    const std::string base = tslash == std::string::npos ? e.target : e.target.substr(tslash + 1);
    if (!CSaveJournal::IsTempName(slash == std::string::npos ? e.tmp : e.tmp.substr(slash + 1), base))
      std::abort();
  }
  const CSaveJournal::SContent again = CSaveJournal::Parse(CSaveJournal::Format(c.entries));
  if (again.state != CSaveJournal::kForward || again.entries.size() != c.entries.size()) std::abort();
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (again.entries[i].target != c.entries[i].target || again.entries[i].tmp != c.entries[i].tmp ||
        again.entries[i].existed != c.entries[i].existed)
      std::abort();

  const std::string& key = Key();
  {
    std::ofstream(CSaveJournal::JournalPath(key), std::ios::binary) << bytes;
  }
  for (const CSaveJournal::SEntry& e : c.entries) (void)CSaveJournal::ReadPath(key, e.target);
  (void)CSaveJournal::ReadPath(key, key);
  std::remove(CSaveJournal::JournalPath(key).c_str());
  return 0;
}
