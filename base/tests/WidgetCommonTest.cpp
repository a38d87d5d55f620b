// Message widgets, common widgets and the duration texts, offscreen.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "base/AppDirs.h"
#include "base/ImageIcon.h"
#include "base/TCommonWidgets.h"
#include "base/TDispMsg.h"

// Qt Test runs these slots in order on widgets created inside each slot, and compares texts,
// palette colours, counters and painted pixels with literal values. A slot ending in _data fills a
// table, and the slot of the same name without the ending then runs once for each row. No widget
// outlives its slot. The application directories are different: imageIconsSharedPerFile points
// them at temporary folders and leaves them there, so a slot that needs the original directories
// has to run before it.
class WidgetCommonTest : public QObject {
  Q_OBJECT

 private slots:
  void errorAndMessageLabels();
  void messageList();
  void timeTexts_data();
  void timeTexts();
  void msTexts_data();
  void msTexts();
  void pauseProgress();
  void colorProgressBar();
  void clickableLabelAndScrollBar();
  void imageIconsSharedPerFile();
};

// The colour is read from a different palette group each time (active, inactive, disabled), so a
// widget that sets only one group fails here. Clearing has to bring back black as well as empty
// the text.
void WidgetCommonTest::errorAndMessageLabels() {
  UIBase::TDispSingleErrorWidget err;
  err.SetErrText("first");
  QCOMPARE(err.palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
  err.ClearText();
  QCOMPARE(err.text(), QString());
  QCOMPARE(err.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));
  // ClearText left the label black, so appending to an empty label has to set red itself.
  // Appending adds no separator: the space in "only more" comes from the second text.
  err.AppendErrText("only");
  QCOMPARE(err.text(), QString("only"));
  QCOMPARE(err.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::red));
  err.AppendErrText(" more");
  QCOMPARE(err.text(), QString("only more"));

  NmUtils::UiBase::TDispSingleMsg msg;
  QCOMPARE(msg.SetMsg("hello"), 0);
  QCOMPARE(msg.text(), QString("hello"));
  QCOMPARE(msg.palette().color(QPalette::WindowText), QColor(Qt::black));
  QCOMPARE(msg.SetErrMsg("bad"), 0);
  QCOMPARE(msg.text(), QString("bad"));
  QCOMPARE(msg.palette().color(QPalette::WindowText), QColor(Qt::red));
  QCOMPARE(msg.ClearMsg(), 0);
  QCOMPARE(msg.text(), QString());
  QCOMPARE(msg.palette().color(QPalette::WindowText), QColor(Qt::black));
}

void WidgetCommonTest::messageList() {
  NmUtils::UiBase::TDispMsgs msgs;
  QCOMPARE(msgs.Heading()->text(), QString("Messages:"));
  msgs.AddMsg(5, "plain");
  msgs.AddMsg(1, "blue <b>bold</b>");
  msgs.AddErrMsg("bad");
  const QString html = msgs.TextEdit()->toHtml();
  QVERIFY(html.contains("#000000"));
  QVERIFY(html.contains("#0000ff"));
  QVERIFY(html.contains("#ff0000"));
  // Qt 5 writes bold into HTML as weight 600 and Qt 6 as 700, so either is accepted.
  QVERIFY(html.contains("font-weight:600") || html.contains("font-weight:700"));
  // Markup in a message is interpreted, so the tags are gone from the plain text. Each message
  // ends its own line, the last one too.
  QCOMPARE(msgs.TextEdit()->toPlainText(), QString("plain\nblue bold\nbad\n"));
  QVERIFY(msgs.TextEdit()->textCursor().atEnd());
  msgs.ClearMsgs();
  QCOMPARE(msgs.TextEdit()->toPlainText(), QString());
  QCOMPARE(msgs.Heading()->text(), QString("Messages:"));
}

// The hours appear only from 3600 seconds on: 3725 is 1 * 3600 + 2 * 60 + 5, giving 1:02:05. They
// are neither padded nor turned into days, so 360000 gives 100 hours.
void WidgetCommonTest::timeTexts_data() {
  QTest::addColumn<int>("seconds");
  QTest::addColumn<QString>("text");
  QTest::newRow("0") << 0 << "00:00";
  QTest::newRow("59") << 59 << "00:59";
  QTest::newRow("3599") << 3599 << "59:59";
  QTest::newRow("3600") << 3600 << "1:00:00";
  QTest::newRow("3725") << 3725 << "1:02:05";
  QTest::newRow("360000") << 360000 << "100:00:00";
  // Division truncates toward zero: -65 / 60 is -1 and -65 % 60 is -5, so both parts carry the
  // sign.
  QTest::newRow("-65") << -65 << "-1:-5";
}

void WidgetCommonTest::timeTexts() {
  QFETCH(int, seconds);
  QFETCH(QString, text);
  QCOMPARE(NmUtils::SecondsToTimeText(seconds), text);
}

// The milliseconds follow a double colon and are padded to three digits: 65123 is 65 s and 123 ms,
// and 65 s is 01:05.
void WidgetCommonTest::msTexts_data() {
  QTest::addColumn<int>("ms");
  QTest::addColumn<QString>("text");
  QTest::newRow("65123") << 65123 << "01:05::123";
  QTest::newRow("999") << 999 << "00:00::999";
  QTest::newRow("5") << 5 << "00:00::005";
}

void WidgetCommonTest::msTexts() {
  QFETCH(int, ms);
  QFETCH(QString, text);
  QCOMPARE(NmUtils::MsToTimeText(ms), text);
}

