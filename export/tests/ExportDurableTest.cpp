// What an export leaves on the disk when the power goes or a flush or a rename fails: the older
// MP3 and LRC files whole, or the new ones whole, never one of each or a file without its data.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "export/ExptEngine.h"
#include "export/ExptFolderSettle.h"
#include "platform/PlatformFile.h"
#include "export/tests/ToneCw.h"
#include "platform/FsCall.h"
#include "platform/PlatformRandom.h"
#include "platform/SaveLock.h"
#include "platform/SaveJournal.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/CleanupRows.h"
#include "platform/tests/CrashStates.h"
#include "platform/tests/RemountedImage.h"
#include "shell/CLameDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"
#include "shell/tests/FakeAudioDecoder.h"

namespace {

namespace fs = std::filesystem;
using namespace NmExptMp3::NsEngine;
using namespace NmExptMp3::NsRule;
using NmExptMp3::NsExptTxt::CIExptTxtRule;
using NmTestVictims::CallsOfLog;
using NmTestVictims::CleanupRules;
using NmTestVictims::EndsWith;
using NmTestVictims::RuleFor;
using NmTestVictims::SCall;

NmTest::CRecordingLog& Log() {
  static NmTest::CRecordingLog s_Log;
  return s_Log;
}

// The bytes of a file; *there false (and nothing) when it cannot be read.
std::string Slurp(const std::string& path, bool* there = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (there) *there = bool(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

const char kOldMp3[] = "the older export's audio";
const char kOldLrc[] = "\xEF\xBB\xBF[00:00.00]the older export's lines\r\n";

// A short courseware (two dialogues in 0.6 s of a generated tone, no audio file of its own),
// the encoder and the MP3-length library; the exports run on the generated PCM.
class CEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    NmDbg::g_pDbgLog.store(&Log());
    char t[] = "/tmp/exptdur-XXXXXX";
    dir = mkdtemp(t);
    NmExptTest::SToneCwPlan plan;
    plan.libDir = app;
    plan.dirBaseName = dir + "/short";
    plan.audio = false;
    plan.lenMs = 600;
    plan.dilgs = {{0, 250, "one", "eins"}, {300, 550, "two", "zwei"}};
    const std::string made = NmExptTest::MakeToneCw(plan);
    if (!made.empty()) std::fprintf(stderr, "fixture: %s\n", made.c_str());
    cw = made.empty() ? NmExptTest::LoadToneCw(app, plan.dirBaseName) : nullptr;
    NiDll::NiZemlin::CZemlinDllWrapper::SetDll((app + "/Zemlin.dll").c_str());
    ok = cw != nullptr;
    try {
      NmExptMp3::LoadLameDll((app + "/lame_enc.dll").c_str());
    } catch (...) {
      ok = false;
    }
    // Little to encode in each of the many runs of an export.
    pcm.rate = 32000;
    pcm.channels = 1;
    pcm.frames = 32000 * 6 / 10;
    pcm.sample = NmFakeAudio::Tone(440, 0.5, 32000, 16);
    seam.reset(new NmFakeAudio::CFakeDecoderSeam(pcm));
  }
  void TearDown() override {
    seam.reset();
    cw.reset();
    NmExptMp3::UnloadLameDll();
    NiDll::NiZemlin::CZemlinDllWrapper::FreeDll();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  const std::string app = TELLIMOR_APP_DIR;
  std::string dir;
  std::unique_ptr<NiCwIfo::ICwIfo> cw;
  NmFakeAudio::SFakePcm pcm;
  std::unique_ptr<NmFakeAudio::CFakeDecoderSeam> seam;
  bool ok = false;
};
CEnv* g_Env = static_cast<CEnv*>(::testing::AddGlobalTestEnvironment(new CEnv));

// One whole export to base, waited for; its error text, empty when it succeeded.
std::string Export(const std::string& base, bool lrc) {
  CIExptDilgRule rule;
  IExptDilgRuleItem* it = rule.iInsertItem(0);
  it->iSetType(2);
  IExptDilgRuleItemRepeat* r = it->iInsertRepeat(0);
  r->iSetRptTms(1);
  r->iSetPause(0, 0);
  CIExptTxtRule txt(lrc, true, true, false);
  // The pauses' noise: the same in every run.
  NmPlatform::SeedRand15(1);
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(g_Env->cw.get(), &rule, &txt);
  if (e.iStart(base) == 0) e.aJoin();
  const std::wstring err = e.iGetErrText();
  return err.empty() && e.State() != kWork_Ended ? std::string("the export did not end")
                                                  : QString::fromStdWString(err).toStdString();
}

// An output folder of the test's own, the older pair in it, and what a whole export writes.
struct SOut {
  explicit SOut(bool lrc) : lrc(lrc) {
    // Many runs flush: a folder in memory where there is one.
    std::string t = std::string(fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + "/exptdur-out-XXXXXX";
    root = mkdtemp(&t[0]);
    dir = root + "/out";
    base = dir + "/song";
    fs::create_directory(dir);
    const std::string made = Export(base, lrc);
    EXPECT_EQ(made, "");
    newMp3 = Slurp(base + ".mp3");
    newLrc = lrc ? Slurp(base + ".lrc") : std::string();
    EXPECT_GT(newMp3.size(), 1000u);
    if (lrc) {
      EXPECT_NE(newLrc.find("two"), std::string::npos);
    }
    SetUpOld();
  }
  ~SOut() { std::system(("rm -rf '" + root + "'").c_str()); }
  void SetUpOld() const {
    for (const std::string& name : Entries(dir)) fs::remove(dir + "/" + name);
    Put(base + ".mp3", kOldMp3);
    Put(base + ".lrc", kOldLrc);
  }
  // What the folder holds: "old", "new" (pairs whole), or what is wrong with it.
  std::string Pair() const {
    bool mp3There = false, lrcThere = false;
    const std::string mp3 = Slurp(base + ".mp3", &mp3There), lrcBytes = Slurp(base + ".lrc", &lrcThere);
    if (mp3There && mp3 == kOldMp3 && lrcThere && lrcBytes == kOldLrc) return "old";
    if (mp3There && mp3 == newMp3 && (lrc ? lrcThere && lrcBytes == newLrc : !lrcThere)) return "new";
    auto what = [&](bool there, const std::string& bytes, const std::string& older, const std::string& newer) {
      if (!there) return std::string("missing");
      if (bytes == older) return std::string("old");
      if (bytes == newer) return std::string("new");
      return std::to_string(bytes.size()) + " bytes of neither";
    };
    return "MP3 " + what(mp3There, mp3, kOldMp3, newMp3) + ", LRC " + what(lrcThere, lrcBytes, kOldLrc, newLrc);
  }
  std::vector<std::string> Only() const {
    return lrc ? std::vector<std::string>{"song.lrc", "song.mp3"} : std::vector<std::string>{"song.mp3"};
  }
  bool lrc;
  std::string root, dir, base, newMp3, newLrc;
};

class ExportDurable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g_Env->ok) << "fixture courseware or program-folder libraries missing"; }
  void TearDown() override { NmPlatform::SetFaultRules(""); }
};

