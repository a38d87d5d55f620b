// The courseware translator over real courseware of the built Norvel.so and a local service: when
// a run starts, its batches, what is saved, and that every courseware call stays on the calling
// thread (recorded through pass-through courseware).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/LangTable.h"
#include "base/tests/RecordingLog.h"
#include "platform/PlatformText.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/tests/RecordingCwIfo.h"
#include "translator/CICwTranslator.h"
#include "translator/ITranslator.h"
#include "translator/SupportedLang.h"
#include "translator/tests/LocalService.h"

using NmTransTest::CLocalService;
using NmTransTest::SSeenRequest;

namespace {

std::wstring W(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

class CwTranslate : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cwtrans-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    base = dir + "/cw";
    NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(),
                                                      nullptr);
    NmTransTest::ConfigureService(service.BaseUrl());
    service.SetHandler([](QTcpSocket* s, const SSeenRequest& r) { CLocalService::Answer(s, 200, CLocalService::GoodReply(r.q)); });
    translator.reset(new NmTranslator::CICwTranslator(nullptr, [this] {
      copy = new NmTestCw::CRecordingCwIfo(NewCwIfo(), true);
      return copy;
    }));
    QObject::connect(translator.get(), &NmTranslator::CICwTranslator::sigDilgTransed,
                     [this](int b, int e) { ranges.push_back({b, e}); });
    QObject::connect(translator.get(), &NmTranslator::CICwTranslator::sigCwTranslated, [this] { ++done; });
  }
  void TearDown() override {
    translator.reset();
    given.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  // n dialogues "line i"; those in `translated` get a native text.
  void Make(int n, const std::vector<int>& translated, const char* trgt = "en", const char* natv = "de") {
    std::vector<std::string> t, nat(n);
    for (int i = 0; i < n; ++i) t.push_back("line " + std::to_string(i));
    for (int i : translated) nat[i] = "Zeile " + std::to_string(i);
    ASSERT_EQ(NmTestCw::MakeTextCw(W(base), t, nat, trgt, natv), "");
  }
  // The courseware as the study page holds it, behind a recorder.
  void Open(EnCwLoadMode mode = kCwLoad_Lrn) {
    NiCwIfo::ICwIfo* cw = NewCwIfo();
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), mode), 0);
    given.reset(new NmTestCw::CRecordingCwIfo(cw, true));
  }
  std::unique_ptr<NiCwIfo::ICwIfo> Fresh() {
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    EXPECT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    return cw;
  }
  QByteArray Files() {
    QByteArray all;
    for (const char* ext : {".mt1", ".mn1", ".mh1"}) {
      QFile f(QString::fromStdString(base + ext));
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ext;
      all += f.readAll() + "|";
    }
    return all;
  }
  // A run aborted ms after its start: how long it lasted after the abort (a large number when
  // it ended before it).
  qint64 RunAbortedAfter(int ms) {
    QElapsedTimer clock;
    qint64 abortedAt = -1;
    QTimer timer;  // goes with this call, also when the run ends first
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      abortedAt = clock.elapsed();
      translator->iAbort();
    });
    timer.start(ms);
    clock.start();
    EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
    EXPECT_GE(abortedAt, 0) << "the run ended before the abort";
    return abortedAt < 0 ? std::numeric_limits<qint64>::max() : clock.elapsed() - abortedAt;
  }
  void ExpectAllCallsHere() {
    const std::thread::id here = std::this_thread::get_id();
    for (NmTestCw::CRecordingCwIfo* rec : {given.get(), copy}) {
      if (!rec) continue;
      for (const NmTestCw::SCwCall& c : rec->CallsNotOn(here)) ADD_FAILURE() << c.ifc << "::" << c.name << " off the calling thread";
      for (const NmTestCw::SCwCall& c : rec->Calls()) EXPECT_EQ(c.qthread, QThread::currentThread()) << c.name;
    }
  }

  NmTransTest::SAppFirst app;
  NmTest::CScopedRecordingLog log;
  CLocalService service;
  std::string dir, base;
  std::unique_ptr<NmTestCw::CRecordingCwIfo> given;
  NmTestCw::CRecordingCwIfo* copy = nullptr;
  std::unique_ptr<NmTranslator::CICwTranslator> translator;
  std::vector<std::pair<int, int>> ranges;
  int done = 0;
};

