#include "subtitles/LRCSubtitleFormat.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

namespace {

// A time tag "[m:s]", "[m:s.f]" at pos, or with the given brackets: minutes of any digits, seconds
// of one or two, a fraction of up to three digits read as its value. Moves pos behind the tag. A
// time past the largest int sets *overflow and is none (pos moved behind its tag too).
bool ReadTimeTag(const std::wstring& s, size_t* pos, int* ms, bool* overflow, wchar_t open = L'[',
                 wchar_t close = L']') {
  size_t p = *pos;
  if (p >= s.size() || s[p] != open) return false;
  ++p;
  long long minutes = 0, seconds = 0, fraction = 0;
  size_t n = ReadDigits(s, p, std::wstring::npos, &minutes);
  if (n == 0) return false;
  p += n;
  if (p >= s.size() || s[p] != L':') return false;
  ++p;
  n = ReadDigits(s, p, 2, &seconds);
  if (n == 0) return false;
  p += n;
  if (p < s.size() && s[p] == L'.') {
    ++p;
    n = ReadDigits(s, p, 3, &fraction);
    p += n;
    for (; n < 3; ++n) fraction *= 10;
  }
  if (p >= s.size() || s[p] != close) return false;
  if (!TimeMs(0, minutes, seconds, fraction, ms)) {
    *overflow = true;
    *pos = p + 1;
    return false;
  }
  *pos = p + 1;
  return true;
}

// The time from one line's time tag to the next later one's, both ends included, at the script's
// 10 ms; the last time's lines run to the recording's end, which the reader does not know.
struct SSpan {
  int from, to;
  bool Holds(int ms) const { return ms / 10 >= from / 10 && ms / 10 <= to / 10; }
};

// A word time at pos, moving pos behind it: one in angle brackets always (also one too large to
// read), one in brackets where it falls inside a span of its line; other bracketed times are text.
bool ReadWordTime(const std::wstring& s, size_t* pos, const std::vector<SSpan>& spans) {
  size_t p = *pos;
  int ms = 0;
  bool overflow = false;
  if (ReadTimeTag(s, &p, &ms, &overflow, L'<', L'>') || overflow) {
    *pos = p;
    return true;
  }
  p = *pos;
  overflow = false;
  if (!ReadTimeTag(s, &p, &ms, &overflow)) return false;
  for (const SSpan& span : spans)
    if (span.Holds(ms)) {
      *pos = p;
      return true;
    }
  return false;
}

// The text with every word time and the white space on both sides of it as one blank; a text
// of word times only is empty.
std::wstring DropWordTimes(const std::wstring& s, const std::vector<SSpan>& spans) {
  std::wstring out;
  out.reserve(s.size());
  bool words = false;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && IsAsciiSpace(s[j])) ++j;
    size_t k = j;
    if (ReadWordTime(s, &k, spans)) {
      while (k < s.size() && IsAsciiSpace(s[k])) ++k;
      out += L' ';
      i = k;
    } else if (j > i) {
      out.append(s, i, j - i);
      i = j;
    } else {
      out += s[i++];
      words = true;
    }
  }
  return words ? out : std::wstring();
}

// A line of tags such as "[ar:Someone][ti:A song]": each a key of letters (or "#") and a colon.
bool IsTagLine(const std::wstring& s) {
  size_t p = 0;
  if (s.empty()) return false;
  while (p < s.size()) {
    if (s[p] != L'[') return false;
    size_t q = p + 1;
    while (q < s.size() && ((s[q] >= L'a' && s[q] <= L'z') || (s[q] >= L'A' && s[q] <= L'Z') || s[q] == L'#')) ++q;
    if (q == p + 1 || q >= s.size() || s[q] != L':') return false;
    const size_t end = s.find(L']', q);
    if (end == std::wstring::npos) return false;
    p = end + 1;
    while (p < s.size() && (s[p] == L' ' || s[p] == L'\t')) ++p;
  }
  return true;
}

}  // namespace

