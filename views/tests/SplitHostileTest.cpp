// The splitter beside a fake home folder, on a courseware folder that holds links, FIFOs and
// files that are no audio at the names it reads and writes: the question names every entry in
// the way, nothing in the home folder changes, the segments are files of their own, and audio
// that is no regular file or no Ogg stream is refused at once.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "base/AppDirs.h"
#include "base/TDispMsg.h"
#include "base/tests/ScriptedPrompt.h"
#include "platform/PlatformFile.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "views/CwSplitter.h"
#include "views/SplitEditer.h"
#include "views/tests/SplitCw.h"

using NmSplitTest::SSplitCwPlan;
using NmSplitter::WCwSplitter;
using NmTestVictims::CFakeHome;
using NmTestVictims::CFifoGuard;

namespace {

const double kBoundSec = 5.0;
// A step that still runs after this long ends the test process: a failure, not a hang.
const unsigned kAlarmSec = 20;

std::string S(const QString& s) { return QFile::encodeName(s).toStdString(); }

bool Link(const std::string& target, const QString& at) { return ::symlink(target.c_str(), S(at).c_str()) == 0; }

SSplitCwPlan SongPlan() {
  SSplitCwPlan p;
  p.lenMs = 60000;
  p.dilgs = NmSplitTest::DilgsOnTones(p.lenMs, p.periodMs, p.toneMs);
  p.dlmtMs = {30500};
  return p;
}

}  // namespace

class SplitHostileTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void entriesAtSegmentNamesAreNamedAndReplaced();
  void sourceAudioThatIsNoOggFileIsRefused_data();
  void sourceAudioThatIsNoOggFileIsRefused();

 private:
  // The courseware "Song" in root/cw; its folder and base name.
  QString Make(const QString& root, const SSplitCwPlan& plan);
  std::unique_ptr<WCwSplitter> Open(const QString& base);

  QTemporaryDir m_AppDir;
  std::unique_ptr<NmTest::CScriptedPrompt> m_pPrompt;
};

void SplitHostileTest::initTestCase() {
  QVERIFY(m_AppDir.isValid());
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  m_pPrompt.reset(new NmTest::CScriptedPrompt([](const std::string& m) { QFAIL(m.c_str()); }));
  NmSplitTest::BindCwLibrary(TELLIMOR_APP_DIR);
  QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
}

void SplitHostileTest::cleanup() {
  QCOMPARE(m_pPrompt->Pending(), size_t(0));
  m_pPrompt->Clear();
}

QString SplitHostileTest::Make(const QString& root, const SSplitCwPlan& plan) {
  if (!QDir(root).mkpath("cw")) return QString();
  SSplitCwPlan p = plan;
  const QString base = root + "/cw/Song";
  p.dirBaseName = S(base);
  const std::string e = NmSplitTest::MakeSplitCw(p);
  if (!e.empty()) qWarning("%s", e.c_str());
  return e.empty() ? base : QString();
}

std::unique_ptr<WCwSplitter> SplitHostileTest::Open(const QString& base) {
  std::unique_ptr<WCwSplitter> d(new WCwSplitter);
  d->resize(800, 260);
  d->show();
  const int r = d->iOpenCw(base.toStdWString().c_str());
  if (r != 0) d.reset();
  return d;
}

