// Text reader and writer, script model, format registry and the four formats.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "ScribaTestUtil.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"
#include "subtitles/ASSSubtitleFormat.h"
#include "subtitles/AssAttachment.h"
#include "subtitles/AssDialogue.h"
#include "subtitles/AssFile.h"
#include "subtitles/AssStyle.h"
#include "subtitles/CExeption.h"
#include "subtitles/CUnivCharDetector.h"
#include "subtitles/LRCSubtitleFormat.h"
#include "subtitles/OptionStore.h"
#include "subtitles/SRTSubtitleFormat.h"
#include "subtitles/ScribatitleFormat.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"
#include "subtitles/UUnivCharDetector.h"

namespace {

// The loop runs until the reader has met the end of the file, so a text that closes with a line
// end yields one more, empty line: "A\r\nB\r\n" gives A, B and "".
std::vector<std::wstring> ReadAll(const std::wstring& path, const std::wstring& charset, bool trim) {
  TextLineReader r(path, charset, trim);
  std::vector<std::wstring> lines;
  while (r.HasMoreLines()) lines.push_back(r.ReadLine());
  return lines;
}

// The pointers belong to the script and go stale when it is loaded again or loses lines. Lines
// flagged as comments are included.
std::vector<AssDialogue*> Dialogues(AssFile& f) {
  std::vector<AssDialogue*> out;
  for (auto& e : f.Lines())
    if (AssDialogue* d = AsDialogue(e.get())) out.push_back(d);
  return out;
}

// "start-end:text;" per dialogue line, in the script's order, in whole milliseconds.
std::wstring DumpTimed(AssFile& f) {
  std::wstring s;
  // The raw value keeps single milliseconds and shows an unknown end as -1, which prints as
  // "12530--1:a;". GetMilliseconds gives 0 for such an end.
  for (AssDialogue* d : Dialogues(f))
    s += std::to_wstring(d->start.GetRawMilliseconds()) + L"-" + std::to_wstring(d->end.GetRawMilliseconds()) + L":" +
         d->text + L";";
  return s;
}

// A file of a table and the dialogue lines it gives ("start-end:text;", DumpTimed).
struct STimedCase {
  const char* name;
  const char* file;
  const wchar_t* lines;
};

// Each case's file read under fileName; more checks the script further.
void ExpectTimedLines(const std::string& fileName, const std::vector<STimedCase>& cases,
                      const std::function<void(AssFile&)>& more = nullptr) {
  CScribaTempDir dir;
  for (const STimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    AssFile f;
    // The extension of fileName picks the format, and the empty charset sends each case through
    // detection too. A failed ASSERT leaves this helper, so the remaining cases of the table are
    // not run.
    ASSERT_EQ(0, f.aLoad(dir.Write(fileName, c.file), L"", false));
    EXPECT_EQ(c.lines, DumpTimed(f));
    if (more) more(f);
  }
}

std::vector<std::wstring> Texts(AssFile& f) {
  std::vector<std::wstring> out;
  for (auto& e : f.Lines()) out.push_back(e->GetLineText());
  return out;
}

// A format whose target is a script made of given dialogue lines.
struct CTarget {
  // The format is pointed at a script that lives beside it, so the destructor clears the target
  // before either member goes away.
  AssFile script;
  SRTSubtitleFormat format;
  void Add(int startMs, int endMs, const std::wstring& text) {
    auto* d = new AssDialogue();
    d->start.SetMilliseconds(startMs);
    d->end.SetMilliseconds(endMs);
    d->text = text;
    d->SetStartKey(startMs);
    // The list element takes over the raw pointer, so the script deletes the line.
    script.Lines().emplace_back(d);
  }
  // Uses the script's own time values, where DumpTimed prints the raw ones.
  std::wstring Dump() {
    std::wstring s;
    for (AssDialogue* d : Dialogues(script))
      s += std::to_wstring(d->start.GetMilliseconds()) + L"-" + std::to_wstring(d->end.GetMilliseconds()) + L":" +
           d->text + L";";
    return s;
  }
  CTarget() { format.SetTargetScript(&script); }
  ~CTarget() { format.SetTargetScript(nullptr); }
};

}  // namespace

// LF CR ends one line as CR LF does; what else meets it ends lines as it would alone. In both
// widths, in small files and where the CR starts the next read of the file.
TEST(ScribaReader, LfCrIsOneLineEnd) {
  struct SCase {
    const char* text;
    std::vector<std::wstring> lines;
  } cases[] = {
      {"A\n\rB\n\r", {L"A", L"B", L""}},
      {"A\n\r\n\rB", {L"A", L"", L"B"}},     // the empty line between two SRT cues
      {"A\n\r\nB", {L"A", L"", L"B"}},        // LF CR LF: two ends
      {"A\n\r\n\r\n\rB", {L"A", L"", L"", L"B"}},
      {"A\n\n\rB", {L"A", L"", L"B"}},        // LF, LF CR
      {"A\n\r\rB", {L"A", L"", L"B"}},        // LF CR, CR
      {"A\n\r\r\nB", {L"A", L"", L"B"}},     // LF CR, CR LF
      {"A\r\n\rB", {L"A", L"", L"B"}},        // CR LF, CR: the LF of a CR's end takes no CR
      {"A\r\r\n\rB", {L"A", L"", L"B"}},     // CR CR LF, CR
      {"A\n\r", {L"A", L""}},
  };
  // The size of one read of the file that the long cases are built around. If the reader's buffer
  // changes, this has to follow, or the line end no longer falls on the border between two reads.
  const size_t kReadPart = 64 * 1024;
  CScribaTempDir dir;
  for (const std::string charset : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
    const size_t width = charset == "UTF-8" ? 1 : 2;
    const auto encode = [&](const std::string& ascii) {
      std::string out;
      // The texts are ASCII, so a UTF-16 unit is the character with a zero byte after it (LE) or
      // before it (BE).
      for (const char ch : ascii)
        out += width == 1 ? std::string(1, ch) : charset == "UTF-16LE" ? std::string{ch, '\0'} : std::string{'\0', ch};
      return out;
    };
    for (const SCase& c : cases) {
      // 0: a small file; else the first LF is the last unit of the first read
      const size_t lf = std::string(c.text).find('\n');
      // For "A\n\rB" the LF has index 1, so UTF-8 gets 65,534 fillers: A is byte 65,534, the LF
      // byte 65,535 and the CR opens the second read. In UTF-16 the same sum in units gives 32,766
      // fillers.
      for (const size_t filler : {size_t(0), kReadPart / width - 1 - lf}) {
        SCOPED_TRACE(charset + " " + std::to_string(filler) + " " + c.text);
        const std::string bytes = encode(std::string(filler, 'x') + c.text);
        if (filler) {
          // Proves that the border lies where it should: the two units around it are the LF and
          // whatever follows it in the case.
          ASSERT_EQ(encode(std::string(c.text).substr(lf, 2)), bytes.substr(kReadPart - width, 2 * width));
        }
        std::vector<std::wstring> got = ReadAll(dir.Write("lfcr.txt", bytes), NmPlatform::Utf8ToWide(charset), true);
        ASSERT_FALSE(got.empty());
        // The filler runs into the first line of the case, so it is checked and cut off there and
        // one expected list serves both sizes.
        ASSERT_EQ(std::wstring(filler, L'x'), got[0].substr(0, filler));
        got[0].erase(0, filler);
        EXPECT_EQ(c.lines, got);
      }
    }
  }
}

