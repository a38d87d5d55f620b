#include "subtitles/TextLineReader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <wx/string.h>
#include <wx/strconv.h>

#include "platform/PlatformFile.h"
#include "platform/PlatformIconv.h"
#include "platform/PlatformReader.h"
#include "subtitles/CExeption.h"
#include "subtitles/CUnivCharDetector.h"
#include "subtitles/HandlePool.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/UUnivCharDetector.h"

using namespace NmScriba;

namespace {

const size_t kBufSize = 64 * 1024;

void AppendUtf16(std::wstring& line, unsigned unit, unsigned& pendingHigh) {
  // 16-bit units become UTF-32 characters; a lone surrogate becomes U+FFFD
  if (pendingHigh) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      line += static_cast<wchar_t>(0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
      pendingHigh = 0;
      return;
    }
    line += static_cast<wchar_t>(0xFFFD);
    pendingHigh = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pendingHigh = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    line += static_cast<wchar_t>(0xFFFD);
  } else {
    line += static_cast<wchar_t>(unit);
  }
}

// glibc's SHIFT_JIS reads 0x5C as a yen sign and 0x7E as an overline; subtitle files mean the
// backslash and tilde of code page 932, so every Shift_JIS name converts through CP932.
std::string IconvName(const std::wstring& charset) {
  static const wchar_t* const kShiftJis[] = {L"SHIFT_JIS", L"SHIFT-JIS", L"SJIS", L"MS_KANJI", L"CSSHIFTJIS"};
  for (const wchar_t* name : kShiftJis)
    if (EqualsNoCase(charset, name)) return "CP932";
  return ToNarrow(charset);
}

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Every line starts the converter from its first state, so one left by a reader serves the
// next reader of that charset as a new one would.
NmScriba::HandlePool<std::string, iconv_t>& IdleIconvs() {
  static NmScriba::HandlePool<std::string, iconv_t> pool([](iconv_t cd) { iconv_close(cd); });
  return pool;
}

}  // namespace

TextLineReader::TextLineReader(const std::wstring& fileName, const std::wstring& charset, bool trim)
    : m_fileName(fileName), m_charset(charset), m_trim(trim) {
  Open();
  if (m_charset.empty()) m_charset = NmCharsetDet::UUnivCharDetector::GetEncoding(m_fileName);
  if (m_charset != L"binary") SetupConversion();
}

TextLineReader::~TextLineReader() {
  if (m_iconv != kNoIconv) {
    iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
    IdleIconvs().Give(m_iconvName, m_iconv);
  }
}

void TextLineReader::Open() {
  if (m_open) return;
  // Only a regular file within the bound, never waiting for a FIFO or a device.
  std::unique_ptr<NmPlatform::CRegularFileReader> file(new NmPlatform::CRegularFileReader);
  if (const int err = file->Open(ToNarrow(m_fileName), NmPlatform::kMaxInputFileBytes))
    throw NmUtils::CExeption("Failed opening file for reading. (" + NmPlatform::SystemErrorText(err) + ")", 0x40002);
  m_file = std::move(file);
  // a small file gets a buffer of its size: most subtitle files are far below the block size
  size_t size = kBufSize;
  if (static_cast<uint64_t>(m_file->Size()) < kBufSize) size = static_cast<size_t>(m_file->Size()) + 1;
  m_buf.resize(size);
  m_open = true;
}

void TextLineReader::SetupConversion() {
  std::wstring name;
  if (EqualsNoCase(m_charset, L"UTF-8")) {
    name = L"UTF-8";
  } else if (EqualsNoCase(m_charset, L"UTF-16LE")) {
    m_is16 = true;
    return;
  } else if (EqualsNoCase(m_charset, L"UTF-16BE")) {
    m_is16 = true;
    m_swap = true;
    return;
  } else if (!EqualsNoCase(m_charset, L"Local")) {
    name = m_charset;
  } else {
    name = NmCharsetDet::CUnivCharDetector::SystemCodePageName();
  }
  m_iconvName = IconvName(name);
  if (IdleIconvs().Take(m_iconvName, &m_iconv)) return;
  m_iconv = iconv_open("WCHAR_T", m_iconvName.c_str());
  if (m_iconv != kNoIconv) return;
  if (EqualsNoCase(name, L"UTF-8"))
    m_conv.reset(new wxMBConvUTF8());
  else
    m_conv.reset(new wxCSConv(wxString(name)));
}

