// An editing save that fails (a rename error, its taking back failing too), cut off at each of
// its steps on a stick, which is then unmounted and mounted again before anyone looks: FAT32 and
// exFAT images through FUSE (inode numbers handed out afresh, no hard links) and ext4 through
// another loop device (another device number). The reader and the learning load see one whole
// version, and the load's settle leaves nothing beside the scripts; a journal of the version
// before, which does not identify the files made, settles to the old version whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "platform/FsCall.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/RemountedImage.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const char* const kFiles[] = {"cw.mt1", "cw.mn1", "cw.mh1"};
const std::pair<std::string, std::string> kOld{"target 0", "native 0"}, kNew{"saved", "saved"};

struct STempDir {
  std::string path;
  STempDir() {
    std::string tmpl = "/tmp/norvel-remount-XXXXXX";
    path = ::mkdtemp(&tmpl[0]);
  }
  ~STempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// The first texts as a learning load finds them, after it settled what a save left.
std::pair<std::string, std::string> LearningTexts(const std::string& base) {
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return {"load failed", ""};
  return {cw->getIntfDilg()->iGetDilgTrgtTxt(0), cw->getIntfDilg()->iGetDilgNatvTxt(0)};
}

std::string Shown(const std::pair<std::string, std::string>& t) { return t.first + "|" + t.second; }

std::vector<std::string> Others(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& n : Names(folder))
    if (n != "cw.mt1" && n != "cw.mn1" && n != "cw.mh1" && !NmTestMedium::IsDriversOwn(n)) out.push_back(n);
  return out;
}

// The journal's lines without the field that identifies the file made, as the version before
// wrote them.
std::string EarlierJournal(const std::string& text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    size_t tab = line.find('\t');
    for (int i = 0; i < 2 && tab != std::string::npos; ++i) tab = line.find('\t', tab + 1);
    if (tab != std::string::npos) line.resize(tab);
    out += line + "\n";
    pos = nl + 1;
  }
  return out;
}

// The save in a child cut off before the n-th call of kind: whether it was cut off there.
bool SaveCutOff(const std::string& base, const std::string& faults, const std::string& kind, int n) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    ADD_FAILURE() << why;
    return false;
  }
  if (pid == 0) {
    ::setenv("TELLIMOR_FS_FAULT", (faults + ";" + kind + ":" + std::to_string(n) + ":crash").c_str(), 1);
    ::_exit(EditAndSave(base, "saved") == 0 ? 0 : 1);
  }
  const int code = NmTestChild::ExitCodeOf(pid, 120, "the save cut off before " + kind + " " + std::to_string(n), &why);
  EXPECT_TRUE(code == 0 || code == 1 || code == NmPlatform::kCrashExitCode) << code << " " << why;
  return code == NmPlatform::kCrashExitCode;
}

void CutOffSavesSettleWholeAfterAMountAgain(NmTestMedium::EnKind kind) {
  ASSERT_NE(Table(), nullptr);
  STempDir work;
  NmTestMedium::CImage medium(work.path + "/stick", kind);
  if (!medium.Ok()) GTEST_SKIP() << NmTestMedium::KindName(kind) << ": " << medium.Why();
  const std::string made = work.path + "/made", folder = medium.Path() + "/T", base = folder + "/cw";
  ::mkdir(made.c_str(), 0755);
  ASSERT_TRUE(MakeCw(made + "/cw", true, true));
  std::vector<std::string> bytes;
  for (const char* f : kFiles) bytes.push_back(ReadBytes(made + "/" + f));
  const auto putBack = [&] {
    ASSERT_TRUE(medium.Fresh()) << medium.Why();
    ::mkdir(folder.c_str(), 0755);
    for (size_t i = 0; i < bytes.size(); ++i) WriteBytes(folder + "/" + kFiles[i], bytes[i]);
  };
  int states = 0, journals = 0;
  std::set<std::string> seen;
  for (const char* faults : {"rename:2:eio", "rename:2:eio;rename:3+:eio"})
    for (const char* step : {"rename", "link", "remove", "sync"})
      for (int n = 1; n < 60; ++n) {
        SCOPED_TRACE(std::string(faults) + "; cut off before " + step + " " + std::to_string(n));
        putBack();
        const bool cut = SaveCutOff(base, faults, step, n);
        const std::string journal = folder + "/cw.mt1.journal";
        const bool journalLeft = Exists(journal);
        // A journal of the version before: the same state with its lines as that version wrote them.
        for (const bool earlier : {false, true}) {
          if (earlier && !journalLeft) break;
          SCOPED_TRACE(earlier ? "the version before's journal" : "this version's journal");
          if (earlier) {
            putBack();
            ASSERT_TRUE(SaveCutOff(base, faults, step, n) || !cut);
            const std::string earlierText = EarlierJournal(ReadBytes(journal));
            // Made anew: the FAT driver through FUSE does not cut a file short reliably.
            ASSERT_EQ(::unlink(journal.c_str()), 0);
            WriteBytes(journal, earlierText);
          }
          const bool takenBack = earlier && ReadBytes(journal).find("\nback\n") != std::string::npos;
          ASSERT_TRUE(medium.Remount()) << medium.Why();
          const std::pair<std::string, std::string> read = ReadTexts(base);
          EXPECT_TRUE(read == kOld || read == kNew) << Shown(read);
          const std::pair<std::string, std::string> learned = LearningTexts(base);
          EXPECT_EQ(Shown(learned), Shown(read));
          EXPECT_EQ(Shown(ReadTexts(base)), Shown(read));
          seen.insert(Shown(learned));
          const std::vector<std::string> others = Others(folder);
          if (!earlier) {
            EXPECT_EQ(others, std::vector<std::string>()) << "left beside the scripts";
          } else {
            // Taken back, the old version whole; what stood at a name that cannot be shown to be
            // the save's is kept beside it, never lost.
            if (takenBack) {
              EXPECT_EQ(Shown(learned), Shown(kOld));
            }
            for (const std::string& o : others) {
              EXPECT_EQ(o.size() > 4 ? o.substr(o.size() - 4) : o, ".bak") << o;
              EXPECT_EQ(ReadBytes(folder + "/" + o).find("saved") != std::string::npos, true) << o;
            }
          }
          ++states;
          journals += journalLeft;
        }
        if (!cut) break;
      }
  EXPECT_GT(states, 30);
  EXPECT_GT(journals, 3);
  EXPECT_EQ(seen, (std::set<std::string>{Shown(kOld), Shown(kNew)}));
  ::testing::Test::RecordProperty("states", states);
}

TEST(NorvelRemount, AFailingSaveCutOffOnFat32ReadsWholeAfterAMountAgain) {
  CutOffSavesSettleWholeAfterAMountAgain(NmTestMedium::kFat32);
}

TEST(NorvelRemount, AFailingSaveCutOffOnExfatReadsWholeAfterAMountAgain) {
  CutOffSavesSettleWholeAfterAMountAgain(NmTestMedium::kExfat);
}

TEST(NorvelRemount, AFailingSaveCutOffOnExt4ReadsWholeOnAnotherDevice) {
  CutOffSavesSettleWholeAfterAMountAgain(NmTestMedium::kExt4OtherDevice);
}

}  // namespace
