/*
 * Carries an export from the courseware's audio to finished mp3 and lrc files; the derived engines
 * supply uPrepare and uWork. iStart locks the names, settles leftovers, journals and makes the
 * temporary files, opens decoder and encoder and starts the worker. There uWork pulls audio
 * through uReadChunk, uEncodeChunk and uWriteMp3, and uEnd puts the files in place, removes them
 * or leaves them to aStop. m_Lock guards the error text and the state changes that must not race,
 * while atomic flags carry failures. aInitialize and uSetCw come before iStart, and aStop or aJoin
 * before the next one.
 */
#include "export/ExptEngine.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "export/OutputName.h"
#include "outside/Audio.h"
#include "outside/Zemlin.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "platform/FolderChecks.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "shell/AudioErrorProcessing.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"

namespace NmExptMp3 {
namespace NsEngine {

namespace {

const char kCtx[] = "ExptMp3";
const char kFunc[] = "NmExptMp3::NsEngine::CEngineBase::iStart";

// Where, in a piece's decoded samples, the first sample encoded into it is heard: the encoder
// keeps its stream across pieces, and after a no-gap flush what it is handed next lands 800
// samples into the next piece's first frame (the first piece of a stream, 576: the engines make
// that one at the start and do not write it); then a Layer III decoder's delay, 529.
const int kCodecDelaySamples = 800 + 529;
// LAME pads a piece's last frame to at least 576 samples past its last sample.
const int kEndPadSamples = 576;
// How far short of a dialogue's end the audio may stop without the export failing: the decoder's
// end and the length the courseware keeps may differ by a little.
const int kAudioEndSlackMs = 50;

// The sample rate in the first MPEG audio frame header of the bytes; 0 when there is none.
int Mp3RateOf(const uint8_t* b, uint32_t len) {
  // Rows follow the two version bits and columns the rate index. Bytes FF FB 90 give version 3 and
  // index 0, so 44100; version 1 and index 3 are reserved and are skipped as chance matches.
  static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  for (uint32_t i = 0; i + 3 < len; ++i) {
    if (b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0) continue;
    const int version = (b[i + 1] >> 3) & 3, index = (b[i + 2] >> 2) & 3;
    if (version != 1 && index != 3) return kRates[version][index];
  }
  return 0;
}

// m:ss.hh
QString TimeText(int ms) {
  // Cuts off rather than rounds: 75239 ms gives 1:15.23.
  ms = std::max(0, ms);
  return QString("%1:%2.%3")
      .arg(ms / 60000)
      .arg(ms / 1000 % 60, 2, 10, QChar('0'))
      .arg(ms % 1000 / 10, 2, 10, QChar('0'));
}

QString ErrText(int err) {
  return err ? QString::fromStdString(NmPlatform::SystemErrorText(err))
             : QCoreApplication::translate(kCtx, "The system gave no reason.");
}

// MP3 bytes are handed to the file in blocks of about this size.
const size_t kMp3BlockBytes = 64 * 1024;

// With the names' lock held: what an export to outBase cut off left, settled.
int SettleHeld(const NmPlatform::CSaveLock& lock, const std::string& outBase) {
  // Returns 0 when settled, a positive system error when the lock is not held, and -1 when a
  // journal could not be recovered; iStart words its message by that difference.
  if (!lock.Held()) return lock.Error() ? lock.Error() : EAGAIN;
  // Only what a journal of the names names is touched: the renames' journal first, then the one
  // naming the temporary files.
  const std::vector<std::string> files = {outBase + ".mp3", outBase + ".lrc"};
  return NmPlatform::CSaveJournal::RecoverJournaled(lock, lock.Key(), files) &&
                 NmPlatform::CSaveJournal::RecoverJournaled(lock, RunKeyOf(files[0]), files)
             ? 0
             : -1;
}

// mp3Path, or its name's first bytes, so that "<key><tail>.journal.foreign-XXXXXX" fits.
std::string KeyWithRoom(const std::string& mp3Path, size_t tail) {
  const std::string name = NmPlatform::BaseNameOf(mp3Path);
  // sizeof counts the closing null, which the + 1 gives back. With a limit of 255 bytes the name
  // may have 232, or 228 with the four bytes of the run tail; the floor of 32 keeps the unsigned
  // subtraction above zero.
  const size_t room = size_t(std::max(32L, FolderNameMax(mp3Path))) - sizeof(".journal.foreign-XXXXXX") + 1 - tail;
  if (name.size() <= room) return mp3Path;
  // Steps back over UTF-8 continuation bytes so that no character is split: a three-byte character
  // at 231 to 233 with room 232 moves the cut to 231. Long names in one folder that share these
  // first bytes share one key, and so one lock.
  size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return NmPlatform::FolderPrefix(mp3Path) + name.substr(0, cut);
}

const char kRunTail[] = ".run";

}  // namespace

std::string ExportKeyOf(const std::string& mp3Path) { return KeyWithRoom(mp3Path, 0); }

// The run's journal has a key apart from the lock's, so the list of temporary files and the
// journal of the renames do not overwrite each other.
std::string RunKeyOf(const std::string& mp3Path) {
  return KeyWithRoom(mp3Path, sizeof(kRunTail) - 1) + kRunTail;
}

int SettleUnfinishedExport(const std::string& outBase) {
  const NmPlatform::CSaveLock lock(ExportKeyOf(outBase + ".mp3"));
  return SettleHeld(lock, outBase);
}

int SettleUnfinishedExportNow(const std::string& outBase) {
  // The 0 asks for the lock without waiting, so a name that is in use comes back as an error at
  // once.
  const NmPlatform::CSaveLock lock(ExportKeyOf(outBase + ".mp3"), 0);
  return SettleHeld(lock, outBase);
}

CEngineBase::CEngineBase() : m_pZemlin(NiDll::NiZemlin::CZemlinDllWrapper::NewZemlin()) {}

CEngineBase::~CEngineBase() {
  // The worker uses the encoder, the lrc writer and m_pZemlin, so it has to be joined before they
  // go.
  aUninitialize();
  if (m_pEncoder) m_pEncoder->aCloseStream();
  m_pLrc.reset();
  delete m_pZemlin;
}

// A stop that was asked for still counts as exporting: the worker runs on until uEnd stores
// kWork_Ended.
bool CEngineBase::iIsExporting() {
  const int s = m_State.load();
  return s == kWork_Running || s == kWork_StopAsked;
}

std::wstring CEngineBase::iGetErrText() {
  std::lock_guard<std::mutex> g(m_Lock);
  return m_ErrText;
}

// Takes m_Lock, which is not recursive. Code that already holds it, as in uEnd and aStop, has to
// assign m_ErrText itself or it would block forever.
void CEngineBase::uSetErr(const QString& text) {
  std::lock_guard<std::mutex> g(m_Lock);
  m_ErrText = text.toStdWString();
}

int CEngineBase::aInitialize() {
  if (!m_pDecoder) {
    m_pDecoder = NiDll::NiAudioDll::CAudioDllWrapper::NewAudioDecoder(NiDll::NiAudioDll::kAudioDecoderMode_Export);
    if (m_pDecoder) m_pDecoder->Init();
  }
  m_FramesPerChunk = 576;
  // A chunk needs at most 576 frames of two 16-bit channels, 2304 bytes, so this holds it twice
  // over.
  if (m_Pcm.empty()) m_Pcm.assign(4608, 0);
  if (m_Out.empty()) m_Out.assign(88200, 0);
  m_Pcm16.assign(size_t(m_FramesPerChunk) * 2, 0);
  std::lock_guard<std::mutex> g(m_Lock);
  m_State.store(kWork_Idle);
  return 0;
}

// The pointers are kept but not owned: the worker reads them, so they must outlive the export. An
// m_AuLenMs of 0 means that the length is not known, and uNeededMs then does not clamp to it.
void CEngineBase::uSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule) {
  m_pCw = cw;
  m_pDilg = cw ? cw->getIntfDilg() : nullptr;
  m_AuLenMs = cw && cw->getIntfGlbl() ? cw->getIntfGlbl()->iGetAuLenMs() : 0;
  m_pTxtRule = txtRule;
}

void CEngineBase::uRemoveTemps() {
  // Dropped unfinished, each removes its temporary file; then the names are free.
  m_pMp3.reset();
  m_Mp3Block.clear();
  if (m_pLrc) m_pLrc->aDiscard();
  uWithdrawRun();
  // Released last: another export may take the names as soon as the lock goes, so the temporary
  // files and the journal must be dealt with by then.
  m_pLock.reset();
}

void CEngineBase::uWithdrawRun() {
  if (m_RunKey.empty()) return;
  // One that stays (a temporary file it names could not be removed, or the journal itself) is
  // settled by the next start or the folder's settle.
  if (const int err = NmPlatform::CSaveJournal::Withdraw(m_RunKey))
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, "NmExptMp3::NsEngine::CEngineBase::uWithdrawRun",
           "The journal of %s stays for the next settle: %d\n", m_RunKey.c_str(), err);
  // Cleared even when the withdrawal failed, so a second call does nothing.
  m_RunKey.clear();
}

