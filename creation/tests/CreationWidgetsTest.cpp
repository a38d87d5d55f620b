// Presets, progress display and name page, offscreen.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <string>

#include "base/TDispMsg.h"
#include "base/tests/RecordingLog.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TAudioQuality.h"
#include "creation/TConvertProgress.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/VPageConvertBase.h"
#include "outside/Vandrel.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CFfmpegAudioWrapper.h"

using namespace NmCwCreate;
using namespace NmCwCreate::NmConvert;

namespace {

std::wstring W(const std::string& s) { return QString::fromStdString(s).toStdWString(); }

// Stands in for the converter without any audio. The setters and commands accept everything and
// return 0; the display only gets to see finished and progress, which a test changes between two
// ticks.
class CFakeTranscoder : public NiDll::NiFFmpeg::IAudioTranscoder {
 public:
  int iSetCallback(NiDll::NiFFmpeg::IFFmpegCallback*) override { return 0; }
  int iSetSampleRate(int) override { return 0; }
  int iSetChannels(int) override { return 0; }
  int iSetQuality(double) override { return 0; }
  int iReset() override { return 0; }
  int iSetInputFile(const char*) override { return 0; }
  int iSetOutputFile(const char*) override { return 0; }
  int iSelectAudioStream(int) override { return 0; }
  int iStart() override { return 0; }
  bool jIsFinished() override { return finished; }
  double jGetProgress() override { return progress; }
  int iStop() override { return 0; }
  bool finished = false;
  double progress = 0;
};

// The conversion page as the progress display sees it.
class CStubPage : public VPageConvertBase {
 public:
  // Fills the base class's own pointers: the message box, from which the over-run test reads its
  // warning, and the transcoder, which points at the member below and so lives as long as the
  // page.
  CStubPage() {
    mpDispMsgs = new NmUtils::UiBase::TDispMsgs(this);
    mpTranscoder = &transcoder;
  }
  // The page's step is separate from the one the display is told through aSetStatus. A test that
  // wants the transcoder's progress has to set both, because the page hands the transcoder out
  // only in the running step.
  void SetStep(int step) { mConvertStep = step; }
  CFakeTranscoder transcoder;
};

}  // namespace