TEST_F(CwTranslate, TwentyFiveInThreeBatchesSavedOnceOnTheCallingThread) {
  Make(25, {});
  Open();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 9}, {9, 19}, {19, 24}}));
  EXPECT_EQ(service.Seen().size(), 3);
  EXPECT_EQ(done, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Count("iUpdateToFiles"), 1);
  EXPECT_EQ(copy->Count("iSetDilgNatvTxt"), 25);
  EXPECT_EQ(copy->Count("iClearUndoRedoList"), 1);
  EXPECT_EQ(given->Count("iUpdateToFiles"), 0);
  ExpectAllCallsHere();
  std::unique_ptr<NiCwIfo::ICwIfo> fresh = Fresh();
  ASSERT_EQ(fresh->getIntfDilg()->iGetDilgCount(), 25);
  for (int i = 0; i < 25; ++i)
    EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(i), ("LINE " + std::to_string(i)).c_str()) << i;
  // the courseware that was handed in is not changed in memory
  EXPECT_STREQ(given->Real()->getIntfDilg()->iGetDilgNatvTxt(0), "");
}

TEST_F(CwTranslate, ACoursewareOpenForEditingIsLeftToItsEditor) {
  Make(3, {0});
  Open(kCwLoad_Modi);
  const QByteArray before = Files();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(service.Seen().isEmpty());
  EXPECT_EQ(given->Count("iSetDilgNatvTxt"), 0);
  EXPECT_EQ(given->Count("iUpdateToFiles"), 0);
  EXPECT_STREQ(given->Real()->getIntfDilg()->iGetDilgNatvTxt(1), "");
  EXPECT_EQ(Files(), before);
  ExpectAllCallsHere();
}

TEST_F(CwTranslate, WhenARunStarts) {
  const struct {
    const char* name;
    int count;
    std::vector<int> translated;
    bool runs;
  } cases[] = {
      {"2 of 3", 3, {0}, true},
      {"1 of 3", 3, {0, 1}, false},
      {"first 20 of 100", 100, [] { std::vector<int> v; for (int i = 20; i < 100; ++i) v.push_back(i); return v; }(), true},
      {"19 of first 21 of 100", 100, [] { std::vector<int> v{3, 8}; for (int i = 21; i < 100; ++i) v.push_back(i); return v; }(), false},
      {"all translated", 4, {0, 1, 2, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.count, c.translated);
    Open();
    const QByteArray before = Files();
    const int seen = service.Seen().size();
    done = 0;
    // what the study page asks before it asks the learner for the native language
    EXPECT_EQ(translator->iHasTextToTranslate(given.get()), c.runs);
    EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
    EXPECT_EQ(service.Seen().size() > seen, c.runs);
    EXPECT_EQ(done, c.runs ? 1 : 0);
    if (!c.runs) {
      EXPECT_EQ(Files(), before);
    }
  }
}

// Only a courseware whose run would fill native texts needs the learner's native language: not
// one whose own languages the service cannot translate, nor one open for editing; one without a
// native script (or without its language) does.
TEST_F(CwTranslate, WhetherTheNativeLanguageIsNeeded) {
  const struct {
    const char* name;
    const char* trgt;
    const char* natv;
    EnCwLoadMode mode;
    bool dropNative;
    bool needed;
  } cases[] = {
      {"languages set", "en", "de", kCwLoad_Lrn, false, true},
      {"no native language", "en", "--", kCwLoad_Lrn, false, true},
      {"no native script", "en", "de", kCwLoad_Lrn, true, true},
      {"target language not set", "--", "de", kCwLoad_Lrn, false, false},
      {"native language not translated", "en", "jv", kCwLoad_Lrn, false, false},
      {"open for editing", "en", "de", kCwLoad_Modi, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(3, {}, c.trgt, c.natv);
    if (c.dropNative) {
      ASSERT_TRUE(QFile::remove(QString::fromStdString(base + ".mn1")));
    }
    Open(c.mode);
    EXPECT_EQ(translator->iHasTextToTranslate(given.get()), c.needed);
  }
  EXPECT_TRUE(service.Seen().isEmpty());
  EXPECT_FALSE(translator->iHasTextToTranslate(nullptr));
  ExpectAllCallsHere();
}

TEST_F(CwTranslate, LanguagesAndTheCallersCode) {
  Make(3, {}, "--", "de");
  Open();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), NmTranslator::kErrTransNotReady);
  Make(3, {}, "en", "jv");
  Open();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), NmTranslator::kErrTransNotReady);
  EXPECT_TRUE(service.Seen().isEmpty());
  Make(3, {}, "en", "--");
  Open();
  EXPECT_EQ(translator->iTranslateCw(given.get(), ""), NmTranslator::kErrTransNotReady);
  EXPECT_EQ(translator->iTranslateCw(given.get(), "fr"), 0);
  ASSERT_EQ(service.Seen().size(), 1);
  EXPECT_TRUE(service.Seen()[0].line.contains("&sl=en&tl=fr&"));
  EXPECT_STREQ(Fresh()->getIntfNatv()->iGetLang(), "fr");
  ExpectAllCallsHere();
}

