// The courseware splitter on courseware of the built Norvel.so over Ogg tones cut by the built
// Audio.so: counts, written segments read back with a fresh reader, failures, the band's mouse
// handling and audio of length 0.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/AppDirs.h"
#include "base/CFilesAside.h"
#include "platform/FsCall.h"
#include "base/CGetHash.h"
#include "base/TDispMsg.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "platform/PlatformText.h"
#include "platform/tests/ChildProcess.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "views/CwSplitWriter.h"
#include "views/CwSplitter.h"
#include "views/SplitEditer.h"
#include "views/SplitModel.h"
#include "views/SplitThumbnail.h"
#include "views/tests/SplitCw.h"

using NmSplitTest::SSplitCwPlan;
using NmSplitter::VSplitEditer;
using NmSplitter::WCwSplitter;

namespace {

const char* kExts[] = {"ogg", "mt1", "mn1", "mh1"};

std::wstring W(const QString& s) { return s.toStdWString(); }

QString Hash(const QString& path) {
  NmUtils::NmHash::CGetHash h;
  const char* t = h.GetFileHash(W(path).c_str(), 0);
  return QString::fromLatin1(t ? t : "").toUpper();
}

// Seconds of an audio file as ffprobe reads it; -1 on failure.
double ProbeSeconds(const QString& path) {
  const std::string cmd = "ffprobe -v error -show_entries format=duration -of csv=p=0 \"" + path.toStdString() + "\"";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  double s = -1;
  if (std::fscanf(p, "%lf", &s) != 1) s = -1;
  ::pclose(p);
  return s;
}

bool IsRed(QWidget* w) { return w->palette().color(QPalette::WindowText) == QColor(Qt::red); }

void Mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(x, 20), w->mapToGlobal(QPoint(x, 20)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Press(QWidget* w, int x) { Mouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton); }
void Drag(QWidget* w, int x) { Mouse(w, QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton); }
void Hover(QWidget* w, int x) { Mouse(w, QEvent::MouseMove, x, Qt::NoButton, Qt::NoButton); }
void Release(QWidget* w, int x) { Mouse(w, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton); }

// Columns of the label text: dark pixels in the top band between two x, as (first, last).
QPair<int, int> TextSpan(const QPixmap& shown, int from, int to) {
  const QImage img = shown.toImage();
  int first = -1, last = -1;
  for (int x = from < 0 ? 0 : from; x < to && x < img.width(); ++x)
    for (int y = 0; y < img.height() - 10; ++y)
      if (qGray(img.pixel(x, y)) < 80) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return qMakePair(first, last);
}

// The target texts of the plan's dialogues that share a stretch of time with [b, e].
QStringList Overlapping(const std::vector<NmSplitTest::SCwDilg>& dilgs, int b, int e) {
  QStringList out;
  for (const NmSplitTest::SCwDilg& g : dilgs)
    if (std::max(g.beginMs, b) < std::min(g.endMs, e)) out << QString::fromStdString(g.trgt);
  return out;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A split run in a child: this program started again (see main) with kChildFlag, the step's
// name, the app's folder, the courseware and the step's own arguments. Spawned rather than forked,
// as QtTest's watchdog thread lives as long as the run.
const char kChildFlag[] = "--split-child";

// The child's exit code, or -1 with why when it did not exit by itself within the bound.
int RunChild(const std::vector<std::string>& args, const std::string& what, std::string* why) {
  std::vector<std::string> all{kChildFlag};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = NmTestChild::SpawnSelf(all, why);
  return pid < 0 ? -1 : NmTestChild::ExitCodeOf(pid, 120, what, why);
}

// The child's side: opens the dialog on the courseware as the tests do and splits it as the step
// says; its exit code. "unprivileged": as the user "nobody" when run as root, into a folder that
// cannot be written; "killed <step>": ended at the writer's step; "cutoff <rule> <copy>": cut off
// by the rule of the file layer's copy ("program", or the libraries' through the environment).
int RunChildStep(const std::vector<std::string>& a) {
  if (a.size() < 3) return 90;
  const std::string& step = a[0];
  const QString base = QString::fromStdString(a[2]);
  if (NmAppBase::SetAppDirs(QString::fromStdString(a[1]) + "/") != 0) return 91;
  NmTest::CScriptedPrompt prompt([](const std::string& m) {
    std::fprintf(stderr, "%s\n", m.c_str());
    std::fflush(nullptr);
    ::_exit(92);
  });
  NmSplitTest::BindCwLibrary(TELLIMOR_APP_DIR);
  if (NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true) != 0) return 93;
  WCwSplitter d;
  d.resize(800, 260);
  d.show();
  if (d.iOpenCw(W(base).c_str()) != 0) return 94;
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  if (cw->iLoadFromDirBaseName(W(base).c_str()) != 0) return 95;
  NmSplitter::CCwSplitWriter w;
  w.iSetCwGet(cw.get());
  if (step == "unprivileged") {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
    if (w.iSplit(d.jEditer(), base) != -1) return 1;
    const QString want = QString("The folder %1 cannot be written.").arg(QFileInfo(base).path());
    if (w.jError() != want) {
      std::fprintf(stderr, "%s\n", qPrintable(w.jError()));
      return 2;
    }
    return 0;
  }
  if (step == "killed" && a.size() == 4) {
    const int at = std::atoi(a[3].c_str());
    w.SetStepHook([at](int now) {
      if (now == at) ::_exit(0);
    });
    w.iSplit(d.jEditer(), base);
    return 1;
  }
  if (step == "cutoff" && a.size() == 5) {
    if (a[4] == "program") {
      NmPlatform::SetFaultRules(a[3]);
    } else {
      // None in this copy, where the environment's rules would count too.
      NmPlatform::SetFaultRules(";");
      ::setenv("TELLIMOR_FS_FAULT", a[3].c_str(), 1);
    }
    return w.iSplit(d.jEditer(), base) == 0 ? 3 : 4;
  }
  return 96;
}

bool AllBackground(const QPixmap& shown) {
  const QImage img = shown.toImage();
  const QRgb bg = QColor(Qt::lightGray).rgb();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) | 0xff000000u) != bg) return false;
  return !img.isNull();
}

}  // namespace

class SplitterTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();

  void countsFollowTheParagraphs_data();
  void countsFollowTheParagraphs();
  void oneParagraphCannotSplit();
  void unloadableCoursewareShowsTheError();
  void songSplitsIntoTwo();
  void unknownAudioLengthIsMeasured();
  void numbering_data();
  void numbering();
  void missingAudioWritesNothing_data();
  void missingAudioWritesNothing();
  void noAudioSplitterWritesNothing();
  void refusedWriteLeavesNoSegment();
  void failedCutLeavesTheOldFile();
  void existingFilesAskFirst();
  void everyOfferedCountWritesCompleteSegments_data();
  void everyOfferedCountWritesCompleteSegments();
  void dialogueAtTheCutStaysOnItsSide_data();
  void dialogueAtTheCutStaysOnItsSide();
  void noDelimiterInsideCannotSplit();
  void emptySpanWritesNothing();
  void segmentReplacesTheWholeCoursewareOfItsName_data();
  void segmentReplacesTheWholeCoursewareOfItsName();
  void failedSplitBringsTheOldCoursewareBack();
  void failedFlushFailsTheSplit_data();
  void failedFlushFailsTheSplit();
  void readErrorOfTheAudioIsReadAgainOrNamed_data();
  void readErrorOfTheAudioIsReadAgainOrNamed();
  void failedWriteGivesItsOwnReason_data();
  void failedWriteGivesItsOwnReason();
  void namesNearTheLimitSplitOrSayWhy_data();
  void namesNearTheLimitSplitOrSayWhy();
  void killedSplitLeavesTheOtherCoursewareWhole_data();
  void killedSplitLeavesTheOtherCoursewareWhole();
  void splitCutOffAtEachCallLeavesOneWholeCourseware();
  void segmentNameAnotherRunMakesRefusesTheSplit();
  void unwritableFolderIsNamed();
  void unlistedFolderStartsNoSplit();
  void namelessScriptGoesByItsFileName_data();
  void namelessScriptGoesByItsFileName();
  void splittingAgainAsksOnce();
  void closeButtonEndsTheDialog_data();
  void closeButtonEndsTheDialog();
  void canDropAtTable();
  void pressAndCursorOnlyOverTheLine();
  void labelsFollowTheDraggedLine();
  void releaseWithoutDragRedraws();
  void stripShowsDialoguesAndDelimiters();
  void emptyAudioDrawsNothing();
  void screenshots();

 private:
  // A courseware in a fresh folder; its folder and base name.
  QString Make(SSplitCwPlan plan, const QString& name = "Song", const QString& dir = QString());
  SSplitCwPlan SongPlan() const;
  SSplitCwPlan SevenPlan() const;
  // Another courseware ("Other", one dialogue) to stand under a segment's name.
  SSplitCwPlan OtherPlan() const;
  std::unique_ptr<WCwSplitter> Open(const QString& base, int* result = nullptr);
  QStringList SegFiles(const QString& dir) const;

  QTemporaryDir m_AppDir;
  std::unique_ptr<NmTest::CScriptedPrompt> m_pPrompt;
  std::vector<std::unique_ptr<QTemporaryDir>> m_Dirs;
};

void SplitterTest::initTestCase() {
  QVERIFY(m_AppDir.isValid());
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  m_pPrompt.reset(new NmTest::CScriptedPrompt([](const std::string& m) { QFAIL(m.c_str()); }));
  NmSplitTest::BindCwLibrary(TELLIMOR_APP_DIR);
  QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
}

void SplitterTest::cleanup() {
  QCOMPARE(m_pPrompt->Pending(), size_t(0));
  m_pPrompt->Clear();
}

