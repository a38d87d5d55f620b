// The supported languages, the reply reader, the request against a local service and the batch
// translator's markers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstring>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "base/LangTable.h"
#include "base/tests/RecordingLog.h"
#include "translator/ArrayLiteral.h"
#include "translator/CITranslator.h"
#include "translator/ServiceConfig.h"
#include "translator/SupportedLang.h"
#include "translator/Translator.h"
#include "translator/tests/LocalService.h"

using NmTransTest::CLocalService;
using NmTransTest::SSeenRequest;

namespace {

// Error lines of the translator's module that hold the fragment.
int TrnErrors(NmTest::CScopedRecordingLog& log, const std::string& fragment = std::string()) {
  // An empty fragment is found in any text, so the default counts all error lines of the module.
  int n = 0;
  for (const NmTest::SLogLine& l : log->Lines())
    if (l.level == NmDbg::kDbgLvl_Err && l.module == NmDbg::kDbgMod_Trn && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

// Lines above Ifo, of any module.
int AboveIfo(NmTest::CScopedRecordingLog& log) {
  int n = 0;
  for (const NmTest::SLogLine& l : log->Lines())
    if (l.level > NmDbg::kDbgLvl_Ifo) ++n;
  return n;
}

// Qt's messages while it lives.
class CQtMessages {
 public:
  // The previous handler is saved before the list is cleared, so texts left by an earlier instance
  // do not count for this one.
  CQtMessages() : m_Previous(qInstallMessageHandler(&CQtMessages::Handle)) { Texts().clear(); }
  ~CQtMessages() { qInstallMessageHandler(m_Previous); }
  static QStringList& Texts() {
    // Static because Qt takes a plain function as handler, which has no object to store into.
    static QStringList texts;
    return texts;
  }

 private:
  static void Handle(QtMsgType, const QMessageLogContext&, const QString& text) { Texts() << text; }
  QtMessageHandler m_Previous;
};

TEST(SupportedLang, WholeCodesWithoutCase) {
  NmTranslator::CSupportedLang langs;
  // Input case does not matter, but the code sent has the table's own spelling: "ZH-cn" gives
  // "zh-CN". Three inputs are aliases for another code: "zh" gives "zh-CN", "he" gives "iw" and
  // "nb" gives "no".
  const struct {
    const char* code;
    const char* sent;
  } yes[] = {{"zh-CN", "zh-CN"}, {"ZH-cn", "zh-CN"}, {"zh-tw", "zh-TW"}, {"tl", "tl"}, {"iw", "iw"}, {"de", "de"},
             {"EN", "en"}, {"yi", "yi"}, {"zh", "zh-CN"}, {"ZH", "zh-CN"}, {"he", "iw"}, {"nb", "no"}, {"no", "no"}};
  for (const auto& c : yes) {
    EXPECT_TRUE(langs.IsSupported(c.code)) << c.code;
    EXPECT_EQ(langs.ServiceCode(c.code).toStdString(), c.sent) << c.code;
  }
  // parts of a code are no code
  for (const char* no : {"n", "cn", "h-c", "z", "e", "-", "jv", "--", "pt-BR", "zh-HK", "x", "de ", "zh-CNx", "he-IL", ""}) {
    // Both calls must agree on a refusal. The list covers fragments of real codes, a trailing
    // blank ("de "), a longer code that starts with a valid one ("zh-CNx"), and regional forms
    // that do not fall back to their base language ("pt-BR", "he-IL").
    EXPECT_FALSE(langs.IsSupported(no)) << no;
    EXPECT_TRUE(langs.ServiceCode(no).isEmpty()) << no;
  }
  EXPECT_FALSE(langs.IsSupported(nullptr));
}

// Every language of the program's own list that the table holds, under whatever code, is sent as
// the table's code for it; the others are refused. A table row is the same language when its
// name is one of the list's names for it, or that name with a variant after it ("Chinese
// Simplified").
TEST(SupportedLang, EveryLanguageOfTheProgramsListThatTheTableHas) {
  NmTranslator::CSupportedLang langs;
  const int count = NmAppBase::NmLang::CLangCodeTable::Count(NmAppBase::NmLang::CLangCodeTable::kLevelOther);
  // Guards against a short or empty list, with which the loop below would check little or nothing.
  ASSERT_GT(count, 150);
  int mapped = 0;
  for (int i = 0; i < count; ++i) {
    std::string code;
    QString name;
    ASSERT_EQ(NmAppBase::NmLang::CLangCodeTable::GetAt(NmAppBase::NmLang::CLangCodeTable::kLevelOther, i, &code, &name), 0);
    if (code == "--") continue;
    QStringList rows;
    // One entry may hold several names separated by commas; a row that matches any of them counts.
    for (const QString& part : name.split(',')) {
      const QString n = part.trimmed();
      // The blank added to the name keeps a mere prefix from matching: "Chinese" takes "Chinese
      // Simplified", while a name such as "Malay" would not take "Malayalam".
      for (const TransLangRow& row : langs.Rows())
        if (row.name == n || row.name.startsWith(n + ' ')) rows << row.code;
    }
    const QByteArray sent = langs.ServiceCode(code.c_str());
    // With no matching row the code must be refused, so a code that is accepted under an unrelated
    // language also fails here.
    if (rows.isEmpty()) {
      EXPECT_TRUE(sent.isEmpty()) << code << " " << name.toStdString() << " -> " << sent.toStdString();
    } else {
      // Several rows may match one name, as with the Chinese variants; any of their codes is
      // accepted.
      EXPECT_TRUE(rows.contains(QString::fromLatin1(sent))) << code << " " << name.toStdString() << " -> '"
                                                             << sent.toStdString() << "', table: "
                                                             << rows.join(' ').toStdString();
      ++mapped;
    }
  }
  // the list holds nearly every language of the table's 64
  EXPECT_GE(mapped, 60);
}

struct SReplyCase {
  const char* body;
  std::string text;
  NmTranslator::EnReplyResult result;
};

TEST(ArrayLiteral, ReadsTheSegmentsAsDataOnly) {
  // The text is the joined first strings of the arrays inside element 0. So
  // [[[1],["B"],"C",[["D"]]]] gives "B": 1 is no string, "C" is not in an array of its own, and
  // the last segment starts with an array. Holes and a trailing comma are accepted. Single quotes,
  // \x escapes, raw line breaks in a string, expressions, and anything but white space after the
  // closing bracket make the whole reply unreadable.
  const SReplyCase cases[] = {
      {"[[[\"A\"],[\"B\"]]]", "AB", NmTranslator::kReply_Ok},
      {"[[[\"A\"],,[\"B\"]]]", "AB", NmTranslator::kReply_Ok},
      {" [ [ [\"A\" , \"a\"] , [\"B\",\"b\",null,true,false,-1.5e3] ] , null , \"en\" ] \r\n", "AB", NmTranslator::kReply_Ok},
      {"[[[\"\\u00e9\\\"\\\\\\/\\n\"]]]", "\xC3\xA9\"\\/\n", NmTranslator::kReply_Ok},
      {"[[[\"\\ud83d\\ude00\"]]]", "\xF0\x9F\x98\x80", NmTranslator::kReply_Ok},
      {"[[[\"\xC3\xA9\"]]]", "\xC3\xA9", NmTranslator::kReply_Ok},
      {"[[[1],[\"B\"],\"C\",[[\"D\"]]]]", "B", NmTranslator::kReply_Ok},
      {"[1]", "", NmTranslator::kReply_Ok},
      {"[]", "", NmTranslator::kReply_Ok},
      {"[[[\"A\"],]]", "A", NmTranslator::kReply_Ok},
      {"", "", NmTranslator::kReply_NotArray},
      {"<html><body>Error 404</body></html>", "", NmTranslator::kReply_NotArray},
      {"(function(){while(1){}})()", "", NmTranslator::kReply_NotArray},
      {"[[[\"A\"]]];while(1){}", "", NmTranslator::kReply_NotArray},
      {"[[[\"A\"+\"B\"]]]", "", NmTranslator::kReply_NotArray},
      {"[[['A']]]", "", NmTranslator::kReply_NotArray},
      {"[[[\"A\"]]", "", NmTranslator::kReply_NotArray},
      {"[[[\"A\\x41\"]]]", "", NmTranslator::kReply_NotArray},
      {"[[[\"A\nB\"]]]", "", NmTranslator::kReply_NotArray},
      {"[[[tru]]]", "", NmTranslator::kReply_NotArray},
      {"[[[1.]]]", "", NmTranslator::kReply_NotArray},
      {"{\"0\":[[\"A\"]]}", "", NmTranslator::kReply_NotArray},
      // holes keep their place: element 0 is a hole here
      {"[,[[\"A\"]]]", "", NmTranslator::kReply_Ok},
      {"[[[,\"A\"],[\"B\",,\"b\"]]]", "B", NmTranslator::kReply_Ok},
      // controls are the reader's text; the translator drops them later
      {"[[[\"a\\u0001b\\u0000c\"]]]", std::string("a\x01" "b\0c", 5), NmTranslator::kReply_Ok},
      // non-characters are dropped, escaped or not
      {"[[[\"a\\uffffb\\uFDD0c\\ufffe\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"]]]", "abc", NmTranslator::kReply_Ok},
      // what does not decode cleanly is marked with U+FFFF, never U+FFFD
      {"[[[\"a\\ud800b\"]]]", "a\xEF\xBF\xBF" "b", NmTranslator::kReply_Ok},
      {"[[[\"\\udc00\"]]]", "\xEF\xBF\xBF", NmTranslator::kReply_Ok},
      {"[[[\"a\xFF" "b\"]]]", "a\xEF\xBF\xBF" "b", NmTranslator::kReply_Ok},
      {"[[[\"\xC3\"]]]", "\xEF\xBF\xBF", NmTranslator::kReply_Ok},
      {"[[[\"\xC0\xAF\"]]]", "\xEF\xBF\xBF\xEF\xBF\xBF", NmTranslator::kReply_Ok},
      {"[[[\"\xED\xA0\x80\"]]]", "\xEF\xBF\xBF\xEF\xBF\xBF\xEF\xBF\xBF", NmTranslator::kReply_Ok},
      {"[[[\"\xF0\x9F\x98\x80\xEF\xBF\xBD\"]]]", "\xF0\x9F\x98\x80\xEF\xBF\xBD", NmTranslator::kReply_Ok},
  };
  for (const SReplyCase& c : cases) {
    // A leftover value shows that the reader clears the output on failure as well as on success.
    QString text = "stale";
    EXPECT_EQ(NmTranslator::ReadTranslation(QByteArray(c.body), &text), c.result) << c.body;
    EXPECT_EQ(text.toUtf8().toStdString(), c.text) << c.body;
  }
}

// Bytes in use by the heap now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer replaces the allocator, so its own counter is asked instead of the C library's.
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST(ArrayLiteral, HolesTakeNoMemoryOfTheirOwn) {
  // Both bodies are exactly kReplyMaxBytes long: N - 2 commas plus 2 brackets here, N - 6 commas
  // plus 6 other characters in the nested one. They are the largest replies still accepted, with
  // nearly every byte a hole.
  const QByteArray commas = "[" + QByteArray(NmTranslator::kReplyMaxBytes - 2, ',') + "]";
  const QByteArray nested = "[[" + QByteArray(NmTranslator::kReplyMaxBytes - 6, ',') + "],1]";
  for (const QByteArray& body : {commas, nested}) {
    // Must stay alive until the second heap reading, or the parsed tree would be freed and not
    // counted.
    NmTranslator::SLitValue top;
    const size_t before = HeapInUse();
    ASSERT_EQ(NmTranslator::ParseArrayLiteral(body, &top), NmTranslator::kReply_Ok);
    const size_t used = HeapInUse() - before;
    // At four bytes of heap per input byte, storing an ordinary value object for each comma would
    // break the bound.
    EXPECT_LT(used, 4u * static_cast<size_t>(body.size())) << body.left(8).toStdString();
    QString text = "stale";
    EXPECT_EQ(NmTranslator::ReadTranslation(body, &text), NmTranslator::kReply_Ok);
    EXPECT_TRUE(text.isEmpty());
  }
}

TEST(ArrayLiteral, LimitsDepthAndSize) {
  QString text;
  // Must be refused by depth and not by running out of stack: a reader that recursed once per
  // bracket would go 100000 levels deep.
  EXPECT_EQ(NmTranslator::ReadTranslation(QByteArray(100000, '['), &text), NmTranslator::kReply_NotArray);
  // The limit is inclusive: 64 nested arrays are read, 65 are refused.
  const QByteArray deep64 = QByteArray(64, '[') + QByteArray(64, ']');
  const QByteArray deep65 = QByteArray(65, '[') + QByteArray(65, ']');
  EXPECT_EQ(NmTranslator::ReadTranslation(deep64, &text), NmTranslator::kReply_Ok);
  EXPECT_EQ(NmTranslator::ReadTranslation(deep65, &text), NmTranslator::kReply_NotArray);
  // Well formed but twice the size limit, so the result tells a reply that is too large apart from
  // one that is malformed.
  QByteArray big = "[[[\"" + QByteArray(2 * 1024 * 1024, 'a') + "\"]]]";
  EXPECT_EQ(NmTranslator::ReadTranslation(big, &text), NmTranslator::kReply_TooLarge);
  EXPECT_TRUE(text.isEmpty());
  // The quotes and brackets take 8 bytes, 4 on each side, so the body is exactly 1 MiB and still
  // accepted; one byte more would pass the limit.
  QByteArray justFits = "[[[\"" + QByteArray(1024 * 1024 - 8, 'a') + "\"]]]";
  ASSERT_EQ(justFits.size(), 1024 * 1024);
  EXPECT_EQ(NmTranslator::ReadTranslation(justFits, &text), NmTranslator::kReply_Ok);
  EXPECT_EQ(text.size(), 1024 * 1024 - 8);
}

// Gives each test its own service, with an empty list of seen requests, and its own recording log.
// The options and the HTTP library folder are shared by the process, so a test configures what it
// needs before it translates.
class Request : public ::testing::Test {
 protected:
  void SetUp() override {
    NmTransTest::EnsureAppAndOptions();
    // A port of 0 would mean that listening failed, and the later failures would then look like
    // faults of the translator.
    ASSERT_GT(service.Port(), 0);
  }
  // One request through the translator; its answer.
  std::string Translate(const char* text) {
    // A new translator for each call, so no state passes between two translations of one test.
    NmTranslator::CTranslator t;
    t.aSetLang("en", "de");
    const char* out = nullptr;
    // The call reports 0 even when the translation fails; failure shows as an empty text and an
    // error line. The service answers from this same thread, so its handler runs while the call
    // waits in the event loop.
    EXPECT_EQ(t.aTransText(text, &out), 0);
    // The text is copied out before t is destroyed; a null pointer is made visible as "<null>" so
    // that it cannot pass for an empty answer.
    return out ? out : "<null>";
  }
  // Members are built in this order and destroyed in reverse, so the application object exists
  // before the service opens its socket.
  NmTransTest::SAppFirst app;
  NmTest::CScopedRecordingLog log;
  CLocalService service;
};

TEST_F(Request, SendsTheQueryAndTheSixHeaders) {
  // Host and Referer name a different server than the one connected to, which shows that the
  // settings reach the headers without changing where the request goes.
  NmTransTest::ConfigureService(service.BaseUrl(), 10000, "svc.example:81", "http://svc.example:81/");
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, "[[[\"X\"]]]"); });
  EXPECT_EQ(Translate("a=b"), "X");
  ASSERT_EQ(service.Seen().size(), 1);
  const SSeenRequest& r = service.Seen()[0];
  // The whole line is compared, so the order of the parameters counts too; q comes last, with
  // "a=b" sent as a%3Db.
  EXPECT_EQ(r.line.toStdString(),
            "GET /translate_a/t?client=t&sl=en&tl=de&hl=en&sc=2&ie=UTF-8&oe=UTF-8&prev=btn&ssel=3&tsel=3&q=a%3Db "
            "HTTP/1.1");
  EXPECT_EQ(r.Header("Accept").toStdString(), "text/html,application/xhtml+xml, application/xml;q=0.9,*/*;q=0.8");
  EXPECT_EQ(r.Header("Accept-Encoding").toStdString(), "tgzip, deflate");
  EXPECT_EQ(r.Header("Accept-Language").toStdString(), "zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3");
  EXPECT_EQ(r.Header("Connection").toStdString(), "keep-alive");
  EXPECT_EQ(r.Header("Host").toStdString(), "svc.example:81");
  EXPECT_EQ(r.Header("Referer").toStdString(), "http://svc.example:81/");
}

