// Loads Audio.so from the program folder through its entry, as the program does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "outside/Audio.h"

namespace NmAudioTest {

using CRecordingLog = NmTest::CRecordingLog;

// The library's table (loaded and initialised once per process with the recording log, silent
// devices forced); null when it cannot be loaded.
const NiDll::NiAudioDll::SAudioIntf* AudioIntf();
CRecordingLog& AudioLog();

std::wstring Wide(const std::string& utf8);

// A folder of its own under the temporary directory, removed with the object.
class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Every 16-bit frame of the file as the decoder of that mode delivers it.
std::vector<int16_t> DecodeAll(const std::string& path, int mode, int* rate = nullptr,
                               int* channels = nullptr);

class AudioLib : public ::testing::Test {
 protected:
  void SetUp() override {
    A = AudioIntf();
    ASSERT_NE(A, nullptr) << "Audio.so did not load";
  }
  const NiDll::NiAudioDll::SAudioIntf* A = nullptr;
};

}  // namespace NmAudioTest
