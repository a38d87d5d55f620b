/*
 * Decides which statements reach the debug log and hands those to the writer. Log and LogNoFunc
 * pack their arguments into a va_list and end in CDbgLogMainInternal::LogV, which checks the
 * module's threshold, adds its base indent and calls the writer; LogText goes to the writer
 * without a threshold. The module table is filled by the constructor and changed by ReadLevelFile,
 * with no lock around it, so the level file has to be read before other threads log.
 * CreateGlobalDbgLog publishes one log through g_pDbgLog, and DeleteGlobalDbgLog takes it back
 * before stopping it.
 */
#include "base/CDbgLogMain.h"

#include <cstring>
#include <new>
#include <string>

#include "base/CDbgInfo2File.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformLog.h"

namespace NmDbg {

namespace {

struct SModuleRow {
  const char* code;
  int baseIndent;
};

// Indexed by module id, so the rows must stay in the order of the ids. A missing row would leave a
// null code, which the constructor copies from.
const SModuleRow kModules[kDbgModCount] = {
    {"Unk", 0}, {"Log", 0}, {"Prf", 0}, {"CwI", 3}, {"Plr", 3}, {"Nrv", 3}, {"Aud", 4}, {"AuP", 4},
    {"AuO", 4}, {"Zml", 4}, {"Vnd", 4}, {"Sbr", 3}, {"VoS", 3}, {"DvR", 3}, {"Dic", 3}, {"Net", 3},
    {"Zip", 3}, {"Trn", 3}, {"Mai", 0}, {"Stv", 1}, {"CwC", 1}, {"Exp", 1}, {"Set", 1}, {"Opt", 1},
    {"LrD", 1}, {"Mdi", 1}, {"Cmp", 1}, {"Msc", 2}, {"Utl", 2}, {"Bas", 2},
};

// The position is the level number that ReadLevelFile stores and IsEnabled compares; kLevelCount
// must grow with the list.
const char* const kLevels[] = {"Dbg", "Vrb", "Ifo", "Wrn", "Err", "Ftl", "Pnc"};
const int kLevelCount = 7;
const int kDefaultLevel = kDbgLvl_Ifo;

bool ValidModule(int module) { return module >= 0 && module < kDbgModCount; }

}  // namespace

const char* DbgModuleCode(int module) { return ValidModule(module) ? kModules[module].code : ""; }

const char* DbgLevelCode(int level) { return level >= 0 && level < kLevelCount ? kLevels[level] : ""; }

// ---- CDbgLogMainInternal

CDbgLogMainInternal::CDbgLogMainInternal() : m_writer(new CDbgInfo2File()) {
  for (int i = 0; i < kDbgModCount; ++i) {
    SDbgModuleState& state = m_modules[i];
    state.id = i;
    state.level = kDefaultLevel;
    state.baseIndent = kModules[i].baseIndent;
    std::memset(state.code, 0, sizeof(state.code));
    // Three letters into a zeroed array of eight, so the code stays terminated.
    std::memcpy(state.code, kModules[i].code, 3);
  }
}

// Defined here because the header only declares CDbgInfo2File, and unique_ptr needs the complete
// type to destroy it.
CDbgLogMainInternal::~CDbgLogMainInternal() = default;

void CDbgLogMainInternal::ReadLevelFile(const char* cfgFile) {
  if (!cfgFile || !*cfgFile) return;
  // A FIFO or device at the name is not waited for.
  std::string bytes;
  if (NmPlatform::ReadLogLevelFile(cfgFile, NmPlatform::kMaxInputFileBytes, &bytes) != 0) return;
  // Lines as a 256-byte line buffer takes them: a longer line is read in pieces.
  char line[256];
  size_t at = 0;
  while (at < bytes.size()) {
    // Takes up to 255 bytes, the newline included. A line of 300 bytes gives pieces of 255 and 45,
    // and the second is parsed as if it were a line of its own.
    size_t n = 0;
    while (n < sizeof(line) - 1 && at + n < bytes.size()) {
      if (bytes[at + n++] == '\n') break;
    }
    std::memcpy(line, bytes.data() + at, n);
    line[n] = '\0';
    at += n;
    if (line[0] == '/' && line[1] == '/') continue;
    // Three letters of module, two characters that are not checked and three letters of level make
    // 8, the shortest usable line.
    if (std::strlen(line) < 8) continue;
    int module = -1;
    for (int i = 0; i < kDbgModCount; ++i) {
      if (std::strncmp(line, m_modules[i].code, 3) == 0) {
        module = i;
        break;
      }
    }
    if (module < 0) continue;
    for (int level = 0; level < kLevelCount; ++level) {
      // "Net: Wrn" has its level at offset 5 and sets Net to 3. An unknown level changes nothing,
      // and a later line for the same module overrides an earlier one.
      if (std::strncmp(line + 5, kLevels[level], 3) == 0) {
        m_modules[module].level = level;
        break;
      }
    }
  }
}

int CDbgLogMainInternal::Init(const char* logFile, const char* cfgFile) {
  // Before Start, so that the file's thresholds already hold when the writer begins to take lines.
  ReadLevelFile(cfgFile);
  m_writer->Start(logFile);
  return 0;
}

int CDbgLogMainInternal::Open(const char* logFile) {
  m_writer->Start(logFile);
  return 0;
}

int CDbgLogMainInternal::Stop() {
  m_writer->Stop();
  return 0;
}

bool CDbgLogMainInternal::IsEnabled(int level, int module) const {
  // The module is checked first because it indexes the table; an unknown one is never enabled.
  // With a threshold of 3, levels 3 and above pass.
  return ValidModule(module) && level >= m_modules[module].level;
}

int CDbgLogMainInternal::LogV(int level, int module, int indent, const char* func, const char* fmt,
                              va_list args) {
  // This test also guards the table access below. -1 tells the caller that the statement was
  // filtered out.
  if (!IsEnabled(level, module)) return -1;
  return m_writer->LogLine(level, m_modules[module].baseIndent + indent, func, fmt, args);
}

// Text of 4000 bytes goes out as lines of 1791, 1791 and 418. A failing piece ends the loop with
// -1, while the pieces before it stay logged; null or empty text gives 0.
int CDbgLogMainInternal::LogText(const char* text) {
  if (!text) return 0;
  size_t left = std::strlen(text);
  while (left > 0) {
    // Pieces of at most kDbgTextMaxLenRaw bytes, each a line of its own.
    const size_t n = left < kDbgTextMaxLenRaw ? left : static_cast<size_t>(kDbgTextMaxLenRaw);
    if (m_writer->LogRaw(text, n) != 0) return -1;
    text += n;
    left -= n;
  }
  return 0;
}

// ---- CDbgLogMain

CDbgLogMain::CDbgLogMain() : m_internal(new CDbgLogMainInternal()) {}

CDbgLogMain::~CDbgLogMain() = default;

int CDbgLogMain::Init(const char* logFile, const char* cfgFile) { return m_internal->Init(logFile, cfgFile); }

int CDbgLogMain::Open(const char* logFile) { return m_internal->Open(logFile); }

int CDbgLogMain::Stop() { return m_internal->Stop(); }

int CDbgLogMain::Log(int level, int module, int indent, const char* func, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int result = m_internal->LogV(level, module, indent, func, fmt, args);
  va_end(args);
  return result;
}

int CDbgLogMain::LogNoFunc(int level, int module, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // No method name and no indent of its own; the module's base indent still applies.
  const int result = m_internal->LogV(level, module, 0, nullptr, fmt, args);
  va_end(args);
  return result;
}

int CDbgLogMain::LogText(const char* text) { return m_internal->LogText(text); }

bool CDbgLogMain::IsEnabled(int level, int module) { return m_internal->IsEnabled(level, module); }

int CDbgLogMain::LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) {
  return m_internal->LogV(level, module, indent, func, fmt, args);
}

// ---- the global log

IDbgLog* CreateGlobalDbgLog() {
  if (IDbgLog* existing = CurrentDbgLog()) return existing;
  CDbgLogMain* log = nullptr;
  // Building the log allocates the writer too; a failure becomes a null result instead of an
  // exception in the caller.
  try {
    log = new CDbgLogMain();
  } catch (...) {
    return nullptr;
  }
  IDbgLog* expected = nullptr;
  if (!g_pDbgLog.compare_exchange_strong(expected, log, std::memory_order_acq_rel)) {
    delete log;  // another thread made one first
    // The failed exchange has stored the winner's pointer in expected.
    return expected;
  }
  return log;
}

void DeleteGlobalDbgLog() {
  // First no new statement finds the log, then the writer ends, then the log goes. Threads that
  // may be inside a statement now must have been stopped by the caller.
  IDbgLog* log = g_pDbgLog.exchange(nullptr, std::memory_order_acq_rel);
  // The exchange hands the pointer to one caller, so a second call finds null and cannot delete
  // twice.
  if (!log) return;
  log->Stop();
  delete log;
}

}  // namespace NmDbg
