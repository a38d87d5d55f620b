// Detectors and converters are kept from one file to the next: what one file leaves in them
// must not change what the next one gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScribaTestUtil.h"
#include "subtitles/CICharsetDetector.h"
#include "subtitles/CScribasLoader.h"
#include "subtitles/CUnivCharDetector.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

namespace {

struct CFile {
  const char* name;
  std::string bytes;
};

// Russian, Japanese and Greek text in their own code pages, UTF-16 and UTF-8, and two files
// with a stray invalid byte ahead of good text.
std::vector<CFile> Files() {
  const std::string ru = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEA\xE0\xEA \xE4\xE5\xEB\xE0? \xD5\xEE\xF0\xEE\xF8\xEE, "
                         "\xF1\xEF\xE0\xF1\xE8\xE1\xEE. \xCC\xFB \xE8\xE4\xB8\xEC \xE4\xEE\xEC\xEE\xE9.";
  const std::string ja = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x8C\xB3\x8B\x43\x82\xC5\x82\xB7\x82\xA9"
                         "\x81\x48\x93\xFA\x96\x7B\x8C\xEA\x82\xF0\x95\xD7\x8B\xAD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";
  const std::string u8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! "
                         "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF";
  std::string srtRu, srtJa, srtU8, srtU16;
  for (int i = 1; i <= 4; ++i) {
    const std::string head = std::to_string(i) + "\r\n00:00:0" + std::to_string(i) + ",000 --> 00:00:0" +
                             std::to_string(i + 1) + ",000\r\n";
    srtRu += head + ru + "\r\n\r\n";
    srtJa += head + ja + "\r\n\r\n";
    srtU8 += head + u8 + "\n\n";
  }
  srtU16 = "\xFF\xFE";
  for (char c : std::string("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello there\r\n\r\n")) {
    srtU16 += c;
    srtU16 += '\0';
  }
  return {
      {"ru.srt", srtRu},
      {"ja.srt", srtJa},
      {"u8.srt", srtU8},
      {"u16.srt", srtU16},
      // 0x98 is no letter of windows-1251; 0xFF cannot start a UTF-8 sequence
      {"ru-stray.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n\x98" + ru + "\r\n\r\n" + srtRu},
      {"u8-stray.srt", "1\n00:00:01,000 --> 00:00:02,000\n\xFF" + u8 + "\n\n" + srtU8},
      {"ascii.srt", "1\n00:00:01,000 --> 00:00:02,000\nPlain words only\n"},
  };
}

std::string Candidates(NmCharsetDet::CUnivCharDetector& det, const std::wstring& path) {
  std::string out = NmScriba::ToNarrow(det.Detect(path)) + "|";
  for (const SCharsetCandidate& c : det.GetCandidates())
    out += NmScriba::ToNarrow(c.name) + "=" + std::to_string(static_cast<int>(c.confidence * 100)) + ";";
  return out;
}

// What one loader object gives for a file: the detected candidates, the content read in the
// best of them, and the dialogues the subtitle loader finds with detection.
struct CLoaders {
  NmSubsLoaderImp::CICharsetDetector detector;
  NmSubsLoaderImp::CScribasLoader loader;
  std::wstring Result(const std::wstring& path) {
    std::wstring out;
    detector.iDetect(path.c_str());
    const wchar_t* best = L"";
    double conf = 0;
    for (int i = 0; i < detector.iGetCandidateCount(); ++i) {
      const wchar_t* name = nullptr;
      detector.iGetCandidate(i, &name, &conf);
      if (i == 0) best = name;
      out += std::wstring(name) + L"=" + std::to_wstring(static_cast<int>(conf * 100)) + L";";
    }
    const std::wstring bestName = best;
    detector.iLoadContent(bestName.c_str());
    out += L"|" + std::wstring(detector.iGetContent()) + L"|";
    loader.iLoad(path.c_str(), L"");
    for (int i = 0; i < loader.iGetDilgCount(); ++i)
      out += std::to_wstring(loader.iGetDilgBeginMs(i)) + L":" + loader.iGetDilgTxt(i) + L";";
    return out;
  }
};

}  // namespace

