// The update wizard over the real courseware manager: the input page with its listing, runs
// through a scripted updater (targets, overwrite question, failures, stop), and one run of the
// real version-2 update.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "base/CFilesAside.h"
#include "CwIfo.h"
#include "PelloryIntf.h"
#include "QuendelIntf.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/DbgGlobal.h"
#include "base/TDispMsg.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CUpdateMtrlListing.h"
#include "creation/TUpdateConclusionPage.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageUpdateConvert.h"
#include "creation/VPageUpdateInput.h"
#include "creation/WWizardUpdate.h"
#include "creation/tests/CreationRunSupport.h"
#include "creation/tests/FileSizeLimit.h"
#include "manager/tests/StavikTestSupport.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/VictimFiles.h"
#include "shell/CPelloryDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;
using NmCwCreate::NwUpdate::CUpdateMtrlListing;
using NmCwCreate::NwUpdate::VPageUpdateConvert;
using NmCwCreate::NwUpdate::WWizardUpdate;

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
  return QDir().mkpath(QFileInfo(path).path()) && StavikTest::WriteFile(path, bytes);
}

// old/a/b/x.mf2 and old/y.MF2, each beside its audio.
bool MakeOldTree(const QString& old) {
  return Write(old + "/a/b/x.mf2", "v2 x") && Write(old + "/a/b/x.ogg", "audio of x") &&
         Write(old + "/y.MF2", "v2 y") && Write(old + "/y.ogg", "audio of y");
}

QStringList Items(const CUpdateMtrlListing& listing) {
  QStringList out;
  for (int i = 0; i < listing.Count(); ++i)
    out << listing.Item(i).strRootDir + "|" + listing.Item(i).strSubDir + "|" + listing.Item(i).strName;
  return out;
}

QStringList Rows(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QString RedLines(NmUtils::UiBase::TDispMsgs* msgs) { return msgs->TextEdit()->toPlainText(); }

// The courseware's own base name of a staged base name the update writes to.
QString OwnBase(const QString& dst) {
  QString own = NmUtils::CFilesAside::OwnPath(dst + ".mt1");
  own.chop(4);
  return own;
}

// Writes real courseware scripts and a history file for every call, or fails for the names
// listed; an action may run at a call (by name).
struct SScriptedUpdater {
  QStringList calls;
  QMap<QString, QString> failures;
  QMap<QString, std::function<void()>> actions;

  int Run(const QString& src, const QString& dst, QString* err) {
    // The update writes under staged names; the calls name the courseware's own.
    const QString own = OwnBase(dst);
    calls << src + " > " + own;
    const QString name = QFileInfo(own).fileName();
    if (actions.contains(name)) actions[name]();
    if (failures.contains(name)) {
      *err = failures[name];
      return -1;
    }
    if (!StavikTest::MakeCw(dst, {StavikTest::HashOf(calls.size()), name, {}, {}, true})) {
      *err = "scripted updater: no courseware";
      return -1;
    }
    return StavikTest::WriteFile(dst + ".mh1", "history of " + name.toUtf8()) ? 0 : -1;
  }
};

// Installs the updater for the life of the object.
class CUpdaterScope {
 public:
  explicit CUpdaterScope(SScriptedUpdater* u)
      : m_Previous(VPageUpdateConvert::SetUpdater(
            [u](const QString& s, const QString& d, QString* e) { return u->Run(s, d, e); })) {}
  CUpdaterScope() : m_Previous(VPageUpdateConvert::SetUpdater(nullptr)) {}
  ~CUpdaterScope() { VPageUpdateConvert::SetUpdater(m_Previous); }

 private:
  VPageUpdateConvert::Updater m_Previous;
};

}  // namespace

class UpdateWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  NmCreationTest::SProgramFolder m_P;
  QString m_Old;

  NiDll::NiStavik::IStavik* Stavik() { return NiDll::NiStavik::CStavikDllWrapper::GetStavik(); }
  bool InLibrary(const QString& base) { return Stavik()->iGetItemByFullName(StavikTest::W(base).c_str()) != nullptr; }

  // Adds the folders on the input page, then picks the library and stops on the conversion page.
  bool OpenConvertPage(WWizardUpdate& w, NmTest::CScriptedPrompt& prompt, const QStringList& folders) {
    w.show();
    w.next();
    if (w.currentPage() != w.InputPage()) return false;
    for (const QString& f : folders) {
      prompt.QueueFile(f);
      w.InputPage()->AddDirButton()->click();
    }
    w.next();
    NmCommon::VPageSelOutDir* out = w.OutDirPage();
    if (w.currentPage() != out || !out->ListLib()) return false;
    out->ListLib()->iSetSelLibDir(m_P.lib);
    if (!out->isComplete()) return false;
    w.next();
    return w.currentId() == 3;
  }

  // Empties the library folder but for the kept courseware, and lets the manager forget the rest.
  void ResetLibrary() {
    QDir lib(m_P.lib);
    for (const QString& e : lib.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      if (e != "Kept") QVERIFY(QFileInfo(lib.filePath(e)).isDir() ? QDir(lib.filePath(e)).removeRecursively()
                                                                  : QFile::remove(lib.filePath(e)));
    QVERIFY(MakeOldTree(m_Old));
    QCOMPARE(Stavik()->iSetRootDir(StavikTest::W(m_P.root).c_str()), 0);
    QVERIFY(StavikTest::WaitUntil([&] {
      return InLibrary(m_P.lib + "/Kept/kept") && !InLibrary(m_P.lib + "/y") && !InLibrary(m_P.lib + "/a/b/x");
    }));
  }

  static bool RunToEnd(VPageUpdateConvert* page) {
    page->StartButton()->click();
    return StavikTest::WaitUntil(
        [page] { return !page->Timer()->isActive() && (page->RunState() == 6 || page->RunState() == 0); }, 30000);
  }

 private slots:
  void initTestCase() {
    NmTestChild::TakeFrameworkThreads();  // before any thread of the test
    qRegisterMetaType<NmCwCreate::EuConvertStatus>();
    QVERIFY(NmCreationTest::SetUpProgramFolder(m_App.path(), &m_P));
    NiDll::NiPelloryDll::CPelloryDllWrapper::SetDll(QString(TELLIMOR_APP_DIR "/Pellory.dll").toStdWString().c_str(),
                                                    nullptr);
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
    m_Old = m_App.path() + "/old";
    QVERIFY(MakeOldTree(m_Old));
  }

  // Rows from the real lister: folders append, files sort, refusals, and the listing at Next.
  void inputRowsAndListing() {
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QCOMPARE(w.pageIds(), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(w.windowTitle(), QString("Convert old courseware into the current version"));
    for (int id : w.pageIds()) QCOMPARE(w.page(id)->title(), w.windowTitle());
    w.show();
    w.next();
    NwUpdate::VPageUpdateInput* in = w.InputPage();
    QListWidget* list = in->List();
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
    QVERIFY(!in->RemoveButton()->isEnabled());
    QSignalSpy complete(in, &QWizardPage::completeChanged);

    prompt.QueueFiles({m_Old + "/y.MF2"});
    in->AddMtrlButton()->click();
    QCOMPARE(prompt.Calls().back().filter, QString("courseware v1 files (*.mf2)"));
    prompt.QueueFile(m_Old);
    in->AddDirButton()->click();
    QCOMPARE(Rows(list), QStringList({m_Old + "/y.MF2", m_Old}));  // the folder appended, unsorted
    QVERIFY(w.button(QWizard::NextButton)->isEnabled());
    prompt.QueueFiles({m_Old + "/a/b/x.mf2"});
    in->AddMtrlButton()->click();
    QCOMPARE(Rows(list), QStringList({m_Old, m_Old + "/a/b/x.mf2", m_Old + "/y.MF2"}));  // every row sorted

    // A folder without old courseware, and cancelled choosers, leave the rows alone.
    QVERIFY(QDir().mkpath(m_App.path() + "/empty/sub"));
    QVERIFY(Write(m_App.path() + "/empty/sub/note.txt", "no courseware"));
    prompt.QueueFile(m_App.path() + "/empty");
    in->AddDirButton()->click();
    QVERIFY(RedLines(in->Messages()).contains("The selected folder does not contain any old courseware."));
    prompt.QueueFile(QString());
    in->AddDirButton()->click();
    prompt.QueueFiles({});
    in->AddMtrlButton()->click();
    QCOMPARE(list->count(), 3);
    QCOMPARE(complete.count(), 6);

    QVERIFY(in->validatePage());
    QCOMPARE(Items(*w.Listing()), QStringList({m_Old + "/|a/b/|x", m_Old + "/||y", m_Old + "/a/b/||x", m_Old + "/||y"}));
    QVERIFY_EXCEPTION_THROWN(w.Listing()->Item(4), std::out_of_range);
    w.next();
    QCOMPARE(w.currentId(), 2);

    // Back, Remove with a selection, RemoveAll.
    w.back();
    list->item(0)->setSelected(true);
    QVERIFY(in->RemoveButton()->isEnabled());
    in->RemoveButton()->click();
    QCOMPARE(Rows(list), QStringList({m_Old + "/a/b/x.mf2", m_Old + "/y.MF2"}));
    QVERIFY(!in->RemoveButton()->isEnabled());
    in->RemoveAllButton()->click();
    QCOMPARE(list->count(), 0);
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
  }

  // Which rows are files (the text after the last "." of the whole path) and what Next makes.
  void rowKindsAtNext_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("upper-case extension") << "/o/LESSON.MF2" << QStringList({"/o/||LESSON"}) << true;
    QTest::newRow("folder named like a file") << "@/z.mf2" << QStringList({"@/||z"}) << true;
    QTest::newRow("dotted name") << "/o/unit.2.mf2" << QStringList({"/o/||unit.2"}) << true;
    QTest::newRow("folder emptied since") << "@/gone" << QStringList() << false;
  }
  void rowKindsAtNext() {
    QFETCH(QString, row);
    QFETCH(QStringList, items);
    QFETCH(bool, accepted);
    // "@" stands for a folder of this run; the emptied folder held courseware when it was added.
    const QString base = m_App.path() + "/kinds";
    row.replace("@", base);
    for (QString& s : items) s.replace("@", base);
    QVERIFY(QDir().mkpath(base + "/z.mf2") && Write(base + "/gone/g.mf2", "v2"));
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    w.show();
    w.next();
    if (row.endsWith("/gone")) {
      prompt.QueueFile(row);
      w.InputPage()->AddDirButton()->click();
      QCOMPARE(w.InputPage()->List()->count(), 1);
      QVERIFY(QFile::remove(base + "/gone/g.mf2"));
    } else {
      prompt.QueueFiles({row});
      w.InputPage()->AddMtrlButton()->click();
    }
    QCOMPARE(w.InputPage()->validatePage(), accepted);
    QCOMPARE(Items(*w.Listing()), items);
    QCOMPARE(RedLines(w.InputPage()->Messages()).contains("The added folders do not contain any old courseware."),
             !accepted);
  }

  // A node of an unknown kind in the lister's tree is logged and skipped; its siblings count.
  void unknownNodeKindIsSkipped() {
    struct SNode : NiDll::NiQuendel::IQuendelItem {
      int type;
      QString name, full;
      QVector<SNode*> kids;
      SNode(int t, QString n, QString f) : type(t), name(n), full(f) {}
      int iGetType() override { return type; }
      const ushort* iGetName() override { return name.utf16(); }
      const ushort* iGetFullName() override { return full.utf16(); }
      int iGetChildCount() override { return kids.size(); }
      IQuendelItem* iGetChild(int i) override { return kids.value(i); }
      IQuendelItem* iGetParent() override { return nullptr; }
    };
    SNode bad(7, "odd", "/r/odd"), m1(2, "m1", "/r/s/m1"), m2(2, "m2", "/r/m2"), dir(1, "s", "/r/s");
    dir.kids = {&m1};
    SNode root(0, "r", "/r");
    root.kids = {&dir, &bad, &m2};
    NmTest::CScopedRecordingLog log;
    CUpdateMtrlListing listing;
    int count = -1;
    QCOMPARE(listing.AddQuendelItem(&root, "/r", &count), 0);
    QCOMPARE(count, 2);
    QCOMPARE(Items(listing), QStringList({"/r/|s/|m1", "/r/||m2"}));
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Err, "Prog error: incorrect itemType: 7"), 1);
  }

  // Two courseware through the scripted updater: targets below the library, audio copies,
  // library entries, progress and the conclusion page.
  void runWritesTargetsAndConcludes() {
    ResetLibrary();
    SScriptedUpdater updater;
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QSignalSpy changed(&w, &WWizardUpdate::sigMtrlLibChanged);
    QVERIFY(OpenConvertPage(w, prompt, {m_Old}));
    VPageUpdateConvert* page = w.ConvertPage();
    QSignalSpy states(page, &VPageUpdateConvert::sigConvertingStateChanged);
    QCOMPARE(page->InfoLabel()->text(),
             QString("There are 2 courseware in total pending to be updated.\n  They will be saved in \"%1\", and be "
                     "added to the library.\n\n")
                 .arg(m_P.lib));
    QCOMPARE(page->ProgressLabel()->text(), QString("0 finished, 2 in total"));
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
    QVERIFY(RunToEnd(page));
    QCOMPARE(updater.calls, QStringList({m_Old + "/a/b/x > " + m_P.lib + "/a/b/x", m_Old + "/y > " + m_P.lib + "/y"}));
    QCOMPARE(NmCreationTest::Listing(m_P.lib + "/a/b"), QStringList({"x.mh1", "x.mn1", "x.mt1", "x.ogg"}));
    QCOMPARE(NmCreationTest::Bytes(m_P.lib + "/a/b/x.ogg"), QByteArray("audio of x"));
    QCOMPARE(NmCreationTest::Bytes(m_P.lib + "/y.ogg"), QByteArray("audio of y"));
    QVERIFY(QFileInfo::exists(m_P.lib + "/y.mt1") && QFileInfo::exists(m_P.lib + "/y.mh1"));
    QVERIFY(StavikTest::WaitUntil([&] { return InLibrary(m_P.lib + "/a/b/x") && InLibrary(m_P.lib + "/y"); }));
    QCOMPARE(page->ProgressLabel()->text(), QString("2 finished, 2 in total"));
    QCOMPARE(page->ProgressBar()->value(), 100);
    QCOMPARE(states.first().at(0).value<EuConvertStatus>(), kConvStts_Converting);
    QCOMPARE(states.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.currentId(), 4);
    QVERIFY(!w.IsConverting());
    QCOMPARE(w.ConclusionPage()->TextLabel()->text(),
             QString("  Congratulations!\n    Converting process finished successfully.\n\n  Click %1 to exit.")
                 .arg(w.buttonText(QWizard::FinishButton).remove('&')));
  }

  // What an existing target meets: the question only when its audio and script both exist; No
  // keeps it as it is (and still adds it), Yes and no question replace its audio.
  void existingTargets_data() {
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("script");
    QTest::addColumn<int>("answer");  // 0: no question expected
    QTest::addColumn<bool>("updated");
    QTest::newRow("both, No") << true << true << int(QMessageBox::No) << false;
    QTest::newRow("both, Yes") << true << true << int(QMessageBox::Yes) << true;
    QTest::newRow("audio only") << true << false << 0 << true;
    QTest::newRow("script only") << false << true << 0 << true;
  }
  void existingTargets() {
    QFETCH(bool, audio);
    QFETCH(bool, script);
    QFETCH(int, answer);
    QFETCH(bool, updated);
    ResetLibrary();
    const QString y = m_P.lib + "/y";
    if (audio) QVERIFY(Write(y + ".ogg", "old audio"));
    if (script) QVERIFY(StavikTest::MakeCw(y, {StavikTest::HashOf(90), "y", {}, {}, true}));
    const QByteArray oldScript = NmCreationTest::Bytes(y + ".mt1");
    SScriptedUpdater updater;
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {m_Old}));
    if (answer) prompt.QueueButton(QMessageBox::StandardButton(answer));
    QVERIFY(RunToEnd(w.ConvertPage()));
    const auto asked = prompt.Boxes("Material exist!");
    QCOMPARE(int(asked.size()), answer ? 1 : 0);
    if (answer) QCOMPARE(asked[0].text, QString("This courseware %1 exist. Overwrite?").arg(y));
    QCOMPARE(updater.calls.size(), updated ? 2 : 1);
    QCOMPARE(NmCreationTest::Bytes(y + ".ogg"), QByteArray(updated ? "audio of y" : "old audio"));
    QCOMPARE(NmCreationTest::Bytes(y + ".mt1") == oldScript, !updated);
    QCOMPARE(w.ConvertPage()->ProgressLabel()->text(), QString("2 finished, 2 in total"));
    QVERIFY(StavikTest::WaitUntil([&] { return InLibrary(y); }));
    QCOMPARE(w.currentId(), 4);
  }

  // Links at a target's names, dangling into a home folder or to one of its files, count as the
  // courseware there: the question names every one, and No leaves them and the home folder be.
  void linksAtATargetAreAskedAbout() {
    ResetLibrary();
    const QString victims = m_App.path() + "/victims";
    QVERIFY(QDir().mkpath(victims));
    NmTestVictims::CFakeHome home(victims.toStdString());
    const std::string y = (m_P.lib + "/y").toStdString();
    QCOMPARE(::symlink((home / ".config/autostart/y.desktop").c_str(), (y + ".ogg").c_str()), 0);
    QCOMPARE(::symlink((home / "y.mt1").c_str(), (y + ".mt1").c_str()), 0);
    QCOMPARE(::symlink((home / ".bashrc").c_str(), (y + ".mh1").c_str()), 0);
    SScriptedUpdater updater;
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {m_Old}));
    prompt.QueueButton(QMessageBox::No);
    QVERIFY(RunToEnd(w.ConvertPage()));
    const auto asked = prompt.Boxes("Material exist!");
    QCOMPARE(int(asked.size()), 1);
    QCOMPARE(asked[0].text, QString("This courseware %1 exist. Overwrite?").arg(m_P.lib + "/y"));
    QCOMPARE(asked[0].informativeText, QString("y.ogg\ny.mt1\ny.mh1"));
    QCOMPARE(updater.calls.size(), 1);
    for (const char* ext : {".ogg", ".mt1", ".mh1"}) QVERIFY2(QFileInfo(QString::fromStdString(y + ext)).isSymLink(), ext);
    QCOMPARE(home.Changes(), std::string());
    for (const char* ext : {".ogg", ".mt1", ".mh1"}) QVERIFY(QFile::remove(QString::fromStdString(y + ext)));
  }

  // An updater failure and a missing source audio: red lines, no audio copied, nothing added,
  // and the run ends as failed on the conversion page with Back and Cancel.
  void failuresEndTheRunAsFailed() {
    ResetLibrary();
    QVERIFY(QFile::remove(m_Old + "/y.ogg"));
    SScriptedUpdater updater;
    updater.failures["x"] = "Cannot read the old courseware x!";
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QSignalSpy changed(&w, &WWizardUpdate::sigMtrlLibChanged);
    QVERIFY(OpenConvertPage(w, prompt, {m_Old}));
    VPageUpdateConvert* page = w.ConvertPage();
    QSignalSpy states(page, &VPageUpdateConvert::sigConvertingStateChanged);
    QVERIFY(RunToEnd(page));
    const QString red = RedLines(page->Messages());
    QVERIFY2(red.contains("Cannot read the old courseware x!") && red.contains("Cannot create the audio file!"),
             qPrintable(red));
    QCOMPARE(page->FailedCount(), 2);
    QVERIFY(!QFileInfo::exists(m_P.lib + "/a/b/x.ogg") && !QFileInfo::exists(m_P.lib + "/y.ogg"));
    QCOMPARE(page->ProgressLabel()->text(), QString("2 finished, 2 in total"));
    QCOMPARE(states.last().at(0).value<EuConvertStatus>(), kConvStts_FinishedErr);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.currentId(), 3);
    QVERIFY(!page->isComplete());
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
    QVERIFY(w.button(QWizard::BackButton)->isEnabled() && w.button(QWizard::CancelButton)->isEnabled());
    QVERIFY(!w.IsConverting());
    // The kept courseware is the library's one entry beside the folder's.
    QVERIFY(!InLibrary(m_P.lib + "/a/b/x") && !InLibrary(m_P.lib + "/y"));
  }

  // An old courseware whose name leaves room for every file of the new one is updated; one whose
  // name is a byte longer is refused with how much too long it is, and nothing of it is written.
  void namesNearTheLimit() {
    ResetLibrary();
    const QString old = m_App.path() + "/long";
    // 243 bytes of four-byte characters, and 244 of three-byte ones.
    const QString fits = "fit" + QString::fromUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(60));
    const QString tooLong = "l" + QString::fromUtf8(QByteArray("\xE6\x97\xA5").repeated(81));
    QCOMPARE(fits.toUtf8().size(), 243);
    QCOMPARE(tooLong.toUtf8().size(), 244);
    for (const QString& n : {fits, tooLong})
      QVERIFY(Write(old + "/" + n + ".mf2", "v2") && Write(old + "/" + n + ".ogg", "audio of " + n.toUtf8()));
    SScriptedUpdater updater;
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {old}));
    VPageUpdateConvert* page = w.ConvertPage();
    QVERIFY(RunToEnd(page));
    const QString red = RedLines(page->Messages());
    QVERIFY2(red.contains(old + "/" + tooLong +
                          ": The courseware name is too long: it has 244 bytes, 1 more than the 243 bytes"),
             qPrintable(red));
    QCOMPARE(page->FailedCount(), 1);
    QCOMPARE(updater.calls, QStringList({old + "/" + fits + " > " + m_P.lib + "/" + fits}));
    QCOMPARE(NmCreationTest::Bytes(m_P.lib + "/" + fits + ".ogg"), "audio of " + fits.toUtf8());
    QStringList made = QDir(m_P.lib).entryList(QDir::Files | QDir::Hidden | QDir::System);
    made.erase(std::remove_if(made.begin(), made.end(), [](const QString& n) { return n.startsWith("Stavik.dat"); }),
               made.end());
    QCOMPARE(made, QStringList({fits + ".mh1", fits + ".mn1", fits + ".mt1", fits + ".ogg"}));
    QVERIFY(QDir(old).removeRecursively());
  }

  // A folder of the library that cannot be made (a file stands at its name) fails that update with
  // a text naming it, before anything is written; the others go on.
  void folderThatCannotBeMadeFailsItsUpdate() {
    ResetLibrary();
    QVERIFY(StavikTest::WriteFile(m_P.lib + "/a", "a file"));
    SScriptedUpdater updater;
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {m_Old}));
    VPageUpdateConvert* page = w.ConvertPage();
    QVERIFY(RunToEnd(page));
    const QString red = RedLines(page->Messages());
    QVERIFY2(red.contains("Cannot make the folder " + m_P.lib + "/a/b") && red.contains("Not a directory"),
             qPrintable(red));
    QCOMPARE(updater.calls, QStringList({m_Old + "/y > " + m_P.lib + "/y"}));
    QCOMPARE(page->FailedCount(), 1);
    QCOMPARE(NmCreationTest::Bytes(m_P.lib + "/a"), QByteArray("a file"));
    QCOMPARE(NmCreationTest::Bytes(m_P.lib + "/y.ogg"), QByteArray("audio of y"));
  }

  // Stop during the first update halts at the next step; a new Start begins at the first again.
  void stopAndStartAgain() {
    ResetLibrary();
    SScriptedUpdater updater;
    CUpdaterScope scope(&updater);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {m_Old}));
    VPageUpdateConvert* page = w.ConvertPage();
    QSignalSpy states(page, &VPageUpdateConvert::sigConvertingStateChanged);
    updater.actions["x"] = [&] {
      QVERIFY(w.IsConverting() && !w.button(QWizard::BackButton)->isEnabled());
      page->StopButton()->click();
      QVERIFY(page->StartButton()->isEnabled());
      updater.actions.clear();
    };
    QVERIFY(RunToEnd(page));
    QCOMPARE(page->RunState(), 0);
    QCOMPARE(states.last().at(0).value<EuConvertStatus>(), kConvStts_Stopped);
    QVERIFY(!QFileInfo::exists(m_P.lib + "/a/b/x.ogg"));  // halted before the audio copy
    QVERIFY(!w.IsConverting());
    QVERIFY(w.button(QWizard::BackButton)->isEnabled() && !w.button(QWizard::NextButton)->isEnabled());
    QVERIFY(RunToEnd(page));
    QCOMPARE(updater.calls.size(), 3);
    QVERIFY(updater.calls[1].startsWith(m_Old + "/a/b/x > "));
    QCOMPARE(NmCreationTest::Bytes(m_P.lib + "/a/b/x.ogg"), QByteArray("audio of x"));
    QCOMPARE(w.currentId(), 4);
  }

  // An update over an old courseware killed at each step of its files: what stands at the
  // courseware's names is the old one or the new one, whole, before anything else runs; the
  // library scan then lists it, a study load reads it and its learning save survives the next
  // update in that folder.
  void killedUpdateLeavesOneWholeCourseware() {
    const QString y = m_P.lib + "/y";
    const QStringList names = {"y.mn1", "y.mt1", "y.ogg"};
    int killed = 0;
    bool finished = false;
    for (int step = 1; step <= 60 && !finished; ++step) {
      ResetLibrary();
      QVERIFY(StavikTest::MakeCw(y, {StavikTest::HashOf(90), "y", {}, {}, true}));
      QVERIFY(Write(y + ".ogg", "old audio"));
      QMap<QString, QByteArray> old;
      for (const QString& n : names) old[n] = NmCreationTest::Bytes(m_P.lib + "/" + n);
      const VPageUpdateConvert::Updater previous =
          VPageUpdateConvert::SetUpdater([](const QString&, const QString& dst, QString* err) {
            if (StavikTest::MakeCw(dst, {StavikTest::HashOf(7), "y", {}, {}, true})) return 0;
            *err = "no courseware";
            return -1;
          });
      NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
      WWizardUpdate w;
      w.show();
      w.next();
      prompt.QueueFiles({m_Old + "/y.MF2"});
      w.InputPage()->AddMtrlButton()->click();
      w.next();
      QVERIFY(w.OutDirPage()->ListLib());
      w.OutDirPage()->ListLib()->iSetSelLibDir(m_P.lib);
      w.next();
      QCOMPARE(w.currentId(), 3);
      VPageUpdateConvert* page = w.ConvertPage();
      std::string why;
      const pid_t pid = NmTestChild::ForkAlone(&why);
      QVERIFY2(pid >= 0, why.c_str());
      if (pid == 0) {
        prompt.QueueButton(QMessageBox::Yes);
        static int s_Left;
        s_Left = step;
        NmUtils::CFilesAside::SetStepHook([] {
          if (--s_Left == 0) ::_exit(0);
        });
        // The run's own steps, without the event loop; it ends before the library is told.
        page->mBttnStart_clicked();
        while (page->RunState() != 4 && page->RunState() != 5 && page->RunState() != 6) page->mTimerCtrl_Tick();
        ::_exit(page->RunState() == 4 ? 1 : 2);
      }
      int status = 0;
      const bool ended =
          NmTestChild::WaitChild(pid, &status, 300, "the update killed at step " + std::to_string(step), &why);
      VPageUpdateConvert::SetUpdater(previous);
      QVERIFY2(ended, why.c_str());
      QVERIFY(WIFEXITED(status));
      QVERIFY2(WEXITSTATUS(status) != 2, qPrintable(QString::number(step)));
      finished = WEXITSTATUS(status) == 1;
      if (!finished) ++killed;
      // No mix: each name holds its old file (or none, while it waits aside), or each one a new file
      // (or none, while a committed run gives them their names).
      QMap<QString, QByteArray> now;
      QStringList shown;
      for (const QString& n : names)
        if (QFileInfo::exists(m_P.lib + "/" + n)) {
          now[n] = NmCreationTest::Bytes(m_P.lib + "/" + n);
          shown << n;
        }
      bool isOld = true, isNew = !shown.isEmpty();
      for (const QString& n : shown) {
        isOld = isOld && now[n] == old[n];
        isNew = isNew && now[n] != old[n];
      }
      QVERIFY2(isOld || isNew, qPrintable(QString("step %1: %2").arg(step).arg(shown.join(' '))));
      // The scan recovers the folder and lists the courseware; the study load reads it whole.
      QCOMPARE(Stavik()->iSetRootDir(StavikTest::W(m_P.root).c_str()), 0);
      QVERIFY(StavikTest::WaitUntil([&] { return InLibrary(y); }));
      // Nothing at the names: the run was cut off before its first placing, committed or not.
      QMap<QString, QByteArray> after;
      for (const QString& n : names) after[n] = NmCreationTest::Bytes(m_P.lib + "/" + n);
      bool afterNew = after["y.ogg"] == QByteArray("audio of y");
      for (const char* n : {"y.mt1", "y.mn1"}) afterNew = afterNew && !after[n].isEmpty() && after[n] != old[n];
      bool seen = true;
      for (const QString& n : shown) seen = seen && after[n] == now[n];
      const bool whole = isNew ? afterNew && seen : shown.isEmpty() ? after == old || afterNew : after == old;
      QVERIFY2(whole, qPrintable(QString("step %1").arg(step)));
      QVERIFY2(QDir(m_P.lib).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System).isEmpty(),
               qPrintable(QString::number(step)));
      {
        std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
        QCOMPARE(study->iLoadFromDirBaseName(StavikTest::W(y).c_str(), kCwLoad_Lrn), 0);
        QVERIFY(study->getIntfDilg()->iGetDilgCount() >= 0);
        QCOMPARE(study->getIntfPriv()->iSetLrnPos(0, 1), 0);
        QCOMPARE(study->iUpdateToFiles(), 0);
      }
      const QByteArray saved = NmCreationTest::Bytes(y + ".mh1");
      QVERIFY(!saved.isEmpty());
      // The next update in the folder keeps the courseware as it is: its history stays.
      {
        SScriptedUpdater updater;
        CUpdaterScope scope(&updater);
        NmTest::CScriptedPrompt again([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
        WWizardUpdate w2;
        QVERIFY(OpenConvertPage(w2, again, {m_Old}));
        again.QueueButton(QMessageBox::No);
        QVERIFY(RunToEnd(w2.ConvertPage()));
      }
      QCOMPARE(NmCreationTest::Bytes(y + ".mh1"), saved);
    }
    QVERIFY(finished);
    QVERIFY2(killed >= 6, qPrintable(QString::number(killed)));
  }

  // Overwrite answered Yes, then the disk fills up: the old courseware stays byte for byte.
  // "audio": the scripts fit, the audio copy does not; "scripts": not even the target script fits.
  void fullDiskKeepsTheOldCourseware_data() {
    QTest::addColumn<QString>("room");
    QTest::newRow("audio") << "audio";
    QTest::newRow("scripts") << "scripts";
  }
  void fullDiskKeepsTheOldCourseware() {
    QFETCH(QString, room);
    const QString dir = m_App.path() + "/full-" + room;
    QVERIFY(QDir().mkpath(dir));
    const QString base = dir + "/talk";
    {
      std::unique_ptr<NiCwIfo::NmV2::IMtrlInfoCreate> c(NiDll::NiPelloryDll::CPelloryDllWrapper::NewMtrlInfoCreate());
      QVERIFY(c);
      QCOMPARE(c->iCreateFiles(base.toStdWString().c_str(), nullptr, 1, 1, L"ogg", "", 0), 0);
      NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c->getIntfFixedCreate();
      f->iSetPrgpInfo(0, 0, 2000);
      f->iSetDilgBeginMs(0, 0);
      f->iSetDilgEndMs(0, 800);
      f->iSetDilgOrigTxt(0, L"Привет");
      f->iSetDilgTranTxt(0, L"Hallo");
      QCOMPARE(c->iSaveToFiles(), 0u);
    }
    QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::SpokenOgg()), base + ".ogg"));
    const qint64 audioSize = QFileInfo(base + ".ogg").size();
    QVERIFY(audioSize > 8192);
    const QString dst = m_P.lib + "/talk";
    const QMap<QString, QByteArray> old = {{".ogg", "old audio"}, {".mt1", "old target\r\n"},
                                           {".mn1", "old native\r\n"}, {".mh1", "old history\r\n"}};
    for (auto it = old.begin(); it != old.end(); ++it) QVERIFY(Write(dst + it.key(), it.value()));
    CUpdaterScope scope;  // the shell's update
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {dir}));
    prompt.QueueButton(QMessageBox::Yes);
    {
      NmCreationTest::CFileSizeLimit limit(room == "audio" ? rlim_t(audioSize - 1) : rlim_t(16));
      QVERIFY(limit.IsSet());
      QVERIFY(RunToEnd(w.ConvertPage()));
    }
    QCOMPARE(w.ConvertPage()->FailedCount(), 1);
    QCOMPARE(int(prompt.Boxes("Material exist!").size()), 1);
    // The red line names the courseware's own file, never a staged name the run wrote under.
    const QString red = RedLines(w.ConvertPage()->Messages());
    QVERIFY2((room != "audio" || red.contains(dst + ".ogg")) && !red.contains("/.files-new."), qPrintable(red));
    for (auto it = old.begin(); it != old.end(); ++it) {
      QVERIFY2(NmCreationTest::Bytes(dst + it.key()) == it.value(), qPrintable(it.key()));
      QVERIFY2(!QFileInfo::exists(dst + it.key() + ".old"), qPrintable(it.key()));
    }
    QDir(dir).removeRecursively();
    for (auto it = old.begin(); it != old.end(); ++it) QFile::remove(dst + it.key());
  }

  // The shell's update on a version-2 material written by the built Pellory.so.
  void realUpdaterOnVersion2Material() {
    const QString dir = m_App.path() + "/real";
    QVERIFY(QDir().mkpath(dir));
    const QString base = dir + "/talk";
    {
      std::unique_ptr<NiCwIfo::NmV2::IMtrlInfoCreate> c(NiDll::NiPelloryDll::CPelloryDllWrapper::NewMtrlInfoCreate());
      QVERIFY(c);
      QCOMPARE(c->iCreateFiles(base.toStdWString().c_str(), nullptr, 1, 2, L"ogg", "", 0), 0);
      NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c->getIntfFixedCreate();
      f->iSetPrgpInfo(0, 0, 2000);
      for (int i = 0; i < 2; ++i) {
        f->iSetDilgBeginMs(i, 1000 * i);
        f->iSetDilgEndMs(i, 1000 * i + 800);
        f->iSetDilgOrigTxt(i, i ? L"Доброе утро" : L"Привет");
        f->iSetDilgTranTxt(i, i ? L"Guten Morgen" : L"Hallo");
      }
      QCOMPARE(c->iSaveToFiles(), 0u);
    }
    QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::SpokenOgg()), base + ".ogg"));
    CUpdaterScope scope;  // the shell's update
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WWizardUpdate w;
    QVERIFY(OpenConvertPage(w, prompt, {dir}));
    QVERIFY(RunToEnd(w.ConvertPage()));
    QVERIFY2(w.ConvertPage()->FailedCount() == 0, qPrintable(RedLines(w.ConvertPage()->Messages())));
    const QString dst = m_P.lib + "/talk";
    QCOMPARE(NmCreationTest::Bytes(dst + ".ogg"), NmCreationTest::Bytes(base + ".ogg"));
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    QVERIFY(get);
    QCOMPARE(get->iLoadFromDirBaseName(dst.toStdWString().c_str()), 0);
    QCOMPARE(get->getIntfTrgtGet()->iGetDilgCount(), 2);
    QCOMPARE(QString::fromUtf8(get->getIntfTrgtGet()->iGetDilgOrigTxt(1)), QString("Доброе утро"));
    QVERIFY(StavikTest::WaitUntil([&] { return InLibrary(dst); }));
    QCOMPARE(w.currentId(), 4);
  }
};

QTEST_MAIN(UpdateWizardTest)
#include "UpdateWizardTest.moc"
