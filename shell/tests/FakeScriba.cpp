// A stand-in of the subtitle library for the tests: its detector answers the candidates the test
// sets (by default windows-1252 0.6 and ISO-8859-1 0.3) and decodes the file with iconv; its
// entries are counted. Built with FAKE_VERSION and FAKE_EXPORT.
#include <iconv.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "FakeScribaControl.h"
#include "ScribaIntf.h"

using namespace NiDll::NiScribasLoader;

namespace {

// Everything the fakes answer or record goes through this one struct, which a test reads and
// writes by pointer. The table's factories make detectors and loaders that look up their answers
// here at call time, so a change applies to objects that already exist. A detector is used in
// order: iDetect stores the path and the candidate count, iLoadContent reads and decodes that
// path, iGetContent returns the text. The defaults are set once while the library loads and again
// on each FakeScribaReset.
SFakeScribaControl g_Control;

// Cuts a name to 31 characters and always terminates it, which wcsncpy alone does not do when the
// source fills the range.
void SetName(wchar_t* out, const wchar_t* name) {
  std::wcsncpy(out, name ? name : L"", kFakeScribaNameLen - 1);
  out[kFakeScribaNameLen - 1] = L'\0';
}

// The assignment zeroes records as well as answers, including detectorsAlive and loadersAlive.
// Reset only while no such object exists: one deleted afterwards would take its counter to -1.
void Reset() {
  g_Control = SFakeScribaControl();
  g_Control.candidateCount = 2;
  SetName(g_Control.candidates[0].name, L"windows-1252");
  g_Control.candidates[0].confidence = 0.6;
  SetName(g_Control.candidates[1].name, L"ISO-8859-1");
  g_Control.candidates[1].confidence = 0.3;
  g_Control.readLines = 1;
}

// The loop stops at the first terminator, and the last comparison then demands that both strings
// end there; "UTF-8" does not match "UTF-8x".
bool EqualNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towlower(*a) != std::towlower(*b)) return false;
  return *a == *b;
}

