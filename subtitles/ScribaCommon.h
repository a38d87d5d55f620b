// Small helpers shared by the subtitle loader: the library lock, its log lines and text operations.
#pragma once

#include <climits>
#include <mutex>
#include <string>
#include <vector>

namespace NmScriba {

// One lock for the whole library: every entry of its interfaces holds it.
std::recursive_mutex& LibraryMutex();
class CLibraryLock {
 public:
  CLibraryLock() : m_lock(LibraryMutex()) {}

 private:
  std::lock_guard<std::recursive_mutex> m_lock;
};

// Error line (level 4, module Sbr, indent 0) with the text passed as plain text.
void LogError(const char* func, const std::string& text);
// Warning line (level 3, module Sbr) for the library's diagnostics.
void LogWarning(const std::wstring& text);

std::string ToNarrow(const std::wstring& s);  // the local multibyte form (UTF-8)
std::wstring ToWide(const std::string& s);
std::wstring FromArg(const wchar_t* s);  // null counts as empty

bool IsAsciiSpace(wchar_t c);
std::wstring Trim(const std::wstring& s);
std::wstring TrimLeft(const std::wstring& s);
std::wstring TrimRight(const std::wstring& s);
std::wstring Lower(const std::wstring& s);
std::wstring Upper(const std::wstring& s);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
bool StartsWith(const std::wstring& s, const wchar_t* prefix);
bool EndsWithNoCase(const std::wstring& s, const wchar_t* suffix);
// Last four characters, lower-cased, equal the extension (".txt").
bool HasExtension(const std::wstring& name, const wchar_t* ext);

// Replaces every occurrence of from by to; returns the number of replacements.
size_t ReplaceAll(std::wstring& s, const std::wstring& from, const std::wstring& to);
// Hits of part in text, searching again one character after each hit.
int CountOccurrences(const std::wstring& text, const std::wstring& part);
size_t CountChar(const std::wstring& s, wchar_t c);
// Splits at every separator, keeping empty pieces (a trailing one too).
std::vector<std::wstring> SplitKeepEmpty(const std::wstring& s, wchar_t sep);

// An optional sign followed only by decimal digits; a lone sign counts, an empty text does not.
bool IsSignedNumber(const std::wstring& s);

// Leading base-10 integer as strtol reads it (white space, sign), saturated to 32 bits.
int LeadingInt(const std::wstring& s);
// Leading decimal number with a full stop, independent of the locale; 0 when none.
double LeadingDouble(const std::wstring& s);
// "%f", then trailing zeros and a trailing full stop removed.
std::wstring FloatToText(double v);
// printf into a wide string (narrow format, ASCII results only).
std::wstring Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Wrapping 32-bit arithmetic, as the times and fields of the formats need it.
inline int WrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
inline int WrapMul(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }

// The decimal digits of s from pos, at most `most` of them: how many, and their value in *value,
// held at one past the largest int when larger.
inline size_t ReadDigits(const std::wstring& s, size_t pos, size_t most, long long* value) {
  const long long cap = static_cast<long long>(INT_MAX) + 1;
  size_t n = 0;
  long long v = 0;
  while (pos + n < s.size() && n < most && s[pos + n] >= L'0' && s[pos + n] <= L'9') {
    v = v * 10 + (s[pos + n] - L'0');
    if (v > cap) v = cap;
    ++n;
  }
  *value = v;
  return n;
}

// hours:minutes:seconds and milliseconds in ms; false when the time passes the largest int (a
// time of a file that cannot be read, not one to wrap).
inline bool TimeMs(long long hours, long long minutes, long long seconds, long long ms, int* out) {
  const long long v = hours * 3600000 + minutes * 60000 + seconds * 1000 + ms;
  if (v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace NmScriba
