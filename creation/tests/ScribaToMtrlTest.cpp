// The text-subtitle writer on generated audio, through the real data, subtitle and audio libraries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "base/CFilesAside.h"
#include "base/CGetHash.h"
#include "base/tests/SmallDisk.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CScribaToMtrl.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"

using NmCwCreate::NsSub2Mtrl::CScribaToMtrl;

namespace {

std::wstring W(const QString& s) { return s.toStdWString(); }
const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "begin-end:text;" per line of a courseware's target or native script, each line checked to end
// after it begins.
template <typename TScript, typename TText>
std::string ScriptLines(TScript* script, TText text) {
  std::string lines;
  for (int i = 0; i < script->iGetDilgCount(); ++i) {
    EXPECT_GT(script->iGetDilgEndMs(i), script->iGetDilgBeginMs(i)) << i;
    lines += std::to_string(script->iGetDilgBeginMs(i)) + "-" + std::to_string(script->iGetDilgEndMs(i)) + ":" +
             (script->*text)(i) + ";";
  }
  return lines;
}

// Three cues, CR LF: cue 2 ends before it begins, the last one ends at 0.
const char kTargetSrt[] =
    "1\r\n00:00:00,500 --> 00:00:01,000\r\nFirst line\r\n\r\n"
    "2\r\n00:00:01,500 --> 00:00:01,200\r\nSecond {\\i1}line\r\n\r\n"
    "3\r\n00:00:02,000 --> 00:00:00,000\r\nLast line\r\n\r\n";

QByteArray NativeSrt1251() {
  const QString text = QString::fromUtf8(
      "1\r\n00:00:00,500 --> 00:00:01,000\r\nПервая строка\r\n\r\n"
      "2\r\n00:00:01,500 --> 00:00:01,900\r\nВторая ёлка\r\n\r\n"
      "3\r\n00:00:02,000 --> 00:00:02,800\r\nПоследняя\r\n\r\n");
  return QTextCodec::codecForName("windows-1251")->fromUnicode(text);
}

class ScribaToMtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    static QTemporaryDir optionDir;
    ASSERT_EQ(NmOption::InitializeOption((optionDir.path() + "/CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetText("Lang/Target Language", "en");
    g_pOption->iSetText("Lang/Native Language", "ru");
    SetCwIfoDllPaths(L"", W(kApp + "/Norvel.dll").c_str(), nullptr);
    NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll(W(kApp + "/Scriba.dll").c_str());
    ASSERT_EQ(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true), 0);
  }

  void SetUp() override {
    ASSERT_TRUE(m_Dir.isValid());
    m_Base = m_Dir.path() + "/cw";
    ASSERT_TRUE(NmTestMedia::RunQuiet("sox -n -r 22050 -c 1 " + NmTestMedia::ShellQuote((m_Base + ".ogg").toStdString()) +
                                      " synth 3 sine 440"));
    m_Trgt = m_Dir.path() + "/film.en.srt";
    m_Natv = m_Dir.path() + "/film.ru.srt";
    WriteBytes(m_Trgt, kTargetSrt);
    WriteBytes(m_Natv, NativeSrt1251());
    ASSERT_EQ(0, m_Writer.iCreateSubLoader());
  }

  int Run(const QString& trgt, const QString& natv, QString& err) {
    m_Writer.iSetAudioSuffix("ogg");
    return m_Writer.iCreateMtrl2Sub(trgt, "UTF-8", natv, "windows-1251", m_Base, err);
  }

  QTemporaryDir m_Dir;
  QString m_Base, m_Trgt, m_Natv;
  NmTest::CScriptedPrompt m_Prompt;
  CScribaToMtrl m_Writer;
};

TEST_F(ScribaToMtrlTest, WritesBothScriptsAndConfirmsThePairings) {
  WriteBytes(m_Base + ".mt1", "earlier target script");
  WriteBytes(m_Base + ".mt1.old", "older generation");
  QString err;
  ASSERT_EQ(0, Run(m_Trgt, m_Natv, err)) << err.toStdString();
  EXPECT_TRUE(err.isEmpty());
  // The earlier script went with the success; an older ".old" is somebody's file and stays.
  EXPECT_EQ(ReadBytes(m_Base + ".mt1.old"), QByteArray("older generation"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old1"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1.old"));

  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  ASSERT_EQ(0, cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi));
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  ASSERT_EQ(3, dilg->iGetDilgCount());
  EXPECT_EQ(500, dilg->iGetDilgBeginMs(0));
  EXPECT_EQ(1000, dilg->iGetDilgEndMs(0));
  EXPECT_EQ(1600, dilg->iGetDilgEndMs(1));  // begin + 100
  EXPECT_NEAR(dilg->iGetDilgEndMs(2), 3000, 30);  // the audio's length
  EXPECT_STREQ("Second line", dilg->iGetDilgTrgtTxt(1));
  EXPECT_EQ(QString::fromUtf8(dilg->iGetDilgNatvTxt(1)), QString::fromUtf8("Вторая ёлка"));
  for (int i = 0; i < 3; ++i) {
    int kind = -1, t = -1, n = -1;
    dilg->iGetDilgMergInfo(i, &kind, &t, &n);
    EXPECT_EQ(1, kind) << i;  // confirmed pairs come back as one line
    EXPECT_EQ(i, n) << i;
  }
  EXPECT_STREQ("en", cw->getIntfTrgt()->iGetLang());
  EXPECT_STREQ("ru", cw->getIntfNatv()->iGetLang());
  cw.reset();

  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  NmUtils::NmHash::CGetHash hash;
  const QString expected = QString(hash.GetFileHash(W(m_Base + ".ogg").c_str(), 0)).toUpper();
  ASSERT_EQ(32, expected.size());
  EXPECT_EQ(expected, QString(get->getIntfTrgtGet()->iGetHash()));
  EXPECT_EQ(expected, QString(get->getIntfNatvGet()->iGetHash()));
  EXPECT_TRUE(m_Prompt.Calls().empty());

