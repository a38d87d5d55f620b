// The program's entry run in a child process, in a program folder of its own: the probe binary
// copied in as the program, the built libraries linked beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <string>
#include <vector>

#include "base/tests/SmallDisk.h"
#include "outside/dict/tests/DictdFixture.h"
#include "platform/tests/Privileges.h"

namespace {

struct SRun {
  int exitCode = -1;
  QStringList report;  // one line per box or dialog the run met
  QString output;
  QString errors;  // what went to the standard error stream, when it was kept apart
};

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Tmp.isValid());
    m_App = m_Tmp.path() + "/app/";
    ASSERT_TRUE(QDir().mkpath(m_App));
    ASSERT_TRUE(QFile::copy(TELLIMOR_PROBE, m_App + "Tellimor"));
    QFile::setPermissions(m_App + "Tellimor", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir built(TELLIMOR_APP_DIR);
    for (const QString& lib : built.entryList({"*.so"}, QDir::Files)) {
      if (!m_Left.contains(lib)) {
        ASSERT_TRUE(QFile::link(built.filePath(lib), m_App + lib));
      }
    }
    QFile::link(built.filePath("images"), m_App + "images");
  }

  // extra: more variables of the probe's environment; wrapper: a command that runs the probe.
  SRun Run(const QString& answers, bool rejectOptions = false, const QString& pages = QString(),
           const QMap<QString, QString>& extra = {}, const QStringList& wrapper = {}) {
    SRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TELLIMOR_PROBE_ANSWERS", answers);
    const QString report = m_Tmp.path() + "/report.txt";
    QFile::remove(report);
    env.insert("TELLIMOR_PROBE_REPORT", report);
    env.insert("TELLIMOR_PROBE_PAGES", pages);
    if (rejectOptions) env.insert("TELLIMOR_PROBE_REJECT_OPTIONS", "1");
    for (auto it = extra.begin(); it != extra.end(); ++it) env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(m_bSeparateErrors ? QProcess::SeparateChannels : QProcess::MergedChannels);
    if (wrapper.isEmpty())
      process.start(m_App + "Tellimor", QStringList());
    else
      process.start(wrapper[0], wrapper.mid(1) << m_App + "Tellimor");
    EXPECT_TRUE(process.waitForFinished(60000));
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    QFile file(report);
    if (file.open(QIODevice::ReadOnly))
      run.report = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return run;
  }

  QString Read(const QString& rel) {
    QFile file(m_App + rel);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  void Write(const QString& rel, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(m_App + rel).path());
    QFile file(m_App + rel);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir m_Tmp;
  QString m_App;
  QStringList m_Left;  // libraries left out of the program folder
  bool m_bSeparateErrors = false;  // the standard error stream apart from the output
};

QStringList Failures(const SRun& run) { return run.report.filter(QRegExp("^fail\t")); }

TEST_F(ProgramRun, FreshFolderIsMadeLoggedAndSavedTwice) {
  // The exit question is asked by default: its box is accepted.
  SRun first = Run("D1");
  EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
  EXPECT_TRUE(Failures(first).isEmpty()) << first.report.join('\n').toStdString();
  EXPECT_EQ(first.report, QStringList({"dialog\tUIBase::TMessageBox"}));
  for (const char* dir : {"Usr", "output", "Courseware", "tmp"})
    EXPECT_TRUE(QFileInfo(m_App + dir).isDir()) << dir;
  EXPECT_TRUE(QFileInfo::exists(m_App + "Courseware/Stavik.dat"));
  EXPECT_TRUE(QFileInfo::exists(m_App + "Usr/appSetting"));

  const QString log = Read("Usr/appdbg.log");
  const QStringList lines = log.split('\n');
  // The files a first start lacks (option file, settings file) are no errors.
  EXPECT_TRUE(lines.filter("Err: ").isEmpty()) << log.toStdString();
  const QStringList start = lines.filter("Tellimor start!");
  const QStringList ver = lines.filter("Ver: 1.3.0");
  ASSERT_EQ(start.size(), 1) << log.toStdString();
  ASSERT_EQ(ver.size(), 1);
  // One indent deeper: the text begins further right on its line.
  EXPECT_GT(ver[0].indexOf("Ver: 1.3.0"), start[0].indexOf("Tellimor start!"))
      << start[0].toStdString() << "\n" << ver[0].toStdString();

  SRun second = Run("D1");
  EXPECT_EQ(second.exitCode, 0);
  const QString log2 = Read("Usr/appdbg.log");
  EXPECT_EQ(log2.count("Tellimor start!"), 2);
  EXPECT_EQ(log2.count("Ver: 1.3.0"), 2);
  EXPECT_TRUE(log2.startsWith(log)) << "the second run's records are appended";
}

TEST_F(ProgramRun, RejectedOptionsKeepTheSettingsFile) {
  // No settings file at all: none is written.
  SRun run = Run("D1", true);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_App + "Usr/appSetting"));

  // A settings file from an earlier run: left byte for byte.
  const QByteArray kept = "<kept settings/>\r\n";
  Write("Usr/appSetting", kept);
  run = Run("D1", true);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Read("Usr/appSetting").toUtf8(), kept);
  // The same folder with the options accepted: the settings are read and written at exit.
  run = Run("D1");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(Read("Usr/appSetting").toUtf8(), kept);
}

