// The audio page's logic without widgets: the sampler over generated PCM, hit tests of the
// dialogue strategy, the delimiter strategy, the strip's column maps, ticks and zoom steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "outside/testmedia/TestMedia.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/tests/FakeAudioDecoder.h"
#include "views/AudioDrawStrategies.h"
#include "views/AudioThumbnail.h"
#include "views/AudioZoomScale.h"

using namespace NmDrawAudioWave;
using NmFakeAudio::CFakeDecoderSeam;
using NmFakeAudio::SFakePcm;

namespace {

// The sample function is called with a frame index and a channel, so a test can give the channels
// different signals.
SFakePcm Pcm(int rate, int channels, int bits, int64_t frames, NmFakeAudio::FnSample s) {
  SFakePcm p;
  p.rate = rate;
  p.channels = channels;
  p.bits = bits;
  p.frames = frames;
  p.sample = s;
  return p;
}

}  // namespace

// Zoom counts the ms shown in 100 columns: 300 makes 3 ms a column, and at 8 frames a ms with one
// byte a frame that is 3 * 8 * 1 = 24 bytes.
TEST(AudioSampler, Zoom300At8kHz8BitMonoReads24BytesPerColumn) {
  CFakeDecoderSeam seam(Pcm(8000, 1, 8, 8000, NmFakeAudio::Tone(100, 0.5, 8000, 8)));
  NmComm::CAudioDrawWaveform s;
  s.iSetWidth(10);
  s.aOpenCw(L"x");
  EXPECT_EQ(s.jBytesPerSample(), 1);
  s.aReadWindow(0, 300, 100);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(s.jAsked()[c], 24) << c;
  // Opening and reading together set the decoder's mode once; a repeated call would make the list
  // longer and fail here.
  ASSERT_EQ(seam.Calls().modes.size(), 1u);
  EXPECT_EQ(seam.Calls().modes[0], 4);
}

// Mixing the silent right channel into the left would halve the peaks to 4000, so the exact -8000
// and 8000 below show that it is skipped.
TEST(AudioSampler, OnlyTheFirstChannelCounts) {
  // Left: a square wave of +-8000; right: silence. The rows come out symmetric about the middle.
  CFakeDecoderSeam seam(Pcm(8000, 2, 16, 80000, [](int64_t f, int ch) { return ch == 0 ? ((f / 20) % 2 ? 8000 : -8000) : 0; }));
  NmComm::CAudioDrawWaveform s;
  s.iSetWidth(20);
  s.aOpenCw(L"x");
  // 20 ms a column is 160 frames, and the square wave repeats every 40, so no column can miss
  // either level.
  s.aReadWindow(0, 2000, 100);
  for (int c = 0; c < 20; ++c) {
    EXPECT_EQ(s.jMin()[c], -8000);
    EXPECT_EQ(s.jMax()[c], 8000);
    EXPECT_EQ(s.jBottom()[c], 62) << c;  // 50 + 12.5, truncated
    // The same half-height goes upwards: 50 - 12.5 = 37.5, truncated to 37.
    EXPECT_EQ(s.jTop()[c], 37);
  }
}

// The window begins at 900 ms of a 1000 ms audio, so 90 of its 100 columns have no data behind
// them.
TEST(AudioSampler, WindowNearTheEndDrawsFlatAfterIt) {
  CFakeDecoderSeam seam(Pcm(8000, 1, 16, 8000, NmFakeAudio::Tone(200, 0.8, 8000, 16)));
  NmComm::CAudioDrawWaveform s;
  s.iSetWidth(100);
  s.aOpenCw(L"x");
  s.aReadWindow(900, 1000, 80);  // 10 ms a column; 100 ms of audio is left: 10 columns
  // A 200 Hz tone repeats every 5 ms, so a 10 ms column holds two full periods and must span more
  // than one row.
  for (int c = 0; c < 10; ++c) EXPECT_LT(s.jTop()[c], s.jBottom()[c]) << c;
  // Columns 10 and 11, right at the end of the audio, are left unchecked; from 12 on the wave must
  // be a single row.
  for (int c = 12; c < 100; ++c) {
    EXPECT_EQ(s.jMin()[c], 0);
    EXPECT_EQ(s.jMax()[c], 0);
    EXPECT_EQ(s.jTop()[c], s.jBottom()[c]) << c;
  }
}