QString SplitterTest::Make(SSplitCwPlan plan, const QString& name, const QString& dir) {
  if (dir.isEmpty()) m_Dirs.emplace_back(new QTemporaryDir);
  const QString base = (dir.isEmpty() ? m_Dirs.back()->path() : dir) + "/" + name;
  plan.dirBaseName = base.toStdString();
  const std::string e = NmSplitTest::MakeSplitCw(plan);
  if (!e.empty()) qWarning("%s", e.c_str());
  return e.empty() ? base : QString();
}

SSplitCwPlan SplitterTest::SongPlan() const {
  SSplitCwPlan p;
  p.lenMs = 120000;
  p.dilgs = NmSplitTest::DilgsOnTones(p.lenMs, p.periodMs, p.toneMs);
  // Four paragraphs; the middle delimiter lies inside the dialogue [60000, 61000].
  p.dlmtMs = {30500, 60500, 105000};
  return p;
}

SSplitCwPlan SplitterTest::OtherPlan() const {
  SSplitCwPlan p = SongPlan();
  p.name = "Other";
  p.dilgs = {{1000, 2000, "old", "alte"}};
  return p;
}

SSplitCwPlan SplitterTest::SevenPlan() const {
  SSplitCwPlan p = SongPlan();
  p.dlmtMs = {15500, 30500, 45500, 60500, 75500, 90500};
  return p;
}

std::unique_ptr<WCwSplitter> SplitterTest::Open(const QString& base, int* result) {
  std::unique_ptr<WCwSplitter> d(new WCwSplitter);
  d->resize(800, 260);
  d->show();
  const int r = d->iOpenCw(W(base).c_str());
  if (result) *result = r;
  return d;
}

QStringList SplitterTest::SegFiles(const QString& dir) const {
  return QDir(dir).entryList({"Song_*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void SplitterTest::countsFollowTheParagraphs_data() {
  QTest::addColumn<QVector<int>>("dlmts");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<int>("current");
  QTest::newRow("two paragraphs") << QVector<int>{60500} << QStringList{"2"} << 2;
  QTest::newRow("seven paragraphs") << QVector<int>{15500, 30500, 45500, 60500, 75500, 90500}
                                    << QStringList{"2", "3", "4", "5", "6", "7"} << 3;
  QTest::newRow("nine paragraphs") << QVector<int>{10500, 20500, 30500, 40500, 50500, 60500, 70500, 80500}
                                   << QStringList{"2", "3", "4", "5", "6", "7", "8", "9"} << 4;
}

void SplitterTest::countsFollowTheParagraphs() {
  QFETCH(QVector<int>, dlmts);
  QFETCH(QStringList, items);
  QFETCH(int, current);
  SSplitCwPlan plan = SongPlan();
  plan.dlmtMs = std::vector<int>(dlmts.begin(), dlmts.end());
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QStringList shown;
  for (int i = 0; i < d->jCombo()->count(); ++i) {
    shown << d->jCombo()->itemText(i);
    QCOMPARE(d->jCombo()->itemData(i).toInt(), i + 2);
  }
  QCOMPARE(shown, items);
  QCOMPARE(d->jCombo()->currentData().toInt(), current);
  QCOMPARE(d->jEditer()->jGetSegCount(), current);
  QCOMPARE(int(d->jEditer()->jBounds().size()), current - 1);
  QVERIFY(d->jSplitButton()->isEnabled());
  QCOMPARE(d->jMessage()->text(), QString());
}

void SplitterTest::oneParagraphCannotSplit() {
  SSplitCwPlan plan = SongPlan();
  plan.dlmtMs.clear();
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  int r = 0;
  auto d = Open(base, &r);
  QCOMPARE(r, -1);
  QCOMPARE(d->jMessage()->text(), QString("Cannot split: add paragraphs in the editor's Paragraph mode first!"));
  QVERIFY(IsRed(d->jMessage()));
  QVERIFY(!d->jCombo()->isEnabled());
  QVERIFY(!d->jSplitButton()->isEnabled());
  QVERIFY(!d->jEditer()->isEnabled());
  QCOMPARE(d->jCombo()->count(), 0);
  const std::vector<NmTest::SPromptCall> boxes = m_pPrompt->Boxes("Split");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, QString("Cannot split: add paragraphs in the editor's Paragraph mode first!"));
}

void SplitterTest::unloadableCoursewareShowsTheError() {
  m_Dirs.emplace_back(new QTemporaryDir);
  const QString base = m_Dirs.back()->path() + "/Nothing";
  int r = 0;
  auto d = Open(base, &r);
  QCOMPARE(r, -1);
  const std::vector<NmTest::SPromptCall> boxes = m_pPrompt->Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QVERIFY2(boxes[0].text.contains(base), qPrintable(boxes[0].text));
  QVERIFY(!d->jSplitButton()->isEnabled());
}

// A script that stores no audio length (-1) splits by its audio's measured length, as one that
// stores it.
void SplitterTest::unknownAudioLengthIsMeasured() {
  SSplitCwPlan plan = SongPlan();
  plan.unknownLen = true;
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName(W(base).c_str()), 0);
  QCOMPARE(cw->getIntfTrgtGet()->iGetAuLenMs(), -1);
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QStringList shown;
  for (int i = 0; i < d->jCombo()->count(); ++i) shown << d->jCombo()->itemText(i);
  QCOMPARE(shown, (QStringList{"2", "3", "4"}));
  QCOMPARE(d->jEditer()->jGetSegEndMs(d->jEditer()->jGetSegCount() - 1), 120000);
  QVERIFY(d->jEditer()->jPixelsPerMs() > 0.0);
  QVERIFY(d->jStrip()->jPixelsPerMs() > 0.0);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QCOMPARE(d->jResult(), 2);
  std::unique_ptr<NiCwIfo::ICwGet> last(NewCwGet());
  QCOMPARE(last->iLoadFromDirBaseName(W(base + "_2").c_str()), 0);
  const int len = last->getIntfTrgtGet()->iGetAuLenMs();
  QVERIFY2(std::abs(len - 59500) < 100, qPrintable(QString::number(len)));
}

void SplitterTest::songSplitsIntoTwo() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QCOMPARE(d->jCombo()->currentData().toInt(), 2);
  QCOMPARE(d->jEditer()->jBounds(), std::vector<int>{1});
  QCOMPARE(d->jEditer()->jGetSegEndMs(0), 60500);
  QCOMPARE(d->jEditer()->jGetSegBeginMs(1), 60500);
  QCOMPARE(d->jEditer()->jGetSegEndMs(1), 120000);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QVERIFY(!IsRed(d->jMessage()));
  QCOMPARE(d->jResult(), 2);
  QStringList expected;
  for (const char* s : {"1", "2"})
    for (const char* e : kExts) expected << QString("Song_%1.%2").arg(s, e);
  expected.sort();
  QCOMPARE(SegFiles(dir), expected);

  const double whole = ProbeSeconds(base + ".ogg");
  const double a = ProbeSeconds(base + "_1.ogg"), b = ProbeSeconds(base + "_2.ogg");
  QVERIFY(whole > 119.9);
  // One packet of a 22050 Hz Vorbis stream is at most 2048 samples.
  QVERIFY2(std::fabs(a + b - whole) <= 2048.0 / 22050, qPrintable(QString("%1 + %2 vs %3").arg(a).arg(b).arg(whole)));

  std::unique_ptr<NiCwIfo::ICwGet> src(NewCwGet());
  QCOMPARE(src->iLoadFromDirBaseName(W(base).c_str()), 0);
  for (int s = 0; s < 2; ++s) {
    const QString seg = base + "_" + QString::number(s + 1);
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    QCOMPARE(cw->iLoadFromDirBaseName(W(seg).c_str()), 0);
    QVERIFY(cw->iGetNatvExist());
    QVERIFY(cw->iGetPrivExist());
    NiCwIfo::ICwGetTrgt* t = cw->getIntfTrgtGet();
    const QString hash = Hash(seg + ".ogg");
    QCOMPARE(hash.size(), 32);
    QCOMPARE(QString(t->iGetHash()), hash);
    QCOMPARE(QString(cw->getIntfNatvGet()->iGetHash()), hash);
    QCOMPARE(QString(cw->getIntfPrivGet()->iGetHash()), hash);
    QCOMPARE(QString(t->iGetGroupNm()), QString("Songs"));
    QCOMPARE(QString(t->iGetSubGroupNm()), QString("Song"));
    QCOMPARE(QString(t->iGetCwNm()), QString("Song_%1").arg(s + 1));
    QCOMPARE(QString(t->iGetLang()), QString("en"));
    QCOMPARE(QString(cw->getIntfNatvGet()->iGetLang()), QString("de"));
    QCOMPARE(QString(t->iGetAuExtn()), QString("ogg"));
    const int len = t->iGetAuLenMs();
    QVERIFY2(std::fabs(len / 1000.0 - (s == 0 ? a : b)) < 0.01, qPrintable(QString::number(len)));
    const int count = t->iGetDilgCount();
    QCOMPARE(cw->getIntfNatvGet()->iGetDilgCount(), count);
    QCOMPARE(cw->getIntfPrivGet()->iGetDilgCount(), count);
    // The straddling dialogue "t30" [60000, 61000] is the last of the first and the first of the
    // second.
    const int last = count - 1;
    if (s == 0) {
      QCOMPARE(count, 31);
      QCOMPARE(QString(t->iGetDilgOrigTxt(last)), QString("t30"));
      QCOMPARE(t->iGetDilgBeginMs(last), 60000);
      QCOMPARE(t->iGetDilgEndMs(last), len);
      QCOMPARE(QString(cw->getIntfNatvGet()->iGetDilgTranTxt(last)), QString("n30"));
      QCOMPARE(cw->getIntfNatvGet()->iGetDilgEndMs(last), len);
      // Paragraph 30500 stays; 60500 is the segment's end.
      QCOMPARE(t->iGetPrgpCount(), 2);
      int ms = 0;
      t->iGetPrgpEndMs(0, &ms);
      QCOMPARE(ms, 30500);
    } else {
      QCOMPARE(count, 30);
      QCOMPARE(QString(t->iGetDilgOrigTxt(0)), QString("t30"));
      QCOMPARE(t->iGetDilgBeginMs(0), 0);
      QCOMPARE(cw->getIntfPrivGet()->iGetDilgBeginMs(0), 0);
      // The cut starts at most one packet before 60.5 s: t31 at 62000 moves by as much.
      const int shift = 62000 - t->iGetDilgBeginMs(1);
      QVERIFY2(shift <= 60500 && shift >= 60500 - 93, qPrintable(QString::number(shift)));
      QCOMPARE(QString(t->iGetDilgOrigTxt(count - 1)), QString("t59"));
      // 105000 lies less than 20 s before the end: one paragraph.
      QCOMPARE(t->iGetPrgpCount(), 1);
    }
    // Levels of every kind follow their dialogue; learning starts afresh.
    NiCwIfo::ICwGetPriv* p = cw->getIntfPrivGet();
    const int first = s == 0 ? 0 : 30;
    for (int i = 0; i < count; ++i)
      for (int k = 1; k <= 6; ++k) {
        QCOMPARE(int(p->iGetDilgDiff(i, k)), int(src->getIntfPrivGet()->iGetDilgDiff(first + i, k)));
        // The history file keeps the kinds 1 to 3.
        if (k <= 3) QCOMPARE(int(p->iGetDilgDiff(i, k)), (first + i + k) % 6);
      }
    for (int mode = 0; mode < 3; ++mode) QCOMPARE(p->iGetLrnTotalS(mode), 0);
  }
  QCOMPARE(src->getIntfPrivGet()->iGetLrnTotalS(0), 77);

  QTimer::singleShot(0, d.get(), [&] { d->close(); });
  QCOMPARE(d->exec(), 2);
}

