// The library as the program uses it: loaded with dlopen from the program folder, through its table.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScribaLibrary.h"
#include "ScribaTestUtil.h"
#include "platform/PlatformLibrary.h"
#include "subtitles/AssDialogue.h"
#include "subtitles/AssDialogueBlockOverride.h"
#include "subtitles/AssFile.h"

using namespace NiDll::NiScribasLoader;

namespace {

using NmTest::CRecordingLog;

// The tests drive the subtitle library from outside, through the function table s_table, and
// compare what its loaders, detector and log report with values fixed here. They share the
// inherited s_table, s_handle, m_loader and m_log, so a test that loads a file or registers
// another log changes state that its later lines depend on. The usual path is to write a file into
// a temporary folder or take a fixture through Data, load it with a charset name, then read lines
// back by index. Status 0 means loaded, 0x40001 no path given, and 0x40002 a path that could not
// be read.
class ScribaTable : public CScribaLibraryTest {};

// A file of the kind ext with one dialogue from 1 s whose text is text.
std::string OneDialogueFile(const std::string& ext, const std::string& text) {
  // The two commas after Default leave the actor empty, and the two before the text leave the
  // effect empty. The text is the last field, so it may hold commas itself.
  if (ext == ".ass") return "[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,," + text + "\n";
  // SSA has Marked=0 where ASS has the layer number.
  if (ext == ".ssa")
    return "[Events]\nDialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,," + text + "\n";
  if (ext == ".srt") return "1\n00:00:01,000 --> 00:00:02,000\n" + text + "\n";
  if (ext == ".lrc") return "[00:01.00]" + text + "\n";
  // Any other extension, here .txt, gets the bare text with no time, so a caller must not expect
  // the 1 s start from it.
  return text + "\n";
}

}  // namespace

TEST_F(ScribaTable, EntriesAndUtility) {
  EXPECT_EQ(1, s_table->GetIntfVersion());
  EXPECT_EQ(0, s_table->InitDll(&m_log));
  // The calls below come after UninitDll on purpose of order: the table must still answer and hand
  // out objects once the library has been shut down.
  EXPECT_EQ(0, s_table->UninitDll());
  // A null loader is accepted and reported as success.
  EXPECT_EQ(0, s_table->DeleteScribaLoader(nullptr));
  // The caller owns this object and frees it with delete, whereas script loaders go back through
  // DeleteScribaLoader.
  ITxtLoaderUtil* util = s_table->NewTxtLoaderUtil();
  ASSERT_NE(nullptr, util);
  // The extension is matched without regard to case, and it needs its dot: the bare name "txt" is
  // refused, as is null.
  EXPECT_TRUE(util->iCanRead(L"a.TXT"));
  EXPECT_FALSE(util->iCanRead(L"a.srt"));
  EXPECT_FALSE(util->iCanRead(L"txt"));
  EXPECT_FALSE(util->iCanRead(nullptr));
  delete util;
  // The exported GetIntf must give back the very same table, not a copy, so pointers are compared.
  EXPECT_EQ(s_table, reinterpret_cast<PfnGetScribaIntf>(NmPlatform::LibrarySymbol(s_handle, "GetIntf"))());
}

TEST_F(ScribaTable, FailuresAndTheLog) {
  // A null path and the empty path further down give the same code and leave no dialogue at all,
  // unlike a file that fails to open, which leaves one default line.
  EXPECT_EQ(0x40001, m_loader->iLoad(nullptr, nullptr));
  EXPECT_EQ(0, m_loader->iGetDilgCount());
  EXPECT_EQ(0x40002, m_loader->iLoad(L"/no/such/file.srt", L""));
  bool found = false;
  // Level, module, function and text must match in one and the same log entry, so the entries are
  // walked by hand.
  for (const NmTest::SLogLine& l : m_log.Lines())
    if (l.level == 4 && l.module == 11 && l.func == "AssFile::aLoad" &&
        l.text.find("Unable to open file \"/no/such/file.srt\".") != std::string::npos)
      found = true;
  EXPECT_TRUE(found);
  // the default script's single line
  ASSERT_EQ(1, m_loader->iGetDilgCount());
  // The default line ends at 5000 ms, a value that callers see after a failed load and for an
  // empty file.
  EXPECT_EQ(5000, m_loader->iGetDilgEndMs(0));
  // The default line from the failed load is still there, so the count of 0 on the next line shows
  // that an empty path clears it.
  EXPECT_EQ(0x40001, m_loader->iLoad(L"", L""));
  EXPECT_EQ(0, m_loader->iGetDilgCount());

  CScribaTempDir dir;
  // The content is a valid SRT cue, so the refusal below can come only from the extension.
  const std::wstring sub = dir.Write("a.sub", "1\n00:00:01,000 --> 00:00:02,000\nx\n");
  CRecordingLog second;
  // A second InitDll replaces the log: the next messages must reach second and stay out of m_log.
  s_table->InitDll(&second);
  EXPECT_EQ(0x40002, m_loader->iLoad(sub.c_str(), L"UTF-8"));
  EXPECT_TRUE(second.Has("AssFile::aLoad", "Unknown file type."));
  EXPECT_FALSE(m_log.Has("Unknown file type."));
  // The extension is a supported one here, which leaves the charset name as the reason for the
  // failure.
  const std::wstring u32 = dir.Write("b.srt", "x");
  EXPECT_EQ(0x40002, m_loader->iLoad(u32.c_str(), L"UTF-32LE"));
  EXPECT_TRUE(second.Has("Character set UTF-32LE is not supported."));

  // An index outside the range is answered with a neutral value: -1 for times, an empty string for
  // texts, false for the comment flag and 0 for the layer. The count itself is the first index
  // past the end.
  EXPECT_EQ(-1, m_loader->iGetDilgBeginMs(-1));
  EXPECT_EQ(-1, m_loader->iGetDilgEndMs(m_loader->iGetDilgCount()));
  EXPECT_STREQ(L"", m_loader->iGetDilgTxt(99));
  EXPECT_STREQ(L"", m_loader->iGetDilgActor(-5));
  EXPECT_FALSE(m_loader->iIsDilgComment(99));
  EXPECT_EQ(0, m_loader->iGetDilgLayer(99));
}