// The samples switch between 60 and 200, whose midpoint is 130. The wave must lie evenly about row
// 50 although the levels are not centred on 128, the middle of the unsigned range.
TEST(AudioSampler, EightBitIsUnsignedAndCentredByTheMeanMidpoint) {
  CFakeDecoderSeam seam(Pcm(8000, 1, 8, 80000, [](int64_t f, int) { return (f / 10) % 2 ? 200 : 60; }));
  NmComm::CAudioDrawWaveform s;
  s.iSetWidth(10);
  s.aOpenCw(L"x");
  // A column is 80 frames here and the signal repeats every 20, so both levels occur in each
  // column.
  s.aReadWindow(0, 1000, 100);
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(s.jMin()[c], 60);
    EXPECT_EQ(s.jMax()[c], 200);
    // The rows equal those of the 16-bit square wave above, 37 and 62, though the levels are only
    // 140 apart here and 16000 there.
    EXPECT_EQ(s.jTop()[c], 37);
    EXPECT_EQ(s.jBottom()[c], 62);
  }
}

TEST(AudioSampler, SilenceAndNoDecoderDrawTheMiddleRow) {
  {
    // The sampler is never handed the seam, so the seam works through shared state. The inner
    // block ends this one before the next is set up.
    CFakeDecoderSeam seam(Pcm(8000, 1, 16, 80000, NmFakeAudio::Constant(0)));
    NmComm::CAudioDrawWaveform s;
    s.iSetWidth(5);
    s.aOpenCw(L"x");
    // With 61 rows the middle is 61 / 2 = 30, which leaves 30 rows above it and 30 below.
    s.aReadWindow(0, 1000, 61);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(s.jTop()[c], 30);
  }
  CFakeDecoderSeam seam(Pcm(8000, 1, 16, 80000, NmFakeAudio::Constant(0)));
  // Set before the sampler is made, so that it finds no decoder from the start. Opening and
  // reading are still called and must leave a paintable flat wave.
  seam.SetNone(true);
  NmComm::CAudioDrawWaveform s;
  EXPECT_FALSE(s.jHasDecoder());
  s.iSetWidth(5);
  s.aOpenCw(L"x");
  s.aReadWindow(0, 1000, 61);
  std::vector<uint32_t> buf(5 * 61);
  // The last two arguments are the background colour 1 and the wave colour 2, small values that
  // are easy to tell apart in the buffer.
  s.aPaint(buf.data(), 61, 1, 2);
  for (int c = 0; c < 5; ++c) {
    // The buffer runs row by row, 5 pixels to a row: row 30 carries the wave, and row 29 just
    // above it is background again.
    EXPECT_EQ(buf[30 * 5 + c], 2u);
    EXPECT_EQ(buf[29 * 5 + c], 1u);
  }
}

// ---- hit tests ----

class TestEdit : public CAudioDrawDilgModiDilg {};
// Like TestEdit it adds nothing, so what is tested is the hit logic of the base class itself.
class TestPlain : public CAudioDrawDilgModiPlain {};

// One row of the hit table. As the cases use them, what is 0 for a begin, 1 for an end, 2 for a
// body, 3 for a shared boundary and 4 for nothing; indx is the dialogue, or -1 with nothing.
struct SHitCase {
  const char* name;
  std::vector<SAudioDrawMark> marks;
  int x;
  bool ctrl;
  int what;
  int indx;
};

