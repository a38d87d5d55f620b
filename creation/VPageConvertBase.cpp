#include "creation/VPageConvertBase.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <thread>

#include "AppCwIfo.h"
#include "StavikIntf.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/CScribaToMtrl.h"
#include "creation/CVobSubToMtrl.h"
#include "creation/CwNameCheck.h"
#include "creation/IRawStff.h"
#include "creation/TAudioQuality.h"
#include "creation/TConvertProgress.h"
#include "outside/Vandrel.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "shell/CFFmpegCallback.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/TFFmpeg.h"

namespace NmCwCreate {
namespace NmConvert {

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

VPageConvertBase::TranscoderFactory& Factory() {
  static VPageConvertBase::TranscoderFactory factory;
  return factory;
}

QString Wide(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

// Paths reach the file system as UTF-8.
std::string Fs(const QString& path) { return path.toUtf8().toStdString(); }

// Anything at all at the name (a dangling link, a FIFO), found without opening it.
bool Exists(const QString& path) { return NmPlatform::EntryExists(Fs(path)); }

QString FileName(const QString& path) { return QString::fromStdString(NmPlatform::BaseNameOf(Fs(path))); }

QString CannotCreateAudio() { return QCoreApplication::translate("Create", "Cannot create the audio file!"); }

// A converter's code as the learner reads it; a media file that could not be read is named.
QString AudioErrorText(int code, const QString& media) {
  if (const int err = NiDll::NiFFmpeg::TranscodeSystemError(code))
    return TrCw("Cannot read the media file \"%1\": %2.").arg(media, NmUtils::SystemReason(err));
  return NiDll::NiFFmpeg::TFFmpeg::GetErrorText(code);
}

}  // namespace

// One piece of work on a thread of its own; the page polls Done and then takes the result.
class CStepJob {
 public:
  explicit CStepJob(std::function<int()> work)
      : m_Thread([this, work = std::move(work)] {
          m_nResult = work();
          m_bDone = true;
        }) {}
  ~CStepJob() { Join(); }
  bool Done() const { return m_bDone.load(); }
  int Result() {
    Join();
    return m_nResult;
  }

