// Character-set conversion and the file access checks.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "options/mrv/Access.h"
#include "options/mrv/Transcoder.h"
#include "options/tests/TestUtil.h"

namespace {

using namespace mrv;
using mrv::charset::Transcoder;

// The cast to unsigned char in the loop variable matters: a negative char would give a negative
// index into digits.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Runs f and turns the outcome into a string: the exception's tag, or "none" if nothing was
// thrown. Exceptions not derived from Exception pass through and fail the test.
template <typename F>
std::string Tag(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.GetName();
  }
  return "none";
}

TEST(Transcoder, Utf8ToUtf16le) {
  Transcoder t("utf-8", "utf-16le", false);
  EXPECT_EQ(t.Convert(std::string()), "");
  EXPECT_EQ(Hex(t.Convert(std::string("abc"))), "61 00 62 00 63 00");
  EXPECT_EQ(t.RequiredSize(std::string("abc")), 6u);
  char buf[6];
  EXPECT_NO_THROW(t.Convert("abc", 3, buf, sizeof buf));
  EXPECT_EQ(Hex(std::string(buf, 6)), "61 00 62 00 63 00");
  // One byte short of the six that "abc" needs, so the last character does not fit.
  char small[5];
  EXPECT_EQ(Tag([&] { t.Convert("abc", 3, small, sizeof small); }), "iconv/failed/E2BIG");
  // A source count of -1 converts up to the terminator.
  EXPECT_NO_THROW(t.Convert("abc", static_cast<size_t>(-1), buf, sizeof buf));
  EXPECT_EQ(t.SourceTextLength("abc"), 3u);
  // The zero bytes inside the first two units must not end the text: two units of two bytes make
  // 4.
  EXPECT_EQ(t.TargetTextLength("a\0b\0\0\0"), 4u);
}

// The output is larger than the 512-byte buffer inside Convert, so the text is put together from
// several passes, and RequiredSize must add up the same passes.
TEST(Transcoder, LongTextCrossesBufferSteps) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += "\xd0\x96";  // 700 x U+0416
  Transcoder t("utf-8", "utf-16le", false);
  const std::string out = t.Convert(text);
  EXPECT_EQ(out.size(), 1400u);
  EXPECT_EQ(t.RequiredSize(text), 1400u);
  // The way back shows that no character was lost or doubled where two buffers meet.
  Transcoder back("utf-16le", "utf-8", false);
  EXPECT_EQ(back.Convert(out), text);
}

// Plain "utf-16" leaves the byte order to iconv, so the test checks sizes and not bytes: two
// characters must take 4 bytes, where a mark would make it 6.
TEST(Transcoder, NoByteOrderMarkInOutput) {
  Transcoder t("utf-8", "utf-16", false);
  const std::string out = t.Convert(std::string("ab"));
  EXPECT_EQ(out.size(), 4u) << Hex(out);
  EXPECT_EQ(t.RequiredSize(std::string("ab")), 4u);
  // A second conversion with the same transcoder gives the same bytes.
  EXPECT_EQ(t.Convert(std::string("ab")), out);
  // The width of a NUL must not include the mark either.
  EXPECT_EQ(charset::TerminatorWidth("utf-16"), 2u);
  EXPECT_EQ(charset::TerminatorWidth("utf-32"), 4u);
  EXPECT_EQ(charset::TerminatorWidth("utf-8"), 1u);
  Transcoder t32("utf-8", "utf-32", false);
  EXPECT_EQ(t32.Convert(std::string("a")).size(), 4u);
}