TEST(AudioHitTest, Table) {
  CFakeDecoderSeam seam(Pcm(8000, 1, 16, 8000, NmFakeAudio::Constant(0)));
  // Mark a ends at the column where b begins, so around column 200 the grips of both compete for
  // the pointer.
  const SAudioDrawMark a{100, 200, 2, 0, false}, b{200, 300, 2, 1, false};
  const SAudioDrawMark aAct{100, 200, 2, 0, true}, bAct{200, 300, 2, 1, true};
  // With neither active, the side of column 200 decides: 198 takes a's end, 202 takes b's begin.
  // An active dialogue wins even from the other's side, so 198 gives b's begin once b is active.
  // Ctrl takes the boundary and reports the left dialogue.
  const std::vector<SHitCase> cases = {
      {"shared, none active: nearer is the end (inside a)", {a, b}, 198, false, 1, 0},
      {"shared, none active: nearer is the begin (inside b)", {a, b}, 202, false, 0, 1},
      {"shared, b active", {a, bAct}, 198, false, 0, 1},
      {"shared, a active", {aAct, b}, 202, false, 1, 0},
      {"shared with ctrl: the boundary", {a, b}, 198, true, 3, 0},
      {"body", {a, b}, 150, false, 2, 0},
      {"nothing", {a, b}, 50, false, 4, -1},
      {"short dialogue: no body", {{100, 108, 2, 0, false}}, 104, false, 0, 0},
      {"end at width keeps a grip", {{380, 400, 2, 0, false}}, 397, false, 1, 0},
  };
  // A new strategy for each case keeps marks and size from carrying over into the next one.
  for (const SHitCase& c : cases) {
    TestEdit e;
    e.iSetSize(400, 50);
    e.aSetMarks(c.marks);
    SAudioDrawHit h;
    // The return value tells only whether the column lies in the window; a miss inside it still
    // returns 0 and is reported through What.
    EXPECT_EQ(e.aHitTest(c.x, &h, c.ctrl), 0) << c.name;
    EXPECT_EQ(h.What, c.what) << c.name;
    EXPECT_EQ(h.Indx, c.indx) << c.name;
  }
  TestEdit e;
  e.iSetSize(400, 50);
  e.aSetMarks({{100, 108, 2, 0, false}});
  // At 8 columns wide the grips leave no room between them, so no column of the dialogue may count
  // as its body.
  for (int x = 100; x < 108; ++x) {
    SAudioDrawHit h;
    e.aHitTest(x, &h, false);
    EXPECT_NE(h.What, 2) << x;
  }
  SAudioDrawHit h;
  // The columns run from 0 to 399, so 400 is the first one outside and is refused with -1.
  EXPECT_EQ(e.aHitTest(400, &h, false), -1);
  TestPlain p;
  p.iSetSize(400, 50);
  p.aSetMarks({});
  p.aHitTest(10, &h, false);
  // The plain strategy answers an empty place with 5, where the editing one answers 4; callers
  // can't share one value for a miss.
  EXPECT_EQ(h.What, 5);
}

// ---- composing ----

// The colours of column c from top to bottom.
std::vector<uint32_t> Column(const std::vector<uint32_t>& buf, int w, int h, int c) {
  std::vector<uint32_t> out;
  for (int r = 0; r < h; ++r) out.push_back(buf[static_cast<size_t>(r) * w + c]);
  return out;
}

