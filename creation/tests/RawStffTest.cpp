/*
 * Pins down how media files and subtitles are paired into candidates, and what the two single
 * records answer before they are filled, when filled and after Clear. A group takes its lists
 * first, GroupFiles then builds the candidates, and AcceptCandidates settles what the iGet calls
 * serve. The pairing rules stand in a table run through one parameterized test, while the other
 * tests walk through index limits, renaming and the single records step by step.
 */
#include <gtest/gtest.h>

#include "creation/CRawSttfGroup.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/CRawSttfSingleVobsub.h"

using namespace NmCwCreate::NsRawSttf;

namespace {

struct SSub {
  const char* path;
  const char* charset;
};

struct SPairCase {
  const char* what;
  std::vector<const char*> media;
  std::vector<SSub> trgt;
  std::vector<SSub> natv;
  // Expected per candidate, in sorted media order: media, target, target charset, native, state.
  std::vector<std::vector<const char*>> expect;
  // Parallel to expect, one state per candidate: -1 without a subtitle, 1 with a target alone, 0
  // with target and native. No case here has a native subtitle alone.
  std::vector<int> states;
};

class GroupPairing : public ::testing::TestWithParam<SPairCase> {};

TEST_P(GroupPairing, Candidates) {
  const SPairCase& c = GetParam();
  CRawSttfGroup group;
  QStringList media;
  for (const char* m : c.media) media << m;
  group.SetMediaFiles(media);
  for (const SSub& s : c.trgt) group.AddTrgtSub(s.path, s.charset);
  for (const SSub& s : c.natv) group.AddNatvSub(s.path, s.charset);
  ASSERT_EQ(0, group.GroupFiles());
  ASSERT_EQ(int(c.expect.size()), group.GetCandidateCount());
  for (int i = 0; i < group.GetCandidateCount(); ++i) {
    QString trgt, natv, path, name;
    // 99 is a state no case expects, so a call that failed to write the state would be noticed.
    int state = 99;
    ASSERT_EQ(0, group.GetCandidate(i, trgt, natv, path, name, &state));
    EXPECT_EQ(c.expect[i][0], path) << i;
    EXPECT_EQ(c.expect[i][1], trgt) << i;
    EXPECT_EQ(c.expect[i][3], natv) << i;
    EXPECT_EQ(c.states[i], state) << i;
  }
  // Charsets and acceptance: only candidates with a subtitle are served.
  group.AcceptCandidates();
  // Accepted records are numbered without the skipped candidates, so they need their own counter:
  // with states {-1, 1}, candidate 1 is served as record 0.
  int served = 0;
  for (size_t i = 0; i < c.expect.size(); ++i) {
    if (c.states[i] == -1) continue;
    QString trgt, tcs = "untouched", natv, ncs;
    ASSERT_EQ(0, group.iGetTextSubs(served, trgt, tcs, natv, ncs));
    EXPECT_EQ(c.expect[i][1], trgt);
    EXPECT_EQ(c.expect[i][2], tcs);
    ++served;
  }
  EXPECT_EQ(served, group.iGetCount());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupPairing,
    ::testing::Values(
        SPairCase{"first path containing the base wins",
                  {"/d/ep10.avi", "/d/ep1.avi"},
                  {{"/d/ep10.srt", "UTF-8"}, {"/d/ep1.srt", "windows-1251"}},
                  {},
                  {{"/d/ep1.avi", "/d/ep10.srt", "UTF-8", ""}, {"/d/ep10.avi", "", "", ""}},
                  {1, -1}},
        SPairCase{"case-sensitive pairing, case-blind charset lookup",
                  {"/d/Ep1.avi"},
                  {{"/d/EP1.srt", "UTF-8"}, {"/d/x/Ep1.srt", "windows-1251"}, {"/d/X/EP1.SRT", "KOI8-R"}},
                  {},
                  {{"/d/Ep1.avi", "/d/x/Ep1.srt", "KOI8-R", ""}},
                  {1}},
        SPairCase{"a dotless name pairs the first remaining subtitle of each list",
                  {"/d/ep2.avi", "/d/film"},
                  {{"/d/a.srt", "A"}, {"/d/ep2.srt", "B"}},
                  {{"/d/n1.srt", "C"}, {"/d/n2.srt", "D"}},
                  {{"/d/ep2.avi", "/d/ep2.srt", "B", ""}, {"/d/film", "/d/a.srt", "A", "/d/n1.srt"}},
                  {1, 0}},
        SPairCase{"a subtitle added twice pairs two media",
                  {"/d/show.avi", "/d/show.mkv"},
                  {{"/d/show.srt", "UTF-8"}, {"/d/show.srt", "UTF-8"}},
                  {{"/d/show.native.srt", "GBK"}},
                  {{"/d/show.avi", "/d/show.srt", "UTF-8", "/d/show.native.srt"},
                   {"/d/show.mkv", "/d/show.srt", "UTF-8", ""}},
                  {0, 1}},
        SPairCase{"wildcard characters are literal",
                  {"/d/Show [720p].mkv", "/d/Show ?.mkv"},
                  {{"/d/Show 7.srt", "A"}, {"/d/Show [720p].srt", "B"}},
                  {},
                  {{"/d/Show ?.mkv", "", "", ""}, {"/d/Show [720p].mkv", "/d/Show [720p].srt", "B", ""}},
                  {-1, 1}}),
    [](const ::testing::TestParamInfo<SPairCase>& info) { return "case" + std::to_string(info.index); });

TEST(GroupRecord, GettersRefuseOutOfRangeIndexes) {
  CRawSttfGroup group;
  group.SetMediaFiles({"/d/a.avi"});
  group.AddTrgtSub("/d/a.srt", "UTF-8");
  group.GroupFiles();
  group.AcceptCandidates();
  ASSERT_EQ(1, group.iGetCount());
  // One record exists, so -1 and 1 lie just on either side of the only valid index, 0.
  for (int i : {-1, 1}) {
    // The start values tell clearing from leaving alone: on a refusal paths and names come back
    // empty, while the charsets keep their old text.
    QString media = "x", name = "x", trgt = "x", natv = "x", tcs = "keep", ncs = "keep";
    EXPECT_EQ(-1, group.iGetMedia(i, media));
    EXPECT_EQ(-1, group.iGetMtrlName(i, name));
    EXPECT_EQ(-1, group.iGetTextSubs(i, trgt, tcs, natv, ncs));
    EXPECT_TRUE(media.isEmpty() && name.isEmpty() && trgt.isEmpty() && natv.isEmpty());
    EXPECT_EQ("keep", tcs);
    EXPECT_EQ("keep", ncs);
    int state = 5;
    EXPECT_EQ(-1, group.GetCandidate(i, trgt, natv, media, name, &state));
    EXPECT_EQ(-1, state);
    EXPECT_EQ(-1, group.GetCandidateName(i, name));
    EXPECT_EQ(-1, group.SetCandidateName(i, "n"));
  }
}

TEST(GroupRecord, RegroupingForgetsTypedNamesAndKeepsLists) {
  CRawSttfGroup group;
  // The media are given in reverse, and sorting makes a.avi candidate 0, the one renamed below.
  group.SetMediaFiles({"/d/b.avi", "/d/a.avi"});
  group.AddTrgtSub("/d/a.srt", "UTF-8");
  group.AddTrgtSub("/d/b.srt", "UTF-8");
  group.GroupFiles();
  ASSERT_EQ(0, group.SetCandidateName(0, "renamed"));
  QString name;
  group.GetCandidateName(0, name);
  EXPECT_EQ("renamed", name);
  group.AcceptCandidates();
  group.iGetMtrlName(0, name);
  EXPECT_EQ("renamed", name);
  // Grouping again rebuilds the default name "a" over "renamed". AcceptCandidates is not called
  // again, yet iGetMedia still answers for record 1.
  group.GroupFiles();
  group.GetCandidateName(0, name);
  EXPECT_EQ("a", name);
  QString media;
  group.iGetMedia(1, media);
  EXPECT_EQ("/d/b.avi", media);
}

TEST(GroupRecord, IntersectKeepsOrderAndRepeats) {
  // Order and repeats come from the first list: "b" stays twice though the second list has it
  // once, and "A" goes because the comparison heeds case.
  EXPECT_EQ(QStringList({"b", "a", "b"}), IntersectStringLists({"b", "c", "a", "b", "A"}, {"a", "b"}));
}

TEST(TextRecord, UnfilledFilledAndCleared) {
  CRawSttfSingle2Sub rec;
  QString media = "x", t = "x", tc = "x", n = "x", nc = "x", name = "x";
  int idx = -7;
  EXPECT_EQ(-1, rec.iGetMedia(media, &idx));
  EXPECT_TRUE(media.isEmpty());
  EXPECT_EQ(0, idx);
  EXPECT_EQ(-1, rec.iGetTextSubs(t, tc, n, nc));
  EXPECT_EQ(-1, rec.iGetMtrlName(name));

  rec.SetMedia("/m/Film.Part1.mkv");
  rec.iSetAudioStrmIdx(2);
  // A negative index is ignored, so the track stays 2, as checked below.
  rec.iSetAudioStrmIdx(-1);
  rec.SetTrgtSub("/m/t.srt", "UTF-8");
  rec.SetNatvSub("/m/n.srt", "GBK");
  // The default name is the media file name up to its last dot, so "Film.Part1.mkv" gives
  // "Film.Part1".
  rec.SetDefaultMtrlName();
  EXPECT_EQ(0, rec.iGetMedia(media, &idx));
  EXPECT_EQ("/m/Film.Part1.mkv", media);
  EXPECT_EQ(2, idx);
  rec.iGetMtrlName(name);
  EXPECT_EQ("Film.Part1", name);
  QString idxPath = "keep";
  int tl = 9, nl = 9;
  // A text record answers 0 here without writing the outputs, so 0 does not promise an index path.
  EXPECT_EQ(0, rec.iGetVobSub(idxPath, &tl, &nl));
  EXPECT_EQ("keep", idxPath);
  EXPECT_EQ(9, tl);

  // Clear empties the paths but keeps the track, the charsets, the name and the filled state. A 0
  // from iGetMedia can therefore come with an empty path.
  rec.Clear();
  EXPECT_EQ(0, rec.iGetMedia(media, &idx));
  EXPECT_TRUE(media.isEmpty());
  EXPECT_EQ(2, idx);
  EXPECT_EQ(0, rec.iGetTextSubs(t, tc, n, nc));
  EXPECT_TRUE(t.isEmpty() && n.isEmpty());
  EXPECT_EQ("UTF-8", tc);
  EXPECT_EQ("GBK", nc);
  rec.iGetMtrlName(name);
  EXPECT_EQ("Film.Part1", name);
}

TEST(VobsubRecord, FilledOnlyByDefaultNameAndResetByClear) {
  CRawSttfSingleVobsub rec;
  rec.SetIdxFile("/v/movie.idx");
  rec.SetMedia("/v/movie.vob");
  rec.SetLangIdx(1, 3);
  rec.iSetAudioStrmIdx(4);
  QString media, idxPath;
  int idx = 0, tl = 0, nl = 0;
  // All the setters have run, yet the record counts as unfilled until SetDefaultMtrlName; until
  // then iGetVobSub also sets the target language to -1.
  EXPECT_EQ(-1, rec.iGetMedia(media, &idx));
  EXPECT_EQ(-1, rec.iGetVobSub(idxPath, &tl, &nl));
  EXPECT_EQ(-1, tl);
  rec.SetDefaultMtrlName();
  EXPECT_EQ(0, rec.iGetVobSub(idxPath, &tl, &nl));
  EXPECT_EQ("/v/movie.idx", idxPath);
  EXPECT_EQ(1, tl);
  EXPECT_EQ(3, nl);
  QString t = "keep", tc, n, nc;
  EXPECT_EQ(0, rec.iGetTextSubs(t, tc, n, nc));
  EXPECT_EQ("keep", t);
  // Unlike in the text record, Clear makes this one unfilled again: the getters return -1, the
  // track reads 0 and the name is empty.
  rec.Clear();
  EXPECT_EQ(-1, rec.iGetMedia(media, &idx));
  EXPECT_EQ(0, idx);
  QString name = "x";
  EXPECT_EQ(-1, rec.iGetMtrlName(name));
  EXPECT_TRUE(name.isEmpty());
}

}  // namespace
