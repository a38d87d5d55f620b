// The editor's audio pages on courseware of the built Norvel.so over a fake decoder: the waveform
// views' pictures, mouse edits and the calls they write, the strip, the zoom and the page.
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <QtTest>
#include <memory>
#include <string>
#include <type_traits>

#include "base/AppDirs.h"
#include "base/tests/ScriptedPrompt.h"
#include "shell/tests/FakeAudioDecoder.h"
#include "shell/tests/RecordingCwIfo.h"
#include "views/AudioPage.h"
#include "views/tests/LinesCw.h"

using namespace NmGlblDef;
using namespace NmDrawAudioWave;
using NmLinesTest::CLinesCw;
using NmTestCw::CRecordingCwIfo;

namespace {

// Background rows of the window at silence: outside dialogues, on one, on the active one.
const QRgb kOutside = qRgb(160, 160, 160);
// The three greys differ, so a single pixel tells which class the view gave to a column.
const QRgb kOnDilg = qRgb(200, 200, 200);
const QRgb kOnActive = qRgb(232, 232, 232);
const int kRow = 30;  // below the labels and triangles, above the middle row

// The alpha is forced to full because qRgb gives opaque values; otherwise a pixmap format without
// alpha could make equal colours differ.
QRgb Pixel(const QPixmap& p, int x, int y) { return p.toImage().pixel(x, y) | 0xff000000u; }

// Row 50 is the middle of the 100-row views, so the tests only have to choose a column.
void Press(QWidget* w, int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::mousePress(w, Qt::LeftButton, m, QPoint(x, 50));
}
void Release(QWidget* w, int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::mouseRelease(w, Qt::LeftButton, m, QPoint(x, 50));
}
// QTest::mouseMove sends no buttons; a drag needs them.
void Drag(QWidget* w, int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
  // The move itself changes no button, hence NoButton, while the button state says that the left
  // one is held. sendEvent delivers at once, also for a column outside the widget.
  QMouseEvent e(QEvent::MouseMove, QPointF(x, 50), w->mapToGlobal(QPoint(x, 50)), Qt::NoButton, Qt::LeftButton, m);
  QApplication::sendEvent(w, &e);
}
// The same event as in Drag but with no button held, so the view takes it for plain pointer
// movement.
void Hover(QWidget* w, int x) {
  QMouseEvent e(QEvent::MouseMove, QPointF(x, 50), w->mapToGlobal(QPoint(x, 50)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// dy goes in as the angle delta, where 120 is one notch of an ordinary wheel; the pixel delta
// stays empty.
void Wheel(QWidget* w, int dy, Qt::KeyboardModifiers m = Qt::NoModifier) {
  const QPoint at(w->width() / 2, w->height() / 2);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, m, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// The arguments come back in the order of the calls, so back() is the last value written.
std::vector<std::string> CallsOf(CRecordingCwIfo* rec, const std::string& name) {
  std::vector<std::string> out;
  for (const NmTestCw::SCwCall& c : rec->Calls())
    if (c.name == name) out.push_back(c.args);
  return out;
}

SActvPos Pos(int type, int indx, int b, int e = -1) { return SActvPos{type, indx, b, e}; }

}  // namespace

// QtTest runs the private slots in the order of their declaration. A test builds a courseware with
// Make and a widget with View, works on the widget with events, then compares the picture, the
// signals, the recorded calls and the real courseware.
class AudioPageTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test, while cleanup runs after each of them; the decoder seam and
  // the courseware maker are therefore shared by the whole run.
  void initTestCase();
  void cleanup();

  void viewColoursDialoguesAndActive();
  void beginClampedToTheAudio();
  void playingCursor();
  void zeroSizeDrawsOnePixel();
  void resizeWithoutPictureShowsBlank();
  void leavingRemovesTheMouseLine();
  void withoutDecoderFlatWaveAndWorkingMarks();
  void refreshWithoutPositionRedrawsDelimiters();
  void plainViewClickAndDrag();

  void beginDraggedPastItsEnd();
  void dragOutsideFollowsAndReleasesAtTheEdge();
  void clickOnActivePlaysWholeWave();
  void clickInEmptyStretchLeavesTimePoint();
  void ctrlOnSharedBoundaryMovesBoth();
  void wholeDragStaysInsideTheAudio();
  void boundaryDragStaysBetweenNeighbours();

  void activeDelimiterPressStartsDragQuietly();
  void delimiterDragWritesEveryStep();
  void delimiterDragStaysBetweenNeighbours();
  void timeBroughtIntoSight();
  void coveringDialogueIsDrawn();

  void stripGapClick();
  void stripBandDrag();
  void paragraphStripClicks();
  void stripOfEmptyAudioDrawsNothing();

  void pageZoomFillsShortAudio();
  void pageWheelAccumulatesAndCtrlZooms();
  void pageScrollJoinsWhileScrolling();
  void pageZoomButtonsAndScaleDrag();

  // Kept last because it replaces the shared silent audio by loud bursts; a test after it could no
  // longer count on a flat wave.
  void screenshots();

 private:
  // A courseware of these dialogue times (recorded) with paragraph delimiters at dlmts.
  CRecordingCwIfo* Make(const std::vector<std::pair<int, int>>& times, int lenMs, const std::vector<int>& dlmts = {});
  template <class T>
  T* View(CRecordingCwIfo* cw, int w = 800, int h = 100);

  QTemporaryDir m_AppDir;
  std::unique_ptr<NmTest::CScriptedPrompt> m_pPrompt;
  std::unique_ptr<CLinesCw> m_pCws;
  std::unique_ptr<NmFakeAudio::CFakeDecoderSeam> m_pSeam;
  // Owns the recorders that Make hands out as plain pointers. They sit behind unique_ptr, so those
  // pointers stay good when the vector grows.
  std::vector<std::unique_ptr<CRecordingCwIfo>> m_Recs;
  // Declared after the recorders so that it is destroyed before them: the widgets keep the plain
  // courseware pointer they were given.
  std::vector<std::unique_ptr<QWidget>> m_Widgets;
};

void AudioPageTest::initTestCase() {
  QVERIFY(m_AppDir.isValid());
  // Has to come first: GetImagesDir below is to answer with a folder in the temporary directory,
  // not in the user's own.
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  QDir().mkpath(GetImagesDir());
  const QDir built(TELLIMOR_APP_DIR "/images");
  // The widgets look for their images under the new directory, so the built ones are copied there.
  for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
  // No test expects a message to the user, so any prompt counts as a failure. QFAIL returns only
  // from the lambda; the code that asked goes on.
  m_pPrompt.reset(new NmTest::CScriptedPrompt([](const std::string& m) { QFAIL(m.c_str()); }));
  m_pCws.reset(new CLinesCw);
  // Silence: the wave is the middle row only, so the rows above it show the background classes.
  NmFakeAudio::SFakePcm pcm;
  pcm.rate = 8000;
  pcm.channels = 1;
  pcm.bits = 16;
  // 700 s of audio, more than the longest courseware here, 600 s, so no window runs out of
  // samples.
  pcm.frames = 8000 * 700;
  pcm.sample = NmFakeAudio::Constant(0);
  m_pSeam.reset(new NmFakeAudio::CFakeDecoderSeam(pcm));
}

void AudioPageTest::cleanup() {
  // Widgets first: they still point to the recorders and may use them while closing.
  m_Widgets.clear();
  m_Recs.clear();
}

// Builds the courseware, puts in the delimiters and wraps it in a recorder that lives until
// cleanup. On failure it prints the reason and returns null, so each caller checks the result
// before use.
CRecordingCwIfo* AudioPageTest::Make(const std::vector<std::pair<int, int>>& times, int lenMs, const std::vector<int>& dlmts) {
  NiCwIfo::ICwIfo* real = m_pCws->MakeTimes(times, lenMs);
  if (!real) {
    qWarning("%s", m_pCws->Error().c_str());
    return nullptr;
  }
  // Written to the real courseware before the recorder exists, so setting up leaves no recorded
  // calls.
  for (int d : dlmts) real->getIntfModi()->iInsertPrgp(d);
  m_Recs.emplace_back(new CRecordingCwIfo(real, false));
  return m_Recs.back().get();
}

// Brings a widget to a known state: sized before it opens the courseware, shown and exposed, its
// window at time 0. Returns null if the window never appears, so callers have to check.
template <class T>
T* AudioPageTest::View(CRecordingCwIfo* cw, int w, int h) {
  T* v = new T(nullptr);
  // Handed to m_Widgets at once, so the early return below doesn't leak it.
  m_Widgets.emplace_back(v);
  v->resize(w, h);
  v->iSetCw(cw);
  v->iOpenCw();
  v->show();
  if (!QTest::qWaitForWindowExposed(v)) return nullptr;
  // Decided at compile time, because T may be a strip, which is neither a waveform view nor a page
  // and is left as it opened.
  if constexpr (std::is_base_of<VDrawAuWaveBase, T>::value) v->iSetBeginTime(0);
  if constexpr (std::is_base_of<NmDrawAudio::WDrawAudioModiBase, T>::value) v->View()->iSetBeginTime(0);
  // Drops the calls made while opening, so that a test finds only what its own actions caused.
  cw->ClearCalls();
  return v;
}

// ---- view base ----

void AudioPageTest::viewColoursDialoguesAndActive() {
  // The view is 800 columns wide at 20 ms each, a span of 16 s. Most column numbers in the view
  // tests come from this: time / 20.
  CRecordingCwIfo* cw = Make({{2000, 4000}, {6000, 8000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  QCOMPARE(v->jPictureSize(), QSize(800, 100));
  // 20 ms a column: dialogue 0 at columns 100..200, dialogue 1 at 300..400.
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
  QCOMPARE(Pixel(v->jViewPixmap(), 330, kRow), kOnDilg);
  QCOMPARE(Pixel(v->jViewPixmap(), 230, kRow), kOutside);
  QCOMPARE(Pixel(v->jViewPixmap(), 530, kRow), kOutside);
  const SActvPos a = Pos(kActvPos_Dilg, 1, 6000, 8000);
  // Only the active dialogue may change its background; dialogue 0 must keep the ordinary one.
  v->iSetActvPos(&a);
  QCOMPARE(Pixel(v->jViewPixmap(), 330, kRow), kOnActive);
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
  // Silence: the middle row carries the wave colour, one row above it does not.
  QVERIFY(Pixel(v->jViewPixmap(), 530, 50) != kOutside);
  QCOMPARE(Pixel(v->jViewPixmap(), 530, 45), kOutside);
}

void AudioPageTest::beginClampedToTheAudio() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  QSignalSpy begins(v, &VDrawAuWaveBase::sigBeginTimeChanged);
  // 800 columns * 20 ms.
  QCOMPARE(v->jSpan(), 16000);
  v->iSetBeginTime(70000);
  // A begin beyond the audio goes to one second before its end, 60000 - 1000, and not to the last
  // full window.
  QCOMPARE(v->jBegin(), 59000);
  v->iSetBeginTime(50000);
  // A begin inside the audio whose window would run over the end is pulled back until the window
  // just fits, at 44000.
  QCOMPARE(v->jBegin(), 60000 - 16000);
  v->iSetBeginTime(-500);
  QCOMPARE(v->jBegin(), 0);
  // Each of the three calls gives one signal, and that carries the corrected begin, not the one
  // asked for.
  QCOMPARE(begins.count(), 3);
  QCOMPARE(begins.last().at(0).toInt(), 0);
}

// The first argument of iSetPlayingPos selects the event: 0 starts, 1 stops and 2 reports a
// position.
void AudioPageTest::playingCursor() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  // "Pos" while not playing moves nothing.
  v->iSetPlayingPos(2, 30000);
  QCOMPARE(v->jBegin(), 0);
  QCOMPARE(v->jPlayingX(), -1);
  v->iSetPlayingPos(0, 0);
  v->iSetPlayingPos(2, 5300);
  QCOMPARE(v->jBegin(), 0);
  // 5300 / 20 = 265; the position is in sight, so the window stays where it is.
  QCOMPARE(v->jPlayingX(), 265);
  // The clean pixmap holds the picture without the cursor, so any difference in column 265 comes
  // from the cursor line.
  const QImage shown = v->jViewPixmap().toImage(), clean = v->jCleanPixmap().toImage();
  int differ = 0;
  for (int y = 0; y < 100; ++y) differ += shown.pixel(265, y) != clean.pixel(265, y);
  QVERIFY(differ > 20);
  // Leaving the window pages it: the position stands at column 0.
  v->iSetPlayingPos(2, 20000);
  // 20000 lies past the window 0..16000, so the window pages on and takes the position as its new
  // begin.
  QCOMPARE(v->jBegin(), 20000);
  QCOMPARE(v->jPlayingX(), 0);
  // "Stop" removes the cursor.
  v->iSetPlayingPos(1, 0);
  QCOMPARE(v->jPlayingX(), -1);
  // Equal to the clean copy means that stopping leaves no trace of the line behind.
  QCOMPARE(v->jViewPixmap().toImage(), v->jCleanPixmap().toImage());
}

void AudioPageTest::zeroSizeDrawsOnePixel() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  // With no columns or rows there would be nothing to divide or draw by; the view keeps a picture
  // of at least 1 by 1.
  v->resize(0, 0);
  QApplication::processEvents();
  QCOMPARE(v->jPictureSize(), QSize(1, 1));
  QCOMPARE(v->jViewPixmap().size(), QSize(1, 1));
  v->resize(400, 80);
  QApplication::processEvents();
  QCOMPARE(v->jViewPixmap().size(), QSize(400, 80));
  // The zoom has survived the empty size: at 20 ms a column, 130 is still 2600 ms, inside the
  // dialogue.
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
}

namespace {

// Every pixel of the view's picture and of its clean copy is the blank colour, at size s.
bool AllBlank(const VDrawAuWaveBase* v, const QSize& s) {
  const QRgb blank = QColor(Qt::darkGray).rgb();
  // The clean copy is checked as well, since it is what the view returns to when a cursor or mouse
  // line goes away.
  for (const QPixmap* p : {&v->jViewPixmap(), &v->jCleanPixmap()}) {
    if (p->size() != s) return false;
    const QImage img = p->toImage();
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if ((img.pixel(x, y) | 0xff000000u) != blank) return false;
  }
  return true;
}

// Checks a view that never gets a courseware at three sizes: as constructed, when first shown and
// after one more resize. It reports by bool because QVERIFY needs a function that returns nothing.
template <class T>
bool BlankAfterResizes() {
  std::unique_ptr<T> v(new T(nullptr));
  // Checked before the widget is shown, so the blank has to exist from the constructor on.
  if (!AllBlank(v.get(), v->jPictureSize())) return false;
  v->resize(300, 90);
  v->show();
  if (!QTest::qWaitForWindowExposed(v.get())) return false;
  if (!AllBlank(v.get(), QSize(300, 90))) return false;
  v->resize(170, 120);
  QApplication::processEvents();
  return AllBlank(v.get(), QSize(170, 120));
}

}  // namespace

// Without a courseware nothing draws the picture: each new size still shows a blank of that size.
void AudioPageTest::resizeWithoutPictureShowsBlank() {
  QVERIFY(BlankAfterResizes<VDrawWaveModiTrgtDilg>());
  QVERIFY(BlankAfterResizes<VDrawWaveModiDilgPlain>());
  QVERIFY(BlankAfterResizes<VDrawWaveModiPrgp>());
  // Opened, then closed and resized: the old picture does not stay.
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  // Makes sure there was a real picture before closing; otherwise the blank at the end would prove
  // nothing.
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
  v->iCloseCw();
  v->resize(500, 70);
  QApplication::processEvents();
  QVERIFY(AllBlank(v, QSize(500, 70)));
}

void AudioPageTest::leavingRemovesTheMouseLine() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  // Moving with no button held draws a line at the mouse column, which must show in the picture
  // but not in its clean copy.
  Hover(v, 530);
  QCOMPARE(v->jMouseX(), 530);
  QVERIFY(v->jViewPixmap().toImage() != v->jCleanPixmap().toImage());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(v, &leave);
  QCOMPARE(v->jMouseX(), -1);
  QCOMPARE(v->jViewPixmap().toImage(), v->jCleanPixmap().toImage());
}

void AudioPageTest::withoutDecoderFlatWaveAndWorkingMarks() {
  CRecordingCwIfo* cw = Make({{2000, 4000}, {6000, 8000}}, 60000);
  QVERIFY(cw);
  // The decoder is withheld only while the view is built, because that is when its sampler looks
  // for one.
  m_pSeam->SetNone(true);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  // Given back before the QVERIFY, which may leave the function; the later tests share this seam.
  m_pSeam->SetNone(false);
  QVERIFY(v);
  QVERIFY(!v->Strategy()->Sampler().jHasDecoder());
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
  QCOMPARE(Pixel(v->jViewPixmap(), 530, kRow), kOutside);
  QVERIFY(Pixel(v->jViewPixmap(), 530, 50) != kOutside);
  // Five rows above and below the middle are background, so the wave is a thin flat line and not a
  // filled block.
  QCOMPARE(Pixel(v->jViewPixmap(), 530, 45), kOutside);
  QCOMPARE(Pixel(v->jViewPixmap(), 530, 55), kOutside);
  // The marks still work: a drag writes the courseware.
  Press(v, 200);
  Drag(v, 230);
  Release(v, 230);
  // Column 200 is the dialogue's end at 4000 ms, and dragging it to 230 writes 230 * 20 = 4600.
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(0), 4600);
}

void AudioPageTest::refreshWithoutPositionRedrawsDelimiters() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {5000, 7000}}, 60000, {4000});
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiPrgp>(cw);
  QVERIFY(v);
  QCOMPARE(v->Delimiters()->jRecords().size(), size_t(1));
  // 4000 ms / 20.
  QCOMPARE(v->Delimiters()->jRecords()[0].x, 200);
  // Row 10 is in the band of the triangles, where the delimiter's mark is wider than its line: it
  // still colours the column 3 to the left.
  QVERIFY(Pixel(v->jViewPixmap(), 197, 10) != kOutside);
  // Changed behind the view's back, on the real courseware, so only the refresh below can bring
  // the new time in.
  QVERIFY(cw->Real()->getIntfModi()->iSetPrgpDlmtMs(0, 4600) >= 0);
  // Without a position there is nothing to scroll to, but the delimiters must still be read anew:
  // 4600 / 20 = 230.
  v->iRefreshActvPos(nullptr);
  QCOMPARE(v->jBegin(), 0);
  QCOMPARE(v->Delimiters()->jRecords().size(), size_t(1));
  QCOMPARE(v->Delimiters()->jRecords()[0].x, 230);
  // The picture shows it at the new column, not at the old one.
  QCOMPARE(Pixel(v->jViewPixmap(), 190, 10), kOutside);
  QVERIFY(Pixel(v->jViewPixmap(), 227, 10) != kOutside);
  QCOMPARE(Pixel(v->jViewPixmap(), 197, 10), kOutside);
}

