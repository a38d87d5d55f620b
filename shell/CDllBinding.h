// The frame of every binding of a library loaded by file name: records its path, loads it, resolves
// its one export, checks the interface version, initialises it with a log sink, hands its table to
// the forwarders and frees it. One descriptor per library holds what differs between bindings; the
// load and the free of one binding run under its own mutex.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "shell/DllLoadError.h"

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {

// Which loader the library's path was given for; both take the path as UTF-8 here.
enum EnDllLoader { kDllLoader_8Bit, kDllLoader_Wide };
enum EnDllLoadTime { kDllLoadTime_FirstUse, kDllLoadTime_SetDll };
// When a load counts as attempted, so that a failure is not tried again.
enum EnDllAttempt {
  kDllAttempt_Once,       // right after the file load, whatever its outcome
  kDllAttempt_AfterLoad,  // once the file is loaded
  kDllAttempt_AfterInit,  // once the library's initialisation answered 0
};
// The failures a binding reports (box and log line); the others return -1 silently.
enum {
  kDllReport_Load = 1,
  kDllReport_Export = 2,
  kDllReport_Version = 4,
  kDllReport_All = 7,
};

class CDllBinding;

struct SDllBindingDesc {
  const char* file;        // the library's Windows file name, e.g. "Norvel.dll"
  EnDllLoader loader;
  const char* exportName;  // "GetIntf"
  int version;             // required answer of entry 0
  int logModule;           // module of the library's log sink
  EnDllLoadTime loadTime;
  EnDllAttempt attempt;
  unsigned reported;       // kDllReport_* bits
  const char* logMethod;   // method name of the load error log line
  int indent;              // indent of that line
  bool askLoadedFirst;     // takes a module already in the process before loading
  int uninitEntry;         // table entry FreeDll calls (-1: none)
  bool neverUnload;        // FreeDll keeps the module mapped
  // Initialisation at the end of the load, under the binding's lock; its result is the load's.
  // Null: the load does not initialise.
  int (*init)(CDllBinding& binding);
  // Runs first in FreeDll, under the lock (the binding's own objects go here). May be null.
  void (*beforeFree)(CDllBinding& binding);
};

class CDllBinding {
 public:
  explicit CDllBinding(const SDllBindingDesc& desc) : m_Desc(desc) {}
  ~CDllBinding();
  CDllBinding(const CDllBinding&) = delete;
  CDllBinding& operator=(const CDllBinding&) = delete;

  const SDllBindingDesc& Desc() const { return m_Desc; }

  // Records the path (a name ending in ".dll" becomes the platform's library file in the same
  // folder) and the sink to hand the library; forgets any earlier load without unloading it (the
  // library keeps the sink it was handed).
  // Loads at once only for kDllLoadTime_SetDll and then returns the load's result; 0 otherwise.
  int SetDll(const std::string& pathUtf8, NmDbg::IDbgLog* sink = nullptr);
  int SetDll(const wchar_t* path, NmDbg::IDbgLog* sink = nullptr);

  // A failure's box and log line, kept for later when the load runs off the GUI thread.
  struct SLoadReport {
    int code = 0;  // 0: nothing to report
    std::string name;
    SSysErr err;
  };

  // Loads the library: 0, -1 on a load failure, or the initialisation's result.
  int Load();
  // The same, with the failure's report left in *keep for Report instead of shown.
  int Load(SLoadReport* keep);
  // Shows the box (kept for the GUI thread when asked off it) and writes the log line of a kept
  // report.
  void Report(const SLoadReport& report);
  // The table for a forwarder: loads first when no attempt counts yet; null when not available.
  void* Table();
  // Uninitialises and frees; the binding is then as after SetDll. 0.
  int FreeDll();

  // Loads on a thread of its own, ahead of the first use, when a path is set and no attempt
  // counts yet; a use meanwhile waits for it under the lock, so no use sees a table in the
  // middle of its load. A failure that the next use tries again is dropped (that use reports
  // it); any other is kept and reported by the next use. SetDll, FreeDll and the destructor
  // wait for it first.
  void StartPreload();
  // Waits for a preload in hand.
  void WaitPreload();
  // Whether a preload runs (without the binding's lock, which a running load holds).
  bool Preloading() const { return m_bPreloading; }

  // For the init and free hooks, which run under the lock.
  void* LockedTable() const { return m_pTable; }
  template <class F>
  F LockedEntry(int index) const {
    return reinterpret_cast<F>(reinterpret_cast<void (*const*)()>(m_pTable)[index]);
  }
  // The sink handed to the library; made for the library's module when none is held.
  NmDbg::IDbgLog* LockedSink();

  // State, for the bindings' own checks and for tests.
  bool Attempted();
  std::string Path();
  bool HasModule();
  NmDbg::IDbgLog* HeldSink();
  SSysErr LastError();  // of the last reported or silent failure

 private:
  typedef SLoadReport SPending;
  int aLoadLocked(SPending* pending);
  void aFail(SPending* pending, int code, unsigned reportBit, const std::string& name, const SSysErr& err);
  void aReport(const SPending& pending);
  void aReleaseSink();

  const SDllBindingDesc& m_Desc;
  std::mutex m_Mutex;
  std::string m_Path;
  bool m_bAttempted = false;
  void* m_hModule = nullptr;
  void* m_pTable = nullptr;
  NmDbg::IDbgLog* m_pSink = nullptr;  // one reference held
  SSysErr m_LastError;
  SPending m_Kept;  // a preload's failure for the next use to report
  std::mutex m_PreloadMutex;  // guards m_Preload only; never held with m_Mutex taken first
  std::thread m_Preload;
  std::atomic<bool> m_bPreloading{false};
};

// The path of a library in a folder: folder + "/" + the platform's file name for windowsName.
std::string DllPathInFolder(const std::string& folder, const char* windowsName);

}  // namespace NiDll
