// Idle converter and detector handles kept for reuse, so that each file does not open and
// close its own. A handle belongs to one user between Take and Give; the user returns it in
// its first state (reset) or not at all. Safe to use from several threads.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>

namespace NmScriba {

template <class Key, class Handle>
class HandlePool {
 public:
  using Closer = void (*)(Handle);

  explicit HandlePool(Closer close, size_t maxIdle = 16) : m_close(close), m_maxIdle(maxIdle) {}
  // Closes the idle handles: a pool lives as long as the library that holds it.
  ~HandlePool() {
    for (auto& idle : m_idle) m_close(idle.second);
  }
  HandlePool(const HandlePool&) = delete;
  HandlePool& operator=(const HandlePool&) = delete;

  // An idle handle made for key, or false when there is none.
  bool Take(const Key& key, Handle* out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_idle.find(key);
    if (it == m_idle.end()) return false;
    *out = it->second;
    m_idle.erase(it);
    return true;
  }

  // Keeps a reset handle for the next Take; closes it when enough are idle.
  void Give(const Key& key, Handle handle) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_idle.size() < m_maxIdle) {
        m_idle.emplace(key, handle);
        return;
      }
    }
    m_close(handle);
  }

  size_t IdleCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idle.size();
  }

 private:
  Closer m_close;
  size_t m_maxIdle;
  mutable std::mutex m_mutex;
  std::multimap<Key, Handle> m_idle;
};

}  // namespace NmScriba