void AudioPageTest::plainViewClickAndDrag() {
  CRecordingCwIfo* cw = Make({{2000, 4000}, {6000, 8000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiDilgPlain>(cw);
  QVERIFY(v);
  QSignalSpy actv(v, &IWDrawWave::sigWaveActvPosChanged);
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
  // A click off the dialogues leaves a time.
  Press(v, 500);
  Release(v, 500);
  // Press and release together give a single signal, not one each.
  QCOMPARE(actv.count(), 1);
  QCOMPARE(actv.at(0).at(0).value<SActvPos>().Type, int(kActvPos_Time));
  QCOMPARE(actv.at(0).at(0).value<SActvPos>().BeginMs, 10000);
  // A click on a dialogue selects it; its background turns active.
  Press(v, 330);
  Release(v, 330);
  QCOMPARE(actv.count(), 2);
  QCOMPARE(actv.at(1).at(0).value<SActvPos>().Indx, 1);
  QCOMPARE(Pixel(v->jViewPixmap(), 330, kRow), kOnActive);
  // A Ctrl drag of the whole dialogue keeps its length inside the audio.
  Press(v, 330, Qt::ControlModifier);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragWhole));
  // The dialogue 6000..8000 is gripped at 6600, so column 0 would move it to -600..1400. It stops
  // at 0 and keeps its 2000 ms.
  Drag(v, 0, Qt::ControlModifier);
  Release(v, 0, Qt::ControlModifier);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgBeginMs(1), 0);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(1), 2000);
}

