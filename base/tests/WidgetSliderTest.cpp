// Click-to-position sliders and the volume control, offscreen.
#include <QToolButton>
#include <QtTest>

#include "base/QZelSlider.h"
#include "base/TSoundVolume.h"

using UIBase::QZelSlider;
using UIBase::TZelSlider;
using UiBase::TSoundVolume;

// Drives the sliders and the volume control with synthetic mouse clicks, then checks values and
// signals. The bare slider's cases fix how a position becomes a value, and the later cases build
// on that: a click at x = 5 means the minimum of a horizontal slider. Signal spies count
// emissions, which separates changes made through setters from those made by clicks. Each slot
// builds its own widgets, so no case depends on what another left behind.
class WidgetSliderTest : public QObject {
  Q_OBJECT

 private slots:
  void pressJumpsToPoint();
  void noLengthNoJump();
  void wrapperReportsOnlyUserChanges();
  void volumeControl();
};

void WidgetSliderTest::pressJumpsToPoint() {
  QZelSlider slider;
  slider.setOrientation(Qt::Horizontal);
  slider.setRange(0, 100);
  // The expected values fit a 100-pixel track starting 5 pixels in, so one pixel is one step: x =
  // 55 gives 55 - 5 = 50.
  slider.setFixedSize(110, 20);
  slider.setValue(50);
  slider.show();
  QSignalSpy focus(&slider, &QZelSlider::sigSliderClickedGetFocus);

  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  QCOMPARE(slider.value(), 0);
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(105, 10));
  QCOMPARE(slider.value(), 100);
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(55, 10));
  QCOMPARE(slider.value(), 50);
  // Points beyond either end clamp to the range: 200 gives 100 and -30 gives 0.
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
  QCOMPARE(slider.value(), 100);
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 10));
  QCOMPARE(slider.value(), 0);
  // A left click here would give 75. The right button leaves the value alone but still emits the
  // focus signal, hence 6 emissions for five left clicks and this one.
  QTest::mouseClick(&slider, Qt::RightButton, Qt::NoModifier, QPoint(80, 10));
  QCOMPARE(slider.value(), 0);
  QCOMPARE(focus.count(), 6);

  QZelSlider vertical;
  // The vertical axis runs upwards: y = 5 is the maximum, y = 105 the minimum.
  vertical.setOrientation(Qt::Vertical);
  vertical.setRange(0, 255);
  vertical.setFixedSize(20, 110);
  vertical.show();
  QTest::mouseClick(&vertical, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  QCOMPARE(vertical.value(), 255);
  QTest::mouseClick(&vertical, Qt::LeftButton, Qt::NoModifier, QPoint(10, 105));
  QCOMPARE(vertical.value(), 0);
}

void WidgetSliderTest::noLengthNoJump() {
  QZelSlider slider;
  slider.setOrientation(Qt::Horizontal);
  slider.setRange(0, 100);
  slider.setValue(40);
  // Taking 5 pixels off each end of a width of 10 leaves a track of length 0, where no position
  // maps to a value, so the press must keep 40.
  slider.setFixedSize(10, 20);
  slider.show();
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  QCOMPARE(slider.value(), 40);
}

void WidgetSliderTest::wrapperReportsOnlyUserChanges() {
  TZelSlider wrapper;
  wrapper.setMinimum(0);
  wrapper.setMaximum(100);
  wrapper.Slider()->setFixedSize(110, 20);
  wrapper.show();
  QSignalSpy changes(&wrapper, &TZelSlider::valueChanged);

  wrapper.setValue(0);
  wrapper.setValue(30);
  QCOMPARE(wrapper.value(), 30);
  QCOMPARE(changes.count(), 0);
  wrapper.setValue(300);  // clamped to 100
  wrapper.setValue(500);  // clamped to the current value: nothing is left pending
  QCOMPARE(wrapper.value(), 100);
  QCOMPARE(changes.count(), 0);

  // Suppression left over from a setter that changed nothing would swallow this click, so it must
  // be reported, exactly once.
  QTest::mouseClick(wrapper.Slider(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  QCOMPARE(changes.count(), 1);
  QCOMPARE(changes.at(0).at(0).toInt(), 0);
  QCOMPARE(wrapper.maximum(), 100);
}

void WidgetSliderTest::volumeControl() {
  TSoundVolume volume(nullptr, TSoundVolume::kSpeaker, false);
  // 265 pixels less 5 at each end leave 255, one pixel per volume step.
  volume.Slider()->setFixedWidth(265);
  volume.show();
  QCOMPARE(volume.Slider()->maximum(), 255);
  QCOMPARE(volume.Slider()->tickInterval(), 25);
  QCOMPARE(volume.MuteButton()->toolTip(), QString("click to mute"));
  QVERIFY(!volume.MuteButton()->icon().isNull());
  QCOMPARE(volume.MuteButton()->iconSize(), QSize(20, 20));
  QSignalSpy changes(&volume, &TSoundVolume::sigVolumeChanged);

  volume.SetVolume(100, false);
  volume.SetVolume(100, false);
  QCOMPARE(volume.Slider()->value(), 100);
  QCOMPARE(changes.count(), 0);

  QTest::mouseClick(volume.Slider(), Qt::LeftButton, Qt::NoModifier, QPoint(5, volume.Slider()->height() / 2));
  QCOMPARE(changes.count(), 1);
  QCOMPARE(changes.at(0).at(0).toInt(), 0);
  QCOMPARE(changes.at(0).at(1).toBool(), false);

  // Muting must report the current volume with the flag; 120 tells it apart from the 0 of the last
  // click.
  volume.SetVolume(120, false);
  QTest::mouseClick(volume.MuteButton(), Qt::LeftButton);
  QCOMPARE(changes.count(), 2);
  QCOMPARE(changes.at(1).at(0).toInt(), 120);
  QCOMPARE(changes.at(1).at(1).toBool(), true);
  QVERIFY(!volume.Slider()->isEnabled());
  QCOMPARE(volume.MuteButton()->toolTip(), QString("click to resume"));

  QTest::mouseClick(volume.MuteButton(), Qt::LeftButton);
  QCOMPARE(changes.count(), 3);
  QCOMPARE(changes.at(2).at(1).toBool(), false);
  QVERIFY(volume.Slider()->isEnabled());

  // Set by the program: never emits, shows the mute state, leaves the slider enabled.
  volume.SetVolume(200, true);
  QCOMPARE(changes.count(), 3);
  QVERIFY(volume.IsMuted());
  QVERIFY(volume.Slider()->isEnabled());
  QCOMPARE(volume.MuteButton()->toolTip(), QString("click to resume"));

  TSoundVolume micro(nullptr, TSoundVolume::kMicrophone, true);
  QCOMPARE(micro.Slider()->orientation(), Qt::Vertical);
  QVERIFY(!micro.MuteButton()->icon().isNull());
}

QTEST_MAIN(WidgetSliderTest)
#include "WidgetSliderTest.moc"