TEST_F(Request, HostAndRefererDefaultToTheServiceUrl) {
  NmTransTest::ConfigureService(service.BaseUrl());
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, "[[[\"X\"]]]"); });
  EXPECT_EQ(Translate("x"), "X");
  ASSERT_EQ(service.Seen().size(), 1);
  // The default Host keeps the port, and the default Referer is that host with the scheme in front
  // and a slash after it.
  const std::string host = "127.0.0.1:" + std::to_string(service.Port());
  EXPECT_EQ(service.Seen()[0].Header("Host").toStdString(), host);
  EXPECT_EQ(service.Seen()[0].Header("Referer").toStdString(), "http://" + host + "/");
}

TEST_F(Request, ServiceSettingsAsRead) {
  // A given host also changes the default referer, while a given referer stands as it is. Empty
  // strings act like missing keys, and a timeout of 0 or below becomes 20000. The address may hold
  // only scheme, host and port: a trailing slash, path, user or query is refused.
  const struct {
    const char* url;
    const char* host;
    const char* referer;
    int timeout;
    bool ok;
    const char* wantHost;
    const char* wantReferer;
    int wantTimeout;
  } cases[] = {
      {"http://svc.example:81", nullptr, nullptr, 500, true, "svc.example:81", "http://svc.example:81/", 500},
      {"https://svc.example", nullptr, nullptr, 500, true, "svc.example", "https://svc.example/", 500},
      {"HTTPS://svc.example:8443", "other.example", nullptr, 700, true, "other.example", "https://other.example/", 700},
      {"https://svc.example", nullptr, "http://ref.example/", 0, true, "svc.example", "http://ref.example/", 20000},
      {" http://svc.example ", "", "", -5, true, "svc.example", "http://svc.example/", 20000},
      {"http://svc.example/", nullptr, nullptr, 500, false, "", "", 0},
      {"https://svc.example/x", nullptr, nullptr, 500, false, "", "", 0},
      {"http://user@svc.example", nullptr, nullptr, 500, false, "", "", 0},
      {"http://svc.example?q=1", nullptr, nullptr, 500, false, "", "", 0},
      {"ftp://svc.example", nullptr, nullptr, 500, false, "", "", 0},
      {"svc.example", nullptr, nullptr, 500, false, "", "", 0},
      {"", nullptr, nullptr, 500, false, "", "", 0},
  };
  for (const auto& c : cases) {
    NmTransTest::ConfigureService(c.url, c.timeout, c.host, c.referer);
    NmTranslator::SServiceConfig cfg;
    ASSERT_EQ(NmTranslator::ReadServiceConfig(&cfg), c.ok) << c.url;
    // After a refusal the fields are not compared, so the want values of those rows are mere
    // fillers.
    if (!c.ok) continue;
    EXPECT_EQ(cfg.baseUrl, QString(c.url).trimmed()) << c.url;
    EXPECT_EQ(cfg.host.toStdString(), c.wantHost) << c.url;
    EXPECT_EQ(cfg.referer.toStdString(), c.wantReferer) << c.url;
    EXPECT_EQ(cfg.timeoutMs, c.wantTimeout) << c.url;
  }
}