// ---- dialogue views ----

void AudioPageTest::beginDraggedPastItsEnd() {
  CRecordingCwIfo* cw = Make({{500, 1000}, {2000, 4000}, {12000, 13000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  QSignalSpy play(v, &VDrawWaveModiDilgBase::sigWavePlayDilg);
  Press(v, 100);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragBegin));
  // Column 250 is 5000 ms, past the end at 4000. The old end becomes the begin and the dragged
  // time the end, so the result is 4000..5000 and never a reversed dialogue.
  Drag(v, 250);
  Release(v, 250);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgBeginMs(1), 4000);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(1), 5000);
  // A recorded call reads "index, ms". The last of each kind is what the drag finally left in the
  // courseware.
  const auto begins = CallsOf(cw, "iSetDilgBeginMs"), ends = CallsOf(cw, "iSetDilgEndMs");
  QVERIFY(!begins.empty() && !ends.empty());
  QCOMPARE(QString::fromStdString(begins.back()), QString("1, 4000"));
  QCOMPARE(QString::fromStdString(ends.back()), QString("1, 5000"));
  // Playing is asked for once for the whole gesture, however many times were written on the way.
  QCOMPARE(play.count(), 1);
  // The dragged bound is the end now: its last second plays.
  QCOMPARE(play.at(0).at(1).value<EnPlayDilgType>(), kPlayDilg_LastSecond);
  // And the end back before the begin swaps again.
  Press(v, 250);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragEnd));
  Drag(v, 150);
  // A second step after the swap: the bound that stands still must remain 4000, not a value from
  // the step before.
  Drag(v, 160);
  Release(v, 160);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgBeginMs(1), 3200);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(1), 4000);
}

