// The creation page drawn by a real X server with the program's icons: launcher.png and, scrolled
// to its tools, launcher-tools.png in the folder named first.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "base/AppDirs.h"
#include "creation/IWCwCreate.h"
#include "creation/tests/PageShot.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QTemporaryDir appDir;
  NmAppBase::SetAppDirs(appDir.path());
  QDir().mkpath(GetImagesDir());
  const QDir built(QStringLiteral(TELLIMOR_APP_DIR "/images"));
  for (const QString& png : built.entryList({"*.png"}, QDir::Files)) QFile::copy(built.filePath(png), GetImagesDir() + png);

  std::unique_ptr<NmCwCreate::IWCwCreate> page(NmCwCreate::CreateMtrlCreateMain(nullptr));
  if (!page) return 1;
  page->resize(860, 720);
  page->show();
  if (!QTest::qWaitForWindowExposed(page.get())) return 1;
  bool ok = true;
  const auto save = [&](const char* name) { ok = NmCreationTest::SavePage(*page, out + "/" + name) && ok; };
  save("launcher.png");
  // The tools below the creation entries.
  if (auto* scroll = page->findChild<QScrollArea*>()) {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    save("launcher-tools.png");
  }
  return ok ? 0 : 1;
}
