/*
 * Guesses a file's character set by feeding its bytes to uchardet, to a UTF-8 scan and, when
 * asked, to ICU, and merges the answers into one ranked list. Detect reads the file once for all
 * three, refines uchardet's verdict with the byte order mark, and has BuildList rank the result;
 * GetCandidate then reads the list that the last Detect left. The costly detector handles come
 * from process-wide pools and go back there after use.
 */
#include "subtitles/CUnivCharDetector.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <uchardet/uchardet.h>
#include <unicode/ucsdet.h>

#include "platform/PlatformCodePage.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformReader.h"
#include "subtitles/HandlePool.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/Utf8Scan.h"

using namespace NmScriba;

namespace NmCharsetDet {

namespace {

// The 64 KiB read size in Detect must stay a multiple of this: a piece shorter than kBlock is
// taken as the end of the data.
const size_t kBlock = 512;
// ICU rates at most this many leading bytes of a file.
const size_t kProberLimit = 4u << 20;

// Opening a detector costs more than rating a small file: idle ones are kept. Each Detect
// gives its data anew, which clears what the last one saw.
HandlePool<int, UCharsetDetector*>& IcuDetectors() {
  // Built on the first call. The detectors are interchangeable, so all of them share the key 0.
  static HandlePool<int, UCharsetDetector*> pool([](UCharsetDetector* d) { ucsdet_close(d); });
  return pool;
}

HandlePool<int, uchardet_t>& Uchardets() {
  static HandlePool<int, uchardet_t> pool([](uchardet_t d) { uchardet_delete(d); });
  return pool;
}

std::vector<SCharsetCandidate> ProberCandidates(const std::string& data) {
  std::vector<SCharsetCandidate> out;
  if (data.empty()) return out;
  UErrorCode st = U_ZERO_ERROR;
  UCharsetDetector* det = nullptr;
  if (!IcuDetectors().Take(0, &det)) {
    det = ucsdet_open(&st);
    if (U_FAILURE(st) || !det) return out;
  }
  // ICU keeps a pointer to the bytes and does not copy them, so data must outlive the detection.
  ucsdet_setText(det, data.data(), static_cast<int32_t>(data.size()), &st);
  int32_t count = 0;
  const UCharsetMatch** matches = U_SUCCESS(st) ? ucsdet_detectAll(det, &count, &st) : nullptr;
  if (U_SUCCESS(st) && matches) {
    for (int32_t i = 0; i < count; ++i) {
      UErrorCode e = U_ZERO_ERROR;
      const char* name = ucsdet_getName(matches[i], &e);
      const int32_t conf = ucsdet_getConfidence(matches[i], &e);
      // Each match has its own status, so one that cannot be read is skipped without spoiling st,
      // which decides below whether the detector is kept.
      if (U_FAILURE(e) || !name) continue;
      SCharsetCandidate c;
      // ICU rates from 0 to 100: 87 becomes 0.87, the scale on which the verdict counts as 1.0.
      c.confidence = static_cast<float>(conf) / 100.0f;
      c.name = CUnivCharDetector::IconvName(name);
      out.push_back(c);
    }
  }
  // The matches belong to the detector, so it is given back only after their names are copied. One
  // that reported an error is closed instead of being reused.
  if (U_SUCCESS(st))
    IcuDetectors().Give(0, det);
  else
    ucsdet_close(det);
  return out;
}

}  // namespace

CUnivCharDetector::CUnivCharDetector() {
  uchardet_t ud = nullptr;
  if (!Uchardets().Take(0, &ud)) ud = uchardet_new();
  m_detector = ud;
}

CUnivCharDetector::~CUnivCharDetector() {
  uchardet_t ud = static_cast<uchardet_t>(m_detector);
  if (!ud) return;
  // The pool hands a handle out as it got it, so the state of the last file is cleared before it
  // goes back.
  uchardet_reset(ud);
  Uchardets().Give(0, ud);
}

std::wstring CUnivCharDetector::IconvName(const std::string& icuName) {
  std::string n = icuName;
  // Upper case comes first because the suffixes and the name compared below are in capitals:
  // "IBM424_rtl" becomes "IBM424_RTL" and then "IBM424".
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  // the visual-order variants of ICU's EBCDIC Arabic and Hebrew are the plain code pages
  for (const char* suffix : {"_RTL", "_LTR"}) {
    const size_t len = std::char_traits<char>::length(suffix);
    if (n.size() > len && n.compare(n.size() - len, len, suffix) == 0) n.erase(n.size() - len);
  }
  // The "-I" only marks logical text order; the byte values map to the same characters.
  if (n == "ISO-8859-8-I") n = "ISO-8859-8";
  return ToWide(n);
}

std::wstring CUnivCharDetector::SystemCodePageName() {
  return ToWide(NmPlatform::AnsiCharsetName(NmPlatform::AnsiCodePage()));
}

// Example without utf8First: verdict "WINDOWS-1251", probers "WINDOWS-1251" at 0.45 and "KOI8-R"
// at 0.01, system name "WINDOWS-1252". The list is "WINDOWS-1251" at 1.0, the same name at 0.45,
// and "Local" at 0.0; "KOI8-R" is not above the limit and drops out. Only UTF-8 is kept from being
// listed twice.
std::vector<SCharsetCandidate> CUnivCharDetector::BuildList(const std::wstring& verdict,
                                                            const std::vector<SCharsetCandidate>& probers,
                                                            const std::wstring& systemName, bool utf8First) {
  // Valid multi-byte sequences are rare in other charsets: such data is proposed as UTF-8 first.
  const wchar_t* const kUtf8 = L"UTF-8";
  std::vector<SCharsetCandidate> list;
  if (utf8First) list.push_back(SCharsetCandidate{1.0f, kUtf8});
  if (!verdict.empty() && !(utf8First && EqualsNoCase(verdict, kUtf8)))
    list.push_back(SCharsetCandidate{1.0f, verdict});
  bool seen = false;
  for (const SCharsetCandidate& c : probers) {
    if (utf8First && EqualsNoCase(c.name, kUtf8)) continue;
    const bool isSystem = c.name == systemName;
    if (c.confidence > 0.01f || isSystem) {
      list.push_back(c);
      if (isSystem) seen = true;
    }
  }
  if (!seen) list.push_back(SCharsetCandidate{0.0f, L"Local"});
  // The sort must be stable: entries of equal confidence keep the order of insertion, so UTF-8
  // stays before a verdict that is also at 1.0, and the verdict before a prober's 1.0.
  std::stable_sort(list.begin(), list.end(), [](const SCharsetCandidate& a, const SCharsetCandidate& b) {
    return a.confidence > b.confidence;
  });
  return list;
}

std::wstring CUnivCharDetector::Detect(const std::wstring& path, bool probers) {
  m_candidates.clear();
  m_verdict.clear();
  uchardet_t ud = static_cast<uchardet_t>(m_detector);
  uchardet_reset(ud);
  std::string head;
  CUtf8Scan utf8;
  // The filler 1 occurs in no byte order mark, so bytes that a short file lacks cannot match. With
  // zeros, a file of just FF FE would look like the UTF-32LE mark FF FE 00 00.
  unsigned char mark[4] = {1, 1, 1, 1};
  size_t markLen = 0;
  // A guess from what can be read: the reader that follows tells a file that cannot be read.
  NmPlatform::CRegularFileReader f;
  if (f.Open(ToNarrow(path), NmPlatform::kMaxInputFileBytes) == 0) {
    // Read in large parts, given to the detector in blocks of kBlock.
    std::vector<char> chunk(std::min<int64_t>(f.Size(), int64_t(64) << 10));
    int64_t at = 0;
    size_t have = 0, used = 0;
    for (;;) {
      if (used == have) {
        const int64_t left = f.Size() - at;
        have = left < static_cast<int64_t>(chunk.size()) ? static_cast<size_t>(left) : chunk.size();
        used = 0;
        // A failed read counts as the end of the file; the guess then rests on the parts read so
        // far.
        if (have > 0 && f.ReadAt(at, chunk.data(), have) != 0) have = 0;
        at += static_cast<int64_t>(have);
      }
      const char* buf = chunk.data() + used;
      const size_t n = std::min(kBlock, have - used);
      used += n;
      if (n > 0) {
        while (markLen < 4 && markLen < n) {
          mark[markLen] = static_cast<unsigned char>(buf[markLen]);
          ++markLen;
        }
        uchardet_handle_data(ud, buf, n);
        utf8.Add(buf, n);
        // Only ICU's share is capped; uchardet and the UTF-8 scan get the data to its end.
        if (probers && head.size() < kProberLimit) head.append(buf, std::min(n, kProberLimit - head.size()));
      }
      // A file of 1000 bytes gives pieces of 512 and 488 and stops at the second; one of 1024
      // gives two full pieces and stops at an empty third.
      if (n < kBlock) break;
    }
  }
  // Tells uchardet that no more data comes, which lets it settle its verdict; it has to precede
  // the query.
  uchardet_data_end(ud);
  const char* verdict = uchardet_get_charset(ud);
  if (verdict && *verdict) m_verdict = ToWide(verdict);
  // this uchardet names a marked UTF-16 or UTF-32 file without its byte order
  if (m_verdict == L"UTF-16") {
    if (mark[0] == 0xFF && mark[1] == 0xFE) m_verdict = L"UTF-16LE";
    if (mark[0] == 0xFE && mark[1] == 0xFF) m_verdict = L"UTF-16BE";
  } else if (m_verdict == L"UTF-32") {
    if (mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0 && mark[3] == 0) m_verdict = L"UTF-32LE";
    if (mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF) m_verdict = L"UTF-32BE";
  }
  m_candidates = BuildList(m_verdict, probers ? ProberCandidates(head) : std::vector<SCharsetCandidate>(),
                           SystemCodePageName(), utf8.IsUtf8Text());
  // The list is never empty: either the system's name was added from the probers or "Local" was.
  return m_candidates.front().name;
}

int CUnivCharDetector::GetCandidate(int index, float* confidence, std::wstring* name) const {
  if (index < 0 || index >= GetCandidateCount()) {
    if (confidence) *confidence = 0.0f;
    if (name) *name = L"unknown";
    return -1;
  }
  if (confidence) *confidence = m_candidates[index].confidence;
  if (name) *name = m_candidates[index].name;
  return 0;
}

}  // namespace NmCharsetDet
