/*
 * Keeps the registry of format objects and does the line work they share. Each format registers
 * itself on construction, and FindReader asks them in that order, so the earlier one wins when two
 * accept a name. A format reaches its script through m_target and m_lines, which are set and
 * cleared together; the line operations use them untested, so a target must be set first.
 * SplitOverlaps looks only at neighbours and so expects lines sorted by start.
 */
#include "subtitles/SubtitleFormat.h"

#include <algorithm>

#include "subtitles/ASSSubtitleFormat.h"
#include "subtitles/AssDialogue.h"
#include "subtitles/LRCSubtitleFormat.h"
#include "subtitles/SRTSubtitleFormat.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/ScribatitleFormat.h"

using namespace NmScriba;

namespace {

// As a local static it is built during the first format's construction and therefore destroyed
// after the static formats, whose destructors still unregister here.
std::vector<SubtitleFormat*>& Registry() {
  static std::vector<SubtitleFormat*> registry;
  return registry;
}

}  // namespace

SubtitleFormat::SubtitleFormat() { RegisterFormat(this); }

SubtitleFormat::~SubtitleFormat() {
  DropTargetCopy();
  UnregisterFormat(this);
}

void SubtitleFormat::LoadAllFormats() {
  // made once, in registry order, and kept until the library goes
  static ASSSubtitleFormat ass;
  static SRTSubtitleFormat srt;
  static LRCSubtitleFormat lrc;
  static ScribatitleFormat txt;
}

// Returns a registered object, not a new one: the caller must not delete it, and its target is
// shared by all who use that format. Null when no format accepts the name.
SubtitleFormat* SubtitleFormat::FindReader(const std::wstring& fileName) {
  LoadAllFormats();
  for (SubtitleFormat* f : Registry())
    if (f->CanReadFile(fileName)) return f;
  return nullptr;
}

void SubtitleFormat::RegisterFormat(SubtitleFormat* format) {
  std::vector<SubtitleFormat*>& r = Registry();
  if (std::find(r.begin(), r.end(), format) == r.end()) r.push_back(format);
}

void SubtitleFormat::UnregisterFormat(SubtitleFormat* format) {
  std::vector<SubtitleFormat*>& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), format), r.end());
}

const std::vector<SubtitleFormat*>& SubtitleFormat::Formats() { return Registry(); }

// The script stays the caller's and must outlive its use here; null detaches the format. An owned
// copy is freed first, so script must not be that copy.
void SubtitleFormat::SetTargetScript(AssFile* script) {
  DropTargetCopy();
  m_target = script;
  m_lines = script ? &script->Lines() : nullptr;
}

void SubtitleFormat::MakeTargetCopy() {
  // Copied before the drop, because m_target may itself be the owned copy that the drop frees.
  AssFile* copy = new AssFile(*m_target);
  DropTargetCopy();
  m_target = copy;
  m_lines = &copy->Lines();
  m_ownsTarget = true;
}

void SubtitleFormat::DropTargetCopy() {
  // A borrowed target is left alone, pointers included.
  if (m_ownsTarget) {
    delete m_target;
    m_target = nullptr;
    m_lines = nullptr;
    m_ownsTarget = false;
  }
}

void SubtitleFormat::ClearTarget() { m_target->Clear(); }
void SubtitleFormat::LoadTargetDefault(bool withLine) { m_target->LoadDefault(withLine); }

int SubtitleFormat::AddTargetLine(const std::wstring& data, const std::wstring& group, int lastTime, int& version,
                                  std::wstring* outGroup) {
  return m_target->AddLine(data, group, lastTime, version, outGroup);
}

void SubtitleFormat::SortLinesByStart() {
  // The list's sort is stable, so lines with equal start keys keep their file order. It compares
  // the key, not the start time, which is why code that sets one sets the other too.
  m_lines->sort([](const std::unique_ptr<AssEntry>& a, const std::unique_ptr<AssEntry>& b) {
    return a->GetStartKey() < b->GetStartKey();
  });
}

// Mode 1 strips the override tags, mode 2 turns them into HTML, and other values leave them; the
// break codes are converted in every mode.
void SubtitleFormat::ConvertLineTags(int mode, const std::wstring& lineEnd) {
  for (auto& line : *m_lines) {
    AssDialogue* d = AsDialogue(line.get());
    if (!d) continue;
    if (mode == 1)
      d->StripOverrideBlocks();
    else if (mode == 2)
      d->ConvertTagsToHtml();
    ConvertBreakCodes(d->text, lineEnd);
  }
}

void SubtitleFormat::ConvertBreakCodes(std::wstring& text, const std::wstring& lineEnd) {
  ReplaceAll(text, L"\\h", L" ");
  ReplaceAll(text, L"\\n", lineEnd);
  ReplaceAll(text, L"\\N", lineEnd);
  if (!lineEnd.empty()) {
    const std::wstring twice = lineEnd + lineEnd;
    // One pass only halves a run, four line ends to two, so it repeats until no pair is left. Each
    // hit shortens the text, so the loop ends.
    while (ReplaceAll(text, twice, lineEnd) > 0) {
    }
  }
}