TEST(Transcoder, ErrorTags) {
  Transcoder t("utf-8", "utf-16le", false);
  // C3 opens a two-byte sequence that never comes, which iconv reports as EINVAL.
  EXPECT_EQ(Tag([&] { t.Convert(std::string("a\xc3")); }), "iconv/failed/EILSEQ");  // BadInput
  // FF cannot occur in UTF-8, which iconv reports as EILSEQ, the same code as for a character the
  // target lacks.
  EXPECT_EQ(Tag([&] { t.Convert(std::string("a\xff")); }), "iconv/failed/EINVAL");  // BadOutput
  EXPECT_EQ(Tag([&] { t.RequiredSize(std::string("\xc3")); }), "iconv/failed/EILSEQ");
  // The transcoder stays usable after an error.
  EXPECT_EQ(Hex(t.Convert(std::string("a"))), "61 00");

  Transcoder ascii("utf-8", "us-ascii", false);
  // E4 B8 AD is U+4E2D: valid input, but not in US-ASCII, and substitution is off.
  EXPECT_EQ(Tag([&] { ascii.Convert(std::string("a\xe4\xb8\xad")); }), "iconv/failed/EINVAL");
  try {
    ascii.Convert(std::string("\xe4\xb8\xad"));
  } catch (const charset::BadOutput& e) {
    EXPECT_EQ(e.GetMessage().substr(0, 40), "One or more characters could not be conv");
  }
}

TEST(Transcoder, Substitution) {
  Transcoder ascii("utf-8", "us-ascii", true);
  // The three source bytes are one character and give one "?".
  EXPECT_EQ(ascii.Convert(std::string("a\xe4\xb8\xad")), "a?");
  // EF BB BF is U+FEFF, which SubstituteOne consumes without output.
  EXPECT_EQ(ascii.Convert(std::string("\xef\xbb\xbf" "b")), "b");
  // U+00E9 may be transliterated or replaced, depending on the iconv in use, so both results pass.
  const std::string accented = ascii.Convert(std::string("\xc3\xa9"));
  EXPECT_TRUE(accented == "?" || accented == "e") << accented;
  // Invalid input is not substituted.
  EXPECT_EQ(Tag([&] { ascii.Convert(std::string("a\xff")); }), "iconv/failed/EINVAL");

  Transcoder sjis("utf-8", "shift_jis", true);
  // Must be the byte 5C whether iconv converts the backslash itself or SubstituteOne does.
  EXPECT_EQ(Hex(sjis.Convert(std::string("\\"))), "5c");

  // Substitution in a fixed buffer: the replacement must fit.
  char buf[2];
  // The 1 counts the replaced character; "a" converts exactly and adds nothing.
  EXPECT_EQ(ascii.Convert("a\xe4\xb8\xad", 4, buf, 2), 1u);
  EXPECT_EQ(std::string(buf, 2), "a?");
  // "a" fills the only byte, so the replacement finds no room and the call must report that, not a
  // bad character.
  char one[1];
  EXPECT_EQ(Tag([&] { ascii.Convert("a\xe4\xb8\xad", 4, one, 1); }), "iconv/failed/E2BIG");
}

// U+1F600 takes four bytes in UTF-8 and the surrogate pair D83D DE00 in UTF-16, stored as 3d d8 00
// de.
TEST(Transcoder, NonBmpSurvivesUtf16) {
  const std::string smile = "x\xf0\x9f\x98\x80y";
  Transcoder to16("utf-8", "utf-16le", false);
  const std::string u16 = to16.Convert(smile);
  EXPECT_EQ(Hex(u16), "78 00 3d d8 00 de 79 00");
  Transcoder to8("utf-16le", "utf-8", false);
  EXPECT_EQ(to8.Convert(u16), smile);

  const std::u16string w = charset::Utf8ToUtf16(smile);
  // One unit each for "x" and "y" plus two for the pair.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[1], 0xD83D);
  EXPECT_EQ(charset::Utf16ToUtf8(w), smile);
  EXPECT_EQ(charset::Utf8ToUtf16(""), u"");
  EXPECT_EQ(charset::Utf16ToUtf8(u""), "");
  // The helper's static transcoder serves later calls as well, and its exceptions reach the
  // caller.
  EXPECT_EQ(Tag([] { charset::Utf8ToUtf16("bad\xff"); }), "iconv/failed/EINVAL");
}

