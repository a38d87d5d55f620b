// Loads Audio.so from the program folder through its entry, as the program does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "include/IDbgLog.h"
#include "outside/Audio.h"

namespace NmAudioTest {

// A log sink that keeps its lines.
class CRecordingLog : public NmDbg::IDbgLog {
 public:
  struct SLine {
    int level;
    int module;
    std::string func;
    std::string text;
  };
  int AddRef() override { return 0; }
  int Release() override { return 0; }
  int Init(const char*, const char*) override { return 0; }
  int Open(const char*) override { return 0; }
  int Stop() override { return 0; }
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override;
  int LogNoFunc(int level, int module, const char* fmt, ...) override;
  int LogText(const char* text) override;
  bool IsEnabled(int, int) override { return true; }
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override;
  std::vector<SLine> Lines();

 private:
  std::mutex m_lock;
  std::vector<SLine> m_lines;
};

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