TEST(AudioCompose, WaveOfTheLastReadInEachClassAndBackgroundAfterANewSize) {
  CFakeDecoderSeam seam(Pcm(8000, 1, 16, 80000, NmFakeAudio::Tone(200, 0.8, 8000, 16)));
  TestEdit e;
  const int w = 40, h = 41;
  e.iSetSize(w, h);
  e.Sampler().aOpenCw(L"x");
  // This call takes no height, unlike the sampler's own: the strategy uses the one from iSetSize.
  // At 10 ms a column and 200 Hz each column holds two periods of the tone.
  e.aReadWindow(0, 1000);
  // Columns 10..19 a dialogue, 25..29 the active one, the rest outside.
  e.aSetMarks({{10, 20, 2, 0, false}, {25, 30, 2, 1, true}});
  std::vector<uint32_t> buf(static_cast<size_t>(w) * h, 0);
  ASSERT_EQ(e.aCompose(buf.data()), 0);
  const int* top = e.Sampler().jTop();
  const int* bottom = e.Sampler().jBottom();
  // A loud tone: each column's wave spans several rows, the top and bottom rows are background.
  std::set<uint32_t> waves, backs;
  // One sample column for each class: 5 lies outside, 15 on the plain dialogue, 27 on the active
  // one.
  for (int c : {5, 15, 27}) {
    const std::vector<uint32_t> col = Column(buf, w, h, c);
    // These three conditions make the loop below valid: row 0 is surely background and row top[c]
    // surely wave, so both can serve as reference colours.
    ASSERT_GT(bottom[c] - top[c], 4) << c;
    ASSERT_GT(top[c], 0) << c;
    ASSERT_LT(bottom[c], h - 1) << c;
    for (int r = 0; r < h; ++r) {
      const bool inWave = r >= top[c] && r <= bottom[c];
      EXPECT_EQ(col[size_t(r)], inWave ? col[size_t(top[c])] : col[0]) << "column " << c << " row " << r;
    }
    EXPECT_NE(col[size_t(top[c])], col[0]) << c;
    waves.insert(col[size_t(top[c])]);
    backs.insert(col[0]);
  }
  // Three classes, three colours each of wave and background.
  EXPECT_EQ(waves.size(), 3u);
  // Sets drop duplicates, so a size of 3 from three columns means that no two classes share a
  // colour.
  EXPECT_EQ(backs.size(), 3u);
  // A new height before the next read: background only, no stale wave of the old height.
  e.iSetSize(w, 61);
  // No dialogue is active this time, so only the outside and plain classes are looked at below.
  e.aSetMarks({{10, 20, 2, 0, false}});
  std::vector<uint32_t> tall(static_cast<size_t>(w) * 61, 0);
  ASSERT_EQ(e.aCompose(tall.data()), 0);
  for (int c : {5, 15}) {
    const std::vector<uint32_t> col = Column(tall, w, 61, c);
    EXPECT_EQ(std::count(col.begin(), col.end(), col[0]), 61) << c;
    // backs still holds the colours of the first compose, so a new size must not change the colour
    // of a class.
    EXPECT_EQ(backs.count(col[0]), 1u) << c;
  }
  // The next read brings the wave back at the new height.
  e.aReadWindow(0, 1000);
  // The same buffer is composed again without clearing, so the wave has to be written over the
  // background left from before.
  ASSERT_EQ(e.aCompose(tall.data()), 0);
  const std::vector<uint32_t> col = Column(tall, w, 61, 15);
  EXPECT_LT(std::count(col.begin(), col.end(), col[0]), 61);
  EXPECT_EQ(waves.count(col[size_t(e.Sampler().jTop()[15])]), 1u);
}

// The view composes into a picture whose pixels come uncleared: every pixel must be written.
TEST(AudioCompose, EveryPixelIsWrittenWhateverTheMarks) {
  CFakeDecoderSeam seam(Pcm(8000, 1, 16, 80000, NmFakeAudio::Tone(200, 0.8, 8000, 16)));
  // A value that marks pixels left alone. It works only as long as no composed colour equals it.
  const uint32_t kUnwritten = 0x12345678u;
  const int w = 50, h = 23;
  struct SCase {
    const char* name;
    bool cleared;  // iClear after the marks, before the compose
    std::vector<SAudioDrawMark> marks;
  };
  // A mark's end is exclusive, so {40, 50} covers the last column 49. {-5, 60} reaches over both
  // sides of the 50 columns and must be cut to them, or the compose would write outside its row.
  const SCase cases[] = {
      {"no marks", false, {}},
      {"one in the middle", false, {{10, 20, 2, 0, false}}},
      {"from the first column", false, {{0, 7, 2, 0, true}}},
      {"to the last column", false, {{40, 50, 2, 0, false}}},
      {"beyond both ends", false, {{-5, 60, 2, 0, true}}},
      {"marks cleared", true, {{10, 20, 2, 0, false}}},
  };
  for (const SCase& c : cases) {
    // Without a read there are no wave rows to draw from, and the background alone must fill the
    // picture.
    for (bool waved : {false, true}) {
      TestEdit e;
      e.iSetSize(w, h);
      if (waved) {
        e.Sampler().aOpenCw(L"x");
        e.aReadWindow(0, 1000);
      }
      e.aSetMarks(c.marks);
      if (c.cleared) e.iClear();
      std::vector<uint32_t> buf(static_cast<size_t>(w) * h, kUnwritten);
      ASSERT_EQ(e.aCompose(buf.data()), 0) << c.name;
      EXPECT_EQ(std::count(buf.begin(), buf.end(), kUnwritten), 0) << c.name << (waved ? ", wave read" : "");
    }
  }
}

