/*
 * Turns lines of wide text into bytes of one charset and gathers them in m_out until Close passes
 * the whole buffer to WriteFileReplace. The constructor picks the converter and then checks the
 * path, so a target that cannot be written fails before any text is taken. WriteLine encodes
 * UTF-16 by hand and sends other charsets through m_conv. Converters without shift state are
 * borrowed from a shared idle pool; the destructor gives them back, after closing a writer that
 * was left open without a failure.
 */
#include "subtitles/TextLineWriter.h"

#include <exception>

#include <wx/string.h>
#include <wx/strconv.h>

#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"
#include "subtitles/CExeption.h"
#include "subtitles/HandlePool.h"
#include "subtitles/OptionStore.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

void FailWrite() { throw NmUtils::CExeption("Failed opening file for writing.", 0x40006); }

// Writes the two bytes by shifting, so the result does not depend on the machine's byte order:
// 0xD83D gives D8 3D when bigEndian is set, else 3D D8.
void PutUnit(std::string& out, unsigned u, bool bigEndian) {
  const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>((u >> 8) & 0xFF);
  if (bigEndian) {
    out += hi;
    out += lo;
  } else {
    out += lo;
    out += hi;
  }
}

// Charsets whose bytes carry no shift state from one line to the next: a converter of one of
// them is the same after every use and is kept for the next writer. The converters of the
// others (ISO-2022-*, UTF-7, HZ, the EBCDIC double-byte pages...) remember where the last
// line left off, so every writer opens its own.
bool KeepsNoState(const std::wstring& charset) {
  static const wchar_t* const kNames[] = {
      L"UTF-8",     L"UTF-32LE", L"UTF-32BE", L"SHIFT_JIS", L"CP932",  L"CP936",  L"CP949",  L"CP950",
      L"CP874",     L"GB18030",  L"GBK",      L"GB2312",    L"BIG5",   L"EUC-JP", L"EUC-KR", L"EUC-TW",
      L"KOI8-R",    L"KOI8-U",   L"IBM855",   L"IBM866",    L"TIS-620", L"MACCYRILLIC"};
  for (const wchar_t* name : kNames)
    if (EqualsNoCase(charset, name)) return true;
  const std::wstring up = Upper(charset);
  // The prefix has 11 characters and the twelfth is the digit, so WINDOWS-1250 to WINDOWS-1258
  // match.
  if (up.size() == 12 && up.compare(0, 11, L"WINDOWS-125") == 0 && up[11] >= L'0' && up[11] <= L'8') return true;
  return up.compare(0, 9, L"ISO-8859-") == 0 && up.size() > 9 && up.size() <= 11;
}

NmScriba::HandlePool<std::wstring, wxMBConv*>& IdleConverters() {
  static NmScriba::HandlePool<std::wstring, wxMBConv*> pool([](wxMBConv* c) { delete c; });
  return pool;
}

}  // namespace

TextLineWriter::TextLineWriter(const std::wstring& fileName, const std::wstring& charset)
    : m_fileName(fileName), m_charset(charset), m_uncaught(std::uncaught_exceptions()) {
  bool local = m_charset == L"Local";
  if (!local && m_charset.empty() && Lower(OptionStore::Get().GetTextOption(L"Save Charset")) == L"local")
    local = true;
  if (local) {
    // m_unicode stays false on this path, so a local file is UTF-8 without a byte-order mark.
    m_conv = &wxConvUTF8;  // the local multibyte code page is UTF-8
  } else {
    if (m_charset.empty()) m_charset = OptionStore::Get().GetTextOption(L"Save Charset");
    if (m_charset == L"US-ASCII") m_charset = L"ISO-8859-1";
    m_pooled = KeepsNoState(m_charset);
    wxMBConv* idle = nullptr;
    if (m_pooled && IdleConverters().Take(m_charset, &idle))
      m_ownedConv.reset(idle);
    else
      m_ownedConv.reset(new wxCSConv(wxString(m_charset)));
    m_conv = m_ownedConv.get();
    m_unicode = m_charset.compare(0, 3, L"UTF") == 0;
  }
  Open();
  m_is16 = m_charset.compare(0, 6, L"UTF-16") == 0;
  // Plain "UTF-16" is not matched here and comes out low byte first, like UTF-16LE.
  m_bigEndian = m_is16 && EqualsNoCase(m_charset, L"UTF-16BE");
}

TextLineWriter::~TextLineWriter() {
  // a writer left by a failure keeps the old file; otherwise the text is written now
  if (!m_closed && std::uncaught_exceptions() == m_uncaught) {
    // The caller learns of a failed write only by calling Close itself; here the exception has to
    // stay inside the destructor.
    try {
      Close();
    } catch (...) {
    }
  }
  // The key must be the m_charset that Take was asked for, so the name may not change after the
  // constructor has settled it.
  if (m_pooled && m_ownedConv) IdleConverters().Give(m_charset, m_ownedConv.release());
}

void TextLineWriter::Open() {
  if (m_open) return;
  const std::string path = NmPlatform::ToFsPath(ToNarrow(m_fileName));
  if (path.empty() || NmPlatform::IsDirectory(path)) FailWrite();
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
  if (!NmPlatform::IsDirectory(dir) || NmPlatform::AccessError(dir, NmPlatform::kAccessWrite) != 0) FailWrite();
  // A rename can replace a read-only file when its folder is writable, so the file's own
  // permission is checked as well.
  if (NmPlatform::FileExists(path) && NmPlatform::AccessError(path, NmPlatform::kAccessWrite) != 0) FailWrite();
  m_open = true;
}

void TextLineWriter::WriteLine(const std::wstring& line, bool addLineBreak) {
  Open();
  std::wstring text = line;
  if (addLineBreak) text += L"\r\n";
  // The mark goes in as a character and is encoded with the text: EF BB BF in UTF-8, FF FE in
  // UTF-16LE.
  if (m_firstLine && m_unicode) text.insert(text.begin(), static_cast<wchar_t>(0xFEFF));
  m_firstLine = false;
  if (m_is16) {
    for (wchar_t c : text) {
      const unsigned u = static_cast<unsigned>(c);
      if (u >= 0x10000 && u <= 0x10FFFF) {
        // U+1F600 less 0x10000 is 0xF600; its upper bits give 0xD83D and its low ten bits 0xDE00.
        PutUnit(m_out, 0xD800 + ((u - 0x10000) >> 10), m_bigEndian);
        PutUnit(m_out, 0xDC00 + ((u - 0x10000) & 0x3FF), m_bigEndian);
      } else {
        PutUnit(m_out, u > 0x10FFFF ? 0xFFFD : u, m_bigEndian);
      }
    }
    return;
  }
  size_t outLen = 0;
  const wxCharBuffer bytes = m_conv->cWC2MB(text.c_str(), text.size(), &outLen);
  if (bytes.data() && outLen != wxCONV_FAILED) m_out.append(bytes.data(), outLen);
}

void TextLineWriter::Close() {
  if (m_closed) return;
  // Set before the write, so the destructor does not try a second time after a failed Close.
  m_closed = true;
  if (!NmPlatform::WriteFileReplace(NmPlatform::ToFsPath(ToNarrow(m_fileName)), m_out.data(), m_out.size()))
    FailWrite();
}
