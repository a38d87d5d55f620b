// The audio-quality chooser of the conversion pages: six presets, the choice kept in the settings,
// and an estimate of the audio file's size.
#pragma once

#include <QWidget>

#include "creation/EuAudioQuality.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace NmCwCreate {
namespace NmConvert {

class TAudioQuality : public QWidget {
  Q_OBJECT

 public:
  explicit TAudioQuality(QWidget* parent = nullptr);

  // mode 1: the size per ten minutes; otherwise the size for the media stream's length. 0.
  int aInitialize(int mode, const QString& mediaPath, int audioStrmIdx);
  // The current preset's encoder parameters. 0.
  int GetAudioParam(int& sampleRate, double& quality, int& channels);

  QComboBox* PresetList() const { return m_pBoxAudioQuality; }
  QLabel* SizeCaption() const { return m_pLabelSize; }
  QLineEdit* SizeField() const { return m_pEditSize; }

 private slots:
  void mBoxAudioQuality_currentIndexChanged(int index);

 private:
  void aUpdateFileSize();

  QGroupBox* m_pGroupBox = nullptr;
  QComboBox* m_pBoxAudioQuality = nullptr;
  QLabel* m_pLabelSize = nullptr;
  QLineEdit* m_pEditSize = nullptr;
  QLabel* m_pLabelUnit = nullptr;
  int m_Mode = 1;
  int m_MediaLenMs = 0;
};

}  // namespace NmConvert
}  // namespace NmCwCreate