// A power cut before each call of the file layer during an export, with any number of the
// entries not yet flushed put back and the data not yet flushed dropped or kept: each file is
// its old or its new version whole; once what the next export settles first is settled, the
// folder holds the older pair or the new one, and nothing else. An export that ended holds the
// new pair whatever was not flushed after its end. Without an LRC file the older one goes before
// the new audio lands, so the new audio is never seen beside the older lines.
TEST_F(ExportDurable, APowerCutAtAnyCallLeavesTheOlderPairOrTheNewOneWhole) {
  for (const bool lrc : {true, false}) {
    SCOPED_TRACE(lrc ? "with LRC" : "without LRC");
    SOut out(lrc);
    int cutStates = 0, undoneStates = 0, oldSeen = 0, newSeen = 0, failures = 0;
    const int states = NmTestCrash::ForEachCrashState(
        out.root + "/work", out.dir, [&] { out.SetUpOld(); },
        [&] { return Export(out.base, lrc).empty(); },
        [&](const NmTestCrash::SCrashState& st) {
          if (failures > 5) return;
          if (st.call) ++cutStates;
          if (st.undone) ++undoneStates;
          std::string wrong;
          bool mp3There = false, lrcThere = false;
          const std::string mp3 = Slurp(out.base + ".mp3", &mp3There), lrcBytes = Slurp(out.base + ".lrc", &lrcThere);
          if (!mp3There || (mp3 != kOldMp3 && mp3 != out.newMp3))
            wrong = "the MP3 file is not one version whole: " + out.Pair();
          else if (lrc && (!lrcThere || (lrcBytes != kOldLrc && lrcBytes != out.newLrc)))
            wrong = "the LRC file is not one version whole: " + out.Pair();
          else if (!lrc && lrcThere && lrcBytes != kOldLrc)
            wrong = "the LRC file is neither the older one nor gone: " + out.Pair();
          else if (!lrc && lrcThere && mp3 == out.newMp3)
            wrong = "the new audio stands beside the older lines";
          else if (SettleUnfinishedExport(out.base) != 0)
            wrong = "the unfinished export was not settled";
          else if (Entries(out.dir) != (out.Pair() == "old" ? std::vector<std::string>{"song.lrc", "song.mp3"} : out.Only()))
            wrong = "settled: " + out.Pair() + "; the folder holds " + Joined(Entries(out.dir));
          else if (!st.call && out.Pair() != "new")
            wrong = "the export ended, but the folder holds " + out.Pair();
          if (!lrc && wrong.empty() && !lrcThere && mp3 == kOldMp3) {
            // The older audio without its lines: the lines went first, the audio was cut off.
          } else if (wrong.empty()) {
            (out.Pair() == "old" ? oldSeen : newSeen)++;
          }
          if (!wrong.empty()) {
            ++failures;
            ADD_FAILURE() << st.Describe() << ": " << wrong;
          }
        });
    // The export's calls pass the layer: cut off at each, with unflushed entries to put back.
    EXPECT_GT(cutStates, 20) << states << " states";
    EXPECT_GT(undoneStates, 0);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
  }
}

