// Feeds arbitrary bytes as a version-2 material file to both loaders. A loaded material is read
// through every getter, every picture is decoded (plain, scaled and tinted) and its blocks are
// built again; the editing load also saves in place, and what it saved must load again.
// Bytes after a line "--mha--" are the material's history file: the read-only getter loads both
// and is walked through every answer, and the history model loads it, writes it anew and must
// read back what it wrote.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "material2/CIMtrlInfoGetV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"
#include "material2/MtrlErrV2.h"
#include "platform/PlatformText.h"

namespace {

using NmPellory::CMtrlInfoFixedV2;

const std::string& TempBase() {
  static const std::string base = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/pellory-fuzz-" + std::to_string(getpid());
  return base;
}

const std::string& TempPath() {
  static const std::string path = TempBase() + ".mf2";
  return path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

volatile uint64_t g_sink;

// Sums answers read from the file (times, positions) each as it is: their sum in int may
// overflow. A getter that also writes through pointers is called before, not beside, the sum.
template <typename... T>
uint64_t Sum(T... v) {
  return (static_cast<uint64_t>(v) + ...);
}

const char kMhaMark[] = "--mha--\n";

void WalkGetter(NmPellory::CIMtrlInfoGetV2& g) {
  uint64_t sum = static_cast<uint64_t>(g.iGetDilgCount()) + g.iGetHistExist() + *g.iGetMtrlName();
  NiCwIfo::NmV2::IMtrlInfoGetFixed* f = g.getIntfFixedGet();
  NiCwIfo::NmV2::IMtrlInfoGetHist* h = g.getIntfHistGet();
  sum += static_cast<uint64_t>(f->iGetDilgType() + f->iGetPrgpCount());
  const uint32_t* pal = nullptr;
  const uint32_t* custom = nullptr;
  bool on = false;
  f->iGetVobSubHdr(&pal, &on, &custom);
  if (pal && custom) sum += pal[15] + custom[3] + on;
  const wchar_t* s[4] = {};
  f->iGetVobSubInfo(&s[0], &s[1], &s[2], &s[3]);
  for (const wchar_t* one : s) sum += std::wcslen(one);
  for (int i = -1; i <= g.iGetDilgCount(); ++i) {
    sum += static_cast<uint64_t>(f->iGetDilgBeginMs(i)) + static_cast<uint64_t>(f->iGetDilgEndMs(i));
    sum += std::wcslen(f->iGetDilgOrigTxt(i)) + std::wcslen(f->iGetDilgTranTxt(i));
    const uint8_t* p = nullptr;
    int size = 0, ctrl = 0;
    if (f->iGetDilgOrigVobSubPacket(i, &p, &size, &ctrl) == 0 && size > 0) sum += p[size - 1];
    if (f->iGetDilgTranVobSubPacket(i, &p, &size, &ctrl) == 0 && size > 0) sum += p[size - 1];
    for (int kind = 0; kind <= 6; ++kind) sum += h->iGetDilgLrnFlag(kind, i);
  }
  for (int p = -1; p <= f->iGetPrgpCount(); ++p) {
    int b = 0, e = 0;
    const int got = f->iGetPrgpInfo(p, &b, &e);
    sum += Sum(got, b, e);
  }
  for (int mode = -1; mode <= 5; ++mode) {
    int pos = 0;
    sum += Sum(h->iGetLrnTotalS(mode), h->iGetLrnFrst(mode), h->iGetLrnLast(mode));
    const int got = h->iGetLrnPos(mode, &pos);
    sum += Sum(got, pos);
  }
  g_sink = sum;
}

// The history alone: a file that loads is written again and must read back the same.
void History(const std::string& mha, int count) {
  NmPellory::CMtrlInfoHistV2 h;
  if (h.Load(mha, count, false) != 0 || !h.Loaded()) return;
  const std::string copy = TempBase() + ".copy.mha";
  // A model for the copy (missing, so fresh) filled with what was read.
  NmPellory::CMtrlInfoHistV2 out;
  out.Load(copy, count, false);
  for (int m = 0; m < 4; ++m) {
    const NmPellory::SLrnModeV2& r = h.Modes().Mode(m);
    out.SetLrnFrst(m, r.frstTime);
    out.SetLrnLast(m, r.lastTime);
    out.SetLrnTotalS(m, r.totalDurS);
    out.SetLrnPos(m, r.lastPos);
  }
  for (int i = 0; i < count; ++i) {
    for (int k = 1; k <= 5; ++k) out.SetDilgLrnFlag(k, i, h.Dilgs().At(i).flag[k - 1]);
    out.SetDilgTexts(i, h.Dilgs().At(i).cmnt, h.Dilgs().At(i).wrd);
  }
  if (out.Write() == 0) {
    NmPellory::CMtrlInfoHistV2 back;
    if (back.Load(copy, count, false) != 0 || !back.Loaded()) __builtin_trap();
    for (int i = 0; i < count; ++i)
      for (int k = 1; k <= 5; ++k)
        if (back.DilgLrnFlag(k, i) != out.DilgLrnFlag(k, i)) __builtin_trap();
    for (int m = 0; m < 3; ++m)
      if (back.LrnTotalS(m) != out.LrnTotalS(m)) __builtin_trap();
  }
  std::remove(copy.c_str());
}


// Pictures only for the read-only load: each material object decodes into buffers of its own
// (some 4 MB, made at the first picture), and drawing the same pictures again in the editing
// load only costs time.
void Exercise(CMtrlInfoFixedV2& m, bool pictures) {
  uint64_t sum = static_cast<uint64_t>(m.TotalMs()) + m.Header().audioExt.size();
  const NmPellory::CBlockPrgpV2& prgp = m.Prgp();
  for (int p = -1; p <= prgp.Count(); ++p) {
    sum += static_cast<uint64_t>(prgp.Begin(p)) + static_cast<uint64_t>(prgp.End(p));
    int first = 0, last = 0;
    const int got = m.PrgpDilgRange(p, &first, &last);
    sum += Sum(got, first, last);
    if (prgp.Valid(p)) sum += prgp.At(p).text1.size() + prgp.At(p).text2.size();
  }
  sum += static_cast<uint64_t>(prgp.IndexAt(m.TotalMs() / 2));
  NmPellory::CDilgMgrV2& dilg = m.Dilg();
  sum += static_cast<uint64_t>(dilg.RawType() + dilg.Type() + dilg.HasOrig() + dilg.HasTran() + dilg.HasExtra());
  for (int i = -1; i <= dilg.Count(); ++i) {
    sum += static_cast<uint64_t>(dilg.BeginMs(i)) + static_cast<uint64_t>(dilg.EndMs(i));
    sum += dilg.OrigText(i).size() + dilg.TranText(i).size();
  }
  if (pictures && dilg.Type() == NmPellory::CDilgMgrV2::kType_VobSub) {
    NmPellory::CDilgInfoVobSubBaseV2& v = dilg.VobSub();
    for (int n = 0; n <= 5; ++n) sum += v.Info(n).size();
    sum += v.Palette()[15] + v.Custom()[3] + v.CustomOn();
    const uint8_t tint[3] = {0x20, 0x40, 0xc0};
    for (int i = -1; i <= v.Count(); ++i)
      for (bool orig : {true, false}) {
        const uint8_t* bytes = nullptr;
        int size = 0, ctrl = 0, w = 0, h = 0;
        const uint32_t* px = nullptr;
        if (v.ReadPacket(i, orig, &bytes, &size, &ctrl) == 0) sum += bytes[size - 1];
        if (v.GetBitmap(i, orig, 0, nullptr, &px, &w, &h) == 0 && w > 0) sum += px[w * h - 1];
        if (v.GetBitmap(i, orig, 180, tint, &px, &w, &h) == 0 && w > 0) sum += px[w * h - 1];
      }
  }
  try {
    sum += m.Prgp().Build().size() + m.Dilg().Build().size();
  } catch (const NmPellory::CMtrlErrV2& e) {
    sum += e.code;
  }
  g_sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = TempPath();
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t mark = all.find(kMhaMark);
  const size_t mf2Size = mark == std::string::npos ? size : mark;
  if (!WriteFile(path, data, mf2Size)) return 0;
  const std::wstring wpath = NmPlatform::Utf8ToWide(path);
  if (mark != std::string::npos) {
    const std::string mha = TempBase() + ".mha";
    const size_t from = mark + sizeof kMhaMark - 1;
    if (WriteFile(mha, data + from, size - from)) {
      NmPellory::CIMtrlInfoGetV2 g;
      g.iLoadFromFiles(NmPlatform::Utf8ToWide(TempBase()).c_str(), TempBase().c_str(), "mha");
      WalkGetter(g);
      History(mha, g.iGetDilgCount());
    }
    std::remove(mha.c_str());
  }
  {
    // One read-only material for all inputs, as a reader that loads one material after another:
    // its picture decoder keeps the buffers it made for the first picture (some 4 MB).
    static CMtrlInfoFixedV2 m;
    if (m.LoadReadOnly(wpath) == 0) Exercise(m, true);
  }
  {
    CMtrlInfoFixedV2 m;
    if (m.LoadForEdit(wpath) == 0) {
      Exercise(m, false);
      const int count = m.Dilg().Count();
      m.SetTotalMs(m.TotalMs() < INT_MAX ? m.TotalMs() + 1 : m.TotalMs() - 1);
      if (m.Dilg().Count() > 0) m.SetDilgEndMs(0, m.Dilg().EndMs(0));
      if (m.SaveInPlace() == 0) {
        CMtrlInfoFixedV2 again;
        if (again.LoadReadOnly(wpath) != 0 || again.Dilg().Count() != count) __builtin_trap();
      }
    }
  }
  std::remove(path.c_str());
  return 0;
}
