/*
 * Records PCM from an input device and hands it block by block to a receiver. Open sets up the
 * driver, and Start starts it and creates a thread that reads a block, scales its volume and calls
 * the receiver. m_lock orders the control calls, while the thread itself works without it and is
 * steered through the atomic m_running.
 */
#include "outside/Audio/CAudioIn.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "base/DbgGlobal.h"
#include "outside/Audio/AudioUtil.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

CAudioIn::~CAudioIn() { Close(); }

int CAudioIn::Open(int /*device*/, int channels, int rate, int bits, int bufferBytes, int bufferCount) {
  // Close and the Stop inside it take m_lock, so they must run before it is taken here.
  Close();
  std::lock_guard<std::mutex> g(m_lock);
  // A block must hold at least one frame: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
  if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000 || (bits != 8 && bits != 16) ||
      bufferBytes < channels * bits / 8)
    return kAudioPlayerErr_Unsupported;
  m_dev.reset(NewInputDriver());
  const int r = m_dev->Open(rate, channels, bits, bufferBytes, bufferCount > 0 ? bufferCount : 3);
  if (r != 0) {
    m_dev.reset();
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioIn::Open", "no input: 0x%x\n", r);
    return r;
  }
  m_bits = bits;
  m_bufferBytes = bufferBytes;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioIn::Open",
         "%d Hz, %d ch, %d bits, %d-byte blocks, input %s\n", rate, channels, bits, bufferBytes,
         m_dev->Name());
  return 0;
}

int CAudioIn::Close() {
  Stop();
  std::lock_guard<std::mutex> g(m_lock);
  if (m_dev)
    m_dev->Close();
  m_dev.reset();
  return 0;
}

void CAudioIn::Run(NiDll::NiAudioIn::IReceiver* receiver) {
  std::vector<char> block(static_cast<size_t>(m_bufferBytes));
  while (m_running.load()) {
    const int n = m_dev->ReadBlock(block.data(), 50);
    // m_running stays true after a failed read, so a later Start still joins this ended thread
    // before creating another.
    if (n < 0)
      break;
    // Tested again because a stop may have come during the read; that block is then dropped.
    if (n > 0 && m_running.load()) {
      ApplyVolume(block.data(), n, m_bits, m_volume.load());
      // The same buffer takes the next block, so the receiver must copy what it wants to keep.
      receiver->OnReceive(block.data(), n);
    }
  }
}

void CAudioIn::Join() {
  if (!m_thread.joinable())
    return;
  if (m_thread.get_id() == std::this_thread::get_id()) {
    m_thread.detach();  // stopped from the receiver: the loop ends by itself
    return;
  }
  m_thread.join();
}

int CAudioIn::Start(NiDll::NiAudioIn::IReceiver* receiver) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev)
    return kAudioPlayerErr_NotOpened;
  if (!receiver)
    return kAudioPlayerErr_Unknown;
  if (m_running.exchange(false)) {
    Join();
    m_dev->Stop();
  }
  const int r = m_dev->Start();
  if (r != 0)
    return r;
  // Set before the thread exists, since Run leaves at once if it finds the flag false.
  m_running = true;
  try {
    m_thread = std::thread(&CAudioIn::Run, this, receiver);
  } catch (const std::exception&) {
    m_running = false;
    m_dev->Stop();
    return kAudioPlayerErr_Alloc;
  }
  return 0;
}

int CAudioIn::Stop() {
  // A thread cannot join itself, and another caller of Stop may hold m_lock while waiting for this
  // thread, so this path takes no lock.
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
    m_running = false;  // from the receiver: the loop ends after this block
    return 0;
  }
  std::lock_guard<std::mutex> g(m_lock);
  // Cleared before Join, which would otherwise wait on a loop that goes on.
  m_running = false;
  Join();
  if (m_dev)
    m_dev->Stop();
  return 0;
}

int CAudioIn::SetVolume(int volume) {
  m_volume = std::max(0, std::min(255, volume));
  return 0;
}

int CAudioIn::GetVolume(int* volume) {
  if (!volume)
    return kAudioPlayerErr_Unknown;
  *volume = m_volume.load();
  return 0;
}

}  // namespace NmAudio
