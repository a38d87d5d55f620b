/*
 * Keeps one owned log sink behind a mutex, and on giving it up either releases it or merely
 * forgets it.
 */
#include "shell/CHeldSink.h"

#include "IDbgLog.h"

namespace NiDll {

NmDbg::IDbgLog* CHeldSink::Get() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sink;
}

void CHeldSink::Replace(NmDbg::IDbgLog* sink) {
  NmDbg::IDbgLog* old;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    old = m_sink;
    m_sink = sink;
  }
  // Released outside the lock, so a Release that came back to this holder would not deadlock on
  // m_mutex.
  if (old) old->Release();
}

void CHeldSink::Reset(bool libraryStillLoaded) {
  if (!libraryStillLoaded) {
    Replace(nullptr);
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sink = nullptr;
}

}  // namespace NiDll
