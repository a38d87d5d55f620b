// Whole creation runs on the real converter, subtitle, data, audio and courseware manager
// libraries: a film with two audio tracks and two SRT files through the film wizard, a run of
// that film stopped while its audio is converted, and a song with its LRC lyrics through the
// song wizard.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "AppCwIfo.h"
#include "base/TDispMsg.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/WSingle2SubsWizard.h"
#include "creation/WWizardSnglMusic.h"
#include "creation/tests/CreationRunSupport.h"
#include "creation/tests/FilmWizardSupport.h"
#include "manager/tests/StavikTestSupport.h"
#include "outside/Vandrel.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;
using namespace NmCreationTest;
using NmConvert::VPageConvertBase;

namespace {

const QString kFilmName = QString::fromUtf8("Фильм 1");

// Notes the converter's progress when a box is asked (the stop question comes after iStop).
class CProgressPrompt : public NmTest::CScriptedPrompt {
 public:
  CProgressPrompt() : CScriptedPrompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }) {}
  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest& r) override {
    NiDll::NiFFmpeg::IAudioTranscoder* t = page ? page->aGetTranscoder() : nullptr;
    progressAtBox = t ? t->jGetProgress() : -1;
    return CScriptedPrompt::Box(r);
  }
  NmConvert::VPageConvertBase* page = nullptr;
  double progressAtBox = -1;
};

EuConvertStatus LastState(const QSignalSpy& spy) { return spy.last().at(0).value<EuConvertStatus>(); }

// The courseware at base, opened for learning, holds the target cues with the native lines
// beside them; its first save in that mode adds the history script.
void CheckCourseware(const QString& base, const QVector<SCue>& trgt, const QVector<SCue>& natv) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  QCOMPARE(cw->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Lrn), 0);
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  QCOMPARE(dilg->iGetDilgCount(), trgt.size());
  for (int i = 0; i < trgt.size(); ++i) {
    QCOMPARE(dilg->iGetDilgBeginMs(i), trgt[i].beginMs);
    QCOMPARE(QString::fromUtf8(dilg->iGetDilgTrgtTxt(i)), trgt[i].text);
    if (!natv.isEmpty()) {
      QCOMPARE(dilg->iGetDilgEndMs(i), trgt[i].endMs);
      QCOMPARE(QString::fromUtf8(dilg->iGetDilgNatvTxt(i)), natv[i].text);
    }
  }
  QVERIFY(!QFileInfo::exists(base + ".mh1"));
  QCOMPARE(cw->iUpdateToFiles(), 0);
  QVERIFY(QFileInfo::exists(base + ".mh1"));
}

}  // namespace

class CreationRunTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  SProgramFolder m_P;
  // The stopped runs take a longer film, so that the converter is surely still busy one
  // control tick after the stop.
  QString m_Film, m_LongFilm, m_Trgt, m_Natv;

  void FillFilmRecord(NsRawSttf::CRawSttfSingle2Sub& rec, const QString& film) {
    rec.SetMedia(film);
    rec.iSetAudioStrmIdx(1);
    rec.SetTrgtSub(m_Trgt, "windows-1251");
    rec.SetNatvSub(m_Natv, "UTF-8");
    rec.iSetMtrlName(kFilmName);
  }

  // A finished film courseware: the audio of track 2 resampled, the scripts, the index entry.
  void CheckFilmCourseware(double seconds) {
    QCOMPARE(Listing(m_P.lib), QStringList({kFilmName + ".mn1", kFilmName + ".mt1", kFilmName + ".ogg"}));
    const SOggAudio ogg = ReadOgg(m_P.lib + "/" + kFilmName + ".ogg");
    QCOMPARE(ogg.rate, 22050L);
    QCOMPARE(ogg.channels, 2);
    QVERIFY2(qAbs(ogg.seconds - seconds) <= 0.05, qPrintable(QString::number(ogg.seconds)));
    QVERIFY2(qAbs(ogg.crossingsPerSecond - 880.0) <= 44.0, qPrintable(QString::number(ogg.crossingsPerSecond)));
    QVERIFY(StavikTest::WaitUntil(
        [&] { return StavikTest::XmlOutline(m_P.root + "/Stavik.dat").contains("Name=" + kFilmName + ")"); }));
    CheckCourseware(m_P.lib + "/" + kFilmName, FilmCues(5, false), FilmCues(5, true));
  }

  // A library without files of its own and a new index of the root, settled.
  void RemoveCourseware() {
    for (const QString& f : Listing(m_P.lib)) QVERIFY(QFile::remove(m_P.lib + "/" + f));
    QFile::remove(m_P.root + "/Stavik.dat");
    const int threads = StavikTest::ThreadCount();
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(m_P.root).c_str()), 0);
    // The root's workers have ended and the index they wrote lists what is left.
    QString outline;
    QVERIFY(StavikTest::WaitUntil([&] {
      if (StavikTest::ThreadCount() > threads) return false;
      outline = StavikTest::XmlOutline(m_P.root + "/Stavik.dat");
      return outline.contains("Name=kept)");
    }));
    QVERIFY(!outline.contains("Name=" + kFilmName + ")"));
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_App.isValid());
    QVERIFY(SetUpProgramFolder(m_App.path(), &m_P));
    m_Film = m_P.src + "/film.mkv";
    m_Trgt = m_P.src + "/film.ru.srt";
    m_Natv = m_P.src + "/film.de.srt";
    m_LongFilm = m_P.src + "/long film.mkv";
    QVERIFY(MakeFilm(m_Film, 30, "160x120", "flac"));
    QVERIFY(MakeFilm(m_LongFilm, 120, "160x120", "flac"));
    QVERIFY(WriteSrt(m_Trgt, FilmCues(5, false), "windows-1251"));
    QVERIFY(WriteSrt(m_Natv, FilmCues(5, true), "UTF-8"));
  }

  void init() { RemoveCourseware(); }

  // The film wizard from its input page: the file chooser gives the film, the track dialog
  // takes the second track, the charset picker windows-1251, the learner types the name.
  void filmWizardMakesTheCourseware() {
    NmFilmTest::CFilmPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    prompt.m_Track = 1;
    prompt.m_Charsets = {{m_Trgt, "windows-1251"}, {m_Natv, "UTF-8"}};
    NwSngl2SubsV4::WSingle2SubsWizard w;
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    QSignalSpy state(w.ConvertSinglePage(), &VPageConvertBase::sigConvertingStateChanged);
    w.show();
    prompt.QueueFile(m_Film);
    w.InputPage()->MediaInput()->BrowseButton()->click();
    QCOMPARE(prompt.m_TrackDialogs, 1);
    QCOMPARE(w.InputPage()->MediaInput()->jGetAudioTrackIdx(), 1);
    prompt.QueueFile(m_Trgt);
    w.InputPage()->TrgtInput()->BrowseButton()->click();
    prompt.QueueFile(m_Natv);
    w.InputPage()->NatvInput()->BrowseButton()->click();
    QCOMPARE(w.InputPage()->TrgtInput()->aGetCharset().toLower(), QString("windows-1251"));
    w.next();
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.NamePage()));
    w.NamePage()->NameField()->selectAll();
    for (QChar ch : kFilmName) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w.NamePage()->NameField(), &press);
    }
    w.next();
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConvertSinglePage()));
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(LastState(state), kConvStts_Finished);
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConclusionPage()));
    QCOMPARE(lib.count(), 1);
    QCOMPARE(prompt.Pending(), size_t(0));
    CheckFilmCourseware(30.0);
  }

  // Stopped once the audio is past a tenth (of a 2-minute film): nothing of the run stays, whatever the answer to
  // the question about unfinished files, and the next Start makes the courseware.
  void stopWhileConvertingLeavesNoTrace_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("delete: Yes") << int(QMessageBox::Yes);
    QTest::newRow("delete: No") << int(QMessageBox::No);
  }

  void stopWhileConvertingLeavesNoTrace() {
    QFETCH(int, answer);
    CProgressPrompt prompt;
    prompt.QueueButton(QMessageBox::StandardButton(answer));
    NsRawSttf::CRawSttfSingle2Sub rec;
    FillFilmRecord(rec, m_LongFilm);
    CSingleRunWizard w;
    w.Page()->SetRawStffSngl(&rec);
    prompt.page = w.Page();
    QSignalSpy state(w.Page(), &VPageConvertBase::sigConvertingStateChanged);
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    const QStringList before = Listing(m_P.lib);
    const QByteArray index = Bytes(m_P.root + "/Stavik.dat");
    // Stop right after the control tick that sees the converter past 10 %.
    double stoppedAt = -1;
    connect(w.Page()->ControlTimer(), &QTimer::timeout, w.Page(), [&] {
      NiDll::NiFFmpeg::IAudioTranscoder* t = w.Page()->aGetTranscoder();
      if (stoppedAt < 0 && t && t->jGetProgress() > 0.1) {
        stoppedAt = t->jGetProgress();
        w.Page()->StopButton()->click();
      }
    });
    w.Page()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(LastState(state), kConvStts_Stopped);
    QVERIFY2(stoppedAt > 0.1 && stoppedAt < 1.0, qPrintable(QString::number(stoppedAt)));
    QCOMPARE(prompt.Boxes("Stop Converting").size(), size_t(1));
    // The converter was stopped part-way, before the question.
    QVERIFY2(prompt.progressAtBox >= stoppedAt && prompt.progressAtBox < 1.0, qPrintable(QString::number(prompt.progressAtBox)));
    qInfo("stop asked at %.2f, converter stopped at %.2f", stoppedAt, prompt.progressAtBox);
    QCOMPARE(Listing(m_P.lib), before);
    QCOMPARE(Bytes(m_P.root + "/Stavik.dat"), index);
    QCOMPARE(w.Page()->aGetConvertStep(), int(NmConvert::kConvStep_Waiting));
    QVERIFY(w.Page()->StartButton()->isEnabled());
    QVERIFY(!w.IsConverting());
    // Again, to the end.
    stoppedAt = 2;
    w.Page()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 4; }, 60000));
    QCOMPARE(LastState(state), kConvStts_Finished);
    CheckFilmCourseware(120.0);
  }

  // A source the converter refuses ends the courseware with the converter's own text; nothing
  // is written and the manager's index stays as it was.
  void refusedSourceWritesNothing_data() {
    QTest::addColumn<QString>("media");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a film") << "broken.mkv" << 0 << "Vandrelert: Unsupported file format.";
    QTest::newRow("third track of two") << "film.mkv" << 2 << "Vandrelert: Cannot find input audio track.";
    QTest::newRow("missing film") << "gone.mkv" << 0 << "Vandrelert: Cannot open input file.";
  }

  void refusedSourceWritesNothing() {
    QFETCH(QString, media);
    QFETCH(int, track);
    QFETCH(QString, error);
    QFile broken(m_P.src + "/broken.mkv");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, '\x5a'));
    broken.close();
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    NsRawSttf::CRawSttfSingle2Sub rec;
    FillFilmRecord(rec, m_P.src + "/" + media);
    rec.iSetAudioStrmIdx(track);
    CSingleRunWizard w;
    w.Page()->SetRawStffSngl(&rec);
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    QSignalSpy state(w.Page(), &VPageConvertBase::sigConvertingStateChanged);
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    const QByteArray index = Bytes(m_P.root + "/Stavik.dat");
    w.Page()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(LastState(state), kConvStts_FinishedErr);
    QCOMPARE(w.Page()->aGetDispMsgs()->TextEdit()->toPlainText().trimmed(), error);
    QCOMPARE(Listing(m_P.lib), QStringList());
    QCOMPARE(Bytes(m_P.root + "/Stavik.dat"), index);
    QCOMPARE(lib.count(), 0);
    QVERIFY(w.Page()->StartButton()->isEnabled());
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.Page()));
  }

  // Overwrite answered Yes, then the converter refuses the source: the old courseware stays
  // byte for byte, with nothing of the run and no ".old" file beside it.
  void overwriteThenRefusedSourceKeepsTheOld() {
    QFile broken(m_P.src + "/broken.mkv");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, '\x5a'));
    broken.close();
    const QMap<QString, QByteArray> old = {{kFilmName + ".mh1", "old history\r\n"},
                                           {kFilmName + ".mn1", "old native\r\n"},
                                           {kFilmName + ".mt1", "old target\r\n"},
                                           {kFilmName + ".ogg", "old audio"}};
    for (auto it = old.begin(); it != old.end(); ++it) {
      QFile f(m_P.lib + "/" + it.key());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec;
    FillFilmRecord(rec, m_P.src + "/broken.mkv");
    CSingleRunWizard w;
    w.Page()->SetRawStffSngl(&rec);
    QSignalSpy state(w.Page(), &VPageConvertBase::sigConvertingStateChanged);
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    w.Page()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(LastState(state), kConvStts_FinishedErr);
    QCOMPARE(prompt.Boxes("Courseware of the same name exists").size(), size_t(1));
    QCOMPARE(Listing(m_P.lib), QStringList(old.keys()));
    for (auto it = old.begin(); it != old.end(); ++it)
      QVERIFY2(Bytes(m_P.lib + "/" + it.key()) == it.value(), qPrintable(it.key()));
  }

  // Over an old courseware, an error at a read in the middle of the film: one alone is read
  // again and the courseware is made whole; one at every read from there on fails it with the
  // system's reason naming the film, and the old courseware stays byte for byte.
  void readErrorInTheFilm_data() {
    QTest::addColumn<bool>("onward");
    QTest::newRow("one read fails") << false;
    QTest::newRow("every read from there on fails") << true;
  }

  void readErrorInTheFilm() {
    QFETCH(bool, onward);
    const QMap<QString, QByteArray> old = {{kFilmName + ".mh1", "old history\r\n"},
                                           {kFilmName + ".mn1", "old native\r\n"},
                                           {kFilmName + ".mt1", "old target\r\n"},
                                           {kFilmName + ".ogg", "old audio"}};
    for (auto it = old.begin(); it != old.end(); ++it) {
      QFile f(m_P.lib + "/" + it.key());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec;
    FillFilmRecord(rec, m_Film);
    CSingleRunWizard w;
    w.Page()->SetRawStffSngl(&rec);
    QSignalSpy state(w.Page(), &VPageConvertBase::sigConvertingStateChanged);
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    // A read half-way through the film (the converter reads it 64 KiB at a time).
    const int read = int(QFileInfo(m_Film).size() / 65536 / 2);
    QVERIFY(read > 4);
    struct SUnset {
      ~SUnset() { unsetenv("TELLIMOR_FS_FAULT"); }
    } unset;
    setenv("TELLIMOR_FS_FAULT", QString("read:%1%2:eio:/film.mkv").arg(read).arg(onward ? "+" : "").toUtf8().constData(), 1);
    w.Page()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    unsetenv("TELLIMOR_FS_FAULT");
    QCOMPARE(prompt.Boxes("Courseware of the same name exists").size(), size_t(1));
    if (!onward) {
      QCOMPARE(LastState(state), kConvStts_Finished);
      CheckFilmCourseware(30.0);
      return;
    }
    QCOMPARE(LastState(state), kConvStts_FinishedErr);
    QCOMPARE(w.Page()->aGetDispMsgs()->TextEdit()->toPlainText().trimmed(),
             "Cannot read the media file \"" + m_Film + "\": Input/output error.");
    QCOMPARE(Listing(m_P.lib), QStringList(old.keys()));
    for (auto it = old.begin(); it != old.end(); ++it)
      QVERIFY2(Bytes(m_P.lib + "/" + it.key()) == it.value(), qPrintable(it.key()));
  }

  void songWizardMakesCoursewareOfTheLyrics() {
    const QString mp3 = m_P.src + "/Song.mp3", lrc = m_P.src + "/Song.lrc";
    QVERIFY(MakeSongMp3(mp3, 12));
    QVector<SCue> lines;
    for (int i = 0; i < 4; ++i) lines.push_back({1500 + 2500 * i, 0, QString::fromUtf8("Строка %1 — ля-ля").arg(i + 1)});
    QVERIFY(WriteLrc(lrc, lines));
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    NwSnglMusic::WWizardSnglMusic w;
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    QSignalSpy state(w.ConvertSinglePage(), &VPageConvertBase::sigConvertingStateChanged);
    w.show();
    prompt.QueueFile(QString());
    w.InputPage()->LyricsInput()->BrowseButton()->click();
    QCOMPARE(prompt.Calls().back().filter, QString("lrc files (*.lrc)"));
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(mp3), 0);
    QCOMPARE(w.InputPage()->LyricsInput()->oInputOneFile(lrc), 0);
    QCOMPARE(w.InputPage()->LyricsInput()->aGetCharset(), QString("UTF-8"));
    w.next();
    QCOMPARE(w.currentId(), 1);
    w.next();
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConvertSinglePage()));
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(LastState(state), kConvStts_Finished);
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConclusionPage()));
    QCOMPARE(lib.count(), 1);
    QCOMPARE(Listing(m_P.lib).join(","), QString("Song.mt1,Song.ogg"));
    QVERIFY2(qAbs(ReadOgg(m_P.lib + "/Song.ogg").seconds - 12.0) < 0.1, "song length");
    CheckCourseware(m_P.lib + "/Song", lines, {});
  }
};

QTEST_MAIN(CreationRunTest)
#include "CreationRunTest.moc"