TEST(ScribaReader, LineEndsMarksAndEnd) {
  CScribaTempDir dir;
  // The length is given because the text holds NUL bytes, at which a plain literal would end.
  const std::wstring u16 = dir.Write("a.txt", std::string("\xFF\xFE" "A\0\r\0\n\0B\0\r\0\n\0", 14));
  // Without trimming, the characters of a line end come back as blanks. In 16-bit mode CR and LF
  // give one each ("A  "), while in the byte mode below CR LF gives a single one ("A ").
  EXPECT_EQ((std::vector<std::wstring>{L"A  ", L"B  ", L""}), ReadAll(u16, L"UTF-16LE", false));
  const std::wstring u16be = dir.Write("b.txt", std::string("\xFE\xFF\0A\0\n\xD8\x3D\xDE\x00", 10));
  // The units D83D DE00 join to U+1F600: 0x10000 + (0x3D << 10) + 0x200. The text has no line end
  // after it, so no empty line follows.
  EXPECT_EQ((std::vector<std::wstring>{L"A ", L"\U0001F600"}), ReadAll(u16be, L"UTF-16BE", false));
  const std::wstring u8 = dir.Write("c.txt", "A\r\nB\r\n");
  EXPECT_EQ((std::vector<std::wstring>{L"A ", L"B ", L""}), ReadAll(u8, L"UTF-8", false));
  // a lone CR ends a line as LF and CR LF do, in both modes and across the reads of the file;
  // LF CR is one end, its CR kept as CR LF's is
  const std::wstring cr = dir.Write("cr.txt", "A\rB\r\nC\n\rD\r");
  EXPECT_EQ((std::vector<std::wstring>{L"A ", L"B ", L"C ", L"D ", L""}), ReadAll(cr, L"UTF-8", false));
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"C", L"D", L""}), ReadAll(cr, L"UTF-8", true));
  const std::wstring cr16 = dir.Write("cr16.txt", std::string("\xFF\xFE" "A\0\r\0B\0\r\0\n\0C\0\r\0", 16));
  EXPECT_EQ((std::vector<std::wstring>{L"A ", L"B  ", L"C ", L""}), ReadAll(cr16, L"UTF-16LE", false));
  const std::wstring cr16be = dir.Write("cr16be.txt", std::string("\0A\0\r\0B", 6));
  EXPECT_EQ((std::vector<std::wstring>{L"A ", L"B"}), ReadAll(cr16be, L"UTF-16BE", false));
  // the first read ends between a CR and its LF (byte 65,535 is a CR)
  std::string longLines = "x\n";
  // Each pair "a\r" and "b\r\n" takes 5 bytes after the 2 of "x\n". Byte 65,535 is thus 65,533
  // bytes into the pairs, which is 13,106 whole pairs and 3 bytes more: the CR of a "b" line.
  for (int i = 0; i < 30000; ++i) longLines += i % 2 ? "b\r\n" : "a\r";
  ASSERT_EQ("\r\n", longLines.substr(65535, 2));
  const std::vector<std::wstring> many = ReadAll(dir.Write("long.txt", longLines), L"UTF-8", true);
  // The "x" line, the 30,000 lines of the loop and the empty one after the last LF.
  ASSERT_EQ(30002u, many.size());
  for (size_t i = 0; i < 30000; ++i) ASSERT_EQ(i % 2 ? L"b" : L"a", many[i + 1]) << i;
  const std::wstring bom = dir.Write("d.txt", "\xEF\xBB\xBFhello\nlast");
  EXPECT_EQ((std::vector<std::wstring>{L"hello", L"last"}), ReadAll(bom, L"UTF-8", true));
  // with no charset the mark settles it
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L""}), ReadAll(u16, L"", true));
  EXPECT_EQ(L"UTF-16LE", NmCharsetDet::UUnivCharDetector::GetEncoding(u16));
  EXPECT_EQ(L"local", NmCharsetDet::UUnivCharDetector::GetEncoding(dir.Write("e.txt", "")));
  // A file that cannot be opened is no error for the guess, while the reader below throws for the
  // same path.
  EXPECT_EQ(L"local", NmCharsetDet::UUnivCharDetector::GetEncoding(dir.WPath("missing.txt")));
  try {
    TextLineReader r(dir.WPath("missing.txt"), L"UTF-8", true);
    FAIL();
  } catch (const NmUtils::CExeption& e) {
    EXPECT_EQ(0x40002, e.GetCode());
  }
}

// A subtitle file is read only when it is a regular file within the bound of outside input, and
// never waited for: a FIFO, a device, a folder or a file above the bound fails the reader and the
// load at once. A read that fails or ends before the file's size fails them too: the lines before
// it are not the script.
TEST(ScribaReader, OnlyWholeRegularFilesWithinTheBound) {
  CScribaTempDir dir;
  NmTestVictims::CFifoGuard fifo(dir.Path("fifo.srt"), 5.0);
  ASSERT_TRUE(fifo.Made());
  ASSERT_EQ(::symlink("/dev/zero", dir.Path("zero.srt").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/urandom", dir.Path("urandom.srt").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.Path("folder.srt").c_str(), 0755), 0);
  // One byte above the bound is the smallest size that must be refused.
  ASSERT_TRUE(NmTestVictims::MakeSparse(dir.Path("over.srt"), NmPlatform::kMaxInputFileBytes + 1));
  // The cast comes before the shift because 2 << 30 does not fit in a 32-bit int.
  ASSERT_TRUE(NmTestVictims::MakeSparse(dir.Path("sparse.srt"), off_t(2) << 30));
  struct rusage use;
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &use), 0);
  // The peak never falls during a process, so its growth across the loop shows whether one of
  // these files was held in memory.
  const long peakBefore = use.ru_maxrss;
  for (const char* name : {"fifo.srt", "zero.srt", "urandom.srt", "folder.srt", "over.srt", "sparse.srt"}) {
    SCOPED_TRACE(name);
    const long long readBefore = NmTestVictims::BytesReadSoFar();
    ASSERT_GE(readBefore, 0);
    try {
      TextLineReader r(dir.WPath(name), L"UTF-8", true);
      // ADD_FAILURE lets the loop go on, so each of the names is tried even when one of them
      // opens.
      ADD_FAILURE() << "opened";
    } catch (const NmUtils::CExeption& e) {
      EXPECT_EQ(0x40002, e.GetCode());
    }
    try {
      // With no charset the file is looked at for detection as well, and that way in must refuse
      // it too.
      TextLineReader r(dir.WPath(name), L"", true);
      ADD_FAILURE() << "opened to detect";
    } catch (const NmUtils::CExeption& e) {
      EXPECT_EQ(0x40002, e.GetCode());
    }
    AssFile f;
    EXPECT_EQ(0x40002, f.aLoad(dir.WPath(name), L"", false));
    EXPECT_EQ(0x40002, f.aLoad(dir.WPath(name), L"UTF-8", false));
    // The guess reads nothing of it: the system's set, as for a file it cannot read.
    NmCharsetDet::CUnivCharDetector det;
    // The detector spells the name with a capital, GetEncoding in lower case; the two checks pin
    // both spellings.
    EXPECT_EQ(L"Local", det.Detect(dir.WPath(name)));
    EXPECT_EQ(L"local", NmCharsetDet::UUnivCharDetector::GetEncoding(dir.WPath(name)));
    // Nothing of it was read: the FIFO's guard tells a wait for it.
    EXPECT_LT(NmTestVictims::BytesReadSoFar() - readBefore, 1 << 20);
  }
  EXPECT_FALSE(fifo.Fired());
  // Nothing of them was held in memory.
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &use), 0);
  // Linux counts ru_maxrss in KiB, so the limit is 16 MiB, far below the sizes of the two sparse
  // files.
  EXPECT_LT(use.ru_maxrss - peakBefore, 16 * 1024);

  // More than one read of the reader's buffer.
  std::string srt;
  // The cues come to 156,786 bytes, so the file takes three reads of 64 KiB and a fault in the
  // second one strikes after many whole lines.
  for (int i = 1; i <= 3000; ++i)
    srt += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\nLine number " + std::to_string(i) + "\n\n";
  const std::wstring big = dir.Write("big.srt", srt);
  {
    AssFile f;
    ASSERT_EQ(0, f.aLoad(big, L"UTF-8", false));
    EXPECT_EQ(3000u, Dialogues(f).size());
  }
  // The rules on the second read let the first buffer through, so they show that lines already
  // read do not make a load succeed. The third rule strikes before there is any data.
  for (const char* rule : {"read:2:eio:big.srt", "read:2:short:big.srt", "read:1:eagain:big.srt"}) {
    SCOPED_TRACE(rule);
    NmPlatform::SetFaultRules(rule);
    AssFile f;
    EXPECT_EQ(0x40002, f.aLoad(big, L"UTF-8", false));
    // After a failed load the script carries no file name, so it does not pass for the file it
    // could not read.
    EXPECT_EQ(L"", f.GetFileName());
    NmPlatform::SetFaultRules(rule);
    try {
      ReadAll(big, L"UTF-8", true);
      ADD_FAILURE() << "read to the end";
    } catch (const NmUtils::CExeption& e) {
      EXPECT_EQ(0x40002, e.GetCode());
    }
    // The rules hold for the whole process and would reach later tests. The failures above do not
    // leave the loop, so this line is reached.
    NmPlatform::SetFaultRules("");
  }
}

