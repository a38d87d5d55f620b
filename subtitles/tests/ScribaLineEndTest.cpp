// Every line end reads as LF does: CR LF, a lone CR, CR CR LF (CR LF converted once more), LF CR,
// a run of CRs and a mix of them, in UTF-8 and UTF-16, in small files and where a line end straddles
// the reader's refill, in every format, through the library as the program loads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScribaLibrary.h"
#include "ScribaTestUtil.h"

using namespace NiDll::NiScribasLoader;

namespace {

// The reader takes the file in parts of this size.
const size_t kReadPart = 64 * 1024;

struct SFixture {
  const char* file;
  // "@" marks where a run of 'x' goes that moves the end of its line to a refill
  std::vector<std::string> lines;
  std::vector<std::wstring> texts;  // what the LF form reads
};

std::vector<SFixture> Fixtures() {
  return {
      {"a.srt",
       {"1", "00:00:01,000 --> 00:00:02,000", "Hello @world", "", "2", "00:00:03,000 --> 00:00:04,000",
        "Gr\xC3\xBC\xC3\x9F" "e", "und mehr", "", "3", "00:00:05,000 --> 00:00:06,000", "Again"},
       {L"Hello world", L"Grüße und mehr", L"Again"}},
      {"a.lrc",
       {"[ar:Someone]", "[00:01.00]Hello @world", "", "[00:03.00]Gr\xC3\xBC\xC3\x9F" "e", "", "[00:05.00]Again"},
       {L"Hello world", L"Grüße", L"Again"}},
      {"a.ass",
       {"[Script Info]", "ScriptType: v4.00+", "", "[V4+ Styles]",
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
        "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
        "MarginR, MarginV, Encoding",
        "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1",
        "", "[Events]",
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello @world",
        "Comment: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,a note",
        "Dialogue: 1,0:00:03.00,0:00:04.00,Default,Anna,0,0,0,,Gr\xC3\xBC\xC3\x9F" "e"},
       {L"Hello world", L"a note", L"Grüße"}},
      // plain text keeps a CR's empty line as a blank line, as it keeps that of CR LF: no empty lines here
      {"a.txt", {"Hello @world", "Gr\xC3\xBC\xC3\x9F" "e", "Again"}, {L"Hello world", L"Grüße", L"Again"}},
  };
}

struct SEncoding {
  const char* name;
  const wchar_t* charset;
  size_t width;  // bytes of a unit
  bool bigEndian;
};

const SEncoding kEncodings[] = {
    {"UTF-8", L"UTF-8", 1, false}, {"UTF-16LE", L"UTF-16LE", 2, false}, {"UTF-16BE", L"UTF-16BE", 2, true}};

std::string Encode(const std::string& utf8, const SEncoding& enc) {
  if (enc.width == 1) return utf8;
  std::string out;
  for (wchar_t c : NmPlatform::Utf8ToWide(utf8)) {  // the fixtures stay in the BMP
    const char hi = static_cast<char>((c >> 8) & 0xFF), lo = static_cast<char>(c & 0xFF);
    out += enc.bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

struct SForm {
  const char* name;
  std::vector<std::string> cycle;  // the end of line i is cycle[i % size]
  const char* last;                // the last line's end when not null
};

const SForm kForms[] = {
    {"LF", {"\n"}, nullptr},
    {"CR LF", {"\r\n"}, nullptr},
    {"CR", {"\r"}, nullptr},
    {"CR CR LF", {"\r\r\n"}, nullptr},
    {"mixed", {"\r\r\n", "\n", "\r", "\r\n", "\r\r\r\n"}, nullptr},
    {"CR CR LF ending in CRs", {"\r\r\n"}, "\r\r"},
    {"CR ending in CRs", {"\r"}, "\r\r\r"},
    {"LF CR", {"\n\r"}, nullptr},
    {"mixed with LF CR", {"\n\r", "\r\n", "\n", "\r", "\n\r", "\r\r\n"}, nullptr},
};

// How many lines the ends of a run end, read from the left: a run of CRs with the LF after it,
// LF CR, an LF, and each CR that no LF follows end one each.
size_t LinesEnded(const std::string& ends) {
  size_t n = 0;
  for (size_t i = 0; i < ends.size(); ++n) {
    if (ends[i] == '\n') {
      i += i + 1 < ends.size() && ends[i + 1] == '\r' ? 2 : 1;
      continue;
    }
    size_t j = i;
    while (j < ends.size() && ends[j] == '\r') ++j;
    if (j < ends.size()) {
      i = j + 1;  // the LF of the run
    } else {
      n += j - i - 1;
      i = j;
    }
  }
  return n;
}

// The ends of the lines in a form. An empty line whose end would join the end before it into one
// (a lone CR and an LF, an LF and a lone CR) ends as the line before it.
std::vector<std::string> Ends(const SForm& form, const std::vector<std::string>& lines) {
  std::vector<std::string> ends;
  std::string run;  // the ends since the last line with text
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string end = form.cycle[i % form.cycle.size()];
    if (!lines[i].empty()) run.clear();
    if (!run.empty() && LinesEnded(run + end) != LinesEnded(run) + LinesEnded(end)) end = ends.back();
    if (form.last && i + 1 == lines.size()) end = form.last;
    run += end;
    ends.push_back(end);
  }
  return ends;
}

// What an end means: as many LFs as it ends lines.
std::string AsLf(const std::string& end) { return std::string(LinesEnded(end), '\n'); }

std::string FileBytes(const std::vector<std::string>& lines, const std::vector<std::string>& ends,
                      const SEncoding& enc, size_t filler) {
  std::string bytes = enc.width == 1 ? "" : Encode("\xEF\xBB\xBF", enc);  // the mark
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    const size_t at = line.find('@');
    if (at != std::string::npos) line.replace(at, 1, std::string(filler, 'x'));
    bytes += Encode(line + ends[i], enc);
  }
  return bytes;
}

// The filler that puts the start of the marked line's end `before` units ahead of a refill.
size_t FillerFor(const std::vector<std::string>& lines, const std::vector<std::string>& ends, const SEncoding& enc,
                 size_t before) {
  size_t at = 0;
  while (lines[at].find('@') == std::string::npos) ++at;
  std::vector<std::string> head(lines.begin(), lines.begin() + at + 1);
  std::vector<std::string> noEnds(ends.begin(), ends.begin() + at + 1);
  noEnds.back().clear();
  const size_t used = FileBytes(head, noEnds, enc, 0).size();
  return (kReadPart - before * enc.width - used) / enc.width;
}

// Every dialogue of the last load with its times, actor, layer and kind, and the line counts.
std::wstring Loaded(IScribaLoader* l) {
  std::wstring s = L"read " + std::to_wstring(l->iGetReadLineCount()) + L", unread " +
                   std::to_wstring(l->iGetUnreadLineCount()) + L"\n";
  for (int i = 0; i < l->iGetDilgCount(); ++i)
    s += std::to_wstring(l->iGetDilgBeginMs(i)) + L"-" + std::to_wstring(l->iGetDilgEndMs(i)) + L" " +
         l->iGetDilgActor(i) + L"/" + std::to_wstring(l->iGetDilgLayer(i)) + (l->iIsDilgComment(i) ? L" #" : L" ") +
         l->iGetDilgTxt(i) + L"\n";
  return s;
}

class ScribaLineEnds : public CScribaLibraryTest {
 protected:
  // The load of the bytes and their lines as the charset detector's reading shows them.
  std::wstring Read(const CScribaTempDir& dir, const char* file, const std::string& bytes, const SEncoding& enc) {
    const std::wstring path = dir.Write(file, bytes);
    if (m_loader->iLoad(path.c_str(), enc.charset) != 0) return L"load failed";
    std::wstring out = Loaded(m_loader);
    ICharsetDetector* d = s_table->NewCharsetDetector();
    d->iDetect(path.c_str());
    d->iLoadContent(enc.charset);
    out += L"content:\n" + std::wstring(d->iGetContent());
    delete d;
    return out;
  }
};

}  // namespace