TEST(Transcoder, NamesAndTable) {
  EXPECT_EQ(charset::CharsetDisplayNameCount(), 58);
  // Covers the general rule, the dropped "ibm" hyphen and the special rows. The last two names are
  // not in the table, one of them only because of its case, and must come back unchanged.
  const std::pair<const char*, const char*> rows[] = {
      {"Local", ""},
      {"Unicode (UTF-8)", "utf-8"},
      {"Arabic (IBM-864)", "ibm864"},
      {"Western (Windows-1252)", "windows-1252"},
      {"Japanese (Shift_JIS)", "shift_jis"},
      {"Chinese Simplified (HZ)", "hz-gb-2312"},
      {"Cyrillic/Russian (CP-866)", "ibm866"},
      {"Chinese Traditional (Big5-HKSCS)", "big5-hkscs"},
      {"unicode (utf-8)", "unicode (utf-8)"},
      {"koi8-r", "koi8-r"},
  };
  for (const auto& r : rows) EXPECT_STREQ(charset::ResolveCharsetName(r.first), r.second) << r.first;

  // "Local" stands for the locale's charset, so the expected bytes assume that it reads C3 A9 as
  // UTF-8 does.
  Transcoder local("Local", "Unicode (UTF-8)", false);
  EXPECT_EQ(local.Convert(std::string("\xc3\xa9")), "\xc3\xa9");

  // A display name works wherever a set name is taken. The three Cyrillic letters take two bytes
  // each in UTF-8 and one each in Windows-1251.
  Transcoder cyr("utf-8", "Cyrillic (Windows-1251)", false);
  const std::string w1251 = cyr.Convert(std::string("\xd0\x9f\xd1\x80\xd0\xb8"));
  EXPECT_EQ(Hex(w1251), "cf f0 e8");

  try {
    // The lower-case label is not found in the table and goes to iconv as it stands, which refuses
    // it.
    Transcoder bad("utf-8", "unicode (utf-8)", false);
    FAIL();
  } catch (const charset::UnsupportedConversion& e) {
    EXPECT_EQ(e.GetMessage(), "unicode (utf-8) is not a supported character set");
    EXPECT_STREQ(e.GetName(), "iconv/unsupported");
  }
  try {
    // Here the target opens and only the pair fails. This message quotes both names as the caller
    // gave them, so the display name appears unresolved.
    Transcoder bad("no-such-set", "Unicode (UTF-8)", false);
    FAIL();
  } catch (const charset::UnsupportedConversion& e) {
    EXPECT_EQ(e.GetMessage(), "Cannot convert from no-such-set to Unicode (UTF-8)");
  }
  EXPECT_EQ(charset::TextLength("abc", 3), static_cast<size_t>(-1));
  EXPECT_EQ(charset::TextLength("abc", 1), 3u);
}

