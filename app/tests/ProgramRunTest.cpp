// The program's entry run in a child process, in a program folder of its own: the probe binary
// copied in as the program, the built libraries linked beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct SRun {
  int exitCode = -1;
  QStringList report;  // one line per box or dialog the run met
  QString output;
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

  SRun Run(const QString& answers, bool rejectOptions = false, const QString& pages = QString()) {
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
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_App + "Tellimor", QStringList());
    EXPECT_TRUE(process.waitForFinished(60000));
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromLocal8Bit(process.readAll());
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