// Checks that the preset list, the size field, the conversion parameters and the stored setting
// agree. The setting is global and outlives each test function, so every test stores its own
// starting value first.
class AudioQualityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The expected sizes such as "8,200" need the comma grouping of this locale, whatever the
    // machine uses.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InitAppSetting(nullptr);
  }
  void cleanupTestCase() { ReleaseAppSetting(); }

  void presetTable_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("quality");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("tenMinutes");
    QTest::addColumn<QString>("current");
    QTest::newRow("CD") << 0 << -1 << 0.5 << 2 << "8,200" << "CD Quality";
    QTest::newRow("Tape") << 1 << -1 << 0.1 << 2 << "4,600" << "Tape Quality";
    QTest::newRow("FM") << 2 << 22050 << -0.08 << 2 << "2,970" << "FM Quality";
    QTest::newRow("FMMono") << 3 << 22050 << -0.05 << 1 << "2,500" << "FM Quality Mono";
    QTest::newRow("AM") << 4 << 16000 << 0.0 << 1 << "2,200" << "AM Quality";
    QTest::newRow("Phone") << 5 << 11025 << -0.1 << 1 << "1,900" << "Phone Quality";
    // 9 matches no preset, so nothing is selected in the list, yet usable parameters must come
    // back; they equal none of the six rows above.
    QTest::newRow("stored 9") << 9 << 22050 << -0.1 << 2 << "3,000" << "";
  }
  void presetTable() {
    QFETCH(int, stored);
    // Has to exist before aInitialize, which is where the message about a bad number is logged.
    NmTest::CScopedRecordingLog log;
    g_pSettingMtrlMake->SetAudioQ(stored);
    TAudioQuality w;
    QCOMPARE(w.aInitialize(1, QString(), 0), 0);
    // The start values 0, 0 and 7 occur in no row, so a parameter that GetAudioParam leaves
    // unwritten fails the comparison.
    int rate = 0, channels = 0;
    double quality = 7;
    QCOMPARE(w.GetAudioParam(rate, quality, channels), 0);
    QTEST(rate, "rate");
    QTEST(quality, "quality");
    QTEST(channels, "channels");
    QTEST(w.SizeField()->text(), "tenMinutes");
    QTEST(w.PresetList()->currentText(), "current");
    QCOMPARE(w.SizeCaption()->text(), QString("Appr. File Size Per 10 Minutes"));
    const bool bad = stored > 5;
    // One comparison covers both cases: the message must be there for 9 and must be absent for 0
    // to 5.
    QCOMPARE(log->Has("NmCwCreate::NmConvert::TAudioQuality::aInitialize", "Programming bug! audioQuality 9 valid 0-6 \n"),
             bad);
    QCOMPARE(g_pSettingMtrlMake->GetAudioQ(), stored);  // reading stores nothing
  }

  void choosingStoresAtOnce() {
    g_pSettingMtrlMake->SetAudioQ(2);
    TAudioQuality w;
    w.PresetList()->setCurrentIndex(5);  // before aInitialize: not yet connected
    QCOMPARE(g_pSettingMtrlMake->GetAudioQ(), 2);
    w.aInitialize(1, QString(), 0);
    // The index 5 chosen too early is gone: aInitialize selects the stored preset 2.
    QCOMPARE(w.PresetList()->currentIndex(), 2);
    w.PresetList()->setCurrentIndex(w.PresetList()->findText("Phone Quality"));
    QCOMPARE(g_pSettingMtrlMake->GetAudioQ(), 5);
    QCOMPARE(w.SizeField()->text(), QString("1,900"));
    // The parameters follow the new choice at once, without another aInitialize.
    int rate = 0, channels = 0;
    double quality = 0;
    w.GetAudioParam(rate, quality, channels);
    QCOMPARE(rate, 11025);
    QCOMPARE(channels, 1);
  }

  // With a first argument of 0, aInitialize estimates the size from the length of the given file
  // instead of ten minutes. The real converter library is bound for this, since it has to read the
  // length.
  void singlePageUsesTheMediaLength() {
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/Vandrel.dll").c_str());
    const std::string wav = NmTestMedia::Folder() + "/tone95s.wav";
    QVERIFY(NmTestMedia::RunQuiet("sox -n -r 8000 -c 1 -b 16 " + NmTestMedia::ShellQuote(wav) + " synth 95 sine 440"));
    g_pSettingMtrlMake->SetAudioQ(0);
    TAudioQuality w;
    w.aInitialize(0, QString::fromStdString(wav), 0);
    QCOMPARE(w.SizeCaption()->text(), QString("Appr. File Size "));
    // The CD figure of 8,200 for 600 s scaled to 95 s: 8,200 * 95 / 600 = 1,298.3, shown without
    // the fraction.
    QCOMPARE(w.SizeField()->text(), QString("1,298"));

    // A file that is no media: the ten-minute figure under the single page's caption.
    TAudioQuality bad;
    // Without a length the figure is not scaled, while the caption still follows the mode and not
    // the failure.
    bad.aInitialize(0, QString::fromStdString(NmTestMedia::TextFilmAvi()), 0);
    QCOMPARE(bad.SizeCaption()->text(), QString("Appr. File Size "));
    QCOMPARE(bad.SizeField()->text(), QString("8,200"));
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::FreeDll();
  }
};