TEST_F(ScribaTable, Fixtures) {
  struct SLine { int begin, end; const wchar_t* text; };
  struct SCase {
    const char* file;
    const wchar_t* charset;
    // Expected lines in index order. An end of 0 belongs to a last lyric with no later time to
    // close it; the first lyrics end where the next begins, such as 1000 to 5000 and then 5000 to
    // 9500.
    std::vector<SLine> lines;
  } cases[] = {
      {"utf8_bom.srt", L"",
       {{1000, 2500, L"Bonjour à tous et bienvenue"}, {3000, 4250, L"Déjà vu, café crème"},
        {62500, 65000, L"Ça va très bien, merci"}}},
      {"utf16le_fonts.ass", L"",
       {{1000, 2500, L"Hello world"}, {3000, 4000, L"a note"}, {5500, 7000, L"Привет, мир"}}},
      {"cp1251_words.lrc", L"",
       {{1000, 5000, L"Широка страна моя родная"}, {5000, 9500, L"Много в ней лесов, полей и рек"},
        {9500, 14000, L"Я другой такой страны не знаю"}, {14000, 18000, L"Где так вольно дышит человек"},
        {20000, 0, L"От Москвы до самых до окраин"}}},
      {"gb18030.srt", L"",
       {{1000, 3000, L"我们今天一起学习中文，这是一个很好的机会。"}, {4000, 6000, L"北京是中华人民共和国的首都，有很多名胜古迹。"},
        {7000, 9000, L"学习语言需要耐心和时间，每天练习非常重要。"}}},
      {"gb18030.srt", L"GB18030", {{1000, 3000, L"我们今天一起学习中文，这是一个很好的机会。"}}},
      {"shiftjis.ass", L"",
       {{1000, 3000, L"今日はいい天気ですね。散歩に行きましょう。"}, {4000, 6000, L"日本語の勉強はとても楽しいです。毎日少しずつ。"},
        {7000, 9000, L"東京の桜はもうすぐ咲きますか？"}}},
      {"cp1251_words.lrc", L"windows-1251", {{1000, 5000, L"Широка страна моя родная"}}},
  };
  for (const SCase& c : cases) {
    const std::wstring path = Data(c.file);
    // The load has to succeed before lines are read, otherwise the comparisons would run on the
    // default line.
    ASSERT_EQ(0, m_loader->iLoad(path.c_str(), c.charset)) << c.file;
    // A case with a single expected line checks just the head of its file, so the total is left
    // alone. The repeated fixtures with a named charset use this: their full content was compared
    // in the case with the empty name.
    if (c.lines.size() > 1) {
      EXPECT_EQ(static_cast<int>(c.lines.size()), m_loader->iGetDilgCount()) << c.file;
    }
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const int k = static_cast<int>(i);
      EXPECT_EQ(c.lines[i].begin, m_loader->iGetDilgBeginMs(k)) << c.file << " " << i;
      EXPECT_EQ(c.lines[i].end, m_loader->iGetDilgEndMs(k)) << c.file << " " << i;
      EXPECT_STREQ(c.lines[i].text, m_loader->iGetDilgTxt(k)) << c.file << " " << i;
    }
  }
  const std::wstring ass = Data("utf16le_fonts.ass");
  // A null charset is accepted like the empty name used for this file in the table above.
  ASSERT_EQ(0, m_loader->iLoad(ass.c_str(), nullptr));
  // Comment entries keep their place among the dialogues: index 1 is "a note", and the flag is
  // what tells it from spoken text.
  EXPECT_TRUE(m_loader->iIsDilgComment(1));
  EXPECT_STREQ(L"Anna", m_loader->iGetDilgActor(0));
  EXPECT_EQ(1, m_loader->iGetDilgLayer(2));

  const std::wstring txt = Data("transcript.txt");
  ASSERT_EQ(0, m_loader->iLoad(txt.c_str(), L""));
  // The script loader keeps a speaker prefix such as "Tom: " in the text. Splitting it off is the
  // work of the transcript loader tested further down.
  EXPECT_EQ((std::vector<std::wstring>{L"Tom: hi", L"Ann - how are you?", L"Tom: fine"}), AllTexts());
  EXPECT_EQ(0, m_loader->iGetDilgBeginMs(0));
  // iClear leaves no lines, not even the default one.
  EXPECT_EQ(0, m_loader->iClear());
  EXPECT_EQ(0, m_loader->iGetDilgCount());
}