TEST(ScribaReader, LocalAndNamedCharsets) {
  CScribaTempDir dir;
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  const std::wstring cp = dir.Write("r.txt", "\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет" in windows-1251
  // The language of the locale picks the code page: ru_RU reads these bytes as windows-1251
  // although the locale's name ends in UTF-8.
  EXPECT_EQ(std::vector<std::wstring>{L"Привет"}, ReadAll(cp, L"local", true));
  // The name of the local charset is matched without regard to case.
  EXPECT_EQ(std::vector<std::wstring>{L"Привет"}, ReadAll(cp, L"LOCAL", true));
  EXPECT_EQ(std::vector<std::wstring>{L"Привет"}, ReadAll(cp, L"WINDOWS-1251", true));
  unsetenv("LC_ALL");
  EXPECT_THROW(TextLineReader::EnsureSupported(L"UTF-32LE"), NmUtils::CExeption);
  EXPECT_THROW(TextLineReader::EnsureSupported(L"unknown"), NmUtils::CExeption);
  // The refusal goes by exact spelling, so the lower-case name passes this check.
  EXPECT_NO_THROW(TextLineReader::EnsureSupported(L"utf-32le"));
}

TEST(ScribaWriter, MarksAndByteOrder) {
  CScribaTempDir dir;
  {
    // The inner scope matters: the destructor writes the file, so the writer has to be gone before
    // the bytes are read.
    TextLineWriter w(dir.WPath("u8.txt"), L"UTF-8");
    w.WriteLine(L"é", true);
    w.WriteLine(L"x", false);
  }
  // The mark stands once at the head, and the second line, written without a line break, gets
  // neither a mark nor CR LF.
  EXPECT_EQ("\xEF\xBB\xBF\xC3\xA9\r\nx", ReadBytes(dir.Path("u8.txt")));
  {
    TextLineWriter w(dir.WPath("a.txt"), L"US-ASCII");
    w.WriteLine(L"é", false);
  }
  // US-ASCII is written as ISO-8859-1, so é becomes the single byte E9, and no mark is put before
  // it.
  EXPECT_EQ("\xE9", ReadBytes(dir.Path("a.txt")));
  {
    TextLineWriter w(dir.WPath("be.txt"), L"UTF-16BE");
    w.WriteLine(L"A\U0001F600", false);
  }
  // Mark, A, then the surrogate pair of U+1F600, high byte first in each unit. The explicit length
  // keeps the zero bytes.
  EXPECT_EQ(std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8), ReadBytes(dir.Path("be.txt")));
  {
    TextLineWriter w(dir.WPath("le.txt"), L"UTF-16LE");
    w.WriteLine(L"A", true);
  }
  EXPECT_EQ(std::string("\xFF\xFE" "A\0\r\0\n\0", 8), ReadBytes(dir.Path("le.txt")));
  // The substr(0, 0) adds an empty string, so the path read is that of le.txt. With no charset
  // given, the mark FF FE selects UTF-16LE.
  EXPECT_EQ((std::vector<std::wstring>{L"A", L""}), ReadAll(dir.WPath("be.txt").substr(0, 0) + dir.WPath("le.txt"), L"", true));
  try {
    // The constructor throws because the folder does not exist, so the failure comes before a line
    // is written.
    TextLineWriter w(dir.WPath("no/such/dir/x.txt"), L"UTF-8");
    FAIL();
  } catch (const NmUtils::CExeption& e) {
    EXPECT_EQ(0x40006, e.GetCode());
  }
}

TEST(ScribaDetector, CandidateRules) {
  using NmCharsetDet::CUnivCharDetector;
  // a system code page candidate at or below 0.01 is kept, and then no "Local"
  auto list = CUnivCharDetector::BuildList(L"UTF-8", {{0.5f, L"ISO-8859-1"}, {0.005f, L"WINDOWS-1251"}, {0.01f, L"X"}},
                                           L"WINDOWS-1251");
  // The verdict leads, ISO-8859-1 passes with 0.5, and WINDOWS-1251 stays at 0.005 since it is the
  // system's page. X at exactly 0.01 is dropped, so other names must rate above that value.
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ(L"UTF-8", list[0].name);
  EXPECT_EQ(L"ISO-8859-1", list[1].name);
  EXPECT_EQ(L"WINDOWS-1251", list[2].name);
  list = CUnivCharDetector::BuildList(L"", {{0.01f, L"X"}}, L"WINDOWS-1252");
  ASSERT_EQ(1u, list.size());
  // With no verdict and no candidate above the limit, "Local" stands alone with confidence 0, so
  // the list is not empty.
  EXPECT_EQ(L"Local", list[0].name);
  EXPECT_EQ(0.0f, list[0].confidence);
  list = CUnivCharDetector::BuildList(L"A", {{0.3f, L"B"}, {0.3f, L"C"}, {1.0f, L"D"}}, L"S");
  // The verdict A leads even D with 1.0. The others go by falling confidence, B and C with 0.3
  // each keep the order they were given in, and "Local" closes the list because the system's page
  // S is not among them.
  EXPECT_EQ(L"A", list[0].name);
  EXPECT_EQ(L"D", list[1].name);
  EXPECT_EQ(L"B", list[2].name);
  EXPECT_EQ(L"C", list[3].name);
  EXPECT_EQ(L"Local", list[4].name);
  EXPECT_EQ(L"WINDOWS-1251", CUnivCharDetector::IconvName("windows-1251"));
  EXPECT_EQ(L"SHIFT_JIS", CUnivCharDetector::IconvName("Shift_JIS"));
  // The suffix that tells the direction of the text is cut off; the other names just become upper
  // case.
  EXPECT_EQ(L"IBM420", CUnivCharDetector::IconvName("IBM420_rtl"));

  CUnivCharDetector det;
  det.Detect(L"/no/such/file");
  float conf = 1;
  std::wstring name;
  EXPECT_EQ(1, det.GetCandidateCount());
  EXPECT_EQ(0, det.GetCandidate(0, &conf, &name));
  EXPECT_EQ(L"Local", name);
  // An index past the end returns -1 and still writes both outputs, so the name changes from
  // "Local" to "unknown".
  EXPECT_EQ(-1, det.GetCandidate(1, &conf, &name));
  EXPECT_EQ(L"unknown", name);
  EXPECT_EQ(0.0f, conf);
}

