// The LRC writer: time stamps, line feeds in texts, the byte-order mark.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "export/WriteLrc.h"

namespace {

using NmExptMp3::NsExptTxt::CWriteLrc;
using NmExptMp3::NsExptTxt::LrcStamp;

// Binary mode keeps CR LF and the byte-order mark as they are on disk. A file that can't be opened
// reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct STmp {
  STmp() {
    // mkdtemp overwrites the X's in place, so this must be a writable array; dir copies the result
    // before t goes out of scope.
    char t[] = "/tmp/exptlrc-XXXXXX";
    dir = mkdtemp(t);
  }
  ~STmp() { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST(WriteLrc, Stamps) {
  // Hundredths are cut, not rounded: 61234 ms is 1 min 1 s 234 ms, giving .23, and 59999 stays
  // below the full minute. Minutes never roll into hours, so 6000000 needs three digits.
  struct {
    int ms;
    const char* want;
  } cases[] = {{0, "[00:00.00]"},        {61234, "[01:01.23]"},  {5999990, "[99:59.99]"},
               {6000000, "[100:00.00]"}, {59999, "[00:59.99]"},  {9, "[00:00.00]"}};
  for (const auto& c : cases) EXPECT_EQ(LrcStamp(c.ms), c.want) << c.ms;
}

TEST(WriteLrc, FileBytes) {
  STmp tmp;
  const std::string path = tmp.dir + "/a.lrc";
  CWriteLrc w;
  ASSERT_EQ(w.aOpen(path.c_str()), 0);
  // Closing without a line still leaves the three-byte mark.
  ASSERT_EQ(w.aClose(), 0);
  EXPECT_EQ(Slurp(path), "\xEF\xBB\xBF");

  ASSERT_EQ(w.aOpen(path.c_str()), 0);  // replaces
  EXPECT_EQ(w.aWriteLine(61234, "a\nb"), 0);
  EXPECT_EQ(w.aWriteLine(0, ""), 0);
  EXPECT_EQ(w.aWriteLine(6000000, "\xC3\xBC"), 0);
  ASSERT_EQ(w.aClose(), 0);
  // The mark comes once per file, and an empty text still gets its stamp and CR LF.
  EXPECT_EQ(Slurp(path), "\xEF\xBB\xBF[01:01.23]a b\r\n[00:00.00]\r\n[100:00.00]\xC3\xBC\r\n");

  // The folder doesn't exist, so the open fails and the writer has no file for the next line.
  EXPECT_EQ(w.aOpen((tmp.dir + "/no/such/x.lrc").c_str()), -1);
  EXPECT_EQ(w.aWriteLine(0, "x"), -1);
}

// Texts pasted from other systems keep their line ends: every kind becomes one blank, so the
// file holds exactly one CR LF per line.
TEST(WriteLrc, EveryLineBreakBecomesOneBlank) {
  STmp tmp;
  const std::string path = tmp.dir + "/breaks.lrc";
  // CR LF counts as one break, but LF CR as two, hence two blanks. A break at the end becomes a
  // blank too, rather than being dropped.
  struct {
    const char* text;
    const char* want;
  } cases[] = {{"a\nb", "a b"},         {"a\r\nb", "a b"},         {"a\rb", "a b"},
               {"a\r\n\r\nb", "a  b"}, {"a\n\rb", "a  b"},        {"end\r\n", "end "},
               {"\r", " "},             {"\xC3\xA9t\xC3\xA9\r\n", "\xC3\xA9t\xC3\xA9 "}};
  for (const auto& c : cases) {
    CWriteLrc w;
    // All cases share one path; each open discards the previous case's bytes.
    ASSERT_EQ(w.aOpen(path.c_str()), 0);
    ASSERT_EQ(w.aWriteLine(1000, c.text), 0);
    ASSERT_EQ(w.aClose(), 0);
    EXPECT_EQ(Slurp(path), std::string("\xEF\xBB\xBF[00:01.00]") + c.want + "\r\n") << c.want;
  }
}

}  // namespace
