// Feeds arbitrary files to the subtitle loader: the first byte picks the file kind and the
// charset (or detection), the rest is the file. The loaded script is then printed, split into
// tag blocks, converted and written again, and the charset detector reads the same file.
#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "subtitles/ASSSubtitleFormat.h"
#include "subtitles/AssDialogue.h"
#include "subtitles/AssFile.h"
#include "subtitles/CICharsetDetector.h"
#include "subtitles/CIPlainTxtLoader.h"
#include "subtitles/CScribasLoader.h"
#include "subtitles/LRCSubtitleFormat.h"
#include "subtitles/SRTSubtitleFormat.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/ScribatitleFormat.h"

namespace {

const char* const kExtensions[] = {".ass", ".ssa", ".srt", ".lrc", ".txt"};
const wchar_t* const kCharsets[] = {L"", L"UTF-8", L"UTF-16LE", L"UTF-16BE", L"WINDOWS-1251", L"SHIFT_JIS",
                                    L"GB18030", L"Local"};

// iconv loads a converter module for a charset at the first open and unloads it at the last
// close: each input would load and unload the modules of its charsets again. One descriptor
// per charset held for the whole run keeps them loaded.
void KeepConvertersLoaded() {
  static const char* const kNames[] = {
      "UTF-8",       "UTF-16LE",    "UTF-16BE",    "UTF-16",      "UTF-32",      "WINDOWS-1250", "WINDOWS-1251",
      "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257", "WINDOWS-1258",
      "SHIFT_JIS",   "GB18030",     "GBK",         "BIG5",        "EUC-JP",      "EUC-KR",      "EUC-TW",
      "ISO-2022-JP", "KOI8-R",      "KOI8-U",      "IBM855",      "IBM866",      "MACCYRILLIC", "TIS-620",
      "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-5",  "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-15",
      "HZ-GB-2312",  "CP949",       "CP932",       "CP936",       "CP874",       "US-ASCII"};
  static std::vector<iconv_t>* held = new std::vector<iconv_t>;  // reachable to the end
  for (const char* name : kNames) {
    iconv_t cd = iconv_open("WCHAR_T", name);
    if (cd != reinterpret_cast<iconv_t>(-1)) held->push_back(cd);
  }
}

std::string TempBase() {
  static const std::string base =
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/scriba-fuzz-" + std::to_string(getpid());
  return base;
}

void Exercise(AssFile& script) {
  for (auto& entry : script.Lines()) {
    entry->GetLineText();
    entry->GetSsaLineText();
    if (AssDialogue* d = AsDialogue(entry.get())) {
      std::unique_ptr<AssDialogue> copy(static_cast<AssDialogue*>(d->Clone()));
      copy->GetTextWithoutTags();
      copy->SplitBlocks();
      for (auto& block : copy->blocks) block->GetBlockText();
      copy->ConvertTagsToHtml();
      copy->text = d->text;
      copy->ConvertHtmlTags();
      copy->StripOverrideBlocks();
    }
  }
}

template <class F>
void WriteWith(AssFile& script, const std::string& path) {
  F format;
  format.SetTargetScript(&script);
  try {
    format.WriteFile(NmScriba::ToWide(path), L"UTF-8");
  } catch (...) {
  }
  format.SetTargetScript(nullptr);
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kept = (KeepConvertersLoaded(), true);
  (void)kept;
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  const std::string path = TempBase() + kExtensions[pick % 5];
  const std::wstring wpath = NmScriba::ToWide(path);
  const wchar_t* charset = kCharsets[(pick / 5) % 8];
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }

  // The dialogue loader and the script with its writers read the file each in their own way:
  // one of the two per input (the pick's lowest bit).
  if (pick & 1) {
    NmSubsLoaderImp::CScribasLoader loader;
    const int r = loader.iLoad(wpath.c_str(), charset);
    // ASS, SSA and SRT have break codes; lyrics and plain text have none: the script's texts
    // of the same file, as the loader keeps them
    const bool codes = pick % 5 < 3;
    std::vector<std::wstring> asRead;
    if (!codes) {
      NmScriba::CLibraryLock lock;
      AssFile script;
      script.aLoad(wpath, charset, false);
      for (auto& entry : script.Lines())
        if (AssDialogue* d = AsDialogue(entry.get())) asRead.push_back(d->GetTextWithoutTags());
    }
    for (int i = 0; i < loader.iGetDilgCount(); ++i) {
      const std::wstring text = loader.iGetDilgTxt(i);
      if (codes) {
        // a text is one line: no break or hard-space code stays in it
        for (const wchar_t* code : {L"\\N", L"\\n", L"\\h"})
          if (text.find(code) != std::wstring::npos) __builtin_trap();
      } else if (static_cast<size_t>(i) >= asRead.size() || text != asRead[i]) {
        __builtin_trap();  // every backslash stays
      }
      loader.iGetDilgBeginMs(i);
    }
    // every line read is a dialogue of the list; a failed load counts none
    const int read = loader.iGetReadLineCount(), unread = loader.iGetUnreadLineCount();
    if (read < 0 || unread < 0 || read > loader.iGetDilgCount() || (r != 0 && read + unread != 0)) __builtin_trap();
  } else {
    NmScriba::CLibraryLock lock;
    AssFile script;
    script.aLoad(wpath, charset, false);
    Exercise(script);
    switch ((pick / 40) % 5) {  // one writer per input
      case 0: WriteWith<SRTSubtitleFormat>(script, TempBase() + "-out.srt"); break;
      case 1: WriteWith<ASSSubtitleFormat>(script, TempBase() + "-out.ssa"); break;
      case 2: WriteWith<LRCSubtitleFormat>(script, TempBase() + "-out.lrc"); break;
      case 3: WriteWith<ScribatitleFormat>(script, TempBase() + "-out.txt"); break;
      default: break;
    }
  }

  if (pick % 5 == 4) {
    NmSubsLoaderImp::CIPlainTxtLoader plain;
    plain.iSetSeparators(L":;-;");
    plain.iLoad(wpath.c_str(), charset);
  }
  if (pick >= 200) {
    NmSubsLoaderImp::CICharsetDetector det;
    det.iDetect(wpath.c_str());
    det.iLoadContent(charset);
  }
  std::remove(path.c_str());
  return 0;
}
