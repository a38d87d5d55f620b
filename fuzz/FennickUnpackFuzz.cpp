// Feeds arbitrary bytes to the zip unpacker as an archive file: lists it and extracts every entry
// into a fresh folder, which must then hold everything that was written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "outside/fennick/CZipUnpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path base = fs::temp_directory_path() / ("fennick_fuzz_" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "out");
  const fs::path zip = base / "in.zip";
  if (FILE* f = std::fopen(zip.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  NmFennick::CZipUnpacker u;
  if (u.iOpen(zip.c_str()) == 0) {
    volatile long long sink = 0;
    for (int i = 0; i < u.iGetCount(); ++i) sink = sink + u.iGetSize(i) + (u.iGetName(i) ? 1 : 0);
    u.iExtractAll((base / "out").c_str());
  }
  // nothing lands beside the folder
  for (const auto& e : fs::directory_iterator(base))
    if (e.path() != zip && e.path() != base / "out") std::abort();
  fs::remove_all(base);
  return 0;
}