// Hands the collected bytes to the temporary file. The block is emptied after a failure too, so
// its bytes are not tried again; an empty block just reports whether an earlier write failed.
bool CEngineBase::uFlushMp3() {
  if (m_Mp3Block.empty()) return !m_bWriteFailed.load();
  if (!m_pMp3 || !m_pMp3->Write(m_Mp3Block.data(), m_Mp3Block.size())) {
    uWriteFailed(false, m_pMp3 ? m_pMp3->Error() : 0);
    m_Mp3Block.clear();
    return false;
  }
  m_Mp3Block.clear();
  return true;
}

// Returns an empty text on success, and also when there is no mp3 left to place, which lets aStop
// call it after an export that has already ended. On every path the temporary files, the journal
// and the lock are given up in that order.
QString CEngineBase::uMoveIntoPlace() {
  if (!m_pMp3) {
    if (m_pLrc) m_pLrc->aDiscard();
    uWithdrawRun();
    m_pLock.reset();
    return QString();
  }
  const std::string mp3 = m_OutBase + ".mp3", lrc = m_OutBase + ".lrc";
  auto cannotPlace = [](const std::string& path, int err) {
    return QCoreApplication::translate(kCtx, "Cannot put the exported file in place:\n  %1\n%2")
        .arg(QString::fromStdString(path), ErrText(err));
  };
  auto cannotWrite = [](bool isLrc, const std::string& path, int err) {
    return QCoreApplication::translate(kCtx, isLrc ? "Cannot write the lrc file:\n  %1\n%2" : "Cannot write the mp3 file:\n  %1\n%2")
        .arg(QString::fromStdString(path), ErrText(err));
  };
  QString why;
  if (!m_pLock) m_pLock.reset(new NmPlatform::CSaveLock(ExportKeyOf(mp3)));
  const NmPlatform::CSaveLock& lock = *m_pLock;
  if (!lock.Held()) {
    why = cannotPlace(mp3, lock.Error());
  } else {
    // Both files are written, flushed and closed first; then they take their names together or
    // not at all, and the folder is flushed.
    NmPlatform::CReplaceFileSet set(lock);
    const bool withLrc = m_pLrc && m_pLrc->IsOpen();
    // The last partial block has to reach the file before its Commit. A remembered write error is
    // preferred for the message because it is the first one that happened.
    if (!uFlushMp3() || !m_pMp3->Commit()) {
      why = cannotWrite(false, mp3, m_WriteErrno.load() ? m_WriteErrno.load() : m_pMp3->Error());
    } else if (withLrc && m_pLrc->aClose() != 0) {
      why = cannotWrite(true, lrc, m_pLrc->Error());
    } else if (!withLrc) {
      // An older file's lines do not belong to the new audio: gone before the new audio lands.
      int err = NmPlatform::RemoveFileError(lrc);
      // A missing lrc is as good as a removed one; only a real removal needs the folder flushed.
      if (err == ENOENT) err = 0;
      else if (!err) err = NmPlatform::SyncFolderError(NmPlatform::FolderOf(lrc));
      if (err) why = cannotPlace(lrc, err);
    }
    if (why.isEmpty() && !set.Commit()) {
      // A failure that names no target is told under the mp3's name.
      const std::string failed = set.FailedTarget().empty() ? mp3 : set.FailedTarget();
      why = cannotPlace(failed, set.FailedError());
    }
  }
  m_pMp3.reset();
  if (m_pLrc) m_pLrc->aDiscard();
  uWithdrawRun();
  m_pLock.reset();
  return why;
}