void AudioPageTest::dragOutsideFollowsAndReleasesAtTheEdge() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  Press(v, 200);
  // Column 200 is 4000 ms, the dialogue's end.
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragEnd));
  Drag(v, 900);  // beyond the right edge: still followed
  // While dragging, time goes on past the last column: 900 * 20 = 18000.
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(0), 18000);
  Release(v, 1000);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragNone));
  // The release counts as made on the last column, 799 * 20 = 15980, so the end comes back from
  // the 18000 of the drag.
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(0), v->TimeOf(799));
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgBeginMs(0), 2000);
}

void AudioPageTest::clickOnActivePlaysWholeWave() {
  CRecordingCwIfo* cw = Make({{2000, 4000}, {6000, 8000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  QSignalSpy play(v, &VDrawWaveModiDilgBase::sigWavePlayDilg);
  QSignalSpy actv(v, &IWDrawWave::sigWaveActvPosChanged);
  // The first click selects, the second plays.
  Press(v, 350);
  Release(v, 350);
  QCOMPARE(actv.count(), 1);
  QCOMPARE(actv.at(0).at(0).value<SActvPos>().Indx, 1);
  // The click that selects a dialogue must not play it too.
  QCOMPARE(play.count(), 0);
  Press(v, 350);
  Release(v, 350);
  // The dialogue is already active, so no second change of position is reported.
  QCOMPARE(actv.count(), 1);
  QCOMPARE(play.count(), 1);
  QCOMPARE(play.at(0).at(1).value<EnPlayDilgType>(), kPlayDilg_WholeWave);
  QCOMPARE(play.at(0).at(0).value<SActvPos>().Indx, 1);
  // Neither click moved the mouse, so no time may have been written, not even the old one again.
  QVERIFY(CallsOf(cw, "iSetDilgBeginMs").empty());
}

void AudioPageTest::clickInEmptyStretchLeavesTimePoint() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  QSignalSpy can(v, &VDrawWaveModiTrgtDilg::sigWaveNewDilgCanSet);
  Press(v, 400);
  Release(v, 400);
  // A press and release on one column has no length, so it leaves just the time 400 * 20 = 8000.
  QVERIFY(!v->jHasNewSpan());
  QCOMPARE(v->jActive().Type, int(kActvPos_Time));
  QCOMPARE(v->jActive().BeginMs, 8000);
  QCOMPARE(can.count(), 0);
  // A press and release on two columns leaves a span.
  Press(v, 400);
  Drag(v, 450);
  Release(v, 450);
  QVERIFY(v->jHasNewSpan());
  QCOMPARE(v->jNewBegin(), 8000);
  QCOMPARE(v->jNewEnd(), 9000);
  QCOMPARE(can.count(), 1);
  // The span is only offered through the signal; the view itself inserts no dialogue.
  QCOMPARE(cw->Count("iInsDilg"), 0);
}

void AudioPageTest::ctrlOnSharedBoundaryMovesBoth() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {3000, 5000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  // Column 150 is 3000 ms, the end of dialogue 0 and the begin of dialogue 1.
  Press(v, 150, Qt::ControlModifier);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragBoundary));
  Drag(v, 175, Qt::ControlModifier);
  Release(v, 175, Qt::ControlModifier);
  const auto calls = CallsOf(cw, "iSetDilgBoundaryMs");
  QVERIFY(!calls.empty());
  // One call moves both sides. It names the left dialogue and the new time, 175 * 20 = 3500.
  QCOMPARE(QString::fromStdString(calls.back()), QString("0, 3500"));
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgEndMs(0), 3500);
  QCOMPARE(cw->Real()->getIntfDilg()->iGetDilgBeginMs(1), 3500);
  // Writing the sides one by one would leave a gap or an overlap in between, so no separate begin
  // may have been written.
  QVERIFY(CallsOf(cw, "iSetDilgBeginMs").empty());
}

void AudioPageTest::wholeDragStaysInsideTheAudio() {
  // Audio of 16 s fills the window exactly; one dialogue near each end.
  CRecordingCwIfo* cw = Make({{500, 1500}, {14000, 15000}}, 16000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  NiCwIfo::ICwIfoDilg* d = cw->Real()->getIntfDilg();
  // Column 725 is 14500 ms, the middle of dialogue 1, which keeps the press away from both grips.
  Press(v, 725, Qt::ControlModifier);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragWhole));
  Drag(v, 799, Qt::ControlModifier);  // 1480 ms later: 520 ms past the end
  // The drag asks for 15480..16480; the whole dialogue is held back so that its end meets the
  // audio's.
  QCOMPARE(d->iGetDilgBeginMs(1), 15000);
  QCOMPARE(d->iGetDilgEndMs(1), 16000);
  Release(v, 799, Qt::ControlModifier);
  QCOMPARE(d->iGetDilgEndMs(1) - d->iGetDilgBeginMs(1), 1000);
  // Looks at every step, not just the last. The comparison is by text, which orders these times
  // like numbers because they all have five digits.
  for (const std::string& a : CallsOf(cw, "iSetDilgEndMs")) QVERIFY2(a == "1, 16000" || a < "1, 16000", a.c_str());
  // Leftwards past 0.
  Press(v, 50, Qt::ControlModifier);
  // Gripped at 1000 and dragged to 0, the dialogue 500..1500 would begin at -500; it stops at 0.
  Drag(v, 0, Qt::ControlModifier);
  Release(v, 0, Qt::ControlModifier);
  QCOMPARE(d->iGetDilgBeginMs(0), 0);
  QCOMPARE(d->iGetDilgEndMs(0), 1000);
  // A minus sign in any recorded call would mean that a negative begin was written at least for a
  // moment.
  for (const std::string& a : CallsOf(cw, "iSetDilgBeginMs")) QVERIFY2(a.find('-') == std::string::npos, a.c_str());
}

