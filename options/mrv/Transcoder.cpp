/*
 * Converts text between character sets through iconv, strips the byte-order mark iconv writes, and
 * can replace characters the target set lacks. A Transcoder owns one Channel, which holds the
 * iconv handles. The Convert and RequiredSize overloads that take a whole text reset the Channel,
 * call Step until the source is used up, then call it with a null source for the closing shift
 * sequence. Set names may be display names, which are resolved through a table first. Handles keep
 * state between calls, so one Transcoder must not serve two threads at once; the UTF-8/UTF-16
 * helpers at the end share theirs under a mutex.
 */
#include "options/mrv/Transcoder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <map>
#include <mutex>
#include <vector>

#include "platform/PlatformCodePage.h"
#include "platform/PlatformIconv.h"

namespace mrv {
namespace charset {

namespace {

// iconv_open returns this value on failure; the Channel also uses it to mark a handle not opened
// yet.
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);
// iconv's failure result. It doubles as the "up to the terminator" source count in Convert and as
// the result of TextLength for an unknown width.
const size_t kFailed = static_cast<size_t>(-1);

// The order is the index that CharsetDisplayName takes. The text in parentheses is data too:
// IconvNameOfRow derives the iconv name from it, so editing a label can change the character set
// it selects.
const char* const kDisplayNames[] = {
    "Local",
    "Unicode (UTF-8)",
    "Unicode (UTF-16)",
    "Unicode (UTF-16BE)",
    "Unicode (UTF-16LE)",
    "Unicode (UTF-32)",
    "Unicode (UTF-32BE)",
    "Unicode (UTF-32LE)",
    "Unicode (UTF-7)",
    "Arabic (IBM-864)",
    "Arabic (ISO-8859-6)",
    "Arabic (Windows-1256)",
    "Armenian (ARMSCII-8)",
    "Baltic (ISO-8859-13)",
    "Baltic (ISO-8859-4)",
    "Baltic (Windows-1257)",
    "Celtic (ISO-8859-14)",
    "Central European (IBM-852)",
    "Central European (ISO-8859-2)",
    "Central European (Windows-1250)",
    "Chinese Simplified (GB18030)",
    "Chinese Simplified (GB2312)",
    "Chinese Simplified (HZ)",
    "Chinese Simplified (ISO-2022-CN)",
    "Chinese Traditional (Big5)",
    "Chinese Traditional (Big5-HKSCS)",
    "Cyrillic (IBM-855)",
    "Cyrillic (ISO-8859-5)",
    "Cyrillic (KOI8-R)",
    "Cyrillic (Windows-1251)",
    "Cyrillic/Russian (CP-866)",
    "Cyrillic/Ukrainian (KOI8-U)",
    "English (US-ASCII)",
    "Greek (ISO-8859-7)",
    "Greek (Windows-1253)",
    "Hebrew (IBM-862)",
    "Hebrew (Windows-1255)",
    "Hebrew Visual (ISO-8859-8)",
    "Japanese (EUC-JP)",
    "Japanese (ISO-2022-JP)",
    "Japanese (Shift_JIS)",
    "Korean (EUC-KR)",
    "Korean (ISO-2022-KR)",
    "Nordic (ISO-8859-10)",
    "Romanian (ISO-8859-16)",
    "South European (ISO-8859-3)",
    "Thai (ISO-8859-11)",
    "Thai (TIS-620)",
    "Thai (Windows-874)",
    "Turkish (IBM-857)",
    "Turkish (ISO-8859-9)",
    "Turkish (Windows-1254)",
    "Vietnamese (VISCII)",
    "Vietnamese (Windows-1258)",
    "Western (IBM-850)",
    "Western (ISO-8859-1)",
    "Western (ISO-8859-15)",
    "Western (Windows-1252)",
};
static_assert(sizeof kDisplayNames / sizeof kDisplayNames[0] == 58, "58 display names");

// Takes the text between the parentheses in lower case: "Western (Windows-1252)" gives
// "windows-1252". Each row except "Local" therefore needs its parentheses. "Local" gives the empty
// name, which IconvName turns into the locale's charset.
std::string IconvNameOfRow(const std::string& display) {
  if (display == "Local") return std::string();
  // For this row and the next the text in parentheses is not the name wanted, so they are answered
  // before the general rule.
  if (display == "Chinese Simplified (HZ)") return "hz-gb-2312";
  if (display == "Cyrillic/Russian (CP-866)") return "ibm866";
  const size_t open = display.find('(');
  const size_t close = display.rfind(')');
  std::string name = display.substr(open + 1, close - open - 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Drops the hyphen after "ibm": "ibm-864" becomes "ibm864".
  if (name.compare(0, 4, "ibm-") == 0) name.erase(3, 1);
  return name;
}

// Built once on first use and not changed afterwards, which keeps the c_str pointers handed out by
// ResolveCharsetName valid.
const std::map<std::string, std::string>& DisplayTable() {
  static const std::map<std::string, std::string> s_table = [] {
    std::map<std::string, std::string> table;
    for (const char* display : kDisplayNames) table[display] = IconvNameOfRow(display);
    return table;
  }();
  return s_table;
}

// The empty name is the system's code page: the locale's charset.
std::string IconvName(const char* resolved) {
  if (resolved == nullptr || *resolved == 0) return NmPlatform::LocalCharset();
  return resolved;
}

// One iconv call whose error is not wanted.
size_t RawIconv(iconv_t cd, const char** src, size_t* srcLeft, char** dst, size_t* dstLeft) {
  // The error code is dropped, so callers judge the outcome by the return value or by how far the
  // pointers and counts moved.
  int err = 0;
  return NmPlatform::IconvCall(cd, src, srcLeft, dst, dstLeft, &err);
}

}  // namespace

class Transcoder::Channel {
 public:
  Channel(const char* sourceSet, const char* targetSet, bool substitute);
  ~Channel();