// Every code of the program's language list, as the courseware's language and as the learner's,
// against a service that knows only the table's codes: what the table has is filled, the rest is
// refused before anything is sent.
TEST_F(CwTranslate, EveryLanguageOfTheProgramsListThatTheTableHasIsFilled) {
  const NmTranslator::CSupportedLang langs;
  QStringList known;
  for (const TransLangRow& row : langs.Rows()) known << row.code;
  service.SetHandler([known](QTcpSocket* s, const SSeenRequest& r) {
    const QUrlQuery query(QUrl(QString::fromLatin1(r.line.split(' ').value(1))));
    const bool ok = known.contains(query.queryItemValue("sl")) && known.contains(query.queryItemValue("tl"));
    CLocalService::Answer(s, ok ? 200 : 400, ok ? CLocalService::GoodReply(r.q) : QByteArray("unknown language"));
  });
  using NmAppBase::NmLang::CLangCodeTable;
  const int count = CLangCodeTable::Count(CLangCodeTable::kLevelOther);
  int filled = 0;
  QStringList filledCodes;
  for (int i = 0; i < count; ++i) {
    std::string code;
    CLangCodeTable::GetAt(CLangCodeTable::kLevelOther, i, &code, nullptr);
    if (code == "--" || code == "en") continue;
    const bool known = langs.IsSupported(code.c_str());
    for (const bool asTarget : {true, false}) {
      SCOPED_TRACE(code + (asTarget ? " as the courseware's language" : " as the learner's"));
      Make(3, {}, asTarget ? code.c_str() : "en", asTarget ? "en" : code.c_str());
      Open();
      const int seen = service.Seen().size();
      EXPECT_EQ(translator->iTranslateCw(given.get(), "en"), known ? 0 : NmTranslator::kErrTransNotReady);
      if (!known) {
        EXPECT_EQ(service.Seen().size(), seen);
        continue;
      }
      ASSERT_EQ(service.Seen().size(), seen + 1);
      EXPECT_STREQ(Fresh()->getIntfDilg()->iGetDilgNatvTxt(2), "LINE 2");
      ++filled;
      if (asTarget) filledCodes << QString::fromStdString(code);
    }
  }
  EXPECT_GE(filled, 2 * 60);
  // the table holds these under other codes
  for (const char* other : {"zh", "he", "nb"}) EXPECT_TRUE(filledCodes.contains(other)) << other;
}

TEST_F(CwTranslate, ACutReplyLeavesTheFilesAsTheyWere) {
  Make(3, {});
  Open();
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) {
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n[[[\"<_P_ 0 > LINE 0\"],[\"<_P_ 1 > LI");
    s->disconnectFromHost();
  });
  const QByteArray before = Files();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  // Qt's HTTP layer sends a GET once more when the connection closes before it took in any of the
  // reply (a race of its own events): the same cut reply then.
  EXPECT_GE(service.Seen().size(), 1u);
  EXPECT_LE(service.Seen().size(), 2u);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Files(), before);
  ExpectAllCallsHere();
}

