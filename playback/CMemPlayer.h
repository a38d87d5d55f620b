// Plays PCM held in memory through an audio output, fed by a thread of its own in 1152-byte
// chunks. The data may be appended on another thread while the player plays.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace NiDll {
namespace NiAudioDll {
class IAudioOut;
}
}  // namespace NiDll

namespace NmUtils {
namespace NmDataBuf {
class CExpDataBufMem;
}
namespace NmThread {
class CWin32ThreadV2;
}
}  // namespace NmUtils

namespace NmPlaySound {

class CMemPlayer {
 public:
  enum EnState { kClosed = 0, kStopped = 1, kPlaying = 2 };
  enum { kChunkBytes = 1152 };

  CMemPlayer();
  virtual ~CMemPlayer();
  CMemPlayer(const CMemPlayer&) = delete;
  CMemPlayer& operator=(const CMemPlayer&) = delete;

  // Releases an earlier output and data, makes new ones for this format: 0, -1 when no output can
  // be made, or the output's failing Open result (the player then stays closed).
  int Open(int rate, int channels, int bits);
  void ClearData();
  // Appends PCM to the data; any thread. The bytes taken.
  int AppendData(const void* data, int bytes);
  // Stops the feeding thread and waits for it; what the output holds already still plays.
  void Stop();
  // Milliseconds played since the last Play.
  int jGetPlayPos();
  // Playing, and either data is left or the output still plays what it was given.
  bool jIsPlaying();
  // From the start of the data; -1 when closed.
  int Play();
  void Close();

  int State() const { return m_nState; }
  NmUtils::NmDataBuf::CExpDataBufMem* Data() const { return m_pData.get(); }

 private:
  static void FeedThread(void* self);
  void aFeedLoop();

  std::unique_ptr<NmUtils::NmThread::CWin32ThreadV2> m_pThread;
  NiDll::NiAudioDll::IAudioOut* m_pOut = nullptr;
  std::unique_ptr<NmUtils::NmDataBuf::CExpDataBufMem> m_pData;
  int m_nChunkSize = kChunkBytes;
  std::vector<char> m_Chunk;  // made by the thread on its first run
  int m_nState = kClosed;
  std::atomic<bool> m_bEndOfData{false};
};

}  // namespace NmPlaySound
