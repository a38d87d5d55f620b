// A learning-mode frame: one study screen shown by the study page, and the factory of frames.
#pragma once

#include <QWidget>

class QKeyEvent;

namespace NiCwIfo {
class ICwIfo;
}
namespace NmSetting {
class ISetting;
}

namespace NmLrnMode {

enum EnLrnMode { kLrnMode_Extn = 0, kLrnMode_Listen = 1, kLrnMode_Imit = 2, kLrnMode_None = 5 };

class ILrnModeFrame : public QWidget {
  Q_OBJECT

 public:
  explicit ILrnModeFrame(QWidget* parent = nullptr) : QWidget(parent) {}

  // Keeps the study page's courseware object (loaded or not); 0.
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  // Keeps the program settings; 0.
  virtual int iSetSetting(NmSetting::ISetting* setting) = 0;
  // The study position in milliseconds.
  virtual int jGetActvPosMs() = 0;
  // Becomes the shown mode; opens the courseware when one is loaded: 0 or the result of iOpenCw.
  virtual int iActivate() = 0;
  // Is left: closes the courseware when one is loaded; 0.
  virtual int iDeActivate() = 0;
  // Opens the loaded courseware: -1 when none is loaded, 0, or the player's failure.
  virtual int iOpenCw() = 0;
  // Stops and closes the courseware: -1 when none is loaded, else 0.
  virtual int iCloseCw() = 0;
  // Starts or resumes playing, from the beginning with fromBegin; 0.
  virtual int iCtrlPlay(bool fromBegin) = 0;
  // Stops playing: -1 when no courseware is loaded, else 0.
  virtual int iCtrlStop() = 0;
  // The courseware's content changed outside the frame; 0.
  virtual int iRefreshCwChanged() = 0;
  // True when the frame used the key.
  virtual bool iKeyPressEvent(QKeyEvent* event) = 0;

 signals:
  // The courseware ended and the player asks for the next one of its library.
  void sigLrnModeCwEnded();
};

// A new frame of the kind (0 extension, 1 listen, 2 imitation) with the parent; null for any other.
ILrnModeFrame* CreateLrnModeFrame(int kind, QWidget* parent);

}  // namespace NmLrnMode