TEST_F(CwTranslate, ACallFromATimerDuringARunStartsNothing) {
  Make(25, {});
  Open();
  // each answer comes late, so the timer fires inside the run
  service.SetHandler([](QTcpSocket* s, const SSeenRequest& r) {
    const QByteArray body = CLocalService::GoodReply(r.q);
    QTimer::singleShot(150, s, [s, body] { CLocalService::Answer(s, 200, body); });
  });
  int nested = -1;
  bool nestedInRun = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    nestedInRun = done == 0;
    nested = translator->iTranslateCw(given.get(), "de");
  });
  timer.start(50);
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  EXPECT_TRUE(nestedInRun);
  EXPECT_EQ(nested, 0);
  ASSERT_EQ(service.Seen().size(), 3);
  QStringList qs;
  for (const SSeenRequest& r : service.Seen()) qs << r.q;
  qs.removeDuplicates();
  EXPECT_EQ(qs.size(), 3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(copy->Count("iUpdateToFiles"), 1);
  ExpectAllCallsHere();
}

TEST_F(CwTranslate, WithoutAServiceNothingStartsAndNothingIsComplained) {
  NmTransTest::ResetOptions();
  Make(3, {});
  Open();
  const QByteArray before = Files();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log->Clear();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(console.find("not found"), std::string::npos) << console;
  for (const NmTest::SLogLine& l : log->Lines()) EXPECT_LE(l.level, NmDbg::kDbgLvl_Ifo) << l.func << ": " << l.text;
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "Translation service not configured.\n"), 1);
  EXPECT_TRUE(service.Seen().isEmpty());
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(done, 0);
}

// Each request waits at most for what is left of the run's one deadline, and the run ends at the
// first batch without a reply: a service that drips, or one that fails, ends it within the
// timeout and far less than a wait of each batch, however many lines wait.
TEST_F(CwTranslate, ARunEndsWithinItsTimeoutWhateverTheNumberOfLines) {
  const int timeoutMs = 1500;
  const struct {
    const char* name;
    int lines;
    NmTransTest::CLocalService::Handler handler;
  } cases[] = {
      {"drip 25", 25, [](QTcpSocket* s, const SSeenRequest&) { NmTransTest::DripForever(s); }},
      {"drip 120", 120, [](QTcpSocket* s, const SSeenRequest&) { NmTransTest::DripForever(s); }},
      {"silent 60", 60, [](QTcpSocket*, const SSeenRequest&) {}},
      {"hang up 60", 60, [](QTcpSocket* s, const SSeenRequest&) { s->abort(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NmTransTest::ConfigureService(service.BaseUrl(), timeoutMs);
    service.SetHandler(c.handler);
    Make(c.lines, {});
    Open();
    const QByteArray before = Files();
    const int seen = service.Seen().size();
    done = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
    EXPECT_LT(clock.elapsed(), timeoutMs + 4000);
    // one batch was sent (the access manager may send it again on a closed connection)
    QStringList batches;
    for (int i = seen; i < service.Seen().size(); ++i) batches << service.Seen()[i].q;
    batches.removeDuplicates();
    EXPECT_EQ(batches.size(), 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Files(), before);
  }
}

// A service that answers, but slowly: the batches answered before the deadline are saved, the
// rest is left for a later run.
TEST_F(CwTranslate, OneDeadlineForTheWholeRun) {
  // Two batches answer after a third of the deadline each, with room for a busy machine (under
  // the sanitizers); the third gets no answer. Its request waits for what is left of the deadline
  // (the run ends at 4.5 s), not for a timeout of its own (at 7.5 s).
  const int deadlineMs = 4500;
  NmTransTest::ConfigureService(service.BaseUrl(), deadlineMs);
  auto answered = std::make_shared<QStringList>();
  service.SetHandler([answered](QTcpSocket* s, const SSeenRequest& r) {
    if (!answered->contains(r.q) && answered->size() == 2) return;
    if (!answered->contains(r.q)) answered->append(r.q);
    const QByteArray body = CLocalService::GoodReply(r.q);
    QTimer::singleShot(deadlineMs / 3, s, [s, body] { CLocalService::Answer(s, 200, body); });
  });
  Make(60, {});
  Open();
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  EXPECT_GE(clock.elapsed(), deadlineMs * 95 / 100);
  EXPECT_LT(clock.elapsed(), deadlineMs + deadlineMs / 3);
  EXPECT_EQ(answered->size(), 2);
  EXPECT_LE(service.Seen().size(), 3);
  EXPECT_EQ(done, 1);
  std::unique_ptr<NiCwIfo::ICwIfo> fresh = Fresh();
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(0), "LINE 0");
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(19), "LINE 19");
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(20), "");
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(59), "");
}

