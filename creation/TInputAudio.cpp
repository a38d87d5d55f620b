/*
 * Takes media files from the user and accepts those whose audio can be used. The plain single
 * input and the group input probe files through a job, with a provider made at first use and kept
 * for later files. The single input with track choice opens the file through COpenAudio and asks
 * for a track when there are several. Accepted files lead to sigContainChanged, while the reason
 * for a refusal goes to the error line below the input.
 */
#include "creation/TInputAudio.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLineEdit>
#include <exception>
#include <vector>

#include "base/CGuiJob.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/COpenAudio.h"
#include "creation/VSelAudioStrmDilg.h"
#include "outside/Vandrel.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/PickedFileCheck.h"

namespace NmCwCreate {
namespace NsInputRaw {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// A refused file: the text for the error line.
struct SRefusal {
  // Thrown and caught within the same uInputOneFile, so that its refusals reach the error line
  // through one handler.
  QString text;
};

// The new line is a child of input, which therefore deletes it. It gets its indented row only when
// input has a box layout already, so the base class must have set one before this call.
UIBase::TDispSingleErrorWidget* AddErrorRow(QWidget* input) {
  auto* line = new UIBase::TDispSingleErrorWidget(input);
  if (auto* box = qobject_cast<QBoxLayout*>(input->layout())) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(2);
    row->addSpacing(20);
    row->addWidget(line);
    row->addSpacing(20);
    box->addLayout(row);
  }
  return line;
}

}  // namespace

QStringList MediaFilters() {
  return {"all supported files (*.mp3 *.ogg *.wma *mp2 *.ra *.wav *.ac3 *.dts *.cpt *.aac   *.asf *.avi *.avs "
          "*.dat *.mp4 *.mpg *.mkv *.rm *.rmvb *.ts *.vob)",
          "audio files (*.mp3 *.ogg *.wma *.mp2 *.ra *.wav *.ac3 *.dts *.cpt *.aac)",
          "video files (*.asf *.avi *.avs *.dat *.mp4 *.mpg *.mkv *.rm *.rmvb *.ts *.vob)", "Any files (*)"};
}

TInputAudioSngl::TInputAudioSngl(QWidget* parent)
    : TInputRawSngl(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "audio-open")) {
  m_pErrLine = AddErrorRow(this);
  oSetFilters(MediaFilters());
}

TInputAudioSngl::~TInputAudioSngl() = default;

void TInputAudioSngl::oBrowseFile() {
  QString path;
  if (uGetFileByDialog(path) == 0) uInputOneFile(path);
}

int TInputAudioSngl::oInputOneFile(QString path) { return uInputOneFile(path); }

// Answers 0 only for an accepted file. The path field shows the new path at once but is disabled,
// and it is enabled again only on success; after any -1 it stays disabled with the path still in
// it.
int TInputAudioSngl::uInputOneFile(const QString& path) {
  m_pEditPath->setText(path);
  m_pEditPath->setEnabled(false);
  try {
    if (!m_pProvider) {
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, "NmCwCreate::NsInputRaw::TInputAudioSngl::uInputOneFile",
             "Create FFmpeg audio provider.\n");
      m_pProvider.reset(NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioProvider());
      if (!m_pProvider) throw SRefusal{Tr("Cannot create audio provider")};
    }
    m_pErrLine->SetErrText(QString());
    NsBase::SAudioOpen a;
    // Without a result there is nothing to judge: the method ends with the error line left empty.
    if (!NsBase::AwaitAudioProbe(*m_pJob, m_pProvider, path, false, &a)) return -1;
    // The refusal is tested first because it brings its own text; the track count means something
    // only after the open succeeded.
    if (!a.refusal.isEmpty()) throw SRefusal{a.refusal};
    if (a.code != 0) throw SRefusal{Tr("Open multimedia file error!")};
    if (a.decodable <= 0) throw SRefusal{Tr("This file has no audio track that can be decoded!")};
  } catch (const SRefusal& refusal) {
    m_pErrLine->SetErrText(refusal.text);
    return -1;
  } catch (...) {
    return -1;
  }
  m_pEditPath->setEnabled(true);
  // Stands outside the try block, so that an exception from a receiver is not swallowed by the
  // catch-all above.
  emit sigContainChanged();
  return 0;
}

TInputAudioSnglChooseAudioTrack::TInputAudioSnglChooseAudioTrack(QWidget* parent) : TInputRawSngl(parent) {
  m_pErrLine = AddErrorRow(this);
  oSetFilters(MediaFilters());
}

TInputAudioSnglChooseAudioTrack::~TInputAudioSnglChooseAudioTrack() = default;

void TInputAudioSnglChooseAudioTrack::oBrowseFile() {
  QString path;
  if (uGetFileByDialog(path) == 0) uInputOneFile(path);
}

