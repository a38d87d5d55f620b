// The audio page's zoom slider (positions 30 to 100 turned into a factor 1 to 0) and the time
// scale under the waveform, which can be dragged to scroll.
#pragma once

#include <QFrame>
#include <QWidget>
#include <vector>

class QToolButton;
namespace UIBase {
class TZelSlider;
}

namespace NmDrawAudio {
namespace NmComm {

class TAudioZoomSlider : public QWidget {
  Q_OBJECT

 public:
  TAudioZoomSlider(QWidget* parent, bool vertical);
  static double FactorOf(int position);
  // One step towards zooming in (steps > 0) or out, steps times.
  static int Stepped(int position, int steps);
  int iSetValue(int position);
  int iStepWheel(int steps);
  int jValue() const;

 signals:
  void sigZoomFactorChanged(double a_Val);

 public slots:
  void mSliderTimeScaleFactor_valueChanged(int a_TimeScale);
  void mBttnZoomIn_clicked();
  void mBttnZoomOut_clicked();

 private:
  UIBase::TZelSlider* m_pSlider;
  QToolButton* m_pBttnIn;
  QToolButton* m_pBttnOut;
};

class FAudioTimeScale : public QFrame {
  Q_OBJECT

 public:
  struct STick {
    int kind;  // 0 major, 1 minor
    int x;
    int ms;
  };

  explicit FAudioTimeScale(QWidget* parent);
  int iSetBeginMs(int beginMs);
  static void uCalcTicks(int msPer100, int begin, int width, std::vector<STick>* ticks);
  // Left edge of a label of that width centred on x, never before 0.
  static int LabelLeft(int x, int width) { return x - width / 2 > 0 ? x - width / 2 : 0; }
  // Same, and a label near the right edge ends at the edge (total columns wide).
  static int LabelLeftIn(int x, int width, int total) {
    const int l = LabelLeft(x, width);
    return l + width > total ? (total - width > 0 ? total - width : 0) : l;
  }

  int m_nMsPer100 = 2000;
  int m_nBeginMs = 0;

 signals:
  void sigScroll(int);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_nPressX = -1;
};

}  // namespace NmComm
}  // namespace NmDrawAudio