void SplitterTest::numbering_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("nine") << 9 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  QTest::newRow("ten") << 10 << QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
}

void SplitterTest::numbering() {
  QFETCH(int, count);
  QFETCH(QStringList, names);
  SSplitCwPlan plan = SongPlan();
  plan.dlmtMs = {10500, 20500, 30500, 40500, 50500, 60500, 70500, 80500, 90500, 100500, 110500};
  plan.natv = false;
  plan.priv = false;
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  d->jCombo()->setCurrentIndex(d->jCombo()->findData(count));
  QCOMPARE(d->jEditer()->jGetSegCount(), count);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QStringList expected;
  for (const QString& n : names) expected << "Song_" + n + ".mt1" << "Song_" + n + ".ogg";
  expected.sort();
  QCOMPARE(SegFiles(QFileInfo(base).path()), expected);
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName(W(base + "_" + names.last()).c_str()), 0);
  QCOMPARE(QString(cw->getIntfTrgtGet()->iGetCwNm()), "Song_" + names.last());
}

void SplitterTest::missingAudioWritesNothing_data() {
  QTest::addColumn<QByteArray>("audio");
  QTest::addColumn<QString>("why");
  QTest::newRow("missing") << QByteArray() << QString("The audio file %1.ogg cannot be read.");
  QTest::newRow("not Ogg") << QByteArray("RIFF\0\0\0\0WAVEfmt not an ogg stream at all", 40)
                           << QString("The audio of the courseware is not Ogg Vorbis.");
}

void SplitterTest::missingAudioWritesNothing() {
  QFETCH(QByteArray, audio);
  QFETCH(QString, why);
  SSplitCwPlan plan = SongPlan();
  plan.audio = false;
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  if (!audio.isEmpty()) {
    QFile f(base + ".ogg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(audio), qint64(audio.size()));
  }
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QVERIFY(IsRed(d->jMessage()));
  QCOMPARE(d->jMessage()->text(), "Cannot split the courseware: " + (why.contains("%1") ? why.arg(base) : why));
  QCOMPARE(SegFiles(QFileInfo(base).path()), QStringList());
  QCOMPARE(d->jResult(), -1);
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 0);
  QTimer::singleShot(0, d.get(), [&] { d->close(); });
  QCOMPARE(d->exec(), 0);
}

void SplitterTest::noAudioSplitterWritesNothing() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  using NiDll::NiAudioDll::CAudioDllWrapper;
  CAudioDllWrapper::FreeDll();
  NiDll::CDllBinding::SLoadReport report;
  CAudioDllWrapper::uLoadModule((m_AppDir.path() + "/Absent.dll").toUtf8().constData(), &report);
  QVERIFY(!CAudioDllWrapper::IsLoaded());
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  const QString text = d->jMessage()->text();
  QCOMPARE(CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
  QVERIFY(IsRed(d->jMessage()));
  QCOMPARE(text, QString("Cannot split the courseware: The audio library is not loaded, so the audio cannot be cut."));
  QCOMPARE(SegFiles(QFileInfo(base).path()), QStringList());
  QTimer::singleShot(0, d.get(), [&] { d->close(); });
  QCOMPARE(d->exec(), 0);
}

// A file that cannot be written stops the split and takes back every segment written before it.
void SplitterTest::refusedWriteLeavesNoSegment() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  QVERIFY(QDir(dir).mkdir("Song_2.mn1"));
  auto d = Open(base);
  m_pPrompt->QueueButton(QMessageBox::Yes);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 1);
  QCOMPARE(m_pPrompt->Calls()[0].text, QString("Some segment files exist already. Replace them?"));
  const QString text = d->jMessage()->text();
  QVERIFY(IsRed(d->jMessage()));
  QVERIFY2(text.startsWith("Cannot split the courseware: ") && text.contains(base + "_2.mn1") &&
               text.contains(NmUtils::SystemReason(EISDIR)),
           qPrintable(text));
  QCOMPARE(SegFiles(dir), QStringList{"Song_2.mn1"});
  QVERIFY(QFileInfo(dir + "/Song_2.mn1").isDir());
  QCOMPARE(d->jResult(), -1);
  QTimer::singleShot(0, d.get(), [&] { d->close(); });
  QCOMPARE(d->exec(), 0);
}

void SplitterTest::failedCutLeavesTheOldFile() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  {
    QFile f(base + "_2.ogg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old audio");
  }
  // The audio library writes the cut under the segment's staged name first: its file cannot be
  // made. A folder at the name the cut had beside the segment is nobody's to remove.
  QVERIFY(QDir(dir).mkdir("Song_2.ogg.part"));
  auto d = Open(base);
  m_pPrompt->QueueButton(QMessageBox::Yes);
  ::setenv("TELLIMOR_FS_FAULT", "open:1:eacces:Song_2.ogg.part", 1);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  ::unsetenv("TELLIMOR_FS_FAULT");
  QVERIFY(IsRed(d->jMessage()));
  QCOMPARE(d->jMessage()->text(),
           QString("Cannot split the courseware: The audio of segment 2 cannot be cut into %1. (%2)")
               .arg(base + "_2.ogg", NmUtils::SystemReason(EACCES)));
  QCOMPARE(SegFiles(dir), (QStringList{"Song_2.ogg", "Song_2.ogg.part"}));
  QVERIFY(QFileInfo(dir + "/Song_2.ogg.part").isDir());
  QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
           QStringList());
  QFile f(base + "_2.ogg");
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("old audio"));
  QCOMPARE(d->jResult(), -1);
}

void SplitterTest::existingFilesAskFirst() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  {
    QFile f(base + "_1.mt1");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  auto d = Open(base);
  m_pPrompt->QueueButton(QMessageBox::No);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 1);
  QCOMPARE(m_pPrompt->Calls()[0].title, QString("Split"));
  QCOMPARE(m_pPrompt->Calls()[0].buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(m_pPrompt->Calls()[0].informativeText, QString("Song_1.mt1"));
  QCOMPARE(SegFiles(dir), QStringList{"Song_1.mt1"});
  QFile f(base + "_1.mt1");
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("old"));
  QVERIFY(d->jMessage()->text() != QString("Splitting is finished!"));
  QCOMPARE(d->jResult(), -1);
}

void SplitterTest::splittingAgainAsksOnce() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 0);
  const QString first = Hash(base + "_2.ogg");
  m_pPrompt->QueueButton(QMessageBox::Yes);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 1);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QCOMPARE(Hash(base + "_2.ogg"), first);
  QCOMPARE(SegFiles(QFileInfo(base).path()).size(), 8);
}

void SplitterTest::closeButtonEndsTheDialog_data() {
  QTest::addColumn<bool>("splitFirst");
  QTest::addColumn<int>("result");
  QTest::newRow("before a split") << false << int(QDialog::Rejected);
  QTest::newRow("after a split") << true << NmCwTools::kCwSplitDone;
}

// The Close button ends the dialog without splitting; one that split answers so.
void SplitterTest::closeButtonEndsTheDialog() {
  QFETCH(bool, splitFirst);
  QFETCH(int, result);
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QPushButton* close = d->jCloseButton();
  QVERIFY(close);
  QVERIFY(close->isVisible());
  QVERIFY(close->isEnabled());
  QCOMPARE(close->text(), QString("Close"));
  QVERIFY(!close->autoDefault());
  if (splitFirst) {
    QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
    QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  }
  const QStringList before = SegFiles(dir);
  QCOMPARE(before.isEmpty(), !splitFirst);
  QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
  QCOMPARE(d->exec(), result);
  QVERIFY(!d->isVisible());
  QCOMPARE(SegFiles(dir), before);

  // A dialog that cannot split still closes.
  SSplitCwPlan one = SongPlan();
  one.dlmtMs.clear();
  auto e = Open(Make(one), &r);
  QCOMPARE(r, -1);
  m_pPrompt->Clear();
  QVERIFY(e->jCloseButton()->isEnabled());
  QTest::mouseClick(e->jCloseButton(), Qt::LeftButton);
  QVERIFY(!e->isVisible());
  QCOMPARE(e->result(), int(QDialog::Rejected));
}

