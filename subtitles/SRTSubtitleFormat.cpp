#include "subtitles/SRTSubtitleFormat.h"

#include <memory>

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

namespace {

std::wstring Piece(const std::wstring& s, size_t pos, size_t len) {
  return pos >= s.size() ? std::wstring() : s.substr(pos, len);
}

}  // namespace

bool SRTSubtitleFormat::CanReadFile(const std::wstring& fileName) const { return HasExtension(fileName, L".srt"); }

void SRTSubtitleFormat::ReadFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineReader reader(fileName, charset, true);
  LoadTargetDefault(false);
  enum { kExpectNumber, kExpectTime, kExpectText } state = kExpectNumber;
  std::unique_ptr<AssDialogue> line;
  bool appended = false;
  while (reader.HasMoreLines()) {
    const std::wstring text = reader.ReadLine();
    switch (state) {
      case kExpectNumber:
        if (!text.empty() && IsSignedNumber(text)) {
          line.reset(new AssDialogue());
          state = kExpectTime;
        }
        break;
      case kExpectTime:
        if (text.size() >= 16 && text.compare(13, 3, L"-->") == 0) {
          line->start.ParseSrtText(Piece(text, 0, 12));
          line->end.ParseSrtText(Piece(text, 17, 12));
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
          appended = true;
          state = kExpectNumber;
        }
        break;
    }
  }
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