// Undoes a start that fails once the temporary files exist. The decoder is closed but kept for the
// next start, and the error text set by the caller is left alone.
void CEngineBase::uFailStart() {
  if (m_pDecoder) m_pDecoder->Close();
  if (m_pEncoder) {
    m_pEncoder->aCloseStream();
    m_pEncoder.reset();
  }
  uRemoveTemps();
}

// Returns 0 with the worker running, or -1 with the reason in the error text. Each failing step
// gives back what the steps before it took, so the order of lock, journal, temporary files,
// decoder and encoder must be matched by the clean-up.
int CEngineBase::iStart(const std::string& outBase) {
  // A running or unjoined worker still reads the names and the flags.
  if (iIsExporting() || m_Thread.joinable()) {
    uSetErr(QCoreApplication::translate(kCtx, "An export is still running; wait for it to end."));
    return -1;
  }
  uSetErr(QString());
  m_WriteErrno.store(0);
  m_bLrcWriteFailed.store(false);
  m_OutBase = outBase;
  m_bWriteFailed.store(false);
  m_bFailed.store(false);
  if (!m_pDecoder || !m_pZemlin || !m_pCw) {
    uSetErr(QCoreApplication::translate(kCtx, "Cannot export without the audio libraries."));
    return -1;
  }
  const std::string mp3Path = outBase + ".mp3";
  m_bLrc = m_pTxtRule && m_pTxtRule->iIsExptLrc();
  // An output name the folder cannot hold is refused before anything is made.
  for (const std::string& path : {mp3Path, m_bLrc ? outBase + ".lrc" : std::string()}) {
    if (path.empty() || long(FileNameBytes(path)) <= FolderNameMax(path)) continue;
    uSetErr(QCoreApplication::translate(kCtx, "The name is too long for a file (at most %1 bytes):\n  %2")
                .arg(FolderNameMax(path))
                .arg(QString::fromStdString(path)));
    return -1;
  }
  // What an export to these names cut off left is finished or taken back first, under the names'
  // lock, which stays held until the files are in place or removed. Taken without a wait: a name
  // another export holds is told busy at once.
  m_pLock.reset(new NmPlatform::CSaveLock(ExportKeyOf(mp3Path), 0));
  int settled = SettleHeld(*m_pLock, outBase);
  // The lock could not be made because the folder does not exist. It is created and the lock tried
  // once more; whatever comes back then goes through the same checks as a first result.
  if (settled == ENOENT) {
    m_pLock.reset();
    const std::string folder = NmPlatform::FolderOf(mp3Path);
    if (const int made = NmPlatform::MakeFolders(folder)) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, kFunc, "Cannot make the folder %s: %d\n", folder.c_str(), made);
      uSetErr(QCoreApplication::translate(kCtx, "Cannot make the folder for the exported files:\n  %1\n%2")
                  .arg(QString::fromStdString(folder), ErrText(made)));
      return -1;
    }
    m_pLock.reset(new NmPlatform::CSaveLock(ExportKeyOf(mp3Path), 0));
    settled = SettleHeld(*m_pLock, outBase);
  }
  // On platforms where EAGAIN has the same value, a lock that is not held and gives no error is
  // told as busy here too.
  if (settled == EWOULDBLOCK) {
    m_pLock.reset();
    uSetErr(QCoreApplication::translate(kCtx, "Another export is writing the mp3 file:\n  %1\nTry again in a moment.")
                .arg(QString::fromStdString(mp3Path)));
    return -1;
  }
  if (settled != 0) {
    m_pLock.reset();
    uSetErr(QCoreApplication::translate(kCtx, "Cannot create the mp3 file:\n  %1\n%2")
                .arg(QString::fromStdString(mp3Path),
                     settled > 0 ? ErrText(settled)
                                 : QCoreApplication::translate(kCtx, "An unfinished export to this name could not be finished.")));
    return -1;
  }
  m_Mp3Block.clear();
  // The temporary files' names are in a journal of the folder before they are made: a settle
  // after a crash removes what it names, and nothing else.
  const std::string lrcPath = outBase + ".lrc";
  const std::string mp3Tmp = NmPlatform::CSaveJournal::NewTempPath(mp3Path);
  const std::string lrcTmp = m_bLrc ? NmPlatform::CSaveJournal::NewTempPath(lrcPath) : std::string();
  std::vector<NmPlatform::CSaveJournal::SEntry> run(1);
  run[0].target = NmPlatform::BaseNameOf(mp3Path);
  run[0].tmp = NmPlatform::BaseNameOf(mp3Tmp);
  if (m_bLrc) {
    run.emplace_back();
    run[1].target = NmPlatform::BaseNameOf(lrcPath);
    run[1].tmp = NmPlatform::BaseNameOf(lrcTmp);
  }
  // A temporary name that could not be made is reported as EEXIST, and nothing is announced.
  // Otherwise both names go into one journal, as names within the folder and not as full paths.
  const int announced = mp3Tmp.empty() || (m_bLrc && lrcTmp.empty())
                            ? EEXIST
                            : NmPlatform::CSaveJournal::Announce(RunKeyOf(mp3Path), run);
  if (announced) {
    uSetErr(QCoreApplication::translate(kCtx, "Cannot create the mp3 file:\n  %1\n%2")
                .arg(QString::fromStdString(mp3Path), ErrText(announced)));
    m_pLock.reset();
    return -1;
  }
  // Set only once the journal exists; from here on uWithdrawRun has something to take back.
  m_RunKey = RunKeyOf(mp3Path);
  m_pMp3.reset(new NmPlatform::CReplaceFile(mp3Path, mp3Tmp));
  if (!m_pMp3->Ok()) {
    uSetErr(QCoreApplication::translate(kCtx, "Cannot create the mp3 file:\n  %1\n%2")
                .arg(QString::fromStdString(mp3Path), ErrText(m_pMp3->Error())));
    m_pMp3.reset();
    uWithdrawRun();
    m_pLock.reset();
    return -1;
  }
  if (m_bLrc) {
    if (!m_pLrc) m_pLrc.reset(new NsExptTxt::CWriteLrc);
    if (m_pLrc->aOpen(lrcPath.c_str(), lrcTmp) != 0) {
      uSetErr(QCoreApplication::translate(kCtx, "Cannot create the lrc file:\n  %1\n%2")
                  .arg(QString::fromStdString(outBase + ".lrc"), ErrText(m_pLrc->Error())));
      uFailStart();
      return -1;
    }
  }
  const wchar_t* audio = nullptr;
  m_pCw->iGetAudioFile(&audio);
  // A courseware without an audio file passes an empty name, and the decoder's own error code then
  // gives the message.
  const int code = m_pDecoder->Open(audio ? audio : L"");
  if (code != 0) {
    uSetErr(NiDll::NiAudioDll::CErrorProcessing::GetDecoderErrText(
        code, audio ? QString::fromWCharArray(audio) : QString()));
    uFailStart();
    return -1;
  }
  int rate = 0, channels = 0, bits = 0;
  const int fmt = m_pDecoder->GetFormat(&rate, &channels, &bits);
  const QString audioName = audio ? QString::fromWCharArray(audio) : QString();
  if (fmt < 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, kFunc, "GetWaveFmt error: %d \n", fmt);
    uSetErr(QCoreApplication::translate(kCtx, "Cannot read the format of the audio:\n  %1").arg(audioName));
    uFailStart();
    return -1;
  }
  // The checks stop at the first that fails, so only that one is logged, while the message shows
  // all three values.
  bool ok = true;
  if (channels != 1 && channels != 2) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, kFunc, "Chnl count:%d  only support 1 or 2 channels\n",
           channels);
    ok = false;
  }
  if (ok && bits != 8 && bits != 16) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, kFunc, "m_BitsPerSmpl: %d\n", bits);
    ok = false;
  }
  if (ok && (rate < 4000 || rate > 96000)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, kFunc, "Smpl rate: %d\n", rate);
    ok = false;
  }
  if (!ok) {
    uSetErr(QCoreApplication::translate(kCtx,
                                        "The audio's format cannot be exported (%1 channels, %2 bits, %3 Hz; MP3 "
                                        "export takes 1 or 2 channels of 8 or 16 bits at 4000 to 96000 Hz):\n  %4")
                .arg(channels)
                .arg(bits)
                .arg(rate)
                .arg(audioName));
    uFailStart();
    return -1;
  }
  // Mono and 8-bit audio is only noted, since uReadChunk widens it to 16-bit stereo.
  if (channels != 2 || bits != 16)
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Exp, 1, kFunc, "Chnl count:%d  m_BitsPerSmpl: %d\n", channels, bits);
  m_Rate = rate;
  m_Channels = channels;
  m_Bits = bits;
  if (!m_pEncoder) m_pEncoder.reset(new CMp3Encoder);
  QString encoderWhy;
  // Two failures are told apart here: a nonzero result means that the library is not loaded, an
  // exception that it refuses this sample rate.
  try {
    if (m_pEncoder->aInitStream(128, uint32_t(rate), 0) != 0) {
      encoderWhy = QCoreApplication::translate(kCtx, "The MP3 encoder (lame_enc) is not loaded.");
      ok = false;
    }
  } catch (const std::exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, kFunc, "%s\n", e.what());
    encoderWhy = QCoreApplication::translate(kCtx, "The MP3 encoder (lame_enc) cannot start at %1 Hz.").arg(rate);
    ok = false;
  }
  if (!ok) {
    uSetErr(QCoreApplication::translate(kCtx, "Cannot create the MP3 file:\n  %1\n%2")
                .arg(QString::fromStdString(mp3Path), encoderWhy));
    uFailStart();
    return -1;
  }
  // Needs the started encoder and m_Rate, and has to come before uPrepare, where CEngineDilg sizes
  // its pause blocks by m_DelayMs and m_EndPadMs.
  uCodecTimes();
  m_PieceFrames = 0;
  // uLenMs counts from here, so the lrc times start at zero for each export.
  m_pZemlin->iReset();
  if (!uPrepare()) {
    // A text that uPrepare set itself is more exact and is kept.
    if (iGetErrText().empty())
      uSetErr(m_WriteErrno.load() ? QCoreApplication::translate(kCtx, "Cannot write the mp3 file:\n  %1\n%2")
                                        .arg(QString::fromStdString(mp3Path), ErrText(m_WriteErrno.load()))
                                  : QCoreApplication::translate(kCtx, "The MP3 encoder (lame_enc) failed."));
    uFailStart();
    return -1;
  }
  {
    // Running is stored before the thread exists. Stored afterwards, it could overwrite the
    // kWork_Ended of a very short export, which would then seem to run forever.
    std::lock_guard<std::mutex> g(m_Lock);
    m_State.store(kWork_Running);
  }
  m_Thread = std::thread(&CEngineBase::uRun, this);
  return 0;
}