// No test waits for a timer. The tick slots are called directly, so the number of ticks is exact
// and the event loop is not needed.
class ConvertProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void itemBarFollowsTheTranscoder_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("bar");
    // Percentages are cut, not rounded: 0.375 gives 37 and 0.999 gives 99. Until the transcoder
    // reports its end the bar stops at 99, even at 1.07; once it does, the bar shows 100 whatever
    // the progress says, here 0.5.
    QTest::newRow("0.375") << 0.375 << false << 37;
    QTest::newRow("0.999") << 0.999 << false << 99;
    QTest::newRow("1.0 unfinished") << 1.0 << false << 99;
    QTest::newRow("1.07 unfinished") << 1.07 << false << 99;
    QTest::newRow("finished") << 0.5 << true << 100;
  }
  void itemBarFollowsTheTranscoder() {
    QFETCH(double, progress);
    QFETCH(bool, finished);
    CStubPage page;
    // The display asks the page for its transcoder at later ticks, so it is declared after the
    // page and destroyed before it. The second argument is 0 for a single conversion and 1 for a
    // group.
    TConvertProgress w(&page, 0, &page);
    w.aInitialize(1);
    QCOMPARE(w.StatusLabel()->text(), QString("Waiting for a command"));
    w.aSetStatus(kConvStep_Audio, 0);
    QCOMPARE(w.StatusLabel()->text(), QString("Converting audio now"));
    w.aSetStatus(kConvStep_AudioRunning, 0);
    // Entering the running step is what starts the polling of the transcoder.
    QVERIFY(w.ProgressTimer()->isActive());
    page.SetStep(kConvStep_AudioRunning);
    page.transcoder.progress = progress;
    page.transcoder.finished = finished;
    w.mTimerProgress_Tick();
    QTEST(w.ItemBar()->value(), "bar");
    // Outside step 3 the page hands out no transcoder and the bar stays.
    page.SetStep(kConvStep_Subtitles);
    // Values that would move the bar to 10 if they were read; the bar must keep its old value
    // instead.
    page.transcoder.progress = 0.1;
    page.transcoder.finished = false;
    w.mTimerProgress_Tick();
    QTEST(w.ItemBar()->value(), "bar");
  }

  void overRunWarnsOnceAndLogsEveryHundredTicks() {
    NmTest::CScopedRecordingLog log;
    CStubPage page;
    TConvertProgress w(&page, 0, &page);
    w.aInitialize(1);
    w.aSetStatus(kConvStep_Audio, 0);
    w.aSetStatus(kConvStep_AudioRunning, 0);
    page.SetStep(kConvStep_AudioRunning);
    page.transcoder.progress = 1.07;
    const char* func = "NmCwCreate::NmConvert::TConvertProgress::mTimerProgress_Tick";
    for (int i = 0; i < 100; ++i) w.mTimerProgress_Tick();
    // The first tick logs and ticks 2 to 100 stay silent; 1.07 is reported as 107.
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "converting progress bigger than 100% (107).\n"), 1);
    w.mTimerProgress_Tick();  // the 101st
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "converting progress bigger than 100% (107).\n"), 2);
    QVERIFY(log->Has(func, "bigger than 100%"));
    const QString text = page.aGetDispMsgs()->TextEdit()->toPlainText();
    // The learner's message, unlike the log line, is not repeated at the 101st tick.
    QCOMPARE(text.count("Warning: The timing of the source file may have a problem."), 1);
    QVERIFY(text.contains("But do not worry: the conversion is still going on correctly"));
    // A next courseware (step 2) warns again.
    w.aSetStatus(kConvStep_Audio, 0);
    // The page is still in the running step, so this tick sees 1.07 again; only the display was
    // told of a new courseware.
    w.mTimerProgress_Tick();
    QCOMPARE(page.aGetDispMsgs()->TextEdit()->toPlainText().count("Warning: The timing of the source file"), 2);
    // 1.01 is no over-run.
    log->Clear();
    // The log is emptied and the display sent back to step 2 below, so that a warning would not be
    // held back as already given. The limit therefore lies at 1.01 or above, and below 1.07.
    page.transcoder.progress = 1.01;
    w.aSetStatus(kConvStep_Audio, 0);
    w.mTimerProgress_Tick();
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "bigger than 100%"), 0);
  }

  void groupCountLine_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("bar");
    // Steps 5 and 6 count the current item as finished, so the count is index + 1: index 1 of 4
    // gives 2 and 50 %, index 0 of 3 gives 1 and 33 % after cutting.
    QTest::newRow("4, step 5 index 1") << 4 << 5 << 1 << "2 finished, 4 in total" << 50;
    QTest::newRow("3, step 6 index 2") << 3 << 6 << 2 << "3 finished, 3 in total" << 100;
    QTest::newRow("3, step 5 index 0") << 3 << 5 << 0 << "1 finished, 3 in total" << 33;
    // A total of 0 is treated as 1, which keeps the percentage from dividing by zero.
    QTest::newRow("empty group") << 0 << 5 << 0 << "1 finished, 1 in total" << 100;
    // Step 7 replaces the count with a closing sentence, and the bar is expected at 0, not at 100.
    QTest::newRow("all done") << 2 << 7 << 0 << "All conversions finished" << 0;
  }
  void groupCountLine() {
    QFETCH(int, total);
    QFETCH(int, step);
    QFETCH(int, index);
    CStubPage page;
    TConvertProgress w(&page, 1, &page);
    w.aInitialize(total);
    // A group starts with an empty status line, where a single conversion shows that it waits for
    // a command.
    QVERIFY(w.StatusLabel()->text().isEmpty());
    w.aStart();
    // Puts a text into the status line first, so that finding it empty after the next step proves
    // it was cleared.
    w.aSetStatus(kConvStep_Audio, index);
    QCOMPARE(w.StatusLabel()->text(), QString("Converting audio now"));
    w.aSetStatus(step, index);
    QTEST(w.GroupLabel()->text(), "count");
    QTEST(w.GroupBar()->value(), "bar");
    QVERIFY(w.StatusLabel()->text().isEmpty());
    w.aStopElapsed();
    QVERIFY(!w.ElapsedTimer()->isActive());
  }

  void timeLabel_data() {
    QTest::addColumn<int>("groupMode");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // The time left is elapsed * (1 - done) / done. One of four items done after 30 s gives 30 *
    // 0.75 / 0.25 = 90 s, shown as 01:30.
    QTest::newRow("group of 4, step 4 of the first") << 1 << 4 << 4 << 0.0 << 30 << "Time Elapsed 00:30, Left 01:30";
    QTest::newRow("single, step 3 at 0.25") << 0 << 1 << 3 << 0.25 << 10 << "Time Elapsed 00:10, Left 00:30";
    // Progress of 1.5 counts as 1, otherwise the time left would be negative.
    QTest::newRow("single, over-run capped") << 0 << 1 << 3 << 1.5 << 10 << "Time Elapsed 00:10, Left 00:00";
    QTest::newRow("stopped") << 1 << 4 << 0 << 0.0 << 5 << "Time Elapsed 00:05";
    // With nothing done there is no rate to project from, so the "Left" part is missing
    // altogether.
    QTest::newRow("single, step 2: nothing done") << 0 << 1 << 2 << 0.0 << 7 << "Time Elapsed 00:07";
    QTest::newRow("all done") << 1 << 2 << 7 << 0.0 << 61 << "Time Elapsed 01:01, Left 00:00";
  }
  void timeLabel() {
    QFETCH(int, groupMode);
    QFETCH(int, total);
    QFETCH(int, step);
    QFETCH(double, progress);
    QFETCH(int, seconds);
    CStubPage page;
    TConvertProgress w(&page, groupMode, &page);
    w.aInitialize(total);
    w.aStart();
    QVERIFY(w.ElapsedTimer()->isActive());
    w.aSetStatus(step, 0);
    // Needed for the rows in step 3, where the share done comes from the page's transcoder.
    page.SetStep(step);
    page.transcoder.progress = progress;
    // One tick counts as one second: 61 calls show 01:01.
    for (int i = 0; i < seconds; ++i) w.mTimerElapsed_tick();
    QTEST(w.TimeLabel()->text(), "text");
  }
};

