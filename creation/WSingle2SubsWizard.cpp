/*
 * Gathers one media file and up to two subtitle files on an input page and passes them on through
 * one record that the input, name and conversion pages share. Nothing reaches the record until
 * Next on the input page runs validatePage, which empties and refills it. The wizard owns the
 * record: the pages get it after they are built and lose it again before it is deleted.
 */
#include "creation/WSingle2SubsWizard.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"

namespace NmCwCreate {
namespace NwSngl2SubsV4 {

namespace {
// The helpers differ in translation context, so a text moved from one to the other no longer finds
// its translation.
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrMat(const char* text) { return QCoreApplication::translate("CreateMaterial", text); }
}  // namespace

VPageInputSingle2Subs::VPageInputSingle2Subs(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Input the source files to create courseware"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pInputMedia = new NsInputRaw::TInputAudioSnglChooseAudioTrack(this);
  m_pInputMedia->aSetCaption(TrMat("Open Audio or video file"));
  m_pInputTrgt = new NsInputRaw::TInputScribaSngl(this);
  m_pInputTrgt->aSetCaption(TrMat("Open Target Language Subtitle File"));
  m_pInputNatv = new NsInputRaw::TInputScribaSngl(this);
  m_pInputNatv->aSetCaption(TrMat("Open Native Language Subtitle File"));
  const QStringList subFilters{"sub files (*.srt *.ssa *.ass)", "Any files (*)"};
  m_pInputTrgt->oSetFilters(subFilters);
  m_pInputNatv->oSetFilters(subFilters);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The list type is spelled out because the pointers have different classes, and a bare braced
  // list would not compile.
  for (NsInputRaw::TInputRawSngl* input :
       std::initializer_list<NsInputRaw::TInputRawSngl*>{m_pInputMedia, m_pInputTrgt, m_pInputNatv}) {
    layout->addSpacing(15);
    layout->addWidget(input);
    connect(input, &NsInputRaw::TInputRawBase::sigContainChanged, this,
            &VPageInputSingle2Subs::mInput_sigContainChanged);
    connect(input, &NsInputRaw::TInputRawBase::sigChangeDialogDefDir, this,
            &VPageInputSingle2Subs::mInput_ChangeDialogDefDir);
  }
  layout->addStretch();
}

// Makes QWizard ask isComplete again and set Next by the answer.
void VPageInputSingle2Subs::mInput_sigContainChanged() { emit completeChanged(); }

void VPageInputSingle2Subs::mInput_ChangeDialogDefDir(QString folder) {
  m_pInputMedia->aSetDialogDefDir(folder);
  m_pInputTrgt->aSetDialogDefDir(folder);
  m_pInputNatv->aSetDialogDefDir(folder);
}

// Only the media file decides about Next; both subtitle inputs may stay empty.
bool VPageInputSingle2Subs::isComplete() const { return !m_pInputMedia->aGetFile().isEmpty(); }

bool VPageInputSingle2Subs::validatePage() {
  const QString media = m_pInputMedia->aGetFile();
  // Repeats the test of isComplete, so the page also refuses when validatePage is reached without
  // the Next button's state.
  if (media.isEmpty()) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      TrCw("Multimedia file cannot be empty!"), QMessageBox::Ok);
    return false;
  }
  if (!m_pRawStff) return false;
  // Drops what an earlier pass left, since the user can come back here and choose other files.
  m_pRawStff->Clear();
  m_pRawStff->SetMedia(media);
  m_pRawStff->iSetAudioStrmIdx(m_pInputMedia->jGetAudioTrackIdx());
  m_pRawStff->SetTrgtSub(m_pInputTrgt->aGetFile(), m_pInputTrgt->aGetCharset());
  m_pRawStff->SetNatvSub(m_pInputNatv->aGetFile(), m_pInputNatv->aGetCharset());
  // Has to follow SetMedia because the name comes from the media file. Going Back and then Next
  // again therefore replaces a name stored in between.
  m_pRawStff->SetDefaultMtrlName();
  return true;
}

WSingle2SubsWizard::WSingle2SubsWizard(QWidget* parent) : WWizardBase(parent, NwCommon::kWizardFlags) {
  // Raises the 450 set by the base; the minimum width of 600 stays.
  setMinimumHeight(500);
  m_pPageInput = new VPageInputSingle2Subs(this);
  m_pPageName = new NmCommon::VPageChngMtrlName(0, this);
  m_pPageConvert = new NmConvert::VPageConvertSingle(this);
  // Wires the state signals too; without this the base would not notice a running conversion and
  // would let the wizard close.
  aSetConvertPage(m_pPageConvert);
  addPage(m_pPageInput);
  addPage(m_pPageName);
  addPage(OutDirPage());
  addPage(m_pPageConvert);
  addPage(ConclusionPage());
  setPixmap(QWizard::BannerPixmap, QPixmap(GetImagesDir() + "banner.png"));
  setPixmap(QWizard::BackgroundPixmap, QPixmap(":/images/background.png"));
  setWindowTitle(TrCw("Create one courseware from text type subtitle"));
  // Has to follow the addPage calls, as pageIds lists only pages already added.
  for (int id : pageIds()) page(id)->setTitle(TrCw("Create one courseware from text type subtitle and multimedia file"));
  m_pRawStff = new NsRawSttf::CRawSttfSingle2Sub;
  m_pPageInput->SetRawStff(m_pRawStff);
  m_pPageName->SetRawStff(m_pRawStff);
  m_pPageConvert->SetRawStffSngl(m_pRawStff);
  m_pPageConvert->SetSubType(1);
}

WSingle2SubsWizard::~WSingle2SubsWizard() {
  // The pages only borrow the record; they go with the wizard's children afterwards.
  m_pPageInput->SetRawStff(nullptr);
  m_pPageName->SetRawStff(nullptr);
  m_pPageConvert->SetRawStffSngl(nullptr);
  delete m_pRawStff;
}

}  // namespace NwSngl2SubsV4
}  // namespace NmCwCreate
