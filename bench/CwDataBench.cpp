// Load and save of a courseware of 5,000 dialogues with native lines and history, against
// TinyXML alone parsing and printing the same three files.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <tinyxml.h>

#include <fcntl.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "bench/LargeCwFixture.h"
#include "cwdata/norvel/CICwIfo.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRandom.h"
#include "platform/PlatformText.h"
#include "platform/SaveLock.h"

namespace {

// While set, fsync returns at once: the saves below without it measure the work, not the disk.
std::atomic<bool> g_skipFsync{false};

class CSkipFsync {
 public:
  CSkipFsync() { g_skipFsync = true; }
  ~CSkipFsync() { g_skipFsync = false; }
};

}  // namespace

extern "C" int fsync(int fd) {
  if (g_skipFsync) return 0;
  using FFsync = int (*)(int);
  static const FFsync real = reinterpret_cast<FFsync>(dlsym(RTLD_NEXT, "fsync"));
  return real ? real(fd) : 0;
}

namespace {

const int kDilgs = NmBench::kLargeCwDilgs;

// The generated courseware, written once per run into a temporary folder.
class CBenchCourseware {
 public:
  explicit CBenchCourseware(bool natvNamesListed = true, int dilgs = kDilgs) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cwbench-XXXXXX").string();
    if (!mkdtemp(&tmpl[0])) std::abort();
    m_Dir = tmpl;
    m_Base = m_Dir + "/film";
    if (!NmBench::WriteLargeCourseware(m_Base, dilgs, natvNamesListed)) std::abort();
  }
  ~CBenchCourseware() {
    std::error_code ec;
    std::filesystem::remove_all(m_Dir, ec);
  }
  std::wstring W(const char* extn) const { return NmPlatform::Utf8ToWide(m_Base + extn); }
  std::string Path(const char* extn) const { return m_Base + extn; }
  std::wstring Base() const { return NmPlatform::Utf8ToWide(m_Base); }
  const std::string& Dir() const { return m_Dir; }

 private:
  std::string m_Dir;
  std::string m_Base;
};

CBenchCourseware& Cw() {
  static CBenchCourseware cw;
  return cw;
}

// The same courseware with a native script that lists none of the target's dialogues.
CBenchCourseware& CwNatvUnlisted() {
  static CBenchCourseware cw(false);
  return cw;
}

const char* const kExtns[3] = {".mt1", ".mn1", ".mh1"};

int64_t FileBytes(CBenchCourseware& cw = Cw()) {
  int64_t n = 0;
  for (const char* e : kExtns) n += static_cast<int64_t>(std::filesystem::file_size(cw.Path(e)));
  return n;
}

