// The X11 plugin of this Qt (5.15 before 5.15.11) answers the hide of a modal window by looking
// for the window now under the pointer, one request per level of the window tree. Meanwhile the
// window manager takes away the frame of the window just hidden, and the request that reaches
// that frame fails: "XCB error: 3 (BadWindow) ... major code: 40 (TranslateCoords)" on stderr.
// The filter lets a modal window that is being hidden give up its modality once the windows it
// blocked are unblocked, so that the plugin hides it as a plain window and looks nothing up; the
// modality comes back with its hide event.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace NmPrompt {

class CModalHideFilter : public QObject {
 public:
  // Once per GUI application; later calls do nothing.
  static void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit CModalHideFilter(QObject* parent);
  // Gives each hiding window its modality back (all of them when window is null).
  void uRestore(QWindow* window);

  struct SHiding {
    QPointer<QWindow> window;
    Qt::WindowModality modality;
  };
  std::vector<SHiding> m_Hiding;
};

}  // namespace NmPrompt