// Dangling links into the home folder, links to its files and a FIFO at the names of both
// segments and of their ".part" files: the question lists every one of them, and after Yes the
// split writes files of its own in their place.
void SplitHostileTest::entriesAtSegmentNamesAreNamedAndReplaced() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  CFakeHome home(S(root.path()));
  const QString base = Make(root.path(), SongPlan());
  QVERIFY(!base.isEmpty());
  QVERIFY(Link(home / ".bashrc", base + "_2.ogg.part"));
  QVERIFY(Link(home / ".config/autostart/evil.desktop", base + "_1.ogg.part"));
  QVERIFY(Link(home / "Song_1.mt1", base + "_1.mt1"));
  QVERIFY(Link(home / "key.pem", base + "_1.mh1"));
  QVERIFY(Link(home / ".bashrc", base + "_2.ogg"));
  QVERIFY(Link(home / ".config/autostart/x.desktop", base + "_2.mn1"));
  CFifoGuard fifo(S(base + "_2.mt1"), kBoundSec);
  QVERIFY(fifo.Made());
  auto d = Open(base);
  QVERIFY(d);
  m_pPrompt->QueueButton(QMessageBox::Yes);
  const auto start = std::chrono::steady_clock::now();
  ::alarm(kAlarmSec);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  ::alarm(0);
  QVERIFY2(NmTestVictims::SecondsSince(start) < kBoundSec, "the split waited");
  QVERIFY(!fifo.Fired());
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 1);
  QCOMPARE(m_pPrompt->Calls()[0].text, QString("Some segment files exist already. Replace them?"));
  QCOMPARE(m_pPrompt->Calls()[0].informativeText,
           QString("Song_1.mt1\nSong_1.mh1\nSong_2.ogg\nSong_2.mt1\nSong_2.mn1"));
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QCOMPARE(home.Changes(), std::string());
  for (const char* seg : {"_1", "_2"})
    for (const char* ext : {"ogg", "mt1", "mn1", "mh1"}) {
      const QString f = base + seg + "." + ext;
      QVERIFY2(NmPlatform::IsPlainFile(S(f)), qPrintable(f));
    }
  const QStringList left = QDir(QFileInfo(base).path()).entryList({"*.part", "*.old*", "*.tmp*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
  QCOMPARE(left, QStringList());
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName((base + "_2").toStdWString().c_str()), 0);
  QVERIFY(cw->getIntfTrgtGet()->iGetDilgCount() > 0);
}

void SplitHostileTest::sourceAudioThatIsNoOggFileIsRefused_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("why");
  const QString notRegular = "The audio file %1.ogg is not a regular file, so it is not read.";
  const QString notOgg = "The audio of the courseware is not Ogg Vorbis.";
  QTest::newRow("FIFO") << "fifo" << notRegular;
  QTest::newRow("link to /dev/zero") << "zero" << notRegular;
  QTest::newRow("1 TB sparse file") << "sparse" << notOgg;
  QTest::newRow("64 KiB of garbage before the stream") << "garbage" << notOgg;
}

// The courseware's own audio file is a FIFO, a link to an endless device, a huge empty file or
// an Ogg stream behind 64 KiB without a page: Split says so at once and writes nothing.
void SplitHostileTest::sourceAudioThatIsNoOggFileIsRefused() {
  QFETCH(QString, kind);
  QFETCH(QString, why);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  CFakeHome home(S(root.path()));
  const QString base = Make(root.path(), SongPlan());
  QVERIFY(!base.isEmpty());
  const std::string audio = S(base + ".ogg");
  QFile ogg(base + ".ogg");
  QVERIFY(ogg.open(QIODevice::ReadOnly));
  const QByteArray stream = ogg.readAll();
  ogg.close();
  QVERIFY(QFile::remove(base + ".ogg"));
  std::unique_ptr<CFifoGuard> fifo;
  if (kind == "fifo") {
    fifo.reset(new CFifoGuard(audio, kBoundSec));
    QVERIFY(fifo->Made());
  } else if (kind == "zero") {
    QVERIFY(Link("/dev/zero", base + ".ogg"));
  } else if (kind == "sparse") {
    QVERIFY(NmTestVictims::MakeSparse(audio, off_t(1) << 40));
  } else {
    QByteArray garbage(65 * 1024, 'g');
    for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((unsigned(i) * 2654435761u) >> 13);
    QFile f(base + ".ogg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(garbage + stream) == garbage.size() + stream.size());
  }
  auto d = Open(base);
  QVERIFY(d);
  const auto start = std::chrono::steady_clock::now();
  ::alarm(kAlarmSec);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  ::alarm(0);
  QVERIFY2(NmTestVictims::SecondsSince(start) < kBoundSec, "the split read on");
  if (fifo) QVERIFY(!fifo->Fired());
  QCOMPARE(d->jMessage()->text(), "Cannot split the courseware: " + (why.contains("%1") ? why.arg(base) : why));
  QCOMPARE(QDir(QFileInfo(base).path()).entryList({"Song_*"}, QDir::AllEntries | QDir::System | QDir::Hidden), QStringList());
  QCOMPARE(d->jResult(), -1);
  QCOMPARE(home.Changes(), std::string());
}

QTEST_MAIN(SplitHostileTest)
#include "SplitHostileTest.moc"