  // A second run replaces the script and leaves nothing set aside.
  ASSERT_EQ(0, Run(m_Trgt, m_Natv, err));
  EXPECT_EQ(QDir(m_Dir.path()).entryList({"cw.*"}, QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"cw.mn1", "cw.mt1", "cw.mt1.old", "cw.ogg"}));
}

TEST_F(ScribaToMtrlTest, MissingTargetLeavesTheOldScriptInPlace) {
  WriteBytes(m_Base + ".mt1", "earlier target script");
  QString err;
  const QString missing = m_Dir.path() + "/absent.srt";
  EXPECT_EQ(-1, Run(missing, m_Natv, err));
  EXPECT_EQ(err, "Cannot find the target language subtitle file:" + missing + "\n");
  EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1"));
}

// A subtitle the loader refuses: the text names the file and the reason and comes back for the
// page to show; the writer, run off the GUI thread as the page runs it, asks no box. The old
// script stays.
TEST_F(ScribaToMtrlTest, RefusedTargetShowsTheLoaderErrorAndKeepsTheOldScript) {
  const QString broken = m_Dir.path() + "/broken.ass";
  WriteBytes(broken, "[Script Info]\r\n[Events]\r\nFormat: Start, End, Text\r\nDialogue: x:y,z,broken\r\n");
  const QString wide = m_Dir.path() + "/wide.srt";
  QByteArray utf32("\xFF\xFE\0\0", 4);
  for (const char c : QByteArray("1\r\n00:00:00,500 --> 00:00:01,000\r\nWide\r\n")) utf32 += QByteArray(1, c) + QByteArray(3, '\0');
  WriteBytes(wide, utf32);
  struct SCase {
    QString path, charset, text;
  } cases[] = {
      {broken, "UTF-8", "Cannot load the subtitle file \"" + broken + "\": Parsing subtitle file error!"},
      {wide, "UTF-32LE", "\"" + wide + "\" is in the character set UTF-32LE, which Tellimor cannot read."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    WriteBytes(m_Base + ".mt1", "earlier target script");
    QString err;
    int r = 0;
    NmTest::CScopedRecordingLog log;
    std::thread([&] { r = m_Writer.iCreateMtrl2Sub(c.path, c.charset, QString(), QString(), m_Base, err); }).join();
    EXPECT_EQ(0, log->Count(NmDbg::kDbgLvl_Wrn, "asked off the GUI thread"));
    EXPECT_EQ(-1, r);
    EXPECT_EQ(c.text, err);
    EXPECT_TRUE(m_Prompt.Calls().empty());
    EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
    EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));
  }
}