std::wstring SubtitleFormat::OneLineText(const std::wstring& text) {
  // A line end of the text reader's: no line of a file holds one.
  const wchar_t kBreak = L'\n';
  std::wstring t = text;
  ConvertBreakCodes(t, std::wstring(1, kBreak));
  if (t.find(kBreak) == std::wstring::npos) return t;
  // Joined as an SRT cue's lines are: one blank between two lines with text, the blanks beside
  // a break taken into it.
  const std::vector<std::wstring> pieces = SplitKeepEmpty(t, kBreak);
  std::wstring out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::wstring piece = pieces[i];
    // Only the sides that touch a break are trimmed; blanks at the outer ends of the whole text
    // stay. Empty pieces are skipped, so a leading break adds no blank.
    if (i > 0) piece = TrimLeft(piece);
    if (i + 1 < pieces.size()) piece = TrimRight(piece);
    if (piece.empty()) continue;
    if (!out.empty()) out += L' ';
    out += piece;
  }
  return out;
}

void SubtitleFormat::DropCommentLines() {
  for (auto it = m_lines->begin(); it != m_lines->end();) {
    AssDialogue* d = AsDialogue(it->get());
    // Dialogues with empty text go as well as comments; entries that are not dialogues stay.
    if (d && (d->comment || d->text.empty()))
      it = m_lines->erase(it);
    else
      ++it;
  }
}

// Takes ownership of line. Only entries from position on are searched, and the line goes before
// the first dialogue that starts at the same time or later, or else to the end.
void SubtitleFormat::InsertByStart(AssLineList::iterator position, AssDialogue* line) {
  std::unique_ptr<AssEntry> keep(line);
  for (auto it = position; it != m_lines->end(); ++it) {
    AssDialogue* d = AsDialogue(it->get());
    if (d && d->start >= line->start) {
      m_lines->insert(it, std::move(keep));
      return;
    }
  }
  m_lines->push_back(std::move(keep));
}

// Replaces each overlapping pair by pieces that do not overlap: "A" from 0 to 4 s and "B" from 2
// to 6 s become "A" 0 to 2, "B A" 2 to 4 and "B" 4 to 6.
void SubtitleFormat::SplitOverlaps() {
  auto& lines = *m_lines;
  // a guard against endless splitting of unordered scripts
  size_t budget = 64 * lines.size() + 1024;
  auto cur = lines.begin();
  while (cur != lines.end() && budget-- > 0) {
    auto next = std::next(cur);
    if (next == lines.end()) break;
    AssDialogue* a = AsDialogue(cur->get());
    AssDialogue* b = AsDialogue(next->get());
    // Lines that merely touch, one ending as the next starts, do not overlap.
    if (!a || !b || !(a->end > b->start)) {
      ++cur;
      continue;
    }
    auto after = std::next(next);
    // The pair leaves the list but must stay alive, since the pieces below are still made from a
    // and b. Erasing list nodes leaves after valid.
    std::unique_ptr<AssEntry> keepA = std::move(*cur), keepB = std::move(*next);
    lines.erase(cur);
    lines.erase(next);
    auto make = [&](const AssTimestamp& s, const AssTimestamp& e, const std::wstring& text) {
      // Each piece is a clone of a, so fields other than times, key and text come from a, even for
      // b's text.
      AssDialogue* d = static_cast<AssDialogue*>(a->Clone());
      d->start = s;
      d->end = e;
      d->text = text;
      d->SetStartKey(s.GetMilliseconds());
      InsertByStart(after, d);
    };
    if (a->start < b->start) make(a->start, b->start, a->text);
    make(b->start, a->end < b->end ? a->end : b->end, b->text + L" " + a->text);
    if (a->end > b->end) make(b->end, a->end, a->text);
    if (b->end > a->end) make(a->end, b->end, b->text);
    // Steps back to the piece just before after, as that one may overlap the line that follows.
    cur = after == lines.begin() ? lines.begin() : std::prev(after);
    if (after == lines.end()) cur = std::prev(lines.end());
  }
}

void SubtitleFormat::MergeEqualNeighbours() {
  auto& lines = *m_lines;
  auto it = lines.begin();
  while (it != lines.end()) {
    auto next = std::next(it);
    if (next == lines.end()) break;
    AssDialogue* a = AsDialogue(it->get());
    AssDialogue* b = AsDialogue(next->get());
    // Only the texts are compared, not the times. The later line takes the earlier start and the
    // later end and is then compared with its own successor, so a run of equal lines shrinks to
    // one in a single pass.
    if (a && b && a->text == b->text) {
      if (a->start < b->start) b->start = a->start;
      if (a->end > b->end) b->end = a->end;
      lines.erase(it);
    }
    it = next;
  }
}