TEST(ScribaScript, DefaultScriptAndInfo) {
  AssFile f;
  f.LoadDefault(true);
  std::vector<std::wstring> t = Texts(f);
  ASSERT_EQ(15u, t.size());
  EXPECT_EQ(L"Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
            L"Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
            L"MarginL, MarginR, MarginV, Encoding",
            t[9]);
  EXPECT_EQ(AssStyle().GetLineText(), t[10]);
  EXPECT_EQ(L"Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,", t[14]);
  // The SSA form is made from the same entry on request: the style header loses its plus, and in
  // the events format "Marked" stands where "Layer" does in ASS.
  EXPECT_EQ(L"[V4 Styles]", (*std::next(f.Lines().begin(), 8))->GetSsaLineText());
  EXPECT_EQ(L"Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
            (*std::next(f.Lines().begin(), 13))->GetSsaLineText());

  f.SetScriptInfo(L"PlayResX", L"720");
  // A key that exists is changed in its place, which is why the index is fixed here.
  EXPECT_EQ(L"PlayResX: 720", Texts(f)[4]);
  // An empty value removes the line: 15 lines become 14.
  f.SetScriptInfo(L"PlayResX", L"");
  EXPECT_EQ(14u, Texts(f).size());
  f.SetScriptInfo(L"Collisions", L"Normal");
  t = Texts(f);
  // A new key goes to the end of the information section, ahead of the blank line that closes it.
  EXPECT_EQ(L"Collisions: Normal", t[6]);
  EXPECT_EQ(L"", t[7]);
  f.AddComment(L"one");
  f.AddComment(L"two");
  t = Texts(f);
  // Comments go right below the section header in the order they were added, so the title moves
  // from index 1 to 3.
  EXPECT_EQ(L"; one", t[1]);
  EXPECT_EQ(L"; two", t[2]);
  EXPECT_EQ(L"Title: Default Morvath file", t[3]);
}

TEST(ScribaScript, AddLineKinds) {
  AssFile f;
  int version = 1;
  const std::wstring info = L"[Script Info]";
  // Comment lines of the information section are not kept when read.
  f.AddLine(L"; dropped", info, -1, version, nullptr);
  EXPECT_TRUE(f.Lines().empty());
  // version is both input and output: this text sets it to 2 and "v4.00" sets it to 0. Case and
  // the trailing blank do not count, but a type that is not known throws.
  f.AddLine(L"ScriptType: V4.00++ ", info, -1, version, nullptr);
  EXPECT_EQ(2, version);
  f.AddLine(L"ScriptType: v4.00", info, -1, version, nullptr);
  EXPECT_EQ(0, version);
  EXPECT_THROW(f.AddLine(L"ScriptType: v5", info, -1, version, nullptr), NmUtils::CExeption);
  version = 1;
  // The fields named in the file are not kept; the entry prints the full format line of the
  // script.
  f.AddLine(L"Format: Start, End", L"[Events]", -1, version, nullptr);
  EXPECT_EQ(L"Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
            f.Lines().back()->GetLineText());
  // A dialogue line returns its own start, 1.23 s or 1230 ms. The caller hands that value on with
  // the next line, and so the style below gets 1230 as its start key.
  const int last = f.AddLine(L"Dialogue: 0,0:00:01.23,0:00:02.00,Default,,0,0,0,,x", L"[Events]", -1, version, nullptr);
  EXPECT_EQ(1230, last);
  EXPECT_EQ(kEntryDialogue, f.Lines().back()->GetKind());
  f.AddLine(L"Style: A,Arial,20,&H0,&H0,&H0,&H0,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1", L"[V4+ Styles]", last,
            version, nullptr);
  EXPECT_EQ(kEntryStyle, f.Lines().back()->GetKind());
  EXPECT_EQ(1230, f.Lines().back()->GetStartKey());
}

TEST(ScribaScript, AttachmentSections) {
  AssFile f;
  int version = 1;
  std::wstring group = L"[Fonts]";
  // A data line of the full 80 characters means that more may follow; a shorter one ends the
  // attachment. Nothing is in the script until then, which the two empty checks below show.
  const std::wstring full(80, L'!'), shorter(79, L'"');
  f.AddLine(L"fontname: a.ttf", group, 0, version, &group);
  EXPECT_TRUE(f.Lines().empty());
  f.AddLine(full, group, 0, version, &group);
  EXPECT_TRUE(f.Lines().empty());
  f.AddLine(shorter, group, 0, version, &group);
  ASSERT_EQ(1u, f.Lines().size());
  EXPECT_EQ(kEntryAttachment, f.Lines().back()->GetKind());
  // The two lines hold 80 + 79 = 159 characters. Four characters make three bytes: 39 groups give
  // 117, and the three left over give 2 more, so 119.
  EXPECT_EQ(119u, static_cast<AssAttachment*>(f.Lines().back().get())->GetBytes().size());
  // a line that is no data ends an attachment and stays a line of its own
  f.AddLine(L"fontname: b.ttf", group, 0, version, &group);
  f.AddLine(full, group, 0, version, &group);
  // The group is changed before the header line is added, so the check after it shows that
  // finishing the open attachment does not set it back.
  group = L"[Events]";
  f.AddLine(L"[Events]", group, 0, version, &group);
  EXPECT_EQ(L"[Events]", group);
  f.AddLine(L"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,after", group, 0, version, &group);
  // Two attachments, the header that ended the second one, and the dialogue line.
  ASSERT_EQ(4u, f.Lines().size());
  EXPECT_EQ(kEntryDialogue, f.Lines().back()->GetKind());
  // data with no attachment open is a plain line
  f.AddLine(L"ABC", L"[Graphics]", 0, version, nullptr);
  EXPECT_EQ(kEntryPlain, f.Lines().back()->GetKind());
  // one left open is finished into its own script
  f.AddLine(L"filename: c.png", L"[Graphics]", 0, version, nullptr);
  f.AddLine(full, L"[Graphics]", 0, version, nullptr);
  // A second script is filled while the first has an attachment open; its first line belongs to
  // its own section, so the pending data went nowhere else.
  AssFile other;
  f.FinishPendingAttachment();
  EXPECT_EQ(kEntryAttachment, f.Lines().back()->GetKind());
  other.LoadDefault(false);
  EXPECT_EQ(L"[Script Info]", other.Lines().front()->GetGroup());
}

TEST(ScribaFormats, RegistryAndWholeScriptOperations) {
  SubtitleFormat::LoadAllFormats();
  EXPECT_EQ(L"Advanced Substation Alpha", SubtitleFormat::FindReader(L"a.ASS")->GetName());
  EXPECT_EQ(L"Plain-Text", SubtitleFormat::FindReader(L"a.txt")->GetName());
  // An extension that no format reads, and a name without one, give null, so callers have to check
  // the result.
  EXPECT_EQ(nullptr, SubtitleFormat::FindReader(L"a.sub"));
  EXPECT_EQ(nullptr, SubtitleFormat::FindReader(L"a"));
  const size_t before = SubtitleFormat::Formats().size();
  {
    // The registry holds a pointer to this object. The count after the block shows that the format
    // leaves the registry when it is destroyed.
    ScribatitleFormat extra;
    SubtitleFormat::RegisterFormat(&extra);
    EXPECT_EQ(before + 1, SubtitleFormat::Formats().size());
    // The two checks differ on purpose: this double extension can be read but is not offered for
    // writing, while a plain .txt is, in either case of letters.
    EXPECT_TRUE(extra.CanReadFile(L"x.encore.txt"));
    EXPECT_FALSE(extra.CanWriteFile(L"x.encore.txt"));
    EXPECT_TRUE(extra.CanWriteFile(L"x.TXT"));
  }
  EXPECT_EQ(before, SubtitleFormat::Formats().size());
  EXPECT_EQ((std::vector<std::wstring>{L"ass", L"ssa"}), SubtitleFormat::FindReader(L"x.ass")->GetReadWildcard());

  // The lines are cut at each start and end. For 0-4000 and 2000-6000 that gives three parts, and
  // the shared one, 2000-4000, carries both texts with the later line's first. Equal spans become
  // a single line.
  struct { int a0, a1; int b0, b1; const wchar_t* out; } overlaps[] = {
      {0, 4000, 2000, 6000, L"0-2000:x;2000-4000:y x;4000-6000:y;"},
      {0, 6000, 2000, 4000, L"0-2000:x;2000-4000:y x;4000-6000:x;"},
      {1000, 3000, 1000, 3000, L"1000-3000:y x;"},
  };
  for (const auto& c : overlaps) {
    CTarget t;
    t.Add(c.a0, c.a1, L"x");
    t.Add(c.b0, c.b1, L"y");
    t.format.SplitOverlaps();
    EXPECT_EQ(c.out, t.Dump());
  }
  CTarget m;
  m.Add(0, 1000, L"a");
  m.Add(5000, 6000, L"a");
  m.format.MergeEqualNeighbours();
  // Equal texts are joined across the gap from 1000 to 5000, and the result covers both lines.
  EXPECT_EQ(L"0-6000:a;", m.Dump());
  CTarget tags;
  tags.Add(0, 1000, L"{\\i1}a\\Nb\\hc");
  tags.Add(0, 1000, L"a\\N\\Nb");
  tags.Add(0, 1000, L"");
  tags.script.Lines().emplace_back(new AssStyle());
  tags.format.ConvertLineTags(1, L"\r\n");
  // Override tags go, \N becomes the given line break, a run of two breaks shrinks to one, and \h
  // becomes a blank. The style entry is passed over.
  EXPECT_EQ(L"0-1000:a\r\nb c;0-1000:a\r\nb;0-1000:;", tags.Dump());
  tags.format.DropCommentLines();
  // The line with the empty text goes as well, though it is not flagged as a comment; entries of
  // other kinds stay.
  EXPECT_EQ(L"0-1000:a\r\nb c;0-1000:a\r\nb;", tags.Dump());
  EXPECT_EQ(kEntryStyle, tags.script.Lines().back()->GetKind());
}

