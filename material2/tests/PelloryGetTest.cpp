// The creator and the read-only getter of Pellory.so, through dlopen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "material2/tests/Mf2TestSupport.h"
#include "material2/tests/PelloryLibSupport.h"

using namespace PelloryTest;
using Mf2Test::CTempDir;

namespace {

// The bytes are taken over one for one without decoding, so offsets and lengths found in the text
// are byte counts.
std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> b = Mf2Test::ReadAll(path);
  return std::string(b.begin(), b.end());
}

// Text material "m" with history "m.mha": Ls on dialogue 0, Pr on 1 and 2, Listen and Imit times.
void MakeTextWithHistory(const CTempDir& dir) {
  auto c = NewCreate();
  ASSERT_EQ(c->iCreateFiles(dir.WPath("m").c_str(), dir.Path("m").c_str(), 2, 3, L"mp3", "mha", 0), 0);
  NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c->getIntfFixedCreate();
  EXPECT_EQ(f->iSetPrgpInfo(0, 0, 1500), 0);
  EXPECT_EQ(f->iSetPrgpInfo(1, 1500, 3000), 0);
  // There are two paragraphs, so index 2 is refused.
  EXPECT_EQ(f->iSetPrgpInfo(2, 0, 1), -1);
  const wchar_t* orig[3] = {L"Grüße", L"", L"e\u0301\u00a5"};  // a combining mark and a yen sign
  for (int i = 0; i < 3; ++i) {
    f->iSetDilgBeginMs(i, 100 + 1000 * i);
    f->iSetDilgEndMs(i, 900 + 1000 * i);
    f->iSetDilgOrigTxt(i, orig[i]);
    f->iSetDilgTranTxt(i, (L"t" + std::to_wstring(i)).c_str());
  }
  f->iSetDilgBeginMs(3, 7);  // out of range: ignored
  NiCwIfo::NmV2::IMtrlInfoCreateHist* h = c->getIntfHistCreate();
  // For the flags, 2 is Ls and 3 is Pr. For times and positions the same numbers name learning
  // modes, where 3 is Modify.
  EXPECT_EQ(h->iSetDilgLrnFlag(2, 0, 1), 0);
  EXPECT_EQ(h->iSetDilgLrnFlag(3, 1, 1), 0);
  // A value other than 0 and 1 still sets the flag, which reads back as true.
  EXPECT_EQ(h->iSetDilgLrnFlag(3, 2, 0x101), 0);
  EXPECT_EQ(h->iSetDilgLrnFlag(3, 3, 1), -1);
  h->iSetLrnFrst(1, 1000);
  h->iSetLrnLast(1, 2000);
  h->iSetLrnTotalS(1, 600);
  h->iSetLrnTotalS(2, 30);
  h->iSetLrnTotalS(3, 99);  // ignored
  // Mode 3 takes a position although its total time is ignored. Mode 4 is past the end and
  // refused.
  EXPECT_EQ(h->iSetLrnPos(3, 42), 0);
  EXPECT_EQ(h->iSetLrnPos(4, 1), -1);
  ASSERT_EQ(c->iSaveToFiles(), 0u);
}

}  // namespace