void CEngineBase::uCodecTimes() {
  // A piece of one silent chunk, not written, shows the rate that the encoder chose.
  std::vector<int16_t> silence(size_t(m_FramesPerChunk) * 2, 0);
  uint32_t len = 0;
  m_pEncoder->aEncodeChunk(silence.data(), uint32_t(silence.size()), m_Out.data(), &len);
  uint32_t flushed = 0;
  // The flushed bytes are put behind the chunk's own, because the first frame header may come with
  // either call.
  m_pEncoder->aFlushNoGap(m_Out.data() + len, &flushed);
  const int rate = Mp3RateOf(m_Out.data(), len + flushed);
  // The delay counts in samples of the encoder's output rate, which may differ from the audio's;
  // with no header found, m_Rate stands in. At 44100 Hz the delay is about 30.1 ms and the padding
  // 13.1 ms.
  m_DelayMs = kCodecDelaySamples * 1000.0 / (rate > 0 ? rate : m_Rate);
  m_EndPadMs = kEndPadSamples * 1000.0 / (rate > 0 ? rate : m_Rate);
}

void CEngineBase::uRun(CEngineBase* self) {
  self->uWork();
  self->uEnd();
}

// Runs on the worker after uWork. The encoder's last bytes are written and the block is flushed
// before the flags are read, so a failure in these final writes still keeps the files from
// landing.
void CEngineBase::uEnd() {
  m_pDecoder->Close();
  if (m_pEncoder) {
    uint32_t len = 0;
    if (m_pEncoder->aDeinitStream(m_Out.data(), &len) == 0 && len > 0) uWriteMp3(m_Out.data(), len);
    m_pEncoder->aCloseStream();
    m_pEncoder.reset();
  }
  uFlushMp3();
  if (m_bFailed.load()) {
    uRemoveTemps();  // the error text says what was missing
  } else if (m_bWriteFailed.load()) {
    const bool lrc = m_bLrcWriteFailed.load();
    uSetErr(QCoreApplication::translate(kCtx, lrc ? "Cannot write the lrc file:\n  %1\n%2" : "Cannot write the mp3 file:\n  %1\n%2")
                .arg(QString::fromStdString(m_OutBase + (lrc ? ".lrc" : ".mp3")), ErrText(m_WriteErrno.load())));
    uRemoveTemps();
  }
  bool land;
  {
    // The decision is made under the lock that aStop takes to ask for a stop. A stop that arrives
    // after it no longer keeps the files from landing.
    std::lock_guard<std::mutex> g(m_Lock);
    // A stopped export leaves its files to aStop.
    land = m_State.load() != kWork_StopAsked && !m_bWriteFailed.load() && !m_bFailed.load();
  }
  // Still exporting while the files are flushed and put in place: the end is told after that.
  const QString why = land ? uMoveIntoPlace() : QString();
  std::lock_guard<std::mutex> g(m_Lock);
  if (!why.isEmpty()) m_ErrText = why.toStdWString();
  // The thread stays joinable after this, so iStart refuses until aJoin or aStop has been called.
  m_State.store(kWork_Ended);
}

