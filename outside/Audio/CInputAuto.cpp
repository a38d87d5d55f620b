// The recording device chosen at run time: PulseAudio when the server answers, else silence.
#include <memory>

#include "base/DbgGlobal.h"
#include "outside/Audio/CInputPulse.h"
#include "outside/Audio/CInputSilent.h"

namespace NmAudio {

namespace {

// Holds the chosen driver in m_dev and passes the calls on to it. While m_dev is empty, before
// Open or after Close, Start and ReadBlock return -1, Close and Stop do nothing, and Name gives
// "none".
class CInputAuto : public IInputDriver {
 public:
  int Open(int rate, int channels, int bits, int blockBytes, int blockCount) override {
    const EnDriverChoice c = DriverChoice();
    m_dev.reset();
    if (c != kDriverSilent) {
      std::unique_ptr<IInputDriver> pulse(new CInputPulse);
      // The driver goes into m_dev only once it has opened; after a failure it is destroyed at the
      // end of this block, before the silent one is made.
      const int r = pulse->Open(rate, channels, bits, blockBytes, blockCount);
      if (r == 0) {
        m_dev = std::move(pulse);
        return 0;
      }
      // When PulseAudio was chosen explicitly its error goes to the caller; any other choice falls
      // through to silence.
      if (c == kDriverPulse)
        return r;
    }
    m_dev.reset(new CInputSilent);
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Aud, 1, "NmAudio::CInputAuto::Open",
           "silent input, %d Hz %d ch %d bits\n", rate, channels, bits);
    return m_dev->Open(rate, channels, bits, blockBytes, blockCount);
  }
  void Close() override {
    if (m_dev)
      m_dev->Close();
    m_dev.reset();
  }
  int Start() override { return m_dev ? m_dev->Start() : -1; }
  void Stop() override {
    if (m_dev)
      m_dev->Stop();
  }
  int ReadBlock(void* data, int timeoutMs) override { return m_dev ? m_dev->ReadBlock(data, timeoutMs) : -1; }
  const char* Name() const override { return m_dev ? m_dev->Name() : "none"; }

 private:
  std::unique_ptr<IInputDriver> m_dev;
};

}  // namespace

IInputDriver* NewInputDriver() { return new CInputAuto; }

}  // namespace NmAudio
