#include <QByteArray>
#include <QResource>
#include <string>

#include "base/DbgGlobal.h"
#include "options/COption.h"
#include "options/IOption.h"
#include "options/json/JsonElements.h"
#include "options/mrv/MrvLog.h"
#include "options/mrv/OptionMgr.h"

// Q_INIT_RESOURCE must be used outside of any namespace.
static void InitOptionDefaultsResource() { Q_INIT_RESOURCE(options_defaults); }

namespace NmOption {

namespace {

// The built-in defaults; empty when the resource cannot be opened.
std::string ReadDefaultsText() {
  InitOptionDefaultsResource();
  // Read from the program's own resources, not from a file; CR LF reads as LF.
  const QResource resource(":/default_config.cfg");
  if (!resource.isValid()) return std::string();
  const QByteArray bytes = resource.uncompressedData();
  std::string text;
  text.reserve(static_cast<size_t>(bytes.size()));
  for (int i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text.push_back(bytes[i]);
  return text;
}

}  // namespace

int InitializeOption(const char* optionFile) {
  static const char kFunc[] = "NmOption::InitializeOption";
  try {
    if (!g_pOption) g_pOption = new CIOption;
    if (!mrv::log::GlobalSink) mrv::log::GlobalSink = new mrv::log::LogSink("mrv_log");
    const std::string defaults = ReadDefaultsText();
    mrv::COptionMgr* manager = new mrv::COptionMgr(optionFile ? optionFile : "", defaults);
    manager->aConfigUser();
    // A second start-up (tests) replaces the manager of the first.
    mrv::COptionMgr* previous = g_pOptionMgr;
    g_pOptionMgr = manager;
    delete previous;
    return 0;
  } catch (const mrv::Exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "%s\n", e.GetChainedMessage().c_str());
  } catch (const json::Exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "json::Exception: %s\n", e.what());
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "unexpected error!\n");
  }
  return -1;
}

int OptionFileReadError() { return g_pOptionMgr ? g_pOptionMgr->ReadError() : 0; }

std::string OptionFileKeptAsBad() { return g_pOptionMgr ? g_pOptionMgr->KeptBadCopy() : std::string(); }

}  // namespace NmOption