// Returns the decoder's byte count, with 0 or less for the end or an error; m_Pcm16 then still
// holds the chunk before. After a successful read it holds a full chunk of stereo frames, zeros
// filling what the audio did not.
int CEngineBase::uReadChunk() {
  const int sampleBytes = (m_Bits + 7) / 8;
  const int want = sampleBytes * m_FramesPerChunk * m_Channels;
  const int got = m_pDecoder->Read(m_Pcm.data(), want);
  if (got < 0) uFailRead(-got);
  if (got <= 0) return got;
  // Drops an incomplete frame at the end and never takes more than one chunk.
  const int frames = std::min(m_FramesPerChunk, got / (sampleBytes * m_Channels));
  int16_t* out = m_Pcm16.data();
  const uint8_t* in = m_Pcm.data();
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      // Frame 5 of a stereo source is read from samples 10 and 11; in mono both outputs take
      // sample 5.
      const int k = i * m_Channels + (m_Channels == 2 ? c : 0);
      int16_t v;
      if (sampleBytes == 1)
        v = int16_t((int(in[k]) - 128) * 256);
      else
        v = int16_t(uint16_t(in[2 * k] | (in[2 * k + 1] << 8)));
      out[2 * i + c] = v;
    }
  }
  std::fill(out + 2 * frames, out + 2 * m_FramesPerChunk, int16_t(0));
  return got;
}

