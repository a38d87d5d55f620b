// Shows the film and the song wizard on a real X server, fills them as a learner would, runs
// each once, and keeps a picture of every page as <folder>/<wizard>-<page>.png, to be looked at
// by eye. Fails when a page cannot be reached, a picture is missing, or a picture is blank.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "StavikIntf.h"
#include "base/AppDirs.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WSingle2SubsWizard.h"
#include "creation/WWizardSingleBase.h"
#include "creation/WWizardSnglMusic.h"
#include "creation/tests/FilmWizardSupport.h"
#include "creation/tests/PageShot.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;

namespace {

const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);
// Expect does not stop the run, so one broken step can raise this count several times as later
// steps fail too.
int g_Failures = 0;

void Fail(const std::string& m) {
  std::fprintf(stderr, "FAIL: %s\n", m.c_str());
  ++g_Failures;
}

// A picture of the wizard as it stands; blank or smaller than the wizard's minimum counts as a failure.
void Save(QWizard& w, const QString& folder, const QString& name) {
  // SavePage answers false for a bad picture, and this adds to the same count as Fail, so either
  // one makes the program exit with 1.
  if (!NmCreationTest::SavePage(w, folder + "/" + name + ".png", QSize(600, 450))) ++g_Failures;
}

void Expect(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// From the conversion page: Start, a picture while converting, and the conclusion.
void RunAndShoot(QWizard& w, NmConvert::VPageConvertSingle* page, const QString& folder, const QString& prefix) {
  Save(w, folder, prefix + "-convert");
  // The spy is connected before Start is clicked, because a state change sent during the click
  // would otherwise be missed and the counts below would be one short.
  QSignalSpy state(page, &NmConvert::VPageConvertBase::sigConvertingStateChanged);
  page->StartButton()->click();
  // The first state change is taken as the start and the second as the end. If none comes within 5
  // seconds there is no picture of the running state, and the wait for the second change still
  // decides whether the run failed.
  if (QTest::qWaitFor([&] { return state.count() >= 1; }, 5000)) Save(w, folder, prefix + "-converting");
  Expect(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000), "run did not end");
  // The count is tested first because last() on an empty spy is invalid; the order of the two
  // operands matters.
  Expect(state.count() >= 2 && state.last().at(0).value<EuConvertStatus>() == kConvStts_Finished, "run failed");
  // No next() is called here: the wizard has to move from page 3 to page 4 by itself when the run
  // ends.
  Expect(w.currentId() == 4, "conclusion not reached");
  Save(w, folder, prefix + "-conclusion");
}

void FilmWizard(const QString& src, const QString& folder) {
  // Declared before the wizard so that it outlives it, since locals are destroyed in reverse
  // order.
  NmFilmTest::CFilmPrompt prompt(Fail);
  const QString mkv = QString::fromStdString(NmTestMedia::TwoTrackMkv());
  const QString trgt = src + "/film.ru.srt", natv = src + "/film.en.srt";
  Expect(NmFilmTest::WriteSrt(trgt, "windows-1251", NmFilmTest::RussianCues()), "target subtitles");
  Expect(NmFilmTest::WriteSrt(natv, "UTF-8", {"Hello, how are you?", "Fine, thanks.", "Let us go to the cinema.",
                                             "Eat some more of these soft rolls.", "Goodbye!"}),
         "native subtitles");
  prompt.m_Track = 1;
  // Each path is paired with the encoding its file was written in above. A change to one of the
  // WriteSrt calls needs the same change here.
  prompt.m_Charsets = {{trgt, "windows-1251"}, {natv, "UTF-8"}};
  NwSngl2SubsV4::WSingle2SubsWizard w;
  w.show();
  Expect(QTest::qWaitForWindowExposed(&w), "film wizard not shown");
  Save(w, folder, "film-input-empty");
  // Only the film's result is checked, with 0 meaning accepted; a refused subtitle file would show
  // up in the picture or in a later step.
  Expect(w.InputPage()->MediaInput()->oInputOneFile(mkv) == 0, "film not accepted");
  w.InputPage()->TrgtInput()->oInputOneFile(trgt);
  w.InputPage()->NatvInput()->oInputOneFile(natv);
  Save(w, folder, "film-input");
  w.next();
  // QWizard::next() stays where it is when the current page does not validate, so the id is
  // checked after each step. Pages are numbered in order: 1 name, 2 output place, 3 conversion, 4
  // conclusion.
  Expect(w.currentId() == 1, "name page not reached");
  Save(w, folder, "film-name");
  w.next();
  Expect(w.currentId() == 2, "output place page not reached");
  Save(w, folder, "film-outdir");
  w.next();
  Expect(w.currentId() == 3, "conversion page not reached");
  RunAndShoot(w, w.ConvertSinglePage(), folder, "film");
}