// A file from which no line can be read (it changed after the pick) fails the courseware with a
// text naming it, and the old script stays; lines that could not be read in a file that gives
// lines are told per file by the notes, which two runs in a row take apart.
TEST_F(ScribaToMtrlTest, FilesWithoutALineFailAndLinesNotReadAreNoted) {
  const char kBroken[] = "2\n00:00:0x,000 --> 00:00:03,000\nBad\n\n";
  struct SCase {
    const char* name;
    QByteArray bytes;
  } refused[] = {
      {"empty.srt", QByteArray()},
      {"tags.lrc", "[ar:Someone]\n[ti:A song]\n"},
      {"broken.srt", QByteArray(kBroken) + "stray\n"},
  };
  for (const SCase& c : refused) {
    SCOPED_TRACE(c.name);
    const QString path = m_Dir.path() + "/" + c.name;
    WriteBytes(path, c.bytes);
    WriteBytes(m_Base + ".mt1", "earlier target script");
    QString err;
    EXPECT_EQ(-1, Run(path, QString(), err));
    EXPECT_EQ(err, "No subtitle line could be read from \"" + path + "\".");
    EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
    EXPECT_TRUE(m_Writer.iTakeNotes().isEmpty());
  }
  // As the native file, the same files leave the earlier native script (the stand-in line of an
  // empty one is no native line).
  QString first;
  ASSERT_EQ(0, Run(m_Trgt, m_Natv, first)) << first.toStdString();
  for (const SCase& c : refused) {
    SCOPED_TRACE(c.name);
    QString err;
    ASSERT_EQ(0, Run(m_Trgt, m_Dir.path() + "/" + c.name, err)) << err.toStdString();
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
    EXPECT_EQ(3, get->getIntfNatvGet()->iGetDilgCount());
  }
  const QString trgt = m_Dir.path() + "/twobroken.srt", natv = m_Dir.path() + "/onebroken.lrc";
  WriteBytes(trgt, QByteArray("1\n00:00:00,500 --> 00:00:01,000\nOne\n\n") + kBroken +
                       "3\n00:00:01,500 --> 00:00:02,000\nThree\n\n" + kBroken);
  WriteBytes(natv, "[ar:A]\n[00:00.50]Eins\n[0x:01.50]Zwei\n[00:01.50]Drei\n");
  for (int run = 0; run < 2; ++run) {
    QString err;
    ASSERT_EQ(0, Run(trgt, natv, err)) << err.toStdString();
    EXPECT_EQ(m_Writer.iTakeNotes(), QStringList({"\"" + trgt + "\": 2 lines could not be read.",
                                                  "\"" + natv + "\": 1 line could not be read."}));
    EXPECT_TRUE(m_Writer.iTakeNotes().isEmpty());
  }
  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  EXPECT_EQ(2, get->getIntfTrgtGet()->iGetDilgCount());
}

