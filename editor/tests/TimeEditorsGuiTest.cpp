// The time editors, the caption of the active dialogue, the automatic-paragraphing dialog and
// the batch time shift window, offscreen; the dialogue data come from courseware of the built
// Norvel.so. Screenshots of the batch window and a time editor go to the build's screenshots.
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "base/tests/ScriptedPrompt.h"
#include "editor/FModiCurDilgTime.h"
#include "editor/FPlayMtrlModiPrgpAutoPrgp.h"
#include "editor/QZelSpinBox.h"
#include "editor/TModifyPosWidget.h"
#include "editor/VBatchTimeShift.h"
#include "views/tests/LinesCw.h"

using NmPlayCwModi::NmComm::TModifyPosWidget;
using NmPlayCwModi::NmDilg::FModiCurDilgTime;
using NmPlayCwModi::NmDilg::VBatchTimeShift;
using NmPlayCwModi::NmChpt::FPlayMtrlModiPrgpAutoPrgp;

namespace {

// Records the keys that reach it.
class CKeyParent : public QWidget {
 public:
  QList<int> keys;

 protected:
  // Qt passes a key that a child widget ignores on to its parent, so this sees just what the boxes
  // did not take.
  void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

// Builds the text from the four boxes and not from jGetTime, so the tests check the display apart
// from the time the editor reports.
QString Shown(TModifyPosWidget* w) {
  return QString("%1:%2:%3.%4")
      .arg(w->jHourBox()->value(), 2, 10, QChar('0'))
      .arg(w->jMinuteBox()->value(), 2, 10, QChar('0'))
      .arg(w->jSecondBox()->value(), 2, 10, QChar('0'))
      .arg(w->jMiniSecBox()->value(), 3, 10, QChar('0'));
}

// The visible message boxes that are children of parent.
QList<QMessageBox*> Boxes(QWidget* parent) {
  QList<QMessageBox*> out;
  // Searches nested children too. A box that was closed but not yet deleted is left out by the
  // visibility test.
  for (QMessageBox* b : parent->findChildren<QMessageBox*>())
    if (b->isVisible()) out << b;
  return out;
}

void Save(QWidget* w, const QString& name) {
  QDir().mkpath(TELLIMOR_SCREENSHOT_DIR);
  QVERIFY(w->grab().save(QString(TELLIMOR_SCREENSHOT_DIR) + "/" + name));
}

// Reads the times from the courseware itself, not from a window. Each pair is followed by a space,
// so the expected strings end with one.
std::string Times(NiCwIfo::ICwIfo* cw) {
  std::string s;
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  for (int i = 0; i < d->iGetDilgCount(); ++i)
    s += std::to_string(d->iGetDilgBeginMs(i)) + "-" + std::to_string(d->iGetDilgEndMs(i)) + " ";
  return s;
}

}  // namespace

// The prompt is scripted with a handler that turns its message into a test failure. The
// non-blocking message boxes of the time editor are real widgets and are looked up with Boxes
// instead.
class TimeEditorsGuiTest : public QObject {
  Q_OBJECT
  NmTest::CScriptedPrompt m_Prompt{[](const std::string& m) { QFAIL(m.c_str()); }};
  // Builds the courseware; the tests use the pointers from MakeTimes without deleting them, and
  // get null on failure with the reason in Error.
  NmLinesTest::CLinesCw m_Cws;

