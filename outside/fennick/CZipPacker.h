// Writes a zip archive through libarchive into a temporary file beside the archive, which takes
// the archive's name only when every write and the close succeeded.
#pragma once

#include <set>
#include <string>

#include "outside/Fennick.h"

struct archive;

namespace NmFennick {

class CZipPacker : public NiDll::NiFennick::IPacker {
 public:
  CZipPacker() = default;
  ~CZipPacker() override;

  int iOpen(const char* archivePath) override;
  int iAddFile(const char* filePath, const char* entryName) override;
  int iClose() override;

 private:
  void Abandon();

  archive* m_pArchive = nullptr;
  int m_Fd = -1;
  std::string m_Path;
  std::string m_TempPath;
  bool m_bBroken = false;  // a write failed: the archive cannot be finished
  std::set<std::string> m_Names;
};

}  // namespace NmFennick
