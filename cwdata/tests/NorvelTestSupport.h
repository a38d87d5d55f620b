// Helpers of the tests that use the courseware data library through its entry table only.
#pragma once

#include <sys/stat.h>

#include <string>

#include "NorvelIntf.h"

namespace NorvelTest {

// The table of the built library; null when it cannot be loaded.
NiDll::NiNorvelDll::SNorvelIntf* Table();

std::wstring W(const std::string& s);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A fresh folder <tmp>/norvel-*/T, removed with its content.
struct STempDir {
  STempDir();
  ~STempDir();
  std::string path;
};

extern const char* const kHash;

// Writes <base>.mt1 (3 dialogues 1000-2000, 3000-4000, 5000-6000 of 10 s "ogg" audio, texts
// "target i") and, when asked, a matching .mn1 (texts "native i"; dialogue 1 at 3100-3900)
// and an empty .mh1. Returns false when a step failed.
bool MakeCw(const std::string& base, bool natv, bool priv);

// Bytes, status and inode of one file, to see that nothing touched it.
struct SFileState {
  explicit SFileState(const std::string& path);
  bool operator==(const SFileState& o) const;
  std::string bytes;
  struct stat st {};
  bool exists = false;
};

}  // namespace NorvelTest