// Converters that hold a letter back for a combining mark give it out at every line end,
// with LF and with CR LF line ends.
TEST_F(ScribaTable, CombiningCodePagesKeepEveryLetter) {
  // Written as escapes because the comparison is by code unit: a composed letter such as U+FB4B
  // differs from the letter and mark stored apart, though both look alike.
  const std::vector<std::wstring> hebrew = {
      L"\u05E9\u05B8\u05C1\u05DC\uFB4B\u05DD \u05E2\uFB4B\u05DC\u05B8\u05DD",
      L"\uFB4A\uFB4B\u05D3\u05B8\u05D4 \u05E8\u05B7\u05D1\u05B8\u05BC\u05D4",
      L"\u05D1\u05B9\u05BC\u05E7\u05B6\u05E8 \u05D8\uFB4B\u05D1"};
  const std::vector<std::wstring> vietnamese = {L"Xin chào các bạn", L"Tiếng Việt rất hay", L"Chúc mừng năm mới"};
  struct SCase {
    const char* file;
    const wchar_t* charset;
    const std::vector<std::wstring>* texts;
  } cases[] = {
      {"hebrew_cp1255.srt", L"windows-1255", &hebrew},
      {"vietnamese_cp1258.srt", L"windows-1258", &vietnamese},
      {"vietnamese_cp1258.ass", L"WINDOWS-1258", &vietnamese},
      {"vietnamese_tcvn.srt", L"TCVN", &vietnamese},
  };
  CScribaTempDir dir;
  for (const SCase& c : cases) {
    const std::string lf = ReadBytes(NmPlatform::WideToUtf8(Data(c.file)));
    ASSERT_FALSE(lf.empty()) << c.file;
    std::string crlf;
    // The fixtures must be stored with plain LF, since an existing CR LF would turn into CR CR LF
    // here.
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // The extension decides which format the loader reads, so the copies must keep that of the
    // fixture.
    const std::string ext = std::string(c.file).substr(std::string(c.file).rfind('.'));
    // Gives a const view of crlf. The list in the loop below needs both pointers to have one type,
    // and lf is const while crlf is not.
    const std::string& crlfRef = crlf;
    for (const std::string* bytes : {&lf, &crlfRef}) {
      // Comparing addresses tells which of the two variants is being run.
      const bool isLf = bytes == &lf;
      const std::wstring path = dir.Write(std::string(isLf ? "lf" : "crlf") + ext, *bytes);
      ASSERT_EQ(0, m_loader->iLoad(path.c_str(), c.charset)) << c.file;
      EXPECT_EQ(*c.texts, AllTexts()) << c.file << (isLf ? " LF" : " CR LF");
      // The third line starts at 5 s in each of these fixtures, so a lost or merged cue shows up
      // here as well.
      EXPECT_EQ(5000, m_loader->iGetDilgBeginMs(2)) << c.file;
    }
  }
}

// Shift_JIS reads as code page 932: the backslash stays a backslash, so "\N" and the tags work.
TEST_F(ScribaTable, ShiftJisKeepsBackslash) {
  const std::wstring ass = Data("shiftjis_tags.ass");
  // The empty name leaves the choice to detection; the other spellings must lead to the same
  // converter, whatever their case.
  for (const wchar_t* charset : {L"", L"SHIFT_JIS", L"Shift_JIS", L"SJIS", L"MS_KANJI", L"csShiftJIS"}) {
    const std::string name = NmPlatform::WideToUtf8(charset);
    ASSERT_EQ(0, m_loader->iLoad(ass.c_str(), charset)) << name;
    // the break "\N" read as a blank: a yen sign in place of the backslash would stay
    EXPECT_EQ((std::vector<std::wstring>{L"日本語の勉強はとても楽しいです。 毎日少しずつ練習します。",
                                         L"東京の桜はもうすぐ咲きますか？ 来週には満開になるでしょう。"}),
              AllTexts())
        << name;
  }
  // The detector works in steps: iDetect names a file, iGetCandidate reads a guess, and
  // iLoadContent decodes that file with the chosen name.
  ICharsetDetector* d = s_table->NewCharsetDetector();
  ASSERT_EQ(0, d->iDetect(ass.c_str()));
  const wchar_t* name = nullptr;
  double conf = 0;
  ASSERT_EQ(0, d->iGetCandidate(0, &name, &conf));
  EXPECT_STREQ(L"SHIFT_JIS", name);  // the verdict keeps its name
  ASSERT_EQ(0, d->iLoadContent(name));
  // The detector hands out the file's text unparsed, so the override tags and their backslashes
  // can be looked for directly.
  EXPECT_NE(std::wstring::npos, std::wstring(d->iGetContent()).find(L",,{\\b1}日本語{\\b0}の"));
  delete d;

  // The table's text getter drops override tags, so the parsed script is opened directly to see
  // whether \b was understood as one.
  AssFile script;
  ASSERT_EQ(0, script.aLoad(ass, L"SHIFT_JIS", false));
  AssDialogue* first = nullptr;
  // Lines holds other kinds of entry too, for which AsDialogue gives null; the first one that
  // converts is kept.
  for (auto& entry : script.Lines())
    if (!first) first = AsDialogue(entry.get());
  ASSERT_NE(nullptr, first);
  // The blocks have to be split before they are inspected. "{\b1}日本語" gives an override block
  // first and then text.
  first->SplitBlocks();
  ASSERT_GE(first->blocks.size(), 2u);
  ASSERT_EQ(kBlockOverride, first->blocks[0]->GetBlockKind());
  // The static cast relies on the kind asserted just above.
  auto* bold = static_cast<AssDialogueBlockOverride*>(first->blocks[0].get());
  ASSERT_EQ(1u, bold->GetTags().size());
  EXPECT_EQ(L"\\b", bold->GetTags()[0]->GetName());
  // The parameter of \b1 is 1, which reads as true.
  EXPECT_TRUE(bold->GetTags()[0]->GetParams()[0]->ToBool());
}

