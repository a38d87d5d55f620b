// The export engines: one courseware rendered into an MP3 file (and an LRC file beside it) on a
// worker thread, polled by the export windows. The outputs are written to temporary files in the
// output folder; only when the export ends without error are both flushed and moved onto their
// names together, under a lock on the names, the folder flushed after.
#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CExpDataBuf.h"
#include "export/ExptPlayCtrl.h"
#include "export/ExptRules.h"
#include "export/Mp3Encoder.h"
#include "export/WriteLrc.h"

namespace NmPlatform {
class CReplaceFile;
class CSaveLock;
}
namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiCwIfo
namespace NiDll {
namespace NiAudioDll {
class IAudioDecoder;
}
namespace NiZemlin {
class IZemlin;
}
}  // namespace NiDll

namespace NmExptMp3 {
namespace NsEngine {

// Finishes or takes back what an export to outBase (".mp3", ".lrc") that was cut off left, as each
// start does first: 0, the error of the lock on the names, or -1 when it could not be settled.
int SettleUnfinishedExport(const std::string& outBase);
// The same without waiting for the lock: EWOULDBLOCK while another holds it (an export running).
int SettleUnfinishedExportNow(const std::string& outBase);
// The name that the lock and the journal of an export to mp3Path are made from: the MP3 file's
// own, or its first bytes where "<key>.journal.foreign-XXXXXX" would not fit in the folder.
std::string ExportKeyOf(const std::string& mp3Path);
// The key of the journal that an export to mp3Path writes before its temporary files, naming
// them: "<key>.run", the key cut shorter where that would not fit.
std::string RunKeyOf(const std::string& mp3Path);

enum EnWorkStts { kWork_Idle = 0, kWork_Running = 1, kWork_StopAsked = 2, kWork_Ended = 3 };

class IExptEngine {
 public:
  virtual double iGetProgress() = 0;
  virtual bool iIsExporting() = 0;
  virtual ~IExptEngine() {}
  // The message of the last failed start or write; empty when there is none.
  virtual std::wstring iGetErrText() = 0;
};

struct SExptCacheItem {
  std::string Text;
  int RptTms = 1;
  // Where its line goes when Data is written again: ms after the first of Data's bytes.
  int LrcAtMs = 0;
  NmUtils::NmDataBuf::CExpDataBufMem Data{4096, 16};
};

// What both engines share: start-up checks, the chunk pipeline, the outputs, the stop protocol.
class CEngineBase : public IExptEngine {
 public:
  CEngineBase();
  ~CEngineBase() override;
  bool iIsExporting() override;
  std::wstring iGetErrText() override;

  int aInitialize();
  int iStart(const std::string& outBase);
  int aStop(bool removeFiles);
  // Waits for the worker's end without asking it to stop.
  void aJoin();
  int aUninitialize();
  int State() const { return m_State.load(); }

 protected:
  // After the format checks and the encoder: the engine's own preparation; false fails the start.
  virtual bool uPrepare() = 0;
  virtual void uWork() = 0;

  bool uStopAsked() const {
    return m_State.load() == kWork_StopAsked || m_bWriteFailed.load() || m_bFailed.load();
  }
  // Reads one chunk and turns it into 576 frames of 16-bit stereo in m_Pcm16, the part after a
  // short read silent; the bytes read (0 or less at the end; a read error fails the export).
  int uReadChunk();
  // Frames in that many bytes of what the decoder delivers.
  int uFramesIn(int bytes) const;
  // Encodes m_Pcm16 into the piece being made; the MP3 bytes made are in m_Out.
  uint32_t uEncodeChunk();
  // Ends the piece: the frames that hold the rest of its audio are in m_Out, and the next chunk
  // encoded begins a piece of its own, so pieces can be spliced and written again.
  uint32_t uFlushPiece();
  // Where in the MP3 the next chunk encoded is heard: the start of its piece, the audio encoded
  // into the piece before it and the codec's delay.
  int uHeardMs();
  // How far the audio must reach for dialogue d: its end, at most the courseware's audio length.
  int uNeededMs(int d) const;
  // Ends the export with an error: the audio ends at endMs, short of dialogue d.
  void uFailAudioShort(int endMs, int d);
  // Ends the export with the system's reason when code, a decoder's answer, tells a read of the
  // audio file that failed (it was tried again already); whether it did.
  bool uFailRead(int code);
  // Writes MP3 bytes to the file and the MP3-length object; false after a failed write.
  bool uWriteMp3(const uint8_t* data, size_t len);
  int uLenMs();
  void uLrcLine(int ms, const char* text);
  // Marks the export as failed by a write; the first failure's error number is kept for its
  // message.
  void uWriteFailed(bool lrc, int err);
  std::string uDilgText(int d);
  // Reads a block buffer whole into the copy buffer; its size.
  int uReadWhole(NmUtils::NmDataBuf::CExpDataBufMem& buf);
  void uSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule);

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pDilg = nullptr;
  int m_AuLenMs = 0;
  NsExptTxt::IExptTxtRule* m_pTxtRule = nullptr;
  NiDll::NiAudioDll::IAudioDecoder* m_pDecoder = nullptr;
  NiDll::NiZemlin::IZemlin* m_pZemlin = nullptr;
  std::unique_ptr<NsExptTxt::CWriteLrc> m_pLrc;
  std::unique_ptr<CMp3Encoder> m_pEncoder;
  int m_Rate = 0, m_Channels = 0, m_Bits = 0;
  int m_FramesPerChunk = 576;
  std::vector<uint8_t> m_Pcm;     // as read, 4608 bytes
  std::vector<int16_t> m_Pcm16;   // 576 frames of 16-bit stereo
  std::vector<uint8_t> m_Out;     // 88,200 bytes
  uint32_t m_OutLen = 0;
  std::vector<uint8_t> m_Copy;
  std::atomic<int> m_State{kWork_Idle};
  double m_DelayMs = 0;  // the codec's delay, set by iStart
  double m_EndPadMs = 0;  // the least silence the encoder puts after a piece's last sample

