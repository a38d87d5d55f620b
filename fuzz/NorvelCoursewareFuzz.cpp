// Feeds arbitrary bytes as one of the three courseware files (chosen at build time by
// TELLIMOR_CW_EXTN) beside two sound companions, loads the courseware in learning or editing
// mode (the first byte picks) and reads back every dialogue, paragraph, event and picture.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "CwIfo.h"
#include "cwdata/norvel/CICwIfo.h"
#include "cwdata/norvel/NorvelInit.h"
#include "platform/PlatformText.h"

namespace {

// Index k ties each extension to companions[k] in SPlace, so the two keep one order.
// TELLIMOR_CW_EXTN must equal one of these, or no file would receive the input.
const char* const kExtensions[] = {"mt1", "mn1", "mh1"};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening with "wb" cuts the file to nothing first, so no tail of a longer earlier input stays
// behind a shorter one.
void WriteAll(const std::string& path, const char* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

// Made once per process: the valid files are read into memory here and written out again for each
// input. The process id in the folder's name keeps fuzzers running side by side apart.
struct SPlace {
  std::string base;                // folder and base name, no extension
  std::string companions[3];       // the valid files, for the two not fuzzed
  SPlace() {
    const std::string root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string dir = root + "/norvel-fuzz-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    base = dir + "/cw";
    for (int k = 0; k < 3; ++k)
      companions[k] = ReadAll(std::string(TELLIMOR_CW_COMPANIONS "/film.") + kExtensions[k]);
    NiDll::NiNorvelDll::InitDll(nullptr);
  }
};

// Reads a returned text to its end, so a text that does not end shows.
size_t Touch(const char* text) { return text ? std::strlen(text) : 0; }

// The answers are dropped; the calls matter for the memory they read. Each interface is tested for
// null before use, as a courseware may load without one of them.
void ReadBack(NiCwIfo::NiV3::ICwIfo& cw) {
  using namespace NiCwIfo::NiV3;
  ICwIfoDilg* d = cw.getIntfDilg();
  ICwIfoPrgp* p = cw.getIntfPrgp();
  ICwIfoEvt* e = cw.getIntfEvt();
  ICwIfoTrgt* t = cw.getIntfTrgt();
  ICwIfoNatv* n = cw.getIntfNatv();
  ICwIfoPriv* v = cw.getIntfPriv();
  const wchar_t* audio = nullptr;
  cw.iGetAudioFile(&audio);
  if (t) {
    Touch(t->iGetCwNm());
    Touch(t->iGetLang());
    t->iGetAllDilgIsValid();
    if (IAuthor* a = t->getIntfAuthor())
      for (int i = 0; i < a->iGetVerCount() && i < 64; ++i) Touch(a->iGetVerUsrNm(i));
  }
  if (n) Touch(n->iGetMtrlNmShow());
  if (v)
    for (int mode = 0; mode < 8; ++mode) {
      int pos = 0;
      v->iGetLrnTotalS(mode);
      v->iGetLrnPos(mode, &pos);
    }
  if (d) {
    const int count = d->iGetDilgCount();
    // The caps in this and the later loops bound the time of one input, whatever count the loaded
    // files give.
    for (int i = 0; i < count && i < 2000; ++i) {
      int kind = 0, ti = 0, ni = 0;
      d->iGetDilgMergInfo(i, &kind, &ti, &ni);
      const int begin = d->iGetDilgBeginMs(i);
      d->iGetDilgEndMs(i);
      Touch(d->iGetDilgTrgtTxt(i));
      Touch(d->iGetDilgNatvTxt(i));
      Touch(d->iGetDilgRole(i));
      Touch(d->iGetDilgTrgtName(i));
      Touch(d->iGetDilgNatvName(i));
      d->iGetDilgIsValid(i);
      d->iGetDilgDiff(1, i);
      d->iGetDilgNatvBeginMs(i);
      NmGlblDef::SDilgPosByMs pos[4];
      d->iGetDilgPosByMs(begin, &pos[0], i);
      // The last argument matches the size of pos; change both together.
      d->iGetDilgPosByMsCnt(begin + 1, pos, 0, 4);
      // Pictures are asked of the first 16 dialogues alone, at most three each, so one input
      // decodes no more than 48.
      if (i < 16) {
        uint32_t* px = nullptr;
        uint8_t* px8 = nullptr;
        int w = 0, h = 0;
        if (d->iGetDilgTrgtVobSubExist(i)) {
          d->iGetDilgTrgtVobSub(i, 720, &px, &w, &h, 1.0);
          d->iGetDilgTrgtVobSubDiff(i, 360, 0, &px8, &w, &h, 0.5);
        }
        if (d->iGetDilgNatvVobSubExist(i)) d->iGetDilgNatvVobSub(i, 720, &px, &w, &h, 1.0);
      }
    }
  }
  if (p)
    for (int i = 0; i < p->iGetPrgpCount() && i < 2000; ++i) {
      int a = 0, b = 0;
      p->iGetPrgpDilgRange(i, &a, &b);
      p->iGetPrgpTimeRange(i, &a, &b);
      if (e) e->iGetPrgpEvtIndx(i);
    }
  if (e)
    for (int i = 0; i < e->iGetEvtCount() && i < 4000; ++i) {
      int kind = 0, index = 0;
      e->iGetEvtInfo(i, &kind, &index);
      NmGlblDef::SDrawPos pos;
      // The time comes from the index, not from the event: event 30 is asked at 3000, which may
      // lie outside it.
      e->iGetEvtPosByMs(i * 100, &pos, i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SPlace place;
  if (size < 1) return 0;
  // Only the lowest bit counts: 0x03 loads for editing, 0x02 for learning. An input of one byte
  // leaves the fuzzed file empty.
  const EnCwLoadMode mode = (data[0] & 1) ? kCwLoad_Modi : kCwLoad_Lrn;
  // All three files are written anew for each input, so a change made during an earlier one is not
  // carried over.
  for (int k = 0; k < 3; ++k) {
    const std::string path = place.base + "." + kExtensions[k];
    if (std::strcmp(kExtensions[k], TELLIMOR_CW_EXTN) == 0)
      WriteAll(path, reinterpret_cast<const char*>(data + 1), size - 1);
    else
      WriteAll(path, place.companions[k].data(), place.companions[k].size());
  }
  {
    // The inner block destroys cw before the cleanup below removes files.
    NiiNorvel::CICwIfo cw;
    const std::wstring base = NmPlatform::Utf8ToWide(place.base);
    cw.iLoadFromDirBaseName(base.c_str(), mode);
    if (cw.iGetIsLoaded()) ReadBack(cw);
  }
  // The loop above never rewrites .mh1.bad or .mn1.bak, so one left here would still be there for
  // the next input.
  for (const char* extra : {".mh1.bad", ".mn1.bak", ".mh1"}) std::remove((place.base + extra).c_str());
  return 0;
}
