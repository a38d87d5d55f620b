// Modal dialog in which the learner listens to the audio streams of a media file and accepts
// one. The provider is borrowed and must keep the file open while the dialog exists.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace NiDll {
namespace NiFFmpeg {
class IAudioProvider;
}
}  // namespace NiDll

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmCwCreate {
namespace NsBase {

class TSelAudioStrmV3;

class VSelAudioStrmDilg : public QDialog {
  Q_OBJECT

 public:
  explicit VSelAudioStrmDilg(QWidget* parent = nullptr);
  ~VSelAudioStrmDilg() override;

  // Fills the dialog for a provider with the media file open and starts the preview of stream 0;
  // the chooser's result (errors already stand in the error line).
  int aInitialize(const QString& mediaPath, NiDll::NiFFmpeg::IAudioProvider* provider);
  // The chooser's selected stream, -1 when none is validly selected.
  int jGetSelAudioIdx();

  QLabel* FileLabel() const { return mLblFile; }
  QLabel* MessageLabel() const { return mLblMsg; }
  TSelAudioStrmV3* Chooser() const { return mSelAudioStrm; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return mDispErr; }
  QPushButton* AcceptButton() const { return mBttnAccept; }
  QPushButton* CancelButton() const { return mBttnCancel; }

 public slots:
  void mSelAudioStrm_sigError(QString text);
  void mSelAudioStrm_sigClearError();

 private:
  QLabel* mLblCaption = nullptr;
  QLabel* mLblFile = nullptr;
  QLabel* mLblMsg = nullptr;
  TSelAudioStrmV3* mSelAudioStrm = nullptr;
  UIBase::TDispSingleErrorWidget* mDispErr = nullptr;
  QPushButton* mBttnAccept = nullptr;
  QPushButton* mBttnCancel = nullptr;
};

}  // namespace NsBase
}  // namespace NmCwCreate
