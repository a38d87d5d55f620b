// Draws both button rows and both strips over the in-memory courseware on a real X server and
// keeps the pictures in the folder given as the argument, to be looked at by eye. Fails when a
// picture is missing or the server's copy of the strips lacks the dialogue marks.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "playback/EnPlayStts.h"
#include "study/VPlayBttnDilg.h"
#include "study/VPlayBttnTime.h"
#include "study/WThumbnailLrnDilg.h"
#include "study/WThumbnailLrnTime.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCw;
using namespace NmPlayCw::NmThumbnail;

namespace {

// Puts both button rows and both strips on one page, brings them into a playing state and saves a
// picture of each widget, then one of the window as the screen shows it. That last picture is
// searched for the dialogue and delimiter colours. The exit code is 2 without a folder argument, 1
// when the window is not exposed, a picture cannot be written or a colour is absent, and 0
// otherwise.
bool Save(const QPixmap& pix, const QString& path) {
  if (pix.isNull() || !pix.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("wrote %s (%dx%d)\n", qPrintable(path), pix.width(), pix.height());
  return true;
}

// Compares the red, green and blue bits exactly and ignores alpha. A pixel blended with its
// neighbours does not count.
int CountColour(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: study_screenshots <folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  NmAppBase::InitGlobalHotKey();
  NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/");

  NmStudyTest::FakeCw cw;
  cw.SetPrgpEnds({150000, 300000, 600000});
  // Dialogues begin every 6 s and last 3, 4 and 5 s in turn: 320000-323000, 326000-330000,
  // 332000-337000. At least 1 s of gap stays between them, and all lie in the third paragraph.
  for (int i = 0; i < 40; ++i) cw.AddDilg(320000 + i * 6000, 323000 + i * 6000 + (i % 3) * 1000);
  // The rule and the courseware are declared before the page, so they are destroyed after the
  // widgets that were given their addresses.
  NmStudyTest::FakeRuleSmpl rule;
  rule.iSetPrgpMode(true);

  QWidget page;
  page.setWindowTitle(QStringLiteral("study widgets"));
  QVBoxLayout* layout = new QVBoxLayout(&page);
  layout->addWidget(new QLabel(QStringLiteral("Dialogue row and strip"), &page));
  VPlayBttnDilg* dilgRow = new VPlayBttnDilg(&page);
  WThumbnailLrnDilg* dilgStrip = new WThumbnailLrnDilg(&page);
  layout->addWidget(dilgRow);
  layout->addWidget(dilgStrip);
  layout->addWidget(new QLabel(QStringLiteral("Time row and strip"), &page));
  VPlayBttnTime* timeRow = new VPlayBttnTime(&page);
  WThumbnailLrnTime* timeStrip = new WThumbnailLrnTime(&page);
  layout->addWidget(timeRow);
  layout->addWidget(timeStrip);
  for (WThumbnailLrnBase* s : {static_cast<WThumbnailLrnBase*>(dilgStrip), static_cast<WThumbnailLrnBase*>(timeStrip)})
    s->setFixedSize(900, 24);
  for (VPlayBttnBase* r : {static_cast<VPlayBttnBase*>(dilgRow), static_cast<VPlayBttnBase*>(timeRow)}) {
    r->iSetPrgpCount(3);
    r->iSetPlayRule(&rule);
    r->iSetPlayStts(kPlayStts_Stopped);
    r->iSetPlayStts(kPlayStts_Playing);
    // The middle one of three paragraphs, so there is one to jump to on either side.
    r->iSetCurPrgp(1);
  }
  page.show();
  if (!QTest::qWaitForWindowExposed(&page)) {
    std::fprintf(stderr, "window not exposed\n");
    return 1;
  }
  dilgStrip->iSetCw(&cw);
  timeStrip->iSetCw(&cw);
  dilgStrip->iOpenCw();
  timeStrip->iOpenCw();
  // The dialogue strip takes a dialogue index, the time strip a position in milliseconds.
  dilgStrip->iSetPlayMark(4);
  timeStrip->iSetPlayMark(330000);
  // At 900 pixels for 600000 ms, x 600 stands for 400000 ms. The wait below lets the strips
  // repaint before they are grabbed.
  QTest::mouseMove(timeStrip, QPoint(600, 12));
  QTest::qWait(300);

  bool ok = true;
  // Save stands to the left of && so that it still runs after an earlier failure and as many
  // pictures as possible are written.
  ok = Save(dilgRow->grab(), out + "/row_dilg.png") && ok;
  ok = Save(timeRow->grab(), out + "/row_time.png") && ok;
  ok = Save(dilgStrip->grab(), out + "/strip_dilg.png") && ok;
  ok = Save(timeStrip->grab(), out + "/strip_time.png") && ok;
  // What the X server shows of the whole page.
  const QPixmap screen = page.screen()->grabWindow(page.winId());
  ok = Save(screen, out + "/study_widgets.png") && ok;
  const QImage shown = screen.toImage().convertToFormat(QImage::Format_RGB32);
  const int marks = CountColour(shown, qRgb(173, 207, 232));
  const int delimiters = CountColour(shown, qRgb(73, 140, 211));
  std::printf("dialogue-mark pixels %d, delimiter pixels %d\n", marks, delimiters);
  if (marks == 0 || delimiters == 0) {
    std::fprintf(stderr, "the server's picture lacks the strips' marks\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
