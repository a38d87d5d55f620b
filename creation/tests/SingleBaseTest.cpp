// The single wizard base passes over the audio-track page of a one-track file, forwards and
// backwards, and keeps it for a file with two tracks (real converter and audio libraries).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include "base/AppDirs.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TSelAudioStrmV3.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/WWizardSingleBase.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"

using namespace NmCwCreate;

namespace {

// Pages 0 before, 1 audio track, 2 after.
class CSingleWizard : public NwCommon::WWizardSingleBase {
 public:
  // QWizard::addPage hands out ids in order from 0, so the audio page gets id 1, the number the
  // tests compare with. The base learns that id through m_nSelAudioPageId.
  explicit CSingleWizard(NsRawSttf::IRawStffSngl* rec) : WWizardSingleBase(nullptr) {
    addPage(new QWizardPage(this));
    m_nSelAudioPageId = addPage(AudioPage());
    addPage(new QWizardPage(this));
    AudioPage()->SetRawStffSngl(rec);
  }
};

}  // namespace

// Each test declares its record before its wizard, because the wizard's page is given the record's
// address; locals are destroyed in reverse, so the record is still there when the wizard goes.
class SingleBaseTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;

 private slots:
  // Runs once before the tests, and a failed check here skips them all. The directories are set
  // before GetUsrDir() is asked for the options path, and the driver variable before the audio
  // library is bound.
  void initTestCase() {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    InitAppSetting(nullptr);
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(QString(TELLIMOR_APP_DIR "/Vandrel.dll").toStdWString().c_str());
    QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
    QVERIFY(!NmTestMedia::ToneWav().empty());
    QVERIFY(!NmTestMedia::TwoTrackMkv().empty());
  }

  void oneTrackIsPassedOverBothWays() {
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(QString::fromStdString(NmTestMedia::ToneWav()));
    // A one-track file has only index 0, so a 3 that survives to the end shows that nothing was
    // written.
    rec.iSetAudioStrmIdx(3);
    CSingleWizard w(&rec);
    w.show();
    w.next();
    QCOMPARE(w.currentId(), 1);
    QVERIFY(w.AudioPage()->isComplete());
    // next() returns while the audio page is still current; the move to page 2 comes later through
    // the event loop, which this check keeps running for up to 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w.currentId(), 2, 5000);
    QCOMPARE(w.AudioPage()->TrackCountState(), 1);
    w.back();
    QCOMPARE(w.currentId(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w.currentId(), 0, 5000);
    int idx = -1;
    QString media;
    rec.iGetMedia(media, &idx);
    QCOMPARE(idx, 3);  // one track: the record's index is not written
  }

  void twoTracksStayAndWriteTheChoice() {
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(QString::fromStdString(NmTestMedia::TwoTrackMkv()));
    CSingleWizard w(&rec);
    w.show();
    w.next();
    // Staying put can only be shown by waiting: 200 ms of event loop give a wrong pass-over time
    // to happen.
    QTest::qWait(200);
    QCOMPARE(w.currentId(), 1);
    QCOMPARE(w.AudioPage()->TrackCountState(), 0);
    QComboBox* list = w.AudioPage()->Chooser()->TrackList();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QString("0"));
    QVERIFY(w.AudioPage()->isComplete());
    list->setCurrentIndex(1);
    w.next();
    QCOMPARE(w.currentId(), 2);
    // Starts at -1 so that the 1 compared below must come from the record.
    int idx = -1;
    QString media;
    rec.iGetMedia(media, &idx);
    QCOMPARE(idx, 1);
    w.back();
    QTest::qWait(200);
    QCOMPARE(w.currentId(), 1);
  }

  void unreadableFileShowsError() {
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_App.path() + "/absent.mkv");
    CSingleWizard w(&rec);
    w.show();
    w.next();
    QTest::qWait(150);
    QCOMPARE(w.currentId(), 1);
    QVERIFY(!w.AudioPage()->isComplete());
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
  }
};

QTEST_MAIN(SingleBaseTest)
#include "SingleBaseTest.moc"
