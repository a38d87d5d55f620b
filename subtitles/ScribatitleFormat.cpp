/*
 * Reads and writes plain text as subtitles. Reading turns each non-empty line into a dialogue at
 * time 0, in file order, and uses two option texts to tell comments and actor names from spoken
 * text. Writing passes over the lines twice, first to decide whether actors are written at all,
 * then to put out the plain text of each dialogue. Both work through m_target or m_lines, so a
 * target script must be set beforehand.
 */
#include "subtitles/ScribatitleFormat.h"

#include "subtitles/AssDialogue.h"
#include "subtitles/AssDialogueBlock.h"
#include "subtitles/BuildVersion.h"
#include "subtitles/CExeption.h"
#include "subtitles/OptionStore.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

bool ScribatitleFormat::CanReadFile(const std::wstring& fileName) const { return HasExtension(fileName, L".txt"); }

bool ScribatitleFormat::CanWriteFile(const std::wstring& fileName) const {
  // The two longer endings also end in ".txt" and so can be read, but are refused for writing.
  return HasExtension(fileName, L".txt") && !EndsWithNoCase(fileName, L".encore.txt") &&
         !EndsWithNoCase(fileName, L".transtation.txt");
}

void ScribatitleFormat::ReadFile(const std::wstring& fileName, const std::wstring& charset) {
  // Opened before the target is touched: a file that cannot be opened throws and leaves the target
  // as it was.
  TextLineReader reader(fileName, charset, false);
  LoadTargetDefault(false);
  m_target->SetTextsHoldBreakCodes(false);
  const OptionStore& options = OptionStore::Get();
  const std::wstring separator = options.GetTextOption(L"Text actor separator");
  const std::wstring commentStarter = options.GetTextOption(L"Text comment starter");
  // Kept across lines: with ":" as separator, "Anna: Hi" followed by "Come in" gives both lines to
  // Anna.
  std::wstring actor;
  bool appended = false;
  while (reader.HasMoreLines()) {
    std::wstring line = reader.ReadLine();
    if (line.empty()) continue;
    // Tested ahead of the comment starter, which might match the same "#" and turn the line into
    // an ordinary comment.
    if (line.compare(0, 10, L"# timecode") == 0)
      throw NmUtils::CExeption("File is a timecode file, cannot load as subtitles.", 0x40003);
    bool isComment = false;
    if (!commentStarter.empty() && line.compare(0, commentStarter.size(), commentStarter) == 0) {
      isComment = true;
      line.erase(0, commentStarter.size());
    }
    // A leading blank or tab marks a line whose separator belongs to the text. A separator at the
    // very start gives an empty name, which ends the previous actor's run.
    if (!isComment && !separator.empty() && line[0] != L' ' && line[0] != L'\t') {
      const size_t pos = line.find(separator);
      if (pos != std::wstring::npos) {
        actor = Trim(line.substr(0, pos));
        line = TrimLeft(line.substr(pos + separator.size()));
      }
    }
    line = Trim(line);
    auto* d = new AssDialogue();
    d->SetGroup(L"[Events]");
    d->style = L"Default";
    d->actor = isComment ? std::wstring() : actor;
    d->text = line;
    d->SetStartKey(0);
    d->start.SetMilliseconds(0);
    d->end.SetMilliseconds(0);
    d->comment = isComment;
    // Nothing is left of a blank line, a bare comment starter or "Anna:" alone. It is kept as an
    // empty comment, while the actor still applies to the lines after it.
    if (line.empty()) {
      d->actor.clear();
      d->comment = true;
    }
    m_lines->emplace_back(d);
    appended = true;
    ++TargetTally().read;
  }
  // A file without usable lines still gives one dialogue, with the default duration and not
  // counted as read.
  if (!appended) {
    auto* d = new AssDialogue();
    d->SetGroup(L"[Events]");
    d->style = L"Default";
    d->SetStartKey(0);
    d->start.SetMilliseconds(0);
    d->end.SetMilliseconds(options.GetIntOption(L"Timing Default Duration"));
    m_lines->emplace_back(d);
  }
}

void ScribatitleFormat::WriteFile(const std::wstring& fileName, const std::wstring& charset) {
  int counted = 0, withActor = 0;
  for (auto& entry : *m_lines) {
    AssDialogue* d = AsDialogue(entry.get());
    if (!d || d->comment) continue;
    ++counted;
    if (!d->actor.empty()) ++withActor;
  }
  // Actors need more than half of the dialogues, rounded down: of 5, 3 must have one. Comments do
  // not count.
  const bool writeActors = counted / 2 < withActor;
  TextLineWriter writer(fileName, charset);
  writer.WriteLine(L"# Exported by Morvath " + GetShortVersionText(), true);
  for (auto& entry : *m_lines) {
    AssDialogue* d = AsDialogue(entry.get());
    if (!d) continue;
    std::wstring out = d->comment ? L"# " : L"";
    if (writeActors) out += d->actor + L": ";
    d->SplitBlocks();
    std::wstring text;
    for (const auto& block : d->blocks)
      if (block->GetBlockKind() == kBlockPlain) text += block->GetBlockText();
    d->DeleteBlocks();
    // Without plain text nothing is written, not even the comment mark or the actor.
    if (!text.empty()) writer.WriteLine(out + text, true);
  }
  writer.Close();
}