TEST(AccessCheck, KindsAndMissingPaths) {
  NmTest::CTempDir dir;
  const std::string file = dir / "f.txt";
  ASSERT_TRUE(NmTest::WriteFileBytes(file, "x"));

  // The path exists but is of the wrong kind, and the tag names the kind that was asked for.
  EXPECT_EQ(Tag([&] { acs::CheckFileReadable(dir.Path()); }), "acs/file");
  EXPECT_EQ(Tag([&] { acs::CheckDirWritable(file); }), "acs/directory");
  EXPECT_EQ(Tag([&] { acs::CheckFileReadable(dir / "missing"); }), "acs/notfound");
  // A missing parent folder gives the same tag as a missing file.
  EXPECT_EQ(Tag([&] { acs::CheckFileReadable(dir / "nodir/missing"); }), "acs/notfound");
  EXPECT_EQ(Tag([&] { acs::CheckFileReadable(file); }), "none");
  EXPECT_EQ(Tag([&] { acs::CheckFileWritable(file); }), "none");
  EXPECT_EQ(Tag([&] { acs::CheckDirReadable(dir.Path()); }), "none");
  EXPECT_EQ(Tag([&] { acs::CheckDirWritable(dir.Path()); }), "none");
  // Backslashes are path separators too.
  EXPECT_EQ(Tag([&] { acs::CheckFileReadable(dir.Path() + "\\f.txt"); }), "none");
  // A path that is not UTF-8 fails in the conversion, not in the check.
  EXPECT_EQ(Tag([&] { acs::CheckFileReadable(dir / "\xff"); }), "iconv/failed/EINVAL");

  acs::AcsWrite w("File or directory is not writable.");
  EXPECT_STREQ(w.GetName(), "acs/access/write");
  // Copy hands over ownership, so the unique_ptr deletes the result. The cast shows that the copy
  // keeps its derived type and is not cut down to Exception.
  std::unique_ptr<Exception> copy(w.Copy());
  EXPECT_NE(dynamic_cast<acs::AcsAccess*>(copy.get()), nullptr);
}

// Codes for the child's answers.
int TagCode(const std::string& tag) {
  // Maps tags to small integers because the result of RunUnprivileged is compared as a number; 9
  // stands for a tag not listed here.
  if (tag == "none") return 0;
  if (tag == "acs/access/read") return 1;
  if (tag == "acs/access/write") return 2;
  if (tag == "acs/access") return 3;
  if (tag == "acs/notfound") return 4;
  return 9;
}

// Permission bits do not normally stop root, so the checks run through RunUnprivileged to give the
// same results when the tests run as root.
TEST(AccessCheck, DeniedAccessWithoutRoot) {
  NmTest::CTempDir dir;
  const std::string readOnly = dir / "ro.txt";
  const std::string writeOnly = dir / "wo.txt";
  const std::string closedDir = dir / "closed";
  const std::string roDir = dir / "rodir";
  ASSERT_TRUE(NmTest::WriteFileBytes(readOnly, "r"));
  ASSERT_TRUE(NmTest::WriteFileBytes(writeOnly, "w"));
  ASSERT_EQ(::mkdir(closedDir.c_str(), 0700), 0);
  // Written while the folder is still open; once its mode is 0000, an unprivileged user could not
  // create the file.
  ASSERT_TRUE(NmTest::WriteFileBytes(closedDir + "/inside", "i"));
  ASSERT_EQ(::mkdir(roDir.c_str(), 0755), 0);
  ::chmod(readOnly.c_str(), 0444);
  ::chmod(writeOnly.c_str(), 0222);
  ::chmod(closedDir.c_str(), 0000);
  ::chmod(roDir.c_str(), 0555);

  // Reading a file with mode 0444 is allowed; the next lines expect 2 where write permission is
  // missing and 1 where read permission is missing.
  EXPECT_EQ(NmTest::RunUnprivileged([&] { return TagCode(Tag([&] { acs::CheckFileReadable(readOnly); })); }), 0);
  EXPECT_EQ(NmTest::RunUnprivileged([&] { return TagCode(Tag([&] { acs::CheckFileWritable(readOnly); })); }), 2);
  EXPECT_EQ(NmTest::RunUnprivileged([&] { return TagCode(Tag([&] { acs::CheckFileReadable(writeOnly); })); }), 1);
  EXPECT_EQ(NmTest::RunUnprivileged([&] { return TagCode(Tag([&] { acs::CheckDirWritable(roDir); })); }), 2);
  // Without search permission on the folder the file cannot even be looked up, so the answer is
  // the general access tag and neither the read or write tag nor "not found".
  EXPECT_EQ(
      NmTest::RunUnprivileged([&] { return TagCode(Tag([&] { acs::CheckFileReadable(closedDir + "/inside"); })); }), 3);
}

}  // namespace
