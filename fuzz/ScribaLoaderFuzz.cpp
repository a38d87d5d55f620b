// Feeds arbitrary files to the subtitle loader: the first byte picks the file kind and the
// charset (or detection), the rest is the file. The loaded script is then printed, split into
// tag blocks, converted and written again, and the charset detector reads the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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

  NmSubsLoaderImp::CScribasLoader loader;
  loader.iLoad(wpath.c_str(), charset);
  for (int i = 0; i < loader.iGetDilgCount(); ++i) {
    loader.iGetDilgTxt(i);
    loader.iGetDilgBeginMs(i);
  }

  {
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
