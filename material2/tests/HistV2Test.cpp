// The learning history model: timing of modes, the file's reading rules, writing and its errors.
// Refused writes run in a child that has dropped root or has a file size limit of 0.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "material2/CMtrlInfoHistV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"

using namespace NmPellory;
using Mf2Test::CTempDir;

namespace {

// Goes through bytes in binary mode, so CR LF ends and bytes that are not valid UTF-8 reach the
// file unchanged.
bool WriteText(const std::string& path, const std::string& text) {
  return Mf2Test::WriteAll(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> b = Mf2Test::ReadAll(path);
  return std::string(b.begin(), b.end());
}

// A file of count dialogues; dialogue i has Ls = i + 1 and Pr = 1 (CR LF line ends).
std::string HistFile(const std::string& ver, int count, bool withHdr = true) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + ver;
  if (withHdr)
    s += "<Hdr><Listen><FrstTime>100</FrstTime><LastTime>160</LastTime><TotalDurS>60</TotalDurS>"
         "<LastPos>7</LastPos></Listen><Modify><TotalDurS>9</TotalDurS><LastPos>3</LastPos></Modify></Hdr>\r\n";
  s += "<DilgSet><DilgCount>" + std::to_string(count) + "</DilgCount>";
  // DilgCount states count as given, but at most 64 records follow. A count of 2147483647
  // therefore still makes a small file, and a negative one makes a file without records.
  for (int i = 0; i < count && i < 64; ++i)
    s += "<Dlg><Im>0</Im><Ls>" + std::to_string(i + 1) + "</Ls><Pr>1</Pr><Cmnt>c\xc3\xa9" +
         std::to_string(i) + "</Cmnt><Wrd></Wrd></Dlg>\r\n";
  return s + "</DilgSet>\r\n";
}

}  // namespace

TEST(HistV2, ListenTimingAndRunningMode) {
  CMtrlInfoHistV2 h;
  h.Reset(2);
  EXPECT_EQ(h.BeginLrn(1, 100), 0);
  EXPECT_EQ(h.BeginLrn(1, 130), 0);  // already running: the start stays
  // The refused end leaves mode 1 running, and its record is not touched until the matching end:
  // total and last time still read 0 below.
  EXPECT_EQ(h.EndLrn(2, 150), -1);   // another mode runs
  EXPECT_EQ(h.LrnTotalS(1), 0);
  EXPECT_EQ(h.LrnLast(1), 0);
  EXPECT_EQ(h.EndLrn(1, 160), 0);
  EXPECT_EQ(h.LrnFrst(1), 100);
  EXPECT_EQ(h.LrnLast(1), 160);
  // 160 - 100 = 60; had the second begin moved the start to 130, this would be 30.
  EXPECT_EQ(h.LrnTotalS(1), 60);
  // With nothing running, ending 5 answers 0 while ending mode 1 answers -1.
  EXPECT_EQ(h.EndLrn(5, 170), 0);  // nothing runs
  EXPECT_EQ(h.EndLrn(1, 170), -1);
  // A second session keeps the first time and adds up.
  h.BeginLrn(1, 200);
  h.EndLrn(1, 230);
  EXPECT_EQ(h.LrnFrst(1), 100);
  // 60 from the first session plus 230 - 200 = 30 from the second.
  EXPECT_EQ(h.LrnTotalS(1), 90);
  // Modify only runs: its record stays as it was.
  h.SetLrnPos(3, 4);
  h.BeginLrn(3, 300);
  EXPECT_EQ(h.EndLrn(3, 400), 0);
  EXPECT_EQ(h.Modes().Mode(3).frstTime, 0);
  EXPECT_EQ(h.Modes().Mode(3).totalDurS, 0);
  EXPECT_EQ(h.Modes().Mode(3).lastTime, 0);
  int pos = -1;
  EXPECT_EQ(h.LrnPos(3, &pos), 0);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(h.LrnTotalS(3), 0);
  // Position 4 is refused, although 3 was accepted above.
  EXPECT_EQ(h.SetLrnPos(4, 1), -1);
}