int TInputAudioSnglChooseAudioTrack::oInputOneFile(QString path) { return uInputOneFile(path); }

int TInputAudioSnglChooseAudioTrack::uInputOneFile(const QString& path) {
  m_pEditPath->setText(path);
  m_pEditPath->setEnabled(false);
  try {
    if (!m_pOpenAudio) {
      try {
        m_pOpenAudio.reset(new NsBase::COpenAudio);
      } catch (const std::bad_alloc&) {
        throw SRefusal{Tr("Cannot create COpenAudio")};
      }
    }
    m_pErrLine->SetErrText(QString());
    QString reason;
    if (m_pOpenAudio->aOpenAudioFile(path, &reason) != 0) throw SRefusal{reason};
    NiDll::NiFFmpeg::IAudioProvider* provider = m_pOpenAudio->Provider();
    // The user is asked only when there is a choice; otherwise index 0 is taken. A dialog that is
    // not accepted ends the method without an error text and keeps the track index of the earlier
    // file.
    if (provider->jGetAudioStrmCount() >= 2) {
      int result;
      int chosen;
      {
        // Destroyed before the file is closed, so that its preview has stopped.
        NsBase::VSelAudioStrmDilg dialog(this);
        dialog.aInitialize(path, provider);
        result = NmPrompt::ExecDialog(&dialog);
        // Read while the dialog still exists; the result is acted on only after the dialog is
        // gone.
        chosen = dialog.jGetSelAudioIdx();
      }
      if (result != QDialog::Accepted) return -1;
      m_nAudioTrackIdx = chosen;
    } else {
      m_nAudioTrackIdx = 0;
    }
    m_pEditPath->setEnabled(true);
    provider->iCloseFile();
  } catch (const SRefusal& refusal) {
    m_pErrLine->SetErrText(refusal.text);
    return -1;
  } catch (...) {
    return -1;
  }
  emit sigContainChanged();
  return 0;
}

TInputAudioGroup::TInputAudioGroup(QWidget* parent)
    : TInputRawGroup(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "audio-open")) {
  m_pErrLine = AddErrorRow(this);
  oSetFilters(MediaFilters());
}

TInputAudioGroup::~TInputAudioGroup() = default;

int TInputAudioGroup::oAddFileList(QStringList files) {
  if (!m_pProvider) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, "NmCwCreate::NsInputRaw::TInputAudioGroup::oAddFileList",
           "Create FFmpeg audio provider.\n");
    m_pProvider.reset(NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioProvider());
    if (!m_pProvider) {
      m_pErrLine->AppendErrText(Tr("Cannot create audio provider"));
      return -1;
    }
  }
  // Starts as the files already listed and grows with each new one, so a path that is listed or
  // given twice is probed once.
  QStringList seen = aGetFileList();
  m_pErrLine->SetErrText(QString());
  QStringList fresh;
  for (QString path : files) {
    // Converted before the comparison because the paths this method adds to the list are converted
    // ones. Case counts: A.mp3 and a.mp3 are two files.
    NmUtils::ToBackslashes(path);
    if (seen.contains(path, Qt::CaseSensitive)) continue;
    seen << path;
    fresh << path;
  }
  // Every new file is checked and opened on the job thread, one after the other.
  std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> provider = m_pProvider;
  std::vector<NsBase::SAudioOpen> found;
  // The job works on its own copy of the paths and its own share of the provider, so neither
  // depends on this widget staying alive. If the wait fails, the list is left as it was.
  if (!m_pJob->Await<std::vector<NsBase::SAudioOpen>>(
          [provider, fresh] {
            std::vector<NsBase::SAudioOpen> r;
            for (const QString& path : fresh) r.push_back(NsBase::ProbeAudioFile(provider.get(), path, true));
            return r;
          },
          &found))
    return -1;
  // The job pushes one result per path in the order of fresh, so the same index pairs the two. A
  // bad file only adds its text to the error line, and the files after it are still taken.
  for (int i = 0; i < fresh.size(); ++i) {
    const NsBase::SAudioOpen& a = found[static_cast<size_t>(i)];
    if (!a.refusal.isEmpty()) {
      m_pErrLine->AppendErrText(a.refusal + "\n");
      continue;
    }
    if (a.code != 0) {
      m_pErrLine->AppendErrText(Tr("Open multimedia file error!\n"));
      continue;
    }
    if (a.decodable <= 0) {
      m_pErrLine->AppendErrText(Tr("This file has no audio track that can be decoded!\n"));
      continue;
    }
    m_pList->addItem(fresh[i]);
  }
  // Any non-empty input sorts the list and sends the signal, even when every file was a duplicate
  // or refused; the answer is 0 then too.
  if (!files.isEmpty()) {
    m_pList->sortItems(Qt::AscendingOrder);
    emit sigContainChanged();
  }
  return 0;
}

}  // namespace NsInputRaw
}  // namespace NmCwCreate
