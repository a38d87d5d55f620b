// The audio length given to a courseware whose target script stores none (-1), through the
// library's table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// <base>.mt1 and .mn1 of two paragraphs (delimiter 3000) and dialogues 1000-2000, 4000-5000,
// with lenMs as the stored audio length.
bool MakeCwOfLen(const std::string& base, int lenMs) {
  // cr owns both creators; t and n are plain pointers taken from it and are used only while it
  // lives.
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(W(base).c_str(), 2, 2, "ogg", lenMs) != 0) return false;
  t->iSetHash(kHash);
  t->iSetLang("en");
  // Two paragraphs need a single delimiter, number 0; the end of the second comes from the audio
  // length.
  if (t->iSetPrgpDlmtMs(0, 3000) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 3000 * i);
    t->iSetDilgEndMs(i, 2000 + 3000 * i);
    t->iSetDilgOrigTxt(i, ("target " + std::to_string(i)).c_str());
  }
  if (t->iUpdateTrgtFile() != 0) return false;
  ICwCreateNatv* n = cr->getIntfNatvCreate();
  if (n->iCreateNatvFile(W(base).c_str(), 2) != 0) return false;
  n->iSetHash(kHash);
  n->iSetLang("de");
  for (int i = 0; i < 2; ++i) {
    // The native dialogues take their names from the target creator, so the target part has to be
    // made first.
    n->iSetDilgName(i, t->iGetDilgName(i));
    n->iSetDilgBeginMs(i, 1000 + 3000 * i);
    n->iSetDilgEndMs(i, 2000 + 3000 * i);
  }
  return n->iUpdateNatvFile() == 0;
}

// Reads the length through a new loader, so the answer comes from the files and not from an open
// courseware. A failed load gives -2, which cannot be confused with the stored -1.
int StoredLenMs(const std::string& base) {
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  return get->iLoadFromDirBaseName(W(base).c_str()) == 0 ? get->getIntfTrgtGet()->iGetAuLenMs() : -2;
}

int LastPrgpEndMs(ICwIfo* cw) {
  // Stays -2 if the call writes nothing.
  int ms = -2;
  cw->getIntfPrgp()->iGetPrgpEndMs(cw->getIntfPrgp()->iGetPrgpCount() - 1, &ms);
  return ms;
}

}  // namespace

// With the length given, the courseware is timed over the whole audio, and a save stores it.
TEST(NorvelAudioLen, UnknownLengthTakesTheGivenOne) {
  STempDir dir;
  const std::string base = dir.path + "/cw";
  ASSERT_TRUE(MakeCwOfLen(base, -1));
  ASSERT_EQ(StoredLenMs(base), -1);
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  ASSERT_EQ(cw->getIntfGlbl()->iGetAuLenMs(), -1);
  // Has to precede the edits below, which rely on a known end of the audio.
  EXPECT_EQ(cw->getIntfGlbl()->iSetAuLenMs(8000), 0);
  EXPECT_EQ(cw->getIntfGlbl()->iGetAuLenMs(), 8000);
  EXPECT_EQ(LastPrgpEndMs(cw.get()), 8000);
  int b = -1, e = -1;
  ASSERT_EQ(cw->getIntfPrgp()->iGetPrgpTimeRange(1, &b, &e), 0);
  EXPECT_EQ(b, 3000);
  EXPECT_EQ(e, 8000);

  ICwIfoModi* m = cw->getIntfModi();
  // 6000 splits the last paragraph, 3000-8000, beyond the last dialogue's end at 5000.
  EXPECT_EQ(m->iInsertPrgp(6000), 0);
  EXPECT_EQ(cw->getIntfPrgp()->iGetPrgpCount(), 3);
  // 7000 lies past the delimiter just inserted but within the audio, so it is taken unchanged.
  EXPECT_EQ(m->iSetDilgEndMs(1, 7000), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgEndMs(1), 7000);
  // Past the audio, times stop at its end.
  EXPECT_EQ(m->iSetDilgEndMs(1, 9000), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgEndMs(1), 8000);
  // Both ends of dialogue 0 move by 500 ms, from 1000-2000 to 1500-2500.
  EXPECT_EQ(m->iAdjustGroupTime(0, 0, 500), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgBeginMs(0), 1500);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgEndMs(0), 2500);

  ASSERT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(StoredLenMs(base), 8000);
  // A second object loads the files again, which shows that the paragraph, the length and the
  // limited dialogue end were all saved.
  std::unique_ptr<ICwIfo> fresh(Table()->NewCwIfo());
  ASSERT_EQ(fresh->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  EXPECT_EQ(fresh->getIntfPrgp()->iGetPrgpCount(), 3);
  EXPECT_EQ(LastPrgpEndMs(fresh.get()), 8000);
  EXPECT_EQ(fresh->getIntfDilg()->iGetDilgEndMs(1), 8000);
}

// A stored length stays; so does an unknown one given no length, and nothing is set unloaded.
TEST(NorvelAudioLen, OnlyAnUnknownLengthIsSet) {
  STempDir dir;
  // Each row breaks one condition: the length is already known, the given one is negative, or no
  // courseware is loaded.
  const struct {
    const char* name;
    int storedMs;
    bool load;
    int givenMs;
  } cases[] = {{"known", 10000, true, 8000}, {"negative", -1, true, -1}, {"not loaded", -1, false, 8000}};
  for (const auto& c : cases) {
    // A base name per row keeps the files of the cases apart.
    const std::string base = dir.path + "/" + c.name;
    ASSERT_TRUE(MakeCwOfLen(base, c.storedMs)) << c.name;
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    if (c.load) {
      ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0) << c.name;
    }
    EXPECT_EQ(cw->getIntfGlbl()->iSetAuLenMs(c.givenMs), -1) << c.name;
    if (c.load) {
      EXPECT_EQ(cw->getIntfGlbl()->iGetAuLenMs(), c.storedMs) << c.name;
      // Saving after the refusal lets the last check show that the stored length is also unchanged
      // on disk.
      ASSERT_EQ(cw->iUpdateToFiles(), 0) << c.name;
    }
    EXPECT_EQ(StoredLenMs(base), c.storedMs) << c.name;
  }
}