// The reason of a failed flush, as the export says it.
const QString kEio = QString::fromLocal8Bit(std::strerror(EIO));

// An error at each flush of an export fails it with the file it was writing or placing and the
// system's reason. A flush before the files take their names leaves the older pair and nothing
// else (without an LRC file, the older LRC file is removed once both files were flushed); the
// last one, of the folder after the renames, leaves the new files whole (the renames may not be
// on the disk yet) for the next export's settle, which keeps them.
TEST_F(ExportDurable, AFailedFlushFailsTheExportWithItsReason) {
  for (const bool lrc : {true, false}) {
    SCOPED_TRACE(lrc ? "with LRC" : "without LRC");
    SOut out(lrc);
    const QRegularExpression says(
        QString("^(Cannot (write|create) the (mp3|lrc) file|Cannot put the exported file in place):\n  %1\\.(mp3|lrc)\n%2$")
            .arg(QRegularExpression::escape(QString::fromStdString(out.base)), QRegularExpression::escape(kEio)));
    std::vector<std::string> pairs;
    int n = 1;
    for (; n < 50; ++n) {
      SCOPED_TRACE("flush " + std::to_string(n));
      out.SetUpOld();
      NmPlatform::SetFaultRules("sync:" + std::to_string(n) + ":eio");
      const std::string err = Export(out.base, lrc);
      NmPlatform::SetFaultRules("");
      if (err.empty()) break;
      EXPECT_TRUE(says.match(QString::fromStdString(err)).hasMatch()) << err;
      pairs.push_back(out.Pair());
      ASSERT_EQ(SettleUnfinishedExport(out.base), 0);
      EXPECT_EQ(out.Pair(), pairs.back()) << "changed by the settle";
      const std::vector<std::string> only = pairs.back() == "old" ? std::vector<std::string>{"song.lrc", "song.mp3"} : out.Only();
      EXPECT_EQ(Entries(out.dir), only);
    }
    ASSERT_LT(n, 50) << "the export never succeeded";
    std::string seen;
    for (const std::string& p : pairs) seen += p + "; ";
    SCOPED_TRACE(seen);
    // The files' own flushes, the folder's before the journal and after, at least.
    ASSERT_GE(pairs.size(), lrc ? 4u : 3u);
    // Without an LRC file, the older one is gone from the flush of its removal on.
    for (size_t i = 0; i + 1 < pairs.size(); ++i)
      EXPECT_TRUE(pairs[i] == "old" || (!lrc && pairs[i] == "MP3 old, LRC missing")) << "flush " << i + 1 << ": " << pairs[i];
    EXPECT_EQ(pairs.back(), "new");
    EXPECT_EQ(out.Pair(), "new");
  }
}

// An error at any write or close of an export: the export fails with the file and the reason and
// the folder keeps a whole pair (the older one, or the new one when only the folder's last flush
// was left), or the call was one whose failure loses nothing and the new pair is in place.
TEST_F(ExportDurable, AFailedWriteOrCloseFailsTheExportOrLosesNothing) {
  SOut out(true);
  const QRegularExpression says(
      QString("^(Cannot (write|create) the (mp3|lrc) file|Cannot put the exported file in place):\n  %1\\.(mp3|lrc)\n%2$")
          .arg(QRegularExpression::escape(QString::fromStdString(out.base)), QRegularExpression::escape(kEio)));
  for (const char* kind : {"write", "close"}) {
    int failed = 0;
    for (int n = 1; n <= 20; ++n) {
      const std::string rule = std::string(kind) + ":" + std::to_string(n) + ":eio";
      SCOPED_TRACE(rule);
      out.SetUpOld();
      NmPlatform::SetFaultRules(rule);
      const std::string err = Export(out.base, true);
      NmPlatform::SetFaultRules("");
      const std::string pair = out.Pair();
      if (err.empty()) {
        EXPECT_EQ(pair, "new");
      } else {
        ++failed;
        EXPECT_TRUE(says.match(QString::fromStdString(err)).hasMatch()) << err;
        EXPECT_TRUE(pair == "old" || pair == "new") << pair;
      }
      ASSERT_EQ(SettleUnfinishedExport(out.base), 0);
      EXPECT_EQ(out.Pair(), pair);
      EXPECT_EQ(Entries(out.dir), (std::vector<std::string>{"song.lrc", "song.mp3"}));
    }
    // The MP3 file's and the LRC file's own at least.
    EXPECT_GE(failed, 2) << kind;
  }
}

