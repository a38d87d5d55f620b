/*
 * Takes a library from a recorded path to a checked function table, and back. SetDll stores the
 * path, then Load, Table or the preload thread runs aLoadLocked, which opens the file, finds the
 * export, compares the version and runs the init hook. Failures are gathered in an SPending under
 * m_Mutex and shown by aReport once the lock is gone. m_bAttempted decides whether Table loads
 * again, while Load does so regardless. Where both mutexes are needed, m_PreloadMutex is taken
 * before m_Mutex.
 */
#include "shell/CDllBinding.h"

#include <strings.h>

#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformText.h"

namespace NiDll {

namespace {

// The case of the extension does not matter, and a bare ".dll" with no name before it does not
// count.
bool EndsWithDll(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".dll") == 0;
}

// A path naming a Windows library becomes the platform's file of that name in its folder.
std::string PlatformPath(const std::string& path) {
  if (!EndsWithDll(path)) return path;
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (folder.empty()) return NmPlatform::LibraryFileName(name);
  return DllPathInFolder(folder, name.c_str());
}

}  // namespace

// Backslashes become slashes and one is added at the end if missing: "C:\libs" gives "C:/libs/",
// followed by the platform's file name.
std::string DllPathInFolder(const std::string& folder, const char* windowsName) {
  std::string dir = folder;
  for (char& c : dir)
    if (c == '\\') c = '/';
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + NmPlatform::LibraryFileName(windowsName, dir);
}

// The preload thread uses this object, and destroying a std::thread that is still joinable ends
// the program. The library itself is not freed here.
CDllBinding::~CDllBinding() { WaitPreload(); }

int CDllBinding::SetDll(const std::string& pathUtf8, NmDbg::IDbgLog* sink) {
  // Must come before m_Mutex is locked: the preload thread needs that mutex to finish, so joining
  // it while holding the mutex would deadlock.
  WaitPreload();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Kept = SPending();
    m_Path = PlatformPath(pathUtf8);
    m_bAttempted = false;
    // A library left loaded keeps the sink it was handed: it is not released under it.
    if (m_hModule) m_pSink = nullptr;
    m_hModule = nullptr;
    m_pTable = nullptr;
    // When the same sink is given again and still held, the reference already owned is kept and no
    // second one is taken.
    if (sink != m_pSink) {
      aReleaseSink();
      if (sink) sink->AddRef();
      m_pSink = sink;
    }
  }
  return m_Desc.loadTime == kDllLoadTime_SetDll ? Load() : 0;
}

int CDllBinding::SetDll(const wchar_t* path, NmDbg::IDbgLog* sink) {
  return SetDll(NmPlatform::WideToUtf8(path ? path : L""), sink);
}

int CDllBinding::Load() {
  SPending pending;
  const int result = Load(&pending);
  aReport(pending);
  return result;
}

int CDllBinding::Load(SLoadReport* keep) {
  SPending pending;
  int result;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Kept = SPending();  // this load reports for itself
    result = aLoadLocked(&pending);
  }
  if (keep) *keep = pending;
  return result;
}

void CDllBinding::Report(const SLoadReport& report) { aReport(report); }

void* CDllBinding::Table() {
  SPending pending;
  void* table;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The swap empties m_Kept, so a preload's failure is reported by one use only. A kept failure
    // implies m_bAttempted, so the load below cannot overwrite it.
    std::swap(pending, m_Kept);
    if (!m_bAttempted) aLoadLocked(&pending);
    table = m_pTable;
  }
  aReport(pending);
  return table;
}

int CDllBinding::aLoadLocked(SPending* pending) {
  m_pTable = nullptr;

  void* handle = nullptr;
  bool alreadyThere = false;
  if (m_Desc.askLoadedFirst) {
    handle = NmPlatform::FindLoadedLibrary(m_Path);
    alreadyThere = handle != nullptr;
  }
  if (!handle) {
    NmPlatform::SLibraryError err;
    handle = NmPlatform::OpenLibrary(m_Path, &err);
    if (!handle) {
      // Under the other two policies the flag stays false, and the next Table() tries the file
      // again.
      if (m_Desc.attempt == kDllAttempt_Once) m_bAttempted = true;
      aFail(pending, kDllLoadErr_Load, kDllReport_Load, m_Path, SSysErr{static_cast<unsigned>(err.number), err.text});
      return -1;
    }
  }
  // A module loaded again keeps one reference of ours, as the first load had it.
  if (m_hModule) NmPlatform::FreeLibraryFile(m_hModule);
  m_hModule = handle;
  // For kDllAttempt_AfterInit a module found already in the process counts at once, whatever its
  // initialisation answers later.
  if (m_Desc.attempt != kDllAttempt_AfterInit || alreadyThere) m_bAttempted = true;

  NmPlatform::SLibraryError err;
  void* entry = NmPlatform::FindLibrarySymbol(handle, m_Desc.exportName, &err);
  if (!entry) {
    aFail(pending, kDllLoadErr_Export, kDllReport_Export, m_Desc.exportName,
          SSysErr{static_cast<unsigned>(err.number), err.text});
    return -1;
  }

  m_pTable = reinterpret_cast<void* (*)()>(entry)();
  // The version is read through entry 0 of the table just obtained, so a null table has to be
  // ruled out first.
  if (!m_pTable || LockedEntry<int (*)()>(0)() != m_Desc.version) {
    m_pTable = nullptr;  // no entry of another version is ever called
    aFail(pending, kDllLoadErr_Version, kDllReport_Version, m_Path, SSysErr());
    return -1;
  }

  int result = 0;
  // The hook runs with m_Mutex held and the table set. It must use the Locked functions, since
  // Table() or HeldSink() would lock the same mutex again.
  if (m_Desc.init) result = m_Desc.init(*this);
  if (m_Desc.attempt == kDllAttempt_AfterInit && result == 0) m_bAttempted = true;
  return result;
}

