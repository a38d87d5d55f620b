// Shows the group film and the group song wizard on a real X server, fills them as a learner
// would, runs each once into the library, and keeps a picture of every page as
// <folder>/groupfilm-<page>.png and <folder>/groupsong-<page>.png, to be looked at by eye. Fails
// when a page cannot be reached, a run fails, a picture is missing, or a picture is blank.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "base/AppDirs.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WGroup2SubsWizard.h"
#include "creation/WWizardGroupMusic.h"
#include "creation/tests/CreationRunSupport.h"
#include "creation/tests/FilmWizardSupport.h"
#include "creation/tests/PageShot.h"
#include "outside/testmedia/TestMedia.h"

using namespace NmCwCreate;
using namespace NmCreationTest;

namespace {

// The folder given at build time, the source of the banner picture that main copies into the
// temporary program folder.
const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);
// Failures are counted and the tour goes on, so one bad page does not cost the pictures of the
// later ones. The exit code is taken from this count at the end.
int g_Failures = 0;

// Also handed to CFilmPrompt as its way of reporting, so trouble with a prompt raises the same
// count.
void Fail(const std::string& m) {
  std::fprintf(stderr, "FAIL: %s\n", m.c_str());
  ++g_Failures;
}

void Expect(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A picture of the wizard as it stands; blank or smaller than the wizard's minimum counts as a failure.
void Save(QWizard& w, const QString& folder, const QString& name) {
  if (!NmCreationTest::SavePage(w, folder + "/" + name + ".png", QSize(600, 480))) ++g_Failures;
}

// From the group conversion page: Start, a picture while converting, and the conclusion.
void RunAndShoot(NwCommon::WWizardGroupBase& w, const QString& folder, const QString& prefix) {
  NmConvert::VPageConvertGroup* page = w.ConvertGroupPage();
  // Read before Start, because a successful run moves the wizard on by itself and the conclusion
  // must then be at id + 1.
  const int id = w.currentId();
  Save(w, folder, prefix + "-convert");
  // The spy has to exist before the click, or a state change sent during the click would be lost
  // and the counts below would be one short.
  QSignalSpy state(page, &NmConvert::VPageConvertBase::sigConvertingStateChanged);
  page->StartButton()->click();
  // The first state change marks the beginning of the run and the second its end. If none comes
  // within 5 s the picture is skipped, and the wait for the second decides.
  if (QTest::qWaitFor([&] { return state.count() >= 1; }, 5000)) Save(w, folder, prefix + "-converting");
  Expect(QTest::qWaitFor([&] { return state.count() >= 2; }, 120000), "run did not end");
  // The count is tested first because last() must not be called on an empty spy.
  Expect(state.count() >= 2 && state.last().at(0).value<EuConvertStatus>() == kConvStts_Finished, "run failed");
  Expect(w.currentId() == id + 1, "conclusion not reached");
  Save(w, folder, prefix + "-conclusion");
}

// Three films with two target files and one native file bring every pairing onto the grouping
// page: Episode 1 has both, Episode 2 only a target file, Episode 3 nothing.
void GroupFilm(const SProgramFolder& p, const QString& src, const QString& folder) {
  NmFilmTest::CFilmPrompt prompt(Fail);
  const QString tone = QString::fromStdString(NmTestMedia::ToneWav());
  QStringList media, trgt, natv;
  for (const char* base : {"Episode 1", "Episode 2", "Episode 3"}) media << src + "/" + base + ".avi";
  // The films are copies of a WAV tone under an .avi name, so the file name does not tell what the
  // content is.
  for (const QString& m : media) Expect(QFile::copy(tone, m), "media copy");
  trgt << src + "/Episode 1.ru.srt" << src + "/Episode 2.ru.srt";
  natv << src + "/Episode 1.de.srt";
  for (const QString& f : trgt) {
    Expect(WriteSrt(f, FilmCues(1, false), "windows-1251"), "target subtitles");
    // The prompt finds a charset by the full path, so the key must be the very string later given
    // to the input list.
    prompt.m_Charsets[f] = "windows-1251";
  }
  Expect(WriteSrt(natv[0], FilmCues(1, true), "UTF-8"), "native subtitles");
  prompt.m_Charsets[natv[0]] = "UTF-8";

  NwGroup2Subs::WGroup2SubsWizard w;
  w.show();
  Expect(QTest::qWaitForWindowExposed(&w), "group film wizard not shown");
  Save(w, folder, "groupfilm-intro");
  w.next();
  Expect(w.currentId() == 1, "input page not reached");
  Save(w, folder, "groupfilm-input-empty");
  w.InputPage()->MediaInput()->oAddFileList(media);
  w.InputPage()->TrgtInput()->oAddFileList(trgt);
  // The second target file is put into the native list as well, to get a picture of the clash
  // between the two lists.
  w.InputPage()->NatvInput()->oAddFileList(natv + QStringList{trgt[1]});
  Save(w, folder, "groupfilm-input-samefile");
  // Row 1 holds the shared file, below "Episode 1.de.srt". It must go before next(), since the
  // page does not let the learner on while a file is in both lists.
  w.InputPage()->NatvInput()->List()->setCurrentRow(1);
  w.InputPage()->NatvInput()->RemoveButton()->click();
  Save(w, folder, "groupfilm-input");
  w.next();
  Expect(w.currentId() == 2, "grouping page not reached");
  w.GroupingPage()->MtrlList()->setCurrentRow(1);
  Save(w, folder, "groupfilm-grouping");
  w.next();
  Expect(w.currentId() == 3, "output place page not reached");
  Save(w, folder, "groupfilm-outdir");
  // This also leaves the output page, and RunAndShoot depends on that: it takes the current page
  // as the conversion page.
  Expect(ChooseLibraryAndGoOn(w, p.lib), "library not chosen");
  RunAndShoot(w, folder, "groupfilm");
}

// This wizard has no intro page, so its ids are one lower than in the film wizard: input 0,
// grouping 1, output place 2. Only the first song gets lyrics, which leaves the second unpaired.
void GroupSong(const SProgramFolder& p, const QString& src, const QString& folder) {
  NmFilmTest::CFilmPrompt prompt(Fail);
  const QStringList music{src + "/Song one.mp3", src + "/Song two.mp3"};
  for (const QString& m : music) Expect(MakeSongMp3(m, 3), "song");
  const QString lrc = src + "/Song one.lrc";
  Expect(WriteLrc(lrc, FilmCues(1, false)), "lyrics");
  prompt.m_Charsets[lrc] = "UTF-8";

  NwGroupMusic::WWizardGroupMusic w;
  w.show();
  Expect(QTest::qWaitForWindowExposed(&w), "group song wizard not shown");
  Save(w, folder, "groupsong-input-empty");
  w.InputPage()->MusicInput()->oAddFileList(music);
  w.InputPage()->LyricsInput()->oAddFileList({lrc});
  Save(w, folder, "groupsong-input");
  w.next();
  Expect(w.currentId() == 1, "grouping page not reached");
  w.GroupingPage()->MtrlList()->setCurrentRow(0);
  Save(w, folder, "groupsong-grouping");
  w.next();
  Expect(w.currentId() == 2, "output place page not reached");
  Save(w, folder, "groupsong-outdir");
  Expect(ChooseLibraryAndGoOn(w, p.lib), "library not chosen");
  RunAndShoot(w, folder, "groupsong");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: creation_group_wizard_screenshots <folder>\n");
    // Exit code 2 means that the tour could not start, 1 that it ran with failures.
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir tmp;
  SProgramFolder p;
  // The order matters: the temporary folder is known to be valid before its path is used to set up
  // the program folder.
  if (!tmp.isValid() || !QDir().mkpath(folder) || !SetUpProgramFolder(tmp.path(), &p)) return 2;
  // The banner comes from the program's images folder.
  QDir().mkpath(GetImagesDir());
  QFile::copy(kApp + "/images/banner.png", GetImagesDir() + "banner.png");
  // Every path reports 2^40 bytes free, so a full disk on the machine cannot change what the
  // output page shows or allows.
  NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
  QDir().mkpath(p.src + "/film");
  QDir().mkpath(p.src + "/song");
  GroupFilm(p, p.src + "/film", folder);
  GroupSong(p, p.src + "/song", folder);
  NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr);
  std::printf("%d failure(s)\n", g_Failures);
  return g_Failures ? 1 : 0;
}