// The LRC file's rename failing after the MP3 file's was renamed: the MP3 file is taken back, the
// export fails with the LRC file's name and the reason, and the folder holds the older pair only.
// A first rename that fails leaves it as well.
TEST_F(ExportDurable, AFailedRenameLeavesTheOlderPair) {
  SOut out(true);
  const struct {
    const char* rule;
    const char* file;
  } cases[] = {{"rename:1:eio:song.lrc.tmp", ".lrc"}, {"rename:1:eio:song.mp3.tmp", ".mp3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    out.SetUpOld();
    NmPlatform::SetFaultRules(c.rule);
    const std::string err = Export(out.base, true);
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(QString::fromStdString(err),
              QString("Cannot put the exported file in place:\n  %1\n%2").arg(QString::fromStdString(out.base + c.file), kEio));
    EXPECT_EQ(out.Pair(), "old");
    EXPECT_EQ(Entries(out.dir), (std::vector<std::string>{"song.lrc", "song.mp3"}));
  }
  // The same names export whole afterwards.
  EXPECT_EQ(Export(out.base, true), "");
  EXPECT_EQ(out.Pair(), "new");
}


// An export whose LRC file's rename fails, with one more call failing once while the MP3 file's
// rename is taken back (putting the older file back, removing the new one where none stood,
// flushing the folder), or anywhere else: the export fails with its reason; a new file left in
// place keeps the journal that names it, and the folder's settle then leaves the older pair
// whole, or nothing where none stood.
TEST_F(ExportDurable, AFailedStepOfTakingBackLeavesItsJournalForTheSettle) {
  SOut out(true);
  for (const bool older : {true, false}) {
    int journals = 0;
    for (const char* kind : {"rename", "remove", "sync"})
      for (int n = 1; n <= 10; ++n) {
        const std::string rule = "rename:1:eio:song.lrc.tmp;" + std::string(kind) + ":" + std::to_string(n) + ":eio";
        SCOPED_TRACE(std::string(older ? "over the older pair, " : "no older pair, ") + rule);
        out.SetUpOld();
        if (!older)
          for (const std::string& name : Entries(out.dir)) fs::remove(out.dir + "/" + name);
        NmPlatform::SetFaultRules(rule);
        const std::string err = Export(out.base, true);
        NmPlatform::SetFaultRules("");
        EXPECT_NE(err, "");
        const std::string journal = ExportKeyOf(out.base + ".mp3") + ".journal";
        const bool kept = fs::exists(journal);
        journals += kept;
        bool mp3There = false;
        const std::string mp3 = Slurp(out.base + ".mp3", &mp3There);
        if (mp3There && mp3 == out.newMp3) {
          EXPECT_TRUE(kept) << "the new MP3 file stands without its journal: " << Joined(Entries(out.dir));
        }
        std::vector<std::string> notes;
        EXPECT_EQ(SettleExportFolder(out.dir, &notes), 0);
        EXPECT_EQ(Joined(notes), "");
        if (older) {
          EXPECT_EQ(out.Pair(), "old");
        }
        EXPECT_EQ(Joined(Entries(out.dir)), older ? "song.lrc, song.mp3" : "") << err;
      }
    EXPECT_GE(journals, 2) << "no run failed while it took the rename back";
  }
}

// The calls that step makes under rules, on every thread, as the seam's hold log lists them:
// each held call takes a byte that waits in a pipe, so that none waits.
std::vector<SCall> CallsUnder(const std::string& rules, const std::function<void()>& step) {
  std::vector<SCall> out;
  char logName[] = "/tmp/exptdur-calls-XXXXXX";
  const int logFd = mkstemp(logName);
  int pipeFds[2];
  if (logFd < 0 || pipe(pipeFds) != 0) {
    ADD_FAILURE() << "no log or pipe for the calls";
    return out;
  }
  close(logFd);
  fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
  const std::string bytes(4096, 'x');
  while (write(pipeFds[1], bytes.data(), bytes.size()) > 0) {
  }
  setenv("TELLIMOR_FS_HOLD_LOG", logName, 1);
  setenv("TELLIMOR_FS_HOLD_FD", std::to_string(pipeFds[0]).c_str(), 1);
  NmPlatform::SetFaultRules(rules + ";any:1+:hold");
  step();
  NmPlatform::SetFaultRules("");
  unsetenv("TELLIMOR_FS_HOLD_LOG");
  unsetenv("TELLIMOR_FS_HOLD_FD");
  // A full pipe would have held a call: the pipe never ran dry.
  EXPECT_GT(read(pipeFds[0], const_cast<char*>(bytes.data()), 1), 0) << "the pipe ran dry";
  close(pipeFds[0]);
  close(pipeFds[1]);
  std::istringstream lines(Slurp(logName));
  unlink(logName);
  std::vector<std::string> held;
  for (std::string line; std::getline(lines, line);) held.push_back(line);
  return CallsOfLog(held);
}

// An export over the older pair, after each kind of first failure (the MP3 file's write or
// flush, the LRC file's rename after the MP3 file's, a link of the older LRC file, a copy of it
// where there are no links: its write or its flush), with each call of its cleanup failing once,
// and with every removal from the first failing: the export fails, and the folder's settle
// leaves the older pair or the new one whole and nothing beside it, no temporary file, journal
// or ".bak". Once with links and once on a medium that refuses them as FAT and exFAT do. The
// calls are counted through the seam.
TEST_F(ExportDurable, EveryCleanupStepOfAFailingExportFailingOnceLeavesNothingAfterTheSettle) {
  SOut out(true);
  int rows = 0, kept = 0;
  for (const bool links : {true, false}) {
    const std::string medium = links ? "" : "link:1+:eperm";
    out.SetUpOld();
    const std::vector<SCall> clean = CallsUnder(medium, [&] { EXPECT_EQ(Export(out.base, true), ""); });
    const auto first = [&](const std::string& kind, const std::function<bool(const std::string&)>& path) {
      for (size_t i = 0; i < clean.size(); ++i)
        if (clean[i].kind == kind && path(clean[i].path)) return RuleFor(clean, i);
      return std::string();
    };
    const auto tmpOf = [](const char* name) {
      return [name](const std::string& p) { return p.find(name) != std::string::npos && !EndsWith(p, ".old"); };
    };
    const auto oldOf = [](const std::string& p) { return p.find("/song.lrc.tmp") != std::string::npos && EndsWith(p, ".old"); };
    std::vector<std::pair<std::string, std::string>> firsts = {{"write", first("write", tmpOf("/song.mp3.tmp"))},
                                                               {"flush", first("sync", tmpOf("/song.mp3.tmp"))},
                                                               {"rename", first("rename", tmpOf("/song.lrc.tmp"))}};
    if (links) {
      firsts.push_back({"link", first("link", oldOf)});
    } else {
      firsts.push_back({"copy's write", first("write", oldOf)});
      firsts.push_back({"copy's flush", first("sync", oldOf)});
    }
    for (const auto& f : firsts) {
      ASSERT_NE(f.second, "") << f.first << (links ? "" : " without links");
      const std::string base = medium.empty() ? f.second : medium + ";" + f.second;
      out.SetUpOld();
      const std::vector<SCall> failing = CallsUnder(base, [&] { Export(out.base, true); });
      ASSERT_EQ(SettleExportFolder(out.dir), 0);
      const std::vector<std::string> extras = CleanupRules(failing, f.second);
      ASSERT_FALSE(extras.empty()) << f.second;
      for (const std::string& extra : extras) {
        const std::string rules = extra.empty() ? base : base + ";" + extra;
        SCOPED_TRACE(f.first + (links ? "" : " without links") + ": " + rules);
        ++rows;
        out.SetUpOld();
        NmPlatform::SetFaultRules(rules);
        const std::string err = Export(out.base, true);
        NmPlatform::SetFaultRules(medium);
        // A link the first failure refused is copied instead: that export may land.
        if (f.first != "link") {
          EXPECT_NE(err, "");
        }
        for (const std::string& n : Entries(out.dir)) kept += EndsWith(n, ".journal");
        std::vector<std::string> notes;
        EXPECT_EQ(SettleExportFolder(out.dir, &notes), 0);
        NmPlatform::SetFaultRules("");
        EXPECT_EQ(Joined(notes), "");
        const std::string pair = out.Pair();
        EXPECT_TRUE(pair == "old" || pair == "new") << pair;
        EXPECT_EQ(Joined(Entries(out.dir)), "song.lrc, song.mp3") << err;
      }
    }
  }
  EXPECT_GT(kept, 0);
  RecordProperty("rows", rows);
}

// An export whose LRC file's rename fails (and, in a second round, whose taking back fails too),
// cut off at each of its steps on a stick that is then unmounted and mounted again: the
// folder's settle leaves the older pair whole, or the new one, or nothing where none stood;
// never the new MP3 file beside the older lines or alone, and no ".bak" of what is in place.
void ExportsCutOffSettleWholeAfterAMountAgain(NmTestMedium::EnKind kind) {
  SOut out(true);
  NmTestMedium::CImage medium(out.root + "/stick", kind);
  if (!medium.Ok()) GTEST_SKIP() << NmTestMedium::KindName(kind) << ": " << medium.Why();
  out.dir = medium.Path() + "/out";
  out.base = out.dir + "/song";
  int states = 0;
  std::set<std::string> seen;
  for (const bool older : {true, false})
    for (const char* faults : {"rename:1:eio:song.lrc.tmp", "rename:1:eio:song.lrc.tmp;rename:1+:eio:.old;remove:1+:eio:/song.mp3"})
      for (const char* step : {"rename", "link", "remove", "sync"})
        for (int n = 1; n < 40; ++n) {
          SCOPED_TRACE(std::string(older ? "over the older pair, " : "no older pair, ") + faults + "; cut off before " +
                       step + " " + std::to_string(n));
          ASSERT_TRUE(medium.Fresh()) << medium.Why();
          fs::create_directory(out.dir);
          if (older) out.SetUpOld();
          std::string why;
          const pid_t pid = NmTestChild::ForkAlone(&why);
          ASSERT_GE(pid, 0) << why;
          if (pid == 0) {
            ::setenv("TELLIMOR_FS_FAULT", (std::string(faults) + ";" + step + ":" + std::to_string(n) + ":crash").c_str(), 1);
            ::_exit(Export(out.base, true).empty() ? 0 : 1);
          }
          const int code = NmTestChild::ExitCodeOf(pid, 120, "the export's child", &why);
          ASSERT_TRUE(code == 0 || code == 1 || code == NmPlatform::kCrashExitCode) << code << " " << why;
          ASSERT_TRUE(medium.Remount()) << medium.Why();
          std::vector<std::string> notes;
          EXPECT_EQ(SettleExportFolder(out.dir, &notes), 0);
          EXPECT_EQ(Joined(notes), "");
          std::vector<std::string> entries = Entries(out.dir);
          entries.erase(std::remove_if(entries.begin(), entries.end(), NmTestMedium::IsDriversOwn), entries.end());
          const std::string pair = entries.empty() ? std::string("none") : out.Pair();
          EXPECT_TRUE(pair == "new" || pair == (older ? "old" : "none")) << pair << "; " << Joined(entries);
          EXPECT_TRUE(entries.empty() || entries == (std::vector<std::string>{"song.lrc", "song.mp3"})) << Joined(entries);
          seen.insert(pair);
          ++states;
          if (code != NmPlatform::kCrashExitCode) break;
        }
  EXPECT_GT(states, 40);
  EXPECT_EQ(seen, (std::set<std::string>{"old", "new", "none"}));
  ::testing::Test::RecordProperty("states", states);
}

TEST_F(ExportDurable, ACutOffExportOnFat32SettlesWholeAfterAMountAgain) {
  ExportsCutOffSettleWholeAfterAMountAgain(NmTestMedium::kFat32);
}

TEST_F(ExportDurable, ACutOffExportOnExfatSettlesWholeAfterAMountAgain) {
  ExportsCutOffSettleWholeAfterAMountAgain(NmTestMedium::kExfat);
}

TEST_F(ExportDurable, ACutOffExportOnExt4SettlesWholeOnAnotherDevice) {
  ExportsCutOffSettleWholeAfterAMountAgain(NmTestMedium::kExt4OtherDevice);
}

// An export to a name whose older pair is there, cut off by a power cut at each call of the file
// layer, between its renames among them (the entries not yet flushed put back or not): the folder's settle, as the export window runs it
// on the folder, leaves the pair whole, old or new, removes every file of the run, and leaves the
// learner's own files of like names ("song.old", "x.lock") as they were. States in which the
// pair was mixed before the settle are among them.
TEST_F(ExportDurable, TheFolderSettleMakesEachCutPairWholeAndKeepsTheLearnersFiles) {
  SOut out(true);
  const auto setup = [&] {
    out.SetUpOld();
    Put(out.dir + "/song.old", "the learner's");
    Put(out.dir + "/x.lock", "the learner's lock");
  };
  int mixed = 0, oldSeen = 0, newSeen = 0, failures = 0;
  const int states = NmTestCrash::ForEachCrashState(
      out.root + "/work", out.dir, setup, [&] { return Export(out.base, true).empty(); },
      [&](const NmTestCrash::SCrashState& st) {
        if (failures > 5) return;
        const std::string before = out.Pair();
        if (before != "old" && before != "new") ++mixed;
        std::vector<std::string> notes;
        std::string wrong;
        if (const int err = SettleExportFolder(out.dir, &notes))
          wrong = "the listing failed: " + NmPlatform::SystemErrorText(err);
        else if (!notes.empty())
          wrong = "not settled: " + Joined(notes);
        else if (out.Pair() != "old" && out.Pair() != "new")
          wrong = "settled, the folder holds " + out.Pair() + " (before: " + before + ")";
        else if (Entries(out.dir) != (std::vector<std::string>{"song.lrc", "song.mp3", "song.old", "x.lock"}))
          wrong = "settled: " + out.Pair() + "; the folder holds " + Joined(Entries(out.dir));
        else if (Slurp(out.dir + "/song.old") != "the learner's" || Slurp(out.dir + "/x.lock") != "the learner's lock")
          wrong = "a file of the learner's changed";
        if (wrong.empty()) (out.Pair() == "old" ? oldSeen : newSeen)++;
        if (!wrong.empty()) {
          ++failures;
          ADD_FAILURE() << st.Describe() << ": " << wrong;
        }
      });
  EXPECT_GT(mixed, 0) << "no state had the pair mixed; old " << oldSeen << ", new " << newSeen << " of " << states;
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

// Files of the learner's named as an export's would be, in a folder with no journal naming them,
// stay through the folder's settle as they are (a held lock file too); only an empty lock file
// that nobody holds may go. An export cut off by a crash at a write of its MP3 file leaves what
// its journal names, which the same settle removes, the learner's files beside it kept.
TEST_F(ExportDurable, TheFolderSettleTouchesOnlyWhatAnExportsJournalNames) {
  SOut out(true);
  const std::vector<std::pair<std::string, std::string>> learners = {
      {"song.mp3.tmpAbC123", "another program's temporary"},
      {"song.lrc.tmpXyZ789", "a download"},
      {"song.mp3.tmpQwE456.old", "the learner's old take"},
      {"song.mp3.lock", "the learner's notes"},
      {"talk.mp3.tmpAAAAAA", "another program's temporary"},
      {"talk.lrc.tmpBBBBBB.old", "the learner's"},
      {"talk.mp3.lock", "x"},
  };
  const auto putLearners = [&] {
    for (const auto& f : learners) Put(out.dir + "/" + f.first, f.second);
  };
  const auto expectLearners = [&](const std::vector<std::string>& others) {
    std::vector<std::string> want = others;
    for (const auto& f : learners) {
      want.push_back(f.first);
      EXPECT_EQ(Slurp(out.dir + "/" + f.first), f.second) << f.first;
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Joined(Entries(out.dir)), Joined(want));
  };
  const struct {
    const char* what;
    bool crash;
  } cases[] = {{"no export ran", false}, {"an export crashed at a write of its MP3 file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    out.SetUpOld();
    putLearners();
    // An empty lock file nobody holds, and one held.
    Put(out.dir + "/free.mp3.lock", "");
    Put(out.dir + "/held.mp3.lock", "");
    const NmPlatform::CSaveLock held(out.dir + "/held.mp3", 0);
    ASSERT_TRUE(held.Held());
    if (c.crash) {
      std::string why;
      const pid_t pid = NmTestChild::ForkAlone(&why);
      ASSERT_GE(pid, 0) << why;
      if (pid == 0) {
        ::setenv("TELLIMOR_FS_FAULT", "write:1:crash:song.mp3.tmp", 1);
        Export(out.base, true);
        ::_exit(0);
      }
      ASSERT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the export's child", &why), NmPlatform::kCrashExitCode)
          << why << "; the export was not cut off";
      // Its temporary files stand beside the learner's.
      ASSERT_GT(Entries(out.dir).size(), learners.size() + 5) << Joined(Entries(out.dir));
    }
    std::vector<std::string> notes;
    EXPECT_EQ(SettleExportFolder(out.dir, &notes), 0);
    EXPECT_EQ(Joined(notes), "");
    EXPECT_EQ(out.Pair(), "old");
    expectLearners({"held.mp3.lock", "song.lrc", "song.mp3"});
  }
}

// An export to names where nothing stood, cut off while it took its renames back (its second
// rename failed, and the process ended before the first one was undone): the folder's settle, as
// the export window runs it on the folder, removes the export's own file. A file that the
// learner put at that name since stays as it is, told in the log; one that a journal of an older
// version names (which does not identify the file the export made) is kept beside as
// "<name>.bak", so that no new file stands without its pair, and told in the log.
TEST_F(ExportDurable, TheFolderSettleTakesBackOnlyTheFileTheExportMade) {
  SOut out(true);
  const struct {
    const char* what;
    bool learners;  // the learner's file put at the name
    bool older;     // the journal without the identity of what the export made
  } cases[] = {
      {"the export's own file", false, false},
      {"a learner's file at its name", true, false},
      {"a journal of an older version", false, true},
  };
  const std::string journal = ExportKeyOf(out.base + ".mp3") + ".journal";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Entries(out.dir)) fs::remove(out.dir + "/" + name);
    std::string why;
    const pid_t pid = NmTestChild::ForkAlone(&why);
    ASSERT_GE(pid, 0) << why;
    if (pid == 0) {
      // The second rename fails; the removal of the first file renamed (the second removal of the
      // export's names, after the run journal's clearing) is not made.
      ::setenv("TELLIMOR_FS_FAULT", "rename:2:eio:.tmp;remove:2:crash:song.", 1);
      Export(out.base, true);
      ::_exit(0);
    }
    ASSERT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the export's child", &why), NmPlatform::kCrashExitCode)
        << why << "; the export was not cut off";
    // The journal takes the renames back; one file is in place, its temporary gone.
    const NmPlatform::CSaveJournal::SContent j = NmPlatform::CSaveJournal::Parse(Slurp(journal));
    ASSERT_EQ(j.state, NmPlatform::CSaveJournal::kBack) << Joined(Entries(out.dir));
    std::string placed;
    for (const NmPlatform::CSaveJournal::SEntry& e : j.entries) {
      EXPECT_FALSE(e.existed);
      EXPECT_TRUE(e.made.known);
      if (fs::exists(out.dir + "/" + e.target) && !fs::exists(out.dir + "/" + e.tmp)) placed = e.target;
    }
    ASSERT_NE(placed, "") << Joined(Entries(out.dir));
    const std::string target = out.dir + "/" + placed;
    std::string bytes = Slurp(target);
    if (c.learners) {
      // Copied in after the export was cut off: another file at the name.
      fs::remove(target);
      bytes = "the learner's lesson";
      Put(target, bytes);
    }
    if (c.older) {
      std::string text = Slurp(journal), older;
      for (size_t pos = 0; pos < text.size();) {
        const size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl - pos);
        const size_t t3 = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
        if (t3 != std::string::npos) line.resize(t3);
        older += line + "\n";
        pos = nl + 1;
      }
      Put(journal, older);
    }
    Log().Clear();
    std::vector<std::string> notes;
    EXPECT_EQ(SettleExportFolder(out.dir, &notes), 0);
    EXPECT_EQ(Joined(notes), "");
    if (!c.learners && !c.older) {
      EXPECT_EQ(Joined(Entries(out.dir)), "");
      EXPECT_FALSE(Log().Has("a cut-off save made"));
    } else if (c.older) {
      EXPECT_EQ(Joined(Entries(out.dir)), placed + ".bak");
      EXPECT_EQ(Slurp(target + ".bak"), bytes);
      EXPECT_TRUE(Log().Has(target + " cannot be shown to be the file a cut-off save made; it is kept as " + target +
                            ".bak"));
    } else {
      EXPECT_EQ(Joined(Entries(out.dir)), placed);
      EXPECT_EQ(Slurp(target), bytes);
      EXPECT_TRUE(Log().Has(target + " is not the file a cut-off save made and stays"));
    }
  }
}