 private:
  void Join() {
    if (m_Thread.joinable()) m_Thread.join();
  }
  int m_nResult = -1;
  std::atomic<bool> m_bDone{false};
  std::thread m_Thread;
};

VPageConvertBase::TranscoderFactory VPageConvertBase::SetTranscoderFactory(TranscoderFactory factory) {
  TranscoderFactory old = Factory();
  Factory() = std::move(factory);
  return old;
}

VPageConvertBase::VPageConvertBase(QWidget* parent) : QWizardPage(parent) {}

VPageConvertBase::~VPageConvertBase() {
  // The work in hand uses the transcoder or the writer: it ends first.
  m_pAudioStart.reset();
  m_pSubWrite.reset();
  if (m_pSubToMtrl) {
    m_pSubToMtrl->iReleaseSubLoader();
    delete m_pSubToMtrl;
  }
  delete m_pOwnTranscoder;
  delete m_pCallback;
  // Closed in the middle of a courseware: the old one comes back.
  aDiscardCw();
}

void VPageConvertBase::aBuildControls() {
  m_pAudioQuality = new TAudioQuality(this);
  m_pAudioQuality->setMinimumWidth(120);
  m_pAudioQuality->setMaximumWidth(180);
  // Its wrapped caption needs this height at that width; the page's layout would give it less.
  m_pAudioQuality->setMinimumHeight(m_pAudioQuality->heightForWidth(180));
  mpDispMsgs = new NmUtils::UiBase::TDispMsgs(this);
  m_pTimerCallback = new QTimer(this);
  m_pTimerCallback->setInterval(200);
  connect(m_pTimerCallback, &QTimer::timeout, this, &VPageConvertBase::mTimerFFmpegCallback_Tick);
  m_pBttnStart = new QPushButton(TrCw("Start"), this);
  m_pBttnStart->setFocusPolicy(Qt::NoFocus);
  m_pBttnStop = new QPushButton(TrCw("Stop"), this);
  m_pBttnStop->setFocusPolicy(Qt::NoFocus);
  m_pBttnStop->setEnabled(false);
  connect(m_pBttnStop, &QPushButton::clicked, this, &VPageConvertBase::mBttnStop_clicked);
}

int VPageConvertBase::SetRawStffSngl(NsRawSttf::IRawStffSngl* record) {
  m_pRawSngl = record;
  return 0;
}

int VPageConvertBase::SetRawStffGroup(NsRawSttf::IRawStffGroup* records) {
  m_pRawGroup = records;
  return 0;
}

int VPageConvertBase::SetSubType(int kind) {
  m_nSubType = kind;
  return 0;
}

bool VPageConvertBase::isComplete() const { return mConvertStep == kConvStep_AllDone; }

void VPageConvertBase::mBttnStop_clicked() { m_bStopRequested = true; }

void VPageConvertBase::mTimerFFmpegCallback_Tick() {
  if (!m_pCallback) return;
  while (NiDll::SCallbackInfo* info = m_pCallback->PopInfo()) {
    if (info->kind == NiDll::kCallbackInfo_Result && info->value.code != 0) m_nAudioResult = info->value.code;
    delete info;
  }
}

QString VPageConvertBase::uMainScriptPath() const {
  NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  const QString ext = fmt ? Wide(fmt->iGetTrgtExtn()) : QString("mt1");
  return m_OutDir + m_MtrlName + "." + ext;
}

QString VPageConvertBase::uMtrlName(int index) {
  QString name;
  if (m_bSingle) {
    if (m_pRawSngl) m_pRawSngl->iGetMtrlName(name);
  } else if (m_pRawGroup) {
    m_pRawGroup->iGetMtrlName(index, name);
  }
  return name;
}

int VPageConvertBase::hStartConvert() {
  m_bOut2Lib = field("bOut2Lib").toBool();
  m_OutDir = field(m_bOut2Lib ? "strSelLibDir" : "strOutDir").toString();
  m_OutDir.replace('\\', '/');
  if (!m_OutDir.endsWith('/')) m_OutDir += '/';
  m_MtrlName.clear();
  m_Notes.clear();
  if (mpDispMsgs) mpDispMsgs->ClearMsgs();
  if (!m_pCallback) m_pCallback = new NiDll::NiFFmpeg::CFFmpegCallback;
  if (!m_pOwnTranscoder) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 2, "NmCwCreate::NmConvert::VPageConvertBase::hStartConvert",
           "Create FFmpeg audio converter.\n");
    m_pOwnTranscoder =
        Factory() ? Factory()() : NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioTranscoder();
    if (!m_pOwnTranscoder) throw TrCw("Cannot create audio converter\n");
    m_pOwnTranscoder->iSetCallback(m_pCallback);
  }
  mpTranscoder = m_pOwnTranscoder;
  int rate = -1, channels = 2;
  double quality = 0;
  if (m_pAudioQuality) m_pAudioQuality->GetAudioParam(rate, quality, channels);
  if (rate != -1) mpTranscoder->iSetSampleRate(rate);
  mpTranscoder->iSetChannels(channels);
  mpTranscoder->iSetQuality(quality);
  if (!m_pSubToMtrl) {
    NsSub2Mtrl::ISubToMtrl* writer = nullptr;
    if (m_nSubType == 1)
      writer = new NsSub2Mtrl::CScribaToMtrl;
    else if (m_nSubType == 2)
      writer = new NsSub2Mtrl::CVobSubToMtrl;
    else
      throw TrCw("Incorrect subtitle type");
    if (writer->iCreateSubLoader() != 0) {
      writer->iReleaseSubLoader();
      delete writer;
      throw TrCw("Create subtitle converter error");
    }
    m_pSubToMtrl = writer;
  }
  m_bStopRequested = false;
  m_OwnFiles.clear();
  if (m_pBttnStart) m_pBttnStart->setEnabled(false);
  if (m_pAudioQuality) m_pAudioQuality->setEnabled(false);
  if (m_pBttnStop) m_pBttnStop->setEnabled(true);
  m_pTimerCallback->start();
  emit sigConvertingStateChanged(kConvStts_Converting);
  return 0;
}

