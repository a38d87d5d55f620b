// Shows the imitation frame with the in-memory courseware open on a real X server (fake audio
// objects, scripted prompts) and keeps the server's picture of it in the file given as the
// argument, to be looked at by eye. Fails when the picture is missing or blank.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <set>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/tests/ScriptedPrompt.h"
#include "playback/tests/support/FakeImitAudio.h"
#include "study/TLrnModeImitateV3.h"
#include "study/tests/support/FakeCwText.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: imitate_frame_screenshot <file.png>\n");
    return 2;
  }
  NmAppBase::InitGlobalHotKey();
  NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/");
  NmTest::CScriptedPrompt prompt;
  NmPlayTest::CFakeImitAudio audio;
  audio.decoderFormat.lengthMs = 400000;
  NmStudyTest::FakeCwText cw;
  cw.SetLevel(3, 1, 4);
  cw.getIntfPriv()->iSetLrnPos(NmLrnMode::kLrnMode_Imit, 4000);

  QWidget page;
  page.setWindowTitle(QStringLiteral("imitation frame"));
  page.resize(1000, 700);
  NmLrnMode::ILrnModeFrame* frame = NmLrnMode::CreateLrnModeFrame(NmLrnMode::kLrnMode_Imit, &page);
  frame->resize(1000, 700);
  frame->iSetCw(&cw);
  page.show();
  if (!QTest::qWaitForWindowExposed(&page)) {
    std::fprintf(stderr, "window not exposed\n");
    return 1;
  }
  frame->iActivate();
  QTest::qWait(400);

  const QPixmap shot = page.screen()->grabWindow(page.winId());
  const QString path = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (shot.isNull() || !shot.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  const QImage img = shot.toImage().convertToFormat(QImage::Format_RGB32);
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4) colours.insert(img.pixel(x, y));
  std::printf("wrote %s (%dx%d), %zu colours\n", qPrintable(path), img.width(), img.height(), colours.size());
  frame->iDeActivate();
  delete frame;
  return colours.size() > 8 ? 0 : 1;
}
