// The program's implementations of the service objects handed to libraries. They hold no data:
// folders come from the folder getters, languages from the global option object.
#pragma once

#include "AppServices.h"

namespace NiDll {

namespace NiQuendel {
class CQuendelIAppDirs final : public NiStavik::IAppDirs {
 public:
  QString GetDllDir() override;
  QString GetImagesDir() override;
};
}  // namespace NiQuendel

namespace NiDict {
class CDictIAppDirs final : public IAppDirs {
 public:
  QString GetAppDir() override;
  QString GetDataDir() override;
};
}  // namespace NiDict

namespace NiNetwork {
class CNetworkIAppNetInterface final : public IAppNetInterface {
 public:
  QString GetUsrDir() override;
  QString GetNetTmpDir() override;
  QString GetDllDir() override;
  QString GetImagesDir() override;
  QString GetTrgtLang() override;
  QString GetTrgtLangProfcy() override;
  QString GetNatvLang() override;
};
}  // namespace NiNetwork

}  // namespace NiDll