QString VPageConvertBase::uMediaPath(int index, int* stream) const {
  QString media;
  int s = 0;
  if (m_bSingle) {
    if (m_pRawSngl) m_pRawSngl->iGetMedia(media, &s);
  } else if (m_pRawGroup) {
    m_pRawGroup->iGetMedia(index, media);
  }
  if (stream) *stream = s;
  return media;
}

void VPageConvertBase::aFailCw(const QString& errText) {
  if (mpDispMsgs && !errText.isEmpty()) mpDispMsgs->AddErrMsg(errText);
  mConvertStep = kConvStep_OneFailed;
  aDiscardCw();
}

void VPageConvertBase::aDiscardCw() {
  if (!m_bCwOpen) return;
  // The staged files go with the run.
  m_Aside.Restore();
  m_OwnFiles.clear();
  m_CwScripts.clear();
  m_bAudioInPlace = false;
  m_OutAudio.clear();
  m_OutBase.clear();
  m_bCwOpen = false;
}

bool VPageConvertBase::aCommitCw() {
  // Not on the disk for sure: the run stays open, for aDiscardCw to put the old files back.
  if (!m_Aside.Commit()) return false;
  m_OutAudio.clear();
  m_OutBase.clear();
  m_OwnFiles.clear();
  m_CwScripts.clear();
  m_bAudioInPlace = false;
  m_bCwOpen = false;
  return true;
}