// Over a recording of 5 minutes: a line that begins at or past its end is left out and noted per
// file, one that runs past it ends at it, and no dialogue ends before it begins; lines of one
// time (a bilingual lyrics file) each last to the next time; a time too large is a line not read.
TEST_F(ScribaToMtrlTest, LinesPastTheEndOfTheRecordingAreLeftOutAndNoted) {
  const QString audio = m_Base + ".ogg";
  ASSERT_TRUE(NmTestMedia::RunQuiet("sox -n -r 8000 -c 1 " + NmTestMedia::ShellQuote(audio.toStdString()) +
                                    " synth 300 sine 440"));
  ASSERT_EQ(300000, NiDll::NiAudioDll::GetAudioLenMs(W(audio).c_str()));
  struct SCase {
    const char* name;
    QByteArray trgt, natv;  // the native file empty: none
    const char *trgtLines, *natvLines;
    std::vector<std::pair<bool, const char*>> notes;  // native or target file, what follows its name
  } cases[] = {
      {"bilingual lyrics",
       "[ti:Two tongues]\n[00:06.87]Hello\n[00:06.87]Hallo\n[04:59.95]Last\n[04:59.95]Letzte\n"
       "[05:00.00]At the end\n[202:30]Far\n[99999:00.00]Too large\n",
       "", "6870-299950:Hello;6870-299950:Hallo;299950-300000:Last;299950-300000:Letzte;", "",
       {{false, ": 1 line could not be read."}, {false, ": 2 lines lie past the end of the recording."}}},
      {"lyrics whose last lines of one time have no end", "[00:01]a\n[04:00]b\n[04:00]c\n",
       "", "1000-240000:a;240000-300000:b;240000-300000:c;", "", {}},
      {"subtitles past the end",
       "1\n00:04:50,000 --> 00:05:10,000\nRuns past\n\n2\n01:02:20,000 --> 01:02:21,000\nLate\n\n"
       "00:00:01,000 --> 00:00:02,000\nFirst\n\n00:04:59,950 --> 00:04:00,000\nEnds before\n\n"
       "00:05:00,000 --> 00:05:01,000\nAt the end\n",
       "1\n00:00:01,000 --> 00:00:02,000\nErste\n\n2\n00:04:55,000 --> 00:05:20,000\nLang\n\n"
       "3\n00:06:00,000 --> 00:06:01,000\nSpaet\n\n4\n99999999:00:00,000 --> 99999999:00:01,000\nZu gross\n",
       // the native line that runs past the end takes the times of the target line it pairs with
       "1000-2000:First;290000-300000:Runs past;299950-300000:Ends before;", "1000-2000:Erste;290000-300000:Lang;",
       {{false, ": 2 lines lie past the end of the recording."}, {true, ": 1 line could not be read."},
        {true, ": 1 line lies past the end of the recording."}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString trgt = m_Dir.path() + "/past.en" + (c.trgt.startsWith('[') ? ".lrc" : ".srt");
    const QString natv = c.natv.isEmpty() ? QString() : m_Dir.path() + "/past.ru.srt";
    WriteBytes(trgt, c.trgt);
    if (!natv.isEmpty()) WriteBytes(natv, c.natv);
    QString err;
    ASSERT_EQ(0, Run(trgt, natv, err)) << err.toStdString();
    QStringList expected;
    for (const auto& note : c.notes) expected << "\"" + (note.first ? natv : trgt) + "\"" + note.second;
    EXPECT_EQ(expected.join('|').toStdString(), m_Writer.iTakeNotes().join('|').toStdString());
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
    EXPECT_EQ(c.trgtLines, ScriptLines(get->getIntfTrgtGet(), &NiCwIfo::ICwGetTrgt::iGetDilgOrigTxt));
    if (natv.isEmpty()) continue;
    EXPECT_EQ(c.natvLines, ScriptLines(get->getIntfNatvGet(), &NiCwIfo::ICwGetNatv::iGetDilgTranTxt));
  }
}

TEST_F(ScribaToMtrlTest, EmptyTargetPathWritesABlankScript) {
  QString err;
  ASSERT_EQ(0, Run(QString(), QString(), err)) << err.toStdString();
  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  EXPECT_EQ(0, get->getIntfTrgtGet()->iGetDilgCount());
  EXPECT_NEAR(get->getIntfTrgtGet()->iGetAuLenMs(), 3000, 30);
  EXPECT_STREQ("en", get->getIntfTrgtGet()->iGetLang());
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1"));  // no native lines: no native script
}

TEST_F(ScribaToMtrlTest, NativeFileOfNoLineKeepsTheEarlierNativeLines) {
  QString err;
  ASSERT_EQ(0, Run(m_Trgt, m_Natv, err)) << err.toStdString();
  // Styles and an events header, but no dialogue line.
  const QString empty = m_Dir.path() + "/empty.ass";
  WriteBytes(empty,
             "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[Events]\r\n"
             "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n");
  ASSERT_EQ(0, Run(m_Trgt, empty, err)) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1.old"));  // the writer did not replace it
  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  ASSERT_EQ(3, get->getIntfNatvGet()->iGetDilgCount());
  EXPECT_EQ(QString::fromUtf8(get->getIntfNatvGet()->iGetDilgTranTxt(2)), QString::fromUtf8("Последняя"));
}

TEST_F(ScribaToMtrlTest, UnwritableFolderFailsAndKeepsTheOldScript) {
  const bool asNobody = NmTestPriv::CanDropToNobody();
  if (!asNobody && !NmTestPriv::ModesBind()) GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  WriteBytes(m_Base + ".mt1", "earlier target script");
  QString err;
  // Load everything once here, so that the child only writes.
  ASSERT_EQ(0, Run(m_Trgt, QString(), err)) << err.toStdString();
  WriteBytes(m_Base + ".mt1", "earlier target script");
  QFile::remove(m_Base + ".mt1.old");
  // The folder is root's, written by a child without root, or this user's own of mode 0555.
  ASSERT_EQ(0, chmod(m_Dir.path().toUtf8().constData(), asNobody ? 0755 : 0555));
  std::string why;
  const pid_t child = NmTestChild::ForkAlone(&why);
  ASSERT_GE(child, 0) << why;
  if (child == 0) {
    if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    QString childErr;
    const int r = m_Writer.iCreateMtrl2Sub(m_Trgt, "UTF-8", QString(), QString(), m_Base, childErr);
    _exit(r == -1 && !childErr.isEmpty() ? 0 : 1);
  }
  const int code = NmTestChild::ExitCodeOf(child, 120, "the write into a read-only folder", &why);
  chmod(m_Dir.path().toUtf8().constData(), 0755);
  EXPECT_EQ(0, code) << why;
  EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));
}

