#include "export/ExptFolderSettle.h"

#include <cerrno>
#include <set>

#include "export/ExptEngine.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolder.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"

namespace NmExptMp3 {
namespace NsEngine {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Cut(const std::string& s, const std::string& tail) { return s.substr(0, s.size() - tail.size()); }

// The pair (its name without ".mp3") whose key a lock or journal of that name is, when the key is
// the MP3 file's own name (with ".run" for the journal naming the temporary files); empty
// otherwise.
std::string PairOfKeyName(const std::string& folderPrefix, const std::string& key) {
  const std::string mp3 = EndsWith(key, ".mp3.run") ? Cut(key, ".run") : key;
  if (!EndsWith(mp3, ".mp3")) return std::string();
  const std::string path = folderPrefix + mp3;
  const std::string own = mp3 == key ? ExportKeyOf(path) : RunKeyOf(path);
  return own == folderPrefix + key ? Cut(mp3, ".mp3") : std::string();
}

// Whether the journal at key names the pair base alone, as an export of it writes it (the
// renames' journal, or the one naming its temporary files): its text read whole (cut off while
// it was written counts) and every file it names one of the pair. The pair is found from the
// journal where the key does not name it.
bool JournalOfPair(const std::string& folderPrefix, const std::string& key, std::string* base, int* err) {
  std::string text;
  *err = NmPlatform::ReadRegularFile(folderPrefix + NmPlatform::CSaveJournal::JournalPath(key),
                                     NmPlatform::CSaveJournal::kMaxBytes, &text);
  if (*err) return false;
  const NmPlatform::CSaveJournal::SContent c = NmPlatform::CSaveJournal::Parse(text);
  if (c.state == NmPlatform::CSaveJournal::kForeign) return false;
  if (base->empty())
    for (const NmPlatform::CSaveJournal::SEntry& e : c.entries) {
      const std::string mp3 = folderPrefix + e.target;
      if (EndsWith(e.target, ".mp3") &&
          (ExportKeyOf(mp3) == folderPrefix + key || RunKeyOf(mp3) == folderPrefix + key)) {
        *base = Cut(e.target, ".mp3");
        break;
      }
    }
  if (base->empty()) return false;
  for (const NmPlatform::CSaveJournal::SEntry& e : c.entries)
    if (e.target != *base + ".mp3" && e.target != *base + ".lrc") return false;
  return true;
}

}  // namespace

int SettleExportFolder(const std::string& folder, std::vector<std::string>* notes) {
  std::string path = NmPlatform::ToFsPath(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const NmPlatform::CFolderAt dir(path);
  if (!dir.Ok()) return dir.Error() == ENOENT ? 0 : dir.Error();
  int err = 0;
  const std::vector<std::string> names = dir.List(&err);
  if (err) return err;
  const std::string prefix = path == "/" ? path : path + "/";
  const auto note = [&](const std::string& what, int why) {
    if (notes) notes->push_back(prefix + what + ": " + NmPlatform::SystemErrorText(why));
  };
  // Each pair that a journal names, those whose journal is no export's or cannot be read, and
  // those with a lock file.
  std::set<std::string> pairs, refused, locked;
  for (const std::string& name : names) {
    std::string base;
    if (EndsWith(name, ".journal")) {
      const std::string key = Cut(name, ".journal");
      base = PairOfKeyName(prefix, key);
      int readErr = 0;
      if (!JournalOfPair(prefix, key, &base, &readErr)) {
        // Gone meanwhile: settled by another.
        if (readErr == ENOENT) continue;
        if (readErr) note(name, readErr);
        if (!base.empty()) refused.insert(base);
        continue;
      }
      if (NmPlatform::CSaveJournal::IsBareName(base)) pairs.insert(base);
    } else if (EndsWith(name, ".lock") && !EndsWith(name, ".run.lock")) {
      base = PairOfKeyName(prefix, Cut(name, ".lock"));
      if (!base.empty()) locked.insert(base);
    }
  }
  for (const std::string& base : pairs) {
    // A journal of that key that is not an export's: nothing of the pair is touched.
    if (refused.count(base)) continue;
    const int rc = SettleUnfinishedExportNow(prefix + base);
    // Its lock held: an export of it runs now, and settles its own.
    if (rc == EAGAIN) continue;
    if (rc > 0) note(base + ".mp3", rc);
    if (rc < 0 && notes) notes->push_back(prefix + base + ".mp3: an unfinished export could not be settled");
  }
  // A lock file that a dead export left: empty, a regular file, and free. One with content is
  // the learner's and stays, as does one held; the lock, let go, removes only an empty file.
  for (const std::string& base : locked) {
    if (pairs.count(base) || refused.count(base)) continue;
    const std::string lockPath = NmPlatform::CSaveLock::LockPath(ExportKeyOf(prefix + base + ".mp3"));
    if (!NmPlatform::IsPlainFile(lockPath) || NmPlatform::FileSize(lockPath) != 0) continue;
    const NmPlatform::CSaveLock lock(ExportKeyOf(prefix + base + ".mp3"), 0);
  }
  return 0;
}

}  // namespace NsEngine
}  // namespace NmExptMp3