void AudioPageTest::boundaryDragStaysBetweenNeighbours() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {3000, 5000}, {6000, 7000}}, 60000);
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiTrgtDilg>(cw);
  QVERIFY(v);
  NiCwIfo::ICwIfoDilg* d = cw->Real()->getIntfDilg();
  Press(v, 150, Qt::ControlModifier);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragBoundary));
  Drag(v, 320, Qt::ControlModifier);  // 6400 ms: past the end of dialogue 1
  Release(v, 320, Qt::ControlModifier);
  // Only the limit is fixed here, not how close the boundary may come to it, so dialogue 1 keeps
  // some length.
  QVERIFY2(d->iGetDilgEndMs(0) < 5000, std::to_string(d->iGetDilgEndMs(0)).c_str());
  QVERIFY(d->iGetDilgBeginMs(1) < d->iGetDilgEndMs(1));
  // The far end of dialogue 1 isn't pushed along by the boundary.
  QCOMPARE(d->iGetDilgEndMs(1), 5000);
  // And leftwards past the begin of dialogue 0.
  const int x = v->ColumnOf(d->iGetDilgEndMs(0));
  // The column is worked out from the courseware, because the first drag leaves a time that the
  // test doesn't know exactly.
  Press(v, x, Qt::ControlModifier);
  QCOMPARE(v->jDragMode(), int(VDrawWaveModiDilgBase::kDragBoundary));
  Drag(v, 10, Qt::ControlModifier);
  Release(v, 10, Qt::ControlModifier);
  QVERIFY2(d->iGetDilgEndMs(0) > 1000, std::to_string(d->iGetDilgEndMs(0)).c_str());
  QCOMPARE(d->iGetDilgBeginMs(0), 1000);
  for (const std::string& a : CallsOf(cw, "iSetDilgBoundaryMs")) {
    // The time follows the comma; stoi skips the blank before it.
    const int ms = std::stoi(a.substr(a.find(',') + 1));
    // The limits are the begin of dialogue 0 and the end of dialogue 1. They hold for each value
    // written during the two drags, not only for the two results.
    QVERIFY2(ms > 1000 && ms < 5000, a.c_str());
  }
}

// ---- paragraph view ----

void AudioPageTest::activeDelimiterPressStartsDragQuietly() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {5000, 7000}, {9000, 11000}}, 60000, {4000, 8000});
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiPrgp>(cw);
  QVERIFY(v);
  const SActvPos a = Pos(kActvPos_Dlmt, 0, 4000);
  v->iSetActvPos(&a);
  // The delimiter is already in sight at column 200, so making it active doesn't scroll.
  QCOMPARE(v->jBegin(), 0);
  // A QPixmap's cache key changes when its content does, so an equal key after the press shows
  // that the picture wasn't drawn again.
  const qint64 key = v->jViewPixmap().cacheKey();
  QSignalSpy actv(v, &IWDrawWave::sigWaveActvPosChanged);
  Press(v, 200);
  QCOMPARE(v->jDragMode(), 1);
  // The delimiter is active already, so the press has nothing new to report and only begins the
  // drag.
  QCOMPARE(actv.count(), 0);
  QCOMPARE(v->jViewPixmap().cacheKey(), key);
  // An inactive one is selected with a signal.
  Release(v, 200);
  Press(v, 400);
  // The signal comes with the press itself; no release has been sent yet.
  QCOMPARE(actv.count(), 1);
  QCOMPARE(actv.at(0).at(0).value<SActvPos>().Type, int(kActvPos_Dlmt));
  QCOMPARE(actv.at(0).at(0).value<SActvPos>().Indx, 1);
}

void AudioPageTest::delimiterDragWritesEveryStep() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {5000, 7000}, {9000, 11000}}, 60000, {4000, 8000});
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiPrgp>(cw);
  QVERIFY(v);
  Press(v, 200);
  // Cleared after the press, so the list below holds the writes of the drag alone.
  cw->ClearCalls();
  QSignalSpy time(v, &IWDrawWave::sigWaveTimeChanged);
  Drag(v, 210);
  Drag(v, 220);
  // Two moves give two writes: 210 * 20 = 4200 and 220 * 20 = 4400. The courseware follows the
  // mouse step by step, without waiting for the release.
  QCOMPARE(CallsOf(cw, "iSetPrgpDlmtMs"), (std::vector<std::string>{"0, 4200", "0, 4400"}));
  QCOMPARE(time.count(), 2);
  QCOMPARE(time.at(1).at(0).value<SActvPos>().BeginMs, 4400);
  // A release outside does not end the drag.
  Release(v, -5);
  // This differs from the dialogue views, where a release outside ends the drag at the edge. Here
  // the next move goes on writing.
  QCOMPARE(v->jDragMode(), 1);
  Drag(v, 230);
  QCOMPARE(CallsOf(cw, "iSetPrgpDlmtMs").back(), std::string("0, 4600"));
  Release(v, 230);
  QCOMPARE(v->jDragMode(), 0);
  int ms = 0;
  // Read from the real courseware, to see that the recorded call also took effect. Delimiter 0 is
  // the end of paragraph 0.
  cw->Real()->getIntfPrgp()->iGetPrgpEndMs(0, &ms);
  QCOMPARE(ms, 4600);
}

