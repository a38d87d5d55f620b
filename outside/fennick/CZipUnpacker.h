// Reads a zip archive through libarchive: its list of entries, and entries written below a folder.
// No entry is written outside the folder: names that are absolute or hold "..", and links, are
// refused, and no existing link on the way is followed.
#pragma once

#include <string>
#include <vector>

#include "outside/Fennick.h"

struct archive;

namespace NmFennick {

class CZipUnpacker : public NiDll::NiFennick::IUnpacker {
 public:
  CZipUnpacker() = default;
  ~CZipUnpacker() override = default;

  int iOpen(const char* archivePath) override;
  int iGetCount() override;
  const char* iGetName(int index) override;
  long long iGetSize(int index) override;
  int iExtract(int index, const char* folder) override;
  // Every name is checked before anything is written; a name twice is refused. A run writes no
  // entry beyond its declared size and no more than kMaxExtractBytes in all; one that fails
  // leaves nothing it wrote behind.
  int iExtractAll(const char* folder) override;
  int iClose() override;

  static constexpr unsigned long long kMaxExtractBytes = 1ull << 30;

 private:
  struct SEntry {
    std::string name;
    long long size;
    bool isDir;
    bool isFile;
  };
  // index < 0: every entry.
  int Extract(int index, const std::string& folder);
  struct SRun;
  int ExtractRun(int index, const std::string& folder, SRun* run);
  int WriteEntry(archive* a, const SEntry& e, const std::string& folder, SRun* run);
  int CheckEntry(const SEntry& e);

  bool m_bOpen = false;
  std::string m_Path;
  std::vector<SEntry> m_Entries;
};

}  // namespace NmFennick
