// One time position of a subtitle script, in milliseconds; read and printed in centiseconds.
#pragma once

#include <string>

class AssTimestamp {
 public:
  AssTimestamp() = default;

  void ParseAssText(const std::wstring& text);
  void ParseSrtText(const std::wstring& text);
  void SetMilliseconds(int ms) { m_ms = ms; }
  // Integer division cuts the last digit towards zero: 1239 gives 1230 and -15 gives -10.
  int GetMilliseconds() const { return m_ms / 10 * 10; }
  int GetRawMilliseconds() const { return m_ms; }

  std::wstring ToAssText() const;
  std::wstring ToSrtText() const;
  std::wstring ToLrcTag() const;

  // The comparisons use the cut value, so 1231 and 1239 count as equal; sorting by raw
  // milliseconds would need GetRawMilliseconds.
  bool operator<(const AssTimestamp& o) const { return GetMilliseconds() < o.GetMilliseconds(); }
  bool operator>(const AssTimestamp& o) const { return GetMilliseconds() > o.GetMilliseconds(); }
  bool operator>=(const AssTimestamp& o) const { return GetMilliseconds() >= o.GetMilliseconds(); }

 private:
  int m_ms = 0;
};