 private:
  static void uRun(CEngineBase* self);
  void uEnd();
  void uFailStart();
  void uSetErr(const QString& text);
  void uRemoveTemps();
  // Once the temporary files are gone or in place: their journal removed. It stays while one
  // that could not be removed stands, for the next settle.
  void uWithdrawRun();
  // Hands the MP3 bytes kept back to the file; false after a failed write.
  bool uFlushMp3();
  // Flushes both files and gives them their names together; the text of the failure, or empty.
  QString uMoveIntoPlace();
  // The codec's delay for this stream (the encoder's lead into a piece and a decoder's delay) and
  // the encoder's least end padding, at the MP3's rate.
  void uCodecTimes();

  std::mutex m_Lock;  // every change of the state, and the error text
  std::wstring m_ErrText;
  std::string m_OutBase;
  // The key of the journal naming the temporary files while they stand; empty when none.
  std::string m_RunKey;
  // The names' lock, held from the start until the files are in place or removed, so that no
  // settle of the folder takes a running export's temporary files for leftovers.
  std::unique_ptr<NmPlatform::CSaveLock> m_pLock;
  std::unique_ptr<NmPlatform::CReplaceFile> m_pMp3;
  std::vector<uint8_t> m_Mp3Block;  // MP3 bytes not yet handed to the file
  bool m_bLrc = false;
  std::atomic<bool> m_bWriteFailed{false};
  // The system's reason of the first failed write, and whether it was the LRC file's.
  std::atomic<int> m_WriteErrno{0};
  std::atomic<bool> m_bLrcWriteFailed{false};
  std::atomic<bool> m_bFailed{false};  // ended with the error text set
  int m_PieceStartMs = 0;   // the MP3's length where the piece being encoded begins
  int64_t m_PieceFrames = 0;  // frames encoded into it
  std::thread m_Thread;
};

class CEngineDilg : public CEngineBase {
 public:
  CEngineDilg();
  ~CEngineDilg() override;
  int aSetCw(NiCwIfo::ICwIfo* cw, NsRule::IExptDilgRules* rule, NsExptTxt::IExptTxtRule* txtRule);
  int aGetOperCount() const { return m_Ctrl.aGetOperCount(); }
  double iGetProgress() override;
  const CPlayCtrlExptDilg& PlayCtrl() const { return m_Ctrl; }

 protected:
  bool uPrepare() override;
  void uWork() override;

 private:
  void uExptOper(int op, SExptCacheItem* item);
  bool uWriteBlock(const uint8_t* data, size_t len, bool buffered);

  NsRule::IExptDilgRules* m_pRule = nullptr;
  CPlayCtrlExptDilg m_Ctrl;
  NmUtils::NmDataBuf::CExpDataBufMem m_Rendition{65536, 16};
  NmUtils::NmDataBuf::CExpDataBufMem m_Pause1s{65536, 16};
  NmUtils::NmDataBuf::CExpDataBufMem m_Pause200{65536, 16};
  std::vector<std::unique_ptr<SExptCacheItem>> m_Cache;
  std::atomic<int> m_OperDone{0};
};

class CEngineTime : public CEngineBase {
 public:
  CEngineTime();
  ~CEngineTime() override;
  int aSetCw(NiCwIfo::ICwIfo* cw, NsRule::IExptTimeRule* rule, NsExptTxt::IExptTxtRule* txtRule);
  int aGetOperCount() const { return m_Ctrl.aGetSpanCount(); }
  double iGetProgress() override;

 protected:
  bool uPrepare() override;
  void uWork() override;

 private:
  void uExptSpan(int i);
  int uExptGap(int d, int spanEnd, SExptCacheItem* item);
  int uExptDilg(int d, int spanEnd, SExptCacheItem* item);
  bool uChunkTo(SExptCacheItem* item);
  int uPosMs();
  // After the audio ended in the span at dialogue d (or in the gap before it): fails the export
  // when a dialogue of the span did not get all of its audio.
  void uCheckAudioEnd(int d, int spanEnd);

  NsRule::IExptTimeRule* m_pRule = nullptr;
  CPlayCtrlExptTime m_Ctrl;
  bool m_bCaching = false;
  std::vector<std::unique_ptr<SExptCacheItem>> m_Cache;
  std::atomic<double> m_PosPart{0}, m_RptPart{0};
  double m_PosShare = 1;
};

}  // namespace NsEngine
}  // namespace NmExptMp3
