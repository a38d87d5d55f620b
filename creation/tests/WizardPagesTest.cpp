// The name page of the single wizard base and the group wizard base, offscreen, over the built
// courseware manager library.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "StavikIntf.h"
#include "base/AppDirs.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfGroup.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WWizardGroupBase.h"
#include "creation/WWizardSingleBase.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "shell/AppSetting.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;
using NmCommon::VPageChangeMtrlName;

namespace {

void Fail(const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }

// Pages 0 plain, 1 the base's name page, 2 plain.
class CNameWizard : public NwCommon::WWizardSingleBase {
 public:
  // The wizard does not own the record, and the name page reads and writes it through this
  // pointer. The tests therefore declare the record before the wizard, so that it is destroyed
  // after it.
  explicit CNameWizard(NsRawSttf::IRawStffSngl* rec) : WWizardSingleBase(nullptr) {
    addPage(new QWizardPage(this));
    addPage(NamePage());
    addPage(new QWizardPage(this));
    NamePage()->SetRawStffSngl(rec);
  }
};

// Pages 0 output place, 1 group conversion, 2 conclusion.
class CGroupWizard : public NwCommon::WWizardGroupBase {
 public:
  // Unlike the name wizard it starts at the output place, so the conversion page has id 1 and the
  // conclusion id 2.
  CGroupWizard() : WWizardGroupBase(nullptr) {
    addPage(OutDirPage());
    addPage(ConvertGroupPage());
    addPage(ConclusionPage());
    ConvertGroupPage()->SetSubType(1);
  }
};

// Reads the name from the record itself, so a test can tell what was stored from what the field
// shows.
QString Record(NsRawSttf::IRawStffSngl& rec) {
  QString name;
  rec.iGetMtrlName(name);
  return name;
}

}  // namespace

