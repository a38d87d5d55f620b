// Feeds arbitrary bytes as a record of files set aside in a courseware's folder, beside a few
// files of the folder and a fake home of victims outside it, and finishes the folder's runs.
// Nothing outside the folder may change; a finished record leaves no record behind. "@HOME@" in
// an input stands for the escaped path of the victims' folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "base/CFilesAside.h"
#include "platform/tests/VictimFiles.h"

namespace {

const std::string& Root() {
  static const std::string root = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/files-aside-fuzz-" + std::to_string(getpid());
  return root;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  ::closedir(d);
  return out;
}

// The courseware's folder as a run leaves it.
void Fill(const std::string& cw, const NmTestVictims::CFakeHome& home) {
  for (const std::string& n : Names(cw))
    if (::unlink((cw + "/" + n).c_str()) != 0) std::filesystem::remove_all(cw + "/" + n);
  NmTestVictims::WriteBytes(cw + "/Song.mt1", "<Tellimor>new</Tellimor>");
  NmTestVictims::WriteBytes(cw + "/Song.mt1.old", "<Tellimor>old</Tellimor>");
  NmTestVictims::WriteBytes(cw + "/Song.ogg.part", "half");
  NmTestVictims::WriteBytes(cw + "/Song.mt1.tmpAb12Cd", "half");
  NmTestVictims::WriteBytes(cw + "/evil", "echo owned\n");
  NmTestVictims::WriteBytes(cw + "/Link.mt1.old", "old");
  if (::symlink((home / ".bashrc").c_str(), (cw + "/Link.mt1").c_str()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NmTestVictims::CFakeHome* home = [] {
    std::filesystem::remove_all(Root());
    if (::mkdir(Root().c_str(), 0700) != 0 || ::mkdir((Root() + "/cw").c_str(), 0700) != 0) std::abort();
    auto* h = new NmTestVictims::CFakeHome(Root());
    NmTestVictims::WriteBytes(*h / "notes.txt", "the learner's notes\n");
    NmTestVictims::WriteBytes(*h / ".bashrc.old", "kept\n");
    h->Take();
    std::atexit([] { std::filesystem::remove_all(Root()); });
    return h;
  }();
  const std::string cw = Root() + "/cw";
  Fill(cw, *home);
  QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  bytes.replace("@HOME@", QByteArray::fromStdString(home->Path()).toPercentEncoding());
  NmTestVictims::WriteBytes(cw + "/.files-aside.fuzz", bytes.toStdString());

  const bool done = NmUtils::CFilesAside::Recover(QString::fromStdString(cw));
  if (!home->Changes().empty()) std::abort();
  if (Names(Root()).size() != 2) std::abort();
  if (done)
    for (const std::string& n : Names(cw))
      if (n.rfind(".files-aside.", 0) == 0) std::abort();
  return 0;
}