// Host, Referer and even the service address are optional keys: missing, they are absent,
// without an error line or a word on the console.
TEST_F(Request, MissingOptionalKeysAreReadQuietly) {
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, "[[[\"X\"]]]"); });
  NmTranslator::SServiceConfig cfg;
  // Both streams are captured before the options are made anew, so messages from the option
  // manager itself are caught as well as those of the translator.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Leaves the service address missing, which must read as a plain refusal; the configured case
  // follows below.
  NmTransTest::ResetOptions();
  EXPECT_FALSE(NmTranslator::ReadServiceConfig(&cfg));
  NmTransTest::ConfigureService(service.BaseUrl());
  EXPECT_EQ(Translate("x"), "X");
  EXPECT_TRUE(NmTranslator::ReadServiceConfig(&cfg));
  const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(console.find("not found"), std::string::npos) << console;
  EXPECT_EQ(AboveIfo(log), 0);
  ASSERT_EQ(service.Seen().size(), 1);
  EXPECT_EQ(service.Seen()[0].Header("Host").toStdString(), "127.0.0.1:" + std::to_string(service.Port()));
}

TEST_F(Request, TextTravelsAsOneQueryValue) {
  NmTransTest::ConfigureService(service.BaseUrl());
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, "[[[\"X\"]]]"); });
  // Reserved characters are escaped as UTF-8 bytes, a blank becomes %20 and not a plus sign, and
  // "~" stays as it is. A doubled slash is sent as one, so "a//b" and "a/b" give the same query.
  const struct {
    const char* text;
    const char* q;
  } cases[] = {{"a//b", "q=a%2Fb"}, {"a/b", "q=a%2Fb"}, {"\xC3\xA9", "q=%C3%A9"}, {"x&y#z+w", "q=x%26y%23z%2Bw"},
               {"a b~", "q=a%20b~"}};
  for (const auto& c : cases) {
    Translate(c.text);
    ASSERT_FALSE(service.Seen().isEmpty());
    const QByteArray line = service.Seen().last().line;
    EXPECT_TRUE(line.endsWith(QByteArray("&") + c.q + " HTTP/1.1")) << c.text << " -> " << line.toStdString();
    // Eleven parameters are joined by ten ampersands; an unescaped one from "x&y#z+w" would make
    // eleven.
    EXPECT_EQ(line.count("&"), 10) << line.toStdString();
  }
}