// A byte that does not decode becomes U+FFFD; the rest of the line and of the block stays.
TEST_F(ScribaTable, UndecodableByteKeepsTheLine) {
  CScribaTempDir dir;
  for (const char* eol : {"\n", "\r\n"}) {
    // In UTF-8 the byte E9 opens a three-byte sequence, but a blank follows it, so it cannot
    // decode. The line holding it is the third of the file, the number expected in the log message
    // below.
    std::string bytes;
    for (const char* line : {"1", "00:00:01,000 --> 00:00:02,000", "caf\xE9 ok", "second line", "",
                             "2", "00:00:03,000 --> 00:00:04,000", "fine", ""})
      bytes += std::string(line) + eol;
    const std::wstring path = dir.Write("bad.srt", bytes);
    CRecordingLog log;
    // A fresh log for each line ending keeps the count of messages at one per pass.
    s_table->InitDll(&log);
    ASSERT_EQ(0, m_loader->iLoad(path.c_str(), L"UTF-8"));
    EXPECT_EQ((std::vector<std::wstring>{L"caf\uFFFD ok second line", L"fine"}), AllTexts());
    EXPECT_EQ(1, log.Count(3, "\"" + dir.Path("bad.srt") + "\", line 3")) << "one level-3 line per bad line";
    // The log lives only for this pass, so the fixture's log is registered again before it goes
    // out of scope.
    s_table->InitDll(&m_log);
  }
}

TEST_F(ScribaTable, PlainTextAlwaysReadsAlike) {
  CScribaTempDir dir;
  // The "A:" prefix stays in the text of a .txt file.
  const std::wstring txt = dir.Write("t.txt", "A: one\ntwo\n");
  ASSERT_EQ(0, m_loader->iLoad(txt.c_str(), L"UTF-8"));
  EXPECT_EQ((std::vector<std::wstring>{L"A: one", L"two"}), AllTexts());
  const std::wstring empty = dir.Write("e.txt", "");
  ASSERT_EQ(0, m_loader->iLoad(empty.c_str(), L"UTF-8"));
  // An empty file loads with success yet still shows one line, the default one, so the count alone
  // does not tell that nothing was read.
  ASSERT_EQ(1, m_loader->iGetDilgCount());
  EXPECT_EQ(5000, m_loader->iGetDilgEndMs(0));
}

