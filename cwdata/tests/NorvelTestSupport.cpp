/*
 * Loads the courseware library as a shared object and drives it through the table of entry points
 * that its GetIntf returns. Table builds on LoadTable and adds one InitDll call; the helpers that
 * make, edit or read a courseware use its result unchecked, so a test has to rule out null first.
 * States are turned into plain text or small records so that a test can compare before and after
 * with one ==. Child processes hand their result back through the exit code alone.
 */
#include "NorvelTestSupport.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "platform/tests/ChildProcess.h"
#include "platform/tests/VictimFiles.h"

using namespace NiCwIfo::NiV3;

namespace NorvelTest {

const char* const kHash = "0123456789ABCDEF0123456789ABCDEF";

// The lambda runs on the first call only and its result is kept, null included, so a failed load
// is not tried again. The handle stays open because the table belongs to the library.
NiDll::NiNorvelDll::SNorvelIntf* LoadTable() {
  static NiDll::NiNorvelDll::SNorvelIntf* s_Table = [] {
    const std::string path = std::string(TELLIMOR_APP_DIR) + "/Norvel.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return static_cast<NiDll::NiNorvelDll::SNorvelIntf*>(nullptr);
    auto get = reinterpret_cast<NiDll::NiNorvelDll::PfnGetIntf>(dlsym(lib, "GetIntf"));
    return get ? get() : nullptr;
  }();
  return s_Table;
}

// Both functions give the same pointer, so the first call here also initialises the table that
// LoadTable callers hold. Later calls do not reset the log: a test that installs its own must put
// null back itself.
NiDll::NiNorvelDll::SNorvelIntf* Table() {
  static NiDll::NiNorvelDll::SNorvelIntf* s_Table = [] {
    NiDll::NiNorvelDll::SNorvelIntf* t = LoadTable();
    if (t) t->InitDll(nullptr);
    return t;
  }();
  return s_Table;
}

// Each byte becomes one wide character with no UTF-8 decoding, which suits ASCII paths such as
// those of STempDir.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A file that cannot be opened gives an empty string, just like an empty file; SFileState
// therefore keeps a separate exists flag.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An existing file is truncated and refilled, so it keeps its inode. The temporary stream closes
// at the end of the statement, so the bytes are written out before the return.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order.
  std::sort(out.begin(), out.end());
  return out;
}

pid_t Fork(int alarmS, const std::function<int()>& body) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) std::fprintf(stderr, "%s\n", why.c_str());
  // The parent leaves here with the child's pid, and so does a failed fork with its negative
  // value, which ExitCode turns into -1.
  if (pid != 0) return pid;
  if (alarmS > 0) alarm(static_cast<unsigned>(alarmS));
  // Leaving with _exit keeps the child from running the parent's exit handlers or flushing its
  // copied stdio buffers. The parent sees only the low 8 bits: 256 would arrive as 0.
  _exit(body());
}

int ExitCode(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  std::string why;
  if (!NmTestChild::WaitChild(pid, &status, 300, "child " + std::to_string(pid), &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<NiCwIfo::NiV3::ICwModiFmt_CwHash> Repair() {
  std::unique_ptr<NiCwIfo::NiV3::ICwModiFmt> fmt(Table()->NewCwModiFmt());
  return std::unique_ptr<NiCwIfo::NiV3::ICwModiFmt_CwHash>(fmt->createIntfCwHash());
}

int EditAndSave(const std::string& base, const char* text) {
  std::unique_ptr<NiCwIfo::NiV3::ICwIfo> cw(Table()->NewCwIfo());
  // 101 marks a failed load, to tell it from a failed write; it also fits in an exit code.
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi) != 0) return 101;
  cw->getIntfModi()->iSetDilgTrgtTxt(0, text);
  cw->getIntfModi()->iSetDilgNatvTxt(0, text);
  return cw->iUpdateToFiles();
}

std::pair<std::string, std::string> ReadTexts(const std::string& base) {
  std::unique_ptr<NiCwIfo::NiV3::ICwGet> get(Table()->NewCwGet());
  if (get->iLoadFromDirBaseName(W(base).c_str()) != 0 || !get->iGetNatvExist()) return {"?", "?"};
  return {get->getIntfTrgtGet()->iGetDilgOrigTxt(0), get->getIntfNatvGet()->iGetDilgTranTxt(0)};
}

int LearnAndSave(const std::string& base) {
  std::unique_ptr<NiCwIfo::NiV3::ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 101;
  cw->getIntfTrgt()->iSetCwNm("renamed");
  cw->getIntfPriv()->iSetLrnPos(0, 2);
  return cw->iUpdateToFiles();
}

std::pair<std::string, std::string> ReadLearned(const std::string& base) {
  std::unique_ptr<NiCwIfo::NiV3::ICwGet> get(Table()->NewCwGet());
  if (get->iLoadFromDirBaseName(W(base).c_str()) != 0 || !get->iGetPrivExist()) return {"?", "?"};
  int pos = -1;
  get->getIntfPrivGet()->iGetLrnPos(0, &pos);
  return {get->getIntfTrgtGet()->iGetCwNm(), std::to_string(pos)};
}

std::string FolderState(const std::string& folder) {
  std::map<std::string, NmTestVictims::SEntryState> all;
  NmTestVictims::Snapshot(folder, "", &all);
  std::string out;
  // The map's key order makes the text independent of the order in which the folder is read. The
  // inode shows a file replaced by one with equal bytes. std::hash is only sure to repeat within
  // one run, so these texts are not for storing.
  for (const auto& e : all)
    out += e.first + " " + std::to_string(e.second.ino) + " " + std::to_string(e.second.mode) + " " +
           std::to_string(e.second.size) + " " + std::to_string(std::hash<std::string>()(e.second.bytes)) + "\n";
  return out;
}

STempDir::STempDir() {
  // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
  char tmpl[] = "/tmp/norvel-edit-XXXXXX";
  path = mkdtemp(tmpl);
  mkdir((path + "/T").c_str(), 0755);
}

STempDir::~STempDir() { std::system(("rm -rf '" + path + "'").c_str()); }

bool MakeCw(const std::string& base, bool natv, bool priv, const char* hash) {
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(W(base).c_str(), 1, 3, "ogg", 10000) != 0) return false;
  t->iSetHash(hash);
  t->iSetLang("en");
  for (int i = 0; i < 3; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, ("target " + std::to_string(i)).c_str());
  }
  if (t->iUpdateTrgtFile() != 0) return false;
  if (natv) {
    ICwCreateNatv* n = cr->getIntfNatvCreate();
    if (n->iCreateNatvFile(W(base).c_str(), 3) != 0) return false;
    n->iSetHash(hash);
    n->iSetLang("de");
    for (int i = 0; i < 3; ++i) {
      // Both lines share the dialogue's name, while the times of dialogue 1 differ: the native one
      // begins at 1100 + 2000 = 3100, the target at 3000.
      n->iSetDilgName(i, t->iGetDilgName(i));
      n->iSetDilgBeginMs(i, (i == 1 ? 1100 : 1000) + 2000 * i);
      n->iSetDilgEndMs(i, (i == 1 ? 1900 : 2000) + 2000 * i);
      n->iSetDilgTranTxt(i, ("native " + std::to_string(i)).c_str());
    }
    if (n->iUpdateNatvFile() != 0) return false;
  }
  if (priv) {
    ICwCreatePriv* p = cr->getIntfPrivCreate();
    if (p->iCreatePrivFile(W(base).c_str(), 3) != 0) return false;
    p->iSetHash(hash);
    if (p->iUpdatePrivFile() != 0) return false;
  }
  return true;
}