void SplitterTest::canDropAtTable() {
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  VSplitEditer* v = d->jEditer();
  QCOMPARE(v->jBounds(), (std::vector<int>{2, 4}));
  const double ppm = v->jPixelsPerMs();
  QCOMPARE(ppm, double(v->width()) / 120000);
  auto col = [&](int ms) { return int(ms * ppm); };
  const std::vector<int> ends = {15500, 30500, 45500, 60500, 75500, 90500};
  QSignalSpy spy(v, &VSplitEditer::sigDroppableChanged);
  Press(v, col(ends[2]));
  QCOMPARE(v->jDragState(), 1);
  struct SCase {
    const char* what;
    int x;
    bool can;
  };
  const SCase cases[] = {
      {"first delimiter, left of the dragged", col(ends[0]), true},
      {"second delimiter, 4 columns right", col(ends[1]) + 4, true},
      {"between the neighbours, right", col(ends[3]) - 4, true},
      {"its own boundary", col(ends[2]), false},
      {"on the next boundary", col(ends[4]), false},
      {"across the next boundary", col(ends[5]), false},
      {"no delimiter", (col(ends[0]) + col(ends[1])) / 2, false},
      {"left of the image", -1, false},
      {"right of the image", v->width(), false},
  };
  for (const SCase& c : cases) QVERIFY2(v->jCanDropAt(c.x) == c.can, c.what);
  // The second boundary: its neighbour lies left now.
  Release(v, col(ends[2]));
  Press(v, col(ends[4]));
  QVERIFY(!v->jCanDropAt(col(ends[2])));
  QVERIFY(!v->jCanDropAt(col(ends[1])));
  QVERIFY(v->jCanDropAt(col(ends[3])));
  QVERIFY(v->jCanDropAt(col(ends[5])));
  Drag(v, col(ends[5]));
  QCOMPARE(spy.last().at(0).toBool(), true);
  QCOMPARE(d->jDropHint()->text(), QString("Can drop now!"));
  Drag(v, col(ends[1]));
  QCOMPARE(spy.last().at(0).toBool(), false);
  QCOMPARE(d->jDropHint()->text(), QString());
  // Released over a neighbour's delimiter: the boundary stays.
  Release(v, col(ends[1]));
  QCOMPARE(v->jBounds(), (std::vector<int>{2, 4}));
  Press(v, col(ends[4]));
  Drag(v, col(ends[5]) + 3);
  Release(v, col(ends[5]) + 3);
  QCOMPARE(v->jBounds(), (std::vector<int>{2, 5}));
  QCOMPARE(v->jGetSegBeginMs(2), 90500);
  QCOMPARE(spy.last().at(0).toBool(), false);
}

void SplitterTest::pressAndCursorOnlyOverTheLine() {
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  VSplitEditer* v = d->jEditer();
  const int x = int(45500 * v->jPixelsPerMs());
  for (int dx = -7; dx <= 7; ++dx) {
    Hover(v, x + dx);
    const bool over = dx >= -4 && dx <= 4;
    QVERIFY2((v->cursor().shape() == Qt::SizeHorCursor) == over, qPrintable(QString::number(dx)));
    Press(v, x + dx);
    QVERIFY2((v->jDragState() == 1) == over, qPrintable(QString::number(dx)));
    Release(v, x + dx);
    QCOMPARE(v->jDragState(), 0);
  }
  QCOMPARE(v->jBounds(), (std::vector<int>{2, 4}));
}

void SplitterTest::labelsFollowTheDraggedLine() {
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  VSplitEditer* v = d->jEditer();
  const double ppm = v->jPixelsPerMs();
  const int x0 = int(45500 * ppm), x1 = int(75500 * ppm), to = int(15500 * ppm);
  auto centre = [&](int from, int toX) {
    const QPair<int, int> s = TextSpan(v->jShown(), from + 2, toX - 2);
    return s.first < 0 ? -1000 : (s.first + s.second) / 2;
  };
  QVERIFY(qAbs(centre(0, x0) - x0 / 2) <= 3);
  QVERIFY(qAbs(centre(x0, x1) - (x0 + x1) / 2) <= 3);
  const std::vector<NmSplitter::SSplitColumn> before = v->jColumns();
  Press(v, x0);
  Drag(v, to + 20);
  QCOMPARE(v->jMarks()[0].x, to + 20);
  // The labels moved with the line; the columns did not.
  QVERIFY(qAbs(centre(0, to + 20) - (to + 20) / 2) <= 3);
  QVERIFY(qAbs(centre(to + 20, x1) - (to + 20 + x1) / 2) <= 3);
  QCOMPARE(v->jColumns()[size_t(x0)].boundIndx, 0);
  QCOMPARE(v->jColumns()[size_t(to)].boundIndx, -1);
  Release(v, to);
  QCOMPARE(v->jBounds(), (std::vector<int>{0, 4}));
  QCOMPARE(v->jColumns()[size_t(x0)].boundIndx, -1);
  QCOMPARE(v->jColumns()[size_t(to)].boundIndx, 0);
  QCOMPARE(v->jMarks()[0].x, to);
  QVERIFY(v->jColumns().size() == before.size());
}

void SplitterTest::releaseWithoutDragRedraws() {
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  VSplitEditer* v = d->jEditer();
  QSignalSpy spy(v, &VSplitEditer::sigDroppableChanged);
  const qint64 key = v->jShown().cacheKey();
  Release(v, 5);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toBool(), false);
  QVERIFY(v->jShown().cacheKey() != key);
  QCOMPARE(v->jBounds(), (std::vector<int>{2, 4}));
}

void SplitterTest::stripShowsDialoguesAndDelimiters() {
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  NmSplitter::NmThumbnail::WThumbnailSplit* strip = d->jStrip();
  QCOMPARE(strip->height(), 24);
  QCOMPARE(d->jEditer()->height(), 48);
  const double ppm = strip->jPixelsPerMs();
  QCOMPARE(ppm, double(strip->width()) / 120000);
  const QImage img = strip->jShown().toImage();
  QCOMPARE(img.width(), strip->width());
  auto at = [&](int x, int y) { return QColor(img.pixel(x, y)); };
  const QColor dilg(73, 40, 111), dlmt(73, 140, 211), bg(Qt::lightGray);
  // Dialogue 0 is [0, 1000], the gap [1000, 2000] is silent.
  QCOMPARE(at(int(500 * ppm), 2), dilg);
  QCOMPARE(at(int(500 * ppm), 24 * 3 / 4 + 2), bg);
  QCOMPARE(at(int(1500 * ppm + 0.5), 2), bg);
  // Delimiters run the full height, below the dialogue marks too.
  for (int ms : {15500, 45500, 90500}) {
    const int x = int(ms * ppm + 0.5);
    QCOMPARE(at(x, 24 * 3 / 4 + 2), dlmt);
    QCOMPARE(at(x, 2), dlmt);
  }
  QCOMPARE(at(int(38000 * ppm + 0.5), 24 * 3 / 4 + 2), bg);
}

void SplitterTest::emptyAudioDrawsNothing() {
  SSplitCwPlan plan = SevenPlan();
  plan.audio = false;
  plan.lenMs = 0;
  plan.dilgs.clear();
  plan.dlmtMs = {0, 0, 0};
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName(W(base).c_str()), 0);
  QCOMPARE(cw->getIntfTrgtGet()->iGetAuLenMs(), 0);
  QWidget host;
  host.resize(400, 72);
  VSplitEditer* v = new VSplitEditer(&host);
  v->setGeometry(0, 0, 400, 48);
  NmSplitter::NmThumbnail::WThumbnailSplit* strip = new NmSplitter::NmThumbnail::WThumbnailSplit(&host);
  strip->setGeometry(0, 48, 400, 24);
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  v->iSetCwGet(cw.get());
  strip->iSetCw(cw.get());
  strip->iOpenCw();
  v->uPrepareScale();
  QCOMPARE(v->iSetSegCount(2), 0);
  QVERIFY(AllBackground(v->jShown()));
  QVERIFY(AllBackground(strip->jShown()));
  QSignalSpy spy(v, &VSplitEditer::sigDroppableChanged);
  for (int x : {0, 2, 4, 200}) {
    Press(v, x);
    QCOMPARE(v->jDragState(), 0);
    Drag(v, x + 1);
    Release(v, x + 1);
  }
  QCOMPARE(spy.count(), 0);
  QVERIFY(AllBackground(v->jShown()));
}

void SplitterTest::everyOfferedCountWritesCompleteSegments_data() {
  QTest::addColumn<QVector<int>>("dlmts");
  QTest::addColumn<int>("most");
  // Tones sound over [2000 k, 2000 k + 1000]: 15000 and 45000 end a dialogue, 30500 lies in a
  // silence, 20000 begins one.
  QTest::newRow("1 ms and the end") << QVector<int>{1, 15000, 30500, 45000, 60000} << 5;
  QTest::newRow("0 ms, a repeat and the end") << QVector<int>{0, 20000, 20000, 40500, 60000} << 3;
  QTest::newRow("ten paragraphs, the last delimiter at the end")
      << QVector<int>{7500, 15000, 22500, 30000, 37500, 45000, 52500, 59000, 60000} << 9;
}