void CDllBinding::aFail(SPending* pending, int code, unsigned reportBit, const std::string& name,
                        const SSysErr& err) {
  // The error is recorded even when it is not reported. With Load and Version set the mask is 1 +
  // 4 = 5, so a missing export (2) gives 5 & 2 = 0 and leaves pending empty.
  m_LastError = err;
  if (!(m_Desc.reported & reportBit)) return;
  pending->code = code;
  pending->name = name;
  pending->err = err;
}

// Box and log line come after the lock is released: a modal box must not hold the binding.
void CDllBinding::aReport(const SPending& pending) {
  if (pending.code == 0) return;
  ReportDllLoadError(pending.code, QString::fromUtf8(pending.name.c_str()), pending.err);
  NmDbg::IDbgLog* log = NmDbg::CurrentDbgLog();
  if (!log) return;
  std::string line;
  FormatDllLoadErrLog(line, pending.code, pending.name.c_str(), pending.err);
  log->Log(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, m_Desc.indent, m_Desc.logMethod, "%s", line.c_str());
}

NmDbg::IDbgLog* CDllBinding::LockedSink() {
  if (!m_pSink) m_pSink = new NmDbg::CDllDbgLogCallback(m_Desc.logModule);
  return m_pSink;
}

void CDllBinding::aReleaseSink() {
  if (m_pSink) m_pSink->Release();
  m_pSink = nullptr;
}

int CDllBinding::FreeDll() {
  WaitPreload();
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Kept = SPending();
  if (m_Desc.beforeFree) m_Desc.beforeFree(*this);
  // The order matters: the uninit entry needs the library still mapped and may log, so the sink is
  // released after it and the module is unloaded last.
  if (m_pTable && m_Desc.uninitEntry >= 0) LockedEntry<int (*)()>(m_Desc.uninitEntry)();
  // A library that stays mapped without being uninitialised may still log through its sink.
  if (m_hModule && m_Desc.neverUnload && m_Desc.uninitEntry < 0) m_pSink = nullptr;
  aReleaseSink();
  if (m_hModule && !m_Desc.neverUnload) NmPlatform::FreeLibraryFile(m_hModule);
  m_hModule = nullptr;
  m_pTable = nullptr;
  m_bAttempted = false;
  return 0;
}

void CDllBinding::StartPreload() {
  std::lock_guard<std::mutex> guard(m_PreloadMutex);
  if (m_bPreloading) return;
  // A finished thread stays joinable until joined, and assigning a new one over it would end the
  // program.
  if (m_Preload.joinable()) m_Preload.join();  // an earlier one, already done
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bAttempted || m_Path.empty()) return;
  }
  m_bPreloading = true;
  m_Preload = std::thread([this] {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // Checked again because the lock was free between StartPreload's test and this point, so
      // another thread may have loaded the library meanwhile.
      if (!m_bAttempted && !m_Path.empty()) {
        SPending pending;
        aLoadLocked(&pending);
        // Not attempted: the next use loads again and reports for itself.
        if (m_bAttempted) m_Kept = pending;
      }
    }
    m_bPreloading = false;
  });
}

void CDllBinding::WaitPreload() {
  std::lock_guard<std::mutex> guard(m_PreloadMutex);
  if (m_Preload.joinable()) m_Preload.join();
}

bool CDllBinding::Attempted() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_bAttempted;
}

std::string CDllBinding::Path() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Path;
}

bool CDllBinding::HasModule() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_hModule != nullptr;
}

NmDbg::IDbgLog* CDllBinding::HeldSink() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_pSink;
}

SSysErr CDllBinding::LastError() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_LastError;
}

}  // namespace NiDll
