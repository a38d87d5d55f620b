// Deletes and merges of dialogues undone on random courseware: everything comes back as it was,
// in memory, in the files after a save and after a fresh load.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const uint8_t kPalette[64] = {};
const uint8_t kColours[16] = {};
const uint8_t kPacket[16] = {0, 16, 0, 8, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};

int Pick(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A courseware drawn from rng: 2 to 8 target lines with roles, comments and words, up to three
// paragraphs; a native script whose lines share the target names, carry names of their own
// (unconfirmed) or are missing, with native-only lines between them, and comments. One in ten
// has pictures on some lines of both scripts (a picture header is costly to set up).
bool MakeRandomCw(const std::string& base, std::mt19937& rng) {
  const int nt = Pick(rng, 2, 8);
  std::vector<int> begins, ends;
  int at = Pick(rng, 0, 600);
  for (int k = 0; k < nt; ++k) {
    begins.push_back(at + Pick(rng, 0, 700));
    ends.push_back(begins.back() + Pick(rng, 200, 1500));
    at = ends.back() - Pick(rng, 0, 1) * Pick(rng, 0, 150);
  }
  const int lenMs = ends.back() + 1500;
  std::vector<int> dlmts;
  for (int k = 1; k < nt; ++k)
    if (Pick(rng, 0, 3) == 0 && begins[k] > ends[k - 1]) dlmts.push_back(begins[k]);
  if (dlmts.size() > 2) dlmts.resize(2);

  const bool pictures = Pick(rng, 0, 9) == 0;
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(W(base).c_str(), static_cast<int>(dlmts.size()) + 1, nt, "ogg", lenMs) != 0)
    return false;
  t->iSetHash(kHash);
  t->iSetLang("en");
  for (size_t p = 0; p < dlmts.size(); ++p) t->iSetPrgpDlmtMs(static_cast<int>(p), dlmts[p]);
  if (pictures) t->iSetVobSubHdr(false, kPalette, kColours);
  for (int k = 0; k < nt; ++k) {
    t->iSetDilgBeginMs(k, begins[k]);
    t->iSetDilgEndMs(k, ends[k]);
    t->iSetDilgOrigTxt(k, ("target " + std::to_string(k)).c_str());
    if (Pick(rng, 0, 1)) t->iSetDilgRole(k, ("role " + std::to_string(k)).c_str());
    if (Pick(rng, 0, 1)) t->iSetDilgComment(k, ("comment " + std::to_string(k)).c_str());
    if (Pick(rng, 0, 3) == 0 && pictures) t->iSetVobSubPacket(k, kPacket, 16, 8);
    if (Pick(rng, 0, 1)) {
      const std::string word = t->iAddWord(k);
      t->iSetWordStr(k, word.c_str(), ("word " + std::to_string(k)).c_str());
    }
  }
  if (t->iUpdateTrgtFile() != 0) return false;

  struct SNatv {
    std::string name, text, comment;
    int beginMs, endMs;
    bool picture;
  };
  std::vector<SNatv> natv;
  auto lone = [&](int from, int to) {
    if (to - from < 100 || Pick(rng, 0, 3) != 0) return;
    const int b = Pick(rng, from, to - 100);
    natv.push_back({"lone" + std::to_string(natv.size()), "alone " + std::to_string(natv.size()),
                    Pick(rng, 0, 1) ? "lone comment" : "", b, b + Pick(rng, 50, 100),
                    Pick(rng, 0, 1) == 0});
  };
  lone(0, begins[0]);
  for (int k = 0; k < nt; ++k) {
    const int r = Pick(rng, 0, 9);
    if (r < 8) {
      const bool own = r >= 6;
      const int shift = own || Pick(rng, 0, 2) == 0 ? Pick(rng, -150, 150) : 0;
      natv.push_back({own ? "other" + std::to_string(k) : t->iGetDilgName(k),
                      r == 5 ? "" : "native " + std::to_string(k),
                      Pick(rng, 0, 1) ? "native comment " + std::to_string(k) : "",
                      std::max(0, begins[k] + shift), ends[k] + shift, Pick(rng, 0, 4) == 0});
    }
    lone(ends[k], k + 1 < nt ? begins[k + 1] : lenMs);
  }
  ICwCreateNatv* n = cr->getIntfNatvCreate();
  if (n->iCreateNatvFile(W(base).c_str(), static_cast<int>(natv.size())) != 0) return false;
  n->iSetHash(kHash);
  n->iSetLang("de");
  if (pictures) n->iSetVobSubHdr(false, kPalette, kColours);
  for (size_t j = 0; j < natv.size(); ++j) {
    const int i = static_cast<int>(j);
    n->iSetDilgName(i, natv[j].name.c_str());
    n->iSetDilgBeginMs(i, natv[j].beginMs);
    n->iSetDilgEndMs(i, natv[j].endMs);
    n->iSetDilgTranTxt(i, natv[j].text.c_str());
    if (!natv[j].comment.empty()) n->iSetDilgComment(i, natv[j].comment.c_str());
    if (natv[j].picture && pictures) n->iSetVobSubPacket(i, kPacket, 16, 8);
  }
  return n->iUpdateNatvFile() == 0;
}