int VPageConvertBase::vConvOne_Start(int index) {
  aDiscardCw();
  m_OwnFiles.clear();
  m_MtrlName = "default";
  QString name;
  const int r = m_bSingle ? (m_pRawSngl ? m_pRawSngl->iGetMtrlName(name) : -1)
                          : (m_pRawGroup ? m_pRawGroup->iGetMtrlName(index, name) : -1);
  if (r != 0)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_CwC, 3, "NmCwCreate::NmConvert::VPageConvertBase::vConvOne_Start",
           "MtrlName not set, program bug!\n");
  else
    m_MtrlName = name;
  const QString problem = CwNameProblem(m_MtrlName);
  if (!problem.isEmpty()) {
    if (mpDispMsgs) mpDispMsgs->AddErrMsg(problem);
    mConvertStep = kConvStep_OneFailed;
    return -2;
  }
  // A folder that cannot be made is told by the first step that needs it.
  NmPlatform::MakeFolders(Fs(m_OutDir));
  // Nothing is asked or set aside where nothing can be made.
  const QString refusal = CwFolderRefusal(m_OutDir);
  if (!refusal.isEmpty()) {
    if (mpDispMsgs) mpDispMsgs->AddErrMsg(TrCw("Cannot create the courseware %1!").arg(m_MtrlName) + " " + refusal);
    mConvertStep = kConvStep_OneFailed;
    return -2;
  }
  // No other run makes this courseware while this one does: it is told so before anything is done.
  if (!m_Aside.Claim(m_OutDir + m_MtrlName)) {
    if (mpDispMsgs) mpDispMsgs->AddErrMsg(TrCw("Cannot create the courseware %1!").arg(m_MtrlName) + " " + m_Aside.Error());
    mConvertStep = kConvStep_OneFailed;
    return -2;
  }
  m_bCwOpen = true;
  // A run killed in this folder gets its old courseware back before anything is looked at.
  QString why;
  int unread = 0;
  if (!NmUtils::CFilesAside::Recover(m_OutDir, &why, &unread)) {
    // A folder that cannot be looked at sets nothing aside: only what failed is told.
    const QString head = unread ? TrCw("Cannot create the courseware %1!").arg(m_MtrlName)
                                : TrCw("Cannot move the old courseware aside!");
    aFailCw(head + " " + why);
    return -2;
  }
  const QString audio = m_OutDir + m_MtrlName + ".ogg";
  const QString script = uMainScriptPath();
  NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  m_CwScripts = QStringList{script,
                            m_OutDir + m_MtrlName + "." + (fmt ? Wide(fmt->iGetNatvExtn()) : QString("mn1")),
                            m_OutDir + m_MtrlName + "." + (fmt ? Wide(fmt->iGetPrivExtn()) : QString("mh1"))};
  const bool overwrite = Exists(script) && Exists(audio);
  if (overwrite) {
    // The question names every entry that stands at a name of the courseware.
    QStringList names;
    for (const QString& f : QStringList{audio} + m_CwScripts + QStringList{m_OutDir + m_MtrlName + ".mha"})
      if (Exists(f)) names << FileName(f);
    NmPrompt::SBoxRequest ask;
    ask.parent = this;
    ask.kind = QMessageBox::Information;
    ask.title = TrCw("Courseware of the same name exists");
    ask.text = TrCw("Courseware of the same name exists. Overwrite?");
    ask.informativeText = names.join('\n');
    ask.buttons = QMessageBox::Yes | QMessageBox::No;
    ask.defaultButton = QMessageBox::Yes;
    if (NmPrompt::ShowBox(ask) != QMessageBox::Yes) {
      aDiscardCw();
      mConvertStep = kConvStep_OneDone;
      return -1;
    }
  }
  // The old courseware waits aside until the new one is complete and comes back when it
  // fails or is stopped (this page owns it: the writer only sets aside what it finds); old scripts must not attach to the new audio either way. An Ogg source
  // that is this very audio file is used where it is.
  m_bAudioInPlace = NmUtils::IsSameFile(uMediaPath(index, nullptr), audio);
  QStringList aside = m_CwScripts;
  if (overwrite) {
    aside << m_OutDir + m_MtrlName + ".mha";
    if (!m_bAudioInPlace) aside.prepend(audio);
  }
  m_bCwOpen = true;
  for (const QString& f : aside) {
    if (!m_Aside.SetAside(f)) {
      aFailCw((f == audio ? CannotCreateAudio() : TrCw("Cannot move the old courseware aside!")) + " " +
              m_Aside.Error());
      return -2;
    }
  }
  // What this run will make is on record before it is made, so that a killed run leaves nothing.
  // It is made under staged names, renamed to the courseware's when the run commits, so that no
  // library lists it before. An audio file of the name that was not set aside (no script with
  // it) waits aside too: the new one takes its name.
  m_OutAudio = audio;
  m_OutBase = m_OutDir + m_MtrlName;
  if (m_bAudioInPlace) {
    // The audio stays where it is: the scripts are staged alone, and the writer takes the audio
    // at the courseware's own name.
    for (const QString& f : m_CwScripts) {
      const QString staged = m_Aside.Stage(f);
      if (staged.isEmpty()) {
        aFailCw(TrCw("Cannot move the old courseware aside!") + " " + m_Aside.Error());
        return -2;
      }
      if (f == script) m_OutBase = staged.left(staged.size() - (script.size() - (m_OutDir + m_MtrlName).size()));
    }
  } else {
    if (!m_Aside.SetAside(audio)) {
      aFailCw(CannotCreateAudio() + " " + m_Aside.Error());
      return -2;
    }
    m_OutAudio = m_Aside.Stage(audio);
    for (const QString& f : m_CwScripts) {
      const QString staged = m_OutAudio.isEmpty() ? QString() : m_Aside.Stage(f);
      if (staged.isEmpty()) {
        aFailCw(TrCw("Cannot move the old courseware aside!") + " " + m_Aside.Error());
        return -2;
      }
      if (f == script) m_OutBase = staged.left(staged.size() - (script.size() - (m_OutDir + m_MtrlName).size()));
    }
  }
  mConvertStep = kConvStep_Audio;
  return 0;
}

