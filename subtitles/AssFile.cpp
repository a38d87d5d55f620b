/*
 * Builds a script line by line and edits its header section. AddLine picks the entry type from the
 * section and the start of the line, and passes the version and last start time on to the next
 * call through its arguments. An embedded file spans many lines, so it is collected in a static
 * state and joins the list only when complete. After the last line of a file,
 * FinishPendingAttachment has to run, or DiscardPendingAttachment if reading failed.
 */
#include "subtitles/AssFile.h"

#include "subtitles/AssAttachment.h"
#include "subtitles/AssDialogue.h"
#include "subtitles/AssStyle.h"
#include "subtitles/AssTagPrototype.h"
#include "subtitles/CExeption.h"
#include "subtitles/OptionStore.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

// The attachment being built, shared from one AddLine to the next while a file is read.
struct SAttachState {
  // Set while an attachment is open; it then takes precedence over the group passed to AddLine.
  std::wstring keptGroup;
  std::unique_ptr<AssAttachment> pending;
};

// There is one state for all scripts, so reading one file must be finished or discarded before
// another begins.
SAttachState& AttachState() {
  static SAttachState state;
  return state;
}

// Each character of the encoding carries six bits plus 0x21, which gives the range 0x21 to 0x60. A
// full line has 80 characters, or 60 bytes.
bool IsAttachmentData(const std::wstring& s) {
  if (s.empty() || s.size() > 80) return false;
  for (wchar_t c : s)
    if (c < 0x21 || c > 0x60) return false;
  return true;
}

// Replaces whatever Format line a file brings, because dialogue lines are written in this fixed
// field order.
const wchar_t kEventsFormat[] = L"Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";
const wchar_t kStylesFormat[] =
    L"Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
    L"Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
    L"MarginL, MarginR, MarginV, Encoding";

}  // namespace

AssFile::AssFile() {
  LoadTagPrototypes();
  Clear();
}

// The list owns its entries, so each one is cloned, which keeps its derived type.
AssFile::AssFile(const AssFile& other)
    : m_fileName(other.m_fileName), m_loaded(other.m_loaded), m_breakCodes(other.m_breakCodes),
      m_tally(other.m_tally) {
  for (const auto& line : other.m_lines) m_lines.emplace_back(line->Clone());
}

AssFile::~AssFile() { Clear(); }

void AssFile::Clear() {
  m_lines.clear();
  m_fileName.clear();
  m_loaded = false;
  m_breakCodes = true;
}

void AssFile::LoadDefault(bool withLine) {
  Clear();
  // Version 1 agrees with the "v4.00+" line added below, so AddLine logs no warning about it.
  int version = 1;
  const std::wstring info = L"[Script Info]", styles = L"[V4+ Styles]", events = L"[Events]";
  AddLine(L"[Script Info]", info, -1, version, nullptr);
  AddLine(L"Title: Default Morvath file", info, -1, version, nullptr);
  AddLine(L"ScriptType: v4.00+", info, -1, version, nullptr);
  AddLine(L"WrapStyle: 0", info, -1, version, nullptr);
  AddLine(L"PlayResX: 640", info, -1, version, nullptr);
  AddLine(L"PlayResY: 480", info, -1, version, nullptr);
  AddLine(L"ScaledBorderAndShadow: yes", info, -1, version, nullptr);
  AddLine(L"", info, -1, version, nullptr);
  AddLine(L"[V4+ Styles]", styles, -1, version, nullptr);
  AddLine(L"Format:  Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
          L"Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
          L"Alignment, MarginL, MarginR, MarginV, Encoding",
          styles, -1, version, nullptr);
  AddLine(AssStyle().GetLineText(), styles, -1, version, nullptr);
  AddLine(L"", styles, -1, version, nullptr);
  AddLine(L"[Events]", events, -1, version, nullptr);
  AddLine(L"Format:  Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text", events, -1, version,
          nullptr);
  if (withLine) AddLine(AssDialogue().GetLineText(), events, 0, version, nullptr);
  m_loaded = true;
}

