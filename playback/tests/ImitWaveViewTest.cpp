// The wave view: chunk and step for a length and a width, progressive drawing that always ends,
// the amplitude slider's gains, the play cursor and a redraw at a new width.
#include <QSignalSpy>
#include <QtTest>
#include <cstdint>
#include <vector>

#include "base/QZelSlider.h"
#include "base/tests/RecordingLog.h"
#include "playback/FAudioDraw.h"
#include "playback/FAudioDrawPlay.h"
#include "playback/tests/support/FakeImitAudio.h"

using NmPlaySound::FAudioDraw;
using NmPlaySound::FAudioDrawPlay;

namespace {

const QRgb kWave = qRgb(98, 186, 92);
const QRgb kBackground = qRgb(232, 232, 232);

// A column of -1 scans the whole image; otherwise x runs over that one column, which is how a test
// looks for the cursor line at a known position. The alpha byte is masked off both sides, so the
// image format's handling of alpha cannot affect the match.
int CountPixels(const QImage& image, QRgb colour, int column = -1) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = column < 0 ? 0 : column; x < (column < 0 ? image.width() : column + 1); ++x)
      if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
  return n;
}

// Bytes of sound of lenMs in the format, each 16-bit sample value (8 bits: 200).
std::vector<char> Pcm(int lenMs, int rate, int channels, int bits, int16_t value) {
  // Computed in 64 bits and truncated to whole frames: 10 ms at 22050 Hz gives 220 frames, not
  // 220.5.
  const int64_t frames = static_cast<int64_t>(lenMs) * rate / 1000;
  std::vector<char> v;
  for (int64_t f = 0; f < frames * channels; ++f) {
    if (bits == 16) {
      // Low byte first, then high byte, so a 16-bit sample is little-endian. The 8-bit branch
      // ignores value.
      v.push_back(static_cast<char>(value & 0xff));
      v.push_back(static_cast<char>((value >> 8) & 0xff));
    } else {
      v.push_back(static_cast<char>(200));
    }
  }
  return v;
}