TEST(AudioDilgSearch, CoveringDialogueIsFound) {
  const std::vector<std::pair<int, int>> d = {{0, 1000}, {2000, 90000}, {95000, 96000}};
  auto get = [&](int i, int* b, int* e) {
    *b = d[i].first;
    *e = d[i].second;
  };
  // The window 10000..42000 lies wholly inside dialogue 1, 2000..90000. A search that looked only
  // for a begin or an end within the window would find nothing.
  int f = -1, l = -1;
  ASSERT_TRUE(CAudioDrawDilgBase::FindDilgsInWindow(get, 3, 10000, 42000, false, &f, &l));
  EXPECT_EQ(f, 1);
  EXPECT_EQ(l, 1);
  // 1200..1800 falls in the gap between 1000 and 2000, so the answer is false rather than the
  // nearest dialogue.
  EXPECT_FALSE(CAudioDrawDilgBase::FindDilgsInWindow(get, 3, 1200, 1800, false, &f, &l));
  // 500..2500 cuts into dialogues 0 and 1; first and last are both inclusive.
  ASSERT_TRUE(CAudioDrawDilgBase::FindDilgsInWindow(get, 3, 500, 2500, false, &f, &l));
  EXPECT_EQ(f, 0);
  EXPECT_EQ(l, 1);
}

TEST(AudioDlmtStrategy, EdgesCloseNeighboursAndTimePoint) {
  CAudioDrawPrgpDlmt s;
  s.iSetSize(100, 50);  // zoom 1000: 10 ms a column, span 1000 ms
  // The times are given unsorted. 500 and 560 come to columns 50 and 56, while 0 and 1000 fall on
  // the window's edges.
  s.aRebuildFrom({0, 1000, 500, 560}, 0, 1000, nullptr, false, -1);
  ASSERT_EQ(s.jRecords().size(), 2u);  // at the window's begin and end: not drawn
  SDlmtHit h;
  s.aHitTest(0, &h);
  EXPECT_EQ(h.Type, 0);
  s.aHitTest(99, &h);
  EXPECT_EQ(h.Type, 0);
  s.aHitTest(52, &h);  // shared by 50 and 56: the later owns it
  EXPECT_EQ(h.Type, 8);
  // Indx is the place in the list passed in, where 560 is number 3, not the place among the two
  // records kept.
  EXPECT_EQ(h.Indx, 3);
  s.aHitTest(46, &h);
  EXPECT_EQ(h.Indx, 2);
  // The active time 530 stands at column 53, between the two places tested before.
  NmGlblDef::SActvPos act{9, 1, 530, -1};
  s.aRebuildFrom({500}, 0, 1000, &act, true, 530);
  // The time point reaches 5 columns to each side, 48 to 58, and wins over the delimiter at column
  // 50 inside that reach.
  for (int x = 48; x <= 58; ++x) {
    s.aHitTest(x, &h);
    EXPECT_EQ(h.Type, 9) << x;
    EXPECT_TRUE(h.bActive);
  }
  // Column 46 is 7 away from the time point but only 4 from the delimiter, so the delimiter gets
  // it back.
  s.aHitTest(46, &h);
  EXPECT_EQ(h.Type, 8);
}

// ---- strip maps ----

TEST(AudioStripMaps, DialogueColumns) {
  std::vector<NmThumbnail::SDilgColumn> map;
  // At 0.1 px a ms the dialogues cover columns 10 to 20 and 40 to 50. State 0 is before the first,
  // 2 on one, 3 between two and 1 after the last; a gap column carries the index of the dialogue
  // before it, and column 30 stands for 30 / 0.1 = 300 ms.
  NmThumbnail::MapDilgColumns({{0, 100, 200}, {1, 400, 500}}, 60, 0.1, &map);
  EXPECT_EQ(map[5].state, 0);
  EXPECT_EQ(map[10].state, 2);
  EXPECT_EQ(map[10].indx, 0);
  EXPECT_EQ(map[30].state, 3);
  EXPECT_EQ(map[30].indx, 0);
  EXPECT_EQ(map[30].ms, 300);
  EXPECT_EQ(map[45].state, 2);
  EXPECT_EQ(map[55].state, 1);
  EXPECT_EQ(map[55].indx, 1);
  NmThumbnail::MapDilgColumns({}, 10, 0.1, &map);
  for (const auto& c : map) EXPECT_EQ(c.state, 0);
}