int VPageConvertBase::vConvOne_ConvertAudio(int index) {
  if (m_pAudioStart) {
    if (!m_pAudioStart->Done()) return 0;
    const int r = m_pAudioStart->Result();
    m_pAudioStart.reset();
    const QString target = m_OutAudio;
    if (m_bAudioCopy) {
      if (r == 0) {
        m_OwnFiles << target;
        mConvertStep = kConvStep_Subtitles;
      } else {
        const QString why = m_pAudioWhy ? *m_pAudioWhy : QString();
        aFailCw(why.isEmpty() ? CannotCreateAudio() : CannotCreateAudio() + " " + why);
      }
      m_pAudioWhy.reset();
      return 0;
    }
    if (r != 0) {
      aFailCw(AudioErrorText(r, m_AudioMedia));
      return 0;
    }
    m_OwnFiles << target;
    mConvertStep = kConvStep_AudioRunning;
    if (m_pProgress) m_pProgress->aSetStatus(kConvStep_AudioRunning, index);
    return 0;
  }
  int stream = 0;
  const QString media = uMediaPath(index, &stream);
  if (m_pProgress) m_pProgress->aSetStatus(kConvStep_Audio, index);
  const QString target = m_OutAudio;
  const int dot = media.lastIndexOf('.');
  const QString ext = dot < 0 ? QString() : media.mid(dot + 1);
  if (ext.compare("ogg", Qt::CaseInsensitive) == 0) {
    if (m_bAudioInPlace) {
      mConvertStep = kConvStep_Subtitles;
      return 0;
    }
    m_bAudioCopy = true;
    // Through a temporary name that a later run's recovery removes; an audio file that is
    // there already is not replaced.
    std::shared_ptr<QString> why = std::make_shared<QString>();
    m_pAudioWhy = why;
    m_pAudioStart.reset(new CStepJob([media, target, why] {
      return !Exists(target) && NmUtils::CopyReplacing(media, target, why.get()) ? 0 : -1;
    }));
    return 0;
  }
  // Reports of an earlier conversion must not count for this one.
  mTimerFFmpegCallback_Tick();
  m_nAudioResult = 0;
  m_AudioMedia = media;
  // The transcoder opens and probes the media in iStart: that runs here, not on the GUI thread.
  NiDll::NiFFmpeg::IAudioTranscoder* transcoder = mpTranscoder;
  const QByteArray in = media.toUtf8();
  const QByteArray out = target.toUtf8();
  m_bAudioCopy = false;
  m_pAudioStart.reset(new CStepJob([transcoder, in, out, stream] {
    int r = transcoder->iReset();
    if (r == 0) r = transcoder->iSetInputFile(in.constData());
    if (r == 0) r = transcoder->iSetOutputFile(out.constData());
    if (r == 0 && stream != 0 && stream != -1) r = transcoder->iSelectAudioStream(stream);
    if (r == 0) r = transcoder->iStart();
    return r;
  }));
  return 0;
}

int VPageConvertBase::vConvOne_PollAudio() {
  if (!mpTranscoder->jIsFinished()) return 0;
  mTimerFFmpegCallback_Tick();
  const QString target = m_OutAudio;
  if (m_nAudioResult != 0) {
    aFailCw(AudioErrorText(m_nAudioResult, m_AudioMedia));
  } else if (!NmPlatform::IsPlainFile(Fs(target))) {
    aFailCw(CannotCreateAudio());
  } else {
    mConvertStep = kConvStep_Subtitles;
  }
  return 0;
}

int VPageConvertBase::vConvOne_ConvertSub(int index) {
  int r = -1;
  QString err;
  if (m_pSubWrite) {
    if (!m_pSubWrite->Done()) return 0;
    r = m_pSubWrite->Result();
    m_pSubWrite.reset();
    err = *m_pSubErr;
    m_pSubErr.reset();
    // A courseware that failed tells its failure, not its notes.
    if (r == 0) m_Notes += *m_pSubNotes;
    m_pSubNotes.reset();
  } else {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 3, "NmCwCreate::NmConvert::VPageConvertBase::vConvOne_ConvertSub",
           "Converting subtitle files to courseware.\n");
    if (m_pProgress) m_pProgress->aSetStatus(kConvStep_Subtitles, index);
    const QString dst = m_OutBase;
    NsSub2Mtrl::ISubToMtrl* writer = m_pSubToMtrl;
    writer->iSetAudioSuffix("ogg");
    std::function<int(QString&)> write;
    if (m_nSubType == 2) {
      QString idx;
      int trgt = -1, natv = -1;
      if (m_pRawSngl) m_pRawSngl->iGetVobSub(idx, &trgt, &natv);
      if (idx.isEmpty()) {
        err = TrCw("No subtitle file exists!");
      } else {
        const int dot = idx.lastIndexOf('.');
        const QString base = dot < 0 ? idx : idx.left(dot);
        write = [writer, base, trgt, natv, dst](QString& e) { return writer->iMakeMtrl1Sub(base, trgt, natv, dst, e); };
      }
    } else {
      QString tp, tc, np, nc;
      if (m_bSingle) {
        if (m_pRawSngl) m_pRawSngl->iGetTextSubs(tp, tc, np, nc);
      } else if (m_pRawGroup) {
        m_pRawGroup->iGetTextSubs(index, tp, tc, np, nc);
      }
      write = [writer, tp, tc, np, nc, dst](QString& e) { return writer->iCreateMtrl2Sub(tp, tc, np, nc, dst, e); };
    }
    if (write) {
      // The writer reads the subtitles and writes the scripts here, not on the GUI thread.
      m_pSubErr = std::make_shared<QString>();
      m_pSubNotes = std::make_shared<QStringList>();
      std::shared_ptr<QString> errOut = m_pSubErr;
      std::shared_ptr<QStringList> notesOut = m_pSubNotes;
      m_pSubWrite.reset(new CStepJob([write, writer, errOut, notesOut] {
        const int r = write(*errOut);
        *notesOut = writer->iTakeNotes();
        return r;
      }));
      return 0;
    }
  }
  if (r == 0 && !aCommitCw()) {
    r = -1;
    err = m_Aside.Error();
  }
  if (r == 0) {
    mConvertStep = kConvStep_OneDone;
  } else {
    aFailCw(err);
  }
  return r;
}