TEST_F(ScribaTable, TranscriptLoader) {
  IPlainTxtLoader* p = s_table->NewPlainTxtLoader();
  ASSERT_NE(nullptr, p);
  CScribaTempDir dir;
  const std::wstring txt = Data("transcript.txt");
  ASSERT_EQ(0, p->iLoad(txt.c_str(), L""));
  ASSERT_EQ(3, p->iGetLineCount());
  EXPECT_STREQ(L"Tom: hi", p->iGetLineTxt(0));
  // Before any separators are set the whole line is text and the speaker is empty.
  EXPECT_STREQ(L"", p->iGetLineSpeaker(0));

  // With ":;-" the line "Bob - hi: there" splits at the colon, first in the separator string,
  // although the hyphen stands earlier in the line. Without a colon, "Bob - hi" splits at the
  // hyphen. Blanks around both parts are trimmed, also when no split is made, as with "  x: y  ".
  struct { const wchar_t* seps; const char* line; const wchar_t* speaker; const wchar_t* text; } cases[] = {
      {L":;-", "Tom: hi", L"Tom", L"hi"},
      {L":;-", "Bob - hi: there", L"Bob - hi", L"there"},
      {L":;-", "Bob - hi", L"Bob", L"hi"},
      {L";:", "  x: y  ", L"", L"x: y"},
      {L":", "no separator", L"", L"no separator"},
  };
  for (const auto& c : cases) {
    // Separators are set ahead of the load whose lines they should split, and they stay in force
    // until set again.
    p->iSetSeparators(c.seps);
    const std::wstring f = dir.Write("s.txt", std::string(c.line) + "\n");
    ASSERT_EQ(0, p->iLoad(f.c_str(), L"UTF-8"));
    ASSERT_EQ(1, p->iGetLineCount()) << c.line;
    EXPECT_STREQ(c.speaker, p->iGetLineSpeaker(0)) << c.line;
    EXPECT_STREQ(c.text, p->iGetLineTxt(0)) << c.line;
  }
  p->iSetSeparators(L":");
  // The transcript loader reads subtitle files too, giving one line per cue, and takes a null
  // charset.
  const std::wstring srt = Data("utf8_bom.srt");
  ASSERT_EQ(0, p->iLoad(srt.c_str(), nullptr));
  ASSERT_EQ(3, p->iGetLineCount());
  EXPECT_STREQ(L"Bonjour à tous et bienvenue", p->iGetLineTxt(0));
  // A null path returns the same code as in the script loader and drops the three lines loaded
  // before.
  EXPECT_EQ(0x40001, p->iLoad(nullptr, nullptr));
  EXPECT_EQ(0, p->iGetLineCount());
  EXPECT_EQ(0x40002, p->iLoad(L"/no/such.txt", L""));
  EXPECT_STREQ(L"", p->iGetLineTxt(99));
  EXPECT_EQ(0, p->iClear());
  EXPECT_EQ(0, p->iGetLineCount());
  delete p;
}

TEST_F(ScribaTable, CharsetDetector) {
  // This changes the environment of the whole process, so the variable is removed at the end to
  // keep it from later tests.
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  ICharsetDetector* d = s_table->NewCharsetDetector();
  ASSERT_NE(nullptr, d);
  // Loading content before any detection is no error: it returns 0 and leaves the content empty.
  EXPECT_EQ(0, d->iLoadContent(L"UTF-8"));  // nothing detected yet
  EXPECT_STREQ(L"", d->iGetContent());

  const std::wstring lrc = Data("cp1251_words.lrc");
  EXPECT_EQ(0, d->iDetect(lrc.c_str()));
  // Two candidates are needed, or the loop over the further ones would check nothing.
  ASSERT_GE(d->iGetCandidateCount(), 2);
  const wchar_t* name = nullptr;
  double conf = -1;
  EXPECT_EQ(0, d->iGetCandidate(0, &name, &conf));
  EXPECT_STREQ(L"WINDOWS-1251", name);
  EXPECT_DOUBLE_EQ(1.0, conf);
  bool local = false;
  // Starts at 1 because the best guess was checked above; finding WINDOWS-1251 again from here on
  // would be a duplicate.
  for (int i = 1; i < d->iGetCandidateCount(); ++i) {
    d->iGetCandidate(i, &name, &conf);
    EXPECT_GE(conf, 0.0);
    EXPECT_LE(conf, 1.0);
    if (std::wstring(name) == L"LOCAL") local = true;
    EXPECT_NE(std::wstring(L"WINDOWS-1251"), name) << "listed twice";
  }
  EXPECT_FALSE(local);  // the system code page is among the candidates
  const int count = d->iGetCandidateCount();
  // An index past the end returns -1 and still writes both outputs, "unknown" and 0, replacing
  // what the last good call left in them.
  EXPECT_EQ(-1, d->iGetCandidate(count, &name, &conf));
  EXPECT_STREQ(L"unknown", name);
  EXPECT_EQ(0.0, conf);
  EXPECT_EQ(-1, d->iGetCandidate(-1, &name, &conf));

  EXPECT_EQ(0, d->iLoadContent(L"WINDOWS-1251"));
  // A find result of 0 means that the content begins with this text.
  EXPECT_EQ(0u, std::wstring(d->iGetContent()).find(L"[ar:Исполнитель]\n[ti:Песня о Москве]\n"));

  CScribaTempDir dir;
  // Blanks at both ends of a line are expected to be trimmed, while the line ends are kept.
  const std::wstring three = dir.Write("three.txt", "  a\nb  \nc\n");
  d->iDetect(three.c_str());
  EXPECT_EQ(0, d->iLoadContent(L"UTF-8"));
  EXPECT_STREQ(L"a\nb\nc\n", d->iGetContent());

  // A file that cannot be opened still yields one candidate, LOCAL, with confidence 0.
  d->iDetect(L"/no/such/file");
  ASSERT_EQ(1, d->iGetCandidateCount());
  d->iGetCandidate(0, &name, &conf);
  EXPECT_STREQ(L"LOCAL", name);
  EXPECT_EQ(0.0, conf);
  // The return value is 0 here as well, so the failure can be told only from the log and the
  // unchanged content.
  EXPECT_EQ(0, d->iLoadContent(L"UTF-8"));
  EXPECT_STREQ(L"a\nb\nc\n", d->iGetContent());  // kept when the file cannot be opened
  EXPECT_TRUE(m_log.Has("NmSubsLoaderImp::CICharsetDetector::iLoadContent", "Failed opening file for reading."));
  EXPECT_EQ(0, d->iClear());
  EXPECT_EQ(0, d->iGetCandidateCount());

  // Two spellings of LOCAL are tried because the name is accepted in either case.
  for (const wchar_t* yes : {L"local", L"LOCAL", L"UTF-8", L"WINDOWS-1251", L"GB18030", L"SHIFT_JIS"})
    EXPECT_TRUE(d->iIsSupported(yes)) << NmPlatform::WideToUtf8(yes);
  EXPECT_FALSE(d->iIsSupported(L"no-such-set"));
  EXPECT_FALSE(d->iIsSupported(nullptr));
  delete d;
  unsetenv("LC_ALL");
}

