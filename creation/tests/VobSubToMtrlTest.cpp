// The VobSub writer on a pair built here, through the real vobsub.so, data and audio libraries.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CVobSubToMtrl.h"
#include "creation/tests/VobSubTestPair.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"
#include "shell/TVobSubLoader.h"

using NiDll::NiVobSubDll::CVobSubLoaderDllWrapper;
using NiDll::NiVobSubDll::IVobSubLoader;
using NmCwCreate::NsSub2Mtrl::CVobSubToMtrl;

namespace {

std::wstring W(const QString& s) { return s.toStdWString(); }
// The folder from the build, given as a string literal; SetUpTestSuite makes the paths of all
// three libraries from it.
const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);

// A failed ASSERT returns from this helper alone and marks the test as failed, but the calling
// test goes on. ASSERT also needs a void function, so nothing can be returned here.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that is missing or cannot be opened reads as empty. Compared with a non-empty text, a
// script that has gone therefore fails the test just as a changed one does.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The real loader with faults put in: a refused selection, or one picture's packet broken.
class CFaultyLoader : public IVobSubLoader {
 public:
  // kTimes: picture `at` begins at 20 s, the first ends before it begins, the last (when not
  // `at`) at 30 s.
  enum EnFault { kNone, kRefuseSelect, kDataPastEnd, kNoBytes, kTimes };
  // Takes over `real` and deletes it in the destructor. `at` is an index within whichever stream
  // is selected, so with both streams written the fault strikes once in each; kRefuseSelect does
  // not look at it.
  CFaultyLoader(IVobSubLoader* real, EnFault fault, int at = 1) : m_Real(real), m_Fault(fault), m_At(at) {}
  int iLoad(const wchar_t* p) override { return m_Real->iLoad(p); }
  int iClear() override { return m_Real->iClear(); }
  int iGetLangIndxCount() override { return m_Real->iGetLangIndxCount(); }
  int iGetLangIndxInfo(int i, char* c, int cl, wchar_t* n, int nl) override {
    return m_Real->iGetLangIndxInfo(i, c, cl, n, nl);
  }
  const unsigned int* iGetPalette() override { return m_Real->iGetPalette(); }
  int iGetCustomColors(bool* c, const unsigned int** p) override { return m_Real->iGetCustomColors(c, p); }
  // A refusal never reaches the real loader, so its own selection stays as it was. Every stream is
  // refused, and only a run that selects none gets through.
  int iSetLangIndx(int i) override {
    return m_Fault == kRefuseSelect ? int(NiDll::NiVobSubDll::kVobSubErr_Unknown) : m_Real->iSetLangIndx(i);
  }
  int iGetLangIndx() override { return m_Real->iGetLangIndx(); }
  int iGetDilgCount() override { return m_Real->iGetDilgCount(); }
  int iGetDilgImage(int i, int* l, int* t, int* r, int* b, const unsigned int** p) override {
    return m_Real->iGetDilgImage(i, l, t, r, b, p);
  }
  int iGetDilgBeginMs(int i) override {
    return m_Fault == kTimes && i == m_At ? 20000 : m_Real->iGetDilgBeginMs(i);
  }
  // With `at` 1, the first picture of "en" begins at 1000 and ends at 500, and the last, index 2,
  // ends at 30000. In "ru" index 1 is both the last and `at`, so it keeps its real end and only
  // its begin moves to 20000.
  int iGetDilgEndMs(int i) override {
    if (m_Fault == kTimes && i == 0) return iGetDilgBeginMs(i) - 500;
    if (m_Fault == kTimes && i != m_At && i == iGetDilgCount() - 1) return 30000;
    return m_Real->iGetDilgEndMs(i);
  }
  // The real call fills the outputs first and the fault then overwrites one of them, while the
  // result stays that of the real loader. kDataPastEnd puts the data length one byte beyond the
  // packet length; kNoBytes keeps both lengths but takes the pointer away.
  int iGetDilgPacket(int i, const unsigned char** d, int* pl, int* dl) override {
    const int r = m_Real->iGetDilgPacket(i, d, pl, dl);
    if (i == m_At && m_Fault == kDataPastEnd) *dl = *pl + 1;
    if (i == m_At && m_Fault == kNoBytes) *d = nullptr;
    return r;
  }
  ~CFaultyLoader() override { delete m_Real; }

