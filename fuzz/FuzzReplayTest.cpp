// Replays the kept inputs of a fuzz target (its seed corpus and the crashers found so far)
// through the target's entry, so that every build runs them, sanitized or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> InputFolders() {
  std::vector<std::string> out;
  const std::string all = TELLIMOR_FUZZ_INPUTS;
  size_t b = 0;
  while (b <= all.size()) {
    const size_t e = std::min(all.find('|', b), all.size());
    if (e > b) out.push_back(all.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

}  // namespace

TEST(FuzzReplay, KeptInputsRunClean) {
  const std::vector<std::string> folders = InputFolders();
  ASSERT_FALSE(folders.empty());
  for (const std::string& folder : folders) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // the first folder is the seed corpus; a target may have no crasher yet
    if (&folder == &folders.front()) {
      EXPECT_FALSE(files.empty()) << folder << " holds no input";
    }
    for (const auto& file : files) {
      SCOPED_TRACE(file.string());
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // an exact heap copy: a read past the input is a read past the allocation
      std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
      std::copy(bytes.begin(), bytes.end(), exact.get());
      EXPECT_EQ(0, LLVMFuzzerTestOneInput(exact.get(), bytes.size()));
    }
  }
}