// Six timed lines, "<tag>1" to "<tag>6", as SRT blocks in the given order of their numbers (CR
// LF). Lines 3 and 4 overlap; 5 and 6 begin together, 5 first in every order below.
QByteArray SrtInOrder(const char* tag, const std::vector<int>& order) {
  static const char* const kTimes[] = {
      "00:00:00,500 --> 00:00:00,900", "00:00:01,000 --> 00:00:01,400", "00:00:01,500 --> 00:00:01,900",
      "00:00:01,700 --> 00:00:02,100", "00:00:02,200 --> 00:00:02,600", "00:00:02,200 --> 00:00:02,700"};
  QByteArray out;
  int block = 0;
  for (const int k : order)
    out += QByteArray::number(++block) + "\r\n" + kTimes[k - 1] + "\r\n" + tag + QByteArray::number(k) + "\r\n\r\n";
  return out;
}

// Out of order on either side: the courseware's dialogues come in time order, each native line
// beside the target line of its own time, and both scripts are in time order.
TEST_F(ScribaToMtrlTest, LinesOutOfOrderAreWrittenInTimeOrder) {
  const std::vector<int> inOrder{1, 2, 3, 4, 5, 6};
  const std::vector<int> scrambled{1, 2, 5, 3, 6, 4};
  const std::vector<int> otherWay{4, 1, 5, 2, 6, 3};
  struct SCase {
    const char* name;
    std::vector<int> trgt, natv;
  } cases[] = {{"target", scrambled, inOrder}, {"native", inOrder, scrambled}, {"both", otherWay, scrambled}};
  const int begins[] = {500, 1000, 1500, 1700, 2200, 2200};
  const int ends[] = {900, 1400, 1900, 2100, 2600, 2700};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(m_Trgt, SrtInOrder("T", c.trgt));
    WriteBytes(m_Natv, SrtInOrder("N", c.natv));
    QString err;
    ASSERT_EQ(0, m_Writer.iCreateMtrl2Sub(m_Trgt, "UTF-8", m_Natv, "UTF-8", m_Base, err)) << err.toStdString();
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    ASSERT_EQ(0, cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi));
    NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
    ASSERT_EQ(6, dilg->iGetDilgCount());
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(begins[i], dilg->iGetDilgBeginMs(i));
      EXPECT_EQ(ends[i], dilg->iGetDilgEndMs(i));
      EXPECT_EQ("T" + std::to_string(i + 1), std::string(dilg->iGetDilgTrgtTxt(i)));
      EXPECT_EQ("N" + std::to_string(i + 1), std::string(dilg->iGetDilgNatvTxt(i)));
      int kind = -1, t = -1, n = -1;
      dilg->iGetDilgMergInfo(i, &kind, &t, &n);
      EXPECT_EQ(1, kind);
      EXPECT_EQ(i, t);
      EXPECT_EQ(i, n);
    }
    cw.reset();
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
    NiCwIfo::ICwGetNatv* natv = get->getIntfNatvGet();
    ASSERT_EQ(6, natv->iGetDilgCount());
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(begins[i], natv->iGetDilgBeginMs(i)) << i;
      EXPECT_EQ("N" + std::to_string(i + 1), std::string(natv->iGetDilgTranTxt(i))) << i;
    }
  }
}