// Every count that the box offers writes every segment in full; each loads with exactly the
// dialogues that share time with its span, and keeps only delimiters inside its audio.
void SplitterTest::everyOfferedCountWritesCompleteSegments() {
  QFETCH(QVector<int>, dlmts);
  QFETCH(int, most);
  SSplitCwPlan plan = SongPlan();
  plan.lenMs = 60000;
  plan.dilgs = NmSplitTest::DilgsOnTones(plan.lenMs, plan.periodMs, plan.toneMs);
  plan.dlmtMs = std::vector<int>(dlmts.begin(), dlmts.end());
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QCOMPARE(d->jCombo()->count(), most - 1);
  QCOMPARE(d->jCombo()->itemData(d->jCombo()->count() - 1).toInt(), most);
  for (int i = 0; i < d->jCombo()->count(); ++i) {
    const int n = d->jCombo()->itemData(i).toInt();
    for (const QString& f : SegFiles(dir)) QVERIFY(QFile::remove(dir + "/" + f));
    d->jCombo()->setCurrentIndex(i);
    QCOMPARE(d->jEditer()->jGetSegCount(), n);
    QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
    QVERIFY2(d->jMessage()->text() == "Splitting is finished!", qPrintable(QString("count %1: %2").arg(n).arg(d->jMessage()->text())));
    QCOMPARE(d->jResult(), 2);
    QStringList expected;
    for (int k = 1; k <= n; ++k)
      for (const char* e : kExts) expected << QString("Song_%1.%2").arg(NmSplitter::SegNumberText(k, n), e);
    expected.sort();
    QCOMPARE(SegFiles(dir), expected);
    for (int k = 0; k < n; ++k) {
      const QString what = QString("count %1 segment %2").arg(n).arg(k + 1);
      const int b = d->jEditer()->jGetSegBeginMs(k), e = d->jEditer()->jGetSegEndMs(k);
      QVERIFY2(b < e, qPrintable(what));
      std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
      QVERIFY2(cw->iLoadFromDirBaseName(W(base + "_" + NmSplitter::SegNumberText(k + 1, n)).c_str()) == 0,
               qPrintable(what));
      NiCwIfo::ICwGetTrgt* t = cw->getIntfTrgtGet();
      const int len = t->iGetAuLenMs();
      QVERIFY2(len > 0, qPrintable(what));
      QStringList texts, natv;
      for (int i = 0; i < t->iGetDilgCount(); ++i) {
        texts << QString(t->iGetDilgOrigTxt(i));
        natv << QString(cw->getIntfNatvGet()->iGetDilgTranTxt(i));
        QVERIFY2(t->iGetDilgBeginMs(i) >= 0 && t->iGetDilgBeginMs(i) < t->iGetDilgEndMs(i) &&
                     t->iGetDilgEndMs(i) <= len,
                 qPrintable(what));
      }
      const QStringList want = Overlapping(plan.dilgs, b, e);
      QVERIFY2(texts == want, qPrintable(what + ": " + texts.join(' ') + " / " + want.join(' ')));
      QCOMPARE(natv, QStringList(want).replaceInStrings("t", "n"));
      QCOMPARE(cw->getIntfPrivGet()->iGetDilgCount(), want.size());
      for (int j = 0; j + 1 < t->iGetPrgpCount(); ++j) {
        int ms = 0;
        t->iGetPrgpEndMs(j, &ms);
        QVERIFY2(ms > 0 && ms < len, qPrintable(what));
      }
    }
  }
}

void SplitterTest::dialogueAtTheCutStaysOnItsSide_data() {
  QTest::addColumn<int>("cut");
  QTest::addColumn<int>("secondFirstBegin");  // where t31 [62000, 63000] lies in the second
  QTest::newRow("a dialogue ends at the cut") << 61000 << 1000;
  QTest::newRow("a dialogue begins at the cut") << 62000 << 0;
}

// The cut really starts up to one packet before the boundary: a dialogue on the other side of
// the boundary is not copied as a sliver.
void SplitterTest::dialogueAtTheCutStaysOnItsSide() {
  QFETCH(int, cut);
  QFETCH(int, secondFirstBegin);
  SSplitCwPlan plan = SongPlan();
  plan.dlmtMs = {30500, cut, 105000};
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  QCOMPARE(d->jEditer()->jBounds(), std::vector<int>{1});
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  std::unique_ptr<NiCwIfo::ICwGet> one(NewCwGet()), two(NewCwGet());
  QCOMPARE(one->iLoadFromDirBaseName(W(base + "_1").c_str()), 0);
  QCOMPARE(two->iLoadFromDirBaseName(W(base + "_2").c_str()), 0);
  NiCwIfo::ICwGetTrgt* a = one->getIntfTrgtGet();
  NiCwIfo::ICwGetTrgt* b = two->getIntfTrgtGet();
  QCOMPARE(a->iGetDilgCount(), 31);
  QCOMPARE(QString(a->iGetDilgOrigTxt(30)), QString("t30"));
  QCOMPARE(a->iGetDilgEndMs(30), 61000);
  QCOMPARE(b->iGetDilgCount(), 29);
  QCOMPARE(QString(b->iGetDilgOrigTxt(0)), QString("t31"));
  QCOMPARE(two->getIntfNatvGet()->iGetDilgCount(), 29);
  QCOMPARE(two->getIntfPrivGet()->iGetDilgCount(), 29);
  // Shifted by the real start, which lies at most one packet (93 ms) before the cut.
  const int begin = b->iGetDilgBeginMs(0);
  QVERIFY2(begin >= secondFirstBegin && begin <= secondFirstBegin + 93, qPrintable(QString::number(begin)));
}

void SplitterTest::noDelimiterInsideCannotSplit() {
  SSplitCwPlan plan = SongPlan();
  plan.dlmtMs = {0, 120000};
  const QString base = Make(plan);
  QVERIFY(!base.isEmpty());
  int r = 0;
  auto d = Open(base, &r);
  QCOMPARE(r, -1);
  QCOMPARE(d->jMessage()->text(), QString("Cannot split: no paragraph delimiter lies inside the audio."));
  QVERIFY(IsRed(d->jMessage()));
  QVERIFY(!d->jSplitButton()->isEnabled());
  QCOMPARE(d->jCombo()->count(), 0);
  QCOMPARE(int(m_pPrompt->Boxes("Split").size()), 1);
}

// Spans are checked before anything is written: more segments than delimiters make empty ones.
void SplitterTest::emptySpanWritesNothing() {
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  d->jEditer()->iSetSegCount(9);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  const QString text = d->jMessage()->text();
  QVERIFY(IsRed(d->jMessage()));
  QVERIFY2(text.startsWith("Cannot split the courseware: Segment ") && text.contains(" would be empty"), qPrintable(text));
  QCOMPARE(SegFiles(QFileInfo(base).path()), QStringList());
  QCOMPARE(d->jResult(), -1);
}

void SplitterTest::segmentReplacesTheWholeCoursewareOfItsName_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("audioExt");
  // Rules of the file layer for the split: a file system refusing calls as FAT and exFAT mounts do.
  QTest::addColumn<QString>("fs");
  const QString fat = "noreplace:1+:einval;link:1+:eperm", fat2 = "noreplace:1+:enosys;link:1+:eopnotsupp";
  QTest::newRow("replaced") << int(QMessageBox::Yes) << QString("ogg") << QString();
  QTest::newRow("kept") << int(QMessageBox::No) << QString("ogg") << QString();
  QTest::newRow("with audio of another kind, replaced") << int(QMessageBox::Yes) << QString("mp3") << QString();
  QTest::newRow("replaced, no rename that keeps the target, no links") << int(QMessageBox::Yes) << QString("ogg") << fat;
  QTest::newRow("replaced, neither supported") << int(QMessageBox::Yes) << QString("ogg") << fat2;
  QTest::newRow("kept, no rename that keeps the target, no links") << int(QMessageBox::No) << QString("ogg") << fat;
}

// Another courseware named like a segment: the question names all of its files, and Yes replaces
// it whole, so none of its native text or history stays with the new segment. So too where the
// file system has neither a rename that keeps the target nor links.
void SplitterTest::segmentReplacesTheWholeCoursewareOfItsName() {
  QFETCH(int, answer);
  QFETCH(QString, audioExt);
  QFETCH(QString, fs);
  SSplitCwPlan src = SongPlan();
  src.natv = false;
  src.priv = false;
  const QString base = Make(src, "Tune");
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  SSplitCwPlan other = OtherPlan();
  other.dlmtMs = {50000};
  other.audioExt = audioExt.toStdString();
  QVERIFY(!Make(other, "Tune_2", dir).isEmpty());
  if (audioExt != "ogg") {
    QFile f(dir + "/Tune_2." + audioExt);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("other audio") > 0);
  }
  const QStringList olds = {"Tune_2." + audioExt, "Tune_2.mt1", "Tune_2.mn1", "Tune_2.mh1"};
  std::map<QString, QByteArray> before;
  for (const QString& f : olds) before[f] = ReadAll(dir + "/" + f);
  auto d = Open(base);
  QCOMPARE(d->jCombo()->currentData().toInt(), 2);
  m_pPrompt->QueueButton(QMessageBox::StandardButton(answer));
  if (!fs.isEmpty()) ::setenv("TELLIMOR_FS_FAULT", fs.toUtf8().constData(), 1);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  ::unsetenv("TELLIMOR_FS_FAULT");
  const std::vector<NmTest::SPromptCall> boxes = m_pPrompt->Boxes("Split");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, QString("Some segment files exist already. Replace them?"));
  QStringList listed = boxes[0].informativeText.split('\n');
  listed.sort();
  QStringList all = olds;
  all.sort();
  QCOMPARE(listed, all);
  const QStringList files = QDir(dir).entryList({"Tune_*"}, QDir::Files, QDir::Name);
  // Nothing of the run is left beside them.
  QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
           QStringList());
  if (answer == QMessageBox::No) {
    QCOMPARE(files, all);
    for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(f));
    QCOMPARE(d->jResult(), -1);
    return;
  }
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  // The source has no native script or history, so neither has a segment.
  QCOMPARE(files, (QStringList{"Tune_1.mt1", "Tune_1.ogg", "Tune_2.mt1", "Tune_2.ogg"}));
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName(W(base + "_2").c_str()), 0);
  QVERIFY(!cw->iGetNatvExist());
  QVERIFY(!cw->iGetPrivExist());
  QCOMPARE(QString(cw->getIntfTrgtGet()->iGetCwNm()), QString("Song_2"));
  QCOMPARE(QString(cw->getIntfTrgtGet()->iGetDilgOrigTxt(0)), QString("t30"));
  QCOMPARE(QDir(dir).entryList({"*.old"}, QDir::Files), QStringList());
}

