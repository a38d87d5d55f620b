// Every option of the program in memory, by "Section/Member" key, filled from the built-in
// defaults and the user's option file and written back to that file on request.
#pragma once

#include <istream>
#include <mutex>
#include <set>
#include <string>

#include "options/json/JsonElements.h"
#include "options/mrv/OptionFile.h"
#include "options/mrv/OptionValue.h"

namespace mrv {

class COptionMgr {
 public:
  COptionMgr(std::string optionFile, std::string defaultsText);
  ~COptionMgr();
  COptionMgr(const COptionMgr&) = delete;
  COptionMgr& operator=(const COptionMgr&) = delete;

  // Merges the defaults, then the option file; reports its own failures, never throws. An
  // option file read whole that cannot be used whole is kept as "<file>.bad" before a save
  // replaces it; one that could not be read is left as it is (ReadError).
  void aConfigUser();
  // Reads one JSON text and merges it; merge errors pass to the caller. False when the text was
  // not read whole or a member was skipped.
  bool aLoadConfig(std::istream& in);
  // Throws OptionErrorNotFound for a missing key. The value stays owned by the manager.
  COptionValue* aGetOption(const std::string& key);
  // The value under the key, or null when there is none: a key that was never set is absent,
  // not a fault, and nothing is reported. The value stays owned by the manager.
  COptionValue* aFindOption(const std::string& key);
  // The value of any kind under the key, or a new empty one of the asked kind; null for a
  // kind code that is not one of the ten.
  COptionValue* aGetOrNewOption(const std::string& key, EnOptionValueType kind);
  // Writes every option to the option file; the old file stays when writing fails. After a
  // start that could not read the option file, writes nothing and throws io::IORead.
  void aFlush();
  static bool aPutOption(json::Object& target, const std::string& path, const json::UnknownElement& value);

  const OptionTable& Options() const { return m_Options; }
  const std::string& OptionFile() const { return m_sOptionFile; }
  // The error met reading the option file in aConfigUser (an error number, a short read as
  // EIO), or 0 when it was read, missing or damaged.
  int ReadError() const { return m_nReadError; }
  // The copy kept in aConfigUser of an option file that was read but could not be used whole
  // ("<file>.bad"), or empty when none was kept.
  const std::string& KeptBadCopy() const { return m_sKeptBadCopy; }

  // Held by every reader and writer of option values that may run beside another thread.
  std::recursive_mutex& Mutex() { return m_Mutex; }

  // A copy of the text that stays valid, unchanged, as long as the manager: option texts are
  // handed out by pointer to any thread, and a later set or the end of the reading thread must
  // not take them away. Equal texts share one copy, so the kept copies grow only with the
  // number of different texts ever read.
  const char* aKeepText(const std::string& text);

 private:
  OptionTable m_Options;
  std::string m_sOptionFile;
  std::string m_sDefaultsText;
  int m_nReadError = 0;
  std::string m_sKeptBadCopy;
  std::recursive_mutex m_Mutex;
  std::set<std::string> m_KeptTexts;  // under m_Mutex; nodes never move
};

}  // namespace mrv

// The program's one option manager.
extern mrv::COptionMgr* g_pOptionMgr;