TEST(HistV2, FlagsKeepTheLowByteAndRecordsMoveWithDialogues) {
  CMtrlInfoHistV2 h;
  h.Reset(3);
  // The value is cut to one byte before it is stored: 0x100 becomes 0 and reads false, 0x101
  // becomes 1 and reads true.
  EXPECT_EQ(h.SetDilgLrnFlag(2, 2, 0x100), 0);  // low byte 0
  EXPECT_FALSE(h.DilgLrnFlag(2, 2));
  EXPECT_EQ(h.SetDilgLrnFlag(2, 2, 0x101), 0);
  EXPECT_TRUE(h.DilgLrnFlag(2, 2));
  // Three records have indexes 0 to 2, so 3 and -1 are refused.
  EXPECT_EQ(h.SetDilgLrnFlag(3, 3, 1), -1);
  EXPECT_EQ(h.SetDilgLrnFlag(3, -1, 1), -1);
  // Flag numbers 0 and 6 lie outside the valid ones; reading them answers false and is no error.
  EXPECT_FALSE(h.DilgLrnFlag(0, 2));
  EXPECT_FALSE(h.DilgLrnFlag(6, 2));
  // Inserting at 2 puts an empty record there and moves the flagged one to 3.
  h.InsertDilg(2);
  EXPECT_EQ(h.Dilgs().Count(), 4);
  EXPECT_FALSE(h.DilgLrnFlag(2, 2));
  EXPECT_TRUE(h.DilgLrnFlag(2, 3));
  h.InsertDilg(99);  // clamped: appended
  EXPECT_EQ(h.Dilgs().Count(), 5);
  h.DeleteDilg(-5);  // clamped to 0
  // Record 0 was removed, so the flagged record slid back from 3 to 2.
  EXPECT_TRUE(h.DilgLrnFlag(2, 2));
  h.Reset(0);
  // Deleting from an empty model has to do nothing; clamping the index alone would still point at
  // a record that does not exist.
  h.DeleteDilg(0);
  EXPECT_EQ(h.Dilgs().Count(), 0);
}

TEST(HistV2, WriteThenLoadKeepsEveryValue) {
  CTempDir dir;
  const std::string path = dir.Path("m.mha");
  CMtrlInfoHistV2 h;
  ASSERT_EQ(h.Load(path, 3, true), 0u);  // missing: fresh, written at the next save
  EXPECT_FALSE(h.Loaded());
  EXPECT_TRUE(h.Usable());
  EXPECT_TRUE(h.Changed());
  h.BeginLrn(0, 5);
  h.EndLrn(0, 9);
  h.SetLrnPos(2, 11);
  h.SetDilgLrnFlag(5, 0, 1);
  // 200 has to come back as 200 and not as a plain 1. Flag number 2 is read below as flag[1], as
  // the numbers start at 1 and the array at 0.
  h.SetDilgLrnFlag(2, 2, 200);
  h.SetDilgTexts(1, "a<&>\xc3\xa9", "w\xff");  // markup and a stray byte pass as bytes
  ASSERT_EQ(h.Write(), 0u);
  const std::string text = ReadText(path);
  // rfind with position 0 matches only at the very start, so this checks a prefix.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << text;
  EXPECT_NE(text.find("</Dlg>\r\n"), std::string::npos);
  EXPECT_LT(text.find("<Ver>1</Ver>"), text.find("<Hdr>"));
  EXPECT_LT(text.find("<Hdr>"), text.find("<DilgSet>"));

  // A second model reads the file back, so the values below come from the disk and not from the
  // memory of the first.
  CMtrlInfoHistV2 r;
  ASSERT_EQ(r.Load(path, 3, true), 0u);
  EXPECT_TRUE(r.Loaded());
  EXPECT_FALSE(r.Changed());
  EXPECT_EQ(r.LrnFrst(0), 5);
  EXPECT_EQ(r.LrnLast(0), 9);
  EXPECT_EQ(r.LrnTotalS(0), 4);
  int pos = 0;
  r.LrnPos(2, &pos);
  EXPECT_EQ(pos, 11);
  EXPECT_TRUE(r.DilgLrnFlag(5, 0));
  EXPECT_EQ(r.Dilgs().At(2).flag[1], 200);
  EXPECT_EQ(r.Dilgs().At(1).cmnt, "a<&>\xc3\xa9");
  EXPECT_EQ(r.Dilgs().At(1).wrd, "w\xff");
}