TEST(ScribaReuse, DetectorGivesEveryFileWhatAFreshOneGives) {
  CScribaTempDir dir;
  const std::vector<CFile> files = Files();
  std::vector<std::wstring> paths;
  std::vector<std::string> fresh;
  for (const CFile& f : files) {
    paths.push_back(dir.Write(f.name, f.bytes));
    // while this many are alive the last one cannot be a kept one
    std::vector<std::unique_ptr<NmCharsetDet::CUnivCharDetector>> held;
    for (int i = 0; i < 40; ++i) held.emplace_back(new NmCharsetDet::CUnivCharDetector());
    fresh.push_back(Candidates(*held.back(), paths.back()));
  }
  EXPECT_EQ(0u, fresh[0].find("WINDOWS-1251|")) << fresh[0];
  EXPECT_EQ(0u, fresh[1].find("SHIFT_JIS|")) << fresh[1];
  EXPECT_EQ(0u, fresh[2].find("UTF-8|")) << fresh[2];
  EXPECT_EQ(0u, fresh[3].find("UTF-16LE|")) << fresh[3];
  // every file after every other one, through one detector and through new ones in turn
  NmCharsetDet::CUnivCharDetector one;
  for (size_t a = 0; a < files.size(); ++a)
    for (size_t b = 0; b < files.size(); ++b) {
      EXPECT_EQ(fresh[a], Candidates(one, paths[a])) << files[a].name;
      EXPECT_EQ(fresh[b], Candidates(one, paths[b])) << files[b].name << " after " << files[a].name;
      NmCharsetDet::CUnivCharDetector next;
      EXPECT_EQ(fresh[b], Candidates(next, paths[b])) << files[b].name << " after " << files[a].name;
    }
}

TEST(ScribaReuse, OneLoaderGivesEachFileWhatItGivesAlone) {
  CScribaTempDir dir;
  const std::vector<CFile> files = Files();
  std::vector<std::wstring> paths, alone;
  for (const CFile& f : files) {
    paths.push_back(dir.Write(f.name, f.bytes));
    CLoaders own;
    alone.push_back(own.Result(paths.back()));
  }
  // the good text of the files with a stray byte survives it
  EXPECT_NE(std::wstring::npos, alone[4].find(L"ривет, как дела?")) << NmScriba::ToNarrow(alone[4]);
  EXPECT_NE(std::wstring::npos, alone[5].find(L"1000:\uFFFDПривет")) << NmScriba::ToNarrow(alone[5]);
  EXPECT_NE(std::wstring::npos, alone[5].find(L"Привет, мир! こんにちは")) << NmScriba::ToNarrow(alone[5]);
  EXPECT_NE(std::wstring::npos, alone[1].find(L"日本語を勉強しています")) << NmScriba::ToNarrow(alone[1]);
  CLoaders one;
  for (size_t a = 0; a < files.size(); ++a)
    for (size_t b = 0; b < files.size(); ++b) {
      EXPECT_EQ(alone[a], one.Result(paths[a])) << files[a].name;
      EXPECT_EQ(alone[b], one.Result(paths[b])) << files[b].name << " after " << files[a].name;
    }
}