TEST(ScribaFormats, SrtReading) {
  CScribaTempDir dir;
  AssFile f;
  // Four of these blocks give a line. The title is skipped, block 7 is dropped because "->" is no
  // arrow, block 8 is read in spite of the coordinates behind its times, block 9 has no end time
  // and gets 0, and the "-" passes in the place of a number.
  const std::wstring p = dir.Write(
      "a.srt",
      "Title line\n1\n00:00:01,000 --> 00:00:02,500\nHello\nworld\n\n7\n00:00:01,000 -> 00:00:02,000\ndropped\n\n"
      "8\n00:00:03,000 --> 00:00:04,000 X1:10\n<i>Hi</i>\n\n9\n00:00:05,000 -->\n\n-\n00:00:06,000 --> 00:00:07,000\n"
      "last");
  ASSERT_EQ(0, f.aLoad(p, L"UTF-8", false));
  std::vector<AssDialogue*> d = Dialogues(f);
  ASSERT_EQ(4u, d.size());
  EXPECT_EQ(1000, d[0]->start.GetMilliseconds());
  EXPECT_EQ(2500, d[0]->end.GetMilliseconds());
  EXPECT_EQ(L"Hello world", d[0]->text);
  EXPECT_EQ(L"{\\i1}Hi{\\i0}", d[1]->text);
  EXPECT_EQ(4000, d[1]->end.GetMilliseconds());
  EXPECT_EQ(0, d[2]->end.GetMilliseconds());
  EXPECT_EQ(L"", d[2]->text);
  EXPECT_EQ(L"last", d[3]->text);

  // A file without a single cue still loads and gives one line of the default five seconds.
  ASSERT_EQ(0, f.aLoad(dir.Write("b.srt", "nothing here\n"), L"UTF-8", false));
  d = Dialogues(f);
  ASSERT_EQ(1u, d.size());
  EXPECT_EQ(5000, d[0]->end.GetMilliseconds());
}

// The time lines that real files write: hours of any digits, milliseconds missing or short (a
// fraction of a second) after ',' or '.', any blanks around the arrow; a line that is no time
// line still drops its block.
TEST(ScribaFormats, SrtTimeLineForms) {
  // A fraction counts by its digits' places and is cut after three: ",5" is 500 ms, ",25" is 250
  // and ",0419" is 41. The largest time, 596:31:23,647, is 2,147,483,647 ms, the highest value of
  // a 32-bit int; one millisecond more drops the block instead of overflowing. A time line needs
  // no cue number, but a line that is no number right before it makes the block unreadable.
  const std::vector<STimedCase> cases = {
      {"one-digit hours", "1\n0:00:01,000 --> 0:00:02,200\nA\n", L"1000-2200:A;"},
      {"many hour digits", "1\n100:00:00,000 --> 100:00:01,000\nA\n", L"360000000-360001000:A;"},
      {"no milliseconds", "1\n00:00:01 --> 00:00:10\nA\n", L"1000-10000:A;"},
      {"short milliseconds", "1\n00:00:01,5 --> 00:00:02,25\nA\n", L"1500-2250:A;"},
      {"long milliseconds", "1\n00:00:01,5009 --> 00:00:02,0419\nA\n", L"1500-2041:A;"},
      {"dot separator", "1\n00:00:01.250 --> 00:00:02.5\nA\n", L"1250-2500:A;"},
      {"one-digit minutes and seconds", "1\n0:1:2,000 --> 0:1:3,000\nA\n", L"62000-63000:A;"},
      {"extra blanks", "1\n00:00:01,000  \t -->   00:00:02,000  \nA\n", L"1000-2000:A;"},
      {"no blanks", "1\n00:00:01,000-->00:00:02,000\nA\n", L"1000-2000:A;"},
      {"mark and CR LF", "\xEF\xBB\xBF" "1\r\n0:00:01,000 --> 0:00:02,000\r\nA\r\nB\r\n\r\n2\r\n00:00:03 --> 00:00:04\r\nC\r\n",
       L"1000-2000:A B;3000-4000:C;"},
      {"no time lines",
       "1\nfoo --> bar\nx\n\n2\n00:00:01,000 -> 00:00:02,000\nx\n\n3\n00:00:01,000 x --> 00:00:02,000\nx\n\n"
       "4\n00:01,000 --> 00:02,000\nx\n\n5\n00:00:05,000 --> 00:00:06,000\nok\n",
       L"5000-6000:ok;"},
      {"no cue numbers", "00:00:01,000 --> 00:00:02,000\nA\nB\n\n00:00:03,000 --> 00:00:04,000\nC\n\n\n"
                         "3\n00:00:05,000 --> 00:00:06,000\nD\n\n00:00:07,000 --> 00:00:08,000\nE\n",
       L"1000-2000:A B;3000-4000:C;5000-6000:D;7000-8000:E;"},
      {"no cue numbers, a mark and CR LF", "\xEF\xBB\xBF" "00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n"
                                           "00:00:03,000 --> 00:00:04,000\r\nB\r\n",
       L"1000-2000:A;3000-4000:B;"},
      {"lone CR line ends", "1\r00:00:01,000 --> 00:00:02,000\rA\rB\r\r2\r00:00:03,000 --> 00:00:04,000\rC\r",
       L"1000-2000:A B;3000-4000:C;"},
      {"lone CR line ends without numbers", "00:00:01,000 --> 00:00:02,000\rA\r\r00:00:03,500 --> 00:00:04,000\rB",
       L"1000-2000:A;3500-4000:B;"},
      {"a time line behind a line that is no number", "x\n00:00:01,000 --> 00:00:02,000\nA\n\n"
                                                     "00:00:03,000 --> 00:00:04,000\nB\n",
       L"3000-4000:B;"},
      {"the largest times", "1\n596:31:23,647 --> 596:31:23,647\nA\n\n01:02:20,000 --> 01:02:21,000\nB\n",
       L"2147483647-2147483647:A;3740000-3741000:B;"},
      {"times too large", "1\n596:31:23,648 --> 596:31:24,000\nA\n\n00:00:01,000 --> 99999999:00:00,000\nB\n\n"
                          "99999999:00:00,000 --> 00:00:02,000\nC\n\n00:00:03,000 --> 00:00:04,000\nD\n",
       L"3000-4000:D;"},
  };
  ExpectTimedLines("t.srt", cases);
}