// Files that are dropped (all flags false, changed so the next write replaces them) and files
// that are taken.
TEST(HistV2, FileRules) {
  struct Case {
    const char* what;
    std::string text;
    // The dialogue count passed to Load. The model ends up with this many records whether the file
    // is taken or dropped.
    int expected;
    bool loaded;
    // Not simply the opposite of loaded: a file without Hdr is taken for its dialogues, yet marked
    // changed so that the next write completes it.
    bool changed;
    bool ls1;  // Ls of dialogue 1 reads true
    int listenTotal;
  } cases[] = {
      {"matching", HistFile("<Ver>1</Ver>\r\n", 3), 3, true, false, true, 60},
      {"without Ver", HistFile("", 3), 3, true, false, true, 60},
      {"LF line ends", "<?xml version=\"1.0\"?>\n<Ver>1</Ver>\n<Hdr><Listen><TotalDurS>60</TotalDurS></Listen></Hdr>\n"
                       "<DilgSet>\n<DilgCount>2</DilgCount>\n<Dlg>\n</Dlg>\n<Dlg>\n<Ls>1</Ls>\n</Dlg>\n</DilgSet>\n",
       2, true, false, true, 60},
      {"another count", HistFile("<Ver>1</Ver>", 2), 3, false, true, false, 0},
      {"absurd count", HistFile("<Ver>1</Ver>", 2147483647), 3, false, true, false, 0},
      {"negative count", HistFile("<Ver>1</Ver>", -3), 3, false, true, false, 0},
      {"without DilgSet", "<?xml version=\"1.0\"?><Ver>1</Ver><Hdr/>", 3, false, true, false, 0},
      {"without Hdr", HistFile("<Ver>1</Ver>", 3, false), 3, true, true, true, 0},
      {"broken", HistFile("<Ver>1</Ver>", 3).substr(0, 120), 3, false, true, false, 0},
      {"binary", std::string("\x01\x02\xff\xfe<", 5), 3, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTempDir dir;
    const std::string path = dir.Path("m.mha");
    ASSERT_TRUE(WriteText(path, c.text));
    CMtrlInfoHistV2 h;
    EXPECT_EQ(h.Load(path, c.expected, true), 0u);
    EXPECT_EQ(h.Loaded(), c.loaded);
    EXPECT_TRUE(h.Usable());
    EXPECT_EQ(h.Changed(), c.changed);
    EXPECT_EQ(h.Dilgs().Count(), c.expected);
    EXPECT_EQ(h.DilgLrnFlag(2, 1), c.ls1);
    // HistFile sets Pr to 1 in its records, so a true flag 3 in a dropped file would mean that
    // part of it leaked into the model.
    EXPECT_FALSE(h.DilgLrnFlag(3, c.expected - 1) && !c.loaded);
    EXPECT_EQ(h.LrnTotalS(1), c.listenTotal);
    // The replacement has to load under the same expected count, so a dropped file is dropped only
    // once.
    if (c.changed) {
      ASSERT_EQ(h.Write(), 0u);
      CMtrlInfoHistV2 again;
      ASSERT_EQ(again.Load(path, c.expected, true), 0u);
      EXPECT_TRUE(again.Loaded());
    }
  }
}

TEST(HistV2, AnotherVersionIsLeftAlone) {
  CTempDir dir;
  const std::string path = dir.Path("m.mha");
  const std::string text = HistFile("<Ver>2</Ver>", 3);
  ASSERT_TRUE(WriteText(path, text));
  CMtrlInfoHistV2 h;
  // An unknown version is no error for the caller: the load answers 0, and only Usable tells that
  // this history is neither read nor written.
  EXPECT_EQ(h.Load(path, 3, true), 0u);
  EXPECT_FALSE(h.Loaded());
  EXPECT_FALSE(h.Usable());
  EXPECT_FALSE(h.DilgLrnFlag(2, 1));
  h.InsertDilg(0);  // an edit of the material does not make it writable
  h.DeleteDilg(0);
  EXPECT_FALSE(h.Changed());
  // Write answers 0 because nothing is marked changed; the byte comparison below shows that the
  // file was left alone.
  EXPECT_EQ(h.Write(), 0u);
  EXPECT_EQ(ReadText(path), text);
}

TEST(HistV2, UnchangedModelWritesNothing) {
  CTempDir dir;
  const std::string path = dir.Path("m.mha");
  const std::string text = HistFile("<Ver>1</Ver>", 3);
  ASSERT_TRUE(WriteText(path, text));
  // Sets both file times far into the past. A rewrite with identical bytes would pass the text
  // comparison, but it would move the modification time.
  struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  CMtrlInfoHistV2 h;
  ASSERT_EQ(h.Load(path, 3, true), 0u);
  ASSERT_TRUE(h.Loaded());
  EXPECT_EQ(h.Write(), 0u);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000);
  EXPECT_EQ(ReadText(path), text);
  CMtrlInfoHistV2 none;
  // Marking the model changed gets Write past its nothing-to-do answer, so the absent path is what
  // it reports.
  none.MarkChanged();
  EXPECT_EQ(none.Write(), kMtrlV2Err_Internal);  // no path
}

