// The film wizard on the real converter, subtitle, data, audio and courseware manager libraries:
// its pages, what the input page puts into the record, the folder the three dialogs share, and
// one short run from a two-track film to the conclusion.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include <memory>

#include "AppCwIfo.h"
#include "StavikIntf.h"
#include "base/AppDirs.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TAudioQuality.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WSingle2SubsWizard.h"
#include "creation/tests/FilmWizardSupport.h"
#include "creation/tests/LangsNoteCheck.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformFile.h"
#include "platform/tests/VictimFiles.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;
using NwSngl2SubsV4::WSingle2SubsWizard;

namespace {

const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);
const char kPageTitle[] = "Create one courseware from text type subtitle and multimedia file";

void Fail(const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }

struct SRecord {
  QString media, trgt, trgtCharset, natv, natvCharset, name;
  int track = -1;
};

SRecord Read(NsRawSttf::CRawSttfSingle2Sub* rec) {
  SRecord r;
  rec->iGetMedia(r.media, &r.track);
  rec->iGetTextSubs(r.trgt, r.trgtCharset, r.natv, r.natvCharset);
  rec->iGetMtrlName(r.name);
  return r;
}

// Typed as key presses carrying the text, so that the field reports a learner's edit.
void Type(QWidget* field, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
  }
}

bool NextEnabled(QWizard& w) { return w.button(QWizard::NextButton)->isEnabled(); }

}  // namespace

class FilmWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  StavikTest::CTestAppDirs m_Dirs;
  QString m_Root, m_Src, m_Mkv, m_Wav, m_Trgt, m_Natv;

 private slots:
  void initTestCase() {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetText("Lang/Target Language", "ru");
    g_pOption->iSetText("Lang/Native Language", "en");
    InitAppSetting(nullptr);
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((kApp + "/Vandrel.dll").toStdWString().c_str());
    QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true), 0);
    NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll((kApp + "/Scriba.dll").toStdWString().c_str());
    SetCwIfoDllPaths(L"", (kApp + "/Norvel.dll").toStdWString().c_str(), nullptr);
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll((kApp + "/Stavik.dll").toUtf8().constData(), &m_Dirs,
                                                        StavikTest::Norvel()),
             0);
    m_Root = m_App.path() + "/Courseware";
    m_Src = m_App.path() + "/src";
    QVERIFY(QDir().mkpath(m_Root + "/Lib") && QDir().mkpath(m_Src + "/subs"));
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(m_Root).c_str()), 0);
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
    m_Mkv = QString::fromStdString(NmTestMedia::TwoTrackMkv());
    m_Wav = QString::fromStdString(NmTestMedia::ToneWav());
    QVERIFY(!m_Mkv.isEmpty() && !m_Wav.isEmpty());
    m_Trgt = m_Src + "/subs/film.ru.srt";
    m_Natv = m_Src + "/film.en.srt";
    QVERIFY(NmFilmTest::WriteSrt(m_Trgt, "windows-1251", NmFilmTest::RussianCues()));
    QVERIFY(NmFilmTest::WriteSrt(m_Natv, "UTF-8", {"Hello, how are you?", "Fine, thanks.", "Let us go to the cinema.",
                                                   QString::fromUtf8("Café au lait."), "Goodbye!"}));
  }

  // Every test starts with the languages of the fixture.
  void init() {
    g_pOption->iSetText("Lang/Target Language", "ru");
    g_pOption->iSetText("Lang/Native Language", "en");
  }

  void cleanupTestCase() {
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr);
    NiDll::NiAudioDll::CAudioDllWrapper::FreeDll();
  }

  void pagesAndInputRules() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    WSingle2SubsWizard w;
    QCOMPARE(w.pageIds(), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(w.page(0), w.InputPage());
    QCOMPARE(w.page(1), w.NamePage());
    QCOMPARE(w.page(2), w.OutDirPage());
    QCOMPARE(static_cast<QWizardPage*>(w.ConvertSinglePage()), w.page(3));
    QCOMPARE(static_cast<void*>(w.ConvertPage()), static_cast<void*>(w.ConvertSinglePage()));
    QCOMPARE(w.page(4), w.ConclusionPage());
    QCOMPARE(w.windowTitle(), QString("Create one courseware from text type subtitle"));
    for (int id : w.pageIds()) QCOMPARE(w.page(id)->title(), QString(kPageTitle));
    QVERIFY(w.minimumWidth() >= 600);
    QCOMPARE(w.minimumHeight(), 500);
    w.show();

    // Subtitles alone do not make the page complete.
    prompt.m_Charsets = {{m_Trgt, "windows-1251"}, {m_Natv, "UTF-8"}};
    w.InputPage()->TrgtInput()->oInputOneFile(m_Trgt);
    w.InputPage()->NatvInput()->oInputOneFile(m_Natv);
    QCOMPARE(w.InputPage()->TrgtInput()->aGetFile(), m_Trgt);
    QVERIFY(!w.InputPage()->isComplete());
    QVERIFY(!NextEnabled(w));
    QVERIFY(!w.InputPage()->validatePage());
    QCOMPARE(prompt.Boxes("Error").size(), size_t(1));
    QCOMPARE(prompt.Boxes("Error")[0].text, QString("Multimedia file cannot be empty!"));

    // A cancelled track choice leaves no usable media path.
    prompt.m_Track = -1;
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Mkv), -1);
    QVERIFY(!NextEnabled(w));

    // The subtitle dialogs offer subtitle files and any file, nothing else.
    prompt.QueueFile(QString());
    w.InputPage()->TrgtInput()->BrowseButton()->click();
    QCOMPARE(prompt.Calls().back().filter, QString("sub files (*.srt *.ssa *.ass);;Any files (*)"));
  }

  void nativeFolderOpensEveryDialog() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    prompt.m_Charsets = {{m_Natv, "UTF-8"}, {m_Trgt, "windows-1251"}};
    WSingle2SubsWizard w;
    w.show();
    prompt.QueueFile(m_Natv);
    w.InputPage()->NatvInput()->BrowseButton()->click();
    QCOMPARE(w.InputPage()->NatvInput()->aGetFile(), m_Natv);
    prompt.QueueFile(QString());
    w.InputPage()->MediaInput()->BrowseButton()->click();
    QCOMPARE(QDir(prompt.Calls().back().dir).absolutePath(), QDir(m_Src).absolutePath());
    prompt.QueueFile(m_Trgt);
    w.InputPage()->TrgtInput()->BrowseButton()->click();
    QCOMPARE(QDir(prompt.Calls().back().dir).absolutePath(), QDir(m_Src).absolutePath());
    // The target file's folder is now every dialog's start.
    prompt.QueueFile(QString());
    w.InputPage()->NatvInput()->BrowseButton()->click();
    QCOMPARE(QDir(prompt.Calls().back().dir).absolutePath(), QDir(m_Src + "/subs").absolutePath());
  }

  // The name page shows the options' languages as they stand each time it is entered.
  void namePageShowsTheOptionsLanguages() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const struct {
      const char* trgt;
      const char* natv;
      const char* trgtName;
      const char* natvName;
    } cases[] = {
        {"fr", "de", "French", "German"},
        {"ca", "ro", "Catalan, Valencian", "Romanian, Moldavian"},
        {"--", "xx", "Not set", "Not set"},
    };
    WSingle2SubsWizard w;
    w.show();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Wav), 0);
    for (const auto& c : cases) {
      QCOMPARE(g_pOption->iSetText("Lang/Target Language", c.trgt), 0);
      QCOMPARE(g_pOption->iSetText("Lang/Native Language", c.natv), 0);
      w.next();
      QCOMPARE(w.currentId(), 1);
      NmCreationTest::CheckLangsNote(w.NamePage()->LangsNote(), c.trgtName, c.natvName);
      if (std::string(c.trgt) == "ca") {
        // Pictures of the page at the wizard's minimum size and a large one; the note is whole.
        QDir().mkpath(TELLIMOR_SHOTS_DIR);
        const QSize large(1000, 720);
        for (const QSize& size : {w.minimumSize(), large}) {
          w.resize(size);
          QTest::qWait(100);
          QVERIFY(w.grab().save(QString(TELLIMOR_SHOTS_DIR "/film_name_page_%1x%2.png").arg(w.width()).arg(w.height())));
          NmCwCreate::NmCommon::VCwLangsNote* note = w.NamePage()->LangsNote();
          const QRect shown(note->mapTo(&w, QPoint(0, 0)), note->size());
          QVERIFY(w.rect().contains(shown));
          QVERIFY(note->height() >= note->minimumSizeHint().height());
          QLabel* hint = note->HintLabel();
          QVERIFY2(hint->height() >= hint->heightForWidth(hint->width()),
                   qPrintable(QString("%1 < %2").arg(hint->height()).arg(hint->heightForWidth(hint->width()))));
        }
      }
      w.back();
    }
  }

  // Input page to conclusion: the chosen track, both subtitles with their charsets and the
  // learner's name reach the record; going back resets the name; the run makes the courseware.
  void twoTrackFilmToConclusion() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    prompt.m_Track = 1;
    prompt.m_Charsets = {{m_Trgt, "windows-1251"}, {m_Natv, "UTF-8"}};
    WSingle2SubsWizard w;
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    w.show();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Mkv), 0);
    QCOMPARE(prompt.m_TrackDialogs, 1);
    w.InputPage()->TrgtInput()->oInputOneFile(m_Trgt);
    w.InputPage()->NatvInput()->oInputOneFile(m_Natv);
    QVERIFY(NextEnabled(w));
    w.next();
    QCOMPARE(w.currentId(), 1);
    SRecord r = Read(w.Record());
    QCOMPARE(r.media, m_Mkv);
    QCOMPARE(r.track, 1);
    QCOMPARE(r.trgt, m_Trgt);
    QCOMPARE(r.trgtCharset.toLower(), QString("windows-1251"));
    QCOMPARE(r.natv, m_Natv);
    QVERIFY(r.natvCharset.startsWith("UTF-8", Qt::CaseInsensitive));
    QCOMPARE(r.name, QString("twotracks"));

    // The name page shows the record and writes the learner's name into it.
    NmCommon::VPageChngMtrlName* name = w.NamePage();
    QCOMPARE(name->MediaField()->text(), m_Mkv);
    QCOMPARE(name->FirstFileField()->text(), m_Trgt);
    QCOMPARE(name->SecondFileField()->text(), m_Natv);
    QCOMPARE(name->NameField()->text(), QString("twotracks"));
    // The languages the courseware will carry: the options' (ru, en).
    NmCreationTest::CheckLangsNote(name->LangsNote(), "Russian", "English");
    name->NameField()->selectAll();
    Type(name->NameField(), QString::fromUtf8("Фильм 1"));
    QCOMPARE(Read(w.Record()).name, QString::fromUtf8("Фильм 1"));

    // Back to the input page and on again: the name is the media file's again.
    w.back();
    w.next();
    QCOMPARE(Read(w.Record()).name, QString("twotracks"));
    QCOMPARE(name->NameField()->text(), QString("twotracks"));

    // A one-track file in place of the film takes the track index back to 0.
    w.back();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Wav), 0);
    QCOMPARE(prompt.m_TrackDialogs, 1);
    w.next();
    QCOMPARE(Read(w.Record()).track, 0);
    QCOMPARE(Read(w.Record()).name, QString("tone3s"));
    w.back();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Mkv), 0);
    w.next();
    QCOMPARE(Read(w.Record()).track, 1);

    Type(name->NameField(), " b");
    w.next();
    QCOMPARE(w.currentId(), 2);
    QVERIFY(w.OutDirPage()->isComplete());
    w.next();
    QCOMPARE(w.currentId(), 3);
    // The conversion page needs more room than the minimum size: the window grows, nothing is squeezed.
    NmConvert::VPageConvertSingle* convert = w.ConvertSinglePage();
    QTRY_VERIFY(convert->height() >= convert->minimumSizeHint().height());
    QVERIFY(convert->AudioQuality()->height() >= convert->AudioQuality()->minimumSizeHint().height());
    QSignalSpy state(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 4);
    QCOMPARE(lib.count(), 1);
    QStringList made = QDir(m_Root).entryList({"twotracks b.*"}, QDir::Files, QDir::Name);
    QCOMPARE(made, QStringList({"twotracks b.mn1", "twotracks b.mt1", "twotracks b.ogg"}));
    // It carries the languages the name page showed.
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    QCOMPARE(cw->iLoadFromDirBaseName((m_Root + "/twotracks b").toStdWString().c_str()), 0);
    QCOMPARE(QString(cw->getIntfTrgtGet()->iGetLang()), QString("ru"));
    QCOMPARE(QString(cw->getIntfNatvGet()->iGetLang()), QString("en"));
    QVERIFY(w.buttonText(QWizard::FinishButton).contains('&'));
    // The cues at 4 and 5 s lie past the film of 3 s.
    const QString text = w.ConclusionPage()->TextLabel()->text();
    QVERIFY2(text.endsWith("\n\n  Click Finish to exit.\n\n  \"" + m_Trgt +
                           "\": 2 lines lie past the end of the recording.\n  \"" + m_Natv +
                           "\": 2 lines lie past the end of the recording."),
             qPrintable(text));
    QVERIFY(w.button(QWizard::FinishButton)->isVisible());
    QCOMPARE(prompt.Pending(), size_t(0));
  }

  // The new courseware's names are held by links, dangling into a home folder or to one of its
  // files: "Overwrite?" is asked and names them, and after Yes the courseware is made of files
  // of its own while the home folder stays as it was.
  void linksAtTheCoursewareNamesAreAskedAndReplaced() {
    const QString victims = m_App.path() + "/victims";
    QVERIFY(QDir().mkpath(victims));
    NmTestVictims::CFakeHome home(victims.toStdString());
    const std::string base = (m_Root + "/tone3s").toStdString();
    QCOMPARE(::symlink((home / ".config/autostart/tone3s.desktop").c_str(), (base + ".ogg").c_str()), 0);
    QCOMPARE(::symlink((home / "tone3s.mt1").c_str(), (base + ".mt1").c_str()), 0);
    QCOMPARE(::symlink((home / ".bashrc").c_str(), (base + ".mn1").c_str()), 0);
    NmFilmTest::CFilmPrompt prompt(Fail);
    prompt.m_Charsets = {{m_Trgt, "windows-1251"}, {m_Natv, "UTF-8"}};
    WSingle2SubsWizard w;
    w.show();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Wav), 0);
    w.InputPage()->TrgtInput()->oInputOneFile(m_Trgt);
    w.InputPage()->NatvInput()->oInputOneFile(m_Natv);
    w.next();
    QCOMPARE(Read(w.Record()).name, QString("tone3s"));
    w.next();
    QCOMPARE(w.currentId(), 2);
    w.next();
    QCOMPARE(w.currentId(), 3);
    prompt.QueueButton(QMessageBox::Yes);
    QSignalSpy state(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    const auto asked = prompt.Boxes("Courseware of the same name exists");
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].text, QString("Courseware of the same name exists. Overwrite?"));
    QCOMPARE(asked[0].informativeText, QString("tone3s.ogg\ntone3s.mt1\ntone3s.mn1"));
    QCOMPARE(home.Changes(), std::string());
    for (const char* ext : {".ogg", ".mt1", ".mn1"}) QVERIFY2(NmPlatform::IsPlainFile(base + ext), ext);
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    QCOMPARE(cw->iLoadFromDirBaseName((m_Root + "/tone3s").toStdWString().c_str()), 0);
    QVERIFY(cw->getIntfTrgtGet()->iGetDilgCount() > 0);
    QCOMPARE(prompt.Pending(), size_t(0));
  }

  // A subtitle or lyrics file from which no line can be read is refused at the pick, naming the
  // file; one that gives lines is taken, and the last page tells per file how many of its lines
  // could not be read.
  void filesWithoutALineAndLinesNotRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("unread");  // -1: refused at the pick
    QTest::newRow("empty") << "empty.srt" << QByteArray() << -1;
    QTest::newRow("only tags") << "tags.lrc" << QByteArray("[ar:Someone]\n[ti:A song]\n") << -1;
    QTest::newRow("only broken SRT blocks")
        << "broken.srt" << QByteArray("1\n00:00:01 -> 00:00:02\nOne\n\n2\n00:00:0x,000 --> 00:00:03,000\nTwo\n") << -1;
    QTest::newRow("a good file with two broken blocks")
        << "twobroken.srt"
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:0x,000 --> 00:00:03,000\nBad\n\n"
                      "3\n00:00:02,000 --> 00:00:02,500\nThree\n\nstray\n\n")
        << 2;
  }
  void filesWithoutALineAndLinesNotRead() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, unread);
    const QString path = m_Src + "/" + name;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
    f.close();
    // A lyrics file with one line it cannot read, as the native file of the run.
    const QString natv = m_Src + "/notes.lrc";
    QFile n(natv);
    QVERIFY(n.open(QIODevice::WriteOnly | QIODevice::Truncate));
    n.write("[ar:A]\n[00:01.00]One\n[0x:02.00]Two\n[00:02.50]Four\n");
    n.close();
    NmFilmTest::CFilmPrompt prompt(Fail);
    WSingle2SubsWizard w;
    w.show();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Wav), 0);
    w.InputPage()->TrgtInput()->oInputOneFile(path);
    w.InputPage()->NatvInput()->oInputOneFile(natv);
    if (unread < 0) {
      QCOMPARE(w.InputPage()->TrgtInput()->aGetFile(), QString());
      QCOMPARE(prompt.Boxes().size(), size_t(1));
      QCOMPARE(prompt.Boxes()[0].text, "No subtitle line could be read from \"" + path + "\".");
      QCOMPARE(w.InputPage()->NatvInput()->aGetFile(), natv);
      return;
    }
    QCOMPARE(w.InputPage()->TrgtInput()->aGetFile(), path);
    QCOMPARE(w.InputPage()->NatvInput()->aGetFile(), natv);
    w.next();
    Type(w.NamePage()->NameField(), " " + name);
    w.next();
    w.next();
    QCOMPARE(w.currentId(), 3);
    QSignalSpy state(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 4);
    const QString text = w.ConclusionPage()->TextLabel()->text();
    QVERIFY2(text.endsWith("Click Finish to exit.\n\n  \"" + path + "\": " + QString::number(unread) +
                           " lines could not be read.\n  \"" + natv + "\": 1 line could not be read."),
             qPrintable(text));
    QCOMPARE(prompt.Boxes().size(), size_t(0));
    QCOMPARE(prompt.Pending(), size_t(0));
  }

  // Lines that begin past the end of the recording are left out and the last page tells how
  // many per file; every dialogue made lies inside the recording and ends after it begins.
  void linesPastTheEndOfTheRecordingAreTold() {
    const QString trgt = m_Src + "/past.srt", natv = m_Src + "/past.lrc";
    QFile t(trgt);
    QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
    t.write("00:00:00,500 --> 00:00:01,000\nOne\n\n2\n00:00:02,500 --> 00:00:09,000\nRuns past\n\n"
            "3\n01:02:20,000 --> 01:02:21,000\nLate\n");
    t.close();
    QFile n(natv);
    QVERIFY(n.open(QIODevice::WriteOnly | QIODevice::Truncate));
    n.write("[00:00.50]Eins\n[00:00.50]One again\n[00:02.50]Zwei\n[202:30]Spaet\n[99999:00.00]Zu gross\n");
    n.close();
    NmFilmTest::CFilmPrompt prompt(Fail);
    prompt.m_Charsets = {{trgt, "UTF-8"}, {natv, "UTF-8"}};
    WSingle2SubsWizard w;
    w.show();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(m_Wav), 0);
    w.InputPage()->TrgtInput()->oInputOneFile(trgt);
    w.InputPage()->NatvInput()->oInputOneFile(natv);
    QCOMPARE(w.InputPage()->TrgtInput()->aGetFile(), trgt);
    QCOMPARE(w.InputPage()->NatvInput()->aGetFile(), natv);
    w.next();
    Type(w.NamePage()->NameField(), " past");
    w.next();
    w.next();
    QCOMPARE(w.currentId(), 3);
    QSignalSpy state(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 4);
    const QString text = w.ConclusionPage()->TextLabel()->text();
    QVERIFY2(text.endsWith("Click Finish to exit.\n\n  \"" + trgt + "\": 1 line lies past the end of the recording.\n  \"" +
                           natv + "\": 1 line could not be read.\n  \"" + natv +
                           "\": 1 line lies past the end of the recording."),
             qPrintable(text));
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    QCOMPARE(cw->iLoadFromDirBaseName((m_Root + "/tone3s past").toStdWString().c_str()), 0);
    NiCwIfo::ICwGetTrgt* got = cw->getIntfTrgtGet();
    const int len = got->iGetAuLenMs();
    QVERIFY(len > 2500 && len < 3100);
    QCOMPARE(got->iGetDilgCount(), 2);
    QCOMPARE(QString(got->iGetDilgOrigTxt(1)), QString("Runs past"));
    QCOMPARE(got->iGetDilgEndMs(1), len);
    for (int i = 0; i < got->iGetDilgCount(); ++i) {
      QVERIFY(got->iGetDilgBeginMs(i) < got->iGetDilgEndMs(i));
      QVERIFY(got->iGetDilgEndMs(i) <= len);
    }
    QCOMPARE(prompt.Boxes().size(), size_t(0));
    QCOMPARE(prompt.Pending(), size_t(0));
  }
};

QTEST_MAIN(FilmWizardTest)
#include "FilmWizardTest.moc"