bool LRCSubtitleFormat::CanReadFile(const std::wstring& fileName) const { return HasExtension(fileName, L".lrc"); }

void LRCSubtitleFormat::ReadFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineReader reader(fileName, charset, true);
  m_target->SetTextsHoldBreakCodes(false);
  SLineTally& tally = TargetTally();
  // each timed line of the file: its text behind the head and the lines placed at its times
  struct SRead {
    std::wstring text;
    std::vector<AssDialogue*> placed;
  };
  std::vector<SRead> read;
  while (reader.HasMoreLines()) {
    const std::wstring line = reader.ReadLine();
    // every time tag at the head of the line places its text once
    std::vector<int> starts;
    size_t pos = 0;
    int ms = 0;
    bool overflow = false;
    while (ReadTimeTag(line, &pos, &ms, &overflow)) starts.push_back(ms);
    if (starts.empty() || overflow) {
      // a line without a time that is no tag line could not be read, nor one of a time too large
      if (overflow || (!line.empty() && !IsTagLine(line))) ++tally.unread;
      continue;
    }
    // its text waits for the spans of its times, known once every line is read
    read.push_back({line.substr(pos), {}});
    for (int startMs : starts) {
      auto* d = new AssDialogue();
      d->start.SetMilliseconds(startMs);
      d->end.SetMilliseconds(-1);
      read.back().placed.push_back(d);
      d->SetGroup(L"[Events]");
      d->style = L"Default";
      d->comment = false;
      d->SetStartKey(d->start.GetMilliseconds());
      m_lines->emplace_back(d);
    }
  }
  // A line ends where the next later time begins, whatever the file's order: lines of one time
  // (a line and its translation, a repeated tag) all end there. An empty line only marks that
  // time and goes. The lines stay in the file's order.
  std::vector<AssDialogue*> byTime;
  for (auto& entry : *m_lines)
    if (AssDialogue* d = AsDialogue(entry.get())) byTime.push_back(d);
  std::stable_sort(byTime.begin(), byTime.end(), [](const AssDialogue* a, const AssDialogue* b) {
    return a->start.GetMilliseconds() < b->start.GetMilliseconds();
  });
  for (size_t i = 0; i < byTime.size();) {
    size_t next = i;
    while (next < byTime.size() && byTime[next]->start.GetMilliseconds() == byTime[i]->start.GetMilliseconds())
      ++next;
    if (next < byTime.size())
      for (size_t k = i; k < next; ++k) byTime[k]->end = byTime[next]->start;
    i = next;
  }
  // A bracketed time of a text that falls inside the span of any of its line's times is a word
  // time; the copies of a line of several times keep one text.
  for (const SRead& r : read) {
    std::vector<SSpan> spans;
    for (const AssDialogue* d : r.placed) {
      const int end = d->end.GetRawMilliseconds();
      spans.push_back({d->start.GetRawMilliseconds(), end < 0 ? INT_MAX : end});
    }
    const std::wstring text = DropWordTimes(r.text, spans);
    for (AssDialogue* d : r.placed) d->text = text;
  }
  for (auto it = m_lines->begin(); it != m_lines->end();) {
    const AssDialogue* d = AsDialogue(it->get());
    if (d && d->text.empty()) {
      it = m_lines->erase(it);
    } else {
      if (d) ++tally.read;
      ++it;
    }
  }
}

void LRCSubtitleFormat::WriteFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineWriter writer(fileName, charset);
  MakeTargetCopy();
  DropCommentLines();
  ConvertLineTags(1, L" | ");
  for (auto& entry : *m_lines) {
    AssDialogue* d = AsDialogue(entry.get());
    if (!d || d->comment) continue;
    writer.WriteLine(d->start.ToLrcTag() + d->text, true);
  }
  DropTargetCopy();
  writer.Close();
}