void SongWizard(const QString& src, const QString& folder) {
  NmFilmTest::CFilmPrompt prompt(Fail);
  const QString mp3 = QString::fromStdString(NmTestMedia::StereoMp3());
  const QString lrc = src + "/stereo10s.lrc";
  QFile f(lrc);
  // The write is tried only when the open succeeded, and it must return more than 0 because
  // QFile::write gives -1 on an error.
  Expect(f.open(QIODevice::WriteOnly) &&
             f.write("[ti:Two tones]\r\n[00:01.00]First line of the song\r\n[00:04.50]Second line\r\n"
                     "[00:07.00]The last line\r\n") > 0,
         "lyrics");
  // Closing flushes the buffered text to disk; the wizard opens the file by its path and could
  // otherwise find it empty.
  f.close();
  prompt.m_Charsets = {{lrc, "UTF-8"}};
  NwSnglMusic::WWizardSnglMusic w;
  w.show();
  Expect(QTest::qWaitForWindowExposed(&w), "song wizard not shown");
  Expect(w.InputPage()->MediaInput()->oInputOneFile(mp3) == 0, "song not accepted");
  w.InputPage()->LyricsInput()->oInputOneFile(lrc);
  Save(w, folder, "song-input");
  w.next();
  Expect(w.currentId() == 1, "name page not reached");
  Save(w, folder, "song-name");
  w.next();
  Expect(w.currentId() == 2, "output place page not reached");
  Save(w, folder, "song-outdir");
  w.next();
  Expect(w.currentId() == 3, "conversion page not reached");
  RunAndShoot(w, w.ConvertSinglePage(), folder, "song");
}

// The name page of the single wizard base over a VobSub record: one subtitle row, no native row.
void VobSubNamePage(const QString& folder) {
  NmFilmTest::CFilmPrompt prompt(Fail);
  // The wizard below is handed the address of this record, so the record is declared first and
  // outlives it.
  NsRawSttf::CRawSttfSingleVobsub rec;
  rec.SetIdxFile("/films/Film one.idx");
  rec.SetMedia("/films/Film one.mkv");
  rec.SetLangIdx(0, 1);
  rec.SetDefaultMtrlName();
  struct CWizard : NwCommon::WWizardSingleBase {
    CWizard() : WWizardSingleBase(nullptr) {
      // Every page the base made must be added, or it shows as a plain child.
      addPage(NamePage());
      // addPage returns the id it gave the page, and the base class member has to hold that id.
      // Adding the pages in another order changes the ids.
      m_nSelAudioPageId = addPage(AudioPage());
      addPage(OutDirPage());
      addPage(ConvertSinglePage());
      addPage(ConclusionPage());
      setWindowTitle("VobSub");
      NamePage()->setTitle("Create one courseware from a VobSub subtitle");
    }
  } w;
  w.NamePage()->SetRawStffSngl(&rec);
  w.show();
  Expect(QTest::qWaitForWindowExposed(&w), "single wizard not shown");
  // restart() goes back to the start page and initializes it again, now with the record in place,
  // so the picture shows the record's rows.
  w.restart();
  Save(w, folder, "single-name-vobsub");
}

}  // namespace

// Exit code 2 means that the setup failed and no page was tried, 1 that at least one check failed,
// and 0 that none did.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: creation_wizard_screenshots <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir tmp;
  StavikTest::CTestAppDirs dirs;
  if (!tmp.isValid() || !QDir().mkpath(folder)) return 2;
  // Set before the audio library is loaded further down; the last argument replaces a value
  // already in the environment.
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  // The folders are moved into the temporary directory before GetUsrDir and GetImagesDir are used,
  // so options and images land there and are removed with it.
  if (NmAppBase::SetAppDirs(tmp.path()) != 0) return 2;
  if (NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()) != 0) return 2;
  // The two languages match the Russian and English subtitles that FilmWizard writes.
  g_pOption->iSetText("Lang/Target Language", "ru");
  g_pOption->iSetText("Lang/Native Language", "en");
  InitAppSetting(nullptr);
  // The banner comes from the program's images folder.
  QDir().mkpath(GetImagesDir());
  QFile::copy(kApp + "/images/banner.png", GetImagesDir() + "banner.png");
  NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((kApp + "/Vandrel.dll").toStdWString().c_str());
  NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true);
  NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll((kApp + "/Scriba.dll").toStdWString().c_str());
  SetCwIfoDllPaths(L"", (kApp + "/Norvel.dll").toStdWString().c_str(), nullptr);
  const QString root = tmp.path() + "/Courseware", src = tmp.path() + "/src";
  QDir().mkpath(root + "/Lib");
  QDir().mkpath(src);
  // The second call is made only when the first returned 0, so GetStavik is not used after a
  // failed load. The library gets the address of dirs, which lives until main returns.
  if (NiDll::NiStavik::CStavikDllWrapper::SetDll((kApp + "/Stavik.dll").toUtf8().constData(), &dirs,
                                                 StavikTest::Norvel()) != 0 ||
      NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(root).c_str()) != 0)
    return 2;
  // Reports 2^40 (1,099,511,627,776) for each folder, so the result does not depend on the disk of
  // the machine. The cast comes before the shift because shifting a 32-bit int by 40 is undefined.
  NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });

  FilmWizard(src, folder);
  SongWizard(src, folder);
  VobSubNamePage(folder);

  NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr);
  NiDll::NiAudioDll::CAudioDllWrapper::FreeDll();
  std::printf("%d failure(s)\n", g_Failures);
  // The count itself is not returned, since an exit status keeps only its low 8 bits and 256
  // failures would look like success.
  return g_Failures ? 1 : 0;
}
