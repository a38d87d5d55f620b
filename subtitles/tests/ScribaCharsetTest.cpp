// A file that reads as UTF-8 text is proposed as UTF-8 first, whatever its line ends; the
// check of the bytes that tells it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScribaLibrary.h"
#include "ScribaTestUtil.h"
#include "subtitles/Utf8Scan.h"

using namespace NiDll::NiScribasLoader;

namespace {

class ScribaUtf8First : public CScribaLibraryTest {
 protected:
  // The detector's candidates of the file, names and confidences.
  std::vector<std::pair<std::wstring, double>> Candidates(const std::wstring& path) {
    std::vector<std::pair<std::wstring, double>> out;
    ICharsetDetector* d = s_table->NewCharsetDetector();
    d->iDetect(path.c_str());
    for (int i = 0; i < d->iGetCandidateCount(); ++i) {
      const wchar_t* name = nullptr;
      double confidence = 0;
      d->iGetCandidate(i, &name, &confidence);
      out.emplace_back(name, confidence);
    }
    delete d;
    return out;
  }
};

std::string WithEnds(const std::string& lfText, const std::string& end) {
  std::string out;
  for (char c : lfText) out += c == '\n' ? end : std::string(1, c);
  return out;
}

}  // namespace

TEST_F(ScribaUtf8First, ValidUtf8LeadsTheCandidates) {
  const std::string srtHead = "1\n00:00:01,000 --> 00:00:02,000\n";
  const std::string assHead =
      "[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
      "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
      "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,";
  struct SCase {
    const char* file;
    std::string text;  // with LF line ends
    std::vector<std::wstring> texts;
  } cases[] = {
      {"lyrics.txt", "Je t'aime\nTu es tr\xC3\xA8s belle\nPour toujours\n",
       {L"Je t'aime", L"Tu es très belle", L"Pour toujours"}},
      {"one.srt", srtHead + "Die Stra\xC3\x9F" "e ist lang.\n", {L"Die Straße ist lang."}},
      {"one.ass", assHead + "Die Stra\xC3\x9F" "e ist lang.\n", {L"Die Straße ist lang."}},
      // a character cut by the end of what the detector reads
      {"cut.txt", "Je t'aime\nTu es tr\xC3\xA8s belle\nPour toujours\nTr\xC3", {L"Je t'aime", L"Tu es très belle",
                                                                              L"Pour toujours", L"Tr\uFFFD"}},
  };
  CScribaTempDir dir;
  for (const SCase& c : cases) {
    for (const char* end : {"\n", "\r\n", "\r", "\r\r\n"}) {
      SCOPED_TRACE(std::string(c.file) + " " + std::to_string(std::string(end).size()));
      const std::wstring path = dir.Write(c.file, WithEnds(c.text, end));
      const auto list = Candidates(path);
      ASSERT_FALSE(list.empty());
      EXPECT_EQ(L"UTF-8", list[0].first);
      EXPECT_EQ(1.0, list[0].second);
      // the others keep their order behind it, and UTF-8 is not offered again
      for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_NE(L"UTF-8", list[i].first);
        EXPECT_LE(list[i].second, list[i - 1].second);
      }
      // a load that guesses the charset reads the text
      ASSERT_EQ(0, m_loader->iLoad(path.c_str(), L""));
      EXPECT_EQ(c.texts, AllTexts());
    }
  }

  // What the detector could read decides: the first read ends inside a character, the second
  // fails, and a byte after it would not be UTF-8.
  std::string head = "Je t'aime\nTu es tr\xC3\xA8s belle\nPour toujours\n";
  while (head.size() < 64 * 1024 - 1) head += "la la la\n";
  head.resize(64 * 1024 - 1);
  const std::wstring big = dir.Write("head.txt", head + "\xC3\xA8s\n" + std::string(1000, 'a') + "\xFF\n");
  setenv("TELLIMOR_FS_FAULT", "read:2:eio:head.txt", 1);
  const auto cut = Candidates(big);
  unsetenv("TELLIMOR_FS_FAULT");
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(L"UTF-8", cut[0].first);
  const auto whole = Candidates(big);
  ASSERT_FALSE(whole.empty());
  EXPECT_NE(L"UTF-8", whole[0].first);

  // Pure ASCII, a Latin-1 text and a text with a NUL byte are not proposed as UTF-8.
  struct SOther {
    std::string bytes;
    const wchar_t* first;  // null: any but UTF-8
  } others[] = {
      {srtHead + "Hello world.\n", L"ASCII"},
      {srtHead + "Tu es tr\xE8s belle\n", nullptr},
      {srtHead + std::string("Die Stra\xC3\x9F" "e\0 ist lang.\n", 23), nullptr},
  };
  for (const SOther& o : others) {
    const auto list = Candidates(dir.Write("other.srt", o.bytes));
    ASSERT_FALSE(list.empty());
    if (o.first) {
      EXPECT_EQ(o.first, list[0].first);
    } else {
      EXPECT_NE(L"UTF-8", list[0].first);
    }
  }
}

// Each sequence whole and split in two at every byte: the same answer.
TEST(ScribaUtf8Scan, WellFormedSequencesOnly) {
  struct SCase {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ASCII", false},
      {"caf\xC3\xA9", true},
      {"\xE0\xA0\x80 \xED\x9F\xBF \xEF\xBF\xBF", true},
      {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},
      {"\xEF\xBB\xBF" "marked", true},
      {"cut \xC3", true},
      {"cut \xE2\x82", true},
      {"cut \xF0\x9F\x98", true},
      {"\xC0\xAF", false},          // overlong
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80 stray", false},
      {"caf\xC3\xA9\xA9", false},
      {"\xC3" "a", false},
      {"tr\xE8s", false},
      {"\xFF\xFE" "a", false},
      {std::string("caf\xC3\xA9\0", 6), false},  // a NUL byte: 16-bit text
  };
  for (const SCase& c : cases) {
    for (size_t at = 0; at <= c.bytes.size(); ++at) {
      NmCharsetDet::CUtf8Scan scan;
      scan.Add(c.bytes.data(), at);
      scan.Add(c.bytes.data() + at, c.bytes.size() - at);
      EXPECT_EQ(c.utf8, scan.IsUtf8Text()) << c.bytes << " split at " << at;
    }
  }
}