// The drip would keep the request for the 20 s of its timeout: the abort ends it long before, and
// the request is not ended as timed out.
TEST_F(CwTranslate, AnAbortEndsTheRunAtOnceAndSavesNothing) {
  NmTransTest::ConfigureService(service.BaseUrl(), 20000);
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { NmTransTest::DripForever(s); });
  Make(30, {});
  Open();
  const QByteArray before = Files();
  EXPECT_LT(RunAbortedAfter(300), 5000);
  EXPECT_FALSE(log->Has("timed out"));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Files(), before);
  // the next run is not aborted by the last one's request
  service.SetHandler([](QTcpSocket* s, const SSeenRequest& r) { CLocalService::Answer(s, 200, CLocalService::GoodReply(r.q)); });
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  EXPECT_EQ(done, 1);
}

// What was received before an abort is saved as at the end of a run.
TEST_F(CwTranslate, AnAbortKeepsTheBatchesReceivedBeforeIt) {
  NmTransTest::ConfigureService(service.BaseUrl(), 20000);
  int answered = 0;
  service.SetHandler([&answered](QTcpSocket* s, const SSeenRequest& r) {
    if (answered++ == 0)
      CLocalService::Answer(s, 200, CLocalService::GoodReply(r.q));
    else
      NmTransTest::DripForever(s);
  });
  Make(25, {});
  Open();
  EXPECT_LT(RunAbortedAfter(500), 5000);
  EXPECT_FALSE(log->Has("timed out"));
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(done, 1);
  std::unique_ptr<NiCwIfo::ICwIfo> fresh = Fresh();
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(0), "LINE 0");
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(8), "LINE 8");
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(24), "");
}

// What the learner saved while the run lasted is in the files after it: the run fills only the
// native texts still empty, for target texts that are still the ones it translated.
TEST_F(CwTranslate, AnEditSavedDuringTheRunStays) {
  service.SetHandler([](QTcpSocket* s, const SSeenRequest& r) {
    const QByteArray body = CLocalService::GoodReply(r.q);
    QTimer::singleShot(300, s, [s, body] { CLocalService::Answer(s, 200, body); });
  });
  Make(25, {});
  Open();
  int saved = -1;
  QTimer::singleShot(100, [&] {
    std::unique_ptr<NiCwIfo::ICwIfo> editor(NewCwIfo());
    ASSERT_EQ(editor->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
    editor->getIntfModi()->iSetDilgNatvTxt(5, "Meine Zeile");
    editor->getIntfModi()->iSetDilgTrgtTxt(7, "seven changed");
    saved = editor->iUpdateToFiles();
  });
  EXPECT_EQ(translator->iTranslateCw(given.get(), "de"), 0);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(done, 1);
  std::unique_ptr<NiCwIfo::ICwIfo> fresh = Fresh();
  ASSERT_EQ(fresh->getIntfDilg()->iGetDilgCount(), 25);
  for (int i = 0; i < 25; ++i) {
    const std::string want = i == 5 ? "Meine Zeile" : i == 7 ? "" : "LINE " + std::to_string(i);
    EXPECT_EQ(std::string(fresh->getIntfDilg()->iGetDilgNatvTxt(i)), want) << i;
  }
  EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgTrgtTxt(7), "seven changed");
  ExpectAllCallsHere();
}

TEST(CwTranslatorFactory, MakesTheTranslatorUnlessOneIsPutInFront) {
  NmTransTest::EnsureAppAndOptions();
  std::unique_ptr<NiMod::NiTranslator::ICwTranslator> made(NiMod::NiTranslator::CreateCwTranslator(nullptr));
  EXPECT_NE(dynamic_cast<NmTranslator::CICwTranslator*>(made.get()), nullptr);
  auto none = [](QObject*) -> NiMod::NiTranslator::ICwTranslator* { return nullptr; };
  EXPECT_EQ(NiMod::NiTranslator::SetCwTranslatorFactory(none), nullptr);
  EXPECT_EQ(NiMod::NiTranslator::CreateCwTranslator(nullptr), nullptr);
  EXPECT_EQ(NiMod::NiTranslator::SetCwTranslatorFactory(nullptr), none);
}

}  // namespace