// A split that fails after the old courseware of a segment's name was set aside brings it back
// unchanged, file by file.
void SplitterTest::failedSplitBringsTheOldCoursewareBack() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  QVERIFY(!Make(OtherPlan(), "Song_1", dir).isEmpty());
  const QStringList olds = {"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg"};
  std::map<QString, QByteArray> before;
  for (const QString& f : olds) before[f] = ReadAll(dir + "/" + f);
  // The second segment's history cannot be written: a folder stands there.
  QVERIFY(QDir(dir).mkdir("Song_2.mh1"));
  auto d = Open(base);
  m_pPrompt->QueueButton(QMessageBox::Yes);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QVERIFY(IsRed(d->jMessage()));
  QVERIFY2(d->jMessage()->text().contains(base + "_2"), qPrintable(d->jMessage()->text()));
  QCOMPARE(SegFiles(dir), (QStringList{"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg", "Song_2.mh1"}));
  for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(f));
  QCOMPARE(QDir(dir).entryList({"*.old"}, QDir::Files), QStringList());
  QCOMPARE(d->jResult(), -1);
}

void SplitterTest::failedFlushFailsTheSplit_data() {
  QTest::addColumn<QString>("match");
  // Every flush of every copy of the file layer (the program's, the courseware library's, the
  // audio library's: each fails its N-th), and the flushes of the cut audio alone.
  QTest::newRow("any flush") << QString();
  QTest::newRow("flush of the cut audio") << QString(".part");
}

// An error at a flush of a split: the split fails and says why, is never told finished, and
// what it leaves brings the other courseware of a segment's name back whole, with nothing of the
// split left. Once N passes the flushes the split makes, it finishes.
void SplitterTest::failedFlushFailsTheSplit() {
  QFETCH(QString, match);
  const QStringList olds = {"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg"};
  int failed = 0;
  bool finished = false;
  // A split under rule: whether it finished; a failed one is checked.
  const auto run = [&](const QString& rule, bool* done) {
    *done = false;
    const QString base = Make(SongPlan());
    QVERIFY(!base.isEmpty());
    const QString dir = QFileInfo(base).path();
    QVERIFY(!Make(OtherPlan(), "Song_1", dir).isEmpty());
    std::map<QString, QByteArray> before;
    for (const QString& f : olds) before[f] = ReadAll(dir + "/" + f);
    auto d = Open(base);
    m_pPrompt->QueueButton(QMessageBox::Yes);
    ::setenv("TELLIMOR_FS_FAULT", rule.toUtf8().constData(), 1);
    QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
    ::unsetenv("TELLIMOR_FS_FAULT");
    const QString shown = d->jMessage()->text();
    if (d->jResult() != -1) {
      QCOMPARE(shown, QString("Splitting is finished!"));
      *done = true;
      // Finished is final: what the dialog leaves behind is the split, with nothing aside.
      d.reset();
      QVERIFY(NmUtils::CFilesAside::Recover(dir));
      QStringList segs;
      for (const char* s : {"Song_1", "Song_2"})
        for (const char* e : kExts) segs << QString(s) + "." + e;
      segs.sort();
      QCOMPARE(SegFiles(dir), segs);
      QVERIFY2(ReadAll(dir + "/Song_1.mt1") != before["Song_1.mt1"], qPrintable(rule));
      const QStringList all = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
      QCOMPARE(all.filter(QRegularExpression("^\\.")), QStringList());
      return;
    }
    QVERIFY2(shown != "Splitting is finished!", qPrintable(rule));
    QVERIFY2(IsRed(d->jMessage()), qPrintable(rule + ": " + shown));
    QVERIFY2(shown.contains(NmUtils::SystemReason(EIO)), qPrintable(rule + ": " + shown));
    // The learner's own files or folder, never a name the run gave a file while it ran.
    QVERIFY2(shown.contains(dir) && !shown.contains(".files-"), qPrintable(rule + ": " + shown));
    // What the failed split left: the old courseware, or its record for the next recovery.
    QString why;
    QVERIFY2(NmUtils::CFilesAside::Recover(dir, &why), qPrintable(rule + ": " + why));
    QCOMPARE(SegFiles(dir), olds);
    for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(rule + ": " + f));
    const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QCOMPARE(left, (QStringList{"Song.mh1", "Song.mn1", "Song.mt1", "Song.ogg"} + olds));
  };
  const QString tail = match.isEmpty() ? QString() : ":" + match;
  for (int n = 1; n <= 300 && !finished; ++n) {
    bool done = false;
    run(QString("sync:%1:eio").arg(n) + tail, &done);
    if (QTest::currentTestFailed()) return;
    if (!done) {
      ++failed;
      continue;
    }
    // Past every flush of the split only when failing all flushes from n on changes nothing.
    run(QString("sync:%1+:eio").arg(n) + tail, &done);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(done, qPrintable(QString("a flush at or after the %1th was not checked").arg(n)));
    finished = true;
  }
  QVERIFY(finished);
  // Both cuts flush their file and their folder at least.
  QVERIFY2(failed >= (match.isEmpty() ? 4 : 2), qPrintable(QString::number(failed)));
}

void SplitterTest::readErrorOfTheAudioIsReadAgainOrNamed_data() {
  QTest::addColumn<QString>("rule");
  QTest::addColumn<int>("err");  // 0: read again, the split whole
  // The first read opens the audio; the next ones are the first segment's cut.
  QTest::newRow("no fault") << QString() << 0;
  QTest::newRow("one error") << QString("read:4:eio:Song.ogg") << 0;
  QTest::newRow("one EAGAIN") << QString("read:4:eagain:Song.ogg") << 0;
  QTest::newRow("every read from the fourth") << QString("read:4+:eio:Song.ogg") << EIO;
  QTest::newRow("every read from the first") << QString("read:1+:eio:Song.ogg") << EIO;
}

// A read of the audio that fails is tried once more: once, and the split finishes with the
// segments a split without it makes, byte for byte; again, and the split fails with the system's
// reason naming the audio file, the other courseware of a segment's name kept whole.
void SplitterTest::readErrorOfTheAudioIsReadAgainOrNamed() {
  QFETCH(QString, rule);
  QFETCH(int, err);
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  // Noise in place of the tones: an audio file of many reads.
  const QString noise = "ffmpeg -nostdin -v error -y -f lavfi -i anoisesrc=d=120:a=0.3:r=22050 -c:a libvorbis -q:a 2 \"" +
                        base + ".ogg\"";
  QCOMPARE(std::system(noise.toUtf8().constData()), 0);
  QVERIFY(QFileInfo(base + ".ogg").size() > 8 * 65536);
  std::map<QString, QByteArray> whole;
  {
    auto d = Open(base);
    QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
    QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  }
  for (const QString& f : SegFiles(dir)) {
    whole[f] = ReadAll(dir + "/" + f);
    QVERIFY(QFile::remove(dir + "/" + f));
  }
  QCOMPARE(int(whole.size()), 8);
  QVERIFY(!Make(OtherPlan(), "Song_1", dir).isEmpty());
  const QStringList olds = {"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg"};
  std::map<QString, QByteArray> before;
  for (const QString& f : olds) before[f] = ReadAll(dir + "/" + f);
  auto d = Open(base);
  m_pPrompt->QueueButton(QMessageBox::Yes);
  ::setenv("TELLIMOR_FS_FAULT", rule.toUtf8().constData(), 1);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  ::unsetenv("TELLIMOR_FS_FAULT");
  const QString shown = d->jMessage()->text();
  if (err == 0) {
    QCOMPARE(shown, QString("Splitting is finished!"));
    QCOMPARE(d->jResult(), 2);
    QStringList names;
    for (const auto& w : whole) names << w.first;
    QCOMPARE(SegFiles(dir), names);
    for (const auto& w : whole) QVERIFY2(ReadAll(dir + "/" + w.first) == w.second, qPrintable(w.first));
    return;
  }
  QVERIFY(IsRed(d->jMessage()));
  QCOMPARE(shown, QString("Cannot split the courseware: The audio file %1 cannot be read. (%2)")
                      .arg(base + ".ogg", NmUtils::SystemReason(err)));
  QCOMPARE(d->jResult(), -1);
  QCOMPARE(SegFiles(dir), olds);
  for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(f));
}

// A log that leaves errno other than it found it, as one that writes its file may.
class CErrnoTouchingLog : public NmTest::CRecordingLog {
 public:
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override {
    const int r = CRecordingLog::LogV(level, module, indent, func, fmt, args);
    errno = ENOTTY;
    return r;
  }
};

void SplitterTest::failedWriteGivesItsOwnReason_data() {
  QTest::addColumn<QString>("rule");  // %1: N
  QTest::addColumn<int>("err");
  QTest::newRow("target script full") << QString("write:%1:enospc:.mt1") << ENOSPC;
  QTest::newRow("native script full") << QString("write:%1:enospc:.mn1") << ENOSPC;
  QTest::newRow("history full") << QString("write:%1:enospc:.mh1") << ENOSPC;
  QTest::newRow("a script's rename") << QString("rename:%1:eio:.m") << EIO;
}