// Lyrics out of order: each line ends where the next one in time begins, the last with the
// audio; each native line stands beside its own.
TEST_F(ScribaToMtrlTest, LyricsOutOfOrderEndAtTheNextLineInTime) {
  const QString lrc = m_Dir.path() + "/song.lrc";
  WriteBytes(lrc, "[ti:Song]\r\n[00:00.50]L1\r\n[00:02.00]L4\r\n[00:01.00]L2\r\n[00:01.50]L3\r\n");
  WriteBytes(m_Natv,
             "1\r\n00:00:02,000 --> 00:00:03,000\r\nN4\r\n\r\n2\r\n00:00:00,500 --> 00:00:01,000\r\nN1\r\n\r\n"
             "3\r\n00:00:01,500 --> 00:00:02,000\r\nN3\r\n\r\n4\r\n00:00:01,000 --> 00:00:01,500\r\nN2\r\n\r\n");
  QString err;
  ASSERT_EQ(0, m_Writer.iCreateMtrl2Sub(lrc, "UTF-8", m_Natv, "UTF-8", m_Base, err)) << err.toStdString();
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  ASSERT_EQ(0, cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi));
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  ASSERT_EQ(4, dilg->iGetDilgCount());
  const int begins[] = {500, 1000, 1500, 2000};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(begins[i], dilg->iGetDilgBeginMs(i));
    if (i < 3) {
      EXPECT_EQ(begins[i + 1], dilg->iGetDilgEndMs(i));
    } else {
      EXPECT_NEAR(dilg->iGetDilgEndMs(i), 3000, 30);  // the audio's length
    }
    EXPECT_EQ("L" + std::to_string(i + 1), std::string(dilg->iGetDilgTrgtTxt(i)));
    EXPECT_EQ("N" + std::to_string(i + 1), std::string(dilg->iGetDilgNatvTxt(i)));
  }
}

// The scripts hold what the files hold: the backslashes of lyrics stay, and the cues of an SRT
// with LF CR line ends keep their texts.
TEST_F(ScribaToMtrlTest, LyricsBackslashesAndLfCrCuesReachTheScripts) {
  const QString lrc = m_Dir.path() + "/paths.lrc";
  WriteBytes(lrc, "[00:00.50]Save it in C:\\New folder\n[00:01.50]printf(\"Hello\\n\")\n");
  WriteBytes(m_Natv, "1\n\r00:00:00,500 --> 00:00:01,500\n\rN1\n\rand more\n\r\n\r"
                     "2\n\r00:00:01,500 --> 00:00:02,500\n\rN2\n\r");
  QString err;
  ASSERT_EQ(0, m_Writer.iCreateMtrl2Sub(lrc, "UTF-8", m_Natv, "UTF-8", m_Base, err)) << err.toStdString();
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  ASSERT_EQ(0, cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi));
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  ASSERT_EQ(2, dilg->iGetDilgCount());
  EXPECT_STREQ("Save it in C:\\New folder", dilg->iGetDilgTrgtTxt(0));
  EXPECT_STREQ("printf(\"Hello\\n\")", dilg->iGetDilgTrgtTxt(1));
  EXPECT_STREQ("N1 and more", dilg->iGetDilgNatvTxt(0));
  EXPECT_STREQ("N2", dilg->iGetDilgNatvTxt(1));
}

