// File and subtitle inputs offscreen, over the shell's stand-in of the subtitle library whose
// detector answers the candidates each test sets.
#include <dlfcn.h>
#include <pthread.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "base/tests/ScriptedPrompt.h"
#include "creation/TInputScriba.h"
#include "shell/AppSetting.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/tests/FakeScribaControl.h"
#include "shell/tests/PickHold.h"
#include "shell/TPickCharset.h"
#include "platform/tests/FifoGuard.h"

#include <QTimer>

using namespace NmCwCreate::NsInputRaw;
using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;

namespace {

NmTest::CScriptedPrompt::FailHandler Fail() {
  return [](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); };
}

}  // namespace

class InputWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_Dir.isValid());
    const QString lib = m_Dir.path() + "/Scriba.so";
    QVERIFY(QFile::copy(FAKE_SCRIBA, lib));
    m_hLib = dlopen(lib.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY(m_hLib);
    m_pControl = reinterpret_cast<PfnFakeScribaControl>(dlsym(m_hLib, "FakeScribaControl"))();
    QVERIFY(m_pControl);
    CScribaLoaderDllWrapper::SetDll((m_Dir.path() + "/Scriba.dll").toStdWString().c_str());
    InitAppSetting(nullptr);
    m_Sub = Write("a.srt");
    m_Other = Write("b.srt");
  }
  void cleanupTestCase() {
    ReleaseAppSetting();
    CScribaLoaderDllWrapper::FreeDll();
    if (m_hLib) dlclose(m_hLib);
  }

  void questionThreshold_data() {
    QTest::addColumn<QString>("candidates");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("charset");
    QTest::newRow("UTF-8 at 0.99") << "UTF-8=0.99;windows-1252=0.2" << true << "UTF-8";
    QTest::newRow("UTF-8 at 0.995") << "UTF-8=0.995;windows-1252=0.2" << false << "UTF-8";
    QTest::newRow("utf-16le at 1.0") << "utf-16le=1.0;windows-1252=0.2" << false << "utf-16le";
    QTest::newRow("windows-1251 at 1.0") << "windows-1251=1.0;windows-1252=0.4" << true << "windows-1251";
  }
  void questionThreshold() {
    QFETCH(QString, candidates);
    QFETCH(bool, asked);
    SetCandidates(candidates);
    NmTest::CScriptedPrompt prompt(Fail());
    if (asked) prompt.QueueDialog(QDialog::Accepted);
    TInputScribaSngl input;
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    input.oInputOneFile(m_Sub);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), asked ? 1 : 0);
    QCOMPARE(input.aGetFile(), m_Sub);
    QTEST(input.aGetCharset(), "charset");
    QCOMPARE(changed.count(), 1);
  }

  void questionRule() {
    // The picker itself always lists more than one set; the rule for a single candidate.
    QVERIFY(!CharsetNeedsQuestion(1, "KOI8-R", 0.3));
    QVERIFY(!CharsetNeedsQuestion(0, "", 0));
    QVERIFY(CharsetNeedsQuestion(2, "UTF-8", 0.99));
    QVERIFY(!CharsetNeedsQuestion(2, "utf-8", 0.991));
    QVERIFY(CharsetNeedsQuestion(2, "XUTF-8", 1.0));
  }

  void cancelKeepsTheEarlierFile() {
    NmTest::CScriptedPrompt prompt(Fail());
    SetCandidates("UTF-8=1.0;KOI8-R=0.3");
    TInputScribaSngl input;
    input.oInputOneFile(m_Sub);
    SetCandidates("windows-1251=0.8;windows-1252=0.4");
    prompt.QueueDialog(QDialog::Rejected);
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    input.oInputOneFile(m_Other);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(input.aGetFile(), m_Sub);
    QCOMPARE(input.aGetCharset(), QString("UTF-8"));
    QCOMPARE(changed.count(), 0);
  }

  // A file in a set the subtitle loader cannot read is refused at the pick, naming the file and
  // the set, without a question: the single input keeps its earlier file, the list does not take it.
  void unreadableSetIsRefusedAtThePick_data() {
    QTest::addColumn<QString>("charset");
    QTest::newRow("UTF-32LE") << "UTF-32LE";
    QTest::newRow("UTF-32BE") << "UTF-32BE";
  }
  void unreadableSetIsRefusedAtThePick() {
    QFETCH(QString, charset);
    NmTest::CScriptedPrompt prompt(Fail());
    SetCandidates("UTF-8=1.0;KOI8-R=0.3");
    TInputScribaSngl input;
    input.oInputOneFile(m_Sub);
    SetCandidates(charset + "=1.0;windows-1252=0.2");
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    input.oInputOneFile(m_Other);
    QCOMPARE(input.aGetFile(), m_Sub);
    QCOMPARE(input.aGetCharset(), QString("UTF-8"));
    QCOMPARE(changed.count(), 0);
    TInputScribaGroup group;
    group.oAddFileList({m_Other});
    QCOMPARE(group.aGetFileCount(), 0);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 0);
    const QString text = "\"" + m_Other + "\" is in the character set " + charset + ", which Tellimor cannot read.";
    QCOMPARE(prompt.Boxes().size(), size_t(2));
    for (const auto& box : prompt.Boxes()) QCOMPARE(box.text, text);
  }

  void listSkipsACaseVariantAndSorts() {
    NmTest::CScriptedPrompt prompt(Fail());
    SetCandidates("UTF-8=1.0;KOI8-R=0.3");
    // Files that are there: a picked file is checked before the picker reads it.
    const QString x = m_Dir.path() + "/x";
    QVERIFY(QDir().mkpath(x + "/subs"));
    for (const char* name : {"/subs/a.srt", "/subs/b.srt", "/c.srt", "/0.srt"}) {
      QFile f(x + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf\xC3\xA9\r\n");
    }
    TInputScribaGroup input;
    input.oAddFileList({x + "/subs/b.srt", x + "/subs/a.srt"});
    QCOMPARE(input.aGetFileList(), QStringList({x + "/subs/a.srt", x + "/subs/b.srt"}));
    SetCandidates("GBK=0.7;Big5=0.6");  // would ask, if asked at all
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    input.oAddFileList({(x + "/subs/a.srt").toUpper()});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(input.aGetFileCount(), 2);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 0);
    QList<QPair<QString, QString>> pairs;
    input.aGetFileCharsetList(pairs);
    QCOMPARE(pairs.size(), 2);
    QCOMPARE(pairs[0].second, QString("UTF-8"));

    // A cancelled question skips only that file.
    prompt.QueueDialog(QDialog::Rejected);
    prompt.QueueDialog(QDialog::Accepted);
    input.oAddFileList({x + "/c.srt", x + "/0.srt"});
    QCOMPARE(input.aGetFileList(), QStringList({x + "/0.srt", x + "/subs/a.srt", x + "/subs/b.srt"}));

    // Marking is case-sensitive.
    input.aMarkFile((x + "/0.srt").toUpper());
    QVERIFY(input.List()->item(0)->foreground().color() != QColor(Qt::red));
    input.aMarkFile(x + "/0.srt");
    QCOMPARE(input.List()->item(0)->foreground().color(), QColor(Qt::red));
    input.aUnmarkAll();
    QCOMPARE(input.List()->item(0)->foreground().color(), QColor(Qt::black));

    // Remove takes the selected entry and its charset; after aClear the same file is asked again.
    changed.clear();
    input.List()->setCurrentRow(1);
    QVERIFY(input.RemoveButton()->isEnabled());
    input.RemoveButton()->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(input.aGetFileList(), QStringList({x + "/0.srt", x + "/subs/b.srt"}));
    input.aClear();
    QCOMPARE(changed.count(), 1);
    input.RemoveAllButton()->click();
    QCOMPARE(changed.count(), 1);  // an empty list emits nothing
    prompt.QueueDialog(QDialog::Accepted);
    input.oAddFileList({x + "/subs/b.srt"});
    QCOMPARE(prompt.Pending(), size_t(0));
    QCOMPARE(input.aGetFileCount(), 1);
  }

  // A picked subtitle or lyrics file that is no regular file is refused with a box naming why;
  // while its check is held on the picker's worker the page's event loop runs on.
  void hostilePickIsRefusedWhileTheLoopRuns() {
    NmTest::CScriptedPrompt prompt(Fail());
    SetCandidates("windows-1251=0.8;windows-1252=0.4");
    const std::string fifoPath = (m_Dir.path() + "/held.srt").toStdString();
    NmTestVictims::CFifoGuard fifo(fifoPath, 5.0);
    QVERIFY(fifo.Made());
    const QString path = QString::fromStdString(fifoPath);
    NmTest::CPickHold hold;
    TInputScribaSngl input;
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    input.oInputOneFile(path);
    hold.End();
    QCOMPARE(hold.TicksAtRelease(), 30);
    QCOMPARE(input.aGetFile(), QString(""));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(prompt.Boxes().size(), size_t(1));
    QVERIFY2(prompt.Boxes()[0].text.contains(path + " is not a regular file"), qPrintable(prompt.Boxes()[0].text));

    // In a list, the refused file alone is left out.
    TInputScribaGroup group;
    SetCandidates("UTF-8=1.0;KOI8-R=0.3");
    group.oAddFileList({path, m_Sub});
    QCOMPARE(group.aGetFileList(), QStringList({m_Sub}));
    QCOMPARE(prompt.Boxes().size(), size_t(2));
    QVERIFY(!fifo.Fired());
  }

  // A file from which the loader reads no line is refused at the pick, naming the file, as a set
  // it cannot read is; a load that fails gives the loader's own text. The load runs off the GUI
  // thread. The single input keeps its earlier file, the list leaves the file out.
  void fileWithoutALineIsRefusedAtThePick_data() {
    QTest::addColumn<int>("loadResult");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("text");
    QTest::newRow("no line read") << 0 << 0 << "No subtitle line could be read from \"%1\".";
    QTest::newRow("load failed") << 0x40002 << 0 << "Cannot load the subtitle file \"%1\": ";
    QTest::newRow("one line read") << 0 << 1 << QString();
  }
  void fileWithoutALineIsRefusedAtThePick() {
    QFETCH(int, loadResult);
    QFETCH(int, read);
    QFETCH(QString, text);
    NmTest::CScriptedPrompt prompt(Fail());
    SetCandidates("UTF-8=1.0;KOI8-R=0.3");
    TInputScribaSngl input;
    input.oInputOneFile(m_Sub);
    QCOMPARE(input.aGetFile(), m_Sub);
    m_pControl->loadResult = loadResult;
    m_pControl->readLines = read;
    m_pControl->loadThread = static_cast<unsigned long>(pthread_self());
    const int loads = m_pControl->loadCalls;
    QSignalSpy changed(&input, &TInputRawBase::sigContainChanged);
    input.oInputOneFile(m_Other);
    TInputScribaGroup group;
    group.oAddFileList({m_Other});
    const bool taken = text.isEmpty();
    m_pControl->loadResult = 0;
    m_pControl->readLines = 1;
    group.oAddFileList({m_Sub});
    QCOMPARE(m_pControl->loadCalls - loads, 3);
    QVERIFY(m_pControl->loadThread != static_cast<unsigned long>(pthread_self()));
    QCOMPARE(input.aGetFile(), taken ? m_Other : m_Sub);
    QCOMPARE(changed.count(), taken ? 1 : 0);
    QCOMPARE(group.aGetFileList(), taken ? QStringList({m_Sub, m_Other}) : QStringList({m_Sub}));
    QCOMPARE(prompt.Boxes().size(), size_t(taken ? 0 : 2));
    for (const auto& box : prompt.Boxes()) QVERIFY2(box.text.startsWith(text.arg(m_Other)), qPrintable(box.text));
  }

  void dialogFolderRules() {
    g_pSettingMtrlMake->SetRawStffDir("/stored/dir");
    SetCandidates("UTF-8=1.0;KOI8-R=0.3");
    NmTest::CScriptedPrompt prompt(Fail());
    TInputRawSngl input;
    QSignalSpy folder(&input, &TInputRawBase::sigChangeDialogDefDir);
    prompt.QueueFile(QString());  // cancelled: nothing changes
    input.BrowseButton()->click();
    QCOMPARE(prompt.Calls().back().dir, QString("/stored/dir"));
    QCOMPARE(folder.count(), 0);
    QVERIFY(input.aGetFile().isEmpty());

    prompt.QueueFile(m_Sub);
    input.BrowseButton()->click();
    QCOMPARE(input.aGetFile(), m_Sub);
    QCOMPARE(folder.count(), 1);
    QCOMPARE(folder.at(0).at(0).toString(), m_Dir.path());
    QCOMPARE(QString::fromUtf8(g_pSettingMtrlMake->GetRawStffDir()), m_Dir.path());

    // The first file's folder when the input has no folder of its own.
    input.aSetDialogDefDir(QString());
    prompt.QueueFile(QString());
    input.BrowseButton()->click();
    QCOMPARE(prompt.Calls().back().dir, m_Dir.path());
    // The input's own folder first.
    input.aSetDialogDefDir("/page/dir");
    prompt.QueueFile(QString());
    input.BrowseButton()->click();
    QCOMPARE(prompt.Calls().back().dir, QString("/page/dir"));
    // A list input takes the folder of the first file.
    TInputScribaGroup list;
    prompt.QueueFiles({m_Other, m_Sub});
    list.AddButton()->click();
    QCOMPARE(list.aGetFileList(), QStringList({m_Sub, m_Other}));
    QCOMPARE(list.aGetDialogDefDir(), m_Dir.path());
    // A filled list without a folder of its own opens in its first entry's folder.
    g_pSettingMtrlMake->SetRawStffDir("/stored/dir");
    list.aSetDialogDefDir(QString());
    prompt.QueueFiles(QStringList());
    list.AddButton()->click();
    QCOMPARE(prompt.Calls().back().dir, m_Dir.path());
    QCOMPARE(list.aGetFileCount(), 2);
  }

 private:
  void SetCandidates(const QString& list) {
    m_pControl->candidateCount = 0;
    for (const QString& item : list.split(';', Qt::SkipEmptyParts)) {
      SFakeScribaCandidate& c = m_pControl->candidates[m_pControl->candidateCount++];
      const QString name = item.section('=', 0, 0);
      name.toWCharArray(c.name);
      c.name[name.size()] = L'\0';
      c.confidence = item.section('=', 1, 1).toDouble();
    }
  }
  QString Write(const char* name) {
    const QString path = m_Dir.path() + "/" + name;
    QFile f(path);
    // Not pure ASCII: the candidate sets read it differently, so the question can arise.
    if (f.open(QIODevice::WriteOnly)) f.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf\xC3\xA9\r\n");
    return path;
  }

  QTemporaryDir m_Dir;
  void* m_hLib = nullptr;
  SFakeScribaControl* m_pControl = nullptr;
  QString m_Sub, m_Other;
};

QTEST_MAIN(InputWidgetsTest)
#include "InputWidgetsTest.moc"