TEST(ScribaReuse, ReadersInTurnReadLikeNewOnes) {
  CScribaTempDir dir;
  struct CCase {
    const char* name;
    std::string bytes;
    const wchar_t* charset;
    std::vector<std::wstring> lines;
  };
  // a cut Shift_JIS letter at the end of a line, a stray byte in windows-1251, and a
  // shifting charset whose file ends in the two-byte state, read before plain letters
  const std::vector<CCase> cases = {
      {"cut.txt", "ab\x82\nc\x82\xA0\n", L"SHIFT_JIS", {L"ab\uFFFD", L"c\u3042", L""}},
      {"ru.txt", "\xCF\xF0\xE8\x98\xE2\xE5\xF2\n", L"WINDOWS-1251", {L"\u041F\u0440\u0438\uFFFD\u0432\u0435\u0442", L""}},
      {"cut2.txt", "\x82", L"SHIFT_JIS", {L"\uFFFD"}},
      {"jis1.txt", "\x1B$BF|K\\", L"ISO-2022-JP", {L"\u65E5\u672C"}},
      {"jis2.txt", "AB", L"ISO-2022-JP", {L"AB"}},
      {"sj.txt", "AB", L"SHIFT_JIS", {L"AB"}},
  };
  for (int round = 0; round < 3; ++round)
    for (const CCase& c : cases) {
      TextLineReader r(dir.Write(c.name, c.bytes), c.charset, false);
      std::vector<std::wstring> lines;
      while (r.HasMoreLines()) lines.push_back(r.ReadLine());
      EXPECT_EQ(c.lines, lines) << c.name << ", round " << round;
    }
}

TEST(ScribaReuse, WritersInTurnWriteLikeNewOnes) {
  CScribaTempDir dir;
  struct CCase {
    const wchar_t* charset;
    std::vector<std::wstring> lines;
    std::string bytes;
  };
  // a line the charset cannot hold is left out; the next one is written whole. The last line
  // has no line break, so that a shifting charset's converter is left in its two-byte state.
  const std::vector<CCase> cases = {
      {L"WINDOWS-1251", {L"Привет", L"a\U0001F600b", L"мир"}, "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0"},
      {L"UTF-8", {L"é", L"x"}, "\xEF\xBB\xBF\xC3\xA9\r\nx"},
      {L"SHIFT_JIS", {L"\u00E9\u65E5", L"日本"}, "\x93\xFA\x96\x7B"},
      {L"WINDOWS-1251", {L"мир"}, "\xEC\xE8\xF0"},
      // a shifting charset: a second writer starts from the first state as the first did
      {L"ISO-2022-JP", {L"日本"}, ""},
      {L"ISO-2022-JP", {L"日本"}, ""},
  };
  std::string firstJis;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "w" + std::to_string(i) + ".txt";
    {
      TextLineWriter w(dir.WPath(name), cases[i].charset);
      for (size_t k = 0; k < cases[i].lines.size(); ++k) w.WriteLine(cases[i].lines[k], k + 1 < cases[i].lines.size());
    }
    const std::string got = ReadBytes(dir.Path(name));
    if (cases[i].bytes.empty()) {
      ASSERT_EQ(0u, got.find("\x1B$B")) << i;
      if (firstJis.empty())
        firstJis = got;
      else
        EXPECT_EQ(firstJis, got) << i;
    } else {
      EXPECT_EQ(cases[i].bytes, got) << i;
    }
  }
}

TEST(ScribaReuse, DetectorsOnSeveralThreads) {
  CScribaTempDir dir;
  const std::vector<CFile> files = Files();
  std::vector<std::wstring> paths;
  std::vector<std::string> alone;
  for (const CFile& f : files) {
    paths.push_back(dir.Write(f.name, f.bytes));
    NmCharsetDet::CUnivCharDetector det;
    alone.push_back(Candidates(det, paths.back()));
  }
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        for (size_t i = 0; i < files.size(); ++i) {
          const size_t k = (i + t) % files.size();
          NmCharsetDet::CUnivCharDetector det;
          if (Candidates(det, paths[k]) != alone[k]) ++wrong[t];
          {
            TextLineWriter w(dir.WPath("t" + std::to_string(t) + ".txt"), L"WINDOWS-1251");
            w.WriteLine(L"мир", false);
          }
          if (ReadBytes(dir.Path("t" + std::to_string(t) + ".txt")) != "\xEC\xE8\xF0") ++wrong[t];
        }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), wrong);
}