TEST_F(ScribaTable, LoadsFromTwoThreads) {
  const std::wstring srt = Data("utf8_bom.srt"), ass = Data("utf16le_fonts.ass");
  // Each thread adds to its own element, so no lock is needed, and the totals are read after both
  // joins.
  std::vector<int> failures(2, 0);
  auto run = [&](int slot, const std::wstring& path, int expected) {
    // Each thread has a loader of its own; what they share is the table and the library behind it.
    IScribaLoader* l = s_table->NewScribaLoader();
    for (int i = 0; i < 40; ++i)
      if (l->iLoad(path.c_str(), L"") != 0 || l->iGetDilgCount() != expected) ++failures[slot];
    s_table->DeleteScribaLoader(l);
  };
  std::thread a(run, 0, srt, 3), b(run, 1, ass, 3);
  a.join();
  b.join();
  EXPECT_EQ(0, failures[0]);
  EXPECT_EQ(0, failures[1]);
}

TEST_F(ScribaTable, HostileInputsStayFinite) {
  CScribaTempDir dir;
  // The brace opens an override block, and the loop nests 5000 unclosed "\t(" in it, 15000
  // characters, before it closes. A parser that recursed once per level would be put under strain.
  std::string deep = "[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{";
  for (int i = 0; i < 5000; ++i) deep += "\\t(";
  deep += "}x\n";
  std::string wide(200000, 'a');
  // The bytes that contain NUL are given with their length, 7 and 25, as the string would
  // otherwise end at the first NUL. In odd.srt the literal is split after \xFE so that the digit 1
  // is not taken into the escape. The expected count is for a load as UTF-8 and can include the
  // default line: odd.srt has no cue and still counts 1.
  struct { const char* name; std::string bytes; int count; } cases[] = {
      {"font.srt", "1\n00:00:01,000 --> 00:00:02,000\na <font color=\"#FF0000\" b\n", 1},
      {"deep.ass", deep, 1},
      {"times.ass", "[Events]\nDialogue: 0,99999999:99999:99999.99999,-1:-1:-1,D,,99999999999,0,0,,t\n", 1},
      {"times.srt", "1\n99:99:99,999 --> -9:-9:-9,-99\nt\n", 1},
      {"odd.srt", std::string("\xFF\xFE" "1\0\n\0\0", 7), 1},
      {"nul.lrc", std::string("[00:01.00]a\0b\n[00:02.00]\0", 25), 2},
      {"long.srt", "1\n00:00:01,000 --> 00:00:02,000\n" + wide + "\n", 1},
      {"fonts.ass", "[Fonts]\nfontname: a.ttf\n" + std::string(80, '!') + "\n[Events]\n"
                    "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,after\n", 1},
  };
  for (const auto& c : cases) {
    const std::wstring path = dir.Write(c.name, c.bytes);
    // These charsets may not fit the bytes, so either outcome is accepted; what matters is that
    // the load returns with a known code.
    for (const wchar_t* cs : {L"", L"UTF-8", L"UTF-16BE", L"SHIFT_JIS"}) {
      const int r = m_loader->iLoad(path.c_str(), cs);
      EXPECT_TRUE(r == 0 || r == 0x40002) << c.name;
    }
    // Loaded once more as UTF-8 because the count would otherwise be that of the last charset
    // tried.
    EXPECT_EQ(0, m_loader->iLoad(path.c_str(), L"UTF-8")) << c.name;
    EXPECT_EQ(c.count, m_loader->iGetDilgCount()) << c.name;
  }
  const std::wstring fonts = dir.WPath("fonts.ass");
  ASSERT_EQ(0, m_loader->iLoad(fonts.c_str(), L""));
  // The dialogue after the embedded font data must still be found.
  EXPECT_STREQ(L"after", m_loader->iGetDilgTxt(0));
  const std::wstring font = dir.WPath("font.srt");
  ASSERT_EQ(0, m_loader->iLoad(font.c_str(), L""));
  // The font tag has no closing bracket, so it stays in the text as written.
  EXPECT_STREQ(L"a <font color=\"#FF0000\" b", m_loader->iGetDilgTxt(0));
}

