#include "subtitles/LRCSubtitleFormat.h"

#include <algorithm>
#include <vector>

#include <wx/regex.h>

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

namespace {

wxRegEx& WordTimeExpr() {
  static wxRegEx expr(wxT("([[:space:]]*)[\\<]([0-9]+)[\\:]([0-9]{2})[\\.]([0-9]{2})[\\>]([[:space:]]*)"),
                      wxRE_ADVANCED);
  return expr;
}

}  // namespace

bool LRCSubtitleFormat::CanReadFile(const std::wstring& fileName) const { return HasExtension(fileName, L".lrc"); }

void LRCSubtitleFormat::ReadFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineReader reader(fileName, charset, true);
  wxRegEx lineExpr(wxT("^[\\[]([0-9]+)[\\:]([0-9]{2})[\\.]([0-9]{2})[\\]](.*)$"), wxRE_ADVANCED);
  while (reader.HasMoreLines()) {
    const std::wstring line = reader.ReadLine();
    if (line.empty() || line[0] != L'[' || !lineExpr.Matches(wxString(line))) continue;
    const size_t close = line.find(L']');
    const std::wstring timeText = line.substr(1, close - 1);
    // minutes, seconds and hundredths, split at ':' and '.'
    int parts[3] = {0, 0, 0};
    size_t p = 0;
    for (int k = 0; k < 3; ++k) {
      const size_t sep = timeText.find_first_of(L":.", p);
      parts[k] = LeadingInt(timeText.substr(p, sep == std::wstring::npos ? std::wstring::npos : sep - p));
      if (sep == std::wstring::npos) break;
      p = sep + 1;
    }
    const int startMs = WrapAdd(WrapAdd(WrapMul(parts[0], 60000), WrapMul(parts[1], 1000)), WrapMul(parts[2], 10));
    auto* d = new AssDialogue();
    d->start.SetMilliseconds(startMs);
    d->end.SetMilliseconds(-1);
    wxString text(line.substr(close + 1));
    if (text.find(wxT('<')) != wxString::npos) WordTimeExpr().ReplaceAll(&text, wxT(" "));
    d->text = text.ToStdWstring();
    d->SetGroup(L"[Events]");
    d->style = L"Default";
    d->comment = false;
    d->SetStartKey(d->start.GetMilliseconds());
    m_lines->emplace_back(d);
  }
  // A line ends where the next one in time begins, whatever the file's order; an empty line
  // only ends the one before it and goes. The lines stay in the file's order.
  std::vector<AssDialogue*> byTime;
  for (auto& entry : *m_lines)
    if (AssDialogue* d = AsDialogue(entry.get())) byTime.push_back(d);
  std::stable_sort(byTime.begin(), byTime.end(), [](const AssDialogue* a, const AssDialogue* b) {
    return a->start.GetMilliseconds() < b->start.GetMilliseconds();
  });
  AssDialogue* previous = nullptr;
  for (AssDialogue* d : byTime) {
    if (previous) previous->end = d->start;
    previous = d->text.empty() ? nullptr : d;
  }
  for (auto it = m_lines->begin(); it != m_lines->end();) {
    const AssDialogue* d = AsDialogue(it->get());
    if (d && d->text.empty())
      it = m_lines->erase(it);
    else
      ++it;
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