// Modification counters are not part of the text, so a test that cares about them has to look into
// the written file as well.
std::string CwSnapshot(ICwIfo* cw) {
  std::ostringstream s;
  ICwIfoDilg* d = cw->getIntfDilg();
  s << "dilgs " << d->iGetDilgCount() << "\n";
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    int kind = -1, t = -1, n = -1;
    d->iGetDilgMergInfo(i, &kind, &t, &n);
    s << i << ": " << d->iGetDilgBeginMs(i) << "-" << d->iGetDilgEndMs(i) << " k" << kind << " t"
      << t << " n" << n << " [" << d->iGetDilgTrgtTxt(i) << "|" << d->iGetDilgNatvTxt(i) << "] "
      << d->iGetDilgTrgtName(i) << "/" << d->iGetDilgNatvName(i) << " role " << d->iGetDilgRole(i)
      << " vs " << d->iGetDilgTrgtVobSubExist(i) << d->iGetDilgNatvVobSubExist(i);
    if (n >= 0) s << " natv " << d->iGetDilgNatvBeginMs(i) << "-" << d->iGetDilgNatvEndMs(i);
    s << "\n";
  }
  ICwIfoPrgp* p = cw->getIntfPrgp();
  s << "prgps " << p->iGetPrgpCount() << "\n";
  for (int i = 0; i < p->iGetPrgpCount(); ++i) {
    int first = -1, last = -1, end = -1;
    p->iGetPrgpDilgRange(i, &first, &last);
    p->iGetPrgpEndMs(i, &end);
    s << "p" << i << ": " << first << ".." << last << " end " << end << "\n";
  }
  return s.str();
}

SFileState::SFileState(const std::string& p) {
  exists = stat(p.c_str(), &st) == 0;
  if (exists) bytes = ReadBytes(p);
}

// Two absent files are equal. The modification time, down to nanoseconds, shows a rewrite with the
// same bytes; the access time is left out because reading may change it.
bool SFileState::operator==(const SFileState& o) const {
  if (exists != o.exists) return false;
  if (!exists) return true;
  return bytes == o.bytes && st.st_ino == o.st.st_ino && st.st_mode == o.st.st_mode &&
         st.st_mtim.tv_sec == o.st.st_mtim.tv_sec && st.st_mtim.tv_nsec == o.st.st_mtim.tv_nsec;
}

int RunAsNobody(const std::function<int()>& body) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -1;
  }
  if (pid == 0) {
    // Groups and group id go first, since after setuid the process no longer has the right to
    // change them. Exit code 100 means that this step failed.
    if (NmTestPriv::CanActAsAnotherUser() && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(100);
    _exit(body());
  }
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 120, "the step as nobody", &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CErrorLog::Log(int level, int module, int indent, const char* func, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  LogV(level, module, indent, func, fmt, args);
  va_end(args);
  return 0;
}

int CErrorLog::LogNoFunc(int level, int module, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  LogV(level, module, 0, "", fmt, args);
  va_end(args);
  return 0;
}

// Levels are compared for equality, so a log set to 4 drops a line of level 2. Texts over 2047
// characters are cut, and a trailing newline is kept.
int CErrorLog::LogV(int level, int module, int, const char* func, const char* fmt, va_list args) {
  char buf[2048];
  std::vsnprintf(buf, sizeof(buf), fmt, args);
  if (level != m_nLevel || (m_nModule >= 0 && module != m_nModule)) return 0;
  errors.push_back(m_bWithFunc ? std::string(func ? func : "") + "|" + buf : std::string(buf));
  return 0;
}

bool CErrorLog::Has(const std::string& text) const {
  for (const std::string& l : errors)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace NorvelTest