void AudioPageTest::delimiterDragStaysBetweenNeighbours() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {5000, 7000}, {9000, 11000}}, 60000, {4000, 8000});
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiPrgp>(cw);
  QVERIFY(v);
  NiCwIfo::ICwIfoPrgp* p = cw->Real()->getIntfPrgp();
  Press(v, 200);
  Drag(v, 500);  // 10000 ms: past delimiter 1
  Release(v, 500);
  int d0 = 0, d1 = 0;
  p->iGetPrgpEndMs(0, &d0);
  p->iGetPrgpEndMs(1, &d1);
  QVERIFY2(d0 < 8000, std::to_string(d0).c_str());
  // Delimiter 1 must stay where it was: the dragged one stops short of it and doesn't push it
  // along.
  QCOMPARE(d1, 8000);
  // Delimiter 1 leftwards across delimiter 0.
  Press(v, 400);
  // 20 columns, or 400 ms, to the left of delimiter 0, so the drag tries to cross it.
  Drag(v, v->ColumnOf(d0) - 20);
  Release(v, v->ColumnOf(d0) - 20);
  int e0 = 0, e1 = 0;
  p->iGetPrgpEndMs(0, &e0);
  p->iGetPrgpEndMs(1, &e1);
  QCOMPARE(e0, d0);
  QVERIFY2(e1 > e0, std::to_string(e1).c_str());
  for (const std::string& a : CallsOf(cw, "iSetPrgpDlmtMs")) {
    const int ms = std::stoi(a.substr(a.find(',') + 1));
    // The first character is the delimiter's index. Number 0 must stay below 8000, number 1 above
    // the place where number 0 came to rest.
    QVERIFY2(a[0] == '0' ? ms < 8000 : ms > d0, a.c_str());
  }
}

void AudioPageTest::timeBroughtIntoSight() {
  CRecordingCwIfo* cw = Make({{1000, 3000}}, 600000, {4000});
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiPrgp>(cw);
  QVERIFY(v);
  // Each time is more than one span of 16 s away from the one before, and one jump goes backwards,
  // so the view has to scroll every time.
  for (int ms : {40000, 200000, 90000, 350000}) {
    const SActvPos a = Pos(kActvPos_InPrgp, 0, ms);
    v->iSetActvPos(&a);
    const int x = v->ColumnOf(ms);
    // The time must land between a quarter and half of the width, columns 200 to 400, with one
    // column of tolerance for rounding.
    QVERIFY2(x >= 800 / 4 - 1 && x <= 800 / 2 + 1, std::to_string(x).c_str());
  }
}

void AudioPageTest::coveringDialogueIsDrawn() {
  CRecordingCwIfo* cw = Make({{1000, 3000}, {5000, 50000}}, 60000, {4000});
  QVERIFY(cw);
  auto* v = View<VDrawWaveModiPrgp>(cw);
  QVERIFY(v);
  // Begins with an ordinary window: 130 is 2600 ms in dialogue 0, and 230 is 4600 ms in the gap
  // before dialogue 1.
  QCOMPARE(Pixel(v->jViewPixmap(), 130, kRow), kOnDilg);
  QCOMPARE(Pixel(v->jViewPixmap(), 230, kRow), kOutside);
  v->iSetBeginTime(20000);  // dialogue 1 covers the whole window
  QCOMPARE(v->jBegin(), 20000);
  // The window 20000..36000 holds neither end of dialogue 1, so it has to be found by covering the
  // window and not by an end in sight.
  for (int x : {30, 230, 430, 630, 790}) QCOMPARE(Pixel(v->jViewPixmap(), x, kRow), kOnDilg);
}

// ---- strip ----

void AudioPageTest::stripGapClick() {
  CRecordingCwIfo* cw = Make({{2000, 4000}, {10000, 12000}}, 60000);
  QVERIFY(cw);
  // The strip shows the whole audio at once: 600 columns for 60000 ms.
  auto* s = View<NmThumbnail::WThumbnailModiDilg>(cw, 600, 16);
  QVERIFY(s);
  QSignalSpy clicked(s, &NmThumbnail::WThumbnailModiBase::sigThumbnailModiDilgClicked);
  // 0.01 px/ms: dialogue 0 at columns 20..40.
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(70, 8));
  QCOMPARE(clicked.count(), 1);
  const SActvPos p = clicked.at(0).at(0).value<SActvPos>();
  QCOMPARE(p.Type, int(kActvPos_Time));
  QCOMPARE(p.Indx, -1);
  // Column 70 is 7000 ms, between the dialogues, so the click gives a bare time with no index and
  // no end.
  QCOMPARE(p.BeginMs, 7000);
  QCOMPARE(p.EndMs, -1);
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(30, 8));
  QCOMPARE(clicked.count(), 2);
  // Column 30 is 3000 ms, inside dialogue 0, so the same signal now carries the dialogue.
  QCOMPARE(clicked.at(1).at(0).value<SActvPos>().Type, int(kActvPos_Dilg));
  QCOMPARE(clicked.at(1).at(0).value<SActvPos>().Indx, 0);
  // The dialogue's columns carry the dialogue colour, the gap's do not.
  QCOMPARE(Pixel(s->jShown(), 30, 8), qRgb(73, 40, 111));
  QVERIFY(Pixel(s->jShown(), 70, 8) != qRgb(73, 40, 111));
}

void AudioPageTest::stripBandDrag() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 12000);
  QVERIFY(cw);
  auto* s = View<NmThumbnail::WThumbnailModiDilg>(cw, 600, 16);
  QVERIFY(s);
  // 600 columns / 12000 ms.
  QCOMPARE(s->jPixelsPerMs(), 0.05);
  s->iSetWaveBlck(4000, 8000);  // columns 200..400
  QSignalSpy scroll(s, &NmThumbnail::WThumbnailModiBase::sigScrollBlck);
  QSignalSpy clicked(s, &NmThumbnail::WThumbnailModiBase::sigThumbnailModiDilgClicked);
  // Column 300 is in the middle of the band; a press there takes hold of it instead of choosing a
  // time.
  QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(300, 8));
  QMouseEvent e(QEvent::MouseMove, QPointF(301, 8), s->mapToGlobal(QPoint(301, 8)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s, &e);
  QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(301, 8));
  QCOMPARE(scroll.count(), 1);
  // The signal carries a difference, not a place: one column / 0.05 = 20 ms.
  QCOMPARE(scroll.at(0).at(0).toInt(), 20);
  // Even a move of one column makes the gesture a drag, so the release must not count as a click
  // too.
  QCOMPARE(clicked.count(), 0);
  // The band is drawn reddish over the grey.
  const QRgb band = Pixel(s->jShown(), 300, 3), out = Pixel(s->jShown(), 500, 3);
  QVERIFY(qRed(band) > qGreen(band));
  // Equal red and green off the band show that the tint stays within it.
  QCOMPARE(qRed(out), qGreen(out));
}