 private:
  IVobSubLoader* m_Real;
  EnFault m_Fault;
  int m_At;
};

// What Script read back from disk. A count of -1 means that the script could not be loaded or that
// there is no native one, which keeps it apart from the 0 of a blank script.
struct SScript {
  int count = -1;
  std::string lang;
  bool hdr = false;
  // Both stay empty unless the script reports a header.
  QByteArray palette, colours;
};

// Each test gets a folder of its own with cw.ogg, 12 s long, and the pair film.idx and film.sub.
// The options and library paths are set once and shared by all the tests, so a test that changed
// them would affect those after it.
class VobSubToMtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    // Static, so that the folder with the option file outlives this function and is removed only
    // when the program ends.
    static QTemporaryDir optionDir;
    ASSERT_EQ(NmOption::InitializeOption((optionDir.path() + "/CfgApp").toUtf8().constData()), 0);
    // Neither matches a stream: the streams' own codes must win.
    g_pOption->iSetText("Lang/Target Language", "fr");
    g_pOption->iSetText("Lang/Native Language", "it");
    SetCwIfoDllPaths(L"", W(kApp + "/Norvel.dll").c_str(), nullptr);
    CVobSubLoaderDllWrapper::SetDll(W(kApp + "/vobsub.dll").c_str());
    ASSERT_EQ(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true), 0);
  }

  void SetUp() override {
    ASSERT_TRUE(m_Dir.isValid());
    m_Base = m_Dir.path() + "/cw";
    m_Pair = m_Dir.path() + "/film";
    // The length of 12 s matters: the times of kTimes, 20 s and 30 s, lie beyond it, while the
    // pictures of the pair begin at 8 s at the latest.
    ASSERT_TRUE(NmTestMedia::RunQuiet("sox -n -r 22050 -c 1 " + NmTestMedia::ShellQuote((m_Base + ".ogg").toStdString()) +
                                      " synth 12 sine 440"));
    // The last argument adds stream 2, "de", which has a header in the index but no pictures.
    ASSERT_TRUE(VobSubCreationTest::WritePair(m_Pair.toStdString(), m_Built, true));
  }

  // The -100 keeps a loader that could not be created apart from the -1 that the failure tests
  // expect of iMakeMtrl1Sub. Tests with a faulty loader adopt it before they call this, and they
  // rely on iCreateSubLoader leaving the adopted one in place.
  int Run(CVobSubToMtrl& writer, int trgt, int natv, QString& err) {
    if (writer.iCreateSubLoader() != 0) return -100;
    writer.iSetAudioSuffix("ogg");
    return writer.iMakeMtrl1Sub(m_Pair, trgt, natv, m_Base, err);
  }

  // Loads the script from disk anew on each call, so it shows what the writer left in the files
  // and not what it holds in memory.
  SScript Script(bool target) {
    SScript s;
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    if (get->iLoadFromDirBaseName(W(m_Base).c_str()) != 0) return s;
    const uint8_t *pal = nullptr, *col = nullptr;
    // Starts as true so that the check at the end passes only if iGetVobSubHdr has set it to
    // false; the index of the pair says that custom colours are off. This holds for a blank script
    // too.
    bool custom = true;
    if (target) {
      NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
      s.count = t->iGetDilgCount();
      s.lang = t->iGetLang();
      t->iGetVobSubHdr(&s.hdr, &pal, &custom, &col);
    } else {
      if (!get->iGetNatvExist()) return s;
      NiCwIfo::ICwGetNatv* n = get->getIntfNatvGet();
      s.count = n->iGetDilgCount();
      s.lang = n->iGetLang();
      n->iGetVobSubHdr(&s.hdr, &pal, &custom, &col);
    }
    // The palette is 16 entries of 4 bytes, 64 in all, and the colours are 4 entries, 16 bytes.
    // QByteArray copies them, which is needed because `get` is destroyed on return.
    if (s.hdr && pal) s.palette = QByteArray(reinterpret_cast<const char*>(pal), 64);
    if (s.hdr && col) s.colours = QByteArray(reinterpret_cast<const char*>(col), 16);
    EXPECT_FALSE(custom);
    return s;
  }

  // Puts each colour down lowest byte first, whatever the byte order of the machine: 0x00112233
  // becomes 33 22 11 00. Sixteen colours give the 64 bytes that Script copies out.
  static QByteArray ExpectedPalette() {
    QByteArray b;
    for (int i = 0; i < 16; ++i) {
      const uint32_t c = VobSubTest::PaletteColour(i);
      for (int k = 0; k < 4; ++k) b.append(char(c >> (8 * k)));
    }
    return b;
  }

  QTemporaryDir m_Dir;
  // Both are paths without a suffix; the tests add .mt1, .mn1 or .ogg to the first, and WritePair
  // adds .idx and .sub to the second.
  QString m_Base, m_Pair;
  // The packets as they went into the .sub, in time order for each stream. WritePair fills it
  // anew, so it matches the pair written last.
  VobSubCreationTest::SPair m_Built;
  NmTest::CScriptedPrompt m_Prompt;
};

