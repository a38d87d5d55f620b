// Every page of the DVD wizard drawn by a real X server, over a scripted ripper whose rip is a
// file pair and a media file copied into place: dvd-<page>.png in the folder named first.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "base/AppDirs.h"
#include "creation/TSelAudioStrmV3.h"
#include "creation/VPageDVDRipping.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WWizardDVD.h"
#include "creation/tests/FakeDVDRipper.h"
#include "creation/tests/PageShot.h"
#include "creation/tests/VobSubTestPair.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CVobSubLoaderDllWrapper.h"

using namespace NmCwCreate::NwDVD;

namespace {

// Its rip is the two-track film and a VobSub pair put where the ripper was told to write.
class CCopyRipper : public NmTest::CFakeDVDRipper {
 public:
  int iStartRipping() override {
    // The base call runs first, and the files are then written under m_OutputPath before this
    // returns, so the rip's output is on disk before main reports any progress or end.
    CFakeDVDRipper::iStartRipping();
    const QString base = QString::fromStdString(m_OutputPath);
    // QFile::copy refuses to overwrite, so a .vob left from an earlier start has to go first.
    QFile::remove(base + ".vob");
    QFile::copy(QString::fromStdString(NmTestMedia::TwoTrackMkv()), base + ".vob");
    VobSubCreationTest::SPair pair;
    VobSubCreationTest::WritePair(m_OutputPath, pair);
    return 0;
  }
};

bool Save(QWidget* w, const QString& path) { return NmCreationTest::SavePage(*w, path, QSize(600, 450)); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // The folder is deleted when main returns. It becomes the application's root before any of the
  // path getters below is called.
  QTemporaryDir appDir;
  NmAppBase::SetAppDirs(appDir.path());
  NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData());
  QDir().mkpath(GetImagesDir());
  QFile::copy(TELLIMOR_APP_DIR "/images/banner.png", GetImagesDir() + "banner.png");
  QDir().mkpath(GetTmpDir());
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  InitAppSetting(nullptr);
  const QString dlls = QStringLiteral(TELLIMOR_APP_DIR);
  NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::SetDll((dlls + "/vobsub.dll").toStdWString().c_str());
  NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((dlls + "/Vandrel.dll").toStdWString().c_str());
  NiDll::NiAudioDll::CAudioDllWrapper::SetDll((dlls + "/Audio.dll").toUtf8().constData(), true);
  // Reports 8000 MiB free (8000 << 20 = 8388608000 bytes) whatever the folder, so the pages don't
  // depend on the disk of the machine.
  NmCwCreate::NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(8000) << 20; });
  // Null until the factory below runs. The loop dereferences it at page 3, so the wizard must have
  // asked for its ripper by then.
  NmTest::CFakeDVDRipper* ripper = nullptr;
  WWizardDVD::SetRipperFactory([&]() -> NiDll::NiDVDRipper::IDVDSubRipper* {
    ripper = new CCopyRipper;
    ripper->m_Disc = NmTest::MakeDisc({{1820, 2400000}, {5403, 4403200}},
                                      {"a:en AC3 6ch", "a:ru AC3 2ch", "s:en", "s:ru"});
    return ripper;
  });

  bool ok = true;
  {
    WWizardDVD w;
    w.resize(720, 540);
    w.show();
    // Indexed by page id: names[3] is "ripping", so the order must follow the wizard's ids 0 to 9.
    const char* names[] = {"intro",  "search", "angle",  "ripping", "audio",
                           "lang",   "name",   "outdir", "convert", "conclusion"};
    for (int id = 0; id < 10; ++id) {
      if (id == 3) {
        w.RippingPage()->StartButton()->click();
        // The rip is driven by hand: a callback reports the state, then the timer's slot is called
        // directly so the page takes it up without waiting for a tick.
        ripper->m_pCallback->OnProgress(0.427);
        w.mTimerRippingCallbackInfo_Tick();
        // Save stands before && so that the picture is still taken after an earlier failure.
        ok = Save(&w, out + "/dvd-ripping-running.png") && ok;
        ripper->m_pCallback->OnError(0);
        w.mTimerRippingCallbackInfo_Tick();
      }
      // Stops here, since later pictures would be saved under the wrong page's name.
      if (w.currentId() != id) {
        std::fprintf(stderr, "page %d not reached (at %d)\n", id, w.currentId());
        ok = false;
        break;
      }
      // The track list fills from the converter.
      if (id == 4 && !QTest::qWaitFor([&] { return w.AudioPage()->isComplete() && w.AudioPage()->Chooser()->TrackList()->count() > 0; }, 20000)) {
        std::fprintf(stderr, "the track list did not fill\n");
        ok = false;
      }
      ok = Save(&w, out + "/dvd-" + names[id] + ".png") && ok;
      // No conversion is started on page 8; the finished state is handed straight to the wizard's
      // handler, and the next pass checks that page 9 was reached.
      if (id == 8)
        w.mConvertPage_sigConvertingStateChanged(NmCwCreate::kConvStts_Finished);
      else
        w.next();
    }
  }
  // The factory captures the local ripper by reference, so it is dropped before main's locals go.
  WWizardDVD::SetRipperFactory(nullptr);
  return ok ? 0 : 1;
}