bool TextLineReader::ConvertLine(const std::string& bytes, std::wstring& line) {
  if (m_wide.size() < bytes.size() + 16) m_wide.resize(bytes.size() + 16);
  iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  bool clean = true;
  for (;;) {
    char* out = reinterpret_cast<char*>(m_wide.data());
    size_t outLeft = m_wide.size() * sizeof(wchar_t);
    const bool flushing = inLeft == 0;
    // the flush gives out what the converter holds back (CP1255, CP1258 and TCVN keep the
    // last letter in case a combining mark follows)
    int err = 0;
    if (flushing)
      NmPlatform::IconvCall(m_iconv, nullptr, nullptr, &out, &outLeft, &err);
    else
      NmPlatform::IconvCall(m_iconv, &in, &inLeft, &out, &outLeft, &err);
    line.append(m_wide.data(), reinterpret_cast<wchar_t*>(out) - m_wide.data());
    if (err == E2BIG) continue;
    if (err == EILSEQ || err == EINVAL) {
      line += static_cast<wchar_t>(0xFFFD);
      clean = false;
      if (err == EINVAL || flushing) {
        inLeft = 0;  // a cut sequence at the end of the line
        if (flushing) break;
      } else {
        ++in;
        --inLeft;
      }
      continue;
    }
    if (err) {
      line += static_cast<wchar_t>(0xFFFD);
      return false;
    }
    if (flushing) break;
  }
  return clean;
}

void TextLineReader::EnsureSupported(const std::wstring& charset) {
  if (charset == L"unknown" || charset == L"UTF-32BE" || charset == L"UTF-32LE")
    throw NmUtils::CExeption("Character set " + ToNarrow(charset) + " is not supported.", 0x40003);
}

bool TextLineReader::Fill() {
  if (!m_file) return false;
  const size_t keep = m_bufLen - m_bufPos;
  if (keep > 0 && m_bufPos > 0) std::memmove(m_buf.data(), m_buf.data() + m_bufPos, keep);
  m_bufPos = 0;
  m_bufLen = keep;
  // No further than the size found at the open; a file that ends before it fails the read.
  const int64_t left = m_file->Size() - m_filePos;
  const size_t room = m_buf.size() - keep;
  const size_t want = left < static_cast<int64_t>(room) ? static_cast<size_t>(left) : room;
  if (want == 0) return false;
  if (const int err = m_file->ReadAt(m_filePos, m_buf.data() + keep, want))
    throw NmUtils::CExeption("Failed reading file. (" + NmPlatform::SystemErrorText(err) + ")", 0x40002);
  m_filePos += static_cast<int64_t>(want);
  m_bufLen = keep + want;
  return true;
}

int TextLineReader::PeekUnit() {
  const size_t width = m_is16 ? 2 : 1;
  // a unit that the buffer's end cuts is completed by the next read
  if (m_bufLen - m_bufPos < width && !Fill()) return -1;
  if (m_bufLen - m_bufPos < width) return -1;  // a half unit at the end
  if (!m_is16) return m_buf[m_bufPos];
  const unsigned b0 = m_buf[m_bufPos], b1 = m_buf[m_bufPos + 1];
  return static_cast<int>(m_swap ? (b0 << 8 | b1) : (b1 << 8 | b0));
}

bool TextLineReader::TakeCrRun() {
  const size_t width = m_is16 ? 2 : 1;
  size_t crs = 0;
  for (;;) {
    const int unit = PeekUnit();
    if (unit == '\n') {
      m_bufPos += width;
      return true;
    }
    if (unit != '\r') break;
    m_bufPos += width;
    ++crs;
  }
  m_crLines = crs;
  return false;
}

bool TextLineReader::TakeCrAfterLf() {
  if (PeekUnit() != '\r') return false;
  m_bufPos += m_is16 ? 2 : 1;
  return true;
}