// Covers the way between the name page and its record: initializePage copies the record into the
// fields, and typing in the name field writes the name back. SetRawStff has to come before
// initializePage.
class NamePageTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsByKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mediaCaption");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<bool>("secondShown");
    QTest::newRow("subtitles") << 0 << "Audio or video file" << "Target language subtitle file" << true;
    QTest::newRow("song") << 1 << "Music Audio File" << "Lyrics File" << false;
  }
  void rowsByKind() {
    QFETCH(int, kind);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia("/m/film.mkv");
    rec.SetTrgtSub("/m/film.en.srt", "UTF-8");
    // The second subtitle is filled in for both kinds, so a hidden field in the song row is due to
    // the kind and not to a missing file.
    rec.SetNatvSub("/m/film.zh.srt", "GBK");
    // Takes the name from the media file, "film" from film.mkv, and therefore follows SetMedia.
    rec.SetDefaultMtrlName();
    NmCommon::VPageChngMtrlName page(kind);
    page.SetRawStff(&rec);
    // isVisible() is false for every child of a window that is not shown, so without this the
    // first row would fail.
    page.show();
    page.initializePage();
    QTEST(page.MediaCaption()->text(), "mediaCaption");
    QTEST(page.FirstFileCaption()->text(), "firstCaption");
    QTEST(page.SecondFileField()->isVisible(), "secondShown");
    QTEST(page.SecondFileCaption()->isVisible(), "secondShown");
    QCOMPARE(page.MediaField()->text(), QString("/m/film.mkv"));
    QCOMPARE(page.NameField()->text(), QString("film"));
    QCOMPARE(page.FirstFileField()->text(), QString("/m/film.en.srt"));
    for (QLineEdit* e : {page.MediaField(), page.FirstFileField(), page.SecondFileField()}) {
      QVERIFY(e->isReadOnly());
      // Keyboard focus cannot land on the fields that only display.
      QCOMPARE(e->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(!page.NameField()->isReadOnly());
  }

  void eachKeystrokeWritesTheName() {
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia("/m/song.mp3");
    rec.SetDefaultMtrlName();
    NmCommon::VPageChngMtrlName page(1);
    page.SetRawStff(&rec);
    page.initializePage();
    QLineEdit* name = page.NameField();
    name->setFocus();
    // Puts the cursor behind the last letter without selecting, so that the typed letters are
    // appended: "song" becomes "songx".
    name->end(false);
    QString stored;
    QTest::keyClick(name, Qt::Key_X);
    rec.iGetMtrlName(stored);
    QCOMPARE(stored, QString("songx"));
    QTest::keyClick(name, Qt::Key_Y);
    rec.iGetMtrlName(stored);
    QCOMPARE(stored, QString("songxy"));
    name->selectAll();
    // An emptied field is written too; the record does not keep the last non-empty name.
    QTest::keyClick(name, Qt::Key_Delete);
    rec.iGetMtrlName(stored);
    QCOMPARE(stored, QString(""));
    // Filling the field itself writes nothing; re-entering shows the record's name.
    rec.iSetMtrlName("elsewhere");
    page.initializePage();
    QCOMPARE(name->text(), QString("elsewhere"));
    // setText sends no textEdited signal, unlike a key press, and the record must keep its name.
    name->setText("programmatic");
    rec.iGetMtrlName(stored);
    QCOMPARE(stored, QString("elsewhere"));
  }

  void unfilledRecordGivesEmptyFields() {
    NsRawSttf::CRawSttfSingle2Sub rec;
    NmCommon::VPageChngMtrlName page(0);
    page.SetRawStff(&rec);
    // The leftover text proves that initializePage clears a field when the record has nothing for
    // it.
    page.NameField()->setText("stale");
    page.initializePage();
    QVERIFY(page.NameField()->text().isEmpty());
    QVERIFY(page.MediaField()->text().isEmpty());
  }
};

// Three test classes share one program, so the application object is made here once and must exist
// before the first widget.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // qExec returns 0 only when nothing failed; joining the results with OR keeps an early failure
  // from being covered by a later success. Each block destroys its test object before the next
  // class starts.
  int status = 0;
  {
    AudioQualityTest t;
    status |= QTest::qExec(&t, argc, argv);
  }
  {
    ConvertProgressTest t;
    status |= QTest::qExec(&t, argc, argv);
  }
  {
    NamePageTest t;
    status |= QTest::qExec(&t, argc, argv);
  }
  return status;
}

#include "CreationWidgetsTest.moc"