void AudioPageTest::paragraphStripClicks() {
  CRecordingCwIfo* cw = Make({{2000, 4000}, {10000, 12000}, {30000, 32000}}, 60000, {20000, 40000});
  QVERIFY(cw);
  auto* s = View<NmThumbnail::WThumbnailModiPrgp>(cw, 600, 16);
  QVERIFY(s);
  QSignalSpy changed(s, &NmThumbnail::WThumbnailModiBase::sigThumbActvPosChanged);
  // Delimiters at columns 200 and 400; neither is marked yet. Within 5 columns selects.
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(204, 8));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<SActvPos>().Type, int(kActvPos_Dlmt));
  // Column 204 is 4 away from the delimiter at 200, close enough to take it.
  QCOMPARE(changed.at(0).at(0).value<SActvPos>().Indx, 0);
  QCOMPARE(s->jActive().Type, int(kActvPos_Dlmt));
  // The marked one: nothing.
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(200, 8));
  // Clicking the marked delimiter again must not repeat the signal, so the count stays at 1.
  QCOMPARE(changed.count(), 1);
  // Elsewhere: a time in the paragraph.
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
  QCOMPARE(changed.count(), 2);
  const SActvPos p = changed.at(1).at(0).value<SActvPos>();
  QCOMPARE(p.Type, int(kActvPos_InPrgp));
  QCOMPARE(p.Indx, -1);
  // Column 100 / 0.01 = 10000 ms. Dialogue 1 begins there, but this strip reports a time in the
  // paragraph, not a dialogue.
  QCOMPARE(p.BeginMs, 10000);
  QCOMPARE(p.EndMs, -1);
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(396, 8));
  QCOMPARE(changed.count(), 3);
  // 396 is within reach of the second delimiter at 400, from the left side this time.
  QCOMPARE(changed.at(2).at(0).value<SActvPos>().Indx, 1);
}

void AudioPageTest::stripOfEmptyAudioDrawsNothing() {
  // A length of 0 gives the strip no scale, since width / length can't be formed, although
  // dialogues exist.
  CRecordingCwIfo* cw = Make({{2000, 4000}, {10000, 12000}}, 0);
  QVERIFY(cw);
  QCOMPARE(cw->getIntfGlbl()->iGetAuLenMs(), 0);
  for (bool prgp : {false, true}) {
    // The cast gives both branches of the conditional one type; two pointers to different classes
    // wouldn't combine by themselves.
    NmThumbnail::WThumbnailModiBase* s =
        prgp ? static_cast<NmThumbnail::WThumbnailModiBase*>(View<NmThumbnail::WThumbnailModiPrgp>(cw, 600, 16))
             : View<NmThumbnail::WThumbnailModiDilg>(cw, 600, 16);
    QVERIFY(s);
    // A band is set as well, so that one is at hand to be drawn or dragged by mistake.
    s->iSetWaveBlck(0, 4000);
    QSignalSpy clicked(s, &NmThumbnail::WThumbnailModiBase::sigThumbnailModiDilgClicked);
    QSignalSpy changed(s, &NmThumbnail::WThumbnailModiBase::sigThumbActvPosChanged);
    QSignalSpy scroll(s, &NmThumbnail::WThumbnailModiBase::sigScrollBlck);
    // The first and last column are included, and the move by one column tries a drag as well as a
    // click.
    for (int x : {0, 5, 100, 599}) {
      QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
      QMouseEvent e(QEvent::MouseMove, QPointF(x + 1, 8), s->mapToGlobal(QPoint(x + 1, 8)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(s, &e);
      QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, 8));
    }
    QCOMPARE(clicked.count() + changed.count() + scroll.count(), 0);
    const QImage shown = s->jShown().toImage();
    // Every pixel must be the plain background: no dialogue, delimiter or band without a scale.
    for (int x = 0; x < shown.width(); ++x)
      for (int y = 0; y < shown.height(); ++y)
        QVERIFY2((shown.pixel(x, y) | 0xff000000u) == QColor(Qt::lightGray).rgb(), qPrintable(QString("%1,%2").arg(x).arg(y)));
  }
}

// ---- page ----

void AudioPageTest::pageZoomFillsShortAudio() {
  for (int len : {10000, 1000}) {
    CRecordingCwIfo* cw = Make({{200, 400}}, len);
    QVERIFY(cw);
    auto* page = View<NmDrawAudio::WDrawAudioModiDilg>(cw, 900, 160);
    QVERIFY(page);
    // Taken from the view itself, since the page gives only part of its 900 columns to it.
    const int w = page->View()->width();
    QVERIFY(w > 500);
    // The smallest zoom at which the view holds the whole audio, but at least 300. The + 1 makes
    // up for the truncated division: at 800 columns, 10000 ms give 1250 + 1 = 1251, which shows
    // 10008 ms. For 1000 ms the result, 126, is raised to 300.
    const int fill = std::max(300, len * 100 / w + 1);
    QCOMPARE(page->ZoomOf(1.0), fill);
    // Audio this short is already whole in sight at the middle of the scale, so factor 0.5 may not
    // zoom out further than factor 1.
    QCOMPARE(page->ZoomOf(0.5), fill);
    QCOMPARE(page->ZoomOf(0.0), 300);
    // 30 is the slider's lower end, factor 1.
    page->ZoomSlider()->iSetValue(30);
    QCOMPARE(page->jZoom(), fill);
    QCOMPARE(page->View()->jZoom(), fill);
    QVERIFY(static_cast<int64_t>(page->View()->jZoom()) * w / 100 >= len);
  }
}

void AudioPageTest::pageWheelAccumulatesAndCtrlZooms() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 600000);
  QVERIFY(cw);
  auto* page = View<NmDrawAudio::WDrawAudioModiDilg>(cw, 900, 160);
  QVERIFY(page);
  page->View()->iSetBeginTime(100000);
  QCOMPARE(page->jBegin(), 100000);
  const int zoom = page->jZoom();
  Wheel(page, 40);
  Wheel(page, 40);
  // 40 + 40 = 80 is less than the 120 of a notch, so nothing scrolls yet; the rest is kept for the
  // next event.
  QCOMPARE(page->jBegin(), 100000);
  Wheel(page, 40);
  // The third 40 completes the notch. One notch upwards goes back 50 columns, at zoom / 100 ms
  // each.
  QCOMPARE(page->jBegin(), 100000 - static_cast<int>(zoom / 100.0 * 50));
  // Ctrl: three notches from 80 give 95 and the begin stays.
  page->ZoomSlider()->iSetValue(80);
  const int begin = page->jBegin();
  // 360 is three notches in one event.
  Wheel(page, 360, Qt::ControlModifier);
  // The three steps are taken at once with the size that fits 80, so 80 + 3 * 5 = 95; three
  // separate events would end at 98.
  QCOMPARE(page->ZoomSlider()->jValue(), 95);
  QCOMPARE(page->jZoom(), page->ZoomOf(NmDrawAudio::NmComm::TAudioZoomSlider::FactorOf(95)));
  QCOMPARE(page->View()->jZoom(), page->jZoom());
  QVERIFY(page->jBegin() == begin || page->jBegin() == page->View()->jBegin());
  // Ctrl only zooms: the view's begin must not move with it.
  QCOMPARE(page->View()->jBegin(), begin);
}