int CEngineBase::uFramesIn(int bytes) const { return bytes / (((m_Bits + 7) / 8) * m_Channels); }

uint32_t CEngineBase::uEncodeChunk() {
  // The encoder gives its bytes out late, so uLenMs lags behind inside a piece. uHeardMs therefore
  // counts frames from the length that was written when the piece began.
  if (m_PieceFrames == 0) m_PieceStartMs = uLenMs();
  m_PieceFrames += m_FramesPerChunk;
  m_OutLen = 0;
  m_pEncoder->aEncodeChunk(m_Pcm16.data(), uint32_t(m_FramesPerChunk * 2), m_Out.data(), &m_OutLen);
  return m_OutLen;
}

// Overwrites m_Out, so the bytes of the last chunk must be written before this is called. The next
// chunk then begins a new piece.
uint32_t CEngineBase::uFlushPiece() {
  m_OutLen = 0;
  m_pEncoder->aFlushNoGap(m_Out.data(), &m_OutLen);
  m_PieceFrames = 0;
  return m_OutLen;
}

int CEngineBase::uHeardMs() {
  if (m_PieceFrames == 0) return uLenMs() + int(std::lround(m_DelayMs));
  // For a piece begun at 10000 ms with 57600 frames in it at 48000 Hz, 1200 ms and a delay of 27.7
  // ms give 11228.
  return m_PieceStartMs + int(std::lround(m_PieceFrames * 1000.0 / m_Rate + m_DelayMs));
}

