// The courseware splitter on courseware of the built Norvel.so over Ogg tones cut by the built
// Audio.so: counts, written segments read back with a fresh reader, failures, the band's mouse
// handling and audio of length 0.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "base/AppDirs.h"
#include "base/CGetHash.h"
#include "base/TDispMsg.h"
#include "base/tests/ScriptedPrompt.h"
#include "platform/PlatformText.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "views/CwSplitter.h"
#include "views/SplitEditer.h"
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
  void numbering_data();
  void numbering();
  void missingAudioWritesNothing_data();
  void missingAudioWritesNothing();
  void noAudioSplitterWritesNothing();
  void refusedWriteKeepsEarlierSegments();
  void failedCutLeavesTheOldFile();
  void existingFilesAskFirst();
  void splittingAgainAsksOnce();
  void canDropAtTable();
  void pressAndCursorOnlyOverTheLine();
  void labelsFollowTheDraggedLine();
  void releaseWithoutDragRedraws();
  void stripShowsDialoguesAndDelimiters();
  void emptyAudioDrawsNothing();
  void screenshots();

 private:
  // A courseware in a fresh folder; its folder and base name.
  QString Make(SSplitCwPlan plan, const QString& name = "Song");
  SSplitCwPlan SongPlan() const;
  SSplitCwPlan SevenPlan() const;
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

QString SplitterTest::Make(SSplitCwPlan plan, const QString& name) {
  m_Dirs.emplace_back(new QTemporaryDir);
  const QString base = m_Dirs.back()->path() + "/" + name;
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
  QCOMPARE(d->jMessage()->text(), QString("Cannot split, paragraph first!"));
  QVERIFY(IsRed(d->jMessage()));
  QVERIFY(!d->jCombo()->isEnabled());
  QVERIFY(!d->jSplitButton()->isEnabled());
  QVERIFY(!d->jEditer()->isEnabled());
  QCOMPARE(d->jCombo()->count(), 0);
  const std::vector<NmTest::SPromptCall> boxes = m_pPrompt->Boxes("Split");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, QString("Cannot split, paragraph first!"));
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
  QTest::newRow("missing") << QByteArray();
  QTest::newRow("not Ogg") << QByteArray("RIFF\0\0\0\0WAVEfmt not an ogg stream at all", 40);
}

void SplitterTest::missingAudioWritesNothing() {
  QFETCH(QByteArray, audio);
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
  QCOMPARE(d->jMessage()->text(), QString("Cannot split the courseware: %1").arg(base + ".ogg"));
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
  QVERIFY2(text.startsWith("Cannot split the courseware: "), qPrintable(text));
  QCOMPARE(SegFiles(QFileInfo(base).path()), QStringList());
  QTimer::singleShot(0, d.get(), [&] { d->close(); });
  QCOMPARE(d->exec(), 0);
}

void SplitterTest::refusedWriteKeepsEarlierSegments() {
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
  QVERIFY2(text.startsWith("Cannot split the courseware: ") && text.contains(base + "_2.mn1"), qPrintable(text));
  QCOMPARE(SegFiles(dir), (QStringList{"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg", "Song_2.mn1"}));
  QVERIFY(QFileInfo(dir + "/Song_2.mn1").isDir());
  std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
  QCOMPARE(cw->iLoadFromDirBaseName(W(base + "_1").c_str()), 0);
  QVERIFY(cw->iGetNatvExist() && cw->iGetPrivExist());
  QCOMPARE(QString(cw->getIntfTrgtGet()->iGetHash()), Hash(base + "_1.ogg"));
  QCOMPARE(cw->getIntfTrgtGet()->iGetDilgCount(), 31);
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
  // The audio library writes the cut beside it first: a folder there makes the cut fail.
  QVERIFY(QDir(dir).mkdir("Song_2.ogg.part"));
  auto d = Open(base);
  m_pPrompt->QueueButton(QMessageBox::Yes);
  QTest::mouseClick(d->jSplitButton(), Qt::LeftButton);
  QVERIFY(IsRed(d->jMessage()));
  QCOMPARE(d->jMessage()->text(), QString("Cannot split the courseware: %1").arg(base + "_2.ogg"));
  QCOMPARE(SegFiles(dir), (QStringList{"Song_1.mh1", "Song_1.mn1", "Song_1.mt1", "Song_1.ogg", "Song_2.ogg",
                                       "Song_2.ogg.part"}));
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

void SplitterTest::screenshots() {
  QDir().mkpath(TELLIMOR_SHOTS_DIR);
  const QString base = Make(SevenPlan());
  QVERIFY(!base.isEmpty());
  auto d = Open(base);
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  QVERIFY(d->grab().save(TELLIMOR_SHOTS_DIR "/splitter.png"));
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

QTEST_MAIN(SplitterTest)
#include "SplitterTest.moc"
