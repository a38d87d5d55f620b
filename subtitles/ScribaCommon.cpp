/*
 * Gives the library its shared recursive lock, two log wrappers and text helpers that test
 * characters, fold case and parse numbers by ASCII rules alone, so the C locale does not change
 * those results. None of the functions takes the lock itself; that is left to the callers. The
 * text helpers return new values and leave their input as it was, except ReplaceAll, which edits
 * its first argument.
 */
#include "subtitles/ScribaCommon.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/DbgGlobal.h"
#include "platform/PlatformText.h"

namespace NmScriba {

// A function-local static is built on first use, whatever the order of static initialisation.
// Being recursive, it lets a thread that already holds it enter another locked function without
// deadlock.
std::recursive_mutex& LibraryMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void LogError(const char* func, const std::string& text) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Sbr, 0, func, "%s", text.c_str());
}

void LogWarning(const std::wstring& text) {
  NM_LOG_NOFUNC(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Sbr, "%s\n", ToNarrow(text).c_str());
}

std::string ToNarrow(const std::wstring& s) { return NmPlatform::WideToUtf8(s); }
std::wstring ToWide(const std::string& s) { return NmPlatform::Utf8ToWide(s); }
std::wstring FromArg(const wchar_t* s) { return s ? std::wstring(s) : std::wstring(); }

// Besides the blank this takes tab to carriage return, 0x09 to 0x0D; a no-break or ideographic
// space does not count and so is not trimmed.
bool IsAsciiSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

std::wstring TrimLeft(const std::wstring& s) {
  size_t b = 0;
  while (b < s.size() && IsAsciiSpace(s[b])) ++b;
  return s.substr(b);
}

std::wstring TrimRight(const std::wstring& s) {
  size_t e = s.size();
  while (e > 0 && IsAsciiSpace(s[e - 1])) --e;
  return s.substr(0, e);
}

std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsAsciiSpace(s[b])) ++b;
  while (e > b && IsAsciiSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::wstring Lower(const std::wstring& s) {
  std::wstring r(s);
  // Only A to Z move, by the 32 that separates the ASCII cases. Accented letters stay as they are,
  // so EqualsNoCase still tells their cases apart.
  for (wchar_t& c : r)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return r;
}

std::wstring Upper(const std::wstring& s) {
  std::wstring r(s);
  for (wchar_t& c : r)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
  return r;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && Lower(a) == Lower(b);
}

bool StartsWith(const std::wstring& s, const wchar_t* prefix) {
  return s.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool EndsWithNoCase(const std::wstring& s, const wchar_t* suffix) {
  const size_t n = std::wcslen(suffix);
  // The length test must come first: with a shorter s the subtraction would wrap and substr would
  // throw.
  return s.size() >= n && Lower(s.substr(s.size() - n)) == Lower(suffix);
}

bool HasExtension(const std::wstring& name, const wchar_t* ext) { return EndsWithNoCase(name, ext); }

size_t ReplaceAll(std::wstring& s, const std::wstring& from, const std::wstring& to) {
  // An empty pattern is found at every position, so the loop below would never end.
  if (from.empty()) return 0;
  size_t count = 0;
  size_t pos = s.find(from);
  if (pos == std::wstring::npos) return 0;
  std::wstring out;
  out.reserve(s.size());
  size_t last = 0;
  while (pos != std::wstring::npos) {
    out.append(s, last, pos - last);
    out += to;
    last = pos + from.size();
    ++count;
    // The search goes on in the source behind the hit, so inserted text is not searched again:
    // "aaaa" with "aa" replaced by "a" becomes "aa" and returns 2.
    pos = s.find(from, last);
  }
  out.append(s, last, std::wstring::npos);
  s.swap(out);
  return count;
}

int CountOccurrences(const std::wstring& text, const std::wstring& part) {
  if (part.empty()) return 0;
  int n = 0;
  size_t pos = text.find(part);
  while (pos != std::wstring::npos) {
    ++n;
    pos = text.find(part, pos + 1);
  }
  return n;
}

size_t CountChar(const std::wstring& s, wchar_t c) {
  size_t n = 0;
  for (wchar_t ch : s)
    if (ch == c) ++n;
  return n;
}

std::vector<std::wstring> SplitKeepEmpty(const std::wstring& s, wchar_t sep) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t pos = s.find(sep, start);
    if (pos == std::wstring::npos) {
      parts.push_back(s.substr(start));
      break;
    }
    parts.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
  return parts;
}

bool IsSignedNumber(const std::wstring& s) {
  if (s.empty()) return false;
  size_t i = (s[0] == L'+' || s[0] == L'-') ? 1 : 0;
  for (; i < s.size(); ++i)
    if (s[i] < L'0' || s[i] > L'9') return false;
  return true;
}

int LeadingInt(const std::wstring& s) {
  size_t i = 0;
  while (i < s.size() && IsAsciiSpace(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
    neg = s[i] == L'-';
    ++i;
  }
  long long v = 0;
  bool sat = false;
  for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
    if (!sat) {
      v = v * 10 + (s[i] - L'0');
      // INT_MIN needs a magnitude one above INT_MAX, so 2147483648 is still let through here and
      // the sign decides below. Once sat is set, further digits are skipped without being added,
      // so v cannot overflow.
      if (v > static_cast<long long>(INT_MAX) + 1) sat = true;
    }
  }
  if (neg) {
    v = -v;
    if (sat || v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
  }
  if (sat || v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

double LeadingDouble(const std::wstring& s) {
  size_t i = 0;
  while (i < s.size() && IsAsciiSpace(s[i])) ++i;
  // from_chars accepts no leading blank or plus sign, so the number is copied without them into a
  // narrow string first.
  std::string num;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
    if (s[i] == L'-') num += '-';
    ++i;
  }
  bool digits = false;
  while (i < s.size() && s[i] >= L'0' && s[i] <= L'9') {
    num += static_cast<char>(s[i++]);
    digits = true;
  }
  if (i < s.size() && s[i] == L'.') {
    num += '.';
    ++i;
    while (i < s.size() && s[i] >= L'0' && s[i] <= L'9') {
      num += static_cast<char>(s[i++]);
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    // The exponent is read ahead and kept only if it has digits: "12em" gives 12.
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == L'+' || s[j] == L'-')) exp += static_cast<char>(s[j++]);
    bool expDigits = false;
    while (j < s.size() && s[j] >= L'0' && s[j] <= L'9') {
      exp += static_cast<char>(s[j++]);
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  double v = 0.0;
  const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
  // from_chars leaves v unchanged on this error, so the result has to be chosen here.
  if (res.ec == std::errc::result_out_of_range) {
    // too large: as strtod, the largest value of the sign; too small: 0
    const bool tiny = num.find("e-") != std::string::npos;
    if (tiny) return 0.0;
    return num[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return v;
}

std::wstring FloatToText(double v) {
  if (std::isnan(v)) return L"nan";
  if (std::isinf(v)) return v < 0 ? L"-inf" : L"inf";
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters, so the buffer suffices.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 6);
  std::string s(buf, res.ptr);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return std::wstring(s.begin(), s.end());
}

std::wstring Format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  if (n < 0) return std::wstring();
  // vsnprintf returns the length the full text needs, not what it wrote: a result of 600
  // characters is cut to the 511 that fit.
  const size_t len = static_cast<size_t>(n) < sizeof(buf) ? static_cast<size_t>(n) : sizeof(buf) - 1;
  return std::wstring(buf, buf + len);
}

}  // namespace NmScriba