// The two scripts as saved.
std::string Files(const std::string& base) {
  return ReadBytes(base + ".mt1") + "\n----\n" + ReadBytes(base + ".mn1");
}

// One edit of the undo tests: false when the courseware has no place for it.
struct SEdit {
  const char* what;
  std::function<bool(ICwIfo*, std::mt19937&)> apply;
};

std::string Joined(const char* a, const char* b) { return std::string(a) + " " + b; }

// Dialogue k has a target line.
bool HasTrgt(ICwIfoDilg* d, int k) {
  int kind = 0, t = -1, n = -1;
  d->iGetDilgMergInfo(k, &kind, &t, &n);
  return t >= 0 && kind != 5;
}

const SEdit kEdits[] = {
    {"delete one dialogue",
     [](ICwIfo* cw, std::mt19937& rng) {
       const int count = cw->getIntfDilg()->iGetDilgCount();
       return cw->getIntfModi()->iDelDilg(Pick(rng, 0, count - 1)) == 0;
     }},
    {"delete two dialogues at once",
     [](ICwIfo* cw, std::mt19937& rng) {
       const int count = cw->getIntfDilg()->iGetDilgCount();
       return cw->getIntfModi()->iDelDilgs(Pick(rng, 0, count - 2), 2) == 0;
     }},
    // The target and plain modes: texts joined, the time widened, the other dialogue deleted.
    {"merge with the previous dialogue",
     [](ICwIfo* cw, std::mt19937& rng) {
       ICwIfoDilg* d = cw->getIntfDilg();
       ICwIfoModi* m = cw->getIntfModi();
       const int i = Pick(rng, 1, d->iGetDilgCount() - 1);
       if (!HasTrgt(d, i) || !HasTrgt(d, i - 1)) return false;
       m->iBeginCommand();
       m->iSetDilgTrgtTxt(i, Joined(d->iGetDilgTrgtTxt(i - 1), d->iGetDilgTrgtTxt(i)).c_str());
       m->iSetDilgNatvTxt(i, Joined(d->iGetDilgNatvTxt(i - 1), d->iGetDilgNatvTxt(i)).c_str());
       m->iSetDilgBeginMs(i, d->iGetDilgBeginMs(i - 1));
       m->iDelDilg(i - 1);
       m->iEndCommand();
       return true;
     }},
    {"merge with the next dialogue",
     [](ICwIfo* cw, std::mt19937& rng) {
       ICwIfoDilg* d = cw->getIntfDilg();
       ICwIfoModi* m = cw->getIntfModi();
       const int i = Pick(rng, 0, d->iGetDilgCount() - 2);
       if (!HasTrgt(d, i) || !HasTrgt(d, i + 1)) return false;
       m->iBeginCommand();
       m->iSetDilgTrgtTxt(i, Joined(d->iGetDilgTrgtTxt(i), d->iGetDilgTrgtTxt(i + 1)).c_str());
       m->iSetDilgNatvTxt(i, Joined(d->iGetDilgNatvTxt(i), d->iGetDilgNatvTxt(i + 1)).c_str());
       m->iSetDilgEndMs(i, d->iGetDilgEndMs(i + 1));
       m->iDelDilg(i + 1);
       m->iEndCommand();
       return true;
     }},
    // The translation mode: a native-only line joins the translation of its neighbour.
    {"merge a native-only line into its neighbour",
     [](ICwIfo* cw, std::mt19937& rng) {
       ICwIfoDilg* d = cw->getIntfDilg();
       ICwIfoModi* m = cw->getIntfModi();
       const int i = Pick(rng, 0, d->iGetDilgCount() - 2);
       int ka = 0, kb = 0, t = -1, n = -1;
       d->iGetDilgMergInfo(i, &ka, &t, &n);
       d->iGetDilgMergInfo(i + 1, &kb, &t, &n);
       if ((ka == 5) == (kb == 5)) return false;
       const int keep = ka == 5 ? i + 1 : i;
       m->iBeginCommand();
       m->iSetDilgNatvTxt(keep, Joined(d->iGetDilgNatvTxt(i), d->iGetDilgNatvTxt(i + 1)).c_str());
       m->iConfTranDilg(keep, true);
       m->iDelDilg(keep == i ? i + 1 : i);
       m->iEndCommand();
       return true;
     }},
};