// The times, texts, flags and totals written by MakeTextWithHistory are read back through the
// getter, followed by what it answers for indices and modes outside the range. The history file is
// changed by hand first, because the creator offers no way to store a Modify total.
TEST(PelloryGet, TextMaterialReadsBackThroughTheGetter) {
  CTempDir dir;
  MakeTextWithHistory(dir);
  // A Modify total in the file is not answered; its position is.
  std::string text = ReadText(dir.Path("m.mha"));
  // The search for the total starts at the Modify section, because the same element also occurs in
  // other sections.
  const size_t modify = text.find("<Modify>");
  ASSERT_NE(modify, std::string::npos);
  const size_t total = text.find("<TotalDurS>0</TotalDurS>", modify);
  ASSERT_NE(total, std::string::npos);
  // The 24 is the length of the text searched for: 11 for the opening tag, 1 for the digit and 12
  // for the closing tag.
  text.replace(total, 24, "<TotalDurS>77</TotalDurS>");
  ASSERT_TRUE(Mf2Test::WriteAll(dir.Path("m.mha"), std::vector<uint8_t>(text.begin(), text.end())));

  auto g = NewGet();
  ASSERT_EQ(g->iLoadFromFiles(dir.WPath("m").c_str(), dir.Path("m").c_str(), "mha"), 0u);
  NiCwIfo::NmV2::IMtrlInfoGetFixed* f = g->getIntfFixedGet();
  NiCwIfo::NmV2::IMtrlInfoGetHist* h = g->getIntfHistGet();
  EXPECT_TRUE(g->iGetHistExist());
  // The getter answers an empty name even after a good load, unlike the editable material.
  EXPECT_STREQ(g->iGetMtrlName(), L"");
  ASSERT_EQ(g->iGetDilgCount(), 3);
  EXPECT_EQ(f->iGetDilgType(), 0);
  ASSERT_EQ(f->iGetPrgpCount(), 2);
  int b = -1, e = -1;
  EXPECT_EQ(f->iGetPrgpInfo(1, &b, &e), 0);
  EXPECT_EQ(b, 1500);
  EXPECT_EQ(e, 3000);
  // An index past the end also sets both outputs to 0, so a caller doesn't go on with the values
  // of the paragraph read before.
  EXPECT_EQ(f->iGetPrgpInfo(2, &b, &e), -1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(e, 0);
  const wchar_t* orig[3] = {L"Grüße", L"", L"e\u0301\u00a5"};
  const bool ls[3] = {true, false, false}, pr[3] = {false, true, true};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f->iGetDilgBeginMs(i), 100 + 1000 * i);
    EXPECT_EQ(f->iGetDilgEndMs(i), 900 + 1000 * i);
    EXPECT_STREQ(f->iGetDilgOrigTxt(i), orig[i]);
    EXPECT_EQ(std::wstring(f->iGetDilgTranTxt(i)), L"t" + std::to_wstring(i));
    EXPECT_EQ(h->iGetDilgLrnFlag(2, i), ls[i]);
    EXPECT_EQ(h->iGetDilgLrnFlag(3, i), pr[i]);
  }
  // Times answer -1 for a bad index, which differs from a real begin time of 0. Texts answer an
  // empty string rather than null.
  EXPECT_EQ(f->iGetDilgBeginMs(3), -1);
  EXPECT_EQ(f->iGetDilgEndMs(-1), -1);
  EXPECT_STREQ(f->iGetDilgOrigTxt(3), L"");
  // There is no flag kind 0 and no dialogue 3, and both simply answer false.
  EXPECT_FALSE(h->iGetDilgLrnFlag(0, 0));
  EXPECT_FALSE(h->iGetDilgLrnFlag(2, 3));
  EXPECT_EQ(h->iGetLrnFrst(1), 1000);
  EXPECT_EQ(h->iGetLrnLast(1), 2000);
  EXPECT_EQ(h->iGetLrnTotalS(1), 600);
  EXPECT_EQ(h->iGetLrnTotalS(2), 30);
  EXPECT_EQ(h->iGetLrnTotalS(3), 0);
  int pos = -1;
  EXPECT_EQ(h->iGetLrnPos(3, &pos), 0);
  EXPECT_EQ(pos, 42);
  // The getter answers 0 for a mode it doesn't know and sets the position to 0, where the
  // creator's setter answers -1.
  EXPECT_EQ(h->iGetLrnPos(7, &pos), 0);
  EXPECT_EQ(pos, 0);

  // A text material has no VobSub parts.
  const wchar_t* s[4] = {L"x", L"x", L"x", L"x"};
  // The four pointers start at "x" so that the check sees whether the call has really set them.
  EXPECT_EQ(f->iGetVobSubInfo(&s[0], &s[1], &s[2], &s[3]), 0);
  for (const wchar_t* one : s) EXPECT_STREQ(one, L"");
  // The outputs start with values that can't be right, so the zeros below must come from the call.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(1);
  int size = 9, ctrl = 9;
  EXPECT_EQ(f->iGetDilgOrigVobSubPacket(0, &p, &size, &ctrl), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(ctrl, 0);
  const uint32_t* pal = nullptr;
  // Outputs the caller doesn't want may be null.
  EXPECT_EQ(f->iGetVobSubHdr(&pal, nullptr, nullptr), 0);
  EXPECT_EQ(pal, nullptr);
}