void AudioPageTest::pageScrollJoinsWhileScrolling() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 600000);
  QVERIFY(cw);
  auto* page = View<NmDrawAudio::WDrawAudioModiDilg>(cw, 900, 160);
  QVERIFY(page);
  page->View()->iSetBeginTime(100000);
  // The page's slots are called directly, so the test can hold the scrolling state for as long as
  // it needs.
  page->mDrawAuWave_sigScrollingStts(true);
  page->mAudioTimeScale_sigScroll(500);
  // The 500 ms are put aside while a scroll is running, and the view stays where it is.
  QCOMPARE(page->View()->jBegin(), 100000);
  page->mDrawAuWave_sigScrollingStts(false);
  page->mThumbnail_sigScrollBlck(300);
  // The next request takes the waiting 500 along: 100000 + 500 + 300. Nothing is lost, whether it
  // came from the time scale or the strip.
  QCOMPARE(page->View()->jBegin(), 100800);
  QCOMPARE(page->jBegin(), 100800);
  page->mAudioTimeScale_sigScroll(-800);
  // Exactly 800 back, which shows that the waiting amount was used up and isn't added again.
  QCOMPARE(page->View()->jBegin(), 100000);
}

void AudioPageTest::pageZoomButtonsAndScaleDrag() {
  CRecordingCwIfo* cw = Make({{2000, 4000}}, 600000);
  QVERIFY(cw);
  auto* page = View<NmDrawAudio::WDrawAudioModiDilg>(cw, 900, 160);
  QVERIFY(page);
  QToolButton *in = nullptr, *out = nullptr;
  // The two buttons are told apart by their tooltips, so a changed text makes the check below
  // fail.
  for (QToolButton* b : page->ZoomSlider()->findChildren<QToolButton*>()) {
    if (b->toolTip() == "Zoom In") in = b;
    if (b->toolTip() == "Zoom Out") out = b;
  }
  QVERIFY(in && out);
  page->ZoomSlider()->iSetValue(85);
  for (int want : {90, 98, 100}) {
    QTest::mouseClick(in, Qt::LeftButton);
    QCOMPARE(page->ZoomSlider()->jValue(), want);
    // Each click has to reach the view as well, not just move the slider.
    QCOMPARE(page->View()->jZoom(), page->ZoomOf(NmDrawAudio::NmComm::TAudioZoomSlider::FactorOf(want)));
  }
  // At 100 the factor is 0, which gives the lowest zoom, 300.
  QCOMPARE(page->View()->jZoom(), 300);
  for (int want : {92, 84, 79}) {
    QTest::mouseClick(out, Qt::LeftButton);
    QCOMPARE(page->ZoomSlider()->jValue(), want);
  }
  // Dragging the time scale 50 columns to the left scrolls 50 columns of time on.
  page->View()->iSetBeginTime(100000);
  // The zoom left by the clicks, at slider value 79. The expected distance is worked out from it
  // and not from a fixed number.
  const int zoom = page->View()->jZoom();
  QWidget* scale = page->TimeScale();
  QTest::mousePress(scale, Qt::LeftButton, Qt::NoModifier, QPoint(400, 8));
  QMouseEvent move(QEvent::MouseMove, QPointF(350, 8), scale->mapToGlobal(QPoint(350, 8)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(scale, &move);
  QTest::mouseRelease(scale, Qt::LeftButton, Qt::NoModifier, QPoint(350, 8));
  // 50 columns at zoom / 100 ms each; moving the scale to the left brings later times in.
  QCOMPARE(page->View()->jBegin(), 100000 + 50 * zoom / 100);
  QCOMPARE(page->jBegin(), page->View()->jBegin());
}

// ---- pictures to look at ----

void AudioPageTest::screenshots() {
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  // Speech-like bursts inside the dialogues, for the eye.
  NmFakeAudio::SFakePcm pcm;
  pcm.rate = 8000;
  pcm.channels = 1;
  pcm.bits = 16;
  pcm.frames = 8000 * 60;
  pcm.sample = [](int64_t f, int) {
    // At 8000 frames a second, 8 frames make one ms.
    const int ms = static_cast<int>(f / 8);
    static const int spans[][2] = {{1000, 3000}, {3500, 6000}, {6000, 8200}, {9000, 12500}, {14000, 15500}, {17000, 19000}};
    // The bursts use the dialogue times given to Make below and stay 100 ms inside each end, so
    // the pictures show a quiet edge at both bounds.
    for (const auto& s : spans)
      if (ms >= s[0] + 100 && ms < s[1] - 100) {
        // The loudness swings between 0.3 and 0.9, so the peaks stay within 18000 and fit into 16
        // bits.
        const double env = 0.3 + 0.6 * std::fabs(std::sin((ms - s[0]) / 180.0));
        return static_cast<int>(env * 20000 * std::sin(f * 0.31) * std::sin(f * 0.013));
      }
    // A faint tone of 200 outside the bursts, so that the wave there isn't perfectly flat.
    return static_cast<int>(200 * std::sin(f * 0.7));
  };
  // Emptied first on purpose: reset with a new seam would build that one before destroying the
  // old, and two seams would exist at the same time.
  m_pSeam.reset();
  m_pSeam.reset(new NmFakeAudio::CFakeDecoderSeam(pcm));
  CRecordingCwIfo* cw = Make({{1000, 3000}, {3500, 6000}, {6000, 8200}, {9000, 12500}, {14000, 15500}, {17000, 19000}},
                             60000, {8600, 16000});
  QVERIFY(cw);
  // The pages are made after the seam was changed, so their samplers get the bursts.
  NmDrawAudio::WDrawAudioModiBase* pages[3] = {View<NmDrawAudio::WDrawAudioModiDilgPlain>(cw, 900, 180),
                                               View<NmDrawAudio::WDrawAudioModiDilg>(cw, 900, 180),
                                               View<NmDrawAudio::WDrawAudioModiPrgp>(cw, 900, 180)};
  const char* names[3] = {"audio_plain.png", "audio_dialogue.png", "audio_paragraph.png"};
  // One position for each page, in the same order as pages and names: a dialogue for the first
  // two, a delimiter for the paragraph page.
  const SActvPos actv[3] = {Pos(kActvPos_Dilg, 1, 3500, 6000), Pos(kActvPos_Dilg, 3, 9000, 12500), Pos(kActvPos_Dlmt, 0, 8600)};
  for (int k = 0; k < 3; ++k) {
    QVERIFY(pages[k]);
    pages[k]->iSetActvPos(&actv[k]);
    QApplication::processEvents();
    // grab renders the page with its child widgets, so slider, scale, waveform and strip are in
    // one picture.
    const QPixmap pix = pages[k]->grab();
    QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + names[k]));
  }
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is there
// because a Q_OBJECT class defined in a .cpp file has no header to be processed.
QTEST_MAIN(AudioPageTest)
#include "AudioPageTest.moc"