// The lyrics lines of the last time last to the end of the recording whatever their number: a
// file of one line, and untimed lyrics (every line at 0, as lyrics sites give them), whose lines
// each take the whole recording, in both scripts. Every dialogue made is playable and inside the
// recording; where the recording's length cannot be measured, such a line lasts 100 ms.
TEST_F(ScribaToMtrlTest, LastLyricsLinesLastToTheEndWhateverTheirNumber) {
  const int len = NiDll::NiAudioDll::GetAudioLenMs(W(m_Base + ".ogg").c_str());
  ASSERT_GT(len, 2000);
  const std::string L = std::to_string(len);
  struct SCase {
    const char* name;
    QByteArray trgt, natv;  // the native file empty: none
    std::string trgtLines, natvLines;
    const char* dialogues;  // "target|native;" per dialogue
    bool measured;
  } cases[] = {
      {"untimed lyrics", "[ti:Song]\n[00:00.00]First\n[00:00.00]Second\n[00:00.00]Third\n", "",
       "0-" + L + ":First;0-" + L + ":Second;0-" + L + ":Third;", "", "First|;Second|;Third|;", true},
      {"one line", "[ar:Someone]\n[00:01.20]Only line\n", "", "1200-" + L + ":Only line;", "", "Only line|;", true},
      {"one line at the start", "[00:00.00]Zero\n", "", "0-" + L + ":Zero;", "", "Zero|;", true},
      {"untimed lyrics and their translation", "[00:00.00]First\n[00:00.00]Second\n",
       "[00:00.00]Erste\n[00:00.00]Zweite\n", "0-" + L + ":First;0-" + L + ":Second;",
       "0-" + L + ":Erste;0-" + L + ":Zweite;", "First|Erste;Second|Zweite;", true},
      {"one line and its translation", "[00:01.20]Only\n", "[00:01.20]Einzig\n", "1200-" + L + ":Only;",
       "1200-" + L + ":Einzig;", "Only|Einzig;", true},
      {"untimed lyrics, a recording that cannot be measured", "[00:00.00]First\n[00:00.00]Second\n", "",
       "0-100:First;0-100:Second;", "", "First|;Second|;", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.measured) WriteBytes(m_Base + ".ogg", "no sound here");
    QFile::remove(m_Base + ".mn1");  // no native lines of an earlier case
    const QString trgt = m_Dir.path() + "/song.en.lrc";
    const QString natv = c.natv.isEmpty() ? QString() : m_Dir.path() + "/song.de.lrc";
    WriteBytes(trgt, c.trgt);
    if (!natv.isEmpty()) WriteBytes(natv, c.natv);
    QString err;
    ASSERT_EQ(0, m_Writer.iCreateMtrl2Sub(trgt, "UTF-8", natv, "UTF-8", m_Base, err)) << err.toStdString();
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
    EXPECT_EQ(c.trgtLines, ScriptLines(get->getIntfTrgtGet(), &NiCwIfo::ICwGetTrgt::iGetDilgOrigTxt));
    if (!natv.isEmpty()) {
      EXPECT_EQ(c.natvLines, ScriptLines(get->getIntfNatvGet(), &NiCwIfo::ICwGetNatv::iGetDilgTranTxt));
    }
    get.reset();
    // the dialogues the study page plays
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    ASSERT_EQ(0, cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi));
    NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
    std::string texts;
    for (int i = 0; i < dilg->iGetDilgCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(dilg->iGetDilgEndMs(i), dilg->iGetDilgBeginMs(i));
      EXPECT_LE(dilg->iGetDilgEndMs(i), c.measured ? len : 100);
      texts += std::string(dilg->iGetDilgTrgtTxt(i)) + "|" + dilg->iGetDilgNatvTxt(i) + ";";
    }
    EXPECT_EQ(c.dialogues, texts);
  }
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