int CEngineBase::uNeededMs(int d) const {
  const int end = m_pDilg->iGetDilgEndMs(d);
  // A dialogue that ends at 62000 in audio of 60000 ms needs the audio only up to 59950.
  return m_AuLenMs > 0 ? std::min(end, m_AuLenMs) - kAudioEndSlackMs : end - kAudioEndSlackMs;
}

void CEngineBase::uFailAudioShort(int endMs, int d) {
  // The first failure keeps its text; one caused by it later must not replace it.
  if (m_bFailed.load()) return;
  const wchar_t* audio = nullptr;
  m_pCw->iGetAudioFile(&audio);
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, "NmExptMp3::NsEngine::CEngineBase::uFailAudioShort",
         "The audio ends at %d ms, short of dialogue %d.\n", endMs, d);
  uSetErr(QCoreApplication::translate(kCtx,
                                      "The audio ends at %1, before the end of dialogue %2 (%3 to %4); the "
                                      "audio file may be cut short:\n  %5")
              .arg(TimeText(endMs))
              .arg(d + 1)
              .arg(TimeText(m_pDilg->iGetDilgBeginMs(d)))
              .arg(TimeText(m_pDilg->iGetDilgEndMs(d)))
              .arg(audio ? QString::fromWCharArray(audio) : QString()));
  m_bFailed.store(true);
}

// Returns true only for a code that AudioSystemError counts as a system error. Other codes give
// false, so the caller can take them as the end of the audio. The code is expected positive, which
// is why uReadChunk negates its result.
bool CEngineBase::uFailRead(int code) {
  const int err = NiDll::NiAudioDll::AudioSystemError(code);
  if (err == 0) return false;
  if (m_bFailed.load()) return true;
  const wchar_t* audio = nullptr;
  m_pCw->iGetAudioFile(&audio);
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, "NmExptMp3::NsEngine::CEngineBase::uFailRead",
         "The audio cannot be read: error %d.\n", err);
  uSetErr(NiDll::NiAudioDll::CErrorProcessing::GetDecoderErrText(
      NiDll::NiAudioDll::kAudioDecoderErr_System + err, audio ? QString::fromWCharArray(audio) : QString()));
  m_bFailed.store(true);
  return true;
}