TEST(AudioStripMaps, DelimiterColumns) {
  std::vector<NmThumbnail::SDlmtItem> items;
  std::vector<NmThumbnail::SDlmtColumn> map;
  // The delimiters fall on columns 30 and 60. Column 25 still belongs to the first, 5 columns off,
  // while 20 is too far and gives its plain time. Only the active one, number 1, is marked.
  NmThumbnail::MapDlmtColumns({{0, 300}, {1, 600}}, {8, 1, 600, -1}, 100, 0.1, &items, &map);
  EXPECT_EQ(map[25].kind, 8);
  EXPECT_EQ(map[25].marked, 0);
  EXPECT_EQ(map[60].marked, 1);
  EXPECT_EQ(map[20].kind, 0);
  EXPECT_EQ(map[20].ms, 200);
}

// ---- zoom slider and ticks ----

TEST(AudioZoom, FactorsAndSteps) {
  using NmDrawAudio::NmComm::TAudioZoomSlider;
  EXPECT_DOUBLE_EQ(TAudioZoomSlider::FactorOf(30), 1.0);
  EXPECT_DOUBLE_EQ(TAudioZoomSlider::FactorOf(100), 0.0);
  // The curve isn't linear: a straight line from 30 to 100 would give 25 / 70 = 0.357 at 75.
  EXPECT_NEAR(TAudioZoomSlider::FactorOf(75), 0.1432, 0.0001);
  int v = 85;
  // The step depends on the value: 5 from 85, 8 from 90, and from 98 the result is capped at 100.
  for (int want : {90, 98, 100}) EXPECT_EQ(v = TAudioZoomSlider::Stepped(v, 1), want);
  v = 100;
  for (int want : {92, 84, 79}) EXPECT_EQ(v = TAudioZoomSlider::Stepped(v, -1), want);
  // The step size is chosen once, from the starting value: 80 + 3 * 5 = 95. Three single steps
  // would give 85, 90 and 98.
  EXPECT_EQ(TAudioZoomSlider::Stepped(80, 3), 95);
}

TEST(AudioTimeScale, Ticks) {
  using NmDrawAudio::NmComm::FAudioTimeScale;
  std::vector<FAudioTimeScale::STick> t;
  // Zoom 2000 is 20 ms a column, so ticks 200 ms apart stand 10 columns apart.
  FAudioTimeScale::uCalcTicks(2000, 1, 1000, &t);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0].ms, 200);  // the first candidate 100 is not on the 200 ms step
  FAudioTimeScale::uCalcTicks(2000, 0, 1000, &t);
  EXPECT_EQ(t[0].ms, 0);
  EXPECT_EQ(t[0].kind, 0);
  EXPECT_EQ(t[1].x, 10);
  EXPECT_EQ(t[1].kind, 1);
  // Every fifth tick is a major one: the sixth entry is at 1000 ms, column 50.
  EXPECT_EQ(t[5].x, 50);
  EXPECT_EQ(t[5].kind, 0);
  // A zoom just above 2000 already switches to wider steps, with majors on multiples of 5 s.
  FAudioTimeScale::uCalcTicks(2001, 0, 1000, &t);
  int majors = 0;
  for (const auto& k : t)
    if (k.kind == 0) {
      EXPECT_EQ(k.ms % 5000, 0);
      ++majors;
    }
  // The check inside the loop would pass with no major tick at all; this count rules that out.
  EXPECT_GT(majors, 1);
  // A label is centred on its tick, 100 - 30 / 2 = 85, but never starts left of 0: 4 - 15 = -11
  // becomes 0.
  EXPECT_EQ(FAudioTimeScale::LabelLeft(4, 30), 0);
  EXPECT_EQ(FAudioTimeScale::LabelLeft(100, 30), 85);
  // Near the right edge the label ends at the edge; one wider than the scale starts at 0.
  EXPECT_EQ(FAudioTimeScale::LabelLeftIn(100, 30, 800), 85);
  // Centred, the label would run from 780 to 810, so it is moved back to 800 - 30 = 770.
  EXPECT_EQ(FAudioTimeScale::LabelLeftIn(795, 30, 800), 770);
  EXPECT_EQ(FAudioTimeScale::LabelLeftIn(4, 30, 800), 0);
  EXPECT_EQ(FAudioTimeScale::LabelLeftIn(10, 30, 20), 0);
}