// A null logLine marks a reply that must be accepted without an error line.
struct SBadCase {
  const char* name;
  int status;
  QByteArray body;
  QByteArray headers;
  const char* logLine;
};

TEST_F(Request, GoodRepliesAndBadOnesEachWithTheirLogLine) {
  NmTransTest::ConfigureService(service.BaseUrl());
  // The handler holds this by reference and reads it when a request comes in, so the loop must set
  // it before it translates.
  SBadCase current;
  service.SetHandler([&](QTcpSocket* s, const SSeenRequest&) {
    CLocalService::Answer(s, current.status, current.body, current.headers);
  });
  const SBadCase cases[] = {
      {"two segments", 200, "[[[\"A\"],[\"B\"]]]", "", nullptr},
      {"hole", 200, "[[[\"A\"],,[\"B\"]]]", "", nullptr},
      {"equals", 200, "[[[\"x%3Dy\"]]]", "", nullptr},
      {"empty", 200, "", "", "Translation reply is not an array literal.\n"},
      {"html", 200, "<html><body>Service down</body></html>", "", "Translation reply is not an array literal.\n"},
      {"script", 200, "(function(){while(1){}})()", "", "Translation reply is not an array literal.\n"},
      {"brackets", 200, QByteArray(100000, '['), "", "Translation reply is not an array literal.\n"},
      {"2 MiB", 200, "[[[\"" + QByteArray(2 * 1024 * 1024, 'a') + "\"]]]", "",
       "Translation reply is larger than 1048576 bytes.\n"},
      {"500", 500, "[[[\"A\"]]]", "", "Translation service answered HTTP 500.\n"},
      {"redirect", 302, "[[[\"A\"]]]", "Location: http://other.invalid/translate_a/t\r\n",
       "Translation service answered HTTP 302.\n"},
  };
  // Indexed by the position in cases, so the good replies must stay the first three rows, in this
  // order. In the third, %3D in the reply comes back as "=".
  const char* expected[] = {"AB", "AB", "x=y"};
  int i = 0;
  for (const SBadCase& c : cases) {
    current = c;
    log->Clear();
    const int seen = service.Seen().size();
    const std::string text = Translate("a");
    // Exactly one request per case: an error status is not retried, and the redirect to the other
    // address is not followed.
    EXPECT_EQ(service.Seen().size(), seen + 1) << c.name;
    if (c.logLine) {
      EXPECT_EQ(text, "") << c.name;
      // The expected line must appear once, with its line break.
      EXPECT_EQ(TrnErrors(log, c.logLine), 1) << c.name;
    } else {
      EXPECT_EQ(text, expected[i]) << c.name;
      EXPECT_EQ(TrnErrors(log), 0) << c.name;
    }
    ++i;
  }
}

