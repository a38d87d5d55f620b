/*
 * Offers the audio-quality presets in a combo box and shows an estimated size for the chosen one.
 * The combo index is the key to everything: it picks the row of the preset table, is stored in the
 * settings and yields the encoder parameters on request. aInitialize loads the stored choice and
 * settles what the estimate refers to; after it, each change of the selection stores the index and
 * recomputes the size.
 */
#include "creation/TAudioQuality.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "shell/AppSetting.h"
#include "shell/CFfmpegAudioWrapper.h"

namespace NmCwCreate {
namespace NmConvert {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// The preset value is the row index, so the rows must keep the order of EuAudioQuality, and the
// texts added to the combo box must follow the same order.
const SAudioQualityParam kPresets[kAudioQ_Count] = {
    {-1, 0.5, 2, 820},      {-1, 0.1, 2, 460},      {22050, -0.08, 2, 297},
    {22050, -0.05, 1, 250}, {16000, -0.0, 1, 220}, {11025, -0.1, 1, 190},
};

}  // namespace

SAudioQualityParam AudioQualityParam(int preset) {
  // Also covers -1, the index of a combo box with nothing selected, so the callers here pass
  // currentIndex() unchecked.
  if (preset < 0 || preset >= kAudioQ_Count) return {22050, -0.1, 2, 300};
  return kPresets[preset];
}

TAudioQuality::TAudioQuality(QWidget* parent) : QWidget(parent) {
  m_pGroupBox = new QGroupBox(Tr("Audio Quality"), this);
  m_pGroupBox->setToolTip(Tr("Audio Quality"));
  m_pGroupBox->setFocusPolicy(Qt::NoFocus);
  m_pBoxAudioQuality = new QComboBox(m_pGroupBox);
  for (const char* text : {"CD Quality", "Tape Quality", "FM Quality", "FM Quality Mono", "AM Quality",
                           "Phone Quality"})
    m_pBoxAudioQuality->addItem(Tr(text));
  m_pLabelSize = new QLabel(Tr("Appr. File Size Per 10 Minutes"), m_pGroupBox);
  m_pEditSize = new QLineEdit(m_pGroupBox);
  m_pEditSize->setReadOnly(true);
  m_pEditSize->setMaximumWidth(60);
  m_pEditSize->setFocusPolicy(Qt::NoFocus);
  m_pLabelUnit = new QLabel(Tr("KB"), m_pGroupBox);
  // The box is narrow: the caption wraps.
  m_pLabelSize->setWordWrap(true);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  outer->addWidget(m_pGroupBox);
  auto* inner = new QVBoxLayout(m_pGroupBox);
  inner->setSpacing(10);
  inner->addStretch(1);
  inner->addWidget(m_pBoxAudioQuality);
  inner->addStretch(2);
  inner->addWidget(m_pLabelSize);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(1, 1, 1, 1);
  row->addStretch(1);
  row->addWidget(m_pEditSize);
  row->addWidget(m_pLabelUnit);
  inner->addLayout(row);
}

int TAudioQuality::aInitialize(int mode, const QString& mediaPath, int audioStrmIdx) {
  static const char* const kFunc = "NmCwCreate::NmConvert::TAudioQuality::aInitialize";
  const int preset = g_pSettingMtrlMake ? g_pSettingMtrlMake->GetAudioQ() : kAudioQ_FM;
  const int count = m_pBoxAudioQuality->count();
  if (count != kAudioQ_Count)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_CwC, 2, kFunc,
           "Programming bug! mBoxAudioQuality->count()!=kAudioQ_Count \n");
  if (preset < 0 || preset >= count)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_CwC, 2, kFunc, "Programming bug! audioQuality %d valid 0-%d \n",
           preset, count);
  // Set before the connection is made, so that the first load of the stored preset does not write
  // it back. A value out of range clears the selection.
  m_pBoxAudioQuality->setCurrentIndex(preset >= 0 && preset < count ? preset : -1);
  // A second aInitialize would otherwise connect the slot again and run it twice per change.
  connect(m_pBoxAudioQuality, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TAudioQuality::mBoxAudioQuality_currentIndexChanged, Qt::UniqueConnection);
  m_Mode = mode;
  if (mode == 1) {
    m_pLabelSize->setText(Tr("Appr. File Size Per 10 Minutes"));
  } else {
    m_pLabelSize->setText(Tr("Appr. File Size "));
    m_MediaLenMs = NiDll::NiFFmpeg::GetMediaLenMs(NmUtils::QStrToStdWStr(mediaPath).c_str(), audioStrmIdx);
    if (m_MediaLenMs == -1) m_Mode = 1;
  }
  aUpdateFileSize();
  return 0;
}

int TAudioQuality::GetAudioParam(int& sampleRate, double& quality, int& channels) {
  const SAudioQualityParam p = AudioQualityParam(m_pBoxAudioQuality->currentIndex());
  sampleRate = p.sampleRate;
  quality = p.quality;
  channels = p.channels;
  return 0;
}

void TAudioQuality::mBoxAudioQuality_currentIndexChanged(int) {
  if (g_pSettingMtrlMake) g_pSettingMtrlMake->SetAudioQ(m_pBoxAudioQuality->currentIndex());
  aUpdateFileSize();
}

void TAudioQuality::aUpdateFileSize() {
  const double rate = AudioQualityParam(m_pBoxAudioQuality->currentIndex()).kbPerMinute;
  // The tape preset, 460 KB per minute, gives 4600 in mode 1; for a stream of 90000 ms it gives
  // 460 * 90000 / 60000 = 690. The fraction is cut off when shown.
  const double kb = m_Mode == 1 ? rate * 10.0 : rate * double(m_MediaLenMs) / 60000.0;
  m_pEditSize->setText(QString("%L1").arg(static_cast<int>(kb)));
}

}  // namespace NmConvert
}  // namespace NmCwCreate
