// Feeds arbitrary bytes as the journal found in a courseware's folder, beside the courseware's
// three files, their temporary files and a link that leads out of the folder, with victim files
// outside it (some named as the courseware's, in the working folder): the reader's look-up, the
// recovery with the courseware's lock and the recovery of a set of no key may change the
// courseware's folder only. "@HOME@" in the input stands for the victims' folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "platform/tests/VictimFiles.h"

namespace {

using NmTestVictims::WriteBytes;

// The names of the courseware's files and of the temporary files beside them.
const char* const kFiles[] = {"cw.mt1", "cw.mn1", "cw.mh1"};
const char* const kTemps[] = {"cw.mt1.tmpAAAAAA", "cw.mn1.tmpBBBBBB", "cw.mh1.tmpCCCCCC", "cw.mt1.tmpAAAAAA.old"};

struct SScratch {
  std::string root, cw, key;
  std::vector<std::string> files;
  std::unique_ptr<NmTestVictims::CFakeHome> home;
  int start = -1;  // the working folder before an input

  SScratch() {
    std::string tmpl = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/journal-settle-XXXXXX";
    root = mkdtemp(&tmpl[0]);
    home.reset(new NmTestVictims::CFakeHome(root));
    // Victims named as the courseware's files, for a name resolved against the working folder.
    for (const char* f : kFiles) WriteBytes(*home / f, "victim\n");
    for (const char* t : kTemps) WriteBytes(*home / t, "victim\n");
    WriteBytes(*home / "cw.mt1.journal", "Tellimor save journal 1\n0\tcw.mt1\tcw.mt1.tmpAAAAAA\nend 1\nback\n");
    home->Take();
    cw = root + "/cw";
    key = cw + "/cw.mt1";
    for (const char* f : kFiles) files.push_back(cw + "/" + f);
    start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~SScratch() {
    if (start >= 0) close(start);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // The courseware's folder as a save cut off between its renames might leave it.
  void MakeCourseware() const {
    std::error_code ec;
    std::filesystem::remove_all(cw, ec);
    mkdir(cw.c_str(), 0755);
    for (const char* f : kFiles) WriteBytes(cw + "/" + f, "old\n");
    for (const char* t : kTemps) WriteBytes(cw + "/" + t, "new\n");
    symlink("../home", (cw + "/lnk").c_str());
    symlink("../home/.bashrc", (cw + "/cw.mn1.tmpLINK00").c_str());
  }

  // Every victim as it was, and nothing beside the two folders.
  void Check() const {
    if (!home->Changes().empty()) std::abort();
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(root)) {
      const std::string name = e.path().filename().string();
      if (name != "cw" && name != "home") std::abort();
      ++n;
    }
    if (n != 2) std::abort();
  }
};

const SScratch& Scratch() {
  static const SScratch scratch;
  return scratch;
}

std::string WithHome(std::string bytes, const std::string& home) {
  const std::string mark = "@HOME@";
  for (size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + home.size()))
    bytes.replace(at, mark.size(), home);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using NmPlatform::CSaveJournal;
  const SScratch& s = Scratch();
  const std::string journal = WithHome(std::string(reinterpret_cast<const char*>(data), size), s.home->Path());
  s.MakeCourseware();
  WriteBytes(CSaveJournal::JournalPath(s.key), journal);
  // A name taken from the working folder would meet the victims named as the courseware's files.
  if (chdir(s.home->Path().c_str()) != 0) std::abort();

  for (const std::string& f : s.files) {
    const std::string p = CSaveJournal::ReadPath(s.key, f, s.files);
    if (p != f && NmPlatform::FolderOf(p) != s.cw) std::abort();
  }
  s.Check();
  {
    const NmPlatform::CSaveLock lock(s.key, 0);
    if (!lock.Held()) std::abort();
    CSaveJournal::SForeign foreign;
    const bool ok = CSaveJournal::Recover(lock, s.files, &foreign);
    // Settled, or set aside: the journal's name is free either way.
    const bool stays = foreign.found && foreign.setAside.empty();
    if (ok && !stays && NmPlatform::EntryExists(CSaveJournal::JournalPath(s.key))) std::abort();
    if (foreign.found && !foreign.setAside.empty() && NmPlatform::FolderOf(foreign.setAside) != s.cw) std::abort();
  }
  s.Check();

  // The same journal for a set of no key, which takes any file of the folder.
  s.MakeCourseware();
  WriteBytes(CSaveJournal::JournalPath(s.key), journal);
  CSaveJournal::RecoverNamed(s.key);
  s.Check();

  if (fchdir(s.start) != 0) std::abort();
  return 0;
}