// Collects bytes until a block is full, so a full disk may show only several calls later. After
// any failed write, lrc included, nothing more is accepted.
bool CEngineBase::uWriteMp3(const uint8_t* data, size_t len) {
  if (len == 0) return !m_bWriteFailed.load();
  if (m_bWriteFailed.load()) return false;
  if (!m_pMp3) {
    uWriteFailed(false, 0);
    return false;
  }
  m_Mp3Block.insert(m_Mp3Block.end(), data, data + len);
  if (m_Mp3Block.size() >= kMp3BlockBytes && !uFlushMp3()) return false;
  // Counted even while the bytes still wait in m_Mp3Block, so uLenMs follows what was accepted,
  // not what is on the disk.
  m_pZemlin->iAddMp3Data(data, int(len));
  return true;
}

int CEngineBase::uLenMs() { return m_pZemlin->jGetLenMs(); }

void CEngineBase::uLrcLine(int ms, const char* text) {
  if (m_pLrc && m_pLrc->IsOpen() && m_pLrc->aWriteLine(ms, text) != 0) uWriteFailed(true, m_pLrc->Error());
}

void CEngineBase::uWriteFailed(bool lrc, int err) {
  // Only the first failure is recorded, so the file and the error in the message belong together.
  // An err of 0 leads to the text that the system gave no reason.
  if (m_bWriteFailed.exchange(true)) return;
  m_bLrcWriteFailed.store(lrc);
  m_WriteErrno.store(err);
}

std::string CEngineBase::uDilgText(int d) {
  std::string text;
  if (m_pTxtRule->iIsTrgtTxt()) {
    const char* t = m_pDilg->iGetDilgTrgtTxt(d);
    if (t) text += t;
  }
  if (m_pTxtRule->iIsNatvTxt()) {
    const char* t = m_pDilg->iGetDilgNatvTxt(d);
    // The separator appears only between two texts: "Hello" and "Bonjour" give "Hello / Bonjour",
    // and either one alone stands without it.
    if (t && *t) text += text.empty() ? t : " / " + std::string(t);
  }
  return text;
}

// Each call overwrites m_Copy, so the bytes must be used before the next one. The buffer grows in
// steps of 1024 and does not shrink: 1500 bytes make it 2048. The rewind lets the same data be
// read for each repeat.
int CEngineBase::uReadWhole(NmUtils::NmDataBuf::CExpDataBufMem& buf) {
  buf.Rewind();
  const int size = buf.GetDataSize();
  if (int(m_Copy.size()) < size) m_Copy.resize(size_t((size + 1023) / 1024 * 1024));
  return size > 0 ? buf.Read(m_Copy.data(), size) : 0;
}

int CEngineBase::aStop(bool removeFiles) {
  {
    std::lock_guard<std::mutex> g(m_Lock);
    // Only a running export is changed, so one that has ended keeps its state. The lock is let go
    // before the join because uEnd needs it to finish.
    if (m_State.load() == kWork_Running) m_State.store(kWork_StopAsked);
  }
  if (m_Thread.joinable()) m_Thread.join();
  // Held through the clean-up below, so nothing called from there may use uSetErr or iGetErrText.
  std::lock_guard<std::mutex> g(m_Lock);
  m_State.store(kWork_Idle);
  // What a stopped export left: removed, or kept as partial files.
  if (removeFiles) {
    uRemoveTemps();
  } else {
    const QString why = uMoveIntoPlace();
    if (!why.isEmpty()) m_ErrText = why.toStdWString();
  }
  return 0;
}

void CEngineBase::aJoin() {
  if (m_Thread.joinable()) m_Thread.join();
}

int CEngineBase::aUninitialize() {
  // Also joins a worker that ended by itself; its files are already in place by then, and only
  // temporary ones would be removed.
  if (iIsExporting() || m_Thread.joinable()) aStop(true);
  // The worker reads through the decoder, so this must follow the join. The null pointer makes a
  // second call harmless and makes iStart refuse until aInitialize is called again.
  if (m_pDecoder) {
    m_pDecoder->Uninit();
    delete m_pDecoder;
    m_pDecoder = nullptr;
  }
  m_Pcm.clear();
  m_Pcm16.clear();
  m_Out.clear();
  return 0;
}

}  // namespace NsEngine
}  // namespace NmExptMp3