// A history that is absent or doesn't fit the material must not make the load fail. The load
// answers 0, and the history part then behaves as if nothing had been learned.
TEST(PelloryGet, MissingOrDroppedHistoryAnswersZeros) {
  CTempDir dir;
  MakeTextWithHistory(dir);
  // The second history counts 2 dialogues while the material has 3. It is dropped as a whole, so
  // neither its total of 5 nor its Ls flag may come through.
  struct Case {
    const char* what;
    const char* ext;
    std::string content;  // written to m.<ext> when not empty
  } cases[] = {
      {"missing", "none", ""},
      {"another count", "hx", "<Ver>1</Ver><Hdr><Listen><TotalDurS>5</TotalDurS></Listen></Hdr>"
                              "<DilgSet><DilgCount>2</DilgCount><Dlg><Ls>1</Ls></Dlg></DilgSet>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.content.empty()) {
      ASSERT_TRUE(Mf2Test::WriteAll(dir.Path(std::string("m.") + c.ext),
                                    std::vector<uint8_t>(c.content.begin(), c.content.end())));
    }
    auto g = NewGet();
    ASSERT_EQ(g->iLoadFromFiles(dir.WPath("m").c_str(), dir.Path("m").c_str(), c.ext), 0u);
    EXPECT_FALSE(g->iGetHistExist());
    NiCwIfo::NmV2::IMtrlInfoGetHist* h = g->getIntfHistGet();
    for (int mode = 0; mode < 4; ++mode) {
      EXPECT_EQ(h->iGetLrnTotalS(mode), 0);
      EXPECT_EQ(h->iGetLrnFrst(mode), 0);
      EXPECT_EQ(h->iGetLrnLast(mode), 0);
    }
    EXPECT_FALSE(h->iGetDilgLrnFlag(2, 0));
    // The getter wrote nothing.
    struct stat st;
    if (c.content.empty()) {
      EXPECT_NE(::stat(dir.Path("m.none").c_str(), &st), 0);
    }
  }
  // A material that fails to load answers the neutral values.
  auto g = NewGet();
  // The history file named here exists, but without its material it isn't reported as existing
  // either.
  EXPECT_EQ(g->iLoadFromFiles(dir.WPath("absent").c_str(), dir.Path("m").c_str(), "mha"), 0x10000007u);
  EXPECT_EQ(g->iGetDilgCount(), 0);
  // Type 2 is neither text, which is 0, nor VobSub, which is 1.
  EXPECT_EQ(g->getIntfFixedGet()->iGetDilgType(), 2);
  EXPECT_EQ(g->getIntfFixedGet()->iGetPrgpCount(), 0);
  EXPECT_FALSE(g->iGetHistExist());
}

// A read-only history, whether the reader owns it or not, is read and keeps its mode.
TEST(PelloryGet, ReadOnlyHistoryIsReadAndKeepsItsMode) {
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  CTempDir dir;
  MakeTextWithHistory(dir);
  // The owner is set anew in each round, the reader first and then root. With mode 0444 both may
  // read the file and neither has a write bit to rely on.
  for (bool ownedByReader : {true, false}) {
    SCOPED_TRACE(ownedByReader);
    const std::string hist = dir.Path("m.mha");
    ASSERT_EQ(::chown(hist.c_str(), ownedByReader ? Mf2Test::kNobody : 0, 0), 0);
    ASSERT_EQ(::chmod(hist.c_str(), 0444), 0);
    // The return values tell the steps apart: 1 the load failed, 2 no history was found, 3 the Ls
    // flag of dialogue 0 was lost.
    EXPECT_EQ(Mf2Test::RunAsNobody([&] {
                auto g = NewGet();
                if (g->iLoadFromFiles(dir.WPath("m").c_str(), dir.Path("m").c_str(), "mha") != 0) return 1;
                if (!g->iGetHistExist()) return 2;
                return g->getIntfHistGet()->iGetDilgLrnFlag(2, 0) ? 0 : 3;
              }),
              0);
    struct stat st;
    ASSERT_EQ(::stat(hist.c_str(), &st), 0);
    // The mask removes the file type bits from the mode, so the permissions alone are compared.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
  }
}

