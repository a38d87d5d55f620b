// Helpers of the tests that use the courseware data library through its entry table only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "IDbgLog.h"
#include "platform/tests/Privileges.h"
#include "NorvelIntf.h"

namespace NorvelTest {

// The table of the built library, loaded once and not initialised; null when it cannot be loaded.
NiDll::NiNorvelDll::SNorvelIntf* LoadTable();
// The same table, handed a null log once; null when it cannot be loaded.
NiDll::NiNorvelDll::SNorvelIntf* Table();

std::wstring W(const std::string& s);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// The names of a folder's entries, sorted.
std::vector<std::string> Names(const std::string& folder);

// A child process running body, ended by an alarm after alarmS seconds (0: none); and its exit
// code once it ended, -1 when it did not end normally.
pid_t Fork(int alarmS, const std::function<int()>& body);
int ExitCode(pid_t pid);

// The hash repair of the format modifier.
std::unique_ptr<NiCwIfo::NiV3::ICwModiFmt_CwHash> Repair();

// Loads base for editing, sets the first target and native text to text and writes back.
int EditAndSave(const std::string& base, const char* text);
// The first target and native text as a fresh reader finds them; "?" for both when it cannot.
std::pair<std::string, std::string> ReadTexts(const std::string& base);
// Loads base for learning, renames the courseware and moves the learning position (mode 0 to 2),
// and writes back (the target script and the history).
int LearnAndSave(const std::string& base);
// The courseware's name and the learning position as a fresh reader finds them; "?" when it cannot.
std::pair<std::string, std::string> ReadLearned(const std::string& base);
// Every entry under folder (inode, mode, size, a hash of the bytes), as one comparable text.
std::string FolderState(const std::string& folder);

// A fresh folder <tmp>/norvel-*/T, removed with its content.
struct STempDir {
  STempDir();
  ~STempDir();
  std::string path;
};

extern const char* const kHash;

// Writes <base>.mt1 (3 dialogues 1000-2000, 3000-4000, 5000-6000 of 10 s "ogg" audio, texts
// "target i") and, when asked, a matching .mn1 (texts "native i"; dialogue 1 at 3100-3900)
// and an empty .mh1, all of the hash name hash. Returns false when a step failed.
bool MakeCw(const std::string& base, bool natv, bool priv, const char* hash = kHash);

// Everything an edit may touch of an open courseware (dialogues with both lines' names, times,
// texts, roles and pictures; paragraphs), as one comparable text.
std::string CwSnapshot(NiCwIfo::NiV3::ICwIfo* cw);

// Bytes, status and inode of one file, to see that nothing touched it.
struct SFileState {
  explicit SFileState(const std::string& path);
  bool operator==(const SFileState& o) const;
  std::string bytes;
  struct stat st {};
  bool exists = false;
};

// Runs body in a child process that gave up root for the user and group nobody (65534) where this
// process may act as another user (else as this user), and returns the child's exit code (body's
// result), or -1 when the child did not end normally.
int RunAsNobody(const std::function<int()>& body);

// A log handed to the library that keeps its lines of one level (errors, 4, unless told): of one
// module, or of every module when module < 0; withFunc puts "func|" before each text.
class CErrorLog : public NmDbg::IDbgLog {
 public:
  CErrorLog(int module, bool withFunc, int level = 4)
      : m_nModule(module), m_bWithFunc(withFunc), m_nLevel(level) {}
  int AddRef() override { return 0; }
  int Release() override { return 0; }
  int Init(const char*, const char*) override { return 0; }
  int Open(const char*) override { return 0; }
  int Stop() override { return 0; }
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override;
  int LogNoFunc(int level, int module, const char* fmt, ...) override;
  int LogText(const char*) override { return 0; }
  bool IsEnabled(int, int) override { return false; }
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override;
  bool Has(const std::string& text) const;
  std::vector<std::string> errors;

 private:
  int m_nModule;
  bool m_bWithFunc;
  int m_nLevel;
};

}  // namespace NorvelTest