TEST_F(Request, ASilentServiceEndsAfterTheTimeout) {
  NmTransTest::ConfigureService(service.BaseUrl(), 300);
  // Takes the request and leaves the socket open without a byte, so the client's timeout is what
  // ends the wait.
  service.SetHandler([](QTcpSocket*, const SSeenRequest&) {});
  // Qt warns that the device is not open when a closed reply is read; the handler catches that
  // warning, which is not an error line of the translator.
  CQtMessages messages;
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(Translate("a"), "");
  // the aborted reply is not read
  EXPECT_TRUE(messages.Texts().filter("not open").isEmpty()) << messages.Texts().join('\n').toStdString();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  // a coarse Qt timer may fire up to 5 % early
  EXPECT_GE(ms, 285);
  EXPECT_LT(ms, 6000);  // far below the 20 s default
  EXPECT_EQ(TrnErrors(log, "Translation request timed out after 300 ms.\n"), 1);
  // The timeout ends the translation as a whole; no second attempt is made.
  EXPECT_EQ(service.Seen().size(), 1);
}

TEST_F(Request, AClosedPortAndACutReplyGiveNothing) {
  NmTransTest::ConfigureService(service.BaseUrl());
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) {
    // Promises 1000 bytes but closes after a few. The complete segment "A" must not be handed out
    // either: a cut reply counts as no reply.
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n[[[\"A\"],[\"B");
    s->disconnectFromHost();
  });
  EXPECT_EQ(Translate("a"), "");
  EXPECT_EQ(TrnErrors(log), 1);
  quint16 closed = 0;
  {
    // Takes a free port and gives it up again at the end of the block, so the next request goes to
    // a port where nobody listens and the connection is refused.
    CLocalService gone;
    closed = gone.Port();
  }
  NmTransTest::ConfigureService(QString("http://127.0.0.1:%1").arg(closed));
  log->Clear();
  EXPECT_EQ(Translate("a"), "");
  EXPECT_EQ(TrnErrors(log), 1);
}

