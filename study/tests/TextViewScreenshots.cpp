// Draws both study text views over the in-memory courseware on a real X server and keeps the
// pictures in the folder given as the argument, to be looked at by eye. Fails when a picture is
// missing or holds none of the mark colour where a played row is shown.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "base/HotKeyTable.h"
#include "shell/DiffColor.h"
#include "study/StudyDraw.h"
#include "study/WDrawCwLrn.h"
#include "study/tests/support/FakeCwText.h"

namespace {

// Grabs the widget into a pixmap, writes it to the path and counts its strongly blue pixels. On
// failure the count is left untouched, so it means something only after a true result.
bool Save(QWidget& w, const QString& path, int* blueish) {
  const QPixmap pix = w.grab();
  if (pix.isNull() || !pix.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  const QImage img = pix.toImage();
  *blueish = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c(img.pixel(x, y));
      // Pure blue (0, 0, 255) passes; white fails on red and green and black fails on blue, so
      // background and plain text are not counted.
      if (c.blue() > 200 && c.red() < 120 && c.green() < 120) ++*blueish;
    }
  std::printf("wrote %s (%dx%d, %d blue pixels)\n", qPrintable(path), pix.width(), pix.height(), *blueish);
  return true;
}

void Fill(NmStudyTest::FakeCwText& cw) {
  // Entry 4 is empty in both languages, so dialogues 4, 10 and 16 carry no text; dialogue 4 gets a
  // bitmap further down.
  static const char* const kTrgt[] = {"Guten Morgen, wie geht es dir?", "Danke, gut. Und dir?",
                                      "Ich habe heute viel zu tun, aber am Abend gehe ich ins Kino.",
                                      "Welchen Film?", "", "Einen alten Film mit Untertiteln."};
  static const char* const kNatv[] = {"Good morning, how are you?", "Fine, thanks. And you?",
                                      "I have a lot to do today, but tonight I am going to the cinema.",
                                      "Which film?", "", "An old film with subtitles."};
  cw.ClearDilgs();
  for (int i = 0; i < 18; ++i) cw.AddDilg(i * 4000, i * 4000 + 3000, kTrgt[i % 6], kNatv[i % 6]);
  // The first two ends fall into the gap behind a dialogue: dialogue 5 ends at 23000, the
  // paragraph at 23500, dialogue 6 starts at 24000. The last end equals the audio length.
  cw.SetPrgpEnds({5 * 4000 + 3500, 11 * 4000 + 3500, 90000});
  cw.SetAudioLenMs(90000);
  cw.SetBitmap(1, 4, 180, 30);
  for (int i = 0; i < 18; ++i) {
    cw.SetLevel(1, i, i % 4);
    cw.SetLevel(2, i, i % 6);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Checked after QApplication is built, because that takes the options Qt knows itself, such as
  // -platform, out of argc and argv.
  if (argc < 2) {
    std::fprintf(stderr, "usage: textview_screenshots <folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  NmAppBase::InitGlobalHotKey();
  InitDiffColorTable(6);
  UiDrawCw::SetStudyDictSource([]() -> NiDll::NiDict::IDict* { return nullptr; });

  NmStudyTest::FakeCwText cw;
  Fill(cw);
  bool ok = true;
  int blue = 0;

  UiDrawCw::WDrawCwLrnDilg dilg(kDilgDiff_Ls, nullptr);
  dilg.setWindowTitle(QStringLiteral("listen text view"));
  dilg.resize(900, 560);
  dilg.show();
  // The wait stands left of && so that it still runs when an earlier step has failed.
  ok = QTest::qWaitForWindowExposed(&dilg) && ok;
  dilg.iSetCw(&cw);
  dilg.iSetDrawSetting(cw.Setting().Listen().getIntfDrawDilg());
  dilg.SetShowLevelMarks(false, true);
  dilg.iSetPlayDilgIndx(3);
  QTest::qWait(100);
  ok = Save(dilg, out + QStringLiteral("/textview_listen.png"), &blue) && ok;
  ok = ok && blue > 0;  // the position column's mark

  UiDrawCw::WDrawCwLrnTime time(nullptr);
  time.setWindowTitle(QStringLiteral("extension text view"));
  time.resize(900, 560);
  time.show();
  ok = QTest::qWaitForWindowExposed(&time) && ok;
  time.iSetCw(&cw);
  time.iSetDrawSetting(cw.Setting().Extn().getIntfDrawDilg());
  NmGlblDef::SDrawPos pos;
  pos.Kind = NmGlblDef::kEvtPos_OnEvt;
  // Dialogue 4 lasts from 16000 to 19000 ms, so the 17500 below lies inside it and agrees with the
  // event named here.
  pos.EvtIndx = cw.getIntfEvt()->iGetDilgEvtIndx(4);
  pos.Ms = 17500;
  time.iSetPlayPos(pos);
  QTest::qWait(100);
  ok = Save(time, out + QStringLiteral("/textview_extension.png"), &blue) && ok;
  ok = ok && blue > 0;
  return ok ? 0 : 1;
}