// A failed write of a segment's script: the split says why with the error of that write,
// whatever errno the logs on the way or the caller left. Each rule is tried from its first call
// on until the split gets through.
void SplitterTest::failedWriteGivesItsOwnReason() {
  QFETCH(QString, rule);
  QFETCH(int, err);
  CErrnoTouchingLog log;
  struct SLogInstalled {
    NmDbg::IDbgLog* previous;
    ~SLogInstalled() { NmDbg::g_pDbgLog.store(previous); }
  } installed{NmDbg::g_pDbgLog.exchange(&log)};
  int failed = 0;
  bool finished = false;
  for (int n = 1; n <= 40 && !finished; ++n) {
    const QString base = Make(SongPlan());
    QVERIFY(!base.isEmpty());
    auto d = Open(base);
    const QString now = rule.arg(n);
    ::setenv("TELLIMOR_FS_FAULT", now.toUtf8().constData(), 1);
    errno = EDOM;
    QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
    ::unsetenv("TELLIMOR_FS_FAULT");
    const QString shown = d->jMessage()->text();
    if (d->jResult() != -1) {
      QCOMPARE(shown, QString("Splitting is finished!"));
      finished = true;
      break;
    }
    ++failed;
    QVERIFY2(shown.contains(NmUtils::SystemReason(err)), qPrintable(now + ": " + shown));
    QVERIFY2(!shown.contains(NmUtils::SystemReason(ENOTTY)) && !shown.contains(NmUtils::SystemReason(EDOM)),
             qPrintable(now + ": " + shown));
  }
  QVERIFY(finished);
  QVERIFY(failed > 0);
}

void SplitterTest::killedSplitLeavesTheOtherCoursewareWhole_data() {
  QTest::addColumn<int>("step");
  // Two segments of four files each, then the commit.
  for (int step = 1; step <= 9; ++step) QTest::newRow(qPrintable(QString("killed at step %1").arg(step))) << step;
}

// A split killed while it writes: the next split puts the other courseware of a segment's name
// back whole before it asks, leaves somebody's ".old" file alone, and once it has run nothing of
// either run is left aside.
void SplitterTest::killedSplitLeavesTheOtherCoursewareWhole() {
  QFETCH(int, step);
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  QVERIFY(!Make(OtherPlan(), "Song_2", dir).isEmpty());
  {
    QFile f(dir + "/Song_2.ogg.old");
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("somebody's file") > 0);
  }
  const QStringList olds = {"Song_2.mh1", "Song_2.mn1", "Song_2.mt1", "Song_2.ogg", "Song_2.ogg.old"};
  std::map<QString, QByteArray> before;
  for (const QString& f : olds) before[f] = ReadAll(dir + "/" + f);
  auto d = Open(base);
  std::string why;
  const int code = RunChild({"killed", m_AppDir.path().toStdString(), base.toStdString(), std::to_string(step)},
                            "the split ended at step " + std::to_string(step), &why);
  QVERIFY2(code == 0, qPrintable(QString("exit %1 %2").arg(code).arg(why.c_str())));
  // Nothing of the killed split stands at a name a library lists or a learner opens: Song_1 had
  // no courseware before it.
  QCOMPARE(QDir(dir).entryList({"Song_1*"}, QDir::AllEntries | QDir::System), QStringList());
  // The study load finds the other courseware whole, and a learning save made then is what the
  // next split finds.
  {
    std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
    QCOMPARE(study->iLoadFromDirBaseName(W(base + "_2").c_str(), kCwLoad_Lrn), 0);
    QVERIFY(study->getIntfDilg()->iGetDilgCount() > 0);
    QCOMPARE(study->getIntfPriv()->iSetLrnPos(0, 1), 0);
    QCOMPARE(study->iUpdateToFiles(), 0);
  }
  QVERIFY(ReadAll(dir + "/Song_2.mh1") != before["Song_2.mh1"]);
  before["Song_2.mh1"] = ReadAll(dir + "/Song_2.mh1");

  m_pPrompt->QueueButton(QMessageBox::No);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  const std::vector<NmTest::SPromptCall> boxes = m_pPrompt->Boxes("Split");
  QCOMPARE(int(boxes.size()), 1);
  QStringList listed = boxes[0].informativeText.split('\n');
  listed.sort();
  QCOMPARE(listed, QStringList(olds.mid(0, 4)));
  QCOMPARE(SegFiles(dir), olds);
  for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(f));
  QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
           QStringList());

  m_pPrompt->QueueButton(QMessageBox::Yes);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QCOMPARE(SegFiles(dir), (QStringList{"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg", "Song_2.mh1",
                                       "Song_2.mn1", "Song_2.mt1", "Song_2.ogg", "Song_2.ogg.old"}));
  QCOMPARE(ReadAll(dir + "/Song_2.ogg.old"), QByteArray("somebody's file"));
  QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
           QStringList());
}

// A split over another courseware of a segment's name cut off at each call that changes a file
// or a folder, kind by kind, in each copy of the file layer in turn: once the library's scan has
// recovered the folder, it holds the other courseware whole or the whole split, the study load
// reads the segment's name whole, nothing of the run is left, and a learning save made then
// survives the next split in that folder.
void SplitterTest::splitCutOffAtEachCallLeavesOneWholeCourseware() {
  // Short tones, two paragraphs: a courseware and the other one made once, copied for each run.
  SSplitCwPlan plan = SongPlan();
  plan.lenMs = 12000;
  plan.dilgs = NmSplitTest::DilgsOnTones(plan.lenMs, plan.periodMs, plan.toneMs);
  plan.dlmtMs = {6500};
  SSplitCwPlan other = OtherPlan();
  other.lenMs = plan.lenMs;
  const QString made = Make(plan);
  QVERIFY(!made.isEmpty());
  const QString from = QFileInfo(made).path();
  QVERIFY(!Make(other, "Song_2", from).isEmpty());
  const QStringList olds = {"Song_2.mh1", "Song_2.mn1", "Song_2.mt1", "Song_2.ogg"};
  std::map<QString, QByteArray> before;
  for (const QString& f : olds) before[f] = ReadAll(from + "/" + f);
  bool sawOld = false, sawNew = false;
  QStringList counts;
  // Each copy of the file layer counts its own calls, and the first to reach the rule's call
  // ends the run: the program's copy is cut off alone; the libraries', which share the rules of
  // the environment, by the names only one of them writes (the audio library the segments'
  // audio, the data library each segment's scripts).
  const struct {
    const char* copy;
    const char* match;
  } copies[] = {{"program", ""}, {"audio library", ".ogg"}, {"data library", "Song_1.m"}, {"data library", "Song_2.m"}};
  // Every kind of call that changes a file or a folder (a cut before any other call leaves what
  // a cut before the next of these leaves).
  for (const char* kind : {"write", "sync", "rename", "remove", "link", "truncate", "mkdir", "mode"}) {
    for (const auto& copy : copies) {
      const bool own = !*copy.match;
      int cuts = 0;
      for (bool through = false; !through;) {
        m_Dirs.emplace_back(new QTemporaryDir);
        const QString dir = m_Dirs.back()->path(), base = dir + "/Song";
        for (const QString& f : QDir(from).entryList(QDir::Files))
          QVERIFY(QFile::copy(from + "/" + f, dir + "/" + f));
        const QString rule = QString("%1:%2:crash").arg(kind).arg(cuts + 1) + (own ? "" : QString(":") + copy.match);
        auto d = Open(base);
        std::string childWhy;
        const int code = RunChild({"cutoff", m_AppDir.path().toStdString(), base.toStdString(), rule.toStdString(),
                                   own ? "program" : "libraries"},
                                  "the split cut off by " + rule.toStdString(), &childWhy);
        QVERIFY2(code == NmPlatform::kCrashExitCode || code == 3,
                 qPrintable(QString("%1: exit %2 %3").arg(rule).arg(code).arg(childWhy.c_str())));
        through = code == 3;
        if (!through) ++cuts;
        QVERIFY2(cuts < 300, qPrintable(rule));
        // What the library's scan does first.
        QString why;
        QVERIFY2(NmUtils::CFilesAside::Recover(dir, &why), qPrintable(why));
        const QStringList segs = SegFiles(dir);
        if (segs == olds && !through) {
          sawOld = true;
          for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(rule + " " + f));
        } else {
          sawNew = true;
          QStringList all;
          for (const char* sg : {"Song_1", "Song_2"})
            for (const char* e : kExts) all << QString(sg) + "." + e;
          all.sort();
          QVERIFY2(segs == all, qPrintable(rule + ": " + segs.join(',')));
          QVERIFY2(ReadAll(dir + "/Song_2.mt1") != before["Song_2.mt1"], qPrintable(rule));
        }
        QVERIFY2(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")) ==
                     QStringList(),
                 qPrintable(rule));
        // The study load reads the segment's name whole; a learning save made then is what the
        // next split there finds, and leaves as it is when answered No.
        {
          std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
          QCOMPARE(study->iLoadFromDirBaseName(W(base + "_2").c_str(), kCwLoad_Lrn), 0);
          QVERIFY(study->getIntfDilg()->iGetDilgCount() > 0);
          QCOMPARE(study->getIntfPriv()->iSetLrnPos(0, 1), 0);
          QCOMPARE(study->iUpdateToFiles(), 0);
        }
        std::map<QString, QByteArray> learned;
        for (const QString& f : SegFiles(dir)) learned[f] = ReadAll(dir + "/" + f);
        QVERIFY2(learned["Song_2.mh1"] != before["Song_2.mh1"], qPrintable(rule));
        m_pPrompt->QueueButton(QMessageBox::No);
        QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
        QCOMPARE(int(m_pPrompt->Boxes("Split").size()), 1);
        m_pPrompt->Clear();
        for (const QString& f : SegFiles(dir)) QVERIFY2(ReadAll(dir + "/" + f) == learned[f], qPrintable(rule + " " + f));
        QCOMPARE(int(SegFiles(dir).size()), int(learned.size()));
        d.reset();
        m_Dirs.pop_back();
      }
      // The audio's writes and flushes pass the seam: a rule of each reaches both segments' audio.
      if (!own && QString(copy.match) == ".ogg" && (QString(kind) == "write" || QString(kind) == "sync"))
        QVERIFY2(cuts >= 2, qPrintable(QString("%1 on the audio: %2 cuts").arg(kind).arg(cuts)));
      counts << QString("%1 %2%3 %4").arg(kind, copy.copy, own ? "" : QString(" ") + copy.match).arg(cuts);
    }
  }
  qInfo("splits cut off: %s", qPrintable(counts.join(", ")));
  QVERIFY(sawOld);
  QVERIFY(sawNew);
}

