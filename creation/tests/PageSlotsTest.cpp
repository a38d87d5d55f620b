// The slots by which the wizard pages tell the wizard to ask their completeness again: one row per
// slot, each with a spy on the page's completeChanged, over the real inputs where a learner
// reaches them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "base/AppDirs.h"
#include "base/CGuiJob.h"
#include "base/TDispMsg.h"
#include "base/tests/JobHold.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TInputAudio.h"
#include "creation/TInputRaw.h"
#include "creation/TSelAudioStrmV3.h"
#include "creation/TSelVobSubLangIndx.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "creation/WWizardVobSub.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"

#include <chrono>
#include <memory>
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CFfmpegAudioWrapper.h"

using namespace NmCwCreate;
using NmCommon::VPageSelOutDir;

class PageSlotsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  QString m_Idx;

 private slots:
  void initTestCase() {
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    InitAppSetting(nullptr);
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(QString(TELLIMOR_APP_DIR "/Vandrel.dll").toStdWString().c_str());
    QVERIFY(!NmTestMedia::ToneWav().empty());
    QVERIFY(!NmTestMedia::TextFilmAvi().empty());
    m_Idx = m_App.path() + "/film.idx";
    QFile idx(m_Idx);
    QVERIFY(idx.open(QIODevice::WriteOnly));
    idx.write("# VobSub index file, v7\n");
  }

  void cleanupTestCase() { VPageSelOutDir::SetFreeSpaceQuery(nullptr); }

  // Each input of the VobSub input page re-evaluates the page when it takes a file.
  void vobSubInputs_data() {
    QTest::addColumn<int>("input");  // 0 the VobSub file, 1 the media file
    QTest::newRow("vobsub file") << 0;
    QTest::newRow("media file") << 1;
  }
  void vobSubInputs() {
    QFETCH(int, input);
    NwVobSub::VPageVobSubInput page;
    QSignalSpy complete(&page, &QWizardPage::completeChanged);
    if (input == 0)
      QCOMPARE(page.VobSubInput()->oInputOneFile(m_Idx), 0);
    else
      QCOMPARE(page.MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::ToneWav())), 0);
    QCOMPARE(complete.count(), 1);
    QVERIFY(!page.isComplete());  // one of two files
    if (input == 0)
      QCOMPARE(page.MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::ToneWav())), 0);
    else
      QCOMPARE(page.VobSubInput()->oInputOneFile(m_Idx), 0);
    QCOMPARE(complete.count(), 2);
    QVERIFY(page.isComplete());
  }

  // A media file the input refuses leaves the page as it was; its check before leaving catches it.
  void refusedMediaDoesNotReevaluate() {
    NmTest::CScriptedPrompt prompt;
    NwVobSub::VPageVobSubInput page;
    QCOMPARE(page.VobSubInput()->oInputOneFile(m_Idx), 0);
    QSignalSpy complete(&page, &QWizardPage::completeChanged);
    QCOMPARE(page.MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::TextFilmAvi())), -1);
    QCOMPARE(complete.count(), 0);
    QVERIFY(!page.isComplete());
    QVERIFY(!page.validatePage());
    QCOMPARE(prompt.Boxes().size(), size_t(1));
    QCOMPARE(prompt.Boxes()[0].text, QString("Multimedia file cannot be empty!"));
  }

  // The page leaves only with an index and its pictures that are regular files within their
  // bounds; what else stands there is refused with its reason, at once.
  void vobSubPicksAreChecked_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // empty: the page is left
    QTest::newRow("index and pictures") << "good" << "";
    QTest::newRow("index a FIFO") << "fifo" << "c.idx is not a regular file";
    QTest::newRow("index above 64 MiB") << "huge" << "c.idx is larger than 64 MiB";
    QTest::newRow("no pictures") << "nosub" << "c.sub does not exist";
    QTest::newRow("pictures a link to /dev/zero") << "zero" << "c.sub is not a regular file";
    QTest::newRow("pictures in capitals") << "upper" << "";
  }
  void vobSubPicksAreChecked() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/c";
    std::unique_ptr<NmTestVictims::CFifoGuard> fifo;
    auto write = [](const std::string& path) {
      QFile f(QString::fromStdString(path));
      return f.open(QIODevice::WriteOnly) && f.write("# VobSub index file, v7\n") > 0;
    };
    if (kind == "fifo") {
      fifo.reset(new NmTestVictims::CFifoGuard(base + ".idx", 5.0));
      QVERIFY(fifo->Made());
    } else if (kind == "huge") {
      QVERIFY(NmTestVictims::MakeSparse(base + ".idx", (off_t(64) << 20) + 1));
    } else {
      QVERIFY(write(base + ".idx"));
    }
    if (kind == "zero") QCOMPARE(::symlink("/dev/zero", (base + ".sub").c_str()), 0);
    else if (kind == "upper") QVERIFY(write(base + ".SUB"));
    else if (kind != "nosub") QVERIFY(write(base + ".sub"));
    NmTest::CScriptedPrompt prompt;
    NwVobSub::VPageVobSubInput page;
    QCOMPARE(page.MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::ToneWav())), 0);
    QCOMPARE(page.VobSubInput()->oInputOneFile(QString::fromStdString(base + ".idx")), 0);
    const auto start = std::chrono::steady_clock::now();
    QCOMPARE(page.validatePage(), reason.isEmpty());
    QVERIFY(NmTestVictims::SecondsSince(start) < 1.0);
    QCOMPARE(prompt.Boxes().size(), size_t(reason.isEmpty() ? 0 : 1));
    if (!reason.isEmpty()) QVERIFY2(prompt.Boxes()[0].text.contains(reason), qPrintable(prompt.Boxes()[0].text));
    if (fifo) QVERIFY(!fifo->Fired());
  }

  // Either language selector's change re-evaluates the language page; the index is not used.
  void languageSelectors_data() {
    QTest::addColumn<int>("selector");  // 0 target, 1 native
    QTest::addColumn<int>("index");
    QTest::newRow("target stream") << 0 << 1;
    QTest::newRow("target none") << 0 << -1;
    QTest::newRow("native stream") << 1 << 0;
  }
  void languageSelectors() {
    QFETCH(int, selector);
    QFETCH(int, index);
    NwVobSub::VPageVobSubSelLangIndx page;
    QSignalSpy complete(&page, &QWizardPage::completeChanged);
    NwVobSub::TSelVobSubLangIndx* sel = selector == 0 ? page.TargetSelector() : page.NativeSelector();
    emit sel->IndxChanged(index);
    QCOMPARE(complete.count(), 1);
  }

  // The audio-track chooser's change of track re-evaluates the audio-track page; its error
  // reports do not.
  void audioTrackChooser() {
    NmCommon::VPageSelAudioStream page;
    QSignalSpy complete(&page, &QWizardPage::completeChanged);
    emit page.Chooser()->sigError("x");
    emit page.Chooser()->sigClearError();
    QCOMPARE(complete.count(), 0);
    emit page.Chooser()->sigSelAudioIdxChanged();
    QCOMPARE(complete.count(), 1);
  }

  // The audio-track page opens its file on a job thread: while the open is held a 10 ms timer
  // keeps beating; the tracks (or the refusal) show after the release. A page that goes while
  // its open is held leaves the provider to the job, which ends after the release.
  void audioTrackPageOpensOnAJobThread_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("gone");
    QTest::newRow("two tracks") << QString::fromStdString(NmTestMedia::TwoTrackMkv()) << 0 << false;
    QTest::newRow("one track") << QString::fromStdString(NmTestMedia::ToneWav()) << 1 << false;
    QTest::newRow("no media") << QString::fromStdString(NmTestMedia::TextFilmAvi()) << -1 << false;
    QTest::newRow("page gone") << QString::fromStdString(NmTestMedia::TwoTrackMkv()) << -1 << true;
  }
  void audioTrackPageOpensOnAJobThread() {
    QFETCH(QString, file);
    QFETCH(int, state);
    QFETCH(bool, gone);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(file);
    auto* page = new NmCommon::VPageSelAudioStream;
    page->SetRawStffSngl(&rec);
    QSignalSpy one(page, &NmCommon::VPageSelAudioStream::sigOnlyOneAudioStream);
    int heldTicks = 0;
    {
      NmTest::CJobHold hold("audio-open");
      QTimer ticker;
      QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!hold.Held()) return;
        if (++heldTicks < 5) return;
        if (gone) {
          delete page;
          page = nullptr;
        }
        hold.Release();
      });
      ticker.start(10);
      page->initializePage();
      QCOMPARE(heldTicks, 5);
      QCOMPARE(hold.Entered(), 1);
    }
    NmUtils::NmThread::CGuiJob::JoinLateJobs();
    if (gone) {
      QVERIFY(!page);
      return;
    }
    QCOMPARE(page->TrackCountState(), state);
    QCOMPARE(one.count(), state == 1 ? 1 : 0);
    QCOMPARE(page->ErrorLine()->text().isEmpty(), state >= 0);
    QCOMPARE(page->isComplete(), state == 1);
    delete page;
  }

  // The library picker's validity slot and the disk-space button run the one free-space check:
  // one query of the place and one completeChanged each, with the page's completeness following.
  void outputPageSlots_data() {
    QTest::addColumn<int>("slot");  // 0 library validity, 1 disk-space button slot, 2 the button
    QTest::newRow("library valid") << 0;
    QTest::newRow("check slot") << 1;
    QTest::newRow("check button") << 2;
  }
  void outputPageSlots() {
    QFETCH(int, slot);
    int queries = 0;
    int64_t free = int64_t(100) << 20;
    QString asked;
    VPageSelOutDir::SetFreeSpaceQuery([&](const QString& place) {
      ++queries;
      asked = place;
      return free;
    });
    VPageSelOutDir page;
    page.OutDirEdit()->setText(m_App.path());
    QVERIFY(!page.isComplete());  // 100 MiB is too little
    queries = 0;
    QSignalSpy complete(&page, &QWizardPage::completeChanged);
    free = int64_t(300) << 20;
    const std::function<void()> run[] = {[&] { page.mListLib_sigSelValid(); },
                                         [&] { page.mBttnCheckDiskSpace_clicked(); },
                                         [&] { page.CheckSpaceButton()->click(); }};
    run[slot]();
    QCOMPARE(queries, 1);
    QCOMPARE(asked, m_App.path());
    QCOMPARE(complete.count(), 1);
    QVERIFY(page.isComplete());
    free = 0;
    run[slot]();
    QCOMPARE(queries, 2);
    QCOMPARE(complete.count(), 2);
    QVERIFY(!page.isComplete());
    VPageSelOutDir::SetFreeSpaceQuery(nullptr);
  }
};

QTEST_MAIN(PageSlotsTest)
#include "PageSlotsTest.moc"