// Keeps only the low byte of each character, which is enough for ASCII charset names. Null gives
// an empty string.
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// The path is encoded by hand, independent of the locale: U+00E4 becomes the bytes C3 A4. A file
// that cannot be opened yields the same empty result as an empty file.
std::string ReadFile(const std::wstring& path) {
  std::string name;
  for (wchar_t c : path) {  // UTF-8 of the path
    if (c < 0x80) {
      name += static_cast<char>(c);
    } else if (c < 0x800) {
      name += static_cast<char>(0xC0 | (c >> 6));
      name += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      name += static_cast<char>(0xE0 | (c >> 12));
      name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      name += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      name += static_cast<char>(0xF0 | (c >> 18));
      name += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      name += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  std::string bytes;
  if (FILE* f = std::fopen(name.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// The bytes decoded from charset; false when iconv does not know it or the bytes do not fit it.
bool Decode(const std::string& bytes, const wchar_t* charset, std::wstring* out) {
  iconv_t cd = iconv_open("WCHAR_T", Narrow(charset).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Sized for one wide character per input byte, the most that single-byte charsets and UTF-8,
  // UTF-16 or UTF-32 produce. The extra element keeps the buffer non-empty for empty input.
  std::vector<wchar_t> wide(bytes.size() + 1);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* outp = reinterpret_cast<char*>(wide.data());
  size_t outLeft = wide.size() * sizeof(wchar_t);
  const size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // Invalid or cut-off sequences end here; whatever was converted before them is dropped and out
  // stays unchanged.
  if (r == static_cast<size_t>(-1)) return false;
  // The space used is the total minus what iconv left. With 4-byte wchar_t, "abc" gets 16 bytes, 4
  // remain, and (16 - 4) / 4 gives 3 characters.
  out->assign(wide.data(), (wide.size() * sizeof(wchar_t) - outLeft) / sizeof(wchar_t));
  return true;
}

class CFakeDetector : public ICharsetDetector {
 public:
  CFakeDetector() { ++g_Control.detectorsAlive; }
  ~CFakeDetector() override {
    --g_Control.detectorsAlive;
    // Snapshot of the three call counters. If their sum still equals it later, no detector was
    // called after this deletion.
    g_Control.callsAtLastDeath = g_Control.detectCalls + g_Control.loadContentCalls + g_Control.clearCalls;
  }

  int iDetect(const wchar_t* path) override {
    ++g_Control.detectCalls;
    // Copies at most 511 characters, so the final element keeps the zero that Reset put there.
    std::wcsncpy(g_Control.lastDetected, path ? path : L"", 511);
    m_Path = path ? path : L"";
    // Zeroed first, so a failing detection offers no candidates, even after an earlier success.
    // The path is already stored and can still be loaded.
    m_Count = 0;
    if (g_Control.detectResult != 0) return g_Control.detectResult;
    m_Count = g_Control.candidateCount;
    return 0;
  }
  int iGetCandidateCount() override { return m_Count; }
  // The name points into g_Control, not to a copy, so it changes when the test rewrites the
  // candidates or resets.
  int iGetCandidate(int index, const wchar_t** name, double* confidence) override {
    if (index < 0 || index >= m_Count) {
      *name = L"unknown";
      *confidence = 0.0;
      return -1;
    }
    *name = g_Control.candidates[index].name;
    *confidence = g_Control.candidates[index].confidence;
    return 0;
  }
  // The charset is recorded even when decoding fails, and a failure leaves the previous content in
  // place. On success carriage returns are dropped: "a\r\nb" becomes "a\nb".
  int iLoadContent(const wchar_t* charset) override {
    ++g_Control.loadContentCalls;
    SetName(g_Control.lastLoaded, charset);
    std::wstring text;
    if (!Decode(ReadFile(m_Path), charset, &text)) return kScribaErr_LoadFailed;
    m_Content.clear();
    for (wchar_t c : text)
      if (c != L'\r') m_Content += c;
    return 0;
  }
  const wchar_t* iGetContent() override { return m_Content.c_str(); }
  // Only the candidates go; path and content remain.
  int iClear() override {
    ++g_Control.clearCalls;
    m_Count = 0;
    return 0;
  }
  bool iIsSupported(const wchar_t* charset) override {
    static const wchar_t* const kKnown[] = {L"Local", L"windows-1252", L"windows-1251", L"ISO-8859-1",
                                            L"UTF-8", L"UTF-16LE", L"UTF-16BE", L"UTF-32LE", L"UTF-32BE"};
    for (const wchar_t* known : kKnown)
      if (EqualNoCase(charset ? charset : L"", known)) return true;
    return false;
  }

 private:
  std::wstring m_Path;
  std::wstring m_Content;
  int m_Count = 0;
};

class CFakeLoader : public IScribaLoader {
 public:
  CFakeLoader() { ++g_Control.loadersAlive; }
  ~CFakeLoader() override { --g_Control.loadersAlive; }
  // Both arguments are ignored and no file is read; success depends on loadResult alone.
  int iLoad(const wchar_t*, const wchar_t*) override {
    ++g_Control.loadCalls;
    // Lets a test compare with its own pthread_self() to see which thread did the loading.
    g_Control.loadThread = static_cast<unsigned long>(pthread_self());
    m_Loaded = g_Control.loadResult == 0;
    return g_Control.loadResult;
  }
  int iClear() override {
    m_Loaded = false;
    return 0;
  }
  int iGetDilgCount() override { return 0; }
  int iGetDilgBeginMs(int) override { return -1; }
  int iGetDilgEndMs(int) override { return -1; }
  const wchar_t* iGetDilgTxt(int) override { return L""; }
  bool iIsDilgComment(int) override { return false; }
  const wchar_t* iGetDilgActor(int) override { return L""; }
  int iGetDilgLayer(int) override { return 0; }
  int iGetReadLineCount() override { return m_Loaded ? g_Control.readLines : 0; }
  int iGetUnreadLineCount() override { return m_Loaded ? g_Control.unreadLines : 0; }

 private:
  bool m_Loaded = false;
};

class CFakeTxtUtil : public ITxtLoaderUtil {
 public:
  bool iCanRead(const wchar_t*) override { return false; }
};

int GetIntfVersion() {
  ++g_Control.entry[0];
  return FAKE_VERSION;
}
int InitDll(NmDbg::IDbgLog* log) {
  ++g_Control.entry[1];
  g_Control.sink = log;
  return g_Control.initResult;
}
int UninitDll() {
  ++g_Control.entry[2];
  return 0;
}
IScribaLoader* NewScribaLoader() {
  ++g_Control.entry[3];
  return new CFakeLoader;
}
int DeleteScribaLoader(IScribaLoader* loader) {
  ++g_Control.entry[4];
  delete loader;
  return 0;
}
IPlainTxtLoader* NewPlainTxtLoader() {
  ++g_Control.entry[5];
  return nullptr;
}
ICharsetDetector* NewCharsetDetector() {
  ++g_Control.entry[6];
  return new CFakeDetector;
}
ITxtLoaderUtil* NewTxtLoaderUtil() {
  ++g_Control.entry[7];
  return new CFakeTxtUtil;
}

// The order matches the indexes of g_Control.entry: NewCharsetDetector is seventh and counts in
// entry[6].
SScribaIntf g_Table = {GetIntfVersion,    InitDll,           UninitDll,          NewScribaLoader,
                       DeleteScribaLoader, NewPlainTxtLoader, NewCharsetDetector, NewTxtLoaderUtil};

// Defined after g_Control in the same file and therefore constructed after it, so the defaults are
// in place before a caller can use an export.
struct SInit {
  SInit() { Reset(); }
} g_Init;

}  // namespace

extern "C" __attribute__((visibility("default"))) SScribaIntf* FAKE_EXPORT() { return &g_Table; }
extern "C" __attribute__((visibility("default"))) SFakeScribaControl* FakeScribaControl() { return &g_Control; }
extern "C" __attribute__((visibility("default"))) void FakeScribaReset() { Reset(); }