TEST_F(Request, WithoutAUsableServiceUrlNothingIsSent) {
  // An empty value, a foreign scheme, an address with a path and plain words all end in the same
  // error line, and the translation is empty.
  for (const char* url : {"", "ftp://127.0.0.1:21", "http://127.0.0.1:1/path", "not a url"}) {
    NmTransTest::ConfigureService(url);
    log->Clear();
    EXPECT_EQ(Translate("a"), "") << url;
    EXPECT_EQ(TrnErrors(log, "Translation service not configured.\n"), 1) << url;
  }
  EXPECT_TRUE(service.Seen().isEmpty());
}

// The HTTP object missing, not an object, or without its entry: no request, an empty result and
// one error line naming the file and the loader's reason; the built object serves again after.
TEST_F(Request, WithoutTheHttpObjectTheTranslationIsEmpty) {
  NmTransTest::ConfigureService(service.BaseUrl());
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, "[[[\"X\"]]]"); });
  // Translates once with the built object first, so the cases below also show that a new folder
  // takes effect after an object has already been used.
  ASSERT_EQ(Translate("a"), "X");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + "/" + TELLIMOR_HTTP_FILE;
  // The rows build on one directory and must run in this order: it starts empty, then gets a text
  // file under the library's name, then a real shared object that lacks the entry point.
  const struct {
    const char* name;
    std::function<bool()> make;
    const char* reason;
  } cases[] = {
      {"missing", [] { return true; }, "No such file"},
      {"text", [&] {
         // 4096 bytes are more than an ELF header, so the loader looks at the contents and reports
         // a bad header instead of a file that is too short.
         QFile f(file);
         return f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096;
       }, "invalid ELF header"},
      {"no entry", [&] {
         // QFile::copy does not overwrite, so the text file of the row before must go first.
         QFile::remove(file);
         return QFile::copy(QStringLiteral(TELLIMOR_APP_DIR "/Zemlin.so"), file);
       }, "TellimorHttpGet"},
  };
  NmTranslator::SetHttpLibraryFolder(dir.path());
  for (const auto& c : cases) {
    ASSERT_TRUE(c.make()) << c.name;
    log->Clear();
    NmTranslator::SetHttpLibraryFolder(dir.path());
    EXPECT_EQ(Translate("a"), "") << c.name;
    // Together the three counts prove that one and the same line names both the file and the
    // reason: there is one error line in all, and each fragment is found once.
    EXPECT_EQ(TrnErrors(log), 1) << c.name;
    EXPECT_EQ(TrnErrors(log, file.toStdString()), 1) << c.name;
    EXPECT_EQ(TrnErrors(log, c.reason), 1) << c.name;
  }
  // Still the one request from before the cases, so none of the failed loads reached the service.
  EXPECT_EQ(service.Seen().size(), 1);
  // The folder is set for the whole process and EnsureAppAndOptions sets it only once, so without
  // this the tests that follow would look in the temporary directory.
  NmTranslator::SetHttpLibraryFolder(QStringLiteral(TELLIMOR_APP_DIR));
  log->Clear();
  EXPECT_EQ(Translate("a"), "X");
  EXPECT_EQ(TrnErrors(log), 0);
  EXPECT_EQ(service.Seen().size(), 2);
}

// The same fixture under a second suite name; these tests drive CITranslator themselves instead of
// calling Translate.
class Batch : public Request {};