int TextLineReader::GetByte() {
  if (m_bufPos >= m_bufLen && !Fill()) {
    m_eof = true;
    return -1;
  }
  return m_buf[m_bufPos++];
}

std::wstring TextLineReader::ReadLine() {
  Open();
  std::wstring line;
  m_lastWasEnd = false;
  ++m_lineNo;
  if (m_crLines > 0) {
    --m_crLines;
    line = L"\r";  // a CR that TakeCrRun took ends this empty line
  } else if (m_is16) {
    line.reserve(1024);
    unsigned pendingHigh = 0;
    bool any = false;
    while (!m_eof) {
      const int b0 = GetByte();
      if (b0 < 0) break;
      const int b1 = GetByte();
      if (b1 < 0) break;  // a half unit at the end adds nothing
      any = true;
      const unsigned unit = m_swap ? (static_cast<unsigned>(b0) << 8 | static_cast<unsigned>(b1))
                                   : (static_cast<unsigned>(b1) << 8 | static_cast<unsigned>(b0));
      AppendUtf16(line, unit, pendingHigh);
      if (unit == 0x000A) {
        if (TakeCrAfterLf()) AppendUtf16(line, 0x000D, pendingHigh);
        break;
      }
      if (unit == 0x000D) {
        if (TakeCrRun()) AppendUtf16(line, 0x000A, pendingHigh);
        break;
      }
    }
    if (pendingHigh) line += static_cast<wchar_t>(0xFFFD);
    m_lastWasEnd = !any && m_eof;
  } else {
    std::string& bytes = m_bytes;
    bytes.clear();
    bool any = false;
    for (;;) {
      if (m_bufPos >= m_bufLen && !Fill()) {
        m_eof = true;
        break;
      }
      const unsigned char* begin = m_buf.data() + m_bufPos;
      const unsigned char* end = m_buf.data() + m_bufLen;
      const unsigned char* lf = begin;
      while (lf < end && *lf != '\n' && *lf != '\r') ++lf;
      any = true;
      if (lf < end && *lf == '\n') {
        bytes.append(reinterpret_cast<const char*>(begin), lf - begin);
        m_bufPos += (lf - begin) + 1;
        if (TakeCrAfterLf()) bytes += '\r';  // the CR stays, as in CR LF
        break;
      }
      if (lf < end) {
        // one CR stays, as in CR LF
        bytes.append(reinterpret_cast<const char*>(begin), lf - begin + 1);
        m_bufPos += (lf - begin) + 1;
        TakeCrRun();
        break;
      }
      bytes.append(reinterpret_cast<const char*>(begin), end - begin);
      m_bufPos = m_bufLen;
    }
    m_lastWasEnd = !any && m_eof;
    if (!bytes.empty()) {
      if (m_iconv != kNoIconv) {
        if (!ConvertLine(bytes, line))
          LogWarning(L"Undecodable bytes replaced by U+FFFD in \"" + m_fileName + L"\", line " +
                     std::to_wstring(m_lineNo) + L".");
      } else if (m_conv) {
        // no multibyte charset gives more characters than bytes: one pass into a sized buffer
        if (m_wide.size() < bytes.size() + 1) m_wide.resize(bytes.size() + 1);
        const size_t n = m_conv->ToWChar(m_wide.data(), m_wide.size(), bytes.data(), bytes.size());
        if (n != wxCONV_FAILED && n <= m_wide.size()) line.assign(m_wide.data(), n);
      } else {
        line.assign(bytes.begin(), bytes.end());  // "binary": bytes as Latin-1
        for (size_t i = 0; i < bytes.size(); ++i) line[i] = static_cast<unsigned char>(bytes[i]);
      }
    }
  }
  for (wchar_t& c : line)
    if (c == L'\r' || c == L'\n') c = L' ';
  if (!line.empty() && line[0] == 0xFEFF) line.erase(0, 1);
  if (m_trim) {
    size_t e = line.size();
    while (e > 0 && IsAsciiSpace(line[e - 1])) --e;
    line.erase(e);
    size_t b = 0;
    while (b < line.size() && IsAsciiSpace(line[b])) ++b;
    line.erase(0, b);
  }
  return line;
}
