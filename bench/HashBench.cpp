// MD4 of a 256 MiB file: the file hash against `openssl dgst -provider legacy -md4`.
// The file is made in /tmp before the runs and removed after them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/CGetHash.h"
#include "base/Md4.h"
#include "platform/PlatformText.h"

extern char** environ;

namespace {

// 256 * 2^20 = 268,435,456 bytes. MakeFile writes whole 1 MiB chunks, so this has to stay a
// multiple of the chunk size for the reported throughput to be right.
constexpr size_t kFileSize = 256u << 20;
// Set as soon as the file exists, even if filling it fails later; main relies on this to know
// whether there is something to unlink.
std::string g_path;

bool MakeFile() {
  // mkstemp replaces the X's in place, so the template must be a writable array.
  char tmpl[] = "/tmp/tellimor_md4_bench_XXXXXX";
  const int fd = ::mkstemp(tmpl);
  if (fd < 0) return false;
  g_path = tmpl;
  std::vector<unsigned char> chunk(1u << 20);
  unsigned x = 12345;
  for (size_t done = 0; done < kFileSize; done += chunk.size()) {
    for (auto& b : chunk) {
      // A fixed seed and unsigned wrap-around give the same bytes in every run. The state carries
      // over from chunk to chunk, and each byte is bits 23 to 30 of x.
      x = x * 1103515245u + 12345u;
      b = static_cast<unsigned char>(x >> 23);
    }
    // A short write counts as a failure, so the file never ends up smaller than kFileSize
    // unnoticed.
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      ::close(fd);
      return false;
    }
  }
  return ::close(fd) == 0;
}

void BM_GetFileHash(benchmark::State& state) {
  NmUtils::NmHash::CGetHash hash;
  const std::wstring path = NmPlatform::Utf8ToWide(g_path);
  for (auto _ : state) {
    const char* text = hash.GetFileHash(path.c_str(), 0);
    // An empty text is taken as failure; otherwise the time of an unread file would be reported.
    if (!*text) {
      state.SkipWithError("hash failed");
      break;
    }
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}

// The same file through the openssl program, started from here with its output discarded.
void BM_OpensslDgstMd4(benchmark::State& state) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string a0 = "openssl", a1 = "dgst", a2 = "-provider", a3 = "legacy", a4 = "-md4";
  // posix_spawnp takes pointers to non-const char, hence the named strings instead of literals.
  char* argv[] = {&a0[0], &a1[0], &a2[0], &a3[0], &a4[0], &g_path[0], nullptr};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int status = 0;
    // The order matters: pid is used only after a successful spawn, and the exit code is read only
    // if the child exited normally.
    if (posix_spawnp(&pid, "openssl", &actions, nullptr, argv, environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("openssl dgst -provider legacy -md4 failed");
      break;
    }
    // The hashing happens in a child process, so its wall time is handed over by hand; it includes
    // starting the program and waiting for it. UseManualTime at the registration goes with this
    // call.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}

// The digest alone over memory, without reading a file.
void BM_Md4Memory(benchmark::State& state) {
  std::vector<unsigned char> data(64u << 20, 0x5A);
  unsigned char digest[NmUtils::NmHash::kMd4DigestSize];
  for (auto _ : state) {
    NmUtils::NmHash::Md4Digest(data.data(), data.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

}  // namespace

BENCHMARK(BM_GetFileHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OpensslDgstMd4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Md4Memory)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Checked before the file is made, so a mistyped option does not cost a 256 MiB write.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!MakeFile()) {
    std::fprintf(stderr, "cannot make the 256 MiB file in /tmp\n");
    if (!g_path.empty()) ::unlink(g_path.c_str());
    return 1;
  }
  // One unmeasured pass so that both sides read the file from the page cache.
  NmUtils::NmHash::CGetHash warm;
  // Printing the digest lets it be compared with openssl's, whose own output is discarded during
  // the runs.
  std::printf("file %s, MD4 %s\n", g_path.c_str(), warm.GetFileHash(NmPlatform::Utf8ToWide(g_path).c_str(), 0));
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ::unlink(g_path.c_str());
  return 0;
}