// A settings or option file that cannot be read, also when read once more: the run keeps to the
// defaults, says so in one box after the show, and leaves the file as it was, with no copy set
// aside. The file that was read is used.
TEST_F(ProgramRun, UnreadableSettingsAndOptionsAreLeftAndTold) {
  const QByteArray settings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Ver>1</Ver>\r\n<Glbl>\r\n  <ShowTips>false</ShowTips>\r\n"
      "  <LrnMode>1</LrnMode>\r\n</Glbl>\r\n<MtrlMake>\r\n  <AudioQ>CD</AudioQ>\r\n  <RawStffDir>/raw</RawStffDir>\r\n"
      "</MtrlMake>\r\n";
  // Not asked before the exit: the exit question shows whether the file was read.
  const QByteArray options = "{\"App\":{\"Ask Before Exit\":false}}\r\n";
  const QString settingsLine = "The settings could not be read from " + m_App +
                               "Usr/appSetting (Input/output error). Tellimor uses the default settings and does "
                               "not save them this time.";
  const QString optionsLine = "The options could not be read from " + m_App +
                              "Usr/CfgApp (Input/output error). Tellimor uses the default options and does not "
                              "save them this time.";
  const struct {
    const char* what;
    const char* fault;
    bool settingsUnread;
    bool optionsUnread;
  } cases[] = {
      {"settings", "read:1+:eio:Usr/appSetting", true, false},
      {"settings' status", "stat:1+:eio:Usr/appSetting", true, false},
      {"options", "read:1+:short:Usr/CfgApp", false, true},
      {"both", "read:1+:eio:Usr/appSetting;read:1+:eio:Usr/CfgApp", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("Usr/appSetting", settings);
    Write("Usr/CfgApp", options);
    QStringList lines;
    if (c.settingsUnread) lines << settingsLine;
    if (c.optionsUnread) lines << optionsLine;
    SRun run = Run(c.optionsUnread ? "Ok,D1" : "Ok", false, QString(), {{"TELLIMOR_FS_FAULT", c.fault}});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QStringList expected = {"box\tWarning\t" + lines.join("\\n\\n")};
    if (c.optionsUnread) expected << "dialog\tUIBase::TMessageBox";
    EXPECT_EQ(run.report, expected) << run.report.join('\n').toStdString();
    if (c.settingsUnread) {
      EXPECT_EQ(Read("Usr/appSetting").toUtf8(), settings);
    }
    EXPECT_EQ(Read("Usr/CfgApp").toUtf8(), options);
    EXPECT_FALSE(QFileInfo::exists(m_App + "Usr/appSetting.bad"));
    EXPECT_FALSE(QFileInfo::exists(m_App + "Usr/CfgApp.bad"));
  }
}

// An option file read whole that cannot be used is kept as CfgApp.bad and told once after the
// show, naming the kept copy; the run goes on with the default options.
TEST_F(ProgramRun, DamagedOptionsAreKeptAndTold) {
  const QByteArray damaged = "{\"App\":{\"Ask Before Ex";
  Write("Usr/CfgApp", damaged);
  SRun run = Run("Ok,D1");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  const QString told = "box\tWarning\tThe option file " + m_App +
                       "Usr/CfgApp was damaged. It was kept as \"CfgApp.bad\", and Tellimor uses the default "
                       "options.";
  // The exit question of the default options follows.
  EXPECT_EQ(run.report, QStringList({told, "dialog\tUIBase::TMessageBox"})) << run.report.join('\n').toStdString();
  EXPECT_EQ(Read("Usr/CfgApp.bad").toUtf8(), damaged);
}

// The same box run as the program runs it, at a start that waits for its reading of the library
// until the box shows (so that the box comes during that wait, as on a slow disk): a real Return,
// Escape or click on it closes it, the start ends, and the window takes real clicks. An option
// file cut short as a torn write leaves it, and one of bytes that are no text.
TEST_F(ProgramRun, DamagedOptionsBoxTakesRealKeysAndClicks) {
  const QString told = "box\tWarning\tThe option file " + m_App +
                       "Usr/CfgApp was damaged. It was kept as \"CfgApp.bad\", and Tellimor uses the default "
                       "options.";
  const QByteArray files[] = {"{\"App\":{\"Ask Before Ex", QByteArray::fromHex("8f03d1ff7e00c4e1295b0d")};
  for (const QByteArray& damaged : files) {
    for (const char* how : {"Return", "Escape", "Click"}) {
      SCOPED_TRACE(damaged.toHex().toStdString() + " " + how);
      Write("Usr/CfgApp", damaged);
      QFile::remove(m_App + "Usr/CfgApp.bad");
      SRun run = Run(QString(how) + ",D1", false, QString(),
                     {{"TELLIMOR_PROBE_HOLD_START", "1"}, {"TELLIMOR_PROBE_STEPS", "click=study,click=courseware"}});
      EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
      // The start with no courseware ends on the library's page.
      const QStringList expected = {told, "answered\t" + QString(how) + "\tOk", "clicked\tstudy\t1\t2",
                                    "clicked\tcourseware\t2\t1", "dialog\tUIBase::TMessageBox"};
      EXPECT_EQ(run.report.join('\n').toStdString(), expected.join('\n').toStdString());
      QFile bad(m_App + "Usr/CfgApp.bad");
      ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
      EXPECT_EQ(bad.readAll(), damaged);
    }
  }
}

// Under a real X server with a window manager, the start's box on a damaged option file (the
// start's reading held until it shows) closes with a Return and with a click on its button from
// the window system, and the window then takes a click on its top bar.
TEST_F(ProgramRun, DamagedOptionsBoxClosesUnderARealXServer) {
  for (const char* tool : {"xvfb-run", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is missing";
  // The probe starts once the window manager has taken the screen; each line awaited for 20 s
  // at most (the probe gives up on the box after as long).
  const QString session =
      "openbox --sm-disable >/dev/null 2>&1 & i=0; "
      "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
      "i=$((i+1)); [ $i -le 200 ] || exit 77; sleep 0.05; done; "
      "\"$0\" & app=$!; "
      "at() { i=0; until grep -q \"^$1\" \"$TELLIMOR_PROBE_REPORT\" 2>/dev/null; do "
      "i=$((i+1)); [ $i -le 400 ] || return 1; sleep 0.05; done; "
      "grep \"^$1\" \"$TELLIMOR_PROBE_REPORT\" | head -n 1 | awk -F '\\t' '{print $NF}' | tr , ' '; }; "
      "if xy=$(at box-button); then "
      "if [ \"$TELLIMOR_TEST_HOW\" = key ]; then xdotool key Return; else xdotool mousemove $xy click 1; fi; fi; "
      "if xy=$(at \"button.study\"); then xdotool mousemove $xy click 1; fi; "
      "wait $app";
  const QString told = "box\tWarning\tThe option file " + m_App +
                       "Usr/CfgApp was damaged. It was kept as \"CfgApp.bad\", and Tellimor uses the default "
                       "options.";
  for (const char* how : {"key", "click"}) {
    SCOPED_TRACE(how);
    Write("Usr/CfgApp", "{\"App\":{\"Ask Before Ex");
    SRun run = Run("Outside,D1", false, QString(),
                   {{"QT_QPA_PLATFORM", "xcb"},
                    {"TELLIMOR_PROBE_HOLD_START", "1"},
                    {"TELLIMOR_PROBE_STEPS", "await-click=study"},
                    {"TELLIMOR_TEST_HOW", how},
                    {"LSAN_OPTIONS", "suppressions=" TELLIMOR_SOURCE_DIR "/cmake/qt-offscreen-leaks.supp"}},
                   {"xvfb-run", "-a", "-s", "-screen 0 1366x768x24", "sh", "-c", session});
    ASSERT_NE(run.exitCode, 77) << "the window manager did not start";
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.report.filter(QRegExp("^box-button\t\\d+,\\d+$")).size(), 1) << run.report.join('\n').toStdString();
    EXPECT_EQ(run.report.filter(QRegExp("^button\tstudy\t\\d+,\\d+$")).size(), 1) << run.report.join('\n').toStdString();
    const QStringList expected = {told, "answered\tOutside\tOk", "clicked\tstudy\t1\t2", "dialog\tUIBase::TMessageBox"};
    EXPECT_EQ(run.report.filter(QRegExp("^(?!box-button|button)")).join('\n').toStdString(),
              expected.join('\n').toStdString());
  }
}

class ProgramRunNoStavik : public ProgramRun {
 protected:
  void SetUp() override {
    m_Left << "Stavik.so";
    ProgramRun::SetUp();
  }
};

TEST_F(ProgramRunNoStavik, OneLoadErrorNoRoot) {
  SRun run = Run("Ok,D1");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  ASSERT_EQ(run.report.size(), 2) << run.report.join('\n').toStdString();
  EXPECT_TRUE(run.report[0].startsWith("box\tError\tCannot load dll")) << run.report[0].toStdString();
  EXPECT_TRUE(run.report[0].contains("Stavik.so")) << run.report[0].toStdString();
  EXPECT_EQ(run.report[1], "dialog\tUIBase::TMessageBox");
  EXPECT_FALSE(QFileInfo::exists(m_App + "Courseware/Stavik.dat"));
}

// The audio library is not loaded on the way to the first show; playback has it afterwards.
TEST_F(ProgramRun, AudioComesAfterTheFirstShowAndPlays) {
  const QString ogg = QString(TELLIMOR_BINARY_DIR) + "/demo/Welcome.ogg";
  SRun run = Run("D1", false, QString(), {{"TELLIMOR_PROBE_AUDIO", ogg}, {"TELLIMOR_AUDIO_DRIVER", "null"}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  EXPECT_EQ(run.report.filter("audio-at-show\t"), QStringList({"audio-at-show\t0"}));
  const QStringList play = run.report.filter("play\t");
  ASSERT_EQ(play.size(), 1) << run.report.join('\n').toStdString();
  const QStringList v = play[0].split('\t');
  ASSERT_EQ(v.size(), 3) << play[0].toStdString();
  EXPECT_EQ(v[1], "0");
  EXPECT_GT(v[2].toInt(), 50) << "the player's position moves";
  EXPECT_TRUE(run.report.filter("box\t").isEmpty()) << run.report.join('\n').toStdString();
}

// Without a usable audio library: its load error once, whatever plays afterwards; no player.
class ProgramRunNoAudio : public ProgramRun, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    m_Left << "Audio.so";
    ProgramRun::SetUp();
    if (std::string(GetParam()) == "broken") Write("Audio.so", "not a library\n");
  }
};

TEST_P(ProgramRunNoAudio, OneLoadErrorAndNoPlayer) {
  const QString ogg = QString(TELLIMOR_BINARY_DIR) + "/demo/Welcome.ogg";
  SRun run = Run("Ok,D1", false, QString(), {{"TELLIMOR_PROBE_AUDIO", ogg}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  const QStringList boxes = run.report.filter(QRegExp("^box\t"));
  ASSERT_EQ(boxes.size(), 1) << run.report.join('\n').toStdString();
  EXPECT_TRUE(boxes[0].startsWith("box\tError\tCannot load dll")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains("Audio.so")) << boxes[0].toStdString();
  EXPECT_EQ(run.report.filter("play\t"), QStringList({"play\tnone"}));
  EXPECT_EQ(run.report.filter("dialog\t"), QStringList({"dialog\tUIBase::TMessageBox"}));
  EXPECT_EQ(Read("Usr/appdbg.log").count("Cannot load dll"), 1) << Read("Usr/appdbg.log").toStdString();
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, ProgramRunNoAudio, ::testing::Values("missing", "broken"));

class ProgramRunNoDict : public ProgramRun {
 protected:
  void SetUp() override {
    m_Left << "Dict.so";
    ProgramRun::SetUp();
  }
};

TEST_F(ProgramRunNoDict, DictionaryPageIsRefusedEachTime) {
  // The load error at start; then, on page 1 (nothing remembered), page 5 twice and the study
  // page twice.
  SRun run = Run("Ok,Ok,Ok,D1", false, "5,5,2,2");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  const QString refused = "box\tError\tCannot support this function!";
  EXPECT_EQ(run.report.filter(refused).size(), 2) << run.report.join('\n').toStdString();
  EXPECT_EQ(run.report.filter("Cannot load dll").size(), 1);
  // The page list still holds only the study and courseware pages; the repeated switch to
  // the shown page made previous equal to current.
  EXPECT_EQ(run.report.filter("page\t"), QStringList({"page\t2\t2\t2 1"}));
}

TEST_F(ProgramRun, TipsRunOnceAndTheirTickIsKept) {
  Write("Usr/CfgApp", "{ \"App\" : { \"Show Tips When Start\" : true } }\n");
  SRun run = Run("Tick,D1");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_EQ(run.report, QStringList({"dialog\tUIMain::FIntroTips", "dialog\tUIBase::TMessageBox"}));
  // Ticked: the next start shows no tips.
  run = Run("D1");
  EXPECT_EQ(run.report, QStringList({"dialog\tUIBase::TMessageBox"}));
  EXPECT_TRUE(Read("Usr/CfgApp").contains("\"Show Tips When Start\" : false")) << Read("Usr/CfgApp").toStdString();
}

// The first start in a program folder that holds the demo courseware and nothing else.
class ProgramRunFirstStart : public ProgramRun {
 protected:
  void CopyDemo(const QString& relDir) {
    const QString demo = QString(TELLIMOR_BINARY_DIR) + "/demo/";
    QDir().mkpath(m_App + relDir);
    for (const QString& f : QDir(demo).entryList({"Welcome.*"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(demo + f, m_App + relDir + "/" + f)) << f.toStdString();
  }
  // The demo courseware as relDir/base, its target script cut in two paragraphs between its second
  // and third dialogues.
  void CopyDemoInParts(const QString& relDir, const QString& base) {
    const QString demo = QString(TELLIMOR_BINARY_DIR) + "/demo/";
    QDir().mkpath(m_App + relDir);
    for (const QString& f : QDir(demo).entryList({"Welcome.*"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(demo + f, m_App + relDir + "/" + base + "." + QFileInfo(f).suffix())) << f.toStdString();
    const QString mt1 = m_App + relDir + "/" + base + ".mt1";
    QFile file(mt1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    QRegExp len("<AuLenMs>(\\d+)</AuLenMs>"), second("<Dlg Idx=\"1\"[^>]* EMs=\"(\\d+)\""),
        third("<Dlg Idx=\"2\"[^>]* BMs=\"(\\d+)\"");
    ASSERT_GE(len.indexIn(text), 0);
    ASSERT_GE(second.indexIn(text), 0);
    ASSERT_GE(third.indexIn(text), 0);
    const int cut = (second.cap(1).toInt() + third.cap(1).toInt()) / 2;
    const QString parts = QString("<Prgp>\n   <Hdr>\n    <Count>2</Count>\n   </Hdr>\n"
                                  "   <Prgp BMs=\"0\" EMs=\"%1\">\n    <Nam />\n   </Prgp>\n"
                                  "   <Prgp BMs=\"%1\" EMs=\"%2\">\n    <Nam />\n   </Prgp>\n  </Prgp>")
                              .arg(cut)
                              .arg(len.cap(1));
    QRegExp block("<Prgp>.*</Prgp>\\s*</Prgp>");
    block.setMinimal(true);
    ASSERT_GE(block.indexIn(text), 0) << text.toStdString();
    text.replace(block.pos(), block.matchedLength(), parts);
    text.replace("<CwNm>Welcome</CwNm>", "<CwNm>" + base + "</CwNm>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
  }
  QString Line(const SRun& run, const QString& kind) {
    const QStringList lines = run.report.filter(QRegExp("^" + kind + "\t"));
    return lines.isEmpty() ? QString() : lines[0].mid(kind.size() + 1);
  }
  QRect RectOf(const QString& text) {
    const QStringList v = text.split(',');
    return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
  }
};

// On a screen of 1366 x 768 (the VNC platform; offscreen keeps 800 x 600), with the window low on
// it where a learner may have put it: each window, dialog and box the program opens lies in the
// available area once shown, and again after its page or rule kind changed. The library's export
// windows, the study page's in both modes (Simple and Complex rules), the split dialog on a
// courseware in paragraphs (and its refusal on one without), the wizards, the Option window, the
// about box and the boxes met on the way.
TEST_F(ProgramRunFirstStart, EveryWindowOpensInsideTheScreen) {
  CopyDemo("Courseware/Demo");
  CopyDemoInParts("Courseware/Demo", "Parts");
  const QStringList steps = {"mode=1", "export-study", "mode=0", "export-study", "export-list", "export-group",
                             "split", "open=Demo/Parts", "split", "option", "wizards", "about", "help"};
  SRun run = Run("D0,Ok,D1", false, QString(),
                 {{"QT_QPA_PLATFORM", "vnc:size=1366x768:port=0"},
                  {"TELLIMOR_PROBE_PLACES", "1"},
                  {"TELLIMOR_PROBE_OPEN", "Demo/Welcome"},
                  {"TELLIMOR_PROBE_PLACE", "200,420,912,340"},
                  {"TELLIMOR_PROBE_STEPS", steps.join(',')}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  QStringList names;
  for (const QString& line : run.report.filter(QRegExp("^placed\t"))) {
    const QStringList f = line.split('\t');
    ASSERT_EQ(f.size(), 4) << line.toStdString();
    const QRect frame = RectOf(f[2]), area = RectOf(f[3]);
    EXPECT_EQ(area, QRect(0, 0, 1366, 768)) << line.toStdString();
    EXPECT_TRUE(frame.isValid() && area.contains(frame)) << line.toStdString();
    names << f[1];
  }
  // And every control of each dialog in reach, shown whole or in a scroll area that reaches it.
  const QStringList reach = run.report.filter(QRegExp("^reach\t"));
  EXPECT_GE(reach.size(), names.filter(QRegExp("^(?!box )")).size()) << run.report.join('\n').toStdString();
  for (const QString& line : reach) EXPECT_TRUE(line.endsWith("\twhole")) << line.toStdString();
  for (const char* shown :
       {"NmExptMp3::NsExptSingle::WExptSnglCwDilg Simple", "NmExptMp3::NsExptSingle::WExptSnglCwDilg Complex",
        "NmExptMp3::NsExptSingle::WExptSnglCwTime", "NmExptMp3::NsExptSingle::WExptSnglCw dialogues Simple",
        "NmExptMp3::NsExptSingle::WExptSnglCw dialogues Complex", "NmExptMp3::NsExptSingle::WExptSnglCw time",
        "NmExptMp3::NsExptGroup::WWizardExptGroup",
        "NmOption::WConfigDialog", "UIMain::TAbout", "box Help", "box Split", "NmSplitter::WCwSplitter", "UIBase::TMessageBox"})
    EXPECT_TRUE(names.contains(shown)) << shown << " not among\n" << names.join('\n').toStdString();
  EXPECT_EQ(names.filter(QRegExp("^NmCwCreate::\\S+$")).size(), 7) << names.join('\n').toStdString();
}

// The pop-up dictionary over a word in the lower third of the screen, the word's article longer than
// the room below it: the pop-up stays in the available area, off the word, and scrolls. On the
// offscreen platform (800 x 600): the VNC platform has no pointer until a viewer connects.
TEST_F(ProgramRunFirstStart, DictionaryPopupAtALowWordStaysOnTheScreen) {
  CopyDemo("Courseware/Demo");
  std::string article = "practice\n";
  for (int i = 1; i <= 90; ++i) article += "   " + std::to_string(i) + ". Übung {f}; Praxis {f}; üben\n";
  NmDictTest::WriteDictd((m_App + "dict").toStdString(), "eng-deu",
                         NmDictTest::MakeDictd({{"practice", article}, {"welcome", "welcome\n   willkommen\n"}}), false);
  QTemporaryDir noSystemDicts;
  ASSERT_TRUE(noSystemDicts.isValid());
  SRun run = Run("D1", false, QString(),
                 {{"TELLIMOR_DICTD_DIR", noSystemDicts.path()},
                  {"TELLIMOR_PROBE_OPEN", "Demo/Welcome"},
                  {"TELLIMOR_PROBE_PLACE", "0,250,800,340"},
                  {"TELLIMOR_PROBE_STEPS", "dict-popup=Practice"}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  const QRect word = RectOf(Line(run, "dict-word"));
  const QStringList placed = Line(run, "placed").split('\t');
  ASSERT_EQ(placed.size(), 3) << run.report.join('\n').toStdString();
  const QRect popup = RectOf(placed[1]), area = RectOf(placed[2]);
  ASSERT_TRUE(area.isValid() && word.isValid()) << run.report.join('\n').toStdString();
  EXPECT_GT(word.top(), area.top() + area.height() * 2 / 3) << "the word is low on the screen";
  EXPECT_TRUE(popup.isValid() && area.contains(popup)) << placed[1].toStdString();
  EXPECT_FALSE(popup.intersects(word)) << placed[1].toStdString() << " over " << Line(run, "dict-word").toStdString();
  EXPECT_EQ(Line(run, "dict-scroll"), "on") << run.report.join('\n').toStdString();
}

TEST_F(ProgramRunFirstStart, OneCoursewareAndNoRememberedNameOpensIt) {
  CopyDemo("Courseware/Demo");
  SRun run = Run("D1", false, QString(), {{"TELLIMOR_PROBE_STATE", "1"}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  const QStringList state = Line(run, "state").split('\t');
  ASSERT_EQ(state.size(), 3) << run.report.join('\n').toStdString();
  EXPECT_EQ(state[0], "2");
  EXPECT_EQ(QFileInfo(state[1]).canonicalFilePath(), QFileInfo(m_App + "Courseware/Demo/Welcome").canonicalFilePath())
      << state[1].toStdString();
  EXPECT_EQ(state[2], "Welcome");
}

// A courseware opened at start plays through the audio library.
TEST_F(ProgramRunFirstStart, CoursewareOpenedAtStartHasItsAudio) {
  CopyDemo("Courseware/Demo");
  const QString ogg = m_App + "Courseware/Demo/Welcome.ogg";
  SRun run = Run("D1", false, QString(),
                 {{"TELLIMOR_PROBE_STATE", "1"}, {"TELLIMOR_PROBE_AUDIO", ogg}, {"TELLIMOR_AUDIO_DRIVER", "null"}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  EXPECT_TRUE(Line(run, "state").startsWith("2\t")) << run.report.join('\n').toStdString();
  const QStringList play = Line(run, "play").split('\t');
  ASSERT_EQ(play.size(), 2) << run.report.join('\n').toStdString();
  EXPECT_EQ(play[0], "0");
  EXPECT_GT(play[1].toInt(), 50);
  EXPECT_TRUE(run.report.filter("box\t").isEmpty()) << run.report.join('\n').toStdString();
}

// A learner's first session with the demo, with no translation service set: opened from the
// list, played in both modes, opened in every editor mode and left, exported to MP3. Nothing went
// wrong, so no line of the log is an error and nothing is written to the standard error stream.
TEST_F(ProgramRunFirstStart, SessionWithTheDemoLogsNoError) {
  CopyDemo("Courseware/Demo");
  Write("Usr/CfgApp", "{ \"Lang\" : { \"Native Language\" : \"de\" } }\n");
  m_bSeparateErrors = true;
  // A desktop session has its runtime folder.
  const QString runtime = m_Tmp.path() + "/runtime";
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Under the leak checker, the list of the probe's own suppressions is not the program's output.
  QString lsan = qEnvironmentVariable("LSAN_OPTIONS");
  lsan += QString(lsan.isEmpty() ? "" : ":") + "print_suppressions=0";
  SRun run = Run("Export,Yes,D1", false, QString(),
                 {{"TELLIMOR_PROBE_OPEN", "Demo/Welcome"}, {"TELLIMOR_PROBE_SESSION", "1"},
                  {"TELLIMOR_AUDIO_DRIVER", "null"}, {"XDG_RUNTIME_DIR", runtime}, {"LSAN_OPTIONS", lsan}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
  EXPECT_TRUE(Failures(run).isEmpty()) << run.report.join('\n').toStdString();
  EXPECT_TRUE(run.report.contains("session\tdone")) << run.report.join('\n').toStdString();
  EXPECT_TRUE(run.report.contains("export\tended")) << run.report.join('\n').toStdString();
  // The one box is the export window's question at its end.
  EXPECT_EQ(run.report.filter("box\t"), QStringList({"box\tFinished\tFinished. Close this window?"}))
      << run.report.join('\n').toStdString();
  EXPECT_TRUE(QFileInfo(m_App + "output/Welcome.mp3").size() > 0)
      << QDir(m_App + "output").entryList(QDir::Files).join(' ').toStdString();
  const QString log = Read("Usr/appdbg.log");
  EXPECT_TRUE(log.contains("Restore learning env!")) << log.left(400).toStdString();
  EXPECT_EQ(log.split('\n').filter("Err: ").join('\n').toStdString(), "");
  // The offscreen platform of the tests says this of every window that gets a least size; the
  // program's own display plugins do not.
  const QString errors = QStringList(run.errors.split('\n', Qt::SkipEmptyParts)
                                         .filter(QRegExp("^(?!This plugin does not support propagateSizeHints\\(\\)$)")))
                             .join('\n');
  EXPECT_EQ(errors.toStdString(), "");
}

TEST_F(ProgramRunFirstStart, NoCoursewareShowsTheHint) {
  SRun run = Run("D1", false, QString(), {{"TELLIMOR_PROBE_STATE", "1"}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  const QStringList state = Line(run, "state").split('\t');
  ASSERT_EQ(state.size(), 3) << run.report.join('\n').toStdString();
  EXPECT_EQ(state[0], "1");
  EXPECT_EQ(state[1], "");
  EXPECT_TRUE(state[2].startsWith("No learning courseware exists.\\n")) << state[2].toStdString();
}

TEST_F(ProgramRunFirstStart, WindowOpensAtTwoThirdsAndComesBackWhereItWas) {
  const QMap<QString, QString> state{{"TELLIMOR_PROBE_STATE", "1"}};
  SRun first = Run("D1", false, QString(), state);
  const QRect screen = RectOf(Line(first, "screen"));
  const QRect at = RectOf(Line(first, "geometry"));
  ASSERT_TRUE(screen.isValid() && at.isValid()) << first.report.join('\n').toStdString();
  // The test screen is narrower than the top bar needs: the width stays at the window's least;
  // the height is two thirds, centred.
  EXPECT_NEAR(at.height(), screen.height() * 2 / 3, 2);
  EXPECT_NEAR(at.center().y(), screen.center().y(), 3);
  if (at.width() < screen.width()) {
    EXPECT_NEAR(at.width(), screen.width() * 2 / 3, 2);
  }

  // Moved and resized before the close: the next start opens there.
  const QRect place(at.x(), 40, at.width(), 300);
  QMap<QString, QString> moved = state;
  moved["TELLIMOR_PROBE_PLACE"] =
      QString("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
  Run("D1", false, QString(), moved);
  EXPECT_TRUE(Read("Usr/MainWindow").startsWith("geometry ")) << Read("Usr/MainWindow").toStdString();
  SRun second = Run("D1", false, QString(), state);
  const QRect back = RectOf(Line(second, "geometry"));
  EXPECT_EQ(back.y(), 40) << second.report.join('\n').toStdString();
  EXPECT_EQ(back.height(), 300);
  EXPECT_EQ(back.width(), at.width());
  EXPECT_NEAR(back.x(), place.x(), 2);

  // A place off the screen, larger than it: pulled back inside.
  Write("Usr/MainWindow", "geometry 5000 4000 9000 9000 0\n");
  SRun third = Run("D1", false, QString(), state);
  const QRect pulled = RectOf(Line(third, "geometry"));
  EXPECT_GE(pulled.top(), screen.top()) << Line(third, "geometry").toStdString();
  EXPECT_LE(pulled.bottom(), screen.bottom() + 2);  // the platform's frame offset
  EXPECT_GE(pulled.left(), screen.left());
  EXPECT_LE(pulled.left(), screen.right() - 100);
  // Unusable text: the first-start place.
  Write("Usr/MainWindow", "geometry 1 2 x\r\n");
  SRun fourth = Run("D1", false, QString(), state);
  EXPECT_EQ(RectOf(Line(fourth, "geometry")), at);
}

// A library on a full disk: every save of a history fails, and the learner is told once per
// courseware, whoever asked the save (the frame's close or the page's switch); the quit's save,
// the last, is told again.
TEST_F(ProgramRunFirstStart, FailedSaveWarnsOncePerCourseware) {
  QDir().mkpath(m_App + "Courseware/Lib");
  NmTest::CSmallDisk mounted(8, (m_App + "Courseware/Lib").toStdString());
  if (!mounted.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
  CopyDemo("Courseware/Lib");
  for (const char* ext : {"mt1", "mn1", "ogg"}) {
    ASSERT_TRUE(QFile::copy(m_App + "Courseware/Lib/Welcome." + ext, m_App + "Courseware/Lib/cwA." + ext));
    ASSERT_TRUE(QFile::rename(m_App + "Courseware/Lib/Welcome." + ext, m_App + "Courseware/Lib/cwB." + ext));
  }
  for (const QString& f : QDir(m_App + "Courseware/Lib").entryList(QDir::Files))
    if (!f.startsWith("cw")) QFile::remove(m_App + "Courseware/Lib/" + f);
  ASSERT_TRUE(mounted.LeaveFree(0));
  // Three switches, the exit question, the quit.
  SRun run = Run("Ok,Ok,D1,Ok,Ok", false, QString(), {{"TELLIMOR_PROBE_OPEN", "Lib/cwA,Lib/cwB,Lib/cwA,Lib/cwB"}});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.report.join('\n').toStdString();
  // Each box says what was not kept, names the history and says why.
  const QStringList boxes = run.report.filter(QRegExp("^box\t(Error|Warning)\t"));
  ASSERT_EQ(boxes.size(), 3) << run.report.join('\n').toStdString();
  for (const QString& box : boxes)
    EXPECT_TRUE(box.contains(QRegExp("The learning history of .*\\.mh1.*The disk is full"))) << box.toStdString();
  EXPECT_TRUE(boxes[0].contains("cwA.mh1")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].contains("cwB.mh1")) << boxes[1].toStdString();
  // Every failed save is in the log, the one not shown again too.
  EXPECT_EQ(Read("Usr/appdbg.log").count("Cw not saved"), 3) << Read("Usr/appdbg.log").toStdString();
}

// A courseware in a folder that the learner, a user without root's rights, may read but not
// write: it opens for study at the first start, the status line says that the progress is not
// kept, no box comes, and nothing in the folder changes. As root the learner is nobody in a folder
// of root's; else this user in a folder of its own of mode 0555.
TEST_F(ProgramRunFirstStart, CoursewareInAFolderTheLearnerCannotWriteIsStudied) {
  const bool asNobody = NmTestPriv::CanActAsAnotherUser();
  if (asNobody && QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is missing";
  if (!asNobody && !NmTestPriv::ModesBind()) GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  CopyDemo("Courseware/Lib");
  for (const char* dir : {"Usr", "output", "tmp"}) QDir().mkpath(m_App + dir);
  const QString giveAway = "chmod 755 '" + m_Tmp.path() + "' && chown -R 65534:65534 '" + m_Tmp.path() +
                           "' && chown -R 0:0 '" + m_App + "Courseware/Lib' && ";
  ASSERT_EQ(std::system(((asNobody ? giveAway : QString()) + "chmod 555 '" + m_App + "Courseware/Lib'").toLocal8Bit().constData()),
            0);
  const QStringList before = QDir(m_App + "Courseware/Lib").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  SRun run = Run("D1", false, QString(), {{"TELLIMOR_PROBE_STATE", "1"}, {"TELLIMOR_PROBE_STEPS", "play,wait=300"}},
                 asNobody ? QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} : QStringList());
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  const QStringList state = Line(run, "state").split('\t');
  ASSERT_EQ(state.size(), 3) << run.report.join('\n').toStdString();
  EXPECT_EQ(state[0], "2");
  EXPECT_EQ(QFileInfo(state[1]).fileName(), "Welcome");
  EXPECT_EQ(state[2], "This courseware is read-only: your progress in it is not kept.");
  EXPECT_TRUE(run.report.filter("box\t").isEmpty()) << run.report.join('\n').toStdString();
  EXPECT_EQ(Read("Usr/appdbg.log").count("Cw not saved"), 0) << Read("Usr/appdbg.log").toStdString();
  EXPECT_EQ(QDir(m_App + "Courseware/Lib").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
  ASSERT_EQ(std::system(("chmod 755 '" + m_App + "Courseware/Lib'").toLocal8Bit().constData()), 0);
}

// The DT_NEEDED names of a 64-bit ELF file, read from its dynamic section; empty when unreadable.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr eh{};
  if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr))
    return names;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  in.seekg(static_cast<std::streamoff>(eh.e_shoff));
  if (!in.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
    return names;
  for (const Elf64_Shdr& sh : sections) {
    if (sh.sh_type != SHT_DYNAMIC || sh.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strtab = sections[sh.sh_link];
    std::vector<Elf64_Dyn> dyn(sh.sh_size / sizeof(Elf64_Dyn));
    std::string strings(strtab.sh_size, '\0');
    in.seekg(static_cast<std::streamoff>(sh.sh_offset));
    in.read(reinterpret_cast<char*>(dyn.data()), static_cast<std::streamsize>(dyn.size() * sizeof(Elf64_Dyn)));
    in.seekg(static_cast<std::streamoff>(strtab.sh_offset));
    in.read(&strings[0], static_cast<std::streamsize>(strings.size()));
    if (!in) return {};
    for (const Elf64_Dyn& d : dyn)
      if (d.d_tag == DT_NEEDED && d.d_un.d_val < strings.size()) names.emplace_back(strings.c_str() + d.d_un.d_val);
  }
  return names;
}

bool NeedsQtNetwork(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("libQt5Network", 0) == 0; });
}

// Qt Network and its Kerberos chain are loaded only when a translation is first asked for.
TEST(ProgramFiles, TheProgramDoesNotLinkQtNetworkButItsHttpObjectDoes) {
  for (const std::string& exe : {std::string(TELLIMOR_PROBE), std::string(TELLIMOR_APP_DIR "/Tellimor")}) {
    const std::vector<std::string> needed = NeededLibraries(exe);
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libQt5Widgets.so.5"), needed.end()) << exe;
    EXPECT_FALSE(NeedsQtNetwork(needed)) << exe;
  }
  EXPECT_TRUE(NeedsQtNetwork(NeededLibraries(TELLIMOR_APP_DIR "/" TELLIMOR_HTTP_FILE)));
}

TEST(RunScript, WithoutADisplayItStopsAtOnce) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  process.setProcessEnvironment(env);
  process.start(QString(TELLIMOR_SOURCE_DIR) + "/run.sh", QStringList());
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()),
            "No display found. Start Tellimor under Xvfb: xvfb-run -a build/app/Tellimor\n");
}

}  // namespace
