// Media inputs offscreen over the built converter library, on generated media.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <memory>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "base/TDispMsg.h"
#include "base/tests/JobHold.h"
#include "creation/COpenAudio.h"
#include "creation/TInputAudio.h"
#include "outside/Vandrel.h"
#include "shell/TFFmpeg.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"

using namespace NmCwCreate::NsInputRaw;

// Checks, on generated files, how three audio inputs and COpenAudio answer a good file, a file
// without media and a path that is no regular file. The single inputs and the opener refuse with
// -1 and a text, in the error line or the err string, while the group input returns 0 and just
// leaves the refused file out of its list. initTestCase has to run first, because it names the
// converter library and fills the two paths that the other slots share. A slot ending in _data
// supplies the rows that its namesake reads with QFETCH.
class MediaInputsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(
        QString(TELLIMOR_APP_DIR "/Vandrel.dll").toStdWString().c_str());
    // A failed check in initTestCase makes Qt Test skip the other slots, so they need not ask
    // again whether these generated files exist.
    QVERIFY(!NmTestMedia::ToneWav().empty());
    QVERIFY(!NmTestMedia::StereoMp3().empty());
    m_Film = QString::fromStdString(NmTestMedia::TextFilmAvi());
    m_Wav = QString::fromStdString(NmTestMedia::ToneWav());
  }

  void singleRefusesANonMediaFileThenAcceptsAWav() {
    TInputAudioSngl input;
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    QCOMPARE(input.oInputOneFile(m_Film), -1);
    // Two messages are accepted because the refusal may come from the open itself or from the
    // search for an audio track.
    QVERIFY(input.ErrorLine()->text() == "Open multimedia file error!" ||
            input.ErrorLine()->text() == "This file has no audio track that can be decoded!");
    QCOMPARE(input.aGetFile(), QString(""));
    // The refused path stays on show in the field while aGetFile() gives an empty string, so the
    // field must not be read as the accepted file.
    QCOMPARE(input.PathField()->text(), m_Film);
    QVERIFY(!input.PathField()->isEnabled());
    QCOMPARE(changed.count(), 0);

    // The same input object is used again, which shows that a refusal does not block the next
    // file: the signal count goes from 0 to 1 and the error text is gone.
    QCOMPARE(input.oInputOneFile(m_Wav), 0);
    QCOMPARE(input.aGetFile(), m_Wav);
    QVERIFY(input.ErrorLine()->text().isEmpty());
    QCOMPARE(changed.count(), 1);
  }

  void groupListsCaseVariantsOnceEachAndAppendsErrors() {
    QTemporaryDir dir;
    // The two names differ only in case, so this needs a case-sensitive file system. On another
    // one the second copy would fail, since QFile::copy does not overwrite.
    const QString lower = dir.path() + "/a.mp3", upper = dir.path() + "/A.MP3";
    QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::StereoMp3()), lower));
    QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::StereoMp3()), upper));
    const QString text = dir.path() + "/b.avi";
    QVERIFY(QFile::copy(m_Film, text));
    TInputAudioGroup input;
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    // Of the five entries two are taken, the repeated a.mp3 is dropped silently and two are
    // refused; the result is still 0, so callers learn of refusals from the error line.
    QCOMPARE(input.oAddFileList({lower, upper, lower, text, dir.path() + "/absent.mkv"}), 0);
    // The list is not in the order given: "A.MP3" comes before "a.mp3", as capitals sort first by
    // character code.
    QCOMPARE(input.aGetFileList(), QStringList({upper, lower}));
    QCOMPARE(changed.count(), 1);
    const QString errors = input.ErrorLine()->text();
    // Each refusal adds one line, here for b.avi and absent.mkv, so the line breaks count the
    // refused files.
    QCOMPARE(errors.count('\n'), 2);
    QVERIFY(errors.contains("Open multimedia file error!\n"));
    // Listed already: nothing added, the error line cleared, still one signal.
    QCOMPARE(input.oAddFileList({lower}), 0);
    QCOMPARE(input.aGetFileCount(), 2);
    QCOMPARE(changed.count(), 2);
    QVERIFY(input.ErrorLine()->text().isEmpty());
  }

  void openerChecksAndReusesItsProvider() {
    NmCwCreate::NsBase::COpenAudio opener;
    QVERIFY(!opener.Provider());
    QString err = "untouched";
    QCOMPARE(opener.aOpenAudioFile(QString::fromStdString(NmTestMedia::TwoTrackMkv()), &err), 0);
    // Success leaves err as it was, so a caller has to go by the return value and not by whether
    // the text is empty.
    QCOMPARE(err, QString("untouched"));
    NiDll::NiFFmpeg::IAudioProvider* provider = opener.Provider();
    QVERIFY(provider);
    QCOMPARE(provider->jGetAudioStrmCount(), 2);
    provider->iCloseFile();
    QCOMPARE(opener.aOpenAudioFile(m_Wav, &err), 0);
    // The second open gives back the same pointer with the new file's track count, 1 instead of 2.
    // The opener keeps its provider, and the test never deletes it.
    QCOMPARE(opener.Provider(), provider);
    QCOMPARE(provider->jGetAudioStrmCount(), 1);
    // A text file: the converter's own message for its code.
    QCOMPARE(opener.aOpenAudioFile(m_Film, &err), -1);
    QVERIFY(!err.isEmpty() && err != "untouched");
    // The error text is optional: with a null pointer the refusal is still reported by -1, and the
    // provider survives the failure.
    QCOMPARE(opener.aOpenAudioFile(m_Film, nullptr), -1);
    QCOMPARE(opener.Provider(), provider);
  }

  void opensRunOnAJobThread_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("media");
    for (const char* input : {"single", "film", "group", "opener"}) {
      QTest::newRow((std::string(input) + ", a wav").c_str()) << input << true;
      QTest::newRow((std::string(input) + ", no media").c_str()) << input << false;
    }
  }
  // Each input opens its file on a job thread: while the open is held a 10 ms timer keeps
  // beating, and the acceptance (or the refusal) comes after the release.
  void opensRunOnAJobThread() {
    QFETCH(QString, input);
    QFETCH(bool, media);
    const QString file = media ? m_Wav : m_Film;
    // The hold has to stand before the open starts, or the job could pass unheld. It is also
    // declared before the timer, so the timer is destroyed first and its lambda cannot reach a
    // dead hold.
    NmTest::CJobHold hold("audio-open");
    int heldTicks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      // Only beats during the hold count, and the fifth releases it, after about 50 ms. A timer
      // beats only while this thread handles events, so an open that blocked the thread would
      // never get here.
      if (hold.Held() && ++heldTicks == 5) hold.Release();
    });
    ticker.start(10);
    int result = 0;
    QString refusal;
    if (input == "single") {
      TInputAudioSngl in;
      result = in.oInputOneFile(file);
      refusal = in.ErrorLine()->text();
      QCOMPARE(in.aGetFile(), media ? file : QString());
    } else if (input == "film") {
      TInputAudioSnglChooseAudioTrack in;
      result = in.oInputOneFile(file);
      refusal = in.ErrorLine()->text();
      QCOMPARE(in.aGetFile(), media ? file : QString());
    } else if (input == "group") {
      TInputAudioGroup in;
      QCOMPARE(in.oAddFileList({file}), 0);
      // oAddFileList returns 0 for a refused file too, so the list length is turned into the code
      // the other inputs give: one file becomes 0, none becomes -1.
      result = in.aGetFileCount() == 1 ? 0 : -1;
      refusal = in.ErrorLine()->text();
    } else {
      NmCwCreate::NsBase::COpenAudio opener;
      result = opener.aOpenAudioFile(file, &refusal);
    }
    QCOMPARE(heldTicks, 5);
    QCOMPARE(hold.Entered(), 1);
    QCOMPARE(result, media ? 0 : -1);
    QCOMPARE(refusal.isEmpty(), media);
  }

  void hostileFilesAreRefusedBeforeTheLibrarySeesThem_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fifo") << "fifo" << "is not a regular file";
    QTest::newRow("link to /dev/zero") << "zero" << "is not a regular file";
    QTest::newRow("link to /dev/urandom") << "urandom" << "is not a regular file";
    QTest::newRow("folder") << "folder" << "is a folder";
    QTest::newRow("above 64 GiB") << "huge" << "is larger than 64 GiB";
  }
  // Each media input and the opener refuse what is no regular file within the bound of media
  // with its reason, at once: the library never waits on a FIFO or reads a device.
  void hostileFilesAreRefusedBeforeTheLibrarySeesThem() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Every kind gets the same .mp3 suffix, so the refusal has to come from what stands at the
    // path and not from its name.
    const std::string path = dir.path().toStdString() + "/" + kind.toStdString() + ".mp3";
    std::unique_ptr<NmTestVictims::CFifoGuard> fifo;
    if (kind == "fifo") {
      fifo.reset(new NmTestVictims::CFifoGuard(path, 5.0));
      QVERIFY(fifo->Made());
    } else if (kind == "zero" || kind == "urandom") {
      QCOMPARE(::symlink(("/dev/" + kind.toStdString()).c_str(), path.c_str()), 0);
    } else if (kind == "folder") {
      QCOMPARE(::mkdir(path.c_str(), 0755), 0);
    } else if (!NmTestVictims::MakeSparse(path, (off_t(64) << 30) + 1)) {
      QSKIP("This file system takes no sparse file above 64 GiB.");
    }
    const QString file = QString::fromStdString(path);
    // The clock starts after the file is made, so the one second covers just the opens, including
    // that of the good wav in the group.
    const auto start = std::chrono::steady_clock::now();
    TInputAudioSngl single;
    QCOMPARE(single.oInputOneFile(file), -1);
    QVERIFY2(single.ErrorLine()->text().contains(reason), qPrintable(single.ErrorLine()->text()));
    QCOMPARE(single.aGetFile(), QString(""));
    NmCwCreate::NsBase::COpenAudio opener;
    QString err;
    QCOMPARE(opener.aOpenAudioFile(file, &err), -1);
    QVERIFY2(err.contains(file) && err.contains(reason), qPrintable(err));
    TInputAudioGroup group;
    // The refused file comes first in the list, which shows that the group goes on to the next
    // one.
    QCOMPARE(group.oAddFileList({file, m_Wav}), 0);
    QCOMPARE(group.aGetFileList(), QStringList({m_Wav}));
    QVERIFY2(group.ErrorLine()->text().contains(reason), qPrintable(group.ErrorLine()->text()));
    QVERIFY(NmTestVictims::SecondsSince(start) < 1.0);
    if (fifo) QVERIFY(!fifo->Fired());
  }

 private:
  QString m_Film, m_Wav;
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after it
// or the program will not link.
QTEST_MAIN(MediaInputsTest)
#include "MediaInputsTest.moc"
