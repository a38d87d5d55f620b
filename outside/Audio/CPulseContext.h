// A connection to the PulseAudio server on a mainloop thread of its own.
#pragma once

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;
struct pa_stream;

namespace NmAudio {

class CPulseContext {
 public:
  CPulseContext() = default;
  ~CPulseContext();
  CPulseContext(const CPulseContext&) = delete;
  CPulseContext& operator=(const CPulseContext&) = delete;

  // Connects without starting a server; false when none answers within the time.
  bool Connect(const char* name, int timeoutMs);
  void Disconnect();

  pa_context* Context() const { return m_context; }
  pa_threaded_mainloop* Loop() const { return m_loop; }
  void Lock();
  void Unlock();
  // Under the lock: waits for a signal of a callback, at most timeoutMs.
  bool WaitFor(bool (*done)(void*), void* arg, int timeoutMs);
  // Under the lock: waits until the operation has finished, then unrefs it.
  void WaitOperation(pa_operation* op);
  // Detaches the callbacks of a stream, disconnects and releases it; takes the loop's lock.
  void DropStream(pa_stream*& stream);
  // Callback that wakes WaitFor.
  static void SignalCallback(void* self);

 private:
  pa_threaded_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
};

}  // namespace NmAudio