// The tests fill a raw record, give it to a wizard and compare the page's fields with the record,
// in both directions for the name. The real libraries are loaded once, with a temporary folder as
// the application's home, and each test makes its own record, wizard and scripted prompt. A test
// that expects no box checks that the prompt stayed empty; one that expects a box looks it up by
// its title.
class WizardPagesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  // Its address is passed to the manager library, so it is a member that outlives the single
  // tests.
  StavikTest::CTestAppDirs m_Dirs;

 private slots:
  void initTestCase() {
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    // The options must be initialized before the languages are written, and the languages are in
    // place before InitAppSetting() runs.
    g_pOption->iSetText("Lang/Target Language", "en");
    g_pOption->iSetText("Lang/Native Language", "ru");
    InitAppSetting(nullptr);
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(QString(TELLIMOR_APP_DIR "/Vandrel.dll").toStdWString().c_str());
    NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll(QString(TELLIMOR_APP_DIR "/Scriba.dll").toStdWString().c_str());
    SetCwIfoDllPaths(L"", QString(TELLIMOR_APP_DIR "/Norvel.dll").toStdWString().c_str(), nullptr);
    const QString root = m_App.path() + "/Courseware";
    QVERIFY(QDir().mkpath(root + "/Lib"));
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll(TELLIMOR_APP_DIR "/Stavik.dll", &m_Dirs, StavikTest::Norvel()),
             0);
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(root).c_str()), 0);
    // Reports 1 TiB free for whatever place is asked about, so lack of space does not get in the
    // way of the group wizard.
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
  }

  void cleanupTestCase() { NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr); }

  void vobSubShowsIndexFileOnly() {
    NmTest::CScriptedPrompt prompt(Fail);
    NsRawSttf::CRawSttfSingleVobsub rec;
    rec.SetIdxFile("/films/Film one.idx");
    rec.SetMedia("/films/Film one.mkv");
    rec.SetLangIdx(0, 1);
    // Called after the files are set, since the default name is made from what the record already
    // holds.
    rec.SetDefaultMtrlName();
    CNameWizard w(&rec);
    w.show();
    w.next();
    QCOMPARE(w.currentPage(), w.NamePage());
    VPageChangeMtrlName* page = w.NamePage();
    QCOMPARE(page->NameCaption()->text(), QString("Material name"));
    QCOMPARE(page->TrgtCaption()->text(), QString("Subtitle file"));
    QCOMPARE(page->TrgtField()->text(), QString("/films/Film one.idx"));
    // isHidden() tells whether the widget itself was hidden, while isVisible() would also be false
    // because of a hidden parent.
    QVERIFY(page->NatvCaption()->isHidden());
    QVERIFY(page->NatvField()->isHidden());
    QCOMPARE(page->MediaField()->text(), QString("/films/Film one.mkv"));
    QCOMPARE(page->NameField()->text(), Record(rec));
    QVERIFY(!page->NameField()->text().isEmpty());
    QVERIFY(prompt.Calls().empty());
  }

  // A name whose files would not fit is refused by Next with a box that says by how much it is
  // too long and what the bound is; one that fits goes on, on both kinds of name page. Names of
  // one-byte and of four-byte characters around the bound.
  void namePagesRefuseANameTooLong_data() {
    QTest::addColumn<bool>("song");
    QTest::addColumn<QString>("name");
    // Eight lengths around the bound, for two kinds of character on two pages, make 32 rows.
    for (bool song : {false, true})
      for (const char* unit : {"a", "\xF0\x9F\x98\x80"})
        for (int bytes = 240; bytes <= 247; ++bytes) {
          const QByteArray u(unit);
          const int copies = bytes / u.size();
          // Pads with "n" to reach the exact byte length. For 243 bytes of the four-byte character
          // that is 243 / 4 = 60 copies, 240 bytes, plus 3 times "n". Such a name has only 63
          // characters, so a check that counted characters instead of UTF-8 bytes would let the
          // longer rows through.
          const QByteArray name = QByteArray(bytes - copies * u.size(), 'n') + u.repeated(copies);
          QTest::addRow("%s page, %d bytes of %d-byte characters", song ? "song" : "VobSub", bytes, int(u.size()))
              << song << QString::fromUtf8(name);
        }
  }

  void namePagesRefuseANameTooLong() {
    QFETCH(bool, song);
    QFETCH(QString, name);
    const int bytes = name.toUtf8().size();
    NmTest::CScriptedPrompt prompt(Fail);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia("/films/film.avi");
    rec.SetTrgtSub("/s/film.srt", "UTF-8");
    rec.iSetMtrlName(name);
    std::unique_ptr<QWizard> w;
    if (song) {
      // The song page is put between two plain pages, as in CNameWizard, so it also has id 1 and
      // the checks below serve both kinds.
      w.reset(new QWizard);
      w->addPage(new QWizardPage(w.get()));
      auto* page = new NmCommon::VPageChngMtrlName(1, w.get());
      page->SetRawStff(&rec);
      w->addPage(page);
      w->addPage(new QWizardPage(w.get()));
    } else {
      w.reset(new CNameWizard(&rec));
    }
    w->show();
    w->next();
    QCOMPARE(w->currentId(), 1);
    w->next();
    const auto boxes = prompt.Boxes("Error");
    // 243 bytes still fit and Next goes on to page 2. The first refused length is 244.
    if (bytes <= 243) {
      QCOMPARE(w->currentId(), 2);
      QCOMPARE(boxes.size(), size_t(0));
      return;
    }
    // The name is tested when leaving the page, so a refusal keeps the wizard where it was. For
    // 247 bytes the box has to say "4 more".
    QCOMPARE(w->currentId(), 1);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].kind, QMessageBox::Warning);
    QCOMPARE(boxes[0].text, QString("The courseware name is too long: it has %1 bytes, %2 more than the 243 bytes a "
                                    "courseware name may have. Please choose a shorter name.")
                                .arg(bytes)
                                .arg(bytes - 243));
  }

  // The output place page tells the learner what to click.
  void outDirPageHint() {
    NmTest::CScriptedPrompt prompt(Fail);
    NmCommon::VPageSelOutDir page;
    QStringList texts;
    // The page is built alone, without a wizard. The label is looked for by its text among all the
    // page's labels, and a failure prints the texts that were found.
    for (QLabel* label : page.findChildren<QLabel*>()) texts << label->text();
    QVERIFY2(texts.contains("Click the library where the new courseware is to be put"), qPrintable(texts.join('|')));
  }

  void textSubtitles_data() {
    QTest::addColumn<QString>("trgt");
    QTest::addColumn<QString>("natv");
    QTest::newRow("both") << "/s/film.en.srt" << "/s/film.ru.srt";
    QTest::newRow("native only") << "" << "/s/film.ru.srt";
    QTest::newRow("target only") << "/s/film.en.srt" << "";
    QTest::newRow("none") << "" << "";
  }

  void textSubtitles() {
    QFETCH(QString, trgt);
    QFETCH(QString, natv);
    // Only the lack of both files is an error; one of them is enough to fill the page.
    const bool none = trgt.isEmpty() && natv.isEmpty();
    NmTest::CScriptedPrompt prompt(Fail);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia("/films/film.avi");
    rec.SetTrgtSub(trgt, "UTF-8");
    rec.SetNatvSub(natv, "windows-1251");
    rec.SetDefaultMtrlName();
    CNameWizard w(&rec);
    w.show();
    w.next();
    VPageChangeMtrlName* page = w.NamePage();
    QCOMPARE(w.currentPage(), page);
    QCOMPARE(page->TrgtCaption()->text(), QString("Target language subtitle file"));
    // Both subtitle rows stay on the page even when one file is missing; its field is just empty.
    // The VobSub record hides the native row instead.
    QVERIFY(!page->NatvField()->isHidden());
    QCOMPARE(page->NatvCaption()->text(), QString("Native language subtitle file"));
    QCOMPARE(page->TrgtField()->text(), trgt);
    QCOMPARE(page->NatvField()->text(), natv);
    // The name is "film" whichever subtitle is given, without the language part of "film.en.srt".
    // With no subtitles the name and media fields stay empty, although the record does have a
    // media file.
    QCOMPARE(page->NameField()->text(), none ? QString() : QString("film"));
    QCOMPARE(page->MediaField()->text(), none ? QString() : QString("/films/film.avi"));
    const auto boxes = prompt.Boxes("Error");
    QCOMPARE(boxes.size(), size_t(none ? 1 : 0));
    if (none) {
      QCOMPARE(boxes[0].text, QString("No subtitle files exist."));
      QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // The warning does not hold the learner on the page.
    QVERIFY(w.button(QWizard::NextButton)->isEnabled());
    w.next();
    QCOMPARE(w.currentId(), 2);
  }

  void editsGoStraightToTheRecord() {
    NmTest::CScriptedPrompt prompt(Fail);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia("/films/film.avi");
    rec.SetTrgtSub("/s/film.srt", "UTF-8");
    rec.SetDefaultMtrlName();
    CNameWizard w(&rec);
    w.show();
    w.next();
    QLineEdit* name = w.NamePage()->NameField();
    QVERIFY(!name->isReadOnly());
    QVERIFY(w.NamePage()->TrgtField()->isReadOnly());
    QCOMPARE(w.NamePage()->MediaField()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.NamePage()->NameCaption()->buddy(), name);
    // The typed text lands after the "film" already in the field. The slash checks that characters
    // unfit for a file name are kept as typed.
    QTest::keyClicks(name, " 2/x");
    QCOMPARE(Record(rec), QString("film 2/x"));  // stored unchanged, no test here
    // Edits survive going back and forth: the page is refilled from the record.
    w.back();
    w.next();
    QCOMPARE(name->text(), QString("film 2/x"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(Record(rec), QString(""));
    // An empty name is stored as it is and does not stop Next either; on this page only the length
    // holds the learner back.
    w.next();
    QCOMPARE(w.currentId(), 2);
  }

  void groupBaseFollowsItsConversionPage() {
    NmTest::CScriptedPrompt prompt(Fail);
    NsRawSttf::CRawSttfGroup group;
    CGroupWizard w;
    // The base's general accessor and the group accessor must return the same object. They have
    // different static types, so the addresses are compared.
    QCOMPARE(static_cast<void*>(w.ConvertPage()), static_cast<void*>(w.ConvertGroupPage()));
    QCOMPARE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
    w.ConvertGroupPage()->SetRawStffGroup(&group);
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    w.show();
    w.next();
    QCOMPARE(w.currentId(), 1);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // An empty group finishes at the first tick; the wizard moves to the conclusion.
    w.ConvertGroupPage()->StartButton()->click();
    // The run goes on from a timer, so the event loop has to turn: this line processes events
    // until page 2 is reached, or fails after five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w.currentId(), 2, 5000);
    QVERIFY(!w.IsConverting());
    // Even a group with nothing in it announces the changed library, and exactly once.
    QCOMPARE(lib.count(), 1);
    // The button keeps its "&" for the keyboard shortcut, while the conclusion text shows the same
    // word without it.
    QVERIFY(w.buttonText(QWizard::FinishButton).contains('&'));
    QVERIFY(w.ConclusionPage()->TextLabel()->text().endsWith("Click Finish to exit."));
    QVERIFY(prompt.Calls().empty());
  }
};

QTEST_MAIN(WizardPagesTest)
#include "WizardPagesTest.moc"