// The four letters of "flac" are too many, and the extension is dropped rather than cut to three.
// The audio name then ends in the bare dot, as it does for an empty extension.
TEST(PelloryGet, CreatorKeepsShortAudioExtensionsOnly) {
  CTempDir dir;
  const struct {
    const wchar_t* ext;
    const wchar_t* kept;
  } cases[] = {{L"ogg", L"ogg"}, {L"mp3", L"mp3"}, {L"flac", L""}, {L"", L""}};
  for (const auto& c : cases) {
    ASSERT_EQ(MakeText(dir.WPath("a"), 1, 500, c.ext), 0u);
    auto m = NewMtrl();
    ASSERT_EQ(m->iLoadFromFiles(dir.WPath("a").c_str(), dir.Path("a").c_str()), 0u);
    EXPECT_EQ(std::wstring(m->iGetAuFileName()), dir.WPath("a") + L"." + c.kept);
  }
}

// A VobSub material walked in the conversion's order: every value answers.
TEST(PelloryGet, VobSubMaterialInTheConversionsOrder) {
  CTempDir dir;
  const std::wstring base = dir.WPath("v");
  std::vector<uint8_t> orig0 = {0, 12, 0, 8, 0xAB, 0xCD, 0xEF, 0x01, 0, 0, 0, 0}, tran1(3000);
  // The bytes repeat after 256 and neighbours differ, so a shifted or shortened copy would not
  // compare equal. Byte 37 is 259 cut to 8 bits, which is 3.
  for (size_t k = 0; k < tran1.size(); ++k) tran1[k] = static_cast<uint8_t>(k * 7);
  uint32_t palette[16], custom[4] = {1, 2, 3, 4};
  // Each entry has k in its three low bytes, for instance 0x0F0F0F for 15, so entries that change
  // places are noticed.
  for (int k = 0; k < 16; ++k) palette[k] = 0x10101u * k;
  {
    auto c = NewCreate();
    c->iCreateFiles(base.c_str(), dir.Path("v").c_str(), 2, 2, L"mp3", "mha", 1);
    NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c->getIntfFixedCreate();
    f->iSetPrgpInfo(0, 0, 1000);
    f->iSetPrgpInfo(1, 1000, 2000);
    f->iSetDilgBeginMs(0, 100);
    f->iSetDilgEndMs(0, 900);
    f->iSetDilgBeginMs(1, 1100);
    f->iSetDilgEndMs(1, 1900);
    // A VobSub material keeps no original text, and the getter answers an empty string for it
    // below.
    f->iSetDilgOrigTxt(0, L"ignored");
    f->iSetVobSubInfo(L"eng", L"deu", L"a very long info string", L"");
    f->iSetVobSubHdr(palette, true, custom);
    f->iAddDilgOrigVobSubPacket(0, orig0.data(), static_cast<int>(orig0.size()), 4);
    f->iAddDilgTranVobSubPacket(1, tran1.data(), static_cast<int>(tran1.size()), 2);
    f->iAddDilgOrigVobSubPacket(5, orig0.data(), static_cast<int>(orig0.size()), 4);  // no dialogue 5
    c->getIntfHistCreate()->iSetDilgLrnFlag(3, 1, 1);
    c->getIntfHistCreate()->iSetLrnTotalS(0, 12);
    ASSERT_EQ(c->iSaveToFiles(), 0u);
  }
  // Dialogue 1 names original packet 1, one past the only one.
  {
    auto m = NewMtrl();
    ASSERT_EQ(m->iLoadFromFiles(base.c_str(), dir.Path("v").c_str()), 0u);
    // Dialogue 1 got a translation packet and no original one, which reads as -1.
    EXPECT_EQ(m->getIntfModify()->iGetDilgOrigBtmpIndx(1), -1);
    // The setter takes the index although the only original packet has index 0, and the save
    // stores it. The getter has to catch it later.
    EXPECT_EQ(m->getIntfModify()->iSetDilgOrigBtmpIndx(1, 1), 0);
    ASSERT_EQ(m->iSaveToFiles(), 0u);
  }

  auto g = NewGet();
  ASSERT_EQ(g->iLoadFromFiles(base.c_str(), dir.Path("v").c_str(), "mha"), 0u);
  NiCwIfo::NmV2::IMtrlInfoGetFixed* f = g->getIntfFixedGet();
  ASSERT_EQ(f->iGetPrgpCount(), 2);
  ASSERT_EQ(f->iGetDilgType(), 1);
  ASSERT_EQ(g->iGetDilgCount(), 2);
  ASSERT_TRUE(g->iGetHistExist());
  NiCwIfo::NmV2::IMtrlInfoGetHist* h = g->getIntfHistGet();
  const uint32_t* pal = nullptr;
  const uint32_t* cus = nullptr;
  bool on = false;
  ASSERT_EQ(f->iGetVobSubHdr(&pal, &on, &cus), 0);
  ASSERT_NE(pal, nullptr);
  ASSERT_NE(cus, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(pal, pal + 16), std::vector<uint32_t>(palette, palette + 16));
  EXPECT_TRUE(on);
  EXPECT_EQ(std::vector<uint32_t>(cus, cus + 4), std::vector<uint32_t>(custom, custom + 4));

  const uint8_t* p = nullptr;
  int size = 0, ctrl = 0;
  EXPECT_EQ(f->iGetDilgBeginMs(0), 100);
  EXPECT_EQ(f->iGetDilgEndMs(0), 900);
  EXPECT_STREQ(f->iGetDilgOrigTxt(0), L"");
  ASSERT_EQ(f->iGetDilgOrigVobSubPacket(0, &p, &size, &ctrl), 0);
  // The packet is compared before the next call, which reuses the same pointer and size.
  EXPECT_EQ(std::vector<uint8_t>(p, p + size), orig0);
  EXPECT_EQ(ctrl, 4);
  // Dialogue 0 has no translation packet. The size goes back to 0, so the 12 from the call before
  // doesn't linger.
  EXPECT_EQ(f->iGetDilgTranVobSubPacket(0, &p, &size, &ctrl), -1);
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(h->iGetDilgLrnFlag(3, 0));
  EXPECT_EQ(f->iGetDilgBeginMs(1), 1100);
  EXPECT_EQ(f->iGetDilgOrigVobSubPacket(1, &p, &size, &ctrl), -1);  // index equals the count
  ASSERT_EQ(f->iGetDilgTranVobSubPacket(1, &p, &size, &ctrl), 0);  // larger than the first buffer
  EXPECT_EQ(std::vector<uint8_t>(p, p + size), tran1);
  EXPECT_EQ(ctrl, 2);
  EXPECT_TRUE(h->iGetDilgLrnFlag(3, 1));
  EXPECT_FALSE(h->iGetDilgLrnFlag(2, 1));
  // Here the dialogue itself doesn't exist, and the answer is the same as for a missing packet.
  EXPECT_EQ(f->iGetDilgOrigVobSubPacket(2, &p, &size, &ctrl), -1);
  int b = 0, e = 0;
  EXPECT_EQ(f->iGetPrgpInfo(0, &b, &e), 0);
  EXPECT_EQ(e, 1000);
  // Mode 0 has a total too. The other modes were not set and answer zeros.
  EXPECT_EQ(h->iGetLrnTotalS(0), 12);
  for (int mode = 1; mode < 4; ++mode) {
    EXPECT_EQ(h->iGetLrnFrst(mode), 0);
    EXPECT_EQ(h->iGetLrnTotalS(mode), 0);
  }
  const wchar_t* s[4] = {};
  f->iGetVobSubInfo(&s[0], &s[1], &s[2], &s[3]);
  EXPECT_STREQ(s[0], L"eng");
  EXPECT_STREQ(s[1], L"deu");
  EXPECT_STREQ(s[2], L"a very long inf");  // cut to 15 code units
  EXPECT_STREQ(s[3], L"");
}
