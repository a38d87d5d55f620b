// A debug log that keeps the library's own lines while it is the global log.
#pragma once

#include "cwdata/tests/CaptureLog.h"

namespace VobSubTest {

class CCaptureLog : public CwTest::CCaptureLog {
 public:
  CCaptureLog() : CwTest::CCaptureLog(NmDbg::kDbgMod_Nrv) {}
};

}  // namespace VobSubTest
