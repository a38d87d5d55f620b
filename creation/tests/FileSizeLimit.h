// A full disk for the tests of this process: while the object lives no file can grow beyond
// the limit, and a write past it fails with EFBIG instead of raising SIGXFSZ.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace NmCreationTest {

class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t limit) {
    m_OldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_Old);
    rlimit lim = m_Old;
    lim.rlim_cur = limit;
    m_bSet = setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~CFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_Old);
    signal(SIGXFSZ, m_OldHandler);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
  bool IsSet() const { return m_bSet; }

 private:
  rlimit m_Old{};
  void (*m_OldHandler)(int) = nullptr;
  bool m_bSet = false;
};

}  // namespace NmCreationTest
