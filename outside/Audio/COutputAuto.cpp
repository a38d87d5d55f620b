// The output chosen at run time: PulseAudio when the server answers, else the silent one.
#include <memory>

#include "base/DbgGlobal.h"
#include "outside/Audio/COutputPulse.h"
#include "outside/Audio/COutputSilent.h"

namespace NmAudio {

namespace {

// Keeps one driver in m_dev and hands calls on to it. Before a successful Open and after Close
// m_dev is null, and calls then answer 0 or do nothing.
class COutputAuto : public IOutputDriver {
 public:
  int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) override {
    const EnDriverChoice c = DriverChoice();
    // The old device goes before a new one is tried, so a failed Open leaves none behind.
    m_dev.reset();
    if (c != kDriverSilent) {
      std::unique_ptr<IOutputDriver> pulse(new COutputPulse);
      const int r = pulse->Open(rate, channels, bits, bufferMs, latencyMs);
      if (r == 0) {
        // Ownership moves only after success; a driver whose Open failed is destroyed with the
        // local pointer.
        m_dev = std::move(pulse);
        return 0;
      }
      // An explicit choice of PulseAudio gets its error code back; any other choice goes on to the
      // silent output.
      if (c == kDriverPulse)
        return r;
    }
    m_dev.reset(new COutputSilent);
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Aud, 1, "NmAudio::COutputAuto::Open",
           "silent output, %d Hz %d ch %d bits\n", rate, channels, bits);
    return m_dev->Open(rate, channels, bits, bufferMs, latencyMs);
  }
  void Close() override {
    if (m_dev)
      m_dev->Close();
    m_dev.reset();
  }
  int FreeBytes() override { return m_dev ? m_dev->FreeBytes() : 0; }
  int Write(const void* data, int bytes) override { return m_dev ? m_dev->Write(data, bytes) : 0; }
  int64_t WrittenFrames() override { return m_dev ? m_dev->WrittenFrames() : 0; }
  int64_t PlayedFrames() override { return m_dev ? m_dev->PlayedFrames() : 0; }
  void Flush() override {
    if (m_dev)
      m_dev->Flush();
  }
  void SetPaused(bool paused) override {
    if (m_dev)
      m_dev->SetPaused(paused);
  }
  const char* Name() const override { return m_dev ? m_dev->Name() : "none"; }

 private:
  std::unique_ptr<IOutputDriver> m_dev;
};

}  // namespace

IOutputDriver* NewOutputDriver() { return new COutputAuto; }

}  // namespace NmAudio
