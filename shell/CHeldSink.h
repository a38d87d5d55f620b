// The log sink a binding makes when it initialises its library, held until it is replaced.
#pragma once

#include <mutex>

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {

class CHeldSink {
 public:
  CHeldSink() = default;
  CHeldSink(const CHeldSink&) = delete;
  CHeldSink& operator=(const CHeldSink&) = delete;

  NmDbg::IDbgLog* Get() const;
  // Holds sink and releases the one held before.
  void Replace(NmDbg::IDbgLog* sink);
  // Before a binding is named again: a library still in the process keeps the sink it was handed,
  // so it is only forgotten; otherwise it is released.
  void Reset(bool libraryStillLoaded);

 private:
  mutable std::mutex m_mutex;
  NmDbg::IDbgLog* m_sink = nullptr;
};

}  // namespace NiDll
