#include "subtitles/LRCSubtitleFormat.h"

#include <algorithm>
#include <vector>

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

namespace {

// A time tag "[m:s]", "[m:s.f]" at pos, or with the given brackets: minutes of any digits, seconds
// of one or two, a fraction of up to three digits read as its value. Moves pos behind the tag. A
// time past the largest int sets *overflow and is none.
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
    return false;
  }
  *pos = p + 1;
  return true;
}

// The text with every word time ("<m:s.f>" or "[m:s.f]") and the white space on both sides of it
// as one blank.
std::wstring DropWordTimes(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && IsAsciiSpace(s[j])) ++j;
    size_t k = j;
    int ms = 0;
    bool overflow = false;
    if (ReadTimeTag(s, &k, &ms, &overflow, L'<', L'>') || ReadTimeTag(s, &k, &ms, &overflow)) {
      while (k < s.size() && IsAsciiSpace(s[k])) ++k;
      out += L' ';
      i = k;
    } else if (j > i) {
      out.append(s, i, j - i);
      i = j;
    } else {
      out += s[i++];
    }
  }
  return out;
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
  SLineTally& tally = TargetTally();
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
    const std::wstring text = DropWordTimes(line.substr(pos));
    for (int startMs : starts) {
      auto* d = new AssDialogue();
      d->start.SetMilliseconds(startMs);
      d->end.SetMilliseconds(-1);
      d->text = text;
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