// A real full disk while a script is written: the script that failed is the old one byte for
// byte, nothing set aside or recorded is left, and the message names the script (with its one
// extension) and says why, also when the log statements on the way touch errno.
TEST_F(ScribaToMtrlTest, FullDiskAtAScriptKeepsTheOldScript) {
  NmTest::CSmallDisk disk(2);
  if (!disk.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const QString base = QString::fromStdString(disk.Dir()) + "/Old";
  ASSERT_TRUE(QFile::copy(m_Base + ".ogg", base + ".ogg"));
  // A native subtitle of many lines: its script needs more pages than the target script.
  QByteArray natv;
  for (int i = 0; i < 400; ++i)
    natv += QByteArray::number(i + 1) + "\r\n00:00:00,500 --> 00:00:01,000\r\nA native line of some length, " +
            QByteArray::number(i) + "\r\n\r\n";
  const QString natvPath = m_Dir.path() + "/long.srt";
  WriteBytes(natvPath, natv);
  const QString full = NmUtils::SystemReason(ENOSPC);
  const QString trgtText = "\"" + base + ".mt1\" is unwritable, make sure the courseware exists! (" + full + ")";
  const QString natvText = "\"" + base + ".mn1\" is unwritable, make sure the courseware exists! (" + full + ")";
  for (const bool touching : {false, true}) {
    SCOPED_TRACE(touching ? "a log that touches errno" : "no log");
    CErrnoTouchingLog log;
    NmDbg::IDbgLog* const previous = NmDbg::g_pDbgLog.exchange(touching ? &log : nullptr);
    bool sawTrgt = false, sawNatv = false;
    for (long pages = 0; pages <= 16 && !sawNatv; ++pages) {
      SCOPED_TRACE(pages);
      WriteBytes(base + ".mt1", "old target\r\n");
      WriteBytes(base + ".mn1", "old native\r\n");
      ASSERT_TRUE(disk.LeaveFree(pages));
      QString err;
      const int r = m_Writer.iCreateMtrl2Sub(m_Trgt, "UTF-8", natvPath, "UTF-8", base, err);
      disk.Free();
      if (r == 0) break;
      EXPECT_TRUE(err.contains(full)) << err.toStdString();
      EXPECT_FALSE(err.contains(".mt1.mt1") || err.contains(".mn1.mn1")) << err.toStdString();
      if (err == trgtText) sawTrgt = true;
      if (err == natvText) sawNatv = true;
      if (!err.startsWith("\"")) {
        EXPECT_FALSE(sawTrgt) << "a later failure before the target script";
      }
      // The target script is new only once its step got through.
      if (err != natvText) {
        EXPECT_EQ(ReadBytes(base + ".mt1"), QByteArray("old target\r\n"));
      }
      EXPECT_EQ(ReadBytes(base + ".mn1"), QByteArray("old native\r\n"));
      EXPECT_EQ(QDir(QString::fromStdString(disk.Dir())).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                QStringList({".filler", "Old.mn1", "Old.mt1", "Old.ogg"}));
    }
    NmDbg::g_pDbgLog.store(previous);
    EXPECT_TRUE(sawTrgt);
    EXPECT_TRUE(sawNatv);
    if (touching) {
      EXPECT_FALSE(log.Lines().empty());
    }
  }
}

// A failed step of a run, injected at the file layer: the message gives the error of that step,
// whatever errno a log on the way or the caller left. Each rule is tried from its first call on
// until the run gets through; every failure it gives on the way is checked.
TEST_F(ScribaToMtrlTest, FailedStepGivesItsOwnReason) {
  struct SCase {
    const char* rule;  // %1: N
    int err;
  };
  const SCase cases[] = {
      {"write:%1:enospc", ENOSPC},  // the creators' scripts and the save of the pairings
      {"rename:%1:eio", EIO},
      {"sync:%1:eio", EIO},
      {"read:%1+:eio:cw.mt1", EIO},  // the load before the pairings are confirmed
  };
  CErrnoTouchingLog log;
  NmDbg::IDbgLog* const previous = NmDbg::g_pDbgLog.exchange(&log);
  for (const SCase& c : cases) {
    int failures = 0;
    bool through = false;
    for (int n = 1; n <= 40 && !through; ++n) {
      const QString rule = QString(c.rule).arg(n);
      SCOPED_TRACE(rule.toStdString());
      WriteBytes(m_Base + ".mt1", "old target\r\n");
      WriteBytes(m_Base + ".mn1", "old native\r\n");
      QString err;
      setenv("TELLIMOR_FS_FAULT", rule.toUtf8().constData(), 1);
      errno = EDOM;
      const int r = Run(m_Trgt, m_Natv, err);
      unsetenv("TELLIMOR_FS_FAULT");
      if (r == 0) {
        through = true;
        break;
      }
      ++failures;
      EXPECT_TRUE(err.contains(NmUtils::SystemReason(c.err))) << err.toStdString();
      EXPECT_FALSE(err.contains(NmUtils::SystemReason(ENOTTY)) || err.contains(NmUtils::SystemReason(EDOM)))
          << err.toStdString();
    }
    EXPECT_TRUE(through) << c.rule;
    EXPECT_GT(failures, 0) << c.rule;
  }
  NmDbg::g_pDbgLog.store(previous);
}

}  // namespace