void WidgetCommonTest::pauseProgress() {
  UiBase::TPauseProgress bar;
  bar.resize(100, 10);
  bar.show();
  bar.StartPause(10);
  // The step counts here fit one step per 20 ms in whole numbers: 10 gives 0, 80 gives 4 and 100
  // gives 5. A pause too short for one step must still run and end by itself.
  QCOMPARE(bar.Steps(), 0);
  QVERIFY(bar.IsRunning());
  QTRY_VERIFY_WITH_TIMEOUT(!bar.IsRunning(), 2000);
  QCOMPARE(bar.Counter(), 0);

  bar.StartPause(100);
  QCOMPARE(bar.Steps(), 5);
  // The counter is back at 0 once the pause is over, so a slow machine may miss the counting
  // altogether; a bar that has already ended is accepted too.
  QTRY_VERIFY_WITH_TIMEOUT(bar.Counter() > 0 || !bar.IsRunning(), 2000);
  bar.StopPause();
  QVERIFY(!bar.IsRunning());
  QCOMPARE(bar.Counter(), 0);

  // The painted fill: grey over half the width after two of four steps.
  bar.StartPause(80);
  // Calling the timer's slot directly gives exactly two steps: no events are processed in between,
  // so the real timer cannot add one.
  bar.mTimerProgress_timeout();
  bar.mTimerProgress_timeout();
  QCOMPARE(bar.Counter(), 2);
  const QImage image = bar.grab().toImage();
  // Two of four steps on a width of 100 put the edge of the fill at x = 50; x = 25 and x = 75 lie
  // well to either side of it.
  QCOMPARE(image.pixelColor(25, 5), QColor(Qt::gray));
  QVERIFY(image.pixelColor(75, 5) != QColor(Qt::gray));
  bar.StopPause();
}

void WidgetCommonTest::colorProgressBar() {
  UIBase::FColorProgressBar bar(nullptr, 3);
  QVERIFY(!bar.Icon(0)->OnPixmap().isNull());
  QCOMPARE(bar.Icon(0)->OnPixmap().size(), QSize(16, 16));
  QCOMPARE(bar.Icon(0)->OffPixmap().size(), QSize(16, 16));
  QCOMPARE(bar.Icon(0)->maximumSize(), QSize(16, 16));
  for (int i = 0; i < 3; ++i) bar.StepForward();
  QCOMPARE(bar.Position(), 3);
  QVERIFY(bar.Icon(2)->IsOn());
  bar.StepForward();  // full bar: nothing lights, the position restarts at 0
  QCOMPARE(bar.Position(), 0);
  QVERIFY(bar.Icon(0)->IsOn() && bar.Icon(1)->IsOn() && bar.Icon(2)->IsOn());
  // The position is already 0 while all three icons are lit, so only the icons can show that Reset
  // worked.
  bar.Reset();
  QVERIFY(!bar.Icon(0)->IsOn() && !bar.Icon(1)->IsOn() && !bar.Icon(2)->IsOn());
  bar.StepForward();
  // The step forward lit icon 0 and moved to 1; the step back returns to 0 and turns that icon
  // off.
  bar.StepBack();
  QCOMPARE(bar.Position(), 0);
  QVERIFY(!bar.Icon(0)->IsOn());
  bar.StepBack();  // at 0: nothing turns off, the position moves to count - 1
  QCOMPARE(bar.Position(), 2);
}

void WidgetCommonTest::clickableLabelAndScrollBar() {
  UIBase::TClickableLabel label;
  label.setText("click");
  label.resize(50, 20);
  label.show();
  QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
  QSignalSpy clicks(&label, &UIBase::TClickableLabel::sigClicked);
  QTest::mouseClick(&label, Qt::RightButton);
  QTest::mouseClick(&label, Qt::LeftButton);
  QTest::mouseClick(&label, Qt::MiddleButton);
  QCOMPARE(clicks.count(), 3);

  UIBase::TScrollBar bar;
  QSignalSpy actions(&bar, &UIBase::TScrollBar::sigActionTriggered);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  QCOMPARE(actions.count(), 2);
  QCOMPARE(actions.at(0).at(0).toInt(), int(QAbstractSlider::SliderSingleStepAdd));
  QCOMPARE(actions.at(1).at(0).toInt(), int(QAbstractSlider::SliderPageStepSub));
}

// One object per file of the images folder; another folder is another file.
void WidgetCommonTest::imageIconsSharedPerFile() {
  QTemporaryDir one, two;
  for (QTemporaryDir* d : {&one, &two}) {
    QDir().mkpath(d->path() + "/images");
    QImage pic(8, 8, QImage::Format_ARGB32);
    // Both folders hold a file of the same name, so the colour tells which one an icon was loaded
    // from.
    pic.fill(d == &one ? Qt::red : Qt::blue);
    QVERIFY(pic.save(d->path() + "/images/pic.png"));
  }
  NmAppBase::SetAppDirs(one.path() + "/");
  const QIcon first = ImageIcon("pic.png");
  QVERIFY(!first.isNull());
  QCOMPARE(ImageIcon(QStringLiteral("pic.png")).cacheKey(), first.cacheKey());
  // Equal cache keys mean shared icon data. An icon built afresh from the same path gets another
  // key, so the equality above proves sharing and not just an equal file name.
  QVERIFY(QIcon(GetImagesDir() + "pic.png").cacheKey() != first.cacheKey());
  NmAppBase::SetAppDirs(two.path() + "/");
  const QIcon other = ImageIcon("pic.png");
  QVERIFY(other.cacheKey() != first.cacheKey());
  QCOMPARE(other.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::blue));
  QCOMPARE(first.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
}

QTEST_MAIN(WidgetCommonTest)
#include "WidgetCommonTest.moc"