// The three file objects read their files.
void BM_CwFilesLoad(benchmark::State& state) {
  CBenchCourseware& cw = Cw();
  for (auto _ : state) {
    NmCwFileV3::CCwIfoTrgt trgt;
    NmCwFileV3::CCwIfoNatv natv;
    NmCwFileV3::CCwIfoPriv priv;
    if (trgt.aLoadFromMtrlTrgtFile(cw.W(".mt1")) || natv.aLoadFromCwNatvFile(cw.W(".mn1")) ||
        priv.aLoadFromCwHistFile(cw.W(".mh1")))
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(trgt.aGetDilgs().aGetDilgCount());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_CwFilesLoad)->Unit(benchmark::kMillisecond);

// A whole courseware loaded for study (mode 1: the three files, the matchers, the learning view,
// the timeline) or for editing (mode 2: the scripts and the editing matchers).
void CwLoad(benchmark::State& state, CBenchCourseware& cw, int mode) {
  for (auto _ : state) {
    NiiNorvel::CICwIfo c;
    if (c.uLoadFromFiles(cw.Base(), mode) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(c.aGetDilgMgr()->iGetDilgCount());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(cw));
}
void BM_CwLoadForStudy(benchmark::State& state) { CwLoad(state, Cw(), kCwLoad_Lrn); }
BENCHMARK(BM_CwLoadForStudy)->Unit(benchmark::kMillisecond);
void BM_CwLoadForEdit(benchmark::State& state) { CwLoad(state, Cw(), kCwLoad_Modi); }
BENCHMARK(BM_CwLoadForEdit)->Unit(benchmark::kMillisecond);

// Learning and editing load of the courseware whose native lines pair with no dialogue by name:
// the learning load pairs them by time instead.
void BM_CwLoadForStudyNatvUnlisted(benchmark::State& state) {
  CwLoad(state, CwNatvUnlisted(), kCwLoad_Lrn);
}
BENCHMARK(BM_CwLoadForStudyNatvUnlisted)->Unit(benchmark::kMillisecond);
void BM_CwLoadForEditNatvUnlisted(benchmark::State& state) {
  CwLoad(state, CwNatvUnlisted(), kCwLoad_Modi);
}
BENCHMARK(BM_CwLoadForEditNatvUnlisted)->Unit(benchmark::kMillisecond);

// The courseware of state.range(0) dialogues (5,000 or 50,000).
CBenchCourseware& CwOf(int dilgs) {
  if (dilgs == kDilgs) return Cw();
  static CBenchCourseware cw(true, dilgs);
  return cw;
}

// The save of a courseware open for study after a level changed, as at its close: the history
// alone is written (temporary file, fsync, rename). Merging: another opening saved a level of
// another dialogue before it (untimed), so each save reads that history and merges it in.
void CwSaveForStudy(benchmark::State& state, bool merging) {
  const int dilgs = static_cast<int>(state.range(0));
  CBenchCourseware& cw = CwOf(dilgs);
  NiiNorvel::CICwIfo c;
  NiiNorvel::CICwIfo other;
  if (c.uLoadFromFiles(cw.Base(), 1) != 0) return state.SkipWithError("load failed");
  if (merging && other.uLoadFromFiles(cw.Base(), 1) != 0) return state.SkipWithError("load failed");
  int n = 0;
  for (auto _ : state) {
    if (merging) {
      state.PauseTiming();
      other.aGetDilgMgr()->iSetDilgDiff(1, (n + dilgs / 2) % dilgs, static_cast<uint8_t>(1 + n % 4));
      const int r = other.iUpdateToFiles();
      state.ResumeTiming();
      if (r != 0) state.SkipWithError("save failed");
    }
    c.aGetDilgMgr()->iSetDilgDiff(2, n % dilgs, static_cast<uint8_t>(1 + n % 4));
    ++n;
    if (c.iUpdateToFiles() != 0) state.SkipWithError("save failed");
  }
}
void BM_CwSaveForStudy(benchmark::State& state) { CwSaveForStudy(state, false); }
BENCHMARK(BM_CwSaveForStudy)->Arg(kDilgs)->Arg(50000)->Unit(benchmark::kMillisecond);
void BM_CwSaveForStudyMerging(benchmark::State& state) { CwSaveForStudy(state, true); }
BENCHMARK(BM_CwSaveForStudyMerging)->Arg(kDilgs)->Arg(50000)->Unit(benchmark::kMillisecond);

// The history alone read, as a merging save reads the other's: the part of it no merge avoids.
void BM_CwHistLoad(benchmark::State& state) {
  CBenchCourseware& cw = CwOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    NmCwFileV3::CCwIfoPriv priv;
    if (priv.aLoadFromCwHistFile(cw.W(".mh1")) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(priv.aGetDilgs().aGetDilgCount());
  }
}
BENCHMARK(BM_CwHistLoad)->Arg(kDilgs)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state) {
  CBenchCourseware& cw = Cw();
  for (auto _ : state) {
    for (const char* e : kExtns) {
      TiXmlDocument doc;
      if (!doc.LoadFile(cw.Path(e).c_str())) state.SkipWithError("tinyxml load failed");
      benchmark::DoNotOptimize(doc.RootElement());
    }
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

// Forced writes of the three loaded file objects: printing, digest, temporary file, fsync, rename;
// asSet: as one set, as a courseware's save lands them: under its save lock, each written beside
// its target, then the journal, the renames and the folder's flush.
void CwFilesSave(benchmark::State& state, bool asSet) {
  CBenchCourseware& cw = Cw();
  NmCwFileV3::CCwIfoTrgt trgt;
  NmCwFileV3::CCwIfoNatv natv;
  NmCwFileV3::CCwIfoPriv priv;
  trgt.aLoadFromMtrlTrgtFile(cw.W(".mt1"));
  natv.aLoadFromCwNatvFile(cw.W(".mn1"));
  priv.aLoadFromCwHistFile(cw.W(".mh1"));
  for (auto _ : state) {
    std::unique_ptr<NmPlatform::CSaveLock> lock;
    std::unique_ptr<NmPlatform::CReplaceFileSet> files;
    if (asSet) {
      lock.reset(new NmPlatform::CSaveLock(cw.Path(".mt1")));
      files.reset(new NmPlatform::CReplaceFileSet(*lock));
    }
    if (trgt.aUpdateForced() || natv.aUpdateForced() || priv.aUpdateForced() || (files && !files->Commit()))
      state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}

void BM_CwFilesSaveAsSet(benchmark::State& state) { CwFilesSave(state, true); }
BENCHMARK(BM_CwFilesSaveAsSet)->Unit(benchmark::kMillisecond);

void BM_CwFilesSave(benchmark::State& state) { CwFilesSave(state, false); }
BENCHMARK(BM_CwFilesSave)->Unit(benchmark::kMillisecond);

void BM_CwFilesSaveNoFsync(benchmark::State& state) {
  CSkipFsync skip;
  CwFilesSave(state, false);
}
BENCHMARK(BM_CwFilesSaveNoFsync)->Unit(benchmark::kMillisecond);

// The bytes at target through the file layer's own calls, with no digest of them: temporary file,
// checked writes, fsync, rename.
bool SaveNoDigest(const std::string& target, const char* data, size_t size) {
  std::string tmp = target + ".tmpXXXXXX";
  const int fd = NmPlatform::FsMakeTemp(&tmp);
  if (fd < 0) return false;
  const bool ok = !NmPlatform::FsWriteAll(fd, data, size) && !NmPlatform::FsSync(fd);
  return !NmPlatform::FsClose(fd) && ok && !NmPlatform::FsRenameAt(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str());
}

// TinyXML's printer (one space, CR LF) over the same three documents, each written through the
// same replacing save as the courseware files: temporary file, checked writes, fsync, rename;
// digest: with the replacing save's digest of the bytes, else through the file layer's calls.
void TinyXmlSaveReplace(benchmark::State& state, bool digest = true) {
  CBenchCourseware& cw = Cw();
  TiXmlDocument docs[3];
  for (int i = 0; i < 3; ++i) docs[i].LoadFile(cw.Path(kExtns[i]).c_str());
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      TiXmlPrinter printer;
      printer.SetIndent(" ");
      printer.SetLineBreak("\r\n");
      docs[i].Accept(&printer);
      const std::string target = cw.Dir() + "/tinyxml" + kExtns[i];
      bool ok;
      if (digest) {
        NmPlatform::CReplaceFile out(target);
        out.Write(printer.CStr(), printer.Size());
        ok = out.Commit();
      } else {
        ok = SaveNoDigest(target, printer.CStr(), printer.Size());
      }
      if (!ok) state.SkipWithError("tinyxml save failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}

void BM_TinyXmlSaveReplace(benchmark::State& state) { TinyXmlSaveReplace(state); }
BENCHMARK(BM_TinyXmlSaveReplace)->Unit(benchmark::kMillisecond);

void BM_TinyXmlSaveReplaceNoFsync(benchmark::State& state) {
  CSkipFsync skip;
  TinyXmlSaveReplace(state);
}
BENCHMARK(BM_TinyXmlSaveReplaceNoFsync)->Unit(benchmark::kMillisecond);

void BM_TinyXmlSaveReplaceNoDigest(benchmark::State& state) { TinyXmlSaveReplace(state, false); }
BENCHMARK(BM_TinyXmlSaveReplaceNoDigest)->Unit(benchmark::kMillisecond);

// 64 MiB through the replacing save (its digest taken as it writes), against the same bytes
// written, flushed and hashed by OpenSSL's SHA-256 in the bench itself.
constexpr size_t kBigFile = size_t(64) << 20;
const std::vector<char>& BigBytes() {
  static const std::vector<char> bytes = [] {
    std::vector<char> b(kBigFile);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 2654435761u >> 13);
    return b;
  }();
  return bytes;
}

void BM_ReplaceFile64MiB(benchmark::State& state) {
  const std::vector<char>& bytes = BigBytes();
  const std::string target = Cw().Dir() + "/big.bin";
  for (auto _ : state) {
    NmPlatform::CReplaceFile out(target);
    for (size_t at = 0; at < bytes.size(); at += 1 << 16) out.Write(bytes.data() + at, 1 << 16);
    if (!out.Commit()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kBigFile));
}
BENCHMARK(BM_ReplaceFile64MiB)->Unit(benchmark::kMillisecond);

void BM_WriteSyncOpensslSha256_64MiB(benchmark::State& state) {
  const std::vector<char>& bytes = BigBytes();
  const std::string target = Cw().Dir() + "/big-openssl.bin";
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  for (auto _ : state) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    const int fd = NmPlatform::FsOpen(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && EVP_DigestInit_ex(md, EVP_sha256(), nullptr) == 1;
    for (size_t at = 0; ok && at < bytes.size(); at += 1 << 16)
      ok = NmPlatform::FsWriteAll(fd, bytes.data() + at, 1 << 16) == 0 &&
           EVP_DigestUpdate(md, bytes.data() + at, 1 << 16) == 1;
    ok = ok && NmPlatform::FsSync(fd) == 0 && EVP_DigestFinal_ex(md, digest, &len) == 1;
    if (fd >= 0 && NmPlatform::FsClose(fd)) ok = false;
    if (!ok) state.SkipWithError("write failed");
  }
  EVP_MD_CTX_free(md);
  state.SetBytesProcessed(state.iterations() * int64_t(kBigFile));
}
BENCHMARK(BM_WriteSyncOpensslSha256_64MiB)->Unit(benchmark::kMillisecond);

// TinyXML printing the same three documents, into memory and to files.
void BM_TinyXmlPrint(benchmark::State& state) {
  CBenchCourseware& cw = Cw();
  TiXmlDocument docs[3];
  for (int i = 0; i < 3; ++i) docs[i].LoadFile(cw.Path(kExtns[i]).c_str());
  for (auto _ : state) {
    for (TiXmlDocument& doc : docs) {
      TiXmlPrinter printer;
      printer.SetIndent(" ");
      doc.Accept(&printer);
      benchmark::DoNotOptimize(printer.Size());
    }
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_TinyXmlPrint)->Unit(benchmark::kMillisecond);

// TinyXML making a new tree of the same documents (a deep copy), printing it and freeing it:
// the work of a writer that builds its document first.
void BM_TinyXmlCopyAndPrint(benchmark::State& state) {
  CBenchCourseware& cw = Cw();
  TiXmlDocument docs[3];
  for (int i = 0; i < 3; ++i) docs[i].LoadFile(cw.Path(kExtns[i]).c_str());
  for (auto _ : state) {
    for (TiXmlDocument& doc : docs) {
      TiXmlDocument copy(doc);
      TiXmlPrinter printer;
      printer.SetIndent(" ");
      copy.Accept(&printer);
      benchmark::DoNotOptimize(printer.Size());
    }
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_TinyXmlCopyAndPrint)->Unit(benchmark::kMillisecond);

void BM_TinyXmlSaveFile(benchmark::State& state) {
  CBenchCourseware& cw = Cw();
  TiXmlDocument docs[3];
  for (int i = 0; i < 3; ++i) docs[i].LoadFile(cw.Path(kExtns[i]).c_str());
  const std::string out = cw.Dir() + "/tinyxml.out";
  for (auto _ : state) {
    for (TiXmlDocument& doc : docs)
      if (!doc.SaveFile(out.c_str())) state.SkipWithError("tinyxml save failed");
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_TinyXmlSaveFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
