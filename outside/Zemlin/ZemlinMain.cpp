// Entry table of the MP3-length library and its MP3-length object.
#include <mutex>
#include <new>

#include "base/DbgGlobal.h"
#include "outside/Zemlin.h"
#include "outside/Zemlin/CMpegFrameCounter.h"

namespace NiDll {
namespace NiZemlin {
namespace {

std::mutex g_initMutex;

// The counter has no locking of its own, so each method that touches it takes the object's mutex
// first.
class CZemlin : public IZemlin {
 public:
  int iReset() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counter.Reset();
    m_warned = false;
    return 0;
  }

  int iAddMp3Data(const unsigned char* data, int size) override {
    if (size < 0 || (size > 0 && !data))
      return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Skipped tags don't raise this count, so only junk triggers the warning, at most once until
    // the next iReset.
    const int64_t skippedBefore = m_counter.SkippedBytes();
    m_counter.Add(data, size_t(size));
    if (!m_warned && m_counter.SkippedBytes() > skippedBefore) {
      m_warned = true;
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Zml, 1, "NiDll::NiZemlin::CZemlin::iAddMp3Data",
             "Bytes that are no MPEG audio frame were skipped.\n");
    }
    return 0;
  }

  int jGetLenMs() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counter.LengthMs();
  }

 private:
  std::mutex m_mutex;
  NmZemlin::CMpegFrameCounter m_counter;
  bool m_warned = false;
};

int GetIntfVersion() { return kZemlinIntfVersion; }

int InitDll(NmDbg::IDbgLog* sink) {
  std::lock_guard<std::mutex> lock(g_initMutex);
  // The reference is taken before the exchange, so passing the sink already in place can't drop
  // its last reference. A null sink just removes the old one.
  if (sink)
    sink->AddRef();
  // The new sink is in place before the old one goes.
  if (NmDbg::IDbgLog* old = NmDbg::g_pDbgLog.exchange(sink))
    old->Release();
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Zml, 1, "NiDll::NiZemlin::InitDll", "Zemlin %d ready.\n",
         kZemlinIntfVersion);
  return 0;
}

// Clears the pointer before releasing the sink; a second call finds null and releases nothing.
int UninitDll() {
  std::lock_guard<std::mutex> lock(g_initMutex);
  if (NmDbg::IDbgLog* sink = NmDbg::g_pDbgLog.exchange(nullptr))
    sink->Release();
  return 0;
}

// Gives null when memory runs out. The caller owns the object and deletes it through IZemlin.
IZemlin* NewZemlin() { return new (std::nothrow) CZemlin(); }

const SZemlinIntf g_intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewZemlin};

}  // namespace
}  // namespace NiZemlin
}  // namespace NiDll

// C linkage keeps the symbol name plain, so that a lookup of "GetIntf" finds it.
extern "C" __attribute__((visibility("default"))) const NiDll::NiZemlin::SZemlinIntf* GetIntf() {
  return &NiDll::NiZemlin::g_intf;
}
