// Feeds arbitrary bytes as the journal of a save of several files: parsed, what reads whole
// written again and read back the same, and the reader's look-up run over it as a stored journal
// (it only reads and tests names, all in the journal's folder).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"

namespace {

// A folder of this process for the stored journal, removed at the end.
struct SFolder {
  std::string path;
  SFolder() {
    path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/journal-fuzz-" +
           std::to_string(getpid());
    mkdir(path.c_str(), 0755);
  }
  ~SFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& Folder() {
  static const SFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using NmPlatform::CSaveJournal;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const CSaveJournal::SContent c = CSaveJournal::Parse(bytes);
  if (c.state == CSaveJournal::kNone) std::abort();
  if (c.state == CSaveJournal::kForeign && !c.entries.empty()) std::abort();
  for (const CSaveJournal::SEntry& e : c.entries)
    if (!CSaveJournal::IsBareName(e.target) || !CSaveJournal::IsTempName(e.tmp, e.target)) std::abort();
  const CSaveJournal::SContent again = CSaveJournal::Parse(CSaveJournal::Format(c.entries));
  if (again.state != CSaveJournal::kForward || again.entries.size() != c.entries.size()) std::abort();
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (again.entries[i].target != c.entries[i].target || again.entries[i].tmp != c.entries[i].tmp ||
        again.entries[i].existed != c.entries[i].existed)
      std::abort();

  // A failed copy is named only after "back", at the second name of an old file, and reads back
  // the same.
  if (!c.left.empty() && c.state != CSaveJournal::kBack) std::abort();
  for (const CSaveJournal::SLeft& l : c.left) {
    bool named = false;
    for (const CSaveJournal::SEntry& e : c.entries) named = named || (e.existed && e.Backup() == l.name);
    if (!named || l.made.digest.empty()) std::abort();
  }
  std::string text = CSaveJournal::Format(c.entries) + "back\n";
  for (const CSaveJournal::SLeft& l : c.left) text += CSaveJournal::FormatLeft(l);
  const CSaveJournal::SContent back = CSaveJournal::Parse(text);
  if (back.state != CSaveJournal::kBack || back.left.size() != c.left.size()) std::abort();
  for (size_t i = 0; i < c.left.size(); ++i)
    if (!(back.left[i].name == c.left[i].name && back.left[i].made == c.left[i].made)) std::abort();

  const std::string& folder = Folder();
  const std::string key = folder + "/cw.mt1";
  {
    std::ofstream(CSaveJournal::JournalPath(key), std::ios::binary) << bytes;
  }
  for (const CSaveJournal::SEntry& e : c.entries) {
    const std::string file = folder + "/" + e.target;
    const std::string p = CSaveJournal::ReadPath(key, file);
    if (p != file && NmPlatform::FolderOf(p) != folder) std::abort();
  }
  const std::string p = CSaveJournal::ReadPath(key, key);
  if (p != key && NmPlatform::FolderOf(p) != folder) std::abort();
  std::remove(CSaveJournal::JournalPath(key).c_str());
  return 0;
}