// The native lines of an open courseware: name, times and text of each, in script order.
std::string NatvLines(ICwIfo* cw) {
  ICwIfoDilg* d = cw->getIntfDilg();
  std::vector<std::string> lines;
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    int kind = 0, t = -1, n = -1;
    d->iGetDilgMergInfo(i, &kind, &t, &n);
    if (n < 0) continue;
    if (static_cast<int>(lines.size()) <= n) lines.resize(static_cast<size_t>(n) + 1);
    lines[n] = std::string(d->iGetDilgNatvName(i)) + " " + std::to_string(d->iGetDilgNatvBeginMs(i)) +
               "-" + std::to_string(d->iGetDilgNatvEndMs(i)) + " " + d->iGetDilgNatvTxt(i);
  }
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class NorvelDelUndo : public ::testing::Test {
 protected:
  void SetUp() override { m_Base = m_Dir.path + "/T/cw"; }
  STempDir m_Dir;
  std::string m_Base;
};

// 500 random courseware of fixed seeds; on each, every edit of the table three times, each undone
// at once: the dialogues and the native lines come back as they were, a redo gives the edit
// again; after all of them a save writes the files as they were saved before and a fresh load
// reads the same.
TEST_F(NorvelDelUndo, UndoOfDeletesAndMergesGivesBackEverything) {
  const size_t kinds = sizeof(kEdits) / sizeof(kEdits[0]);
  std::vector<std::vector<int>> memory(kinds), natv(kinds), redone(kinds);
  std::vector<int> applied(kinds), files, reloaded;
  for (int round = 0; round < 500; ++round) {
    std::mt19937 rng(static_cast<unsigned>(round));
    ASSERT_TRUE(MakeRandomCw(m_Base, rng)) << round;
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0) << round;
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    const std::string files0 = Files(m_Base);
    const std::string before = CwSnapshot(cw.get());
    const std::string natv0 = NatvLines(cw.get());
    ICwIfoModi* m = cw->getIntfModi();
    for (size_t e = 0; e < kinds; ++e) {
      for (int k = 0; k < 3; ++k) {
        if (!kEdits[e].apply(cw.get(), rng)) continue;
        ++applied[e];
        const std::string after = CwSnapshot(cw.get());
        bool more = true;
        int ms = 0;
        m->iUndo(&more, &ms);
        if (NatvLines(cw.get()) != natv0) natv[e].push_back(round);
        if (CwSnapshot(cw.get()) != before) memory[e].push_back(round);
        m->iRedo(&more, &ms);
        if (CwSnapshot(cw.get()) != after) redone[e].push_back(round);
        m->iUndo(&more, &ms);
      }
    }
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    if (Files(m_Base) != files0) files.push_back(round);
    std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
    ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    if (CwSnapshot(again.get()) != before) reloaded.push_back(round);
  }
  for (size_t e = 0; e < kinds; ++e) {
    SCOPED_TRACE(kEdits[e].what);
    EXPECT_GT(applied[e], 200);
    EXPECT_EQ(natv[e], std::vector<int>()) << "rounds whose undo changes the native lines";
    EXPECT_EQ(memory[e], std::vector<int>()) << "rounds whose undo differs";
    EXPECT_EQ(redone[e], std::vector<int>()) << "rounds whose redo differs";
  }
  EXPECT_EQ(files, std::vector<int>()) << "rounds that save other files after the undos";
  EXPECT_EQ(reloaded, std::vector<int>()) << "rounds that load back otherwise";
}

}  // namespace
