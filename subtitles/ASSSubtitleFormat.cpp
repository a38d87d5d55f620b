/*
 * Reads and writes .ass and .ssa subtitle files line by line. ReadFile carries the section, script
 * version and last time from line to line through AddTargetLine and tallies dialogue lines as read
 * or unread; WriteFile prints the line list in the form the file extension selects. A failure on a
 * line clears the target and ends the read with one CExeption quoting that line.
 */
#include "subtitles/ASSSubtitleFormat.h"

#include "subtitles/AssDialogue.h"
#include "subtitles/CExeption.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

bool ASSSubtitleFormat::CanReadFile(const std::wstring& fileName) const {
  return HasExtension(fileName, L".ass") || HasExtension(fileName, L".ssa");
}

void ASSSubtitleFormat::ReadFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineReader reader(fileName, charset, true);
  // Only a starting value: a styles heading further down replaces it, whatever the extension says.
  int version = HasExtension(fileName, L".ssa") ? 0 : 1;
  std::wstring section;
  int lastTime = -1;
  bool any = false;
  std::wstring line;
  SLineTally& tally = TargetTally();
  while (reader.HasMoreLines()) {
    line = reader.ReadLine();
    any = true;
    if (!line.empty() && line[0] == L'[') {
      // Headings match in any letter case. The v4 and v4++ ones are rewritten to "[V4+ Styles]",
      // so version is what still tells them apart. Other headings change the section but leave the
      // version alone.
      const std::wstring low = Lower(line);
      if (low == L"[v4 styles]") {
        line = L"[V4+ Styles]";
        section = line;
        version = 0;
      } else if (low == L"[v4+ styles]") {
        section = line;
        version = 1;
      } else if (low == L"[v4++ styles]") {
        line = L"[V4+ Styles]";
        section = line;
        version = 2;
      } else {
        section = line;
      }
    }
    std::wstring failure;
    try {
      lastTime = AddTargetLine(line, section, lastTime, version, &section);
      // a dialogue line outside the events stays a plain line: not read
      if (StartsWith(line, L"Dialogue:") || StartsWith(line, L"Comment:"))
        ++(!m_lines->empty() && AsDialogue(m_lines->back().get()) ? tally.read : tally.unread);
      // Only a caught failure gets past this point, to the code that builds the message and
      // throws.
      continue;
    } catch (const NmUtils::CExeption& e) {
      ClearTarget();
      // This text goes to the log only: failure stays empty, so the exception thrown below carries
      // just the line.
      LogError("ASSSubtitleFormat::ReadFile", e.GetMessage());
    } catch (const std::wstring& text) {
      ClearTarget();
      failure = text;
    } catch (const wchar_t* text) {
      ClearTarget();
      failure = text ? text : L"";
    }
    std::string message = "Error processing line:" + ToNarrow(line);
    if (!failure.empty()) message += ":" + ToNarrow(failure);
    throw NmUtils::CExeption(message, 0x40003);
  }
  // A file whose last line has text gets one more, empty line, so the input ends in a blank line
  // either way.
  if (any && !line.empty()) AddTargetLine(L"", section, lastTime, version, nullptr);
}

void ASSSubtitleFormat::WriteFile(const std::wstring& fileName, const std::wstring& charset) {
  TextLineWriter writer(fileName, charset);
  const bool ssa = HasExtension(fileName, L".ssa");
  AssLineList& lines = *m_lines;
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    const bool last = std::next(it) == lines.end();
    writer.WriteLine(ssa ? (*it)->GetSsaLineText() : (*it)->GetLineText(), !last);
  }
  writer.Close();
}