 private slots:
  void CarryAndBorrowBetweenBoxes();
  void TimesPastTheAudioAreRefused();
  void RejectShowsTheLastAcceptedTime();
  void OtherKeysGoToTheParent();
  void CaptionOfTheActiveDialogue();
  void AutoParagraphDialog();
  void BatchShiftMovesTheRange();
  void BatchShiftRefusedPastTheEndChangesNothing();
  void BatchShiftKeepsTheRangeInsideTheAudio();
  void BatchShiftRangeBoxes();
  void BatchShiftWithoutDialogues();
  void Screenshots();
};

void TimeEditorsGuiTest::CarryAndBorrowBetweenBoxes() {
  // The millisecond box moves 50 ms a step and the others one unit. A step past a box's range
  // carries into the next: 950 + 50 gives 1000, shown as one second, and 61000 - 50 gives 60950.
  // At zero there is nothing to borrow from, so the time stays 0.
  struct SCase {
    const char* name;
    int start;
    // A pointer to the accessor, so that one loop can step any of the four boxes.
    UIBase::QZelSpinBox* (TModifyPosWidget::*box)() const;
    int steps;
    const char* shown;
    int emitted;
  } cases[] = {
      {"second up past 59", 59000, &TModifyPosWidget::jSecondBox, 1, "00:01:00.000", 60000},
      {"second down below 0", 60000, &TModifyPosWidget::jSecondBox, -1, "00:00:59.000", 59000},
      {"second down at zero", 0, &TModifyPosWidget::jSecondBox, -1, "00:00:00.000", 0},
      {"millisecond up past 999", 950, &TModifyPosWidget::jMiniSecBox, 1, "00:00:01.000", 1000},
      {"millisecond down below 0", 61000, &TModifyPosWidget::jMiniSecBox, -1, "00:01:00.950", 60950},
      {"minute up past 59", 3540000, &TModifyPosWidget::jMinuteBox, 1, "01:00:00.000", 3600000},
      {"minute inside its digits", 10000, &TModifyPosWidget::jMinuteBox, 2, "00:02:10.000", 130000},
      {"hour", 5000, &TModifyPosWidget::jHourBox, 1, "01:00:05.000", 3605000},
  };
  for (const SCase& c : cases) {
    TModifyPosWidget w;
    // Ten hours, so that no case runs into the length check.
    w.iSetFileLength(10 * 3600000);
    w.SetTime(c.start);
    QSignalSpy spy(&w, &TModifyPosWidget::sigTimeChanged);
    (w.*c.box)()->stepBy(c.steps);
    QVERIFY2(Shown(&w) == c.shown, qPrintable(QString(c.name) + ": " + Shown(&w)));
    // A carry changes two boxes or more but is one edit and gives one signal. The step down at
    // zero gives one too, with the unchanged time.
    QVERIFY2(spy.count() == 1, c.name);
    QVERIFY2(spy.at(0).at(0).toInt() == c.emitted, c.name);
    QCOMPARE(w.jGetTime(), c.emitted);
  }
  // A value set by the program is no edit.
  TModifyPosWidget w;
  QSignalSpy spy(&w, &TModifyPosWidget::sigTimeChanged);
  QSignalSpy user(w.jSecondBox(), &UIBase::QZelSpinBox::sigUserAct);
  w.SetTime(75250);
  QCOMPARE(Shown(&w), QString("00:01:15.250"));
  QCOMPARE(spy.count(), 0);
  QCOMPARE(user.count(), 0);
  // A negative time is shown as zero.
  w.SetTime(-5);
  QCOMPARE(Shown(&w), QString("00:00:00.000"));
}

// 10 s plus three minutes is 190000 ms against a length of 120000. The edit is taken back, the box
// returns to 0 and no signal goes out.
void TimeEditorsGuiTest::TimesPastTheAudioAreRefused() {
  QWidget editor;
  TModifyPosWidget* w = new TModifyPosWidget(&editor);
  w->iSetFileLength(120000);
  w->SetTime(10000);
  QSignalSpy spy(w, &TModifyPosWidget::sigTimeChanged);
  w->jMinuteBox()->stepBy(3);
  QCOMPARE(w->jMinuteBox()->value(), 0);
  QCOMPARE(Shown(w), QString("00:00:10.000"));
  QCOMPARE(spy.count(), 0);
  // The message follows once the edit has been handled, and does not block.
  QVERIFY(Boxes(w).isEmpty());
  QTRY_COMPARE(Boxes(w).size(), 1);
  // The box deletes itself after being closed; the QPointer turns null then, which is what the
  // wait below looks for.
  QPointer<QMessageBox> box = Boxes(w).first();
  QCOMPARE(box->text(), QString("Exceed the file length.\n"));
  QCOMPARE(box->windowTitle(), QString("Error"));
  QVERIFY(!box->isModal());
  box->close();
  QTRY_VERIFY(box.isNull());

  // 999 ms past the end is accepted, 1000 ms past it is not.
  w->SetTime(120000);
  w->jMiniSecBox()->selectAll();
  // Each key is an edit of its own: 9, 99 and 999 give 120009, 120099 and 120999, hence three
  // signals.
  QTest::keyClicks(w->jMiniSecBox(), "999");
  QCOMPARE(spy.count(), 3);
  QCOMPARE(spy.last().at(0).toInt(), 120999);
  QCOMPARE(w->jGetTime(), 120999);
  w->SetTime(120950);
  // 120950 plus one step of 50 is 121000, exactly 1000 ms past the end. It is refused, so the
  // signal count stays at 3.
  w->jMiniSecBox()->stepBy(1);
  QCOMPARE(spy.count(), 3);
  QCOMPARE(w->jGetTime(), 120950);
  QCOMPARE(Shown(w), QString("00:02:00.950"));
  QTRY_COMPARE(Boxes(w).size(), 1);
  Boxes(w).first()->close();
}

// For an owner that cannot use a time the editor has already taken. The step to 6000 went through,
// and iRejectTime goes back to 4000, the time before the edit, and announces the reason.
void TimeEditorsGuiTest::RejectShowsTheLastAcceptedTime() {
  QWidget editor;
  TModifyPosWidget* w = new TModifyPosWidget(&editor);
  w->iSetFileLength(600000);
  w->SetTime(4000);
  w->jSecondBox()->stepBy(2);
  QCOMPARE(w->jGetTime(), 6000);
  QCOMPARE(w->iRejectTime(1), 0);
  QCOMPARE(Shown(w), QString("00:00:04.000"));
  // This message also appears only after the call has returned, so the test has to wait for it.
  QTRY_COMPARE(Boxes(w).size(), 1);
  QCOMPARE(Boxes(w).first()->text(), QString("The end time of selected dialogue exceed the file length.\n"));
  Boxes(w).first()->close();
}

// Keys the spin box has no use for must reach the window around it. They neither change the value
// nor count as a user's edit.
void TimeEditorsGuiTest::OtherKeysGoToTheParent() {
  CKeyParent parent;
  TModifyPosWidget* w = new TModifyPosWidget(&parent);
  w->iSetFileLength(600000);
  w->SetTime(7000);
  QSignalSpy user(w->jSecondBox(), &UIBase::QZelSpinBox::sigUserAct);
  QTest::keyClick(w->jSecondBox(), Qt::Key_K);
  QTest::keyClick(w->jSecondBox(), Qt::Key_Space);
  QCOMPARE(parent.keys, (QList<int>{Qt::Key_K, Qt::Key_Space}));
  QCOMPARE(user.count(), 0);
  QCOMPARE(w->jSecondBox()->value(), 7);
  // Up is the box's own.
  QTest::keyClick(w->jSecondBox(), Qt::Key_Up);
  QCOMPARE(parent.keys.size(), 2);
  QVERIFY(user.count() >= 1);
  QCOMPARE(w->jGetTime(), 8000);
}

// An Indx of 0 is shown as No.1. The position needs Type 2 here; with any of the other types
// tried, the widget is disabled and its caption is empty.
void TimeEditorsGuiTest::CaptionOfTheActiveDialogue() {
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({{1000, 2000}, {3000, 4500}}, 90000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  FModiCurDilgTime f;
  f.iSetCw(cw);
  f.iOpenCw();
  QCOMPARE(f.jAuLenMs(), 90000);
  NmGlblDef::SActvPos dilg;
  dilg.Type = 2;
  dilg.Indx = 0;
  f.iSetActvPos(&dilg);
  QVERIFY(f.isEnabled());
  QCOMPARE(f.jCaption(), QString("Current Dialogue No.1"));
  for (int type : {1, 8, 9, 0}) {
    NmGlblDef::SActvPos other;
    other.Type = type;
    other.Indx = 1;
    f.iSetActvPos(&other);
    QVERIFY(!f.isEnabled());
    QCOMPARE(f.jCaption(), QString());
    // The position of another type is not taken over; the last dialogue stays the active one.
    QCOMPARE(f.jActvPos().Type, 2);
  }
  dilg.Indx = 1;
  f.iSetActvPos(&dilg);
  QCOMPARE(f.jCaption(), QString("Current Dialogue No.2"));
  // Fetches the active dialogue's times from the courseware: Indx 1 is the pair 3000 to 4500.
  f.iRefreshTimes();
  QCOMPARE(f.jActvPos().BeginMs, 3000);
  QCOMPARE(f.jActvPos().EndMs, 4500);
}

// 44 dialogues of one second, each beginning where the one before ends. At 22 a paragraph they
// make two paragraphs with one delimiter, at 22000, where the first 22 dialogues end.
void TimeEditorsGuiTest::AutoParagraphDialog() {
  std::vector<std::pair<int, int>> touching;
  for (int d = 0; d < 44; ++d) touching.emplace_back(1000 * d, 1000 * d + 1000);
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes(touching, 50000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  FPlayMtrlModiPrgpAutoPrgp dlg;
  QStringList choices;
  for (int i = 0; i < dlg.jCountBox()->count(); ++i) choices << dlg.jCountBox()->itemText(i);
  QCOMPARE(choices, (QStringList{"10", "15", "22", "30", "40", "50", "65"}));
  QCOMPARE(dlg.jCountBox()->currentText(), QString("22"));
  dlg.iSetCw(cw);
  // exec blocks in its own event loop, so the click has to be queued before it; the zero timer
  // fires once that loop runs.
  QTimer::singleShot(0, dlg.jStartBttn(), &QToolButton::click);
  QCOMPARE(dlg.exec(), 1);
  QCOMPARE(dlg.jGetPrgpDlmtCount(), 1);
  int ms = -1;
  dlg.iGetPrgpDlmt(0, &ms);
  QCOMPARE(ms, 22000);
  for (int i : {1, -1}) {
    // Set to -1 so that the 0 written for an index out of range can be told from a value left
    // alone.
    ms = -1;
    QCOMPARE(dlg.iGetPrgpDlmt(i, &ms), 0);
    QCOMPARE(ms, 0);
  }
  // 10 a paragraph: four delimiters; Cancel returns 0.
  dlg.jCountBox()->setCurrentIndex(0);
  QTimer::singleShot(0, dlg.jStartBttn(), &QToolButton::click);
  QCOMPARE(dlg.exec(), 1);
  // With 10 chosen, the 44 dialogues give 3 delimiters and so four paragraphs; there is no fifth
  // for the remainder.
  QCOMPARE(dlg.jGetPrgpDlmtCount(), 3);
  QTimer::singleShot(0, dlg.jCancelBttn(), &QToolButton::click);
  QCOMPARE(dlg.exec(), 0);
}

// The boxes From and To count from 1, while sigRangeTimeChanged and the courseware count from 0. A
// new begin for the first line of the range shifts all its lines by the same amount.
void TimeEditorsGuiTest::BatchShiftMovesTheRange() {
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({{1000, 2000}, {3000, 4000}, {6000, 7000}}, 600000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  VBatchTimeShift win(nullptr, Qt::Tool);
  QSignalSpy shifted(&win, &VBatchTimeShift::sigRangeTimeChanged);
  QCOMPARE(win.iSetCw(cw, 0), 0);
  QCOMPARE(win.jFromBox()->value(), 1);
  QCOMPARE(win.jToBox()->value(), 3);
  // Limits the range to the first two dialogues; the third, at 6000, has to stay where it is.
  win.jToBox()->setValue(2);
  QCOMPARE(win.jBeginEditor()->jGetTime(), 1000);
  // 1500 typed as the new begin of dialogue 1 (shown 1-based).
  win.jBeginEditor()->jMiniSecBox()->stepBy(10);
  QCOMPARE(Times(cw), std::string("1500-2500 3500-4500 6000-7000 "));
  QCOMPARE(shifted.count(), 1);
  QCOMPARE(shifted.at(0), (QList<QVariant>{0, 1}));
  // A second edit of the same range: both undo as one step.
  win.jBeginEditor()->jMiniSecBox()->stepBy(2);
  QCOMPARE(Times(cw), std::string("1600-2600 3600-4600 6000-7000 "));
  bool more = true;
  int ms = 0;
  // One undo goes from 1600 straight back to 1000, over both edits, and leaves nothing more to
  // undo.
  cw->getIntfModi()->iUndo(&more, &ms);
  QCOMPARE(Times(cw), std::string("1000-2000 3000-4000 6000-7000 "));
  QVERIFY(!more);
  // The undo went past the window, so it is told that the times of dialogues 0 to 1 have changed
  // and shows 1000 again.
  win.iRangeTimeChanged(0, 1);
  QCOMPARE(win.jBeginEditor()->jGetTime(), 1000);

  // To 1 is dialogue 0 alone.
  win.jToBox()->setValue(1);
  win.jBeginEditor()->jMiniSecBox()->stepBy(10);
  QCOMPARE(Times(cw), std::string("1500-2500 3000-4000 6000-7000 "));
  QCOMPARE(shifted.last(), (QList<QVariant>{0, 0}));
  // Backward, below 0: clamped.
  win.jBeginEditor()->jSecondBox()->stepBy(-1);
  QCOMPARE(Times(cw), std::string("500-1500 3000-4000 6000-7000 "));
}

// The typed 8 s lie inside the audio, so the editor itself accepts them. It is the shift of the
// whole range that fails: dialogue 0 would still fit, but it is not moved alone.
void TimeEditorsGuiTest::BatchShiftRefusedPastTheEndChangesNothing() {
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({{1000, 2000}, {3000, 4000}}, 10000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  VBatchTimeShift win(nullptr, Qt::Tool);
  QSignalSpy shifted(&win, &VBatchTimeShift::sigRangeTimeChanged);
  QCOMPARE(win.iSetCw(cw, 0), 0);
  // 1 s to 8 s: dialogue 1 would end at 11000, past the 10000 ms of audio.
  win.jBeginEditor()->jSecondBox()->stepBy(7);
  QCOMPARE(Times(cw), std::string("1000-2000 3000-4000 "));
  QCOMPARE(shifted.count(), 0);
  // After the refusal the editor is back at the old begin, so that it agrees with the courseware.
  QCOMPARE(Shown(win.jBeginEditor()), QString("00:00:01.000"));
  bool more = true;
  int ms = 0;
  cw->getIntfModi()->iUndo(&more, &ms);
  // iUndo sets -1 when there was nothing to undo, so the refused shift left no undo step behind.
  QCOMPARE(ms, -1);
  QTRY_COMPARE(Boxes(win.jBeginEditor()).size(), 1);
  QCOMPARE(Boxes(win.jBeginEditor()).first()->text(),
           QString("The end time of selected dialogue exceed the file length.\n"));
  Boxes(win.jBeginEditor()).first()->close();
  // A shift that stays inside the audio is applied.
  win.jBeginEditor()->jSecondBox()->stepBy(2);
  QCOMPARE(shifted.count(), 1);
  QCOMPARE(Times(cw), std::string("3000-4000 5000-6000 "));
}

void TimeEditorsGuiTest::BatchShiftKeepsTheRangeInsideTheAudio() {
  // 60 s of audio; the range's last line ends 400 ms before the end.
  struct SCase {
    // The last line ends at 59600. Eight steps add 400 and reach 60000 exactly, which is allowed;
    // nine add 450 and pass it by 50. The 999 ms that a time editor tolerates past the end do not
    // apply to a shifted range.
    const char* name;
    int steps;  // of 50 ms, on the begin's millisecond box
    bool shifted;
    const char* times;
  } cases[] = {
      {"to the audio's end", 8, true, "50400-51400 59200-60000 "},
      {"50 ms past the end", 9, false, "50000-51000 58800-59600 "},
      {"500 ms past the end", 18, false, "50000-51000 58800-59600 "},
      {"backward", -1, true, "49950-50950 58750-59550 "},
  };
  for (const SCase& c : cases) {
    // New courseware per case, so that a shift or an undo step of one case cannot reach the next.
    NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({{50000, 51000}, {58800, 59600}}, 60000);
    QVERIFY2(cw, m_Cws.Error().c_str());
    VBatchTimeShift win(nullptr, Qt::Tool);
    QSignalSpy shifted(&win, &VBatchTimeShift::sigRangeTimeChanged);
    QCOMPARE(win.iSetCw(cw, 0), 0);
    QCOMPARE(win.jBeginEditor()->jGetTime(), 50000);
    win.jBeginEditor()->jMiniSecBox()->stepBy(c.steps);
    QVERIFY2(Times(cw) == c.times, (std::string(c.name) + ": " + Times(cw)).c_str());
    QVERIFY2(shifted.count() == (c.shifted ? 1 : 0), c.name);
    // The rest holds only for a refusal: old time shown, no undo step, and a message.
    if (c.shifted) continue;
    QVERIFY2(Shown(win.jBeginEditor()) == QString("00:00:50.000"), c.name);
    bool more = true;
    int ms = 0;
    cw->getIntfModi()->iUndo(&more, &ms);
    QVERIFY2(ms == -1, c.name);
    QTRY_COMPARE(Boxes(win.jBeginEditor()).size(), 1);
    QCOMPARE(Boxes(win.jBeginEditor()).first()->text(),
             QString("The end time of selected dialogue exceed the file length.\n"));
  }
}

void TimeEditorsGuiTest::BatchShiftRangeBoxes() {
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({{1000, 2000}, {3000, 4000}, {6000, 7000}}, 600000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  VBatchTimeShift win(nullptr, Qt::Tool);
  // The second argument is the active dialogue, counted from 0; index 1 sets From to 2 and loads
  // its begin, 3000.
  QCOMPARE(win.iSetCw(cw, 1), 0);
  QCOMPARE(win.jFromBox()->value(), 2);
  QCOMPARE(win.jBeginLabel()->text(), QString("Change the Begin Time of No.2"));
  QCOMPARE(win.jBeginEditor()->jGetTime(), 3000);
  // From above To raises To, also from 1.
  win.jToBox()->setValue(1);
  win.jFromBox()->setValue(3);
  QCOMPARE(win.jToBox()->value(), 3);
  QCOMPARE(win.jBeginEditor()->jGetTime(), 6000);
  // The buttons.
  win.jFromFirstBttn()->click();
  QCOMPARE(win.jFromBox()->value(), 1);
  QCOMPARE(win.jBeginEditor()->jGetTime(), 1000);
  win.iSetActvIndx(1);
  // A negative index is ignored, so dialogue 1 stays active and both Cur buttons go to 2.
  win.iSetActvIndx(-4);
  win.jToCurBttn()->click();
  QCOMPARE(win.jToBox()->value(), 2);
  win.jFromCurBttn()->click();
  QCOMPARE(win.jFromBox()->value(), 2);
  win.jToLastBttn()->click();
  QCOMPARE(win.jToBox()->value(), 3);
  // Showing takes the active dialogue.
  win.jFromFirstBttn()->click();
  // From stood at 1; showing the window moves it to the active dialogue, No.2.
  win.show();
  QCOMPARE(win.jFromBox()->value(), 2);
  QCOMPARE(win.jBeginLabel()->text(), QString("Change the Begin Time of No.2"));
  QSignalSpy closed(&win, &VBatchTimeShift::sigClosed);
  win.close();
  QCOMPARE(closed.count(), 1);

  // Dialogues deleted while To is at the last: the boxes follow the new count.
  cw->getIntfModi()->iDelDilg(2);
  // The window is told of changes to the courseware through this call; here the limit and the
  // value of To drop from 3 to 2.
  win.iCwChanged();
  QCOMPARE(win.jToBox()->maximum(), 2);
  QCOMPARE(win.jToBox()->value(), 2);
  // Deleted while To is not at the last: From beyond the dialogues shifts nothing.
  win.jToBox()->setValue(1);
  cw->getIntfModi()->iDelDilg(1);
  win.iCwChanged();
  // One dialogue is left, yet From still goes up to 2. It can thus name a dialogue that is gone,
  // and an edit in that state has to leave the times alone and send no signal.
  QCOMPARE(win.jFromBox()->maximum(), 2);
  win.jFromBox()->setValue(2);
  QSignalSpy shifted(&win, &VBatchTimeShift::sigRangeTimeChanged);
  win.jBeginEditor()->jMiniSecBox()->stepBy(4);
  QCOMPARE(shifted.count(), 0);
  QCOMPARE(Times(cw), std::string("1000-2000 "));
}

// iSetCw returns -1 both for courseware without dialogues and for null. The buttons and the time
// editor can still be used afterwards, and nothing is shifted.
void TimeEditorsGuiTest::BatchShiftWithoutDialogues() {
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({}, 60000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  VBatchTimeShift win(nullptr, Qt::Tool);
  QSignalSpy shifted(&win, &VBatchTimeShift::sigRangeTimeChanged);
  QCOMPARE(win.iSetCw(cw, 0), -1);
  QCOMPARE(win.iSetCw(nullptr, 0), -1);
  win.jFromFirstBttn()->click();
  win.jToLastBttn()->click();
  win.jBeginEditor()->jSecondBox()->stepBy(3);
  QCOMPARE(shifted.count(), 0);
  QCOMPARE(win.iCwChanged(), 0);
}

void TimeEditorsGuiTest::Screenshots() {
  NiCwIfo::ICwIfo* cw = m_Cws.MakeTimes({{61250, 63000}, {64000, 66000}, {70000, 72000}}, 600000);
  QVERIFY2(cw, m_Cws.Error().c_str());
  VBatchTimeShift win(nullptr, Qt::Tool);
  win.iSetCw(cw, 0);
  win.iSetActvIndx(0);
  win.show();
  // Waits until the window is on screen, so that the layout is done before the picture is taken.
  QVERIFY(QTest::qWaitForWindowExposed(&win));
  Save(&win, "editor_batch_time_shift.png");
  // As its owners hold it: in a row of a layout.
  QWidget row;
  QHBoxLayout* layout = new QHBoxLayout(&row);
  TModifyPosWidget* editor = new TModifyPosWidget(&row);
  layout->addWidget(editor);
  editor->iSetFileLength(4 * 3600000);
  // 3 h 25 min 7.450 s, within the length of four hours, so that all four boxes show something
  // other than zero.
  editor->SetTime(3 * 3600000 + 25 * 60000 + 7 * 1000 + 450);
  row.show();
  QVERIFY(QTest::qWaitForWindowExposed(&row));
  Save(&row, "editor_time_editor.png");
}

QTEST_MAIN(TimeEditorsGuiTest)
#include "TimeEditorsGuiTest.moc"