// Stream 0 goes to the target script and stream 1 to the native one. The planted .mt1 is not a
// real script, so the load further down also proves that it was replaced.
TEST_F(VobSubToMtrlTest, WritesEveryPictureWithItsPacketTimesAndPalettes) {
  WriteBytes(m_Base + ".mt1", "earlier target script");
  CVobSubToMtrl writer;
  QString err;
  ASSERT_EQ(0, Run(writer, 0, 1, err)) << err.toStdString();
  EXPECT_TRUE(err.isEmpty());
  // the earlier script went with the success: nothing set aside is left
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));

  // The times as a loader of its own reports them.
  std::unique_ptr<IVobSubLoader> ref(CVobSubLoaderDllWrapper::NewVobSubLoader());
  ASSERT_TRUE(ref);
  ASSERT_EQ(0, ref->iLoad(W(m_Pair).c_str()));

  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  ASSERT_TRUE(get->iGetNatvExist());
  struct SSide {
    const char* lang;
    int stream;
    const std::vector<VobSubCreationTest::SPairPicture>* built;
  };
  for (const SSide side : {SSide{"en", 0, &m_Built.en}, SSide{"ru", 1, &m_Built.ru}}) {
    SCOPED_TRACE(side.lang);
    const bool target = side.stream == 0;
    NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
    NiCwIfo::ICwGetNatv* n = get->getIntfNatvGet();
    // The reference loader reports times for the selected stream only, so it has to be switched
    // before the loop reads them.
    ASSERT_EQ(0, ref->iSetLangIndx(side.stream));
    const int count = target ? t->iGetDilgCount() : n->iGetDilgCount();
    ASSERT_EQ(int(side.built->size()), count);
    EXPECT_STREQ(side.lang, target ? t->iGetLang() : n->iGetLang());
    for (int i = 0; i < count; ++i) {
      const int begin = target ? t->iGetDilgBeginMs(i) : n->iGetDilgBeginMs(i);
      const int end = target ? t->iGetDilgEndMs(i) : n->iGetDilgEndMs(i);
      EXPECT_EQ(ref->iGetDilgBeginMs(i), begin) << i;
      EXPECT_EQ(ref->iGetDilgEndMs(i), end) << i;
      bool exists = false;
      const uint8_t* bytes = nullptr;
      int packetLen = 0, dataLen = 0;
      if (target)
        t->iGetVobSubPacket(i, &exists, &bytes, &packetLen, &dataLen);
      else
        n->iGetVobSubPacket(i, &exists, &bytes, &packetLen, &dataLen);
      ASSERT_TRUE(exists && bytes) << i;
      const auto& want = (*side.built)[size_t(i)];
      // Comparing as QByteArray checks the length along with the bytes, so a packet cut short or
      // padded fails as well.
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(want.packet.data()), int(want.packet.size())),
                QByteArray(reinterpret_cast<const char*>(bytes), packetLen))
          << i;
      EXPECT_EQ(want.dataLen, dataLen) << i;
    }
  }
  // The reference loader comes from the same library that the writer uses, so both could be wrong
  // in the same way. These two figures are tied to the index itself, which lists "en" at 1000,
  // 4000 and 8000 ms.
  EXPECT_EQ(1000, get->getIntfTrgtGet()->iGetDilgBeginMs(0));
  EXPECT_EQ(8000, get->getIntfTrgtGet()->iGetDilgBeginMs(2));
  get.reset();
  for (bool target : {true, false}) {
    const SScript s = Script(target);
    EXPECT_TRUE(s.hdr) << target;
    EXPECT_EQ(ExpectedPalette(), s.palette) << target;
  }
  EXPECT_TRUE(m_Prompt.Calls().empty());
}