TEST_F(Batch, MarkersGoOutTrimmedAndComeBackSplit) {
  NmTransTest::ConfigureService(service.BaseUrl());
  // Held by reference in the handler, so it can be filled in after the texts have been added.
  QByteArray reply;
  service.SetHandler([&](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, reply); });
  NmTranslator::CITranslator t;
  ASSERT_EQ(t.iInit("en", "de"), 0);
  ASSERT_EQ(t.iNewBatch(), 0);
  t.iAddText("3", " x ");
  t.iAddText("7", "y");
  // Texts are trimmed as they are added, " x " to "x", and each entry gets a blank on either side,
  // hence the two blanks between the entries.
  EXPECT_EQ(t.BatchText().toStdString(), " < _p_ 3 > x  < _p_ 7 > y ");
  // The service may change the marker's case and blanks, so several spellings must be recognised.
  // Id 9 was not sent, and the last marker has no closing bracket.
  reply = "[[[\"<_p_ 3 > X . Z .\"],[\"< _p_ 7 > Y ?\"],[\"<_P_ 9 > W !\"],[\"< _P_ lone\"]]]";
  ASSERT_EQ(t.iTransBatch(), 0);
  ASSERT_EQ(service.Seen().size(), 1);
  // The batch as a whole is trimmed before it is sent, and BatchText shows that trimmed form
  // afterwards.
  EXPECT_EQ(service.Seen()[0].q.toStdString(), "< _p_ 3 > x  < _p_ 7 > y");
  EXPECT_EQ(t.BatchText().toStdString(), "< _p_ 3 > x  < _p_ 7 > y");
  // The blank before a full stop is removed, the one before "?" or "!" stays. A marker without ">"
  // yields its word as both id and text. An unknown id gives 0 and an empty string, not a null
  // pointer.
  const struct {
    const char* id;
    const char* text;
  } expect[] = {{"3", "X. Z."}, {"7", "Y ?"}, {"9", "W !"}, {"lone", "lone"}, {"5", ""}};
  for (const auto& e : expect) {
    const char* out = nullptr;
    EXPECT_EQ(t.iGetTransText(e.id, &out), 0);
    EXPECT_STREQ(out, e.text) << e.id;
  }
}

TEST_F(Batch, NotReadyBeforeInitAndAnUnreadableReplyLeavesNoResults) {
  NmTransTest::ConfigureService(service.BaseUrl());
  // The "x" after the closing bracket makes the reply unreadable, although the array before it is
  // well formed.
  service.SetHandler([](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, "[[[\"no markers\"]]]x"); });
  NmTranslator::CITranslator t;
  // Texts can be added before iInit; the refused calls after it leave them in place.
  EXPECT_EQ(t.iAddText("1", "a"), 0);
  EXPECT_EQ(t.iTransBatch(), NmTranslator::kErrTransNotReady);
  EXPECT_EQ(t.iNewBatch(), NmTranslator::kErrTransNotReady);
  EXPECT_EQ(t.BatchText().toStdString(), " < _p_ 1 > a ");
  EXPECT_TRUE(service.Seen().isEmpty());
  // An unsupported target or an empty source refuses the languages, and the object stays not
  // ready.
  EXPECT_EQ(t.iInit("en", "jv"), NmTranslator::kErrTransNotReady);
  EXPECT_EQ(t.iTransBatch(), NmTranslator::kErrTransNotReady);
  EXPECT_EQ(t.iInit("", "de"), NmTranslator::kErrTransNotReady);
  ASSERT_EQ(t.iInit("en", "de"), 0);
  // An unreadable reply is no failure of the call: it returns 0, logs one error line and leaves
  // the ids without a text.
  EXPECT_EQ(t.iTransBatch(), 0);
  EXPECT_EQ(service.Seen().size(), 1);
  EXPECT_EQ(TrnErrors(log, "Can not get any parsed string!\n"), 1);
  const char* out = nullptr;
  t.iGetTransText("1", &out);
  EXPECT_STREQ(out, "");
}

TEST_F(Batch, ControlsAndNonCharactersAreDroppedAndRubbishIsNotStored) {
  NmTransTest::ConfigureService(service.BaseUrl());
  // Control characters and non-characters are removed and the rest of the piece is kept: id 2
  // loses its escape character but keeps "[31mred". A piece with something that cannot be decoded,
  // the lone surrogate of id 5 or the stray byte of id 6, is dropped whole.
  const QByteArray reply =
      "[[[\"<_p_ 1 > a\\u0001b <_p_ 2 > \\u001b[31mred <_p_ 3 > \\uffff <_p_ 4 > x\\u0000y \"],"
      "[\"<_p_ 5 > bad\\ud800 <_p_ 6 > bad\xFF <_p_ 7 > \\u00e9 ok <_p_ 8 > two\\nlines\\t<_p_ 9 > \xC2\x85\\u009b\"],"
      "[\"<_p_ 10 > \xEF\xB7\x90" "end\"]]]";
  service.SetHandler([&](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, reply); });
  NmTranslator::CITranslator t;
  ASSERT_EQ(t.iInit("en", "de"), 0);
  ASSERT_EQ(t.iNewBatch(), 0);
  for (int id = 1; id <= 10; ++id) t.iAddText(std::to_string(id).c_str(), "word");
  ASSERT_EQ(t.iTransBatch(), 0);
  ASSERT_EQ(service.Seen().size(), 1);
  // In order of id. Ids 3 and 9 held nothing but dropped characters; in id 8 the line break
  // becomes a blank and the tab at the end disappears.
  const char* expect[] = {"ab", "[31mred", "", "xy", "", "", "\xC3\xA9 ok", "two lines", "", "end"};
  for (int id = 1; id <= 10; ++id) {
    const char* out = nullptr;
    EXPECT_EQ(t.iGetTransText(std::to_string(id).c_str(), &out), 0);
    EXPECT_STREQ(out, expect[id - 1]) << id;
  }
}