TEST(ScribaFormats, LrcReading) {
  CScribaTempDir dir;
  AssFile f;
  // Tags with four digits of fraction or three digits of seconds are no times, so both "no" lines
  // vanish. The empty line at 2 s gives no dialogue line but ends the lines before it. A word time
  // leaves a blank unless one is beside it already: "<00:01.00>Hi" becomes " Hi", but "Hello
  // <00:01.50>world" keeps one blank.
  const std::wstring p = dir.Write(
      "a.lrc",
      "[ar:Someone]\n [00:01.00]Hello <00:01.50>world\n[00:02.00]\n[00:05.00]b\n[0:12.34]x\n[00:12.3456]no\n"
      "[00:123.45]no\n[120:00.00]<00:01.00>Hi\n[00:01.00]Chorus\n");
  ASSERT_EQ(0, f.aLoad(p, L"UTF-8", false));
  std::vector<AssDialogue*> d = Dialogues(f);
  // The lines stay in the file's order; each ends where the next later time begins: "Hello"
  // and "Chorus" of the same time at the empty line, the last in time (" Hi") without an end.
  ASSERT_EQ(5u, d.size());
  EXPECT_EQ(L"Hello world", d[0]->text);
  EXPECT_EQ(1000, d[0]->start.GetMilliseconds());
  EXPECT_EQ(2000, d[0]->end.GetMilliseconds());
  EXPECT_EQ(5000, d[1]->start.GetMilliseconds());
  // "b" ends at 12,340 because the two refused lines set no time.
  EXPECT_EQ(12340, d[1]->end.GetMilliseconds());
  EXPECT_EQ(12340, d[2]->start.GetMilliseconds());
  EXPECT_EQ(7200000, d[2]->end.GetMilliseconds());
  EXPECT_EQ(L" Hi", d[3]->text);
  EXPECT_EQ(7200000, d[3]->start.GetMilliseconds());
  // An end that is not known reads as 0 here; its raw value is -1.
  EXPECT_EQ(0, d[3]->end.GetMilliseconds());
  EXPECT_EQ(L"Chorus", d[4]->text);
  EXPECT_EQ(1000, d[4]->start.GetMilliseconds());
  EXPECT_EQ(2000, d[4]->end.GetMilliseconds());
  // no script information section, so no comment was added
  EXPECT_EQ(5u, f.Lines().size());
}

// The time tags that real lyrics write, each read as its value: a fraction of none to three
// digits (".5" is 500 ms), one-digit minutes or seconds; a line with several tags is placed at
// each of its times, with no tag in its text. Tags that are no times are skipped.
TEST(ScribaFormats, LrcTimeTagForms) {
  // Worked values: [02:11.4] is 131.4 s, so 131400 ms, and [202:30] is 12,150 s. A line with three
  // tags gives three dialogue lines, each ended by the next later time of the whole file: Chorus
  // at 8310 ends at 20000, where Verse begins. Two word times side by side leave two blanks ("x
  // y"). [35791:23.647] is the highest value of a 32-bit int in milliseconds, so .648 is refused.
  const std::vector<STimedCase> cases = {
      {"three-digit fraction", "[00:10.531]a\n[00:11.000]b\n", L"10531-11000:a;11000--1:b;"},
      {"two-digit fraction", "[00:12.53]a\n", L"12530--1:a;"},
      {"one-digit fraction", "[02:11.4]a\n", L"131400--1:a;"},
      {"no fraction", "[01:44]a\n[01:44.]b\n", L"104000--1:a;104000--1:b;"},
      {"one-digit minutes and seconds", "[0:1.730]a\n[0:01]b\n", L"1730--1:a;1000-1730:b;"},
      {"many minute digits", "[120:00.00]a\n", L"7200000--1:a;"},
      {"three tags",
       "[00:08.31][01:08.31][02:08.31]Chorus\n[00:20.00]Verse\n[01:20]Verse 2\n",
       L"8310-20000:Chorus;68310-80000:Chorus;128310--1:Chorus;20000-68310:Verse;80000-128310:Verse 2;"},
      {"empty line with two tags", "[00:01]a\n[00:02][00:06]\n[00:05]b\n", L"1000-2000:a;5000-6000:b;"},
      {"word times", "[00:01.5]Hello <00:01.531>world <0:2>!\n", L"1500--1:Hello world !;"},
      {"word times in brackets", "[00:05.000] hello [00:06.000] world\n[00:07]a [00:07.5]b[0:8] c [00:09]\n",
       L"5000-7000: hello world;7000--1:a b c ;"},
      {"word times of both forms and no times", "[00:01]x<00:01.5>[00:02]y [ar:z] [1:2:3] <00:03\n",
       L"1000--1:x  y [ar:z] [1:2:3] <00:03;"},
      {"tags that are no times",
       "[ar:Someone]\n[ti:Title]\n[offset:+500]\n[00:1:00]x\n[00:123]x\n[00:12.3456]x\n[:12.34]x\n[00:]x\n"
       "[00:12.34\n[00:03.00]ok\n",
       L"3000--1:ok;"},
      {"mark and CR LF", "\xEF\xBB\xBF[ar:x]\r\n[00:01.5]a\r\n[00:02][00:04]b\r\n",
       L"1500-2000:a;2000-4000:b;4000--1:b;"},
      {"lone CR line ends", "[ar:x]\r[00:01.5]a\r[00:02]b\r\r[00:03]c", L"1500-2000:a;2000-3000:b;3000--1:c;"},
      {"the largest times and times too large", "[35791:23.647]a\n[35791:23.648]b\n[99999:00.00]c\n[202:30]d\n",
       L"2147483647--1:a;12150000-2147483647:d;"},
  };
  ExpectTimedLines("t.lrc", cases);
}

// Lines of one time (a line and its translation under the same tag, a tag repeated, times that
// differ below the script's 10 ms) all end where the next later time begins, an empty line of
// that time marking nothing; no line ends where it begins.
TEST(ScribaFormats, LrcLinesOfOneTime) {
  // 10531 and 10535 fall into the same 10 ms step, so the first does not end at the second; both
  // run to 11000. In the repeated case the empty [00:02] shares its time with two lines and does
  // not end them, so they last until 4000. For a line with two tags the rule applies to each time
  // by itself: x runs 1000-5000 and again 5000-8000.
  const std::vector<STimedCase> cases = {
      {"a line and its translation",
       "[ti:Song]\n[00:06.87]Hello there\n[00:06.87]Hallo da\n[00:09.12]Good night\n[00:09.12]Gute Nacht\n"
       "[00:11.00]\n",
       L"6870-9120:Hello there;6870-9120:Hallo da;9120-11000:Good night;9120-11000:Gute Nacht;"},
      {"a tag repeated, the file out of order", "[00:04]b\n[00:02]a\n[00:02]a again\n[00:02]\n[00:06]c\n",
       L"4000-6000:b;2000-4000:a;2000-4000:a again;6000--1:c;"},
      {"one time in hundredths", "[00:10.531]a\n[00:10.535]b\n[00:11]c\n", L"10531-11000:a;10535-11000:b;11000--1:c;"},
      {"the last time", "[00:01]a\n[00:03]b\n[00:03]c\n", L"1000-3000:a;3000--1:b;3000--1:c;"},
      {"a head of two tags and a line of one", "[00:01][00:05]x\n[00:01]y\n[00:05]\n[00:08]z\n",
       L"1000-5000:x;5000-8000:x;1000-5000:y;8000--1:z;"},
  };
  // Compares the times as the script rounds them, since a line could have a positive raw length
  // and still be empty in steps of 10 ms. Lines with the end unknown (-1) are left out.
  ExpectTimedLines("t.lrc", cases, [](AssFile& f) {
    for (AssDialogue* d : Dialogues(f)) {
      if (d->end.GetRawMilliseconds() != -1) {
        EXPECT_GT(d->end.GetMilliseconds(), d->start.GetMilliseconds());
      }
    }
  });
}