// An export into a folder that is missing and cannot be made (a read-only medium, a folder this
// user may not write) says which folder could not be made and the system's reason for it.
TEST_F(ExportDurable, AFolderThatCannotBeMadeIsNamedWithItsReason) {
  SOut out(true);
  const struct {
    const char* rule;
    int err;
  } cases[] = {{"mkdir:1+:erofs", EROFS}, {"mkdir:1+:eacces", EACCES}, {"mkdir:2+:enospc", ENOSPC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string folder = out.root + "/new/deeper";
    std::system(("rm -rf '" + out.root + "/new'").c_str());
    NmPlatform::SetFaultRules(c.rule);
    const std::string err = Export(folder + "/song", true);
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(QString::fromStdString(err), QString("Cannot make the folder for the exported files:\n  %1\n%2")
                                               .arg(QString::fromStdString(folder), QString::fromLocal8Bit(std::strerror(c.err))));
  }
  // Made, the export goes there.
  std::system(("rm -rf '" + out.root + "/new'").c_str());
  EXPECT_EQ(Export(out.root + "/new/deeper/song", true), "");
  EXPECT_EQ(Slurp(out.root + "/new/deeper/song.mp3"), out.newMp3);
}

// A name another export holds is told busy at once, never waited for: the lock is tried once (a
// second try, as a wait makes, fails on the seam and tells another reason); once let go, it is
// exported.
TEST_F(ExportDurable, ANameAnotherExportHoldsIsToldBusyWithoutAWait) {
  SOut out(true);
  const std::string& base = out.base;
  std::string err;
  {
    const NmPlatform::CSaveLock other(ExportKeyOf(base + ".mp3"));
    ASSERT_TRUE(other.Held());
    NmPlatform::SetFaultRules("lock:2+:eio:" + NmPlatform::CSaveLock::LockPath(ExportKeyOf(base + ".mp3")));
    err = Export(base, true);
    NmPlatform::SetFaultRules("");
  }
  EXPECT_EQ(err, "Another export is writing the mp3 file:\n  " + base + ".mp3\nTry again in a moment.");
  EXPECT_EQ(Slurp(base + ".mp3"), kOldMp3);
  EXPECT_EQ(Export(base, true), "");
  EXPECT_EQ(Slurp(base + ".mp3"), out.newMp3);
}

}  // namespace