// ---- drawer lists from any source ----

namespace {
// It derives from no interface: the loaders are happy with any type that has these methods. The
// index isn't checked, so it must lie below the matching count.
struct STableSource {
  std::vector<std::pair<int, int>> dilgs;
  std::vector<int> prgpEnds;
  int iGetDilgCount() { return static_cast<int>(dilgs.size()); }
  int iGetDilgBeginMs(int i) { return dilgs[i].first; }
  int iGetDilgEndMs(int i) { return dilgs[i].second; }
  int iGetPrgpCount() { return static_cast<int>(prgpEnds.size()); }
  int iGetPrgpEndMs(int i, int* ms) {
    *ms = prgpEnds[i];
    return 0;
  }
};
}  // namespace

TEST(ThumbDrawOps, ListsFromATableSource) {
  STableSource src{{{10, 20}, {30, 40}}, {100, 200, 300}};
  std::vector<NmPlayCw::NmThumbnail::SThumbDilgItem> d;
  NmPlayCw::NmThumbnail::LoadDilgItems(&src, &d);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[1].dilgIndx, 1);
  EXPECT_EQ(d[1].beginMs, 30);
  EXPECT_EQ(d[1].endMs, 40);
  std::vector<NmPlayCw::NmThumbnail::SThumbPrgpDlmt> p;
  NmPlayCw::NmThumbnail::LoadPrgpDlmtItems(&src, &p);
  ASSERT_EQ(p.size(), 2u);  // the last paragraph's end is no delimiter
  EXPECT_EQ(p[1].dlmtMs, 200);
  // The list p still holds two entries from the load before, so an empty result also shows that
  // loading replaces the old content.
  src.prgpEnds = {100};
  NmPlayCw::NmThumbnail::LoadPrgpDlmtItems(&src, &p);
  EXPECT_TRUE(p.empty());
  // The pointer needs its type even when null, because the loader's source type comes from it. A
  // null source leaves an empty list, not the old one.
  STableSource* none = nullptr;
  NmPlayCw::NmThumbnail::LoadDilgItems(none, &d);
  EXPECT_TRUE(d.empty());
}

TEST(AudioSamplerRealDecoder, SpeechIsHighAndPaddedSilenceFlat) {
  // The library has to be loaded before the sampler is made, which looks for its decoder there.
  ASSERT_EQ(NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.so", true), 0);
  const std::string path = NmTestMedia::SpokenOgg();
  ASSERT_FALSE(path.empty());
  // Widening char by char keeps an ASCII path unchanged.
  const std::wstring wpath(path.begin(), path.end());
  {
  // The enclosing block ends the sampler while the library is still loaded.
  NmComm::CAudioDrawWaveform s;
  s.iSetWidth(1000);
  ASSERT_EQ(s.aOpenCw(wpath.c_str()), 0);
  ASSERT_TRUE(s.jHasDecoder());
  s.aReadWindow(0, 1000, 100);  // 10 ms a column over the 10 s
  std::vector<int> span(1000);
  // The height of the wave in rows: 0 for a flat line, up to 99 in a picture of 100 rows.
  for (int c = 0; c < 1000; ++c) span[c] = s.jBottom()[c] - s.jTop()[c];
  // The first 0.3 s are padding.
  for (int c = 0; c < 25; ++c) EXPECT_LE(span[c], 2) << c;
  int loud = 0, last = 0;
  // After the loop last is the rightmost column with a wave of 20 rows or more. Columns 25 to 29,
  // where padding turns into speech, are judged by neither loop.
  for (int c = 30; c < 1000; ++c)
    if (span[c] >= 20) ++loud, last = c;
  EXPECT_GT(loud, 200);
  EXPECT_GT(*std::max_element(span.begin(), span.end()), 60);
  EXPECT_GT(last, 500);
  // After the last word the padding runs to the end: flat.
  EXPECT_LT(last, 985);
  // The 15 columns after the last loud one, 150 ms, are skipped because speech may fade out below
  // the loud limit.
  for (int c = last + 15; c < 1000; ++c) EXPECT_LE(span[c], 2) << c;
  printf("speech ends at column %d\n", last);
  s.aCloseCw();
  }
  // The library stays loaded to the end of the process, as in the program.
}
