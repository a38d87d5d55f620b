#include "shell/AppServiceObjects.h"

#include "base/AppDirs.h"
#include "options/IOption.h"

namespace NiDll {

namespace NiQuendel {
QString CQuendelIAppDirs::GetDllDir() { return ::GetDllDir(); }
QString CQuendelIAppDirs::GetImagesDir() { return ::GetImagesDir(); }
}  // namespace NiQuendel

namespace NiDict {
QString CDictIAppDirs::GetAppDir() { return ::GetAppDir(); }
QString CDictIAppDirs::GetDataDir() { return ::GetAppDir(); }
}  // namespace NiDict

namespace NiNetwork {

namespace {

typedef int (NmOption::IOptionIntf::*LangGetter)(const char**);

// The text the option's language call gives; its status is not looked at. No option object
// (start-up failed) gives an empty text.
QString AskLang(LangGetter getter) {
  NmOption::IOptionIntf* intf = g_pOption ? g_pOption->GetOptionIntf() : nullptr;
  if (!intf) return QString();
  const char* text = nullptr;
  (intf->*getter)(&text);
  return text ? QString::fromLatin1(text) : QString();
}

}  // namespace

QString CNetworkIAppNetInterface::GetUsrDir() { return ::GetUsrDir(); }
QString CNetworkIAppNetInterface::GetNetTmpDir() { return ::GetNetTmpDir(); }
QString CNetworkIAppNetInterface::GetDllDir() { return ::GetDllDir(); }
QString CNetworkIAppNetInterface::GetImagesDir() { return ::GetImagesDir(); }
QString CNetworkIAppNetInterface::GetTrgtLang() { return AskLang(&NmOption::IOptionIntf::iGetTrgtLang); }
QString CNetworkIAppNetInterface::GetTrgtLangProfcy() {
  return AskLang(&NmOption::IOptionIntf::iGetTrgtLangProfcy);
}
QString CNetworkIAppNetInterface::GetNatvLang() { return AskLang(&NmOption::IOptionIntf::iGetNatvLang); }

}  // namespace NiNetwork

}  // namespace NiDll
