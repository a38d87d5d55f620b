// A test client's own connection to a PulseAudio server: a threaded mainloop and a context that is
// ready, or a reason why not.
#pragma once

#include <chrono>
#include <string>
#include <thread>

struct pa_threaded_mainloop;
struct pa_context;

namespace NmTestMedia {

class CPulseClient {
 public:
  CPulseClient() = default;
  ~CPulseClient();
  CPulseClient(const CPulseClient&) = delete;
  CPulseClient& operator=(const CPulseClient&) = delete;

  // Connects as `name` to an address such as "unix:/path/native" and waits until the context is
  // ready; false with *why on failure, and nothing left open.
  bool Connect(const std::string& server, const char* name, std::string* why);
  // Stops the mainloop thread; the context stays until Close.
  void StopLoop();
  void Close();

  pa_threaded_mainloop* Loop() const { return m_loop; }
  pa_context* Context() const { return m_context; }

 private:
  pa_threaded_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
  bool m_running = false;
};

void PulseUnlock(pa_threaded_mainloop* loop);
void PulseLock(pa_threaded_mainloop* loop);

// Waits on the locked loop until done() holds, polling every stepMs; false after timeoutMs.
template <class F>
bool WaitLocked(pa_threaded_mainloop* loop, F done, int timeoutMs, int stepMs = 1) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() >= end)
      return false;
    PulseUnlock(loop);
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    PulseLock(loop);
  }
  return true;
}

}  // namespace NmTestMedia
