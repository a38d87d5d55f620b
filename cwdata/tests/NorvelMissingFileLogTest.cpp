// What one open of a courseware writes to the log about a file it lacks, through the built
// library's own sink: a missing native script is normal and says nothing at the levels a log
// keeps by default; a missing target script is one error line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureLog.h"
#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

TEST(NorvelMissingFileLog, AMissingNativeScriptIsNormalAndLoggedOnceForDebugging) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, false, true));
  const struct {
    const char* name;
    std::function<int()> open;
  } opens[] = {
      {"learning",
       [&] {
         std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
         return cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
       }},
      {"editing",
       [&] {
         std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
         return cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi);
       }},
      {"reader",
       [&] {
         std::unique_ptr<ICwGet> get(Table()->NewCwGet());
         return get->iLoadFromDirBaseName(W(base).c_str());
       }},
      {"languages set", [&] { return Repair()->iSetCwLang(W(base).c_str(), "en", "de"); }},
  };
  for (const auto& o : opens) {
    SCOPED_TRACE(o.name);
    CwTest::CCaptureLog log;
    Table()->InitDll(&log);
    EXPECT_EQ(o.open(), 0);
    Table()->InitDll(nullptr);
    EXPECT_EQ(log.Count("cw.mn1", NmDbg::kDbgLvl_Vrb), 0);
    EXPECT_EQ(log.Count("cw.mn1", NmDbg::kDbgLvl_Dbg), 1);
    EXPECT_EQ(log.RawTexts(), 0) << "raw text in the log";
  }
}

TEST(NorvelMissingFileLog, AMissingTargetScriptIsOneError) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string base = dir.path + "/T/none";
  for (const EnCwLoadMode mode : {kCwLoad_Lrn, kCwLoad_Modi}) {
    SCOPED_TRACE(mode);
    CwTest::CCaptureLog log;
    Table()->InitDll(&log);
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    EXPECT_NE(cw->iLoadFromDirBaseName(W(base).c_str(), mode), 0);
    Table()->InitDll(nullptr);
    EXPECT_EQ(log.Count("none.mt1", NmDbg::kDbgLvl_Dbg), 1);
    EXPECT_EQ(log.Count("none.mt1 not exist!", NmDbg::kDbgLvl_Err), 1);
  }
}

}  // namespace