// The traces of a batch are labelled lines of the module, each ending at its line break and
// holding only the beginning of its text: nothing goes to the log as raw text.
TEST_F(Batch, TheReplyIsLoggedAsOneShortLabelledLine) {
  NmTransTest::ConfigureService(service.BaseUrl());
  // Ten pieces make a body of 400 bytes, longer than the 300 allowed for a log line, so the traces
  // have to be shortened. The escaped line breaks inside would split a line if they were logged as
  // they came.
  QByteArray pieces;
  for (int id = 1; id <= 10; ++id)
    pieces += "<_p_ " + QByteArray::number(id) + " > word " + QByteArray::number(id) + " of a longer line\\nnext ";
  const QByteArray body = "[[[\"" + pieces + "\"]]]";
  service.SetHandler([&](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, body); });
  NmTranslator::CITranslator t;
  ASSERT_EQ(t.iInit("en", "de"), 0);
  ASSERT_EQ(t.iNewBatch(), 0);
  for (int id = 1; id <= 10; ++id) t.iAddText(std::to_string(id).c_str(), "a word of the source");
  // Drops the lines of the set-up, so what is checked below comes from the translation and from
  // reading the result.
  log->Clear();
  ASSERT_EQ(t.iTransBatch(), 0);
  const char* out = nullptr;
  // The last piece is read in full: the shortening applies to the log and not to the stored text.
  t.iGetTransText("10", &out);
  EXPECT_STREQ(out, "word 10 of a longer line next");

  int replies = 0, bodies = 0;
  for (const NmTest::SLogLine& l : log->Lines()) {
    // A negative level marks text written without a label.
    EXPECT_GE(l.level, 0) << "raw text: " << l.text;
    EXPECT_FALSE(l.func.empty()) << l.text;
    // Must stop here on an empty text, because size() - 1 below would wrap around.
    ASSERT_FALSE(l.text.empty());
    // The first line break must also be the last character; a line with none fails as well.
    EXPECT_EQ(l.text.find('\n'), l.text.size() - 1) << l.text;
    EXPECT_LE(l.text.size(), 300u) << l.text;
    if (l.func == "NmTranslator::CITranslator::iTransBatch" && l.text.find("batch reply (") == 0) {
      ++replies;
      // The line break of the reply shows as a blank in the trace, and the dots checked next mark
      // where it was cut.
      EXPECT_NE(l.text.find("): <_p_ 1 > word 1 of a longer line next"), std::string::npos) << l.text;
      EXPECT_NE(l.text.find("...\n"), std::string::npos) << l.text;
    }
    // This trace gives the length of the body as received and shows its beginning undecoded.
    if (l.text.find("get all reply (" + std::to_string(body.size()) + " bytes): [[[") == 0) ++bodies;
  }
  EXPECT_EQ(replies, 1);
  EXPECT_EQ(bodies, 1);
}

TEST_F(Batch, APieceFarLongerThanItsSourceIsDropped) {
  NmTransTest::ConfigureService(service.BaseUrl());
  // 16 times the source's length and 256 more
  const int fits = 16 * 5 + 256;
  // Piece 2 has 273 characters against a limit of 16 + 256 = 272 for "x", one too many. Piece 3 is
  // huge, yet the body stays below the 1 MiB limit, so the reader accepts the reply and the length
  // check has to drop the piece.
  const QByteArray reply = "[[[\"<_p_ 1 > " + QByteArray(fits, 'a') + " <_p_ 2 > " +
                           QByteArray(16 * 1 + 256 + 1, 'b') + " <_p_ 3 > " +
                           QByteArray(900000, 'c') + "\"]]]";
  service.SetHandler([&](QTcpSocket* s, const SSeenRequest&) { CLocalService::Answer(s, 200, reply); });
  NmTranslator::CITranslator t;
  ASSERT_EQ(t.iInit("en", "de"), 0);
  ASSERT_EQ(t.iNewBatch(), 0);
  t.iAddText("1", "hello");
  t.iAddText("2", "x");
  ASSERT_EQ(t.iTransBatch(), 0);
  const char* out = nullptr;
  t.iGetTransText("1", &out);
  // The piece at the limit comes back whole; it is not shortened.
  EXPECT_EQ(strlen(out), static_cast<size_t>(fits));
  t.iGetTransText("2", &out);
  EXPECT_STREQ(out, "");
  // an id that was not sent is measured against the whole batch
  t.iGetTransText("3", &out);
  EXPECT_STREQ(out, "");
}

}  // namespace