TEST(HistV2, RefusedAccessOfAnotherUsersFiles) {
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  CTempDir dir;
  ASSERT_EQ(::chmod(dir.Dir().c_str(), 0777), 0);
  const std::string text = HistFile("<Ver>1</Ver>", 3);
  // A read-only file of root's: the editing load cannot make it writable, the read-only one reads it.
  const std::string ro = dir.Path("ro.mha");
  ASSERT_TRUE(WriteText(ro, text));
  ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
  const std::string none = dir.Path("none.mha");
  ASSERT_TRUE(WriteText(none, text));
  ASSERT_EQ(::chmod(none.c_str(), 0000), 0);
  const std::string sub = dir.Path("locked");
  // The child may enter this folder but create nothing in it. Loading a missing file there still
  // answers 0, and the refusal shows only at Write.
  ASSERT_EQ(::mkdir(sub.c_str(), 0555), 0);
  // Each failing step exits with its own number, so the reported value names the step that broke.
  EXPECT_EQ(Mf2Test::RunAsNobody([&] {
              CMtrlInfoHistV2 a, b, c, d;
              if (a.Load(ro, 3, true) != kMtrlV2Err_HistUnwritable) return 1;
              if (b.Load(ro, 3, false) != 0 || !b.Loaded() || !b.DilgLrnFlag(2, 1)) return 2;
              if (c.Load(none, 3, false) != kMtrlV2Err_HistUnreadable) return 3;
              // an unwritable folder: the file cannot be opened
              if (d.Load(sub + "/m.mha", 3, true) != 0 || d.Write() != kMtrlV2Err_HistOpenWrite) return 4;
              if (!d.Changed()) return 5;  // kept for a later try
              return 0;
            }),
            0);
  struct stat st;
  ASSERT_EQ(::stat(ro.c_str(), &st), 0);
  // The refused load must not have altered the mode.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// A file size limit of 0: the write fails, the old file keeps its bytes.
TEST(HistV2, FailedWriteKeepsTheOldBytes) {
  CTempDir dir;
  // The child may create files in this folder and owns the history file, so access is not what
  // fails: the error has to be the write code, not the one for opening.
  ASSERT_EQ(::chmod(dir.Dir().c_str(), 0777), 0);
  const std::string text = HistFile("<Ver>1</Ver>", 3);
  const std::string path = dir.Path("m.mha");
  ASSERT_TRUE(WriteText(path, text));
  ASSERT_TRUE(Mf2Test::GiveToChild(path));
  EXPECT_EQ(Mf2Test::RunAsNobody([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              // Growing a file past the limit raises SIGXFSZ, which would end the child. With the
              // signal ignored, the write fails with an error that the model can report. Reading
              // is not limited, so the load below still works.
              struct rlimit lim = {0, 0};
              if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 9;
              CMtrlInfoHistV2 h;
              if (h.Load(path, 3, true) != 0 || !h.Loaded()) return 1;
              // Without a change Write would answer 0 and never meet the limit.
              h.SetDilgLrnFlag(1, 0, 1);
              return h.Write() == kMtrlV2Err_HistWrite ? 0 : 2;
            }),
            0);
  // Read by the parent, which the child's limit does not affect.
  EXPECT_EQ(ReadText(path), text);
}
