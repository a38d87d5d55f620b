// Recording without a device: blocks of silence at real-time pace.
#pragma once

#include <cstdint>

#include "outside/Audio/IOutputDriver.h"

namespace NmAudio {

class CInputSilent : public IInputDriver {
 public:
  int Open(int rate, int channels, int bits, int blockBytes, int blockCount) override;
  void Close() override {}
  int Start() override;
  void Stop() override {}
  int ReadBlock(void* data, int timeoutMs) override;
  const char* Name() const override { return "null"; }

 private:
  int m_blockBytes = 0;
  int m_bits = 16;
  int64_t m_blockNs = 0;
  int64_t m_start = 0;
  int64_t m_delivered = 0;
};

}  // namespace NmAudio
