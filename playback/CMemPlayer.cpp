/*
 * Plays PCM from a memory buffer: Open makes the buffer and the output, and Play rewinds the one,
 * resets the other and starts a thread that moves chunks across while the output has room. A short
 * read marks the end of the data, after which jIsPlaying follows the output until it runs dry.
 */
#include "playback/CMemPlayer.h"

#include <chrono>
#include <thread>

#include "base/CExpDataBuf.h"
#include "base/CWin32ThreadV2.h"
#include "outside/Audio.h"
#include "playback/ImitAudioFactory.h"

namespace NmPlaySound {

using NmUtils::NmDataBuf::CExpDataBufMem;

namespace {
const int kBlockBytes = 65536;
const int kPooledBlocks = 16;
const std::chrono::milliseconds kIdleSleep(10);
}  // namespace

CMemPlayer::CMemPlayer() : m_pThread(new NmUtils::NmThread::CWin32ThreadV2) {}

CMemPlayer::~CMemPlayer() {
  if (m_nState != kClosed) Close();
  m_pThread.reset();
}

int CMemPlayer::Open(int rate, int channels, int bits) {
  Close();
  m_pData.reset(new CExpDataBufMem(kBlockBytes, kPooledBlocks));
  NiDll::NiAudioDll::IAudioOut* out = NewAudioOut();
  if (!out) return -1;
  out->Init();
  const int r = out->Open(rate, channels, bits, 100, 100);
  if (r != 0) {
    out->Uninit();
    delete out;
    return r;
  }
  m_pOut = out;
  m_nState = kStopped;
  return 0;
}

void CMemPlayer::ClearData() {
  if (m_pData) m_pData->Clear();
}

int CMemPlayer::AppendData(const void* data, int bytes) {
  if (!m_pData || bytes <= 0) return 0;
  return m_pData->Write(data, bytes);
}

void CMemPlayer::Stop() {
  m_pThread->Stop();
  if (m_nState == kPlaying) m_nState = kStopped;
}

int CMemPlayer::jGetPlayPos() { return m_pOut ? m_pOut->GetPos() : 0; }

bool CMemPlayer::jIsPlaying() {
  if (m_nState != kPlaying) return false;
  // The end flag alone is too early, since the output may still be playing the last chunks.
  return !m_bEndOfData.load(std::memory_order_acquire) || m_pOut->IsBusy() != 0;
}

int CMemPlayer::Play() {
  if (m_nState == kClosed) return -1;
  // The old feeding thread must be gone before the output is reset and the buffer rewound under
  // it.
  Stop();
  m_pOut->Reset(0);
  m_pData->Rewind();
  m_nState = kPlaying;
  // Cleared before the thread starts; a flag left from the last run would make the loop sleep and
  // feed nothing.
  m_bEndOfData.store(false, std::memory_order_release);
  if (m_pThread->Start(&CMemPlayer::FeedThread, this) != 0) {
    m_nState = kStopped;
    return -1;
  }
  return 0;
}

void CMemPlayer::Close() {
  // aFeedLoop uses m_pOut and m_pData unchecked, so the thread ends before either is released.
  m_pThread->Stop();
  if (m_pOut) {
    m_pOut->Close();
    m_pOut->Uninit();
    delete m_pOut;
    m_pOut = nullptr;
  }
  m_pData.reset();
  m_nState = kClosed;
}

void CMemPlayer::FeedThread(void* self) { static_cast<CMemPlayer*>(self)->aFeedLoop(); }

void CMemPlayer::aFeedLoop() {
  if (m_Chunk.empty()) m_Chunk.resize(m_nChunkSize);
  while (!m_pThread->IsStopRequested()) {
    if (m_bEndOfData.load(std::memory_order_relaxed) || m_pOut->GetFreeBytes() < m_nChunkSize) {
      std::this_thread::sleep_for(kIdleSleep);
      continue;
    }
    const int n = m_pData->Read(m_Chunk.data(), m_nChunkSize);
    if (n > 0) m_pOut->Write(m_Chunk.data(), n);
    // With 3000 bytes the reads give 1152, 1152 and 696, and the third marks the end; 2304 bytes
    // need a third read of 0.
    if (n < m_nChunkSize) m_bEndOfData.store(true, std::memory_order_release);
  }
}

}  // namespace NmPlaySound