// The line breaks of a dialogue's text ("\N", "\n") read as the blank that joins an SRT cue's
// lines, a hard space ("\h") as a blank; a break at the head or end, beside a blank or after
// another adds none. In the formats that have these codes: ASS, SSA and SRT.
TEST_F(ScribaTable, LineBreaksAndHardSpacesReadAsBlanks) {
  // "Blanks beside \N the break" has a blank on both sides of the break and reads with just one.
  // Double blanks away from a break stay, and "\T" is not a code, so its backslash stays too.
  struct SCase {
    const char* ext;
    const char* text;
    const wchar_t* read;
  } cases[] = {
      {".ass", "that the image formed on\\Nthe Retina should be inverted?",
       L"that the image formed on the Retina should be inverted?"},
      {".ass", "{\\pos(400,570)}where they belong\\Nwhen it ends", L"where they belong when it ends"},
      {".ssa", "MAN:\\nHow did we end up here?", L"MAN: How did we end up here?"},
      {".ass", "a hard\\hspace", L"a hard space"},
      {".ass", "\\NAt the head", L"At the head"},
      {".ass", "At the end\\N", L"At the end"},
      {".ass", "Two\\N\\Nbreaks\\n\\Nmixed", L"Two breaks mixed"},
      {".ass", "Blanks beside \\N the break", L"Blanks beside the break"},
      {".ass", "{\\i1}Tags{\\i0}\\N{\\b1}between{\\b0}\\N", L"Tags between"},
      {".ass", "Breaks\\N\\h\\Naround a hard space", L"Breaks around a hard space"},
      {".ass", "\\N", L""},
      {".ass", "no  break  keeps\\Tits  blanks", L"no  break  keeps\\Tits  blanks"},
      {".srt", "A cue\\Nwith a break\nand a second line", L"A cue with a break and a second line"},
  };
  CScribaTempDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.ext) + " " + c.text);
    const std::wstring path = dir.Write(std::string("breaks") + c.ext, OneDialogueFile(c.ext, c.text));
    ASSERT_EQ(0, m_loader->iLoad(path.c_str(), L"UTF-8"));
    // A text made of a lone "\N" reads as empty, but its dialogue is still counted.
    ASSERT_EQ(1, m_loader->iGetDilgCount());
    EXPECT_EQ(1000, m_loader->iGetDilgBeginMs(0));
    EXPECT_STREQ(c.read, m_loader->iGetDilgTxt(0));
  }
}

// A backslash is a code only in a format that has codes: ASS and SSA, and SRT as players read it;
// lyrics and plain text keep every backslash, also one that looks like a code.
TEST_F(ScribaTable, BackslashIsACodeOnlyWhereTheFormatHasCodes) {
  // The codes are taken wherever they occur, even inside a path: in "C:\home\nina" both "\h" and
  // "\n" turn into blanks, giving "C: ome ina". A backslash at the very end has no letter after it
  // and stays.
  struct SText {
    const char* text;
    const wchar_t* coded;  // read in ASS, SSA and SRT
  } texts[] = {
      {"Line\\Nbreak", L"Line break"},
      {"soft\\nbreak", L"soft break"},
      {"hard\\hspace", L"hard space"},
      {"Save it in C:\\New folder", L"Save it in C: ew folder"},
      {"printf(\"Hello\\n\")", L"printf(\"Hello \")"},
      {"C:\\home\\nina", L"C: ome ina"},
      {"ends in a backslash\\", L"ends in a backslash\\"},
      {"\\N\\h\\n", L""},
  };
  CScribaTempDir dir;
  for (const char* ext : {".ass", ".ssa", ".srt", ".lrc", ".txt"}) {
    const bool codes = std::string(ext) != ".lrc" && std::string(ext) != ".txt";
    for (const SText& t : texts) {
      SCOPED_TRACE(std::string(ext) + " " + t.text);
      const std::wstring path = dir.Write(std::string("slash") + ext, OneDialogueFile(ext, t.text));
      ASSERT_EQ(0, m_loader->iLoad(path.c_str(), L"UTF-8"));
      ASSERT_EQ(1, m_loader->iGetDilgCount());
      // For .lrc and .txt the expected text is the input itself, merely widened. The temporary
      // wide string lives until the comparison is done.
      EXPECT_STREQ(codes ? t.coded : NmPlatform::Utf8ToWide(t.text).c_str(), m_loader->iGetDilgTxt(0));
    }
  }
}

