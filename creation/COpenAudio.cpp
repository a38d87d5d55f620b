/*
 * Opens a media file through the provider on a job thread and turns each failed check into a text
 * for the caller. aOpenAudioFile makes the provider if needed, waits in AwaitAudioProbe for
 * ProbeAudioFile, then judges the answer in order: refusal, open code, decodable streams. The
 * provider is shared between this object and the running job.
 */
#include "creation/COpenAudio.h"

#include <QCoreApplication>

#include "base/CGuiJob.h"
#include "base/DbgGlobal.h"
#include "outside/Vandrel.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/PickedFileCheck.h"
#include "shell/TFFmpeg.h"

namespace NmCwCreate {
namespace NsBase {

namespace {

struct SOpenFailure {
  QString text;
};

}  // namespace

// Stops at the first failure and leaves the later fields at their defaults: a refused pick keeps
// code -1 and zero streams, so refusal must be looked at before code.
SAudioOpen ProbeAudioFile(NiDll::NiFFmpeg::IAudioProvider* provider, const QString& path, bool close) {
  SAudioOpen r;
  // The library would wait on a FIFO or read a device for ever.
  r.refusal = NmPickedInput::FileRefusal(path, NmPickedInput::kPicked_Media);
  if (!r.refusal.isEmpty()) return r;
  r.code = provider->iOpenFile(path.toUtf8().constData());
  if (r.code != 0) return r;
  r.streams = provider->jGetAudioStrmCount();
  r.decodable = provider->jGetDecodableStrmCount();
  if (close) provider->iCloseFile();
  return r;
}

bool AwaitAudioProbe(NmUtils::NmThread::CGuiJob& job, std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> provider,
                     const QString& path, bool close, SAudioOpen* answer) {
  // The path is captured by value, since the caller's string may be gone before the job ends.
  return job.Await<SAudioOpen>([provider, path, close] { return ProbeAudioFile(provider.get(), path, close); },
                               answer);
}

// m_Anchor is declared before m_pJob, so it exists when the job receives its address and is
// destroyed after the job.
COpenAudio::COpenAudio() : m_pJob(new NmUtils::NmThread::CGuiJob(&m_Anchor, "audio-open")) {}
COpenAudio::~COpenAudio() = default;

int COpenAudio::aOpenAudioFile(const QString& path, QString* errText) {
  try {
    if (!m_pIAudioProvider) {
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, "NmCwCreate::NsBase::COpenAudio::aOpenAudioFile",
             "Create FFmpeg audio provider.\n");
      m_pIAudioProvider.reset(NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioProvider());
      if (!m_pIAudioProvider)
        throw SOpenFailure{QCoreApplication::translate("CreateCw", "Cannot create audio provider")};
    }
    SAudioOpen a;
    // On false this object may already be destroyed, so the return touches no member and leaves
    // errText alone. Passing false for close keeps the file open in the provider for later use.
    if (!AwaitAudioProbe(*m_pJob, m_pIAudioProvider, path, false, &a)) return -1;
    if (!a.refusal.isEmpty()) throw SOpenFailure{a.refusal};
    if (a.code != 0) throw SOpenFailure{NiDll::NiFFmpeg::TFFmpeg::GetErrorText(a.code)};
    if (a.decodable < 1)
      throw SOpenFailure{QCoreApplication::translate("CreateCw", "This file has no audio track that can be decoded!")};
  } catch (const SOpenFailure& failure) {
    if (errText) *errText = failure.text;
    return -1;
  } catch (...) {
    return -1;
  }
  return 0;
}

}  // namespace NsBase
}  // namespace NmCwCreate
