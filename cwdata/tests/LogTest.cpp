// The library's log sink and the lines that the file and dialogue model write through it.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CwTestSupport.h"
#include "base/DbgGlobal.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CEvtIfo.h"
#include "cwdata/IDilgMgr.h"
#include "cwdata/norvel/CICwFmtGlbl.h"
#include "CwErr.h"
#include "cwdata/norvel/NorvelInit.h"

namespace {

// Records every line handed to the sink.
class CRecordLog : public NmDbg::IDbgLog {
 public:
  // The strings are copies, because the formatted text lives in a buffer on the stack of LogV and
  // is gone when the call returns.
  struct SLine {
    int level, module, indent;
    std::string func, text;
  };
  int AddRef() override { return 0; }
  int Release() override { return 0; }
  int Init(const char*, const char*) override { return 0; }
  int Open(const char*) override { return 0; }
  int Stop() override { return 0; }
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override {
    va_list args;
    va_start(args, fmt);
    LogV(level, module, indent, func, fmt, args);
    va_end(args);
    return 0;
  }
  // Stored with an empty function name and indent 0, so a search by a function's name cannot hit a
  // line that came this way.
  int LogNoFunc(int level, int module, const char* fmt, ...) override {
    va_list args;
    va_start(args, fmt);
    LogV(level, module, 0, "", fmt, args);
    va_end(args);
    return 0;
  }
  int LogText(const char*) override { return 0; }
  bool IsEnabled(int, int) override { return false; }
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override {
    // vsnprintf ends the text within the buffer, so a line longer than 2047 characters is recorded
    // cut short.
    char buf[2048];
    std::vsnprintf(buf, sizeof(buf), fmt, args);
    // A null function name becomes an empty one, since a std::string must not be built from null.
    lines.push_back({level, module, indent, func ? func : "", buf});
    return 0;
  }
  // Searches every line recorded so far, not just the last, and needs the exact text with its
  // newlines, error level and module 5.
  bool Has(const std::string& func, const std::string& text) const {
    for (const SLine& l : lines)
      if (l.func == func && l.text == text && l.level == NmDbg::kDbgLvl_Err && l.module == 5)
        return true;
    return false;
  }
  std::vector<SLine> lines;
};

}  // namespace

// The library's global sink points at this local object, so it has to be detached before the test
// ends.
TEST(CwLog, LinesThroughTheLibrarySink) {
  CRecordLog log;
  ASSERT_EQ(NiDll::NiNorvelDll::InitDll(&log), 0);
  EXPECT_TRUE(NiDll::NiNorvelDll::IsDllInitialised());
  EXPECT_EQ(NmDbg::g_pDbgLog, &log);

  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> m(NmMtrlIfoV3::CreateDilgMgr(1));
  // Nothing was loaded into the manager, so index 5 is out of range and the line reports a maximum
  // and a count of 0.
  m->iGetDilgEndMs(5);
  EXPECT_TRUE(log.Has("NmMtrlIfoV3::CDilgMgrLrn::jGetDilgEndMs",
                      "Dilg indx out of range 5 max(0) or not loaded (0)!\n"));
  // Looks at the newest line, so it must come before any other call that logs.
  EXPECT_EQ(log.lines.back().indent, 1);

  NmCwFileV3::CDilgInfoPriv priv;
  // One entry makes 0 the only valid index; 3 lies past it.
  priv.aInitDilgs(1);
  priv.aGetDilgName(3);
  EXPECT_TRUE(log.Has("NmCwFileV3::CDilgInfoPriv::aGetDilgName",
                      "Dilg indx out of range 3, or not loaded!\n"));
  NmCwFileV3::CDilgInfoNatv natv;
  natv.aGetDilgBeginMs(2);
  EXPECT_TRUE(log.Has("NmCwFileV3::CDilgInfoNatv::aGetDilgBeginMs", "Dilg indx out of range 2!\n"));

  NmMtrlIfoV3::CEvtIfo evt;
  NmCwFileV3::CPrgpInfo prgp;
  evt.aSetLinks(m.get(), &prgp);
  evt.aRebuild();
  EXPECT_TRUE(log.Has("NmMtrlEvt::CEvtBase::oRebuildPrgpDilgInfo", "PrgpCount should not be zero!\n"));

  CwTest::CTempDir dir;
  // Well-formed XML whose format fingerprint is not the one a target file needs, so the load gets
  // as far as the header check and fails there.
  CwTest::WriteBytes(dir.File("x.mt1"),
                     "<?xml version=\"1.0\" ?>\n<Tellimor><MainHdr><FileFmtFP>Tellimor.History"
                     "</FileFmtFP><Hash /><CID /></MainHdr></Tellimor>\n");
  NmCwFileV3::CCwIfoTrgt trgt;
  EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(dir.WFile("x.mt1")), kCwErr_TrgtFormat);
  EXPECT_TRUE(log.Has("NmCwFileV3::SFileMainHdr::aLoadFromXmlElem", "file fmt finger print error\n\n"));
  EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(dir.WFile("none.mt1")), kCwErr_TrgtNotExist);
  EXPECT_TRUE(log.Has("NmCwFileV3::CCwIfoTrgt::aLoadFromMtrlTrgtFile",
                      "file " + dir.File("none.mt1") + " not exist!\n"));

  // Uninitialising changes nothing: the sink stays stored.
  ASSERT_EQ(NiDll::NiNorvelDll::UninitDll(), 0);
  // The pointer outlives UninitDll, which is why the null sink is set next.
  EXPECT_NE(NmDbg::g_pDbgLog, nullptr);
  NiDll::NiNorvelDll::InitDll(nullptr);
  const size_t count = log.lines.size();
  // The same call logged a line at the start; with no sink the count must stand still.
  m->iGetDilgEndMs(5);
  EXPECT_EQ(log.lines.size(), count);
}

TEST(CwLog, ExtensionsOfTheFileSet) {
  NiCwIfo::NiV3::ICwFmtGlbl* fmt = NiiNorvel::GetCwFmtGlbl();
  EXPECT_EQ(std::wstring(fmt->iGetTrgtExtn()), L"mt1");
  EXPECT_EQ(std::wstring(fmt->iGetNatvExtn()), L"mn1");
  EXPECT_EQ(std::wstring(fmt->iGetPrivExtn()), L"mh1");
  EXPECT_EQ(fmt, NiiNorvel::GetCwFmtGlbl());
}