// Waits for exposure because the chunk, the step and the cursor position all depend on the width
// the view really has. A failed QVERIFY returns from this helper only; the caller still runs on.
void ShowAt(QWidget& w, int width, int height) {
  w.resize(width, height);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own view, so no state passes from one to the next.
class ImitWaveViewTest : public QObject {
  Q_OBJECT

 private slots:
  void chunkStepAndProgressiveDrawing_data();
  void chunkStepAndProgressiveDrawing();
  void gainsOfTheSlider_data();
  void gainsOfTheSlider();
  void playCursor();
  void resizeRedrawsAtTheNewWidth();
};

// The segment count is the sound's bytes divided by the chunk, truncated. In the first row 2400 ms
// are 105840 bytes, and 105840 / 106 gives 998. Each chunk is a multiple of the frame size, 4
// bytes for stereo 16 bits, so that a segment never starts in the middle of a frame.
void ImitWaveViewTest::chunkStepAndProgressiveDrawing_data() {
  QTest::addColumn<int>("lenMs");
  QTest::addColumn<int>("rate");
  QTest::addColumn<int>("channels");
  QTest::addColumn<int>("bits");
  QTest::addColumn<int>("chunk");
  QTest::addColumn<int>("segments");
  QTest::newRow("2.4 s mono 16 bits") << 2400 << 22050 << 1 << 16 << 106 << 998;
  QTest::newRow("10 ms: at least one frame") << 10 << 22050 << 1 << 16 << 2 << 220;
  QTest::newRow("stereo 8 bits") << 1000 << 8000 << 2 << 8 << 16 << 1000;
  QTest::newRow("stereo 16 bits, raised to whole frames") << 3000 << 44100 << 2 << 16 << 528 << 1002;
  QTest::newRow("length 0") << 0 << 22050 << 1 << 16 << 2 << 0;
}

// Half the data at StartDraw, the rest (and more, as a recorder delivers) before the next tick.
void ImitWaveViewTest::chunkStepAndProgressiveDrawing() {
  QFETCH(int, lenMs);
  QFETCH(int, rate);
  QFETCH(int, channels);
  QFETCH(int, bits);
  QFETCH(int, chunk);
  QFETCH(int, segments);
  FAudioDraw view;
  ShowAt(view, 500, 80);
  QCOMPARE(view.Image().width(), 500);
  view.SetFormat(rate, channels, bits);
  view.SetLength(lenMs);
  QCOMPARE(view.Chunk(), chunk);
  QCOMPARE(view.SegmentCount(), segments);
  // The step is the width in pixels per segment, 500 / 998 or about 0.501 in the first row. Length
  // 0 is left out because it would divide by zero.
  if (segments > 0) QVERIFY(qAbs(view.Step() - 500.0f / segments) < 1e-4f);

  const std::vector<char> pcm = Pcm(lenMs + 700, rate, channels, bits, 9000);
  // Dividing by 2000 instead of 1000 turns bytes per second times ms into half the bytes: 52920 of
  // 105840 in the first row. That covers 499 of 998 segments, so StartDraw(false) has to stop
  // partway.
  const int half = static_cast<int>(static_cast<int64_t>(lenMs) * rate * channels * (bits / 8) / 2000);
  view.AppendData(pcm.data(), half);
  QCOMPARE(view.DrawState(), int(FAudioDraw::kDataArriving));
  view.StartDraw(false);
  // With no segments there is nothing to wait for: StartDraw must end in kComplete at once,
  // without leaving a timer to run for data that will never be drawn.
  if (segments == 0) {
    QCOMPARE(view.DrawState(), int(FAudioDraw::kComplete));
    QCOMPARE(view.DrawnSegments(), 0);
    QCOMPARE(CountPixels(view.Image(), kWave), 0);
    return;
  }
  QCOMPARE(view.DrawState(), int(FAudioDraw::kDrawing));
  QVERIFY(view.DrawTimer()->isActive());
  QVERIFY(view.DrawnSegments() > 0 && view.DrawnSegments() < segments);
  // The buffer is 700 ms longer than the set length, so the count checked below also shows that
  // surplus data adds no segments.
  view.AppendData(pcm.data() + half, static_cast<int>(pcm.size()) - half);
  // The tick is called directly, as no event loop runs here to fire the timer. The limit of five
  // makes a drawing that never ends fail the next check instead of hanging the test.
  for (int i = 0; i < 5 && view.DrawState() == FAudioDraw::kDrawing; ++i) view.mDrawTimer_Tick();
  QCOMPARE(view.DrawState(), int(FAudioDraw::kComplete));
  QVERIFY(!view.DrawTimer()->isActive());
  QCOMPARE(view.DrawnSegments(), segments);
  QVERIFY(CountPixels(view.Image(), kWave) > 0);
  QCOMPARE(view.CleanImage(), view.Image());
}

// The offsets fit 32767 * gain / 10000, truncated: gain 39 gives 127.8, so 127, and gain 256 gives
// 838.8, so 838. The last is far beyond the 120 pixel window, so LastY has to be the value before
// any clipping to the image.
void ImitWaveViewTest::gainsOfTheSlider_data() {
  QTest::addColumn<int>("slider");
  QTest::addColumn<int>("gain");
  QTest::addColumn<int>("offset");  // of a full-scale sample from the middle line
  QTest::newRow("20") << 20 << 10 << 32;
  QTest::newRow("50") << 50 << 39 << 127;
  QTest::newRow("100") << 100 << 256 << 838;
}

void ImitWaveViewTest::gainsOfTheSlider() {
  QFETCH(int, slider);
  QFETCH(int, gain);
  QFETCH(int, offset);
  QCOMPARE(FAudioDrawPlay::GainOfSlider(slider), gain);
  // Declared before the widget, so it is destroyed after it and the fake output exists for as long
  // as the player may use it.
  NmPlayTest::CFakeImitAudio fakes;
  FAudioDrawPlay play;
  ShowAt(play, 540, 120);
  QCOMPARE(play.View()->Gain(), 39);  // the slider starts at 50
  QCOMPARE(play.SetFormat(22050, 1, 16), 0);
  play.SetLength(500);
  const std::vector<char> pcm = Pcm(500, 22050, 1, 16, 32767);
  play.AppendData(pcm.data(), static_cast<int>(pcm.size()));
  play.StartDraw(true);
  QCOMPARE(play.View()->DrawState(), int(FAudioDraw::kComplete));
  // The drawing is made again at once with the new gain.
  emit play.Slider()->valueChanged(slider);
  // Emitting the signal by hand also covers the row 50, the value at which the slider already
  // stands.
  QCOMPARE(play.View()->Gain(), gain);
  QCOMPARE(play.View()->LastY() - play.View()->MiddleLine(), offset);
  QCOMPARE(play.View()->DrawState(), int(FAudioDraw::kComplete));
  QCOMPARE(play.View()->DrawnSegments(), play.View()->SegmentCount());
}

// The cursor column is position * width / length: 1000 ms of 2000 on 500 pixels is 250, and 1500
// ms is 375. Moving it must first restore the column it covered, which is why the tests compare
// whole images with the clean one.
void ImitWaveViewTest::playCursor() {
  NmTest::CScopedRecordingLog log;
  FAudioDraw view;
  ShowAt(view, 500, 80);
  view.SetFormat(22050, 1, 16);
  view.SetLength(2000);
  const std::vector<char> pcm = Pcm(2000, 22050, 1, 16, 3000);
  view.AppendData(pcm.data(), static_cast<int>(pcm.size()) / 2);
  view.StartDraw(false);
  QCOMPARE(view.DrawState(), int(FAudioDraw::kDrawing));
  const QImage drawing = view.Image().copy();
  view.SeekPlayPos(1000);  // still drawing: nothing
  QCOMPARE(view.Cursor(), -1);
  QCOMPARE(view.Image(), drawing);

  view.AppendData(pcm.data() + pcm.size() / 2, static_cast<int>(pcm.size() - pcm.size() / 2));
  view.mDrawTimer_Tick();
  QCOMPARE(view.DrawState(), int(FAudioDraw::kComplete));
  const QImage clean = view.Image().copy();
  // No black in this column beforehand, so the black pixels counted there later can only come from
  // the cursor.
  QCOMPARE(CountPixels(clean, qRgb(0, 0, 0), 250), 0);

  view.SeekPlayPos(1000);
  QCOMPARE(view.Cursor(), 250);
  QVERIFY(CountPixels(view.Image(), qRgb(0, 0, 0), 250) > 10);
  // Exactly one entry also proves that the seek made during the drawing logged no cursor.
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Dbg, "new: 250\n"), 1);
  view.SeekPlayPos(1500);
  QCOMPARE(view.Cursor(), 375);
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Dbg, "restore: 250\n"), 1);
  QCOMPARE(CountPixels(view.Image(), qRgb(0, 0, 0), 250), 0);
  QVERIFY(CountPixels(view.Image(), qRgb(0, 0, 0), 375) > 10);
  // At 0 and at the full length no line, and the old one is gone.
  view.SeekPlayPos(0);
  QCOMPARE(view.Cursor(), -1);
  QCOMPARE(view.Image(), clean);
  view.SeekPlayPos(1000);
  view.SeekPlayPos(2000);
  QCOMPARE(view.Cursor(), -1);
  QCOMPARE(view.Image(), clean);
  view.SeekPlayPos(400);
  QCOMPARE(view.Cursor(), 100);
  view.HidePlayPos();
  QCOMPARE(view.Cursor(), -1);
  QCOMPARE(view.Image(), clean);
}