  // One conversion step: byte-order marks are kept out of the target. kFailed with *err the
  // reason (E2BIG, EILSEQ, EINVAL), else *err is 0.
  size_t Step(const char** src, size_t* srcLeft, char** dst, size_t* dstLeft, int* err);
  // Back to the initial shift state.
  void ResetState() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

 private:
  // Runs iconv and, when substitution is on, swaps each refused character for a replacement and
  // goes on. Returns the irreversible conversions iconv reported plus one for each substitution.
  size_t ConvertWithFallback(const char** src, size_t* srcLeft, char** dst, size_t* dstLeft, int* err);
  // Replaces the one character at *src that the target cannot hold; -1 with *err EILSEQ when the
  // input is not a valid character, E2BIG when the target has no room.
  int SubstituteOne(const char** src, size_t* srcLeft, char** dst, size_t* dstLeft, int* err);

  // Stays 0 until the constructor has measured the mark; Step strips nothing while it is 0.
  size_t m_nBomSize = 0;
  // Four bytes hold "?" even in a UTF-32 target.
  char m_Replacement[4] = {0, 0, 0, 0};
  size_t m_nReplacementLength = 0;
  bool m_bSubstitute = false;
  std::string m_sSource;  // iconv names
  std::string m_sTarget;
  iconv_t m_cd = kNoHandle;
  iconv_t m_cdDecode = kNoHandle;    // source to UTF-32LE, one character at a time
  iconv_t m_cdTranslit = kNoHandle;  // UTF-32LE to the target with transliteration
};

Transcoder::Channel::Channel(const char* sourceSet, const char* targetSet, bool substitute) {
  const char* t = ResolveCharsetName(targetSet);
  m_sTarget = IconvName(t);
  // The probes below are NUL and "?", single bytes in UTF-8, so this first handle reads UTF-8
  // whatever the source set is.
  m_cd = iconv_open(m_sTarget.c_str(), "UTF-8");
  if (m_cd == kNoHandle) throw UnsupportedConversion(std::string(t) + " is not a supported character set");

  // Byte-order mark: the bytes written for a lone NUL beyond the NUL itself.
  {
    const char zero = 0;
    const char* in = &zero;
    size_t inLeft = 1;
    char out[8] = {0};
    char* o = out;
    size_t outLeft = sizeof out;
    RawIconv(m_cd, &in, &inLeft, &o, &outLeft);
    const size_t written = sizeof out - outLeft;
    const size_t nonZero = static_cast<size_t>(std::count_if(out, o, [](char c) { return c != 0; }));
    // UTF-16 may write FF FE 00 00 for the NUL: 4 bytes, 2 of them not zero, so max(2, 4 / 2) = 2.
    // UTF-32 may write FF FE and six zero bytes: max(2, 8 / 2) = 4, which counts the zero bytes
    // inside its mark. UTF-8 writes one zero byte, so there is no mark.
    m_nBomSize = nonZero == 0 ? 0 : std::max(nonZero, written / 2);
  }

  // The replacement: "?" in the target set.
  {
    // The reset makes iconv write its mark again, and Step then strips it by the size just
    // measured; otherwise the mark would become part of the replacement.
    ResetState();
    const char* in = "?";
    size_t inLeft = 1;
    char* o = m_Replacement;
    size_t outLeft = sizeof m_Replacement;
    int err = 0;
    Step(&in, &inLeft, &o, &outLeft, &err);
    m_nReplacementLength = sizeof m_Replacement - outLeft;
  }
  // The destructor does not run for a constructor that throws, so the probe handle is closed
  // before the second open can fail.
  iconv_close(m_cd);
  m_cd = kNoHandle;

  m_sSource = IconvName(ResolveCharsetName(sourceSet));
  m_cd = iconv_open(m_sTarget.c_str(), m_sSource.c_str());
  if (m_cd == kNoHandle)
    throw UnsupportedConversion(std::string("Cannot convert from ") + sourceSet + " to " + targetSet);
  // Set last so that the "?" probe runs without substitution, at a time when m_sSource is still
  // empty and SubstituteOne could not decode from it.
  m_bSubstitute = substitute;
}

Transcoder::Channel::~Channel() {
  if (m_cd != kNoHandle) iconv_close(m_cd);
  if (m_cdDecode != kNoHandle) iconv_close(m_cdDecode);
  if (m_cdTranslit != kNoHandle) iconv_close(m_cdTranslit);
}

size_t Transcoder::Channel::Step(const char** src, size_t* srcLeft, char** dst, size_t* dstLeft, int* err) {
  // iconv writes the mark with the first output after a reset. A trial run on copies of the
  // pointers uses it up, and the real run below then starts behind it.
  if (m_nBomSize > 0 && src && *src && srcLeft && *srcLeft > 0) {
    // Let iconv write its byte-order mark into scratch space; the real pointers do not move.
    const char* s = *src;
    size_t sLeft = *srcLeft;
    char scratch[8];
    char* o = scratch;
    // Room for the mark plus at most what the caller can take: with a 2-byte mark and 512 bytes
    // free it is min(8, 514) = 8, with 1 byte free it is 3.
    size_t room = std::min<size_t>(sizeof scratch, m_nBomSize + (dstLeft ? *dstLeft : 0));
    RawIconv(m_cd, &s, &sLeft, &o, &room);
  }

  size_t result = ConvertWithFallback(src, srcLeft, dst, dstLeft, err);
  if (result == kFailed && *err == E2BIG && dstLeft && *dstLeft == 0) {
    // A full target may be reported although nothing remains to be written.
    const char* s = src ? *src : nullptr;
    // The retry works on copies and scratch space, so the caller's pointers stay where the first
    // run left them until the outcome is known.
    size_t sLeft = srcLeft ? *srcLeft : 0;
    char scratch[8];
    char* o = scratch;
    size_t room = sizeof scratch;
    const size_t retry = ConvertWithFallback(src ? &s : nullptr, srcLeft ? &sLeft : nullptr, &o, &room, err);
    // Bytes in scratch prove that output was still due, so the caller really needs more room.
    if (o != scratch) {
      *err = E2BIG;
      return kFailed;
    }
    // The rest of the source produced no output, so it counts as consumed and the step succeeds
    // with a full target.
    if (retry != kFailed && src) {
      *src = s;
      *srcLeft = sLeft;
    }
    // If the retry failed without writing, *err now holds its reason, so a bad character right
    // behind a full buffer is reported as such and not as E2BIG.
    result = retry;
  }
  return result;
}

size_t Transcoder::Channel::ConvertWithFallback(const char** src, size_t* srcLeft, char** dst, size_t* dstLeft,
                                                int* err) {
  size_t irreversible = 0;
  // Ends because each successful SubstituteOne consumes at least one source byte. For 61 E4 B8 AD
  // to US-ASCII, iconv writes "a" and stops, SubstituteOne writes "?" and skips three bytes, and
  // the next iconv call finds nothing left: the result is 1.
  for (;;) {
    const size_t r = NmPlatform::IconvCall(m_cd, src, srcLeft, dst, dstLeft, err);
    if (r != kFailed) return r + irreversible;
    // Only EILSEQ can be cured by a replacement. A source that ends inside a character (EINVAL)
    // and a full target (E2BIG) go back to the caller.
    if (*err != EILSEQ || !m_bSubstitute || !src || !*src || !srcLeft || *srcLeft == 0) return kFailed;
    if (SubstituteOne(src, srcLeft, dst, dstLeft, err) < 0) return kFailed;
    ++irreversible;
  }
}

int Transcoder::Channel::SubstituteOne(const char** src, size_t* srcLeft, char** dst, size_t* dstLeft, int* err) {
  // Opened on the first refused character only, then kept for the Channel's lifetime.
  if (m_cdDecode == kNoHandle) {
    // The byte order is named in the set, so no mark takes up the four bytes meant for the
    // character.
    m_cdDecode = iconv_open("UTF-32LE", m_sSource.c_str());
    if (m_cdDecode == kNoHandle) {
      *err = EILSEQ;
      return -1;
    }
  }
  iconv(m_cdDecode, nullptr, nullptr, nullptr, nullptr);

  // Decode exactly one character: the output has room for one only.
  const char* s = *src;
  size_t sLeft = *srcLeft;
  unsigned char ucs[4];
  char* o = reinterpret_cast<char*>(ucs);
  size_t room = sizeof ucs;
  RawIconv(m_cdDecode, &s, &sLeft, &o, &room);
  // iconv uses EILSEQ for malformed input as well as for characters the target lacks. This decode
  // tells them apart: malformed bytes yield no code point and are not replaced.
  if (room != 0 || sLeft == *srcLeft) {
    *err = EILSEQ;  // not a valid character of the source set
    return -1;
  }
  // Assembles the little-endian bytes: 00 F6 01 00 gives 0x1F600.
  const uint32_t cp = ucs[0] | (ucs[1] << 8) | (ucs[2] << 16) | (static_cast<uint32_t>(ucs[3]) << 24);

  char bytes[16];
  size_t count = 0;
  if (cp == 0xFEFF) {
    // A byte-order mark in the source that the target cannot hold is consumed without output.
    count = 0;
  } else if (cp == 0x5C) {
    // A refused backslash becomes the byte 5C, not a transliteration or "?".
    bytes[0] = 0x5C;
    count = 1;
  } else {
    bool translit = false;
    // A target with a mark skips transliteration: each reset of that handle would have it write
    // the mark again, in the middle of the text. Such targets get m_Replacement.
    if (m_nBomSize == 0) {
      if (m_cdTranslit == kNoHandle) m_cdTranslit = iconv_open((m_sTarget + "//TRANSLIT").c_str(), "UTF-32LE");
      if (m_cdTranslit != kNoHandle) {
        iconv(m_cdTranslit, nullptr, nullptr, nullptr, nullptr);
        const char* in = reinterpret_cast<const char*>(ucs);
        size_t inLeft = sizeof ucs;
        char* out = bytes;
        size_t outLeft = sizeof bytes;
        // The second call appends any closing shift sequence, so the bytes stand on their own. A
        // failure of either call, or no output at all, falls back to m_Replacement.
        if (RawIconv(m_cdTranslit, &in, &inLeft, &out, &outLeft) != kFailed &&
            iconv(m_cdTranslit, nullptr, nullptr, &out, &outLeft) != kFailed && out != bytes) {
          count = static_cast<size_t>(out - bytes);
          translit = true;
        }
      }
    }
    if (!translit) {
      std::memcpy(bytes, m_Replacement, m_nReplacementLength);
      count = m_nReplacementLength;
    }
  }

  // Checked before anything moves, so the same character can be tried again with a larger buffer.
  if (count > *dstLeft) {
    *err = E2BIG;
    return -1;
  }
  *err = 0;
  std::memcpy(*dst, bytes, count);
  *dst += count;
  *dstLeft -= count;
  *srcLeft -= static_cast<size_t>(s - *src);
  *src = s;
  return 0;
}

namespace {

// Callers handle E2BIG themselves before coming here. As iconv gives EILSEQ for malformed bytes
// too, BadOutput also covers input such as 61 FF; BadInput means the source ended inside a
// character.
[[noreturn]] void ThrowConversionError(int err) {
  switch (err) {
    case EINVAL:
      throw BadInput(
          "One or more characters in the input string were not valid characters in the given input encoding");
    case EILSEQ:
      throw BadOutput(
          "One or more characters could not be converted to the selected target encoding and the version of "
          "iconv Morvath was built with does not have useful fallbacks. For best results, please build Morvath "
          "using a recent version of GNU iconv.");
    default:
      throw ConversionFailure("An unknown conversion failure occurred");
  }
}

}  // namespace

Transcoder::Transcoder(const char* sourceSet, const char* targetSet, bool substitute)
    : m_nTargetTerminator(0), m_nSourceTerminator(0), m_pChannel(new Channel(sourceSet, targetSet, substitute)) {
  // TerminatorWidth converts a NUL from UTF-8 into the set, so the source set must be usable as a
  // target too, or construction throws.
  m_nTargetTerminator = TerminatorWidth(targetSet);
  m_nSourceTerminator = TerminatorWidth(sourceSet);
}

// Defined here because unique_ptr needs the complete Channel to delete it, and the header only
// declares it.
Transcoder::~Transcoder() {}

std::string Transcoder::Convert(const std::string& source) {
  std::string target;
  Convert(source, target);
  return target;
}

// Appends to target without clearing it; after an exception target keeps what was converted so
// far. The two strings must be distinct, since src points into source while target grows.
void Transcoder::Convert(const std::string& source, std::string& target) {
  // Drops shift state left by an earlier conversion, including one that ended in an exception.
  m_pChannel->ResetState();
  const char* src = source.data();
  size_t left = source.size();
  for (;;) {
    char buf[512];
    char* d = buf;
    size_t room = sizeof buf;
    int err = 0;
    const size_t r = m_pChannel->Step(&src, &left, &d, &room, &err);
    if (r != kFailed) {
      // The closing shift sequence; it may need a fresh buffer.
      int closing = 0;
      if (m_pChannel->Step(nullptr, nullptr, &d, &room, &closing) == kFailed && closing == E2BIG) {
        target.append(buf, static_cast<size_t>(d - buf));
        d = buf;
        room = sizeof buf;
        m_pChannel->Step(nullptr, nullptr, &d, &room, &closing);
      }
      target.append(buf, static_cast<size_t>(d - buf));
      return;
    }
    // Also reached on errors, so the part before the bad character is kept. E2BIG only means that
    // buf is full: 1400 bytes of output take passes of 512, 512 and 376.
    target.append(buf, static_cast<size_t>(d - buf));
    if (err != E2BIG) ThrowConversionError(err);
  }
}

size_t Transcoder::Convert(const char* source, size_t sourceBytes, char* target, size_t targetBytes) {
  if (sourceBytes == kFailed) sourceBytes = SourceTextLength(source);
  m_pChannel->ResetState();
  const char* src = source;
  size_t left = sourceBytes;
  char* dst = target;
  size_t room = targetBytes;
  int err = 0;
  size_t r = m_pChannel->Step(&src, &left, &dst, &room, &err);
  // The closing shift sequence must fit in the buffer as well. r keeps the count from the first
  // step unless this one fails.
  if (r != kFailed && m_pChannel->Step(nullptr, nullptr, &dst, &room, &err) == kFailed) r = kFailed;
  if (r == kFailed) {
    if (err == E2BIG) throw BufferTooSmall("Destination buffer was not large enough to fit converted string.");
    ThrowConversionError(err);
  }
  return r;
}

// Does not reset the Channel, so a text can be fed in pieces with the shift state carried over.
// The closing sequence is left to the caller, who gets it by passing a null source.
size_t Transcoder::Convert(const char** source, size_t* sourceLeft, char** target, size_t* targetLeft, int* err) {
  int e = 0;
  const size_t r = m_pChannel->Step(source, sourceLeft, target, targetLeft, &e);
  if (err) *err = e;
  return r;
}

size_t Transcoder::RequiredSize(const std::string& source) { return RequiredSize(source.data(), source.size()); }

// Runs the same steps as Convert and discards the bytes, so the size includes the closing sequence
// and bad input throws the same exceptions.
size_t Transcoder::RequiredSize(const char* source, size_t sourceBytes) {
  m_pChannel->ResetState();
  const char* src = source;
  size_t left = sourceBytes;
  size_t count = 0;
  for (;;) {
    char buf[512];
    char* d = buf;
    size_t room = sizeof buf;
    int err = 0;
    const size_t r = m_pChannel->Step(&src, &left, &d, &room, &err);
    if (r != kFailed) {
      int closing = 0;
      if (m_pChannel->Step(nullptr, nullptr, &d, &room, &closing) == kFailed && closing == E2BIG) {
        count += static_cast<size_t>(d - buf);
        d = buf;
        room = sizeof buf;
        m_pChannel->Step(nullptr, nullptr, &d, &room, &closing);
      }
      return count + static_cast<size_t>(d - buf);
    }
    count += static_cast<size_t>(d - buf);
    if (err != E2BIG) ThrowConversionError(err);
  }
}

size_t Transcoder::SourceTextLength(const char* text) const {
  return TextLength(text, static_cast<int>(m_nSourceTerminator));
}

size_t Transcoder::TargetTextLength(const char* text) const {
  return TextLength(text, static_cast<int>(m_nTargetTerminator));
}

// Compares whole units, so the zero byte within 61 00 does not end a two-byte text: 61 00 62 00 00
// 00 gives n = 2 and returns 4.
size_t TextLength(const char* text, int terminatorWidth) {
  switch (terminatorWidth) {
    case 1:
      return std::strlen(text);
    case 2: {
      size_t n = 0;
      while (text[2 * n] != 0 || text[2 * n + 1] != 0) ++n;
      return 2 * n;
    }
    case 4: {
      size_t n = 0;
      while (text[4 * n] != 0 || text[4 * n + 1] != 0 || text[4 * n + 2] != 0 || text[4 * n + 3] != 0) ++n;
      return 4 * n;
    }
    default:
      return kFailed;
  }
}

size_t TerminatorWidth(const char* set) {
  // Uses a Channel directly, because the Transcoder constructor calls this function and would
  // recurse without end. Step strips the mark, so "utf-16" gives 2, not 4.
  Transcoder::Channel channel("UTF-8", set, false);
  const char zero = 0;
  const char* in = &zero;
  size_t inLeft = 1;
  char out[4];
  char* o = out;
  size_t outLeft = sizeof out;
  int err = 0;
  channel.Step(&in, &inLeft, &o, &outLeft, &err);
  return sizeof out - outLeft;
}

// Matches display names exactly, case included. The result points either into the static table or
// at the caller's own string, so it lives only as long as that string does.
const char* ResolveCharsetName(const char* name) {
  if (name == nullptr) return name;
  const auto& table = DisplayTable();
  const auto it = table.find(name);
  return it == table.end() ? name : it->second.c_str();
}

int CharsetDisplayNameCount() { return static_cast<int>(sizeof kDisplayNames / sizeof kDisplayNames[0]); }

const char* CharsetDisplayName(int index) {
  return index >= 0 && index < CharsetDisplayNameCount() ? kDisplayNames[index] : nullptr;
}

namespace {
std::mutex& SharedTranscoderMutex() {
  static std::mutex s_mutex;
  return s_mutex;
}
}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
  // Held over both RequiredSize and Convert, since both move the state of the shared transcoder.
  // The guard also releases the mutex when bad input throws.
  std::lock_guard<std::mutex> lock(SharedTranscoderMutex());
  static Transcoder s_transcoder("utf-8", "utf-16le", false);
  const size_t bytes = s_transcoder.RequiredSize(utf8);
  // Two bytes make one unit, and a character outside the BMP takes two units. Writing UTF-16LE
  // bytes straight into char16_t relies on a little-endian host.
  std::u16string out(bytes / 2, u'\0');
  if (bytes > 0) s_transcoder.Convert(utf8.data(), utf8.size(), reinterpret_cast<char*>(&out[0]), bytes);
  return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
  std::lock_guard<std::mutex> lock(SharedTranscoderMutex());
  static Transcoder s_transcoder("utf-16le", "utf-8", false);
  const char* src = reinterpret_cast<const char*>(utf16.data());
  const size_t srcBytes = utf16.size() * 2;
  const size_t bytes = s_transcoder.RequiredSize(src, srcBytes);
  std::string out(bytes, '\0');
  if (bytes > 0) s_transcoder.Convert(src, srcBytes, &out[0], bytes);
  return out;
}

}  // namespace charset
}  // namespace mrv
