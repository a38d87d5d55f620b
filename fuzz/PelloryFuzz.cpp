// Feeds arbitrary bytes as a version-2 material file to both loaders. A loaded material is read
// through every getter, every picture is decoded (plain, scaled and tinted) and its blocks are
// built again; the editing load also saves in place, and what it saved must load again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "platform/PlatformText.h"

namespace {

using NmPellory::CMtrlInfoFixedV2;

const std::string& TempPath() {
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/pellory-fuzz-" + std::to_string(getpid()) + ".mf2";
  return path;
}

volatile uint64_t g_sink;

void Exercise(CMtrlInfoFixedV2& m) {
  uint64_t sum = static_cast<uint64_t>(m.TotalMs()) + m.Header().audioExt.size();
  const NmPellory::CBlockPrgpV2& prgp = m.Prgp();
  for (int p = -1; p <= prgp.Count(); ++p) {
    sum += static_cast<uint64_t>(prgp.Begin(p)) + static_cast<uint64_t>(prgp.End(p));
    int first = 0, last = 0;
    sum += static_cast<uint64_t>(m.PrgpDilgRange(p, &first, &last) + first + last);
    if (prgp.Valid(p)) sum += prgp.At(p).text1.size() + prgp.At(p).text2.size();
  }
  sum += static_cast<uint64_t>(prgp.IndexAt(m.TotalMs() / 2));
  NmPellory::CDilgMgrV2& dilg = m.Dilg();
  sum += static_cast<uint64_t>(dilg.RawType() + dilg.Type() + dilg.HasOrig() + dilg.HasTran() + dilg.HasExtra());
  for (int i = -1; i <= dilg.Count(); ++i) {
    sum += static_cast<uint64_t>(dilg.BeginMs(i)) + static_cast<uint64_t>(dilg.EndMs(i));
    sum += dilg.OrigText(i).size() + dilg.TranText(i).size();
  }
  if (dilg.Type() == NmPellory::CDilgMgrV2::kType_VobSub) {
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
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    const bool ok = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !ok) return 0;
  } else {
    return 0;
  }
  const std::wstring wpath = NmPlatform::Utf8ToWide(path);
  {
    CMtrlInfoFixedV2 m;
    if (m.LoadReadOnly(wpath) == 0) Exercise(m);
  }
  {
    CMtrlInfoFixedV2 m;
    if (m.LoadForEdit(wpath) == 0) {
      Exercise(m);
      const int count = m.Dilg().Count();
      m.SetTotalMs(m.TotalMs() + 1);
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
