// A courseware folder as a downloaded archive may leave it: a name of the courseware may be a link
// into the learner's home, a FIFO, a device or a huge sparse file. Every load of the library ends
// within seconds with its own code, memory stays small, and nothing in the home changes.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "NorvelTestSupport.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/VictimFiles.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

constexpr uid_t kNobody = 65534;
constexpr off_t kTeraByte = off_t(1) << 40;
constexpr long kMaxGrowthKb = 200 * 1024;
constexpr unsigned kStepSeconds = 10;

// A temporary root holding the fake home and the library folder "lib" with the courseware "cw".
struct SRoot {
  SRoot() {
    char tmpl[] = "/tmp/norvel-hostile-XXXXXX";
    path = ::mkdtemp(tmpl);
    ::chmod(path.c_str(), 0755);
    ::mkdir((path + "/lib").c_str(), 0755);
    base = path + "/lib/cw";
  }
  ~SRoot() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
  std::string base;
};

// What one step told its parent.
struct SStep {
  bool ended = false;  // exited on its own, in time
  int load = -1;
  int save = -1;       // -1 when no save was asked for or the load failed
  long growthKb = 0;   // of the largest resident size while it ran
  std::string how;     // how it ended when it did not exit
};

long MaxRssKb() {
  struct rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Runs load (and save, when given and the load succeeded) in a child, as user nobody when asked
// and the test runs as root. An alarm ends a child that blocks.
SStep RunStep(bool asNobody, const std::function<int()>& load, const std::function<int()>& save) {
  int fds[2];
  SStep out;
  if (::pipe(fds) != 0) return out;
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    ADD_FAILURE() << why;
    ::close(fds[0]);
    ::close(fds[1]);
    return out;
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(kStepSeconds);
    if (asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(100);
    const long before = MaxRssKb();
    int result[2] = {-1, -1};
    // Nothing may leave the child but its exit: the test framework would go on in it.
    try {
      result[0] = load();
      if (result[0] == 0 && save) result[1] = save();
    } catch (...) {
      ::_exit(102);
    }
    const long growth = MaxRssKb() - before;
    char buf[sizeof result + sizeof growth];
    std::memcpy(buf, result, sizeof result);
    std::memcpy(buf + sizeof result, &growth, sizeof growth);
    if (::write(fds[1], buf, sizeof buf) != static_cast<ssize_t>(sizeof buf)) ::_exit(101);
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[2 * sizeof(int) + sizeof(long)];
  size_t got = 0;
  while (got < sizeof buf) {
    const ssize_t n = ::read(fds[0], buf + got, sizeof buf - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fds[0]);
  int status = 0;
  // The child's alarm ends it first.
  if (!NmTestChild::WaitChild(pid, &status, kStepSeconds + 60, "the load in a child", &why)) ADD_FAILURE() << why;
  if (WIFSIGNALED(status)) {
    out.how = WTERMSIG(status) == SIGALRM ? "did not end in time" : std::string("died of ") + strsignal(WTERMSIG(status));
    return out;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof buf) {
    out.how = WIFEXITED(status) && WEXITSTATUS(status) == 102
                  ? "an exception left the library"
                  : "exited with " + std::to_string(WEXITSTATUS(status));
    return out;
  }
  int result[2];
  std::memcpy(result, buf, sizeof result);
  std::memcpy(&out.growthKb, buf + sizeof result, sizeof out.growthKb);
  out.ended = true;
  out.load = result[0];
  out.save = result[1];
  return out;
}

bool Plain(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Link(const std::string& target, const std::string& at) {
  ::unlink(at.c_str());
  return ::symlink(target.c_str(), at.c_str()) == 0;
}

bool Sparse(const std::string& at) {
  ::unlink(at.c_str());
  return NmTestVictims::MakeSparse(at, kTeraByte);
}

bool Fifo(const std::string& at) {
  ::unlink(at.c_str());
  return ::mkfifo(at.c_str(), 0644) == 0;
}

// The history cut in half: it does not parse.
bool DamageHistory(const std::string& base) {
  const std::string whole = ReadBytes(base + ".mh1");
  WriteBytes(base + ".mh1", whole.substr(0, whole.size() / 2));
  return whole.size() > 2;
}

// A native script of another hash name: an edited one is copied to ".mn1.bak" before the save.
bool ForeignNatv(const std::string& base) {
  std::string natv = ReadBytes(base + ".mn1");
  const size_t at = natv.find(kHash);
  if (at == std::string::npos) return false;
  natv.replace(at, 32, "FFFF0000FFFF0000FFFF0000FFFF0000");
  WriteBytes(base + ".mn1", natv);
  return true;
}

void ChownTree(const std::string& path) {
  if (::geteuid() == 0) std::system(("chown -R 65534:65534 '" + path + "'").c_str());
}

enum EnStep { kGet, kEdit, kLearn, kStepCount };
const char* const kStepNames[] = {"reader", "editing load", "learning load"};

struct SCase {
  const char* name;
  // Makes the hostile names of the courseware at base; home may gain victims.
  std::function<bool(const std::string& base, const NmTestVictims::CFakeHome& home)> setup;
  int expect[kStepCount];  // the load's code of each step
  EnStep saveStep;         // the step that also saves; kStepCount for none
  bool asNobody;
  // What must hold afterwards, besides an unchanged home; empty when all is well.
  std::function<std::string(const std::string& base, const NmTestVictims::CFakeHome& home)> check;
};

std::string Expect(bool ok, const char* what) { return ok ? std::string() : std::string(what) + "\n"; }

TEST(NorvelHostileFolder, LoadsAndSavesNeverReachOutOfTheFolderNorHang) {
  ASSERT_NE(Table(), nullptr);
  const SCase cases[] = {
      {"damaged history, .mh1.bad a link to a victim",
       [](const std::string& b, const NmTestVictims::CFakeHome& h) {
         return DamageHistory(b) && Link(h / ".bashrc", b + ".mh1.bad");
       },
       {kCwErr_PrivFormat, 0, 0}, kLearn, false,
       [](const std::string& b, const NmTestVictims::CFakeHome&) {
         return Expect(Plain(b + ".mh1.bad"), ".mh1.bad is no file of its own") +
                Expect(Plain(b + ".mh1"), ".mh1 was not written");
       }},
      {"damaged history, .mh1.bad a dangling link into autostart",
       [](const std::string& b, const NmTestVictims::CFakeHome& h) {
         return DamageHistory(b) && Link(h / ".config/autostart/cw.desktop", b + ".mh1.bad");
       },
       {kCwErr_PrivFormat, 0, 0}, kLearn, false,
       [](const std::string& b, const NmTestVictims::CFakeHome&) {
         return Expect(Plain(b + ".mh1.bad"), ".mh1.bad is no file of its own");
       }},
      {"edited foreign native script, .mn1.bak a link to a victim",
       [](const std::string& b, const NmTestVictims::CFakeHome& h) {
         return ForeignNatv(b) && Link(h / ".bashrc", b + ".mn1.bak");
       },
       {0, 0, 0}, kEdit, false,
       [](const std::string& b, const NmTestVictims::CFakeHome&) {
         return Expect(Plain(b + ".mn1.bak"), ".mn1.bak is no file of its own") +
                Expect(ReadBytes(b + ".mn1.bak").find("FFFF0000") != std::string::npos,
                       ".mn1.bak does not hold the foreign script");
       }},
      {".mh1 a link to a read-only history outside",
       [](const std::string& b, const NmTestVictims::CFakeHome& h) {
         NmTestVictims::WriteBytes(h / "Song.mh1", ReadBytes(b + ".mh1"), 0400);
         if (::geteuid() == 0 && ::chown((h / "Song.mh1").c_str(), kNobody, kNobody) != 0) return false;
         return Link(h / "Song.mh1", b + ".mh1");
       },
       {0, 0, 0}, kLearn, true,
       [](const std::string& b, const NmTestVictims::CFakeHome&) {
         return Expect(Plain(b + ".mh1"), ".mh1 is still a link after the save");
       }},
      {"1 TB sparse .mt1", [](const std::string& b, const NmTestVictims::CFakeHome&) { return Sparse(b + ".mt1"); },
       {kCwErr_TrgtUnreadable, kCwErr_TrgtUnreadable, kCwErr_TrgtUnreadable}, kStepCount, false, nullptr},
      {"1 TB sparse .mn1", [](const std::string& b, const NmTestVictims::CFakeHome&) { return Sparse(b + ".mn1"); },
       {kCwErr_NatvUnreadable, kCwErr_NatvUnreadable, kCwErr_NatvUnreadable}, kStepCount, false, nullptr},
      {"1 TB sparse .mh1", [](const std::string& b, const NmTestVictims::CFakeHome&) { return Sparse(b + ".mh1"); },
       {kCwErr_PrivUnreadable, 0, kCwErr_PrivUnreadable}, kStepCount, false, nullptr},
      {".mh1 a link to an endless device",
       [](const std::string& b, const NmTestVictims::CFakeHome&) { return Link("/dev/zero", b + ".mh1"); },
       {kCwErr_PrivUnreadable, 0, kCwErr_PrivUnreadable}, kStepCount, false,
       [](const std::string& b, const NmTestVictims::CFakeHome&) {
         return Expect(!Exists(b + ".mh1.bad"), "a copy of the device was kept");
       }},
      {"FIFO .mt1", [](const std::string& b, const NmTestVictims::CFakeHome&) { return Fifo(b + ".mt1"); },
       {kCwErr_TrgtUnreadable, kCwErr_TrgtUnreadable, kCwErr_TrgtUnreadable}, kStepCount, false, nullptr},
      {"FIFO .mh1", [](const std::string& b, const NmTestVictims::CFakeHome&) { return Fifo(b + ".mh1"); },
       {kCwErr_PrivUnreadable, 0, kCwErr_PrivUnreadable}, kStepCount, false, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SRoot root;
    NmTestVictims::CFakeHome home(root.path);
    ASSERT_TRUE(MakeCw(root.base, true, true));
    ASSERT_TRUE(c.setup(root.base, home));
    if (c.asNobody) ChownTree(root.path + "/lib");
    home.Take();
    const std::wstring base = W(root.base);
    // The readers first: the saving step may mend what they report.
    for (int s = 0; s < kStepCount; ++s) {
      SCOPED_TRACE(kStepNames[s]);
      std::shared_ptr<ICwIfo> cw(Table()->NewCwIfo());
      std::shared_ptr<ICwGet> get(Table()->NewCwGet());
      std::function<int()> load, save;
      if (s == kGet) {
        load = [&] { return get->iLoadFromDirBaseName(base.c_str()); };
      } else {
        const EnCwLoadMode mode = s == kEdit ? kCwLoad_Modi : kCwLoad_Lrn;
        load = [&, mode] { return cw->iLoadFromDirBaseName(base.c_str(), mode); };
      }
      if (s == c.saveStep && s == kEdit)
        save = [&] { return cw->getIntfModi()->iSetDilgNatvTxt(2, "edited") == 0 ? cw->iUpdateToFiles() : -2; };
      else if (s == c.saveStep)
        save = [&] { return cw->getIntfPriv()->iSetLrnPos(0, 2) == 0 ? cw->iUpdateToFiles() : -2; };
      const SStep r = RunStep(c.asNobody, load, save);
      EXPECT_TRUE(r.ended) << r.how;
      if (r.ended) {
        EXPECT_EQ(r.load, c.expect[s]);
        if (save) {
          EXPECT_EQ(r.save, 0);
        }
        EXPECT_LT(r.growthKb, kMaxGrowthKb);
      }
      EXPECT_EQ(home.Changes(), "");
    }
    if (c.check) {
      EXPECT_EQ(c.check(root.base, home), "");
    }
  }
}

}  // namespace