// Pictures listed out of time order in the index: both scripts hold them in time order, each
// with its own packet, and the native pictures are paired with the target ones by time.
TEST_F(VobSubToMtrlTest, PicturesOutOfOrderAreWrittenInTimeOrder) {
  // Replaces the pair from SetUp, this time without the empty stream. The index lists "en" as
  // 8000, 1000, 4000, but m_Built keeps its time order, so entry i is still the packet expected
  // for dialogue i.
  ASSERT_TRUE(VobSubCreationTest::WritePair(m_Pair.toStdString(), m_Built, false, true));
  CVobSubToMtrl writer;
  QString err;
  ASSERT_EQ(0, Run(writer, 0, 1, err)) << err.toStdString();
  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  ASSERT_TRUE(get->iGetNatvExist());
  NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
  NiCwIfo::ICwGetNatv* n = get->getIntfNatvGet();
  struct SSide {
    const char* lang;
    std::vector<int> begins;
    const std::vector<VobSubCreationTest::SPairPicture>* built;
  };
  for (const SSide& side : {SSide{"en", {1000, 4000, 8000}, &m_Built.en}, SSide{"ru", {1500, 6000}, &m_Built.ru}}) {
    SCOPED_TRACE(side.lang);
    // The side is told by the address of its vector, which works because `built` points into
    // m_Built and not at a copy.
    const bool target = side.built == &m_Built.en;
    const int count = target ? t->iGetDilgCount() : n->iGetDilgCount();
    ASSERT_EQ(int(side.begins.size()), count);
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(side.begins[size_t(i)], target ? t->iGetDilgBeginMs(i) : n->iGetDilgBeginMs(i));
      bool exists = false;
      const uint8_t* bytes = nullptr;
      int packetLen = 0, dataLen = 0;
      if (target)
        t->iGetVobSubPacket(i, &exists, &bytes, &packetLen, &dataLen);
      else
        n->iGetVobSubPacket(i, &exists, &bytes, &packetLen, &dataLen);
      ASSERT_TRUE(exists && bytes);
      const auto& want = (*side.built)[size_t(i)];
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(want.packet.data()), int(want.packet.size())),
                QByteArray(reinterpret_cast<const char*>(bytes), packetLen));
    }
  }
  get.reset();
  // The joint list of dialogues is read through ICwIfo, which takes in both scripts. Its begin
  // times must not fall from one dialogue to the next; equal ones are allowed.
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  ASSERT_EQ(0, cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi));
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  for (int i = 0; i + 1 < dilg->iGetDilgCount(); ++i)
    EXPECT_LE(dilg->iGetDilgBeginMs(i), dilg->iGetDilgBeginMs(i + 1)) << i;
}

// Every index outside the streams, and a stream without pictures, counts as none: a blank target
// script, and no native script.
TEST_F(VobSubToMtrlTest, MissingOrEmptyStreamsGiveABlankTargetAndNoNative) {
  // "--" is the language when the index names no stream. Stream 2 exists, so its "de" reaches the
  // script although the count is 0. In the last case the target is a full "ru" and only the native
  // side is empty.
  struct SCase {
    int trgt, natv;
    const char* lang;
  } cases[] = {{3, 3, "--"}, {-2, -2, "--"}, {-1, 99, "--"}, {2, 2, "de"}, {1, 2, "ru"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.trgt) + " " + std::to_string(c.natv));
    // Both scripts are removed before each case, so a leftover from the case before cannot pass
    // for a result of this one.
    QFile::remove(m_Base + ".mt1");
    QFile::remove(m_Base + ".mn1");
    CVobSubToMtrl writer;
    QString err;
    ASSERT_EQ(0, Run(writer, c.trgt, c.natv, err)) << err.toStdString();
    const SScript t = Script(true);
    EXPECT_EQ(c.trgt == 1 ? 2 : 0, t.count);
    EXPECT_EQ(c.lang, t.lang);
    // The data library keeps the palettes only in a script that holds a picture.
    EXPECT_EQ(c.trgt == 1, t.hdr);
    if (t.hdr) {
      EXPECT_EQ(ExpectedPalette(), t.palette);
    }
    EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1"));
  }
}