// Another run makes the courseware of a segment's name (a wizard holds its lock): the split is
// refused before it cuts anything, says so, and the other courseware stays as it is. Once that
// run has ended, the split goes on.
void SplitterTest::segmentNameAnotherRunMakesRefusesTheSplit() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  QVERIFY(!Make(OtherPlan(), "Song_2", dir).isEmpty());
  const QStringList olds = {"Song_2.mh1", "Song_2.mn1", "Song_2.mt1", "Song_2.ogg"};
  std::map<QString, QByteArray> before;
  for (const QString& f : olds) before[f] = ReadAll(dir + "/" + f);
  auto d = Open(base);
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName(W(base).c_str()), 0);
  {
    NmUtils::CFilesAside wizard;
    QVERIFY(wizard.Claim(base + "_2"));
    NmSplitter::CCwSplitWriter w;
    w.iSetCwGet(cw.get());
    QCOMPARE(w.iSplit(d->jEditer(), base), -1);
    QVERIFY2(w.jError().contains("Another run is making the courseware Song_2"), qPrintable(w.jError()));
    QCOMPARE(SegFiles(dir), olds);
    for (const QString& f : olds) QVERIFY2(ReadAll(dir + "/" + f) == before[f], qPrintable(f));
    QVERIFY(wizard.Restore());
  }
  NmSplitter::CCwSplitWriter w;
  w.iSetCwGet(cw.get());
  QCOMPARE(w.iSplit(d->jEditer(), base), 0);
  QVERIFY(ReadAll(dir + "/Song_2.mt1") != before["Song_2.mt1"]);
  QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
           QStringList());
}

// A folder that the learner may not write into is named as such, and nothing is left in it.
void SplitterTest::unwritableFolderIsNamed() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  // Root splits as nobody in a folder it owns; an ordinary user in its own folder without write
  // rights.
  const bool root = ::geteuid() == 0;
  QVERIFY(::chmod(QFile::encodeName(dir).constData(), root ? 0755 : 0555) == 0);
  std::string why;
  const int r = RunChild({"unprivileged", m_AppDir.path().toStdString(), base.toStdString()},
                         "the split without root", &why);
  QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
  QVERIFY2(r == 0, qPrintable(QString("exit %1 %2").arg(r).arg(why.c_str())));
  QCOMPARE(SegFiles(dir), QStringList());
}

// A folder whose listing fails cannot be looked at for what an earlier split left aside: no split
// starts there, nothing is written or asked, and the message names the folder and the reason.
void SplitterTest::unlistedFolderStartsNoSplit() {
  const QString base = Make(SongPlan());
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  // A segment's name is taken: a split that went on would ask first.
  {
    QFile f(base + "_1.mt1");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  auto d = Open(base);
  const QStringList before =
      QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  NmPlatform::SetFaultRules(("list:1+:eio:" + dir).toStdString());
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  NmPlatform::SetFaultRules("");
  const QString shown = d->jMessage()->text();
  QCOMPARE(shown, QString("Cannot split the courseware: The folder %1 cannot be read: %2")
                      .arg(dir, NmUtils::SystemReason(EIO)));
  QVERIFY(IsRed(d->jMessage()));
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 0);
  QCOMPARE(d->jResult(), -1);
  QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
           before);
  QCOMPARE(ReadAll(base + "_1.mt1"), QByteArray("old"));
  // Readable again: the split goes on to ask about the taken name.
  m_pPrompt->QueueButton(QMessageBox::No);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Box), 1);
  QCOMPARE(m_pPrompt->Calls()[0].informativeText, QString("Song_1.mt1"));
}

void SplitterTest::namelessScriptGoesByItsFileName_data() {
  QTest::addColumn<QString>("group");
  QTest::addColumn<QString>("subGroup");
  QTest::newRow("in a group") << QString("Films") << QString("Film");
  QTest::newRow("no group") << QString() << QString();
}

// A script without a courseware name (as the film wizard writes it) names its segments after
// the file.
void SplitterTest::namelessScriptGoesByItsFileName() {
  QFETCH(QString, group);
  QFETCH(QString, subGroup);
  SSplitCwPlan plan = SongPlan();
  plan.name.clear();
  plan.group = group.toStdString();
  const QString base = Make(plan, "Film");
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  for (int s = 1; s <= 2; ++s) {
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    QCOMPARE(cw->iLoadFromDirBaseName(W(base + "_" + QString::number(s)).c_str()), 0);
    QCOMPARE(QString(cw->getIntfTrgtGet()->iGetCwNm()), QString("Film_%1").arg(s));
    QCOMPARE(QString(cw->getIntfTrgtGet()->iGetGroupNm()), group);
    QCOMPARE(QString(cw->getIntfTrgtGet()->iGetSubGroupNm()), subGroup);
  }
}

void SplitterTest::screenshots() {
  QDir().mkpath(TELLIMOR_SHOTS_DIR);
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  QVERIFY(d->grab().save(TELLIMOR_SHOTS_DIR "/splitter.png"));
  // At its minimum size the Close button is still whole at the bottom right.
  d->resize(d->minimumSize());
  QCoreApplication::processEvents();
  QVERIFY(d->rect().contains(QRect(d->jCloseButton()->mapTo(d.get(), QPoint(0, 0)), d->jCloseButton()->size())));
  QVERIFY(d->grab().save(TELLIMOR_SHOTS_DIR "/splitter_minimum.png"));
  d->resize(800, 260);
  QCoreApplication::processEvents();
  VSplitEditer* v = d->jEditer();
  Press(v, int(75500 * v->jPixelsPerMs()));
  Drag(v, int(90500 * v->jPixelsPerMs()));
  QVERIFY(d->grab().save(TELLIMOR_SHOTS_DIR "/splitter_drag.png"));
  Release(v, int(90500 * v->jPixelsPerMs()));
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QVERIFY(d->grab().save(TELLIMOR_SHOTS_DIR "/splitter_done.png"));
  SSplitCwPlan one = SongPlan();
  one.dlmtMs.clear();
  auto e = Open(Make(one));
  QVERIFY(e->grab().save(TELLIMOR_SHOTS_DIR "/splitter_one_paragraph.png"));
}

// Courseware whose files have 236 to 247 bytes (every name the creator takes), of one- and of
// three-byte characters, split in two: the segments' names ("<name>_1") are two bytes longer.
// Those that fit are written whole with nothing beside them; the others are refused by the
// creator's bound, which the message names, and nothing of the split stays.
void SplitterTest::namesNearTheLimitSplitOrSayWhy_data() {
  QTest::addColumn<QString>("name");
  for (const char* unit : {"a", "\xE6\x97\xA5"})
    for (int file = 236; file <= 247; ++file) {
      const QByteArray u(unit);
      const int bytes = file - 4, copies = (bytes - 1) / u.size();
      QTest::addRow("files of %d bytes, %d-byte characters", file, int(u.size()))
          << QString::fromUtf8(QByteArray(bytes - copies * u.size(), 'n') + u.repeated(copies));
    }
}

void SplitterTest::namesNearTheLimitSplitOrSayWhy() {
  QFETCH(QString, name);
  SSplitCwPlan plan = SongPlan();
  plan.lenMs = 20000;
  plan.dilgs = NmSplitTest::DilgsOnTones(plan.lenMs, plan.periodMs, plan.toneMs);
  plan.dlmtMs = {10500};
  const QString base = Make(plan, name);
  QVERIFY(!base.isEmpty());
  const QString dir = QFileInfo(base).path();
  const auto all = [&] { return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
  const QStringList before = all();
  QCOMPARE(before.size(), 4);
  int r = -2;
  auto d = Open(base, &r);
  QCOMPARE(r, 0);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  const bool fits = (name + "_1").toUtf8().size() + int(strlen(".mt1.journal")) <= 255;
  if (!fits) {
    QVERIFY2(d->jMessage()->text().contains("is too long: a courseware name has at most 243 bytes."),
             qPrintable(d->jMessage()->text()));
    QCOMPARE(all(), before);
    return;
  }
  QCOMPARE(d->jMessage()->text(), QString("Splitting is finished!"));
  QStringList expected = before;
  for (const char* seg : {"_1", "_2"})
    for (const char* e : kExts) expected << name + seg + "." + e;
  expected.sort();
  QCOMPARE(all(), expected);
  for (const char* seg : {"_1", "_2"}) {
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    QCOMPARE(cw->iLoadFromDirBaseName(W(base + seg).c_str()), 0);
    QVERIFY(cw->iGetNatvExist() && cw->iGetPrivExist());
    QCOMPARE(QString(cw->getIntfTrgtGet()->iGetCwNm()), QString("Song") + seg);
  }
}

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) {
    const std::vector<std::string> args(argv + 2, argv + argc);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int code = RunChildStep(args);
    std::fflush(nullptr);
    ::_exit(code);
  }
  QTEST_MAIN_IMPL(SplitterTest)
}
#include "SplitterTest.moc"