// What a load read and could not read: the stand-in line of a file without any line is no line
// read. Two loaders read the table, each file after another, and each tells only its own last load.
TEST_F(ScribaTable, LinesReadAndNotRead) {
  const char kGoodSrt[] = "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n";
  // Unread counts blocks in SRT and lines in LRC. In twobroken.srt the bad time and the stray text
  // give 2, beside 3 good cues. In broken.lrc the bad stamp and the plain words give 2, while the
  // [ar:] tag and the empty [00:04.00] count as neither. A dialogue outside [Events] is unread,
  // and a missing cue number does no harm.
  struct SCase {
    const char* name;
    std::string bytes;
    int code, read, unread;
  } cases[] = {
      {"empty.srt", "", 0, 0, 0},
      {"blank.srt", "\r\n  \r\n\r\n", 0, 0, 0},
      {"empty.txt", "\n\n", 0, 0, 0},
      {"tags.lrc", "[ar:Someone]\n[ti:A song] [al:An album]\n[offset:+100]\n", 0, 0, 0},
      {"tags.ass", "[Script Info]\nTitle: x\n\n[V4+ Styles]\nFormat: Name, Fontname\n\n[Events]\n"
                   "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n", 0, 0, 0},
      {"broken.srt", "1\n00:00:01 -> 00:00:02\nHello\n\nx\n00:00:03,000 --> 00:00:04,000\nWorld\n\n2\n", 0, 0, 3},
      {"twobroken.srt", std::string(kGoodSrt) + "2\n00:00:0x,000 --> 00:00:03,000\nBad\n\n" +
                            "3\n00:00:04,000 --> 00:00:05,000\nThree\n\nstray text\n\n" +
                            "5\n00:00:06,000 --> 00:00:07,000\nFive\n", 0, 3, 2},
      {"broken.lrc", "[ar:A]\n[00:01.00]One\n[0x:02.00]Two\nplain words\n\n[00:03.00]Three\n[00:04.00]\n", 0, 2, 2},
      {"outside.ass", "[Script Info]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Lost\n", 0, 0, 1},
      {"good.txt", "a\n\nb\n", 0, 2, 0},
      {"too large.srt", "1\n99999999:00:00,000 --> 99999999:00:01,000\nA\n\n00:00:01,000 --> 596:31:23,648\nB\n\n" +
                            std::string(kGoodSrt), 0, 1, 2},
      {"too large.lrc", "[99999:00.00]a\n[00:01]b\n[35791:23.648][00:02]c\n[99999:00]\n", 0, 1, 3},
      {"no numbers.srt", "00:00:01,000 --> 00:00:02,000\nA\n\n00:00:03,000 --> 00:00:04,000\nB\n", 0, 2, 0},
      {"lone CR.srt", "1\r00:00:01,000 --> 00:00:02,000\rA\r\r2\r00:00:03,000 --> 00:00:04,000\rB\r", 0, 2, 0},
      {"lone CR.lrc", "[ar:A]\r[00:01]a\r[00:02]b\r", 0, 2, 0},
      {"unknown.sub", kGoodSrt, 0x40002, 0, 0},
  };
  CScribaTempDir dir;
  IScribaLoader* second = s_table->NewScribaLoader();
  ASSERT_NE(nullptr, second);
  // The lone "x" is a block that cannot be read, so this loader holds 1 read and 1 unread. Both
  // differ from 0, so a reset caused by the other loader would show.
  ASSERT_EQ(0, second->iLoad(dir.Write("first.srt", kGoodSrt + std::string("x\n\n")).c_str(), L"UTF-8"));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = dir.Write(c.name, c.bytes);
    EXPECT_EQ(c.code, m_loader->iLoad(path.c_str(), L"UTF-8"));
    // Times must fit in a signed 32-bit count of milliseconds. 596:31:23,648 is 2147483648 ms, one
    // more than the largest value, so that cue is unread. In the LRC case 35791:23.648 is the same
    // number, and the valid [00:02] beside it does not save the line.
    EXPECT_EQ(c.read, m_loader->iGetReadLineCount());
    EXPECT_EQ(c.unread, m_loader->iGetUnreadLineCount());
    // The dialogue count may be larger than the lines read, since a file with nothing readable
    // still shows the default line.
    EXPECT_LE(m_loader->iGetReadLineCount(), m_loader->iGetDilgCount());
    // the other loader keeps what it read
    EXPECT_EQ(1, second->iGetReadLineCount());
    EXPECT_EQ(1, second->iGetUnreadLineCount());
  }
  // A clear and a load without a file tell nothing read.
  ASSERT_EQ(0, m_loader->iLoad(dir.WPath("twobroken.srt").c_str(), L"UTF-8"));
  EXPECT_EQ(0, m_loader->iClear());
  EXPECT_EQ(0, m_loader->iGetReadLineCount());
  EXPECT_EQ(0, m_loader->iGetUnreadLineCount());
  // Loaded again so that the counts are 3 and 2 before the empty path has to bring them back to 0.
  ASSERT_EQ(0, m_loader->iLoad(dir.WPath("twobroken.srt").c_str(), L"UTF-8"));
  EXPECT_EQ(0x40001, m_loader->iLoad(L"", L""));
  EXPECT_EQ(0, m_loader->iGetReadLineCount() + m_loader->iGetUnreadLineCount());
  EXPECT_EQ(0x40002, m_loader->iLoad(dir.WPath("missing.srt").c_str(), L"UTF-8"));
  EXPECT_EQ(0, m_loader->iGetReadLineCount() + m_loader->iGetUnreadLineCount());
  s_table->DeleteScribaLoader(second);
}