// With target 0 the first selection is refused before anything is written. With target -1 there is
// no target stream to select, so a blank target is written and the refusal comes at native stream
// 1.
TEST_F(VobSubToMtrlTest, RefusedSelectionFailsAndKeepsTheOldScripts) {
  WriteBytes(m_Base + ".mt1", "earlier target script");
  WriteBytes(m_Base + ".mn1", "earlier native script");
  for (int trgt : {0, -1}) {
    SCOPED_TRACE(trgt);
    CVobSubToMtrl writer;
    // The test never deletes this loader; it is handed to the writer, and it deletes the real one
    // inside it.
    writer.AdoptSubLoader(new CFaultyLoader(CVobSubLoaderDllWrapper::NewVobSubLoader(), CFaultyLoader::kRefuseSelect));
    QString err;
    EXPECT_EQ(-1, Run(writer, trgt, 1, err));
    EXPECT_EQ(NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(NiDll::NiVobSubDll::kVobSubErr_Unknown, m_Pair), err);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(ReadBytes(m_Base + ".mn1"), QByteArray("earlier native script"));
    EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1.old"));
    // Only the first run leaves the old target in place, since the second replaces it with a blank
    // one. The native script must survive both.
    if (trgt == 0) {
      EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
      EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));
    }
  }
  // The first run refused its target; the second wrote a blank target and refused the native,
  // and left nothing set aside.
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));
  // The planted .mn1 is plain text and not a script, so it goes before the load by base name. A
  // count of 0 then proves that the blank target was loaded, as a failed load would give -1.
  QFile::remove(m_Base + ".mn1");
  EXPECT_EQ(0, Script(true).count);
}

// Only the packet of picture 1 is broken. Its dialogue must stay in the script with its begin of
// 4000 ms, and its neighbours must keep their pictures.
TEST_F(VobSubToMtrlTest, BrokenPacketsLeaveTheirDialoguesWithoutPicture) {
  for (auto fault : {CFaultyLoader::kDataPastEnd, CFaultyLoader::kNoBytes}) {
    SCOPED_TRACE(int(fault));
    CVobSubToMtrl writer;
    writer.AdoptSubLoader(new CFaultyLoader(CVobSubLoaderDllWrapper::NewVobSubLoader(), fault, 1));
    QString err;
    ASSERT_EQ(0, Run(writer, 0, -1, err)) << err.toStdString();
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
    NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
    ASSERT_EQ(3, t->iGetDilgCount());
    for (int i = 0; i < 3; ++i) {
      // Starts as true, so the false expected for picture 1 has to come from the call.
      bool exists = true;
      const uint8_t* bytes = nullptr;
      int packetLen = 0, dataLen = 0;
      t->iGetVobSubPacket(i, &exists, &bytes, &packetLen, &dataLen);
      EXPECT_EQ(i != 1, exists) << i;
      EXPECT_EQ(4000, t->iGetDilgBeginMs(1));
    }
  }
}

// The loader's text comes back for the page to show; the writer, run off the GUI thread as the
// page runs it, asks no box.
// Over audio of 12 s: a picture that begins past its end is left out and noted per stream, one
// that runs past it ends at it, one that ends before it begins lasts 100 ms.
TEST_F(VobSubToMtrlTest, PicturesPastTheEndOfTheAudioAreLeftOutAndNoted) {
  CVobSubToMtrl writer;
  writer.AdoptSubLoader(new CFaultyLoader(CVobSubLoaderDllWrapper::NewVobSubLoader(), CFaultyLoader::kTimes, 1));
  QString err;
  ASSERT_EQ(0, Run(writer, 0, 1, err)) << err.toStdString();
  // Picture 1 of each stream begins at 20000 ms, past the 12 s of audio, which gives one note per
  // stream, the target's first.
  EXPECT_EQ(QStringList({"\"" + m_Pair + ".idx, stream 0\": 1 line lies past the end of the recording.",
                         "\"" + m_Pair + ".idx, stream 1\": 1 line lies past the end of the recording."})
                .join('|')
                .toStdString(),
            writer.iTakeNotes().join('|').toStdString());
  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  ASSERT_EQ(0, get->iLoadFromDirBaseName(W(m_Base).c_str()));
  NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
  const int len = t->iGetAuLenMs();
  // The length of the encoded audio need not be exactly 12000 ms, so the end of the cut picture is
  // compared below with the length read here.
  ASSERT_NEAR(len, 12000, 50);
  ASSERT_EQ(2, t->iGetDilgCount());
  EXPECT_EQ(1000, t->iGetDilgBeginMs(0));
  // The loader gives this picture an end of 500 ms, before its begin of 1000, so it gets 100 ms
  // and ends at 1100. The first native one begins at 1500 and ends at 1600 in the same way.
  EXPECT_EQ(1100, t->iGetDilgEndMs(0));
  EXPECT_EQ(8000, t->iGetDilgBeginMs(1));
  EXPECT_EQ(len, t->iGetDilgEndMs(1));
  ASSERT_TRUE(get->iGetNatvExist());
  NiCwIfo::ICwGetNatv* n = get->getIntfNatvGet();
  ASSERT_EQ(1, n->iGetDilgCount());
  EXPECT_EQ(1500, n->iGetDilgBeginMs(0));
  EXPECT_EQ(1600, n->iGetDilgEndMs(0));
}

