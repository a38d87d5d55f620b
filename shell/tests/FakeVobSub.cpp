// A stand-in VobSub library: counts its entries, holds a reference on its sink while initialised,
// and hands out a loader that finds nothing and a ripper whose rip, on a thread of its own,
// reports progress 0.5, a warning holding "%s" and the end with kDVDRipErr_OpenVob. With
// FAKE_VOBSUB_INIT_MS set, its initialisation takes that many milliseconds (a slow first load);
// with FAKE_VOBSUB_INIT_HOLD set, it is held as the fault seam holds a call (platform/FsCall.h):
// a line "main|other init vobsub" in TELLIMOR_FS_HOLD_LOG, then, off the process's first thread,
// a wait for a byte on TELLIMOR_FS_HOLD_FD.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "FakeLibraryCalls.h"
#include "FakeOutArgs.h"
#include "IDbgLog.h"
#include "outside/VobSub.h"

namespace {

using namespace NiDll::NiVobSubDll;
using namespace NiDll::NiDVDRipper;

SFakeCalls g_Calls;
SFakeOutArgs g_Args;
NmDbg::IDbgLog* g_pSink = nullptr;

void Count(int entry) {
  const int n = g_Calls.order_count.fetch_add(1);
  if (n < kFakeOrderMax) g_Calls.order[n] = entry;
  g_Calls.entry[entry].fetch_add(1);
}

class CFakeLoader final : public IVobSubLoader {
 public:
  CFakeLoader() { ++g_Args.objectsAlive; }
  ~CFakeLoader() override { --g_Args.objectsAlive; }
  int iLoad(const wchar_t*) override { return kVobSubErr_OpenIdx; }
  int iClear() override { return 0; }
  int iGetLangIndxCount() override { return 0; }
  int iGetLangIndxInfo(int, char*, int, wchar_t*, int) override { return -1; }
  const unsigned int* iGetPalette() override { return nullptr; }
  int iGetCustomColors(bool*, const unsigned int**) override { return 0; }
  int iSetLangIndx(int) override { return kVobSubErr_Internal; }
  int iGetLangIndx() override { return -1; }
  int iGetDilgCount() override { return 0; }
  int iGetDilgImage(int, int*, int*, int*, int*, const unsigned int**) override { return -1; }
  int iGetDilgBeginMs(int) override { return -1; }
  int iGetDilgEndMs(int) override { return -1; }
  int iGetDilgPacket(int, const unsigned char**, int*, int*) override { return -1; }
};

class CFakeRipper final : public IDVDSubRipper {
 public:
  CFakeRipper() { ++g_Args.objectsAlive; }
  ~CFakeRipper() override {
    if (m_Thread.joinable()) m_Thread.join();
    --g_Args.objectsAlive;
  }
  int iSetCallback(IDVDSubRipperCallback* callback) override {
    m_pCallback = callback;
    return 0;
  }
  int iSearchDVD() override { return kDVDRipErr_NoDisc; }
  int iReserved() override { return 0; }
  const char* iGetVtsPath() override { return ""; }
  const wchar_t* iGetDiscName() override { return L""; }
  int iReadTitleSets() override { return kDVDRipErr_NoVtsPath; }
  IVtsList* iGetTitleSets() override { return nullptr; }
  int iSelectAngle(int, int, int) override { return kDVDRipErr_BadPgc; }
  int iSetOutputPath(const char*) override { return 0; }
  int iStartRipping() override {
    if (!m_pCallback || m_Thread.joinable()) return kDVDRipErr_Bug;
    IDVDSubRipperCallback* cb = m_pCallback;
    m_Thread = std::thread([cb] {
      cb->OnProgress(0.5);
      cb->OnLog(1, 3, "sector 50%s skipped");
      cb->OnError(kDVDRipErr_OpenVob);
    });
    return 0;
  }
  int iStopRipping() override {
    if (m_Thread.joinable()) m_Thread.join();
    return 0;
  }

 private:
  IDVDSubRipperCallback* m_pCallback = nullptr;
  std::thread m_Thread;
};

void HoldInit() {
  if (!std::getenv("FAKE_VOBSUB_INIT_HOLD")) return;
  const bool main = ::syscall(SYS_gettid) == ::getpid();
  if (const char* log = std::getenv("TELLIMOR_FS_HOLD_LOG")) {
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const char* line = main ? "main init vobsub\n" : "other init vobsub\n";
      (void)!::write(fd, line, std::strlen(line));
      ::close(fd);
    }
  }
  const char* env = std::getenv("TELLIMOR_FS_HOLD_FD");
  if (main || !env || !*env) return;
  char byte = 0;
  while (::read(std::atoi(env), &byte, 1) < 0 && errno == EINTR) {
  }
}

int GetIntfVersion() {
  Count(0);
  return kVobSubIntfVersion;
}
int InitDll(NmDbg::IDbgLog* sink) {
  HoldInit();
  if (const char* ms = std::getenv("FAKE_VOBSUB_INIT_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  Count(1);
  g_Calls.sink = sink;
  if (sink) {
    sink->AddRef();
    ++g_Args.sinkRefs;
  }
  g_pSink = sink;
  return 0;
}
int UninitDll() {
  Count(2);
  if (g_pSink) {
    g_pSink->Release();
    --g_Args.sinkRefs;
  }
  g_pSink = nullptr;
  return 0;
}
IVobSubLoader* NewVobSubLoader() {
  Count(3);
  return new CFakeLoader;
}
IDVDSubRipper* NewDVDSubRipper() {
  Count(4);
  return new CFakeRipper;
}

const SVobSubIntf g_Intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewVobSubLoader, &NewDVDSubRipper};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SVobSubIntf* GetIntf() { return &g_Intf; }
extern "C" __attribute__((visibility("default"))) SFakeCalls* FakeCalls() { return &g_Calls; }
extern "C" __attribute__((visibility("default"))) SFakeOutArgs* FakeOutArgs() { return &g_Args; }
