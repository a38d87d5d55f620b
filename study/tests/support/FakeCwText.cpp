/*
 * Serves bitmap subtitles and a target language from memory on top of the plain fake courseware.
 * FakeCwText owns two parts: a target part that reads the language through a pointer to the
 * courseware's own string, and a dialogue part that answers bitmap requests from the map SetBitmap
 * fills and hands other calls to the dialogue part of FakeCw. Both parts point back into the
 * courseware, so neither may be used after it is gone.
 */
#include "study/tests/support/FakeCwText.h"

namespace NmStudyTest {

namespace {

#define NM_FAKE_FORWARD(kind, target, result, name, params, args) \
  result name params override { return m_pIn->name args; }

// Passes every call on to the plain courseware's dialogue part.
class CFwdDilg : public NiCwIfo::ICwIfoDilg {
 public:
  explicit CFwdDilg(NiCwIfo::ICwIfoDilg* in) : m_pIn(in) {}
  NM_SLOTS_CW_IFO_DILG(NM_FAKE_FORWARD, _)

 protected:
  NiCwIfo::ICwIfoDilg* m_pIn;
};

#undef NM_FAKE_FORWARD

class FakeTrgt : public NiCwIfo::ICwIfoTrgt {
 public:
  explicit FakeTrgt(const std::string* lang) : m_pLang(lang) {}
  const char* iGetCwNm() override { return "fake"; }
  int iSetCwNm(const char*) override { return -1; }
  const char* iGetGroupNm() override { return ""; }
  int iSetGroupNm(const char*) override { return -1; }
  const char* iGetSubGroupNm() override { return ""; }
  int iSetSubGroupNm(const char*) override { return -1; }
  int iGetIdx() override { return 0; }
  int iSetIdx(int) override { return -1; }
  const char* iGetLang() override { return m_pLang->c_str(); }
  int iSetLang(const char*) override { return -1; }
  const char* iGetLnPrfcy() override { return ""; }
  int iSetLnPrfcy(const char*) override { return -1; }
  const char* iGetDscr() override { return ""; }
  int iSetDscr(const char*) override { return -1; }
  NiCwIfo::IAuthor* getIntfAuthor() override { return nullptr; }
  bool iGetAllDilgIsValid() override { return true; }

 private:
  const std::string* m_pLang;
};

}  // namespace

class FakeTextDilg : public CFwdDilg {
 public:
  FakeTextDilg(FakeCwText* cw, NiCwIfo::ICwIfoDilg* in) : CFwdDilg(in), m_Cw(*cw) {}
  bool iGetDilgTrgtVobSubExist(int i) override { return Find(1, i) != nullptr; }
  bool iGetDilgNatvVobSubExist(int i) override { return Find(2, i) != nullptr; }
  int iGetDilgTrgtVobSubDiff(int i, int maxWidth, int, uint8_t** pixels, int* w, int* h, double) override {
    return Get(1, i, maxWidth, pixels, w, h);
  }
  int iGetDilgNatvVobSubDiff(int i, int maxWidth, int, uint8_t** pixels, int* w, int* h, double) override {
    return Get(2, i, maxWidth, pixels, w, h);
  }

 private:
  // Uses find rather than operator[], so asking whether a bitmap exists never creates an empty
  // entry.
  SFakeBitmap* Find(int lang, int i) {
    auto it = m_Cw.m_Bitmaps.find({lang, i});
    return it == m_Cw.m_Bitmaps.end() ? nullptr : &it->second;
  }
  // The call count and the width are recorded before the look-up, so a request for a missing
  // bitmap leaves its trace too. maxWidth is only noted: the bitmap comes back at its stored size.
  // The pixels still belong to the map, so the pointer holds until SetBitmap refills the same
  // entry or the courseware dies.
  int Get(int lang, int i, int maxWidth, uint8_t** pixels, int* w, int* h) {
    m_Cw.Calls().Hit("VobSubDiff");
    m_Cw.m_nLastMaxWidth = maxWidth;
    SFakeBitmap* b = Find(lang, i);
    if (!b) {
      *pixels = nullptr;
      *w = *h = 0;
      return -1;
    }
    *pixels = b->pixels.empty() ? nullptr : b->pixels.data();
    *w = b->width;
    *h = b->height;
    return 0;
  }
  FakeCwText& m_Cw;
};

// The qualified FakeCw::getIntfDilg() matters: an unqualified call would reach the override below,
// which reads m_pTextDilg while that member is still being built.
FakeCwText::FakeCwText()
    : m_pTrgt(new FakeTrgt(&m_Lang)), m_pTextDilg(new FakeTextDilg(this, FakeCw::getIntfDilg())) {}

FakeCwText::~FakeCwText() = default;

void FakeCwText::SetBitmap(int lang, int dilg, int width, int height) {
  SFakeBitmap& b = m_Bitmaps[{lang, dilg}];
  b.width = width;
  b.height = height;
  b.pixels.assign(static_cast<size_t>(width) * height, 0);
  // Starting at 1 and stopping one short leaves a frame of 0 one pixel wide, and a width or height
  // under 3 gives no squares at all. Squares are 6 pixels wide: at x=7, y=1 the sum 1+0 is odd, so
  // the pixel is 1 + 7%3 = 2, while x=1, y=1 gives an even sum and stays 0.
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x) b.pixels[static_cast<size_t>(y) * width + x] = ((x / 6 + y / 6) % 2) ? static_cast<uint8_t>(1 + x % 3) : 0;
}

NiCwIfo::ICwIfoTrgt* FakeCwText::getIntfTrgt() { return m_pTrgt.get(); }

NiCwIfo::ICwIfoDilg* FakeCwText::getIntfDilg() { return m_pTextDilg.get(); }

}  // namespace NmStudyTest