TEST_F(VobSubToMtrlTest, UnreadablePairShowsTheLoaderTextAndWritesNothing) {
  WriteBytes(m_Base + ".mt1", "earlier target script");
  CVobSubToMtrl writer;
  ASSERT_EQ(0, writer.iCreateSubLoader());
  QString err;
  // Starts as 0 so that the -1 checked below can only come from the call in the thread.
  int r = 0;
  NmTest::CScopedRecordingLog log;
  // The join comes at once, so `r` and `err` are complete before they are read and the references
  // to them stay valid for as long as the thread runs.
  std::thread([&] { r = writer.iMakeMtrl1Sub(m_Dir.path() + "/absent", 0, 1, m_Base, err); }).join();
  EXPECT_EQ(0, log->Count(NmDbg::kDbgLvl_Wrn, "asked off the GUI thread"));
  EXPECT_EQ(-1, r);
  EXPECT_EQ(NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(NiDll::NiVobSubDll::kVobSubErr_OpenIdx, QString()), err);
  EXPECT_FALSE(err.isEmpty());
  EXPECT_TRUE(m_Prompt.Calls().empty());
  EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mt1.old"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1"));
}

TEST_F(VobSubToMtrlTest, UnwritableFolderFailsAndKeepsTheOldScript) {
  // Mode bits do not hold root back. The test therefore needs either a child that can become
  // another user or a user for whom the modes count, and is skipped when it has neither.
  const bool asNobody = NmTestPriv::CanDropToNobody();
  if (!asNobody && !NmTestPriv::ModesBind()) GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  WriteBytes(m_Base + ".mt1", "earlier target script");
  CVobSubToMtrl writer;
  ASSERT_EQ(0, writer.iCreateSubLoader());
  writer.iSetAudioSuffix("ogg");
  // The folder is root's, written by a child without root, or this user's own of mode 0555.
  ASSERT_EQ(0, chmod(m_Dir.path().toUtf8().constData(), asNobody ? 0755 : 0555));
  std::string why;
  const pid_t child = NmTestChild::ForkAlone(&why);
  ASSERT_GE(child, 0) << why;
  if (child == 0) {
    // The group is changed first, because a process that has given up root may no longer change
    // it. Exit code 2 marks a failed switch and so keeps it apart from a wrong result of the
    // writer, which gives 1.
    if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    QString childErr;
    const int r = writer.iMakeMtrl1Sub(m_Pair, 0, 1, m_Base, childErr);
    // _exit runs no destructors, so the child does not remove the temporary folder that the parent
    // still has to check, and it does not go on with the test run.
    _exit(r == -1 && !childErr.isEmpty() ? 0 : 1);
  }
  const int code = NmTestChild::ExitCodeOf(child, 120, "the write into a read-only folder", &why);
  // The mode is put back before the checks, whatever the child returned, because QTemporaryDir
  // cannot delete the files in a folder without write permission.
  chmod(m_Dir.path().toUtf8().constData(), 0755);
  EXPECT_EQ(0, code) << why;
  EXPECT_EQ(ReadBytes(m_Base + ".mt1"), QByteArray("earlier target script"));
  EXPECT_FALSE(QFileInfo::exists(m_Base + ".mn1"));
}

}  // namespace