// A bracketed time behind a line's head is a word time only inside the line's span, from its own
// time to the next later one, both included (the last time's lines run to the recording's end,
// unknown here, so up to any later time); elsewhere it is text. A time in angle brackets is a
// word time wherever it falls, also one too large to read. A line of word times only is empty:
// it marks its time and goes.
TEST(ScribaFormats, LrcBracketedTimesInsideTheLineSpan) {
  // [10:30] is 630,000 ms, outside 4000-8000, so it stays as text, while in the last line, which
  // has no end, it is taken out. A line with several times needs the word time inside just one of
  // its spans: 91000 lies in 90000-100000, so it is removed from both copies of the chorus.
  // [00:50.00] lies in neither 10000-20000 nor 90000-100000 and stays in both.
  const std::vector<STimedCase> cases = {
      {"a time of the lyric, past the span", "[00:04.00]Meet at [10:30] sharp\n[00:08.00]Next\n",
       L"4000-8000:Meet at [10:30] sharp;8000--1:Next;"},
      {"a time before the line's own", "[00:04.00]Back at [00:02.00] again\n[00:08.00]Next\n",
       L"4000-8000:Back at [00:02.00] again;8000--1:Next;"},
      {"the span's bounds included", "[00:04.00]a [00:04.00]b [00:08.00]\n[00:08.00]c\n", L"4000-8000:a b ;8000--1:c;"},
      {"just past the next time", "[00:04.00]a [00:08.01]b\n[00:08.00]c\n", L"4000-8000:a [00:08.01]b;8000--1:c;"},
      {"the next later time, the file out of order", "[00:08.00]c\n[00:04.00]a [00:06.00]b [00:07.00]\n[00:06.00]x\n",
       L"8000--1:c;4000-6000:a b [00:07.00];6000-8000:x;"},
      {"the last line runs on", "[00:04.00]a\n[00:08.00]Good [00:09.00]night [10:30]\n", L"4000-8000:a;8000--1:Good night ;"},
      {"inside the span of another of the line's times",
       "[00:10.00][01:30.00]Chorus [01:31.00]la\n[00:20.00]Verse\n[01:40.00]End\n",
       L"10000-20000:Chorus la;90000-100000:Chorus la;20000-90000:Verse;100000--1:End;"},
      {"outside every span of the line's times", "[00:10.00][01:30.00]At [00:50.00] noon\n[00:20.00]x\n[01:40.00]y\n",
       L"10000-20000:At [00:50.00] noon;90000-100000:At [00:50.00] noon;20000-90000:x;100000--1:y;"},
      {"word times only", "[00:01.00]a\n[00:02.00]<00:02.50> <00:03.00>\n[00:03.00] [00:03.50]\n[00:05.00]b\n",
       L"1000-2000:a;5000--1:b;"},
      {"an angle time too large to read", "[00:01.00]Sing <99999999:00.00> on\n", L"1000--1:Sing on;"},
      {"a bracketed time too large to read", "[00:01.00]Year [99999999:00.00] one\n",
       L"1000--1:Year [99999999:00.00] one;"},
  };
  ExpectTimedLines("t.lrc", cases);
}

TEST(ScribaFormats, AssReading) {
  CScribaTempDir dir;
  AssFile f;
  // An old-style script with text before its first section, a comment and no script type, to show
  // what is converted and what is added on loading.
  const std::wstring p = dir.Write(
      "a.SSA",
      "before\n[Script Info]\n; gone\nTitle: t\n[V4 Styles]\n"
      "Style: Old,Arial,18,16777215,255,123,65280,0,0,1,2,2,10,10,10,10,0,1\n"
      "[Events]\nDialogue: Marked=0,0:00:01.00,0:00:02.00,Old,Bob,0000,0000,0000,,Hi\nlast");
  ASSERT_EQ(0, f.aLoad(p, L"UTF-8", false));
  std::vector<std::wstring> t = Texts(f);
  EXPECT_EQ(L"before", t[0]);
  // Text before the first header belongs to no group.
  EXPECT_EQ(L"", (*f.Lines().begin())->GetGroup());
  EXPECT_EQ(L"[Script Info]", t[1]);
  EXPECT_EQ(0u, t[2].find(L"; Script generated by Morvath v2.1.2 RELEASE PREVIEW (SVN r1861M, Anonymous)"));
  // The file's own comment is gone and two generated ones stand before the title, which puts it at
  // index 4. The missing script type is added after it.
  EXPECT_EQ(L"Title: t", t[4]);
  EXPECT_EQ(L"ScriptType: v4.00+", t[5]);
  EXPECT_EQ(L"[V4+ Styles]", t[6]);
  EXPECT_EQ(kEntryStyle, (*std::next(f.Lines().begin(), 7))->GetKind());
  // The text on the last line is kept although no line end follows it, and an empty line closes
  // the script.
  EXPECT_EQ(L"last", t[t.size() - 2]);
  EXPECT_EQ(L"", t.back());

  // the UTF-16LE fixture's font attachment: 61 bytes, printed back as it was read
  ASSERT_EQ(0, f.aLoad(NmPlatform::Utf8ToWide(TELLIMOR_TEST_DATA "/utf16le_fonts.ass"), L"", false));
  AssAttachment* att = nullptr;
  for (auto& e : f.Lines())
    if (e->GetKind() == kEntryAttachment) att = static_cast<AssAttachment*>(e.get());
  ASSERT_NE(nullptr, att);
  std::vector<uint8_t> expected;
  // The expected bytes count up from 0x20 to 0x5C, which makes 61.
  for (int b = 0x20; b < 0x20 + 61; ++b) expected.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(expected, att->GetBytes());
  EXPECT_EQ(L"[Fonts]", att->GetGroup());
  // 60 of the 61 bytes fill one line of 80 characters; the last byte needs two characters, which
  // form the short line.
  EXPECT_EQ(L"fontname: sample_0.ttf\r\n)#%C)S1F*C=I+3IL,#UO,T!R-D-U.49X/$E[/TQ^0D^!15*$2%6'2UB*3EN-45Z05&&35V266F>976J<"
            L"\r\n8!",
            att->GetLineText());

  // a dialogue line that no script type reads fails the load: default script and the additions
  const std::wstring bad = dir.Write("b.ass", "[Events]\nDialogue: 0,0:00:01.00\n");
  EXPECT_EQ(0x40002, f.aLoad(bad, L"UTF-8", false));
  // The failed load leaves a usable script: the 15 default lines and the two generated comments.
  EXPECT_EQ(15u + 2u, f.Lines().size());
  EXPECT_EQ(L"", f.GetFileName());
  // An extension without a reader fails with the same code and leaves the same default script.
  EXPECT_EQ(0x40002, f.aLoad(dir.Write("c.sub", "x"), L"UTF-8", false));
  t = Texts(f);
  EXPECT_EQ(17u, t.size());
  EXPECT_EQ(0u, t[1].find(L"; Script generated by Morvath"));
  EXPECT_EQ(L"; http://www.morvath.org/", t[2]);
  // The additions find the type line of the default script and do not add a second one.
  EXPECT_EQ(1, std::count(t.begin(), t.end(), L"ScriptType: v4.00+"));
}

TEST(ScribaFormats, PlainTextReading) {
  CScribaTempDir dir;
  AssFile f;
  OptionStore& o = OptionStore::Get();
  // The options live in a store shared by the whole process, so they are emptied again further
  // down.
  o.SetTextOption(L"Text actor separator", L":");
  o.SetTextOption(L"Text comment starter", L"#");
  // The actor carries over to lines that name none, so "there" is Bob's. Comment lines get no
  // actor, and a lone "#" is a comment with empty text. " Ann: x" starts with a blank, so its name
  // is not read as an actor and the line keeps Bob. The blank line gives nothing, which makes six.
  ASSERT_EQ(0, f.aLoad(dir.Write("a.txt", "Bob: Hi\nthere\n#note\n#\n Ann: x\n\n  World  \n"), L"UTF-8", false));
  std::vector<AssDialogue*> d = Dialogues(f);
  ASSERT_EQ(6u, d.size());
  EXPECT_EQ(L"Bob", d[0]->actor);
  EXPECT_EQ(L"Hi", d[0]->text);
  EXPECT_EQ(L"Bob", d[1]->actor);
  EXPECT_TRUE(d[2]->comment);
  EXPECT_EQ(L"note", d[2]->text);
  EXPECT_EQ(L"", d[2]->actor);
  EXPECT_TRUE(d[3]->comment);
  EXPECT_EQ(L"Ann: x", d[4]->text);
  EXPECT_EQ(L"Bob", d[4]->actor);
  EXPECT_EQ(L"World", d[5]->text);
  // The separator may be longer than one character; the whole of it is taken off.
  o.SetTextOption(L"Text actor separator", L"::");
  ASSERT_EQ(0, f.aLoad(dir.Write("b.txt", "Bob:: Hi\n"), L"UTF-8", false));
  EXPECT_EQ(L"Bob", Dialogues(f)[0]->actor);
  o.SetTextOption(L"Text actor separator", L"");
  o.SetTextOption(L"Text comment starter", L"");
  // A text that opens with this timecode header is refused, so such a file is not loaded as
  // subtitles.
  EXPECT_EQ(0x40002, f.aLoad(dir.Write("c.txt", "# timecode format v2\n"), L"UTF-8", false));
  // an empty file gives one empty line of the default duration
  ASSERT_EQ(0, f.aLoad(dir.Write("d.txt", ""), L"UTF-8", false));
  ASSERT_EQ(1u, Dialogues(f).size());
  EXPECT_EQ(5000, Dialogues(f)[0]->end.GetMilliseconds());
}

