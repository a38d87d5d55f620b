#include "creation/COpenAudio.h"

#include <QCoreApplication>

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

COpenAudio::COpenAudio() = default;
COpenAudio::~COpenAudio() = default;

int COpenAudio::aOpenAudioFile(const QString& path, QString* errText) {
  try {
    // The library would wait on a FIFO or read a device for ever.
    const QString why = NmPickedInput::FileRefusal(path, NmPickedInput::kPicked_Media);
    if (!why.isEmpty()) throw SOpenFailure{why};
    if (!m_pIAudioProvider) {
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, "NmCwCreate::NsBase::COpenAudio::aOpenAudioFile",
             "Create FFmpeg audio provider.\n");
      m_pIAudioProvider.reset(NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioProvider());
      if (!m_pIAudioProvider)
        throw SOpenFailure{QCoreApplication::translate("CreateCw", "Cannot create audio provider")};
    }
    const int r = m_pIAudioProvider->iOpenFile(path.toUtf8().constData());
    if (r != 0) throw SOpenFailure{NiDll::NiFFmpeg::TFFmpeg::GetErrorText(r)};
    if (m_pIAudioProvider->jGetDecodableStrmCount() < 1)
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