int AssFile::AddLine(const std::wstring& data, const std::wstring& groupIn, int lastTime, int& version,
                     std::wstring* outGroup) {
  SAttachState& st = AttachState();
  const std::wstring passed = groupIn;
  // Encoded data may itself begin with '[', which is within the allowed characters, so an open
  // attachment keeps its own section whatever group is passed.
  std::wstring group = st.keptGroup.empty() ? groupIn : st.keptGroup;
  std::wstring low = Lower(group);
  std::unique_ptr<AssEntry> entry;

  if (low == L"[fonts]" || low == L"[graphics]") {
    const bool isData = IsAttachmentData(data);
    const bool opens = (low == L"[fonts]" && StartsWith(data, L"fontname: ")) ||
                       (low == L"[graphics]" && StartsWith(data, L"filename: "));
    if (st.pending && (!isData || opens)) {
      // the attachment ends here; this line belongs to the section it came in
      st.pending->FinishDecoding();
      st.keptGroup.clear();
      group = passed;
      low = Lower(group);
      m_lines.push_back(std::move(st.pending));
    }
    // The name starts after the ten characters of "fontname: " or "filename: ". The method returns
    // without adding an entry, as the data is still to come.
    if (opens) {
      st.pending.reset(new AssAttachment(data.substr(10)));
      st.pending->SetStartKey(lastTime);
      st.pending->SetGroup(group);
      st.keptGroup = group;
      if (outGroup) *outGroup = group;
      return lastTime;
    }
    if (isData && st.pending) {
      st.pending->AppendEncodedLine(data);
      // A full line means that more may follow; a shorter one is the last. The attachment then
      // becomes this call's entry and keeps the group it was opened with. If the last data line is
      // full, the next line that isn't data ends it above.
      if (data.size() >= 80) {
        if (outGroup) *outGroup = group;
        return lastTime;
      }
      st.pending->FinishDecoding();
      st.keptGroup.clear();
      group = passed;
      low = Lower(group);
      entry = std::move(st.pending);
    }
    // data with no attachment being built stays a plain line of its own
  }
  if (outGroup) *outGroup = group;

  if (!entry && low == L"[events]") {
    if (StartsWith(data, L"Dialogue:") || StartsWith(data, L"Comment:")) {
      // The constructor throws on an unreadable line, before anything is added to the list.
      auto* d = new AssDialogue(data, version);
      entry.reset(d);
      // The returned time becomes the start key of the lines that follow, up to the next dialogue
      // line.
      lastTime = d->start.GetMilliseconds();
      d->SetStartKey(lastTime);
    } else if (StartsWith(data, L"Format:")) {
      entry.reset(new AssEntry(kEventsFormat));
    }
  } else if (!entry && low == L"[v4+ styles]") {
    if (StartsWith(data, L"Style:")) {
      entry.reset(new AssStyle(data, version));
    } else if (StartsWith(data, L"Format:")) {
      entry.reset(new AssEntry(kStylesFormat));
    }
  } else if (!entry && low == L"[script info]") {
    // Comments of the header section are not kept.
    if (!data.empty() && data[0] == L';') return lastTime;
    if (StartsWith(data, L"ScriptType:")) {
      const std::wstring type = Lower(Trim(data.substr(11)));
      int t;
      if (type == L"v4.00")
        t = 0;
      else if (type == L"v4.00+")
        t = 1;
      else if (type == L"v4.00++")
        t = 2;
      else
        throw NmUtils::CExeption("Unknown SSA file format version", 0x40003);
      // Version 2 found where 1 was expected passes without a warning. The new version goes back
      // to the caller, so the dialogue and style lines that follow are parsed by it.
      if (t != version && !(t == 2 && version == 1)) LogWarning(L"Warning: File has the wrong extension.");
      version = t;
    }
  }
  if (!entry) entry.reset(new AssEntry(data));
  if (entry->GetKind() != kEntryAttachment) entry->SetGroup(group);
  if (entry->GetKind() != kEntryDialogue) entry->SetStartKey(lastTime);
  m_lines.push_back(std::move(entry));
  return lastTime;
}

// Needed when a file ends on a full data line, since no later line comes to close the attachment.
void AssFile::FinishPendingAttachment() {
  SAttachState& st = AttachState();
  if (st.pending) {
    st.pending->FinishDecoding();
    m_lines.push_back(std::move(st.pending));
  }
  st.keptGroup.clear();
}

void AssFile::DiscardPendingAttachment() {
  SAttachState& st = AttachState();
  st.pending.reset();
  st.keptGroup.clear();
}

// Puts the comment behind the first line of the header section and the comments already there, in
// front of the next other line, whose group and start key it takes. Without such a line nothing is
// added.
void AssFile::AddComment(const std::wstring& text) {
  const std::wstring comment = L"; " + text;
  auto it = m_lines.begin();
  while (it != m_lines.end() && (*it)->GetGroup() != L"[Script Info]") ++it;
  if (it == m_lines.end()) return;
  for (++it; it != m_lines.end(); ++it) {
    const std::wstring t = (*it)->GetLineText();
    if (!t.empty() && t[0] == L';') continue;
    auto* e = new AssEntry(comment);
    e->SetGroup((*it)->GetGroup());
    e->SetStartKey((*it)->GetStartKey());
    m_lines.emplace(it, e);
    return;
  }
}

void AssFile::SetScriptInfo(const std::wstring& key, const std::wstring& value) {
  // The colon makes the whole key count, so "PlayRes" doesn't match "PlayResX: 640".
  const std::wstring search = Lower(key) + L":";
  bool entered = false;
  auto lastFilled = m_lines.end();
  for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
    if ((*it)->GetGroup() == L"[Script Info]") {
      entered = true;
      const std::wstring t = (*it)->GetLineText();
      if (StartsWith(Lower(t), search.c_str())) {
        // An empty value removes the line. The loop has to end here, as erasing makes the iterator
        // invalid.
        if (!value.empty())
          (*it)->SetLineText(key + L": " + value);
        else
          m_lines.erase(it);
        return;
      }
      if (!t.empty()) lastFilled = it;
    } else if (entered) {
      // Reached at the first line of another section. The new line goes behind the last filled
      // one, so blank lines that close the section stay at its end.
      if (!value.empty() && lastFilled != m_lines.end()) {
        auto* e = new AssEntry(key + L": " + value);
        e->SetGroup((*lastFilled)->GetGroup());
        e->SetStartKey((*lastFilled)->GetStartKey());
        m_lines.emplace(std::next(lastFilled), e);
      }
      return;
    }
  }
}

void AssFile::AddToRecent(const std::wstring& file) { OptionStore::Get().PushRecentEntry(file, L"Recent sub"); }