TEST(ScribaFormats, WritersReadBack) {
  CScribaTempDir dir;
  AssFile src;
  // Without the default dialogue line, so the lines added below are the only ones written.
  src.LoadDefault(false);
  int version = 1;
  const wchar_t* lines[] = {
      L"Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,{\\i1}Hello{\\i0} world",
      L"Comment: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,skip me",
      L"Dialogue: 0,0:00:05.00,0:00:06.00,Default,Al,0,0,0,,Line\\Ntwo",
  };
  for (const wchar_t* l : lines) src.AddLine(l, L"[Events]", 0, version, nullptr);


  // Both names must give back the same texts, times and comment flags, also through the SSA form.
  // The empty charset makes the reading depend on the mark that the writer put in.
  for (const char* name : {"out.ass", "out.ssa"}) {
    ASSSubtitleFormat ass;
    ass.SetTargetScript(&src);
    ass.WriteFile(dir.WPath(name), L"UTF-8");
    ass.SetTargetScript(nullptr);
    AssFile back;
    ASSERT_EQ(0, back.aLoad(dir.WPath(name), L"", false));
    std::vector<AssDialogue*> a = Dialogues(src), b = Dialogues(back);
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i]->text, b[i]->text) << name;
      EXPECT_EQ(a[i]->start.GetMilliseconds(), b[i]->start.GetMilliseconds());
      EXPECT_EQ(a[i]->end.GetMilliseconds(), b[i]->end.GetMilliseconds());
      EXPECT_EQ(a[i]->comment, b[i]->comment);
    }
  }

  SRTSubtitleFormat srt;
  srt.SetTargetScript(&src);
  srt.WriteFile(dir.WPath("out.srt"), L"UTF-8");
  srt.SetTargetScript(nullptr);
  // The comment line is left out and the numbers run on without a gap. The italic tags become <i>,
  // and \N becomes a real line break.
  EXPECT_EQ("\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Hello</i> world\r\n\r\n"
            "2\r\n00:00:05,000 --> 00:00:06,000\r\nLine\r\ntwo\r\n\r\n",
            ReadBytes(dir.Path("out.srt")));
  AssFile srtBack;
  ASSERT_EQ(0, srtBack.aLoad(dir.WPath("out.srt"), L"", false));
  std::vector<AssDialogue*> s = Dialogues(srtBack);
  ASSERT_EQ(2u, s.size());
  EXPECT_EQ(L"{\\i1}Hello{\\i0} world", s[0]->text);
  // Reading joins the lines of a cue with a blank, so the break of \N does not survive the round
  // trip.
  EXPECT_EQ(L"Line two", s[1]->text);

  LRCSubtitleFormat lrc;
  lrc.SetTargetScript(&src);
  lrc.WriteFile(dir.WPath("out.lrc"), L"UTF-8");
  lrc.SetTargetScript(nullptr);
  // LRC holds start times only; tags are dropped and \N is written as " | ".
  EXPECT_EQ("\xEF\xBB\xBF[00:01.00]Hello world\r\n[00:05.00]Line | two\r\n", ReadBytes(dir.Path("out.lrc")));
  AssFile lrcBack;
  ASSERT_EQ(0, lrcBack.aLoad(dir.WPath("out.lrc"), L"", false));
  ASSERT_EQ(2u, Dialogues(lrcBack).size());
  // The first line comes back with the start of the second as its end, not the 2500 ms it had in
  // the script.
  EXPECT_EQ(5000, Dialogues(lrcBack)[0]->end.GetMilliseconds());

  ScribatitleFormat txt;
  AssFile actors;
  actors.LoadDefault(false);
  // The actor is printed on each line even when it repeats, an empty one leaves just the colon,
  // and a comment gets the mark in front and loses its tags.
  const wchar_t* txtLines[] = {
      L"Dialogue: 0,0:00:00.00,0:00:00.00,Default,Al,0,0,0,,a",
      L"Dialogue: 0,0:00:00.00,0:00:00.00,Default,Al,0,0,0,,b",
      L"Dialogue: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,,c",
      L"Comment: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,,{\\i1}hi",
  };
  for (const wchar_t* l : txtLines) actors.AddLine(l, L"[Events]", 0, version, nullptr);
  txt.SetTargetScript(&actors);
  txt.WriteFile(dir.WPath("out.txt"), L"UTF-8");
  txt.SetTargetScript(nullptr);
  EXPECT_EQ("\xEF\xBB\xBF# Exported by Morvath v2.1.2 RELEASE PREVIEW SVN r1861M\r\nAl: a\r\nAl: b\r\n: c\r\n# : hi\r\n",
            ReadBytes(dir.Path("out.txt")));
}

// Each script keeps the tally of its own last load; a copy keeps it, a failed load clears it, and
// tallies merge and are taken.
TEST(ScribaFormats, LineTallyOfTwoScripts) {
  CScribaTempDir dir;
  // Cues 1 and 3 are read. Block 2 has no time line and "stray" belongs to no cue, so two count as
  // unread.
  const std::wstring srt = dir.Write("twobroken.srt",
                                     "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\nno time\n\n"
                                     "3\n00:00:03,000 --> 00:00:04,000\nThree\n\nstray\n");
  // The title tag counts as neither read nor unread; "words" has no time and is the unread one.
  const std::wstring lrc = dir.Write("broken.lrc", "[ti:T]\n[00:01.00]One\nwords\n");
  AssFile a, b;
  ASSERT_EQ(0, a.aLoad(srt, L"UTF-8", false));
  ASSERT_EQ(0, b.aLoad(lrc, L"UTF-8", false));
  EXPECT_EQ(2, a.Tally().read);
  EXPECT_EQ(2, a.Tally().unread);
  EXPECT_EQ(1, b.Tally().read);
  EXPECT_EQ(1, b.Tally().unread);
  // The copy is made before a is loaded again, and takes the tally along with the lines.
  const AssFile copy(a);
  EXPECT_EQ(2, copy.Tally().unread);
  SLineTally sum = a.Tally();
  sum.Merge(b.Tally());
  // Take returns the sums, 2 + 1 read and 2 + 1 unread, and leaves the source at zero.
  const SLineTally taken = sum.Take();
  EXPECT_EQ(3, taken.read);
  EXPECT_EQ(3, taken.unread);
  EXPECT_EQ(0, sum.read + sum.unread);
  EXPECT_EQ(0x40002, a.aLoad(dir.WPath("missing.srt"), L"UTF-8", false));
  EXPECT_EQ(0, a.Tally().read + a.Tally().unread);
  // The failed load of a does not touch b, so the counts are not shared between scripts.
  EXPECT_EQ(1, b.Tally().unread);
  // A second load of the same script counts afresh.
  ASSERT_EQ(0, b.aLoad(lrc, L"UTF-8", false));
  EXPECT_EQ(1, b.Tally().read);
  EXPECT_EQ(1, b.Tally().unread);
}
