// Service objects the program hands to libraries at initialisation: its folders and the
// learner's language options. Every operation returns a new string. The program owns the
// objects; a library never deletes them (the destructors are protected for that reason).
#pragma once

#include <QString>

namespace NiDll {

namespace NiStavik {
// Folders for the courseware manager library.
class IAppDirs {
 public:
  virtual QString GetDllDir() = 0;
  virtual QString GetImagesDir() = 0;

 protected:
  ~IAppDirs() = default;
};
}  // namespace NiStavik

namespace NiDict {
// Folders for the dictionary library.
class IAppDirs {
 public:
  virtual QString GetAppDir() = 0;
  virtual QString GetDataDir() = 0;

 protected:
  ~IAppDirs() = default;
};
}  // namespace NiDict

namespace NiNetwork {
// Folders and languages for the network library.
class IAppNetInterface {
 public:
  virtual QString GetUsrDir() = 0;
  virtual QString GetNetTmpDir() = 0;
  virtual QString GetDllDir() = 0;
  virtual QString GetImagesDir() = 0;
  // Two-letter codes; on the GUI thread the learner may be asked first while none is set.
  virtual QString GetTrgtLang() = 0;
  virtual QString GetTrgtLangProfcy() = 0;
  virtual QString GetNatvLang() = 0;

 protected:
  ~IAppNetInterface() = default;
};
}  // namespace NiNetwork

}  // namespace NiDll