int VPageConvertBase::vConvOne_Register(int index) {
  const QString path = m_OutDir + uMtrlName(index);
  NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  if (!stavik) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwC, 3, "NmCwCreate::NmConvert::VPageConvertBase::vConvOne_Register",
           "No courseware manager: %s not added to a library.\n", path.toUtf8().constData());
    return -1;
  }
  stavik->iAddCwItem(path.toStdWString().c_str());
  return 0;
}

int VPageConvertBase::vConvStop() {
  const int step = mConvertStep;
  if (step == kConvStep_AudioRunning) mpTranscoder->iStop();
  if (m_pBttnStart) m_pBttnStart->setEnabled(true);
  if (m_pAudioQuality) m_pAudioQuality->setEnabled(true);
  if (m_pBttnStop) m_pBttnStop->setEnabled(false);
  const QMessageBox::StandardButton answer =
      NmPrompt::ShowBox(this, QMessageBox::Information, TrCw("Stop Converting"),
                        TrCw("Stop converting. Delete the unfinished files?"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::Yes);
  // Only what this run made for the courseware in hand, and only while it is unfinished. An old
  // courseware that was moved aside comes back whatever the answer, in place of the partial files.
  const bool unfinished = step >= kConvStep_Audio && step <= kConvStep_Subtitles;
  if (unfinished && (answer == QMessageBox::Yes || !m_Aside.AsidePaths().isEmpty())) aDiscardCw();
  else if (!aCommitCw()) aFailCw(m_Aside.Error());
  mConvertStep = kConvStep_Waiting;
  m_pTimerCallback->stop();
  mTimerFFmpegCallback_Tick();
  if (m_pProgress) {
    m_pProgress->aSetStatus(kConvStep_Waiting, 0);
    m_pProgress->aStopElapsed();
  }
  emit sigConvertingStateChanged(kConvStts_Stopped);
  return 0;
}

int VPageConvertBase::vConvEnd(bool libChanged, bool withError) {
  if (libChanged && m_bOut2Lib) emit quendelChanged();
  m_pTimerCallback->stop();
  if (m_pBttnStop) m_pBttnStop->setEnabled(false);
  if (m_pBttnStart) m_pBttnStart->setEnabled(withError);
  if (m_pAudioQuality) m_pAudioQuality->setEnabled(withError);
  emit sigConvertingStateChanged(withError ? kConvStts_FinishedErr : kConvStts_Finished);
  emit completeChanged();
  if (m_pSubToMtrl) {
    m_pSubToMtrl->iReleaseSubLoader();
    delete m_pSubToMtrl;
    m_pSubToMtrl = nullptr;
  }
  delete m_pOwnTranscoder;
  m_pOwnTranscoder = nullptr;
  mpTranscoder = nullptr;
  delete m_pCallback;
  m_pCallback = nullptr;
  if (m_pProgress) m_pProgress->aStopElapsed();
  return 0;
}

}  // namespace NmConvert
}  // namespace NmCwCreate