void ImitWaveViewTest::resizeRedrawsAtTheNewWidth() {
  FAudioDraw view;
  ShowAt(view, 500, 80);
  view.SetFormat(22050, 1, 16);
  view.SetLength(2400);
  const std::vector<char> pcm = Pcm(2400, 22050, 1, 16, 5000);
  view.AppendData(pcm.data(), static_cast<int>(pcm.size()));
  view.StartDraw(true);
  QCOMPARE(view.DrawnSegments(), 998);
  view.resize(250, 60);
  // Polled, since the image may follow the resize only once events have been handled.
  QTRY_COMPARE(view.Image().width(), 250);
  QCOMPARE(view.Image().height(), 60);
  QCOMPARE(view.MiddleLine(), 30);
  // Half the width needs about double the chunk: 105840 / 212 gives 499 segments, against 998 at
  // 500 pixels. The data must therefore be kept after the first drawing.
  QCOMPARE(view.Chunk(), 212);
  QCOMPARE(view.DrawnSegments(), 499);
  QCOMPARE(view.DrawState(), int(FAudioDraw::kComplete));
  QVERIFY(CountPixels(view.Image(), kWave) > 0);
  // Emptied, the view shows only the background.
  view.Clear();
  QCOMPARE(view.DrawState(), int(FAudioDraw::kEmpty));
  // Every one of the 15000 pixels has to be background, so an empty view shows neither wave nor
  // middle line.
  QCOMPARE(CountPixels(view.Image(), kBackground), 250 * 60);
}

QTEST_MAIN(ImitWaveViewTest)
#include "ImitWaveViewTest.moc"
