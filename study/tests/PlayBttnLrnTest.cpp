// The first-generation play-button bar, offscreen: ids, state sequence, pause tooltip,
// paragraph buttons and the next-operation text.
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "playback/EnPlayStts.h"
#include "study/FPlayBttnDilg.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCw::NmPlayCwLrn;
using NmStudyTest::FakePlayCtrlDilg;

namespace {

// play, pause, stop, seek to begin, previous dialogue, next dialogue
QString Enabled(const FPlayBttnDilg& bar) {
  // One digit per id, in the order of the loop below: "100111" reads play on, pause and stop off,
  // seek-to-begin and both dialogue buttons on.
  QString s;
  // The result of jGetBttn is dereferenced unchecked, so an id added here must have a button in
  // the bar.
  for (int id : {kPlayBttn_Play, kPlayBttn_Pause, kPlayBttn_Stop, kPlayBttn_SeekToBegin, kPlayBttn_BwdDilg,
                 kPlayBttn_FwdDilg})
    s += bar.jGetBttn(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

}  // namespace

class PlayBttnLrnTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this slot once, before the test slots, so the hot keys and the application
  // directory are set before any bar is constructed.
  void initTestCase() {
    NmAppBase::InitGlobalHotKey();
    // The macro must expand to a string literal, because it is joined with "/" at compile time.
    // AppDir therefore ends with a slash.
    NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/");
  }

  void idsLooksAndClicks() {
    FPlayBttnDilg bar(nullptr);
    const struct {
      int id;
      const char* text;
      const char* tip;
      bool hidden;
    } table[] = {
        {kPlayBttn_Play, "Pl", "Start learning.  Hotkey: \"X\"", false},
        {kPlayBttn_Pause, "Ps", "Pause learning.  Hotkey: \"C\" \"Space\"", false},
        {kPlayBttn_Stop, "St", "Stop learning.  Hotkey: \"V\"", false},
        {kPlayBttn_BwdPrgp, "FB", "Seek backward paragraph.  Hotkey: \"Ctrl+Left Arrow\"", false},
        {kPlayBttn_FwdPrgp, "FF", "Seek forward paragraph.  Hotkey: \"Ctrl+Right Arrow\"", false},
        {kPlayBttn_SeekToBegin, "B", "Seek to the very beginning.  Hotkey: \"Home\"", false},
        {kPlayBttn_SeekToEnd, "E", "Seek to the end.  Hotkey: \"End\"", true},
        {kPlayBttn_PrgpBegin, "PB", "Seek to the begin of this paragraph.  Hotkey: \"Z\"", false},
        {kPlayBttn_PrgpEnd, "PE", "Seek to the end of this paragraph.  Hotkey: \"B\"", true},
        {kPlayBttn_BwdDilg, "B", "Seek to the previous dialogue.  Hotkey: \"Left Arrow\"", false},
        {kPlayBttn_FwdDilg, "F", "Seek to the next dialogue.  Hotkey: \"Right Arrow\"", false},
    };
    for (const auto& row : table) {
      QToolButton* b = bar.jGetBttn(row.id);
      // A failed QVERIFY2 returns from the slot, so a missing button is reported by its id and not
      // dereferenced below.
      QVERIFY2(b, qPrintable(QString("button %1").arg(row.id)));
      QCOMPARE(b->text(), QString::fromLatin1(row.text));
      QCOMPARE(b->toolTip(), QString::fromLatin1(row.tip));
      // isHidden tells whether the button itself was hidden. The bar is never shown, so isVisible
      // would be false for every row and could not tell them apart.
      QCOMPARE(b->isHidden(), row.hidden);
      QVERIFY(!b->icon().isNull());
      // Without focus a button cannot take the keyboard when clicked, and Space would otherwise
      // press the focused button.
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    // The ids used here end at 10, the next-dialogue button. An id past that gives null.
    QVERIFY(bar.jGetBttn(11) == nullptr);
    QVERIFY(bar.jGetNxtOperBttn()->isHidden());
    // Only the two dialogue buttons start enabled.
    QCOMPARE(Enabled(bar), QStringLiteral("000011"));

    QSignalSpy spy(&bar, &FPlayBttnBase::sigBttnClick);
    // click() does nothing on a disabled button, so these two clicks depend on the dialogue
    // buttons being enabled from the start.
    bar.jGetBttn(kPlayBttn_FwdDilg)->click();
    bar.jGetBttn(kPlayBttn_BwdDilg)->click();
    QCOMPARE(spy.count(), 2);
    // The signal argument is compared with the plain numbers 10 and 9, so renumbering the enum
    // fails here even if the names still match.
    QCOMPARE(static_cast<int>(spy.at(0).at(0).value<EnPlayBttn>()), 10);
    QCOMPARE(static_cast<int>(spy.at(1).at(0).value<EnPlayBttn>()), 9);
  }

  // One bar goes through the rows in order, so a row can depend on the one before. The first row
  // keeps the constructor's "000011", and Closed keeps the "100111" that Stopped left.
  void stateSequence() {
    FPlayBttnDilg bar(nullptr);
    QToolButton* pause = bar.jGetBttn(kPlayBttn_Pause);
    const QString pauseTip = QStringLiteral("Pause learning.  Hotkey: \"C\" \"Space\"");
    const struct {
      int state;
      const char* enabled;
      bool resumeTip;
    } steps[] = {
        {kPlayStts_OpenNoAudio, "000011", false},  // nothing changes
        {kPlayStts_Stopped, "100111", false},      {kPlayStts_Playing, "111111", false},
        {kPlayStts_Paused, "111111", true},        {kPlayStts_Playing, "111111", false},
        {kPlayStts_Paused, "111111", true},        {kPlayStts_Stopped, "100111", false},
        {kPlayStts_Closed, "100111", false},  // the player disables the whole bar
    };
    for (const auto& s : steps) {
      bar.SetPlayStts(s.state);
      const QString at = QString("state %1").arg(s.state);
      QVERIFY2(Enabled(bar) == QLatin1String(s.enabled), qPrintable(at + " " + Enabled(bar)));
      // Both Paused rows are followed by another state, once Playing and once Stopped, so the test
      // also covers the tooltip going back from Resume to Pause.
      QVERIFY2(pause->toolTip() == (s.resumeTip ? QStringLiteral("Resume learning.  Hotkey: \"C\" \"Space\"") : pauseTip),
               qPrintable(at));
    }
  }

  void paragraphButtons() {
    FPlayBttnDilg bar(nullptr);
    QToolButton* begin = bar.jGetBttn(kPlayBttn_PrgpBegin);
    QToolButton* end = bar.jGetBttn(kPlayBttn_PrgpEnd);
    QToolButton* bwd = bar.jGetBttn(kPlayBttn_BwdPrgp);
    QToolButton* fwd = bar.jGetBttn(kPlayBttn_FwdPrgp);
    bar.SetPrgpCount(1);
    QVERIFY(begin->isHidden() && end->isHidden() && bwd->isHidden() && fwd->isHidden());
    // The paragraph-end button stays hidden even with several paragraphs; the other three come
    // back.
    bar.SetPrgpCount(3);
    QVERIFY(!begin->isHidden() && end->isHidden() && !bwd->isHidden() && !fwd->isHidden());

    FakePlayCtrlDilg setting;
    const struct {
      bool setting, prgpMode;
      int count, state, cur;
      // The begin column also serves the end button. Backward needs a paragraph before the current
      // one and forward one after it: with count 3, paragraph 0 gives forward alone, 1 gives both
      // and 2 gives backward alone. An index of -1 acts like 0.
      bool begin, bwd, fwd;
    } cases[] = {
        {false, true, 3, kPlayStts_Stopped, 1, false, false, false},
        {true, false, 3, kPlayStts_Stopped, 1, false, false, false},
        {true, true, 3, kPlayStts_Closed, 1, false, false, false},
        {true, true, 1, kPlayStts_Stopped, 0, false, false, false},
        {true, true, 3, kPlayStts_Stopped, -1, true, false, true},  // never set
        {true, true, 3, kPlayStts_Stopped, 0, true, false, true},
        {true, true, 3, kPlayStts_Playing, 1, true, true, true},
        {true, true, 3, kPlayStts_Paused, 2, true, true, false},
    };
    for (const auto& c : cases) {
      setting.iSetPrgpMode(c.prgpMode);
      if (c.setting)
        bar.SetPlayCtrlSetting(&setting);
      else
        bar.ClearPlayCtrlSetting();
      bar.SetPrgpCount(c.count);
      bar.SetPlayStts(c.state);
      bar.SetCurPrgpIndx(c.cur);
      const QString at = QString("setting %1 mode %2 count %3 state %4 paragraph %5")
                             .arg(c.setting).arg(c.prgpMode).arg(c.count).arg(c.state).arg(c.cur);
      QVERIFY2(begin->isEnabled() == c.begin, qPrintable(at));
      // The end button is hidden, yet its enabled flag is still kept in step with the begin
      // button.
      QVERIFY2(end->isEnabled() == c.begin, qPrintable(at));
      QVERIFY2(bwd->isEnabled() == c.bwd, qPrintable(at));
      QVERIFY2(fwd->isEnabled() == c.fwd, qPrintable(at));
    }
    // A change of paragraph mode shows after a refresh.
    setting.iSetPrgpMode(false);
    // The last row left a setting in paragraph mode, so begin is on. It stays on after the change
    // because the bar looks at the setting again in RefreshPrgpBttns.
    QVERIFY(begin->isEnabled());
    bar.RefreshPrgpBttns();
    QVERIFY(!begin->isEnabled());

    // Indexed by the operation number; 2 and 3 share one text.
    const char* texts[] = {"Auto", "Manu", "Pause", "Pause"};
    for (int op = 0; op < 4; ++op) {
      setting.iSetNxtDlgOper(op);
      bar.SetPlayCtrlSetting(&setting);
      QCOMPARE(bar.jGetNxtOperBttn()->text(), QString::fromLatin1(texts[op]));
    }
  }
};

QTEST_MAIN(PlayBttnLrnTest)
#include "PlayBttnLrnTest.moc"
