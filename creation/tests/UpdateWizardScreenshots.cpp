// Shows the update wizard on a real X server over the real courseware manager, fills it as a
// learner would, runs it once with an updater that fails one courseware and once without, and
// keeps a picture of every page as <folder>/update-<page>.png. Fails when a page cannot be
// reached, a picture is missing, or a picture is blank.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "base/CFilesAside.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageUpdateConvert.h"
#include "creation/VPageUpdateInput.h"
#include "creation/WWizardUpdate.h"
#include "creation/tests/CreationRunSupport.h"
#include "creation/tests/PageShot.h"
#include "manager/tests/StavikTestSupport.h"

using namespace NmCwCreate;
using NmCwCreate::NwUpdate::VPageUpdateConvert;

namespace {

int g_Failures = 0;

void Fail(const std::string& m) {
  std::fprintf(stderr, "FAIL: %s\n", m.c_str());
  ++g_Failures;
}

void Expect(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A picture of the wizard as it stands; blank or smaller than the wizard's minimum counts as a failure.
void Save(QWizard& w, const QString& folder, const QString& name) {
  if (!NmCreationTest::SavePage(w, folder + "/update-" + name + ".png", QSize(600, 450))) ++g_Failures;
}

bool Write(const QString& path, const QByteArray& bytes) {
  return QDir().mkpath(QFileInfo(path).path()) && StavikTest::WriteFile(path, bytes);
}

bool RunToEnd(VPageUpdateConvert* page) {
  page->StartButton()->click();
  return QTest::qWaitFor([page] { return !page->Timer()->isActive() && page->RunState() == 6; }, 30000);
}

// Intro, input, output place and conversion page, filled; the run fails for the names given.
void Shoot(const NmCreationTest::SProgramFolder& p, const QString& old, const QString& folder, bool failing) {
  const QString failName = failing ? "lesson2" : QString();
  NwUpdate::VPageUpdateConvert::Updater previous =
      VPageUpdateConvert::SetUpdater([failName](const QString&, const QString& dst, QString* err) {
        const QString name = QFileInfo(NmUtils::CFilesAside::OwnPath(dst + ".mt1")).completeBaseName();
        if (name == failName) {
          *err = "Cannot read the old courseware " + name + "!";
          return -1;
        }
        return StavikTest::MakeCw(dst, {StavikTest::HashOf(name.size()), name, {}, {}, true}) ? 0 : -1;
      });
  NmTest::CScriptedPrompt prompt([](const std::string& m) { Fail(m); });
  NwUpdate::WWizardUpdate w;
  w.resize(640, 480);
  w.show();
  if (!failing) Save(w, folder, "intro");
  w.next();
  prompt.QueueFile(old);
  w.InputPage()->AddDirButton()->click();
  prompt.QueueFile(p.app + "/empty");
  w.InputPage()->AddDirButton()->click();
  prompt.QueueFiles({old + "/extra/lesson9.mf2"});
  w.InputPage()->AddMtrlButton()->click();
  if (!failing) Save(w, folder, "input");
  w.next();
  NmCommon::VPageSelOutDir* out = w.OutDirPage();
  Expect(w.currentPage() == out && out->ListLib(), "output place page");
  if (out->ListLib()) out->ListLib()->iSetSelLibDir(p.lib);
  if (!failing) Save(w, folder, "outdir");
  w.next();
  Expect(w.currentId() == 3, "conversion page");
  if (!failing) Save(w, folder, "convert");
  Expect(RunToEnd(w.ConvertPage()), "run did not end");
  if (failing) {
    Expect(w.currentId() == 3, "a failed run left the conversion page");
    Save(w, folder, "convert-failed");
  } else {
    Expect(w.currentId() == 4, "conclusion not reached");
    Save(w, folder, "conclusion");
  }
  VPageUpdateConvert::SetUpdater(previous);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  QTemporaryDir tmp;
  NmCreationTest::SProgramFolder p;
  if (!NmCreationTest::SetUpProgramFolder(tmp.path(), &p)) return 1;
  NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
  const QString old = tmp.path() + "/old courseware";
  for (const QString& f : {QString("unit1/lesson1"), QString("unit1/lesson2"), QString("unit2/lesson3"),
                           QString("lesson4"), QString("extra/lesson9")})
    Expect(Write(old + "/" + f + ".mf2", "v2") && Write(old + "/" + f + ".ogg", "audio"), "old courseware");
  QDir().mkpath(tmp.path() + "/empty");
  Shoot(p, old, folder, true);
  // The second run starts from an empty library again, so that it meets no overwrite question.
  QDir lib(p.lib);
  for (const QString& e : lib.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    if (e != "Kept") QFileInfo(lib.filePath(e)).isDir() ? QDir(lib.filePath(e)).removeRecursively() : QFile::remove(lib.filePath(e));
  Shoot(p, old, folder, false);
  return g_Failures == 0 ? 0 : 1;
}
