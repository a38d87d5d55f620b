/*
 * Reads ASS and SRT times into one millisecond count and prints it as ASS, SRT or LRC text.
 * Reading keeps the milliseconds as given, while the writers start from GetMilliseconds and so
 * work in whole centiseconds. They print negative times as zero. Sums go through WrapAdd and
 * WrapMul, since plain int arithmetic is undefined once it leaves the int range.
 */
#include "subtitles/AssTimestamp.h"

#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

// Blanks and tabs are skipped anywhere; a minus ahead of the digits negates; anything else ends.
int IntField(const std::wstring& s, size_t begin, size_t end) {
  if (end > s.size()) end = s.size();
  int v = 0;
  bool neg = false, digits = false;
  for (size_t i = begin; i < end; ++i) {
    const wchar_t c = s[i];
    if (c == L' ' || c == L'\t') continue;
    if (c >= L'0' && c <= L'9') {
      v = WrapAdd(WrapMul(v, 10), c - L'0');
      digits = true;
    } else if (c == L'-' && !digits) {
      neg = true;
    } else {
      break;
    }
  }
  return neg ? WrapMul(v, -1) : v;
}

// Fixed point with three fraction digits: surplus digits cut, missing ones zero.
int FixedField3(const std::wstring& s, size_t begin) {
  int whole = 0, frac = 0, fracDigits = 0;
  bool neg = false, digits = false, inFrac = false;
  for (size_t i = begin; i < s.size(); ++i) {
    const wchar_t c = s[i];
    if (c == L' ' || c == L'\t') continue;
    if (c >= L'0' && c <= L'9') {
      digits = true;
      if (inFrac) {
        // Digits past the third are consumed but not counted, so 12.3456 gives 12345. The loop
        // further down pads short fractions, so 5.5 gives 5500.
        if (fracDigits < 3) {
          frac = frac * 10 + (c - L'0');
          ++fracDigits;
        }
      } else {
        whole = WrapAdd(WrapMul(whole, 10), c - L'0');
      }
    } else if (c == L'-' && !digits && !inFrac) {
      neg = true;
    } else if ((c == L'.' || c == L',') && !inFrac) {
      inFrac = true;
    } else {
      break;
    }
  }
  while (fracDigits < 3) {
    frac *= 10;
    ++fracDigits;
  }
  const int v = WrapAdd(WrapMul(whole, 1000), frac);
  return neg ? WrapMul(v, -1) : v;
}

// A text that ends before the column gives 0 for that piece.
int Piece(const std::wstring& s, size_t pos, size_t len) {
  if (pos >= s.size()) return 0;
  return LeadingInt(s.substr(pos, len));
}

}  // namespace

// The fields are counted from the right, so hours and minutes may be missing: 1:02.50 is 62500 ms
// and a bare number is seconds. With more than two colons the leading fields are skipped:
// 1:2:3:4.5 is read as 2:3:4.5, or 7384500 ms.
void AssTimestamp::ParseAssText(const std::wstring& text) {
  size_t colons = CountChar(text, L':');
  size_t pos = 0;
  if (colons > 2) {
    // keep only the last three colon-separated fields
    size_t ahead = colons;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != L':') continue;
      --ahead;
      if (ahead == 2) {
        pos = i + 1;
        break;
      }
    }
    colons = 2;
  }
  int hours = 0, minutes = 0;
  if (colons == 2) {
    const size_t c = text.find(L':', pos);
    hours = IntField(text, pos, c);
    pos = c + 1;
    // The count drops to 1 so that the next block reads the minutes.
    --colons;
  }
  if (colons >= 1) {
    const size_t c = text.find(L':', pos);
    minutes = IntField(text, pos, c);
    pos = c + 1;
  }
  const int secMs = FixedField3(text, pos);
  m_ms = WrapAdd(WrapAdd(WrapMul(hours, 3600000), WrapMul(minutes, 60000)), secMs);
}

// Reads fixed columns after trimming and does not look at the separators, so every field needs its
// full width. 00:01:02,345 gives 62345 ms, and 00:01 gives 60000.
void AssTimestamp::ParseSrtText(const std::wstring& text) {
  const std::wstring t = Trim(text);
  const int h = Piece(t, 0, 2), m = Piece(t, 3, 2), s = Piece(t, 6, 2), ms = Piece(t, 9, 3);
  m_ms = WrapAdd(WrapAdd(WrapAdd(WrapMul(h, 3600000), WrapMul(m, 60000)), WrapMul(s, 1000)), ms);
}

std::wstring AssTimestamp::ToAssText() const {
  int v = GetMilliseconds();
  if (v < 0) v = 0;
  // The hour has one digit, so ten hours or more print as the largest time that fits.
  if (v >= 36000000) return L"9:59:59.99";
  const int h = v / 3600000;
  // Each step takes out the larger unit and leaves the rest for the next: 3723450 gives 1 h, 2
  // min, 3 s and 450 ms, printed as 1:02:03.45.
  v -= h * 3600000;
  const int m = v / 60000;
  v -= m * 60000;
  const int s = v / 1000;
  v -= s * 1000;
  return Format("%01i:%02i:%02i.%02i", h, m, s, v / 10);
}

std::wstring AssTimestamp::ToSrtText() const {
  int v = GetMilliseconds();
  if (v < 0) v = 0;
  // The same ten-hour limit as in ToAssText. Below it the last digit is always 0, as the value is
  // in whole centiseconds.
  if (v >= 36000000) return L"09:59:59,999";
  const int h = v / 3600000;
  v -= h * 3600000;
  const int m = v / 60000;
  v -= m * 60000;
  const int s = v / 1000;
  v -= s * 1000;
  return Format("%02i:%02i:%02i,%03i", h, m, s, v);
}

// There is no hour field and no upper limit, so the minutes run past 59: 3723450 prints as
// [62:03.45].
std::wstring AssTimestamp::ToLrcTag() const {
  int v = GetMilliseconds();
  if (v < 0) v = 0;
  // a full stop before the hundredths, as the LRC reader expects
  return Format("[%02i:%02i.%02i]", v / 60000, (v % 60000) / 1000, (v % 1000) / 10);
}
