#include "subtitles/SRTSubtitleFormat.h"

#include <memory>

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

namespace {

// A time "h:mm:ss,mmm" at pos: hours of any digits, minutes and seconds of one or two, the
// milliseconds after ',' or '.' missing or of fewer digits, read as a fraction (",5" is 500 ms);
// digits past the third are cut. Moves pos behind it. A time past the largest int is none, and
// sets *overflow.
bool ReadTime(const std::wstring& s, size_t* pos, int* ms, bool* overflow) {
  size_t p = *pos;
  long long field[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (p >= s.size() || s[p] != L':') return false;
      ++p;
    }
    const size_t n = ReadDigits(s, p, k == 0 ? std::wstring::npos : 2, &field[k]);
    if (n == 0) return false;
    p += n;
  }
  long long fraction = 0;
  if (p < s.size() && (s[p] == L',' || s[p] == L'.')) {
    ++p;
    size_t n = ReadDigits(s, p, 3, &fraction);
    p += n;
    for (; n < 3; ++n) fraction *= 10;
    while (p < s.size() && s[p] >= L'0' && s[p] <= L'9') ++p;
  }
  if (!TimeMs(field[0], field[1], field[2], fraction, ms)) {
    *overflow = true;
    return false;
  }
  *pos = p;
  return true;
}

// "start --> end" with any blanks around the arrow; what follows the end time is not read, and
// an end that is no time reads as 0. A time too large for the script leaves the line unread.
bool ReadTimeLine(const std::wstring& line, int* startMs, int* endMs) {
  const size_t arrow = line.find(L"-->");
  if (arrow == std::wstring::npos) return false;
  const std::wstring head = TrimRight(line.substr(0, arrow));
  size_t pos = 0;
  bool overflow = false;
  if (!ReadTime(head, &pos, startMs, &overflow) || pos != head.size()) return false;
  const std::wstring tail = TrimLeft(line.substr(arrow + 3));
  pos = 0;
  if (!ReadTime(tail, &pos, endMs, &overflow)) *endMs = 0;
  return !overflow;
}

}  // namespace

bool SRTSubtitleFormat::CanReadFile(const std::wstring& fileName) const { return HasExtension(fileName, L".srt"); }

void SRTSubtitleFormat::ReadFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineReader reader(fileName, charset, true);
  LoadTargetDefault(false);
  enum { kExpectNumber, kExpectTime, kExpectText } state = kExpectNumber;
  std::unique_ptr<AssDialogue> line;
  bool appended = false;
  // A block (lines up to an empty one) that gave no line could not be read.
  bool blockOpen = false, blockRead = false;
  SLineTally& tally = TargetTally();
  auto endBlock = [&] {
    if (blockOpen && !blockRead) ++tally.unread;
    blockOpen = blockRead = false;
  };
  while (reader.HasMoreLines()) {
    const std::wstring text = reader.ReadLine();
    bool appendedNow = false;
    int startMs = 0, endMs = 0;
    switch (state) {
      case kExpectNumber:
        if (!text.empty() && IsSignedNumber(text)) {
          line.reset(new AssDialogue());
          state = kExpectTime;
        } else if (!blockOpen && ReadTimeLine(text, &startMs, &endMs)) {
          // a block without its number begins with the time line
          line.reset(new AssDialogue());
          line->start.SetMilliseconds(startMs);
          line->end.SetMilliseconds(endMs);
          state = kExpectText;
        }
        break;
      case kExpectTime:
        if (ReadTimeLine(text, &startMs, &endMs)) {
          line->start.SetMilliseconds(startMs);
          line->end.SetMilliseconds(endMs);
          line->text.clear();
          state = kExpectText;
        } else {
          line.reset();
          state = kExpectNumber;
        }
        break;
      case kExpectText:
        if (!text.empty()) {
          if (!line->text.empty()) line->text += L' ';
          line->text += text;
        }
        if (text.empty() || !reader.HasMoreLines()) {
          line->SetGroup(L"[Events]");
          line->style = L"Default";
          line->comment = false;
          line->ConvertHtmlTags();
          line->SetStartKey(line->start.GetMilliseconds());
          m_lines->push_back(std::move(line));
          appended = appendedNow = true;
          ++tally.read;
          state = kExpectNumber;
        }
        break;
    }
    if (appendedNow) blockRead = true;
    if (text.empty())
      endBlock();
    else
      blockOpen = true;
  }
  endBlock();
  if (!appended) {
    auto* d = new AssDialogue();
    d->SetGroup(L"[Events]");
    d->style = L"Default";
    d->start.SetMilliseconds(0);
    d->end.SetMilliseconds(5000);
    d->SetStartKey(0);
    m_lines->emplace_back(d);
  }
}

void SRTSubtitleFormat::WriteFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineWriter writer(fileName, charset);
  MakeTargetCopy();
  SortLinesByStart();
  DropCommentLines();
  SplitOverlaps();
  MergeEqualNeighbours();
  ConvertLineTags(2, L"\r\n");
  int counter = 1;
  for (auto& entry : *m_lines) {
    AssDialogue* d = AsDialogue(entry.get());
    if (!d || d->comment) continue;
    writer.WriteLine(Format("%i", counter++), true);
    writer.WriteLine(d->start.ToSrtText() + L" --> " + d->end.ToSrtText(), true);
    writer.WriteLine(d->text, true);
    writer.WriteLine(L"", true);
  }
  DropTargetCopy();
  writer.Close();
}