TEST_F(ScribaLineEnds, EveryLineEndReadsAsLf) {
  CScribaTempDir dir;
  for (const SFixture& fx : Fixtures()) {
    const bool plain = std::string(fx.file).find(".txt") != std::string::npos;
    for (const SEncoding& enc : kEncodings) {
      for (const SForm& form : kForms) {
        const std::vector<std::string> ends = Ends(form, fx.lines);
        std::vector<std::string> lfEnds;
        for (const std::string& end : ends) lfEnds.push_back(AsLf(end));
        // plain text makes a blank line of a CR's empty line: only the lines read are compared there
        const bool linesOnly = plain && lfEnds.back().size() > 1;
        // 0: a small file; else the marked line's end starts that many units ahead of a refill
        for (size_t before = 0; before <= 4; ++before) {
          SCOPED_TRACE(std::string(fx.file) + " " + enc.name + " " + form.name + " " + std::to_string(before));
          const size_t filler = before ? FillerFor(fx.lines, ends, enc, before) : 0;
          const std::string bytes = FileBytes(fx.lines, ends, enc, filler);
          if (before) {
            ASSERT_GT(bytes.size(), kReadPart);
          }
          const std::wstring want = Read(dir, fx.file, FileBytes(fx.lines, lfEnds, enc, filler), enc);
          if (!before && !form.last) {
            EXPECT_EQ(fx.texts, AllTexts());
          }
          const std::wstring got = Read(dir, fx.file, bytes, enc);
          if (linesOnly) {
            EXPECT_EQ(want.substr(want.find(L"content:")), got.substr(got.find(L"content:")));
          } else {
            EXPECT_EQ(want, got);
          }
        }
      }
    }
  }
}

// A CR run that the first read ends and a second read that fails: a failed load, never an end.
TEST_F(ScribaLineEnds, FailedReadAfterCrsIsNoEnd) {
  CScribaTempDir dir;
  const SFixture fx = Fixtures()[0];
  const std::vector<std::string> ends = Ends(kForms[3], fx.lines);
  for (const SEncoding& enc : kEncodings) {
    const std::string bytes = FileBytes(fx.lines, ends, enc, FillerFor(fx.lines, ends, enc, 1));
    const std::wstring path = dir.Write("cut.srt", bytes);
    for (const char* rule : {"read:2:eio:cut.srt", "read:2:short:cut.srt"}) {
      SCOPED_TRACE(std::string(enc.name) + " " + rule);
      setenv("TELLIMOR_FS_FAULT", rule, 1);
      EXPECT_EQ(0x40002, m_loader->iLoad(path.c_str(), enc.charset));
      unsetenv("TELLIMOR_FS_FAULT");
      EXPECT_EQ(0, m_loader->iGetReadLineCount());
    }
    ASSERT_EQ(0, m_loader->iLoad(path.c_str(), enc.charset));
    EXPECT_EQ(3, m_loader->iGetReadLineCount());
  }
}
