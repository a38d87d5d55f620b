// The rule popups over recording rule fakes, a fake listen controller and the settings object's
// real scheme manager with its three presets.
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "AppCwSettingIntf.h"
#include "playback/IPlayCtrlV2.h"
#include "playback/PlayDilgRuleKind.h"
#include "playback/TRuleLabels.h"
#include "playback/VPlayRepeatRuleEditor.h"
#include "playback/VRulePrgp.h"
#include "playback/WAbsTimeRule.h"
#include "playback/WDilgRuleCmplx.h"
#include "playback/WDilgRuleMedium.h"
#include "playback/WDilgRuleSimple.h"
#include "playback/tests/support/FakePlayRules.h"
#include "shell/AppSetting.h"
#include "shell/DiffColor.h"

using namespace NmPlayRule;
using namespace NmPlayRule::NsDilg;
using NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat;
using NmPlayTest::FakePlayDilgRuleRepeat;
using NmPlayTest::FakePlayExtnRule;

namespace {

// Every setter of the rules and items below, in call order: "iSetEn(1,0)" is class 1 set to false.
std::vector<std::string> g_Calls;
// Entries are compared as whole strings, so the arguments have to be spelled as the setters log
// them: CallCount("iSetEn(2,0)") counts the disables of class 2 and nothing else.
int CallCount(const std::string& call) {
  int n = 0;
  for (const auto& c : g_Calls) n += c == call;
  return n;
}

// The paragraph settings shared by the simple, medium and complex rule fakes. The three paragraph
// setters store their value and log their bare name; the material end and next dialogue setters
// drop theirs, and the matching getters return 0.
template <class TIntf>
class TRule : public TIntf {
 public:
  int iGetMtrlEnd() override { return 0; }
  int iSetMtrlEnd(int) override { return 0; }
  int iGetPrgpEndOper() override { return endOper; }
  int iSetPrgpEndOper(int v) override { endOper = v; g_Calls.push_back("iSetPrgpEndOper"); return 0; }
  int iGetNxtDlgOper() override { return 0; }
  int iSetNxtDlgOper(int) override { return 0; }
  bool iGetPrgpMode() override { return mode; }
  bool iSetPrgpMode(bool v) override { mode = v; g_Calls.push_back("iSetPrgpMode"); return true; }
  int iGetPrgpRepeatTimes() override { return repeat; }
  int iSetPrgpRepeatTimes(int v) override { repeat = v; g_Calls.push_back("iSetPrgpRepeatTimes"); return 0; }
  int endOper = 0;
  bool mode = false;
  int repeat = 2;
};

// An item tagged with its class number. The log entries carry that number, so writes to different
// items stay apart in the one shared log. iSetType and iSetCmpNt store without logging.
template <class TIntf>
class TItem : public TIntf {
 public:
  explicit TItem(int cls, bool enabled) : type(cls), en(enabled) {}
  int iGetType() override { return type; }
  int iSetType(int v) override { type = v; return 0; }
  bool iGetEn() override { return en; }
  bool iSetEn(bool v) override {
    en = v;
    g_Calls.push_back("iSetEn(" + std::to_string(type) + "," + std::to_string(int(v)) + ")");
    return true;
  }
  int iGetItemParam() override { return 0; }
  int iSetItemParam(int) override { return 0; }
  int iGetCmpNt() override { return cmpNt; }
  int iSetCmpNt(int v) override { cmpNt = v; return 0; }
  int iGetCmpNum() override { return cmpNum; }
  int iSetCmpNum(int v) override {
    cmpNum = v;
    // The entry holds the class but not the number written; tests read the number from cmpNum
    // instead.
    g_Calls.push_back("iSetCmpNum(" + std::to_string(type) + ")");
    return 0;
  }
  int type;
  bool en;
  int cmpNt = 0;
  int cmpNum = 0;
};

class ItemMedium : public TItem<NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium> {
 public:
  using TItem::TItem;
  // The repeat part lives inside the item, so this pointer dies with the item when ReplaceItems()
  // runs.
  IPlayDilgRuleRepeat* getIntfRepeat() override { return &rep; }
  // The order is repeat times, pause type, pause value, tempo: twice, type 1 with value 1, at 100
  // percent.
  FakePlayDilgRuleRepeat rep{2, 1, 1, 100};
};

class ItemCmplx : public TItem<NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx> {
 public:
  using TItem::TItem;
  // The pointer goes into the item's own string, so it holds only until the name is set again or
  // the item is freed.
  const char* iGetItemName() override { return name.c_str(); }
  int iSetItemName(const char* n) override {
    // A null name is stored and logged as an empty one, because a std::string must not be assigned
    // from a null pointer. Either way the entry for class 2 reads "iSetItemName(2,)".
    name = n ? n : "";
    g_Calls.push_back("iSetItemName(" + std::to_string(type) + "," + name + ")");
    return 0;
  }
  std::string name = "Preset Listen";
};

// A rule that owns its items. The popups' group i belongs to the item of class i + 1, and tests
// reach items by class because the position in the list depends on which classes were added.
template <class TIntf, class TIt>
class TListRule : public TRule<TIntf> {
 public:
  int iGetItemCount() override { return int(items.size()); }
  TIt* getIntfItemByType(int cls) override {
    for (auto& i : items)
      if (i->type == cls) return i.get();
    // A class that was not added gives null, which the tests with an incomplete rule use to stand
    // for a group without an item.
    return nullptr;
  }
  TIt* getIntfItem(int index) override {
    return index >= 0 && index < int(items.size()) ? items[index].get() : nullptr;
  }
  // The returned pointer stays good while further items are added, since the vector moves only the
  // owning pointers and not the items. It ends with ReplaceItems().
  TIt* Add(int cls, bool en) {
    items.emplace_back(new TIt(cls, en));
    return items.back().get();
  }
  // As a load of the courseware does: every item object is replaced by a new one with the same
  // values, and the old ones are freed.
  void ReplaceItems() {
    // The old items are still alive while the copies are made, so no new item can get the address
    // of an old one. A popup that kept an old pointer therefore cannot reach the new item by luck.
    std::vector<std::unique_ptr<TIt>> fresh;
    for (auto& i : items) fresh.emplace_back(new TIt(*i));
    items = std::move(fresh);
  }
  std::vector<std::unique_ptr<TIt>> items;
};
using RuleMedium = TListRule<NiCwIfo::NiCwSetting::IPlayDilgRuleMedium, ItemMedium>;
using RuleCmplx = TListRule<NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx, ItemCmplx>;

// The simple rule has no items: its single repeat part hangs on the rule itself, here 3 times,
// pause type 2 with value 150, tempo 80.
class RuleSmpl : public TRule<NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl> {
 public:
  IPlayDilgRuleRepeat* getIntfRepeat() override { return &rep; }
  FakePlayDilgRuleRepeat rep{3, 2, 150, 80};
};

// Only the scope question has behaviour here. Tests set hasDilg to choose the answer and read
// asked to learn how often a popup ran its scope check; the other calls return 0 or false.
class FakeCtrl : public NmPlayCtrlV2::IPlayCtrlDilgV2 {
 public:
  using Op = NmPlayCtrlV2::SPlayOper;
  int iSetCw(NiCwIfo::ICwIfo*) override { return 0; }
  int iPrepare() override { return 0; }
  bool jHasDilgInScope() override { ++asked; return hasDilg; }
  int iSeekToBegin(Op*) override { return 0; }
  int iSeekToPrgpBeginDilgIndx(Op*) override { return 0; }
  int iSeekToDilgIndx(int, bool, Op*) override { return 0; }
  int jGetCurPrgpIndx() override { return 0; }
  int jGetPrgpScopeDilgCount() override { return 0; }
  bool jCanBwdPrgp() override { return false; }
  bool jCanFwdPrgp() override { return false; }
  int iBwdPrgp(Op*) override { return 0; }
  int iFwdPrgp(Op*) override { return 0; }
  int iBwdDilg(Op*) override { return 0; }
  int iFwdDilg(Op*) override { return 0; }
  int iGetNxtOper(Op*) override { return 0; }
  int jGetCurOper(Op*) override { return 0; }
  int jGetCurDilgIndx() override { return 0; }
  bool hasDilg = true;
  int asked = 0;
};

// Fills the rule with classes 1 to 3, all enabled, so that each disable a popup makes shows up
// both in the item and in the log.
RuleMedium* MakeMedium(RuleMedium* r) {
  r->Add(1, true);
  r->Add(2, true);
  r->Add(3, true);
  return r;
}

const char* const kNoScope =
    "No dialogue exists for the chosen learning scope.\nPlease change the learning scope (compare note, compare number)";

// Shows a popup with the cursor over where it opens, so the first-entry watch keeps it open.
void ShowPopupHere(QWidget* w) {
  // The cursor moves twice: to a fixed point before the show, then to the centre of the geometry
  // the widget really got, which may differ from the 10 by 10 asked for. The events in between let
  // the show take effect first.
  QCursor::setPos(QPoint(300, 300));
  w->resize(10, 10);
  w->show();
  QCoreApplication::processEvents();
  QCursor::setPos(w->geometry().center());
  QCoreApplication::processEvents();
}

// A user's click on a checkable group box's tick.
void ClickGroupTick(QGroupBox* box) {
  // The place of the tick depends on the style, so the option is filled by hand and the style is
  // asked for the check box rectangle. A real mouse click also emits clicked(), which setChecked()
  // does not.
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  opt.features |= QStyleOptionFrame::None;
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.textAlignment = box->alignment();
  opt.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
  const QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
}

}  // namespace

// Qt Test runs the private slots as tests, in the order of declaration; a slot ending in _data
// supplies the rows for the test of the same name.
class RulePopupsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InitAppSetting(nullptr); }
  // Runs before each test and each data row. The scheme manager is shared by the whole run and
  // some tests rename or delete schemes, so the presets are loaded afresh along with an empty log.
  void init() {
    g_Calls.clear();
    g_pSetting->GetPlayRuleMgr()->LoadDefaultRules();
  }
  void cleanupTestCase() { ReleaseAppSetting(); }

  void RuleKindTable() {
    const SPlayDilgRuleKind* t = PlayDilgRuleKinds();
    // Table position and rule type differ near the end: position 4 holds type 5 and position 5
    // holds type 4. TranslatedRuleKindName() takes the position, so 4 gives "DiffImpt", and 7, one
    // past the end, gives an empty string.
    const int types[7] = {0, 1, 2, 3, 5, 4, 6};
    const char* names[7] = {"Simple", "ImportantOnly", "Important", "Difficulty", "DiffImpt", "ImptDiff", "Complex"};
    for (int i = 0; i < kPlayDilgRuleKindCount; ++i) {
      QCOMPARE(t[i].ruleType, types[i]);
      QCOMPARE(t[i].name, QString(names[i]));
      QCOMPARE(t[i].bShown, types[i] == 0 || types[i] == 3 || types[i] == 6);
      QCOMPARE(TranslatedRuleKindName(i), QString(names[i]));
    }
    QVERIFY(TranslatedRuleKindName(7).isEmpty());
  }

  // ---- paragraph panel, through the extension popup ----

  void PrgpPanelShownOnlyForSeveralParagraphs() {
    FakePlayExtnRule rule;
    NsAbsTime::WAbsTimeRule popup;
    for (int count : {0, 1, 2, 5}) {
      popup.SetRule(&rule, count);
      // isHidden() is asked rather than isVisible(), because the popup itself is not shown here
      // and a child of an unshown window is never visible.
      QCOMPARE(popup.PrgpPanel()->isHidden(), count <= 1);
    }
  }

  void PrgpRepeatCountOutsideTheListKeepsThePreviousChoice() {
    FakePlayExtnRule rule;
    NsAbsTime::WAbsTimeRule popup;
    QComboBox* combo = popup.PrgpPanel()->ComboPrgpRepeatTime();
    // The order of the cases matters, as one popup serves them all. The first 7 is not in the list
    // and leaves the initial 2; 4 is taken; 1 and 0 are not offered and leave the 4; after 6 the
    // second 7 leaves the 6.
    const struct { int stored; const char* shown; } cases[] = {
        {7, "2"}, {4, "4"}, {1, "4"}, {0, "4"}, {6, "6"}, {7, "6"}, {2, "2"}};
    for (const auto& c : cases) {
      rule.iSetPrgpRepeatTimes(c.stored);
      popup.SetRule(&rule, 3);
      QCOMPARE(combo->currentText(), QString(c.shown));
    }
  }

  // Paragraph choices bypass the change announcement of the other rule parts: each one is in the
  // rule as soon as it is made, and sigRuleChanged stays silent even at the hide.
  void PrgpChoicesAreStoredAtOnceAndClosingAddsNothing() {
    FakePlayExtnRule rule;
    rule.iSetPrgpMode(false);
    rule.iSetPrgpRepeatTimes(3);
    NsAbsTime::WAbsTimeRule popup;
    QSignalSpy modeSpy(&popup, &NmCommon::WRuleBase::sigPrgpModeChanged);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 3);
    QCOMPARE(modeSpy.count(), 0);  // a refresh of form 0 emits nothing
    ShowPopupHere(&popup);
    QVERIFY(popup.isVisible());

    ClickGroupTick(popup.PrgpPanel()->GroupPrgp());
    QVERIFY(rule.iGetPrgpMode());
    QCOMPARE(modeSpy.count(), 1);
    QCOMPARE(modeSpy.at(0).at(0).toBool(), true);

    popup.PrgpPanel()->ComboPrgpEndedOper()->setCurrentIndex(2);  // "Stop"
    QCOMPARE(rule.iGetPrgpEndOper(), 2);
    // The list starts at 2 repeats, so index 3 is 5.
    popup.PrgpPanel()->ComboPrgpRepeatTime()->setCurrentIndex(3);
    QCOMPARE(rule.iGetPrgpRepeatTimes(), 5);

    // Sampled right before the hide, so any call that the fake counts during the hide would make
    // the totals differ.
    const int before = rule.Total();
    popup.uHideFrame();
    QCOMPARE(rule.Total(), before);
    QCOMPARE(ruleSpy.count(), 0);
    QCOMPARE(modeSpy.count(), 1);
  }

  // Unlike form 0, form 1 emits the mode signal during SetRule() itself, although the user changed
  // nothing. The repeat choice is enabled only with the mode on, while the end operation stays
  // available with it off.
  void PrgpPanelFormOneWritesTheModeOnRefresh() {
    FakePlayExtnRule rule;
    rule.iSetPrgpMode(false);
    NmCommon::VRulePrgp panel(1);
    QSignalSpy spy(&panel, &NmCommon::VRulePrgp::sigPrgpModeChanged);
    panel.SetRule(&rule);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!panel.ComboPrgpRepeatTime()->isEnabled());
    QVERIFY(panel.ComboPrgpEndedOper()->isEnabled());
    panel.CheckPrgp()->setChecked(true);
    QVERIFY(rule.iGetPrgpMode());
    QVERIFY(panel.ComboPrgpRepeatTime()->isEnabled());
  }

  // ---- simple popup ----

  void SimplePopupWritesTheLoadedRepeatPartBack() {
    // The simple popup writes its repeat part once at every such hide, changed or not, and does
    // not announce it. The odd values 3, 2, 150 and 80 must survive the way through the widgets
    // and back.
    RuleSmpl rule;
    WDilgRuleSimple popup;
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    QVERIFY(popup.PrgpPanel()->isHidden());
    // Drops the counts gathered by loading and showing, so that the single iSetRptTms below
    // belongs to the hide.
    rule.rep.ClearCounts();
    popup.uHideFrame();
    QCOMPARE(rule.rep.Count("iSetRptTms"), 1);
    QCOMPARE(rule.rep.Times(), 3);
    QCOMPARE(rule.rep.Pause().type, 2);
    QCOMPARE(rule.rep.Pause().value, 150);
    QCOMPARE(rule.rep.Tempo(), 80);
    QCOMPARE(ruleSpy.count(), 0);
  }

  // ---- medium popups ----

  void MediumKindsDisableAndShowTheirGroups_data() {
    // The two digit strings count differently: "disabled" lists item classes 1 to 3, "shown" lists
    // group indexes 0 to 2. Kind 3 disables class 1 and shows groups 1 and 2, which are classes 2
    // and 3.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("disabled");  // classes disabled at the show
    QTest::addColumn<QString>("shown");     // groups shown
    QTest::newRow("1") << 1 << "23" << "0";
    QTest::newRow("2") << 2 << "2" << "02";
    QTest::newRow("3") << 3 << "1" << "12";
    QTest::newRow("4") << 4 << "" << "012";
    QTest::newRow("5") << 5 << "" << "012";
  }
  void MediumKindsDisableAndShowTheirGroups() {
    QFETCH(int, kind);
    QFETCH(QString, disabled);
    QFETCH(QString, shown);
    RuleMedium rule;
    MakeMedium(&rule);
    FakeCtrl ctrl;
    WDilgRuleMedium popup(kind);
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    for (int cls = 1; cls <= 3; ++cls) {
      const bool dis = disabled.contains(QString::number(cls));
      // All items start enabled, so a class the kind leaves out must be disabled exactly once, and
      // the others must get no disabling write.
      QCOMPARE(CallCount("iSetEn(" + std::to_string(cls) + ",0)"), dis ? 1 : 0);
      QCOMPARE(rule.getIntfItemByType(cls)->en, !dis);
      QCOMPARE(popup.Item(cls - 1)->isHidden(), !shown.contains(QString::number(cls - 1)));
    }
    QCOMPARE(ruleSpy.count(), 0);
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 0);  // closed unchanged
    // The scope is checked in answer to a user's change, so opening and closing alone must not ask
    // the controller.
    QCOMPARE(ctrl.asked, 0);
  }

  // A repeat change is kept back until the hide and then announced once. The second show and hide,
  // with nothing touched, must stay silent, which shows that the change mark is cleared after the
  // first announcement.
  void MediumPopupAnnouncesOneChangeAtTheHide() {
    RuleMedium rule;
    MakeMedium(&rule);
    FakeCtrl ctrl;
    WDilgRuleMedium popup(4);
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    QComboBox* repeat = popup.Item(1)->RepeatTimes()->Combo();
    // The item starts with 2 repeats, so the next entry is 3, the value expected after the hide.
    repeat->setCurrentIndex(repeat->currentIndex() + 1);
    QCOMPARE(ruleSpy.count(), 0);
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 1);
    QCOMPARE(rule.getIntfItemByType(2)->rep.Times(), 3);
    ShowPopupHere(&popup);
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 1);
  }

  // The courseware reloads while the popup is open (the next courseware of "Repeat Lib", the
  // translation): the writes of the range change and of the hide reach the rule's new items.
  void MediumPopupWritesIntoTheItemsAfterAReload() {
    // The items are replaced twice: before the first choice and again before the hide. The popup
    // therefore has to fetch its items from the rule anew for each write; a pointer kept from the
    // show would refer to a freed item.
    RuleMedium rule;
    MakeMedium(&rule);
    FakeCtrl ctrl;
    WDilgRuleMedium popup(4);
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    rule.ReplaceItems();
    QComboBox* repeat = popup.Item(1)->RepeatTimes()->Combo();
    repeat->setCurrentIndex(repeat->currentIndex() + 1);
    popup.Item(1)->CmprRange()->NumberCombo()->setCurrentIndex(3);
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 3);
    rule.ReplaceItems();
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 1);
    QCOMPARE(rule.getIntfItemByType(2)->rep.Times(), 3);
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 3);
    // Compares addresses, not values: after the hide the group must hold the item that the rule
    // owns now.
    QCOMPARE(popup.Item(1)->Item(), rule.getIntfItemByType(2));
  }

  // Scheme name and range number are stored at the moment of choice, each after a reload of its
  // own. The third reload comes before the hide, whose write must still find and disable the class
  // 1 item.
  void ComplexPopupWritesIntoTheItemsAfterAReload() {
    RuleCmplx rule;
    rule.Add(1, true);
    rule.Add(2, true);
    rule.Add(3, true);
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    rule.ReplaceItems();
    VDilgRuleComplexItemRepeat* rep = popup.Item(1)->Repeat();
    rep->ComboPlan()->setCurrentIndex(rep->ComboPlan()->findText("Preset Speak"));
    QCOMPARE(rule.getIntfItemByType(2)->name, std::string("Preset Speak"));
    rule.ReplaceItems();
    popup.Item(1)->CmprRange()->NumberCombo()->setCurrentIndex(2);
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 2);
    rule.ReplaceItems();
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 1);
    QVERIFY(!rule.getIntfItemByType(1)->en);  // the hidden group's item, disabled at the write
    QCOMPARE(rule.getIntfItemByType(2)->name, std::string("Preset Speak"));
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 2);
  }

  // Walks through the message states of kind 3, whose visible groups are 1 and 2. An unmet
  // condition turns the popup into a dialog, which, unlike a Qt::Popup window, does not close on a
  // click outside; a passing check turns it back.
  void MediumGroupAndRangeMessages() {
    RuleMedium rule;
    MakeMedium(&rule);
    FakeCtrl ctrl;
    WDilgRuleMedium popup(3);
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    QLabel* msg = popup.LabelMsg();
    QVERIFY(msg->text().isEmpty());

    popup.Item(1)->GroupBox()->setChecked(false);
    QCOMPARE(popup.windowType(), Qt::Popup);
    popup.Item(2)->GroupBox()->setChecked(false);
    // With no group ticked this message comes without a scope check, which is why asked stays at
    // 1.
    QCOMPARE(msg->text(), QString("You must select at least one group"));
    QCOMPARE(popup.windowType(), Qt::Dialog);
    QVERIFY(popup.isVisible());
    QCOMPARE(ctrl.asked, 1);  // only the first untick ran the scope check

    // Tick a group, but the scope is empty: scope message, still a dialog.
    ctrl.hasDilg = false;
    popup.Item(1)->GroupBox()->setChecked(true);
    QCOMPARE(msg->text(), QString(kNoScope));
    QCOMPARE(popup.windowType(), Qt::Dialog);

    // A range leaving no dialogue: stored already.
    popup.Item(1)->CmprRange()->NumberCombo()->setCurrentIndex(4);
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 4);
    QCOMPARE(msg->text(), QString(kNoScope));
    // Earlier switches between the window types may have announced changes already, so only the
    // increase is checked below.
    const int before = ruleSpy.count();

    // The next passing check: empty message, own mode, and that switch announces the change.
    ctrl.hasDilg = true;
    popup.Item(1)->CmprRange()->NumberCombo()->setCurrentIndex(2);
    QVERIFY(msg->text().isEmpty());
    QCOMPARE(popup.windowType(), Qt::Popup);
    QCOMPARE(ruleSpy.count(), before + 1);
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 2);
    // Class 2 was ticked again on the way, whereas class 3 was left unticked, and both states are
    // in the rule before the popup closes.
    QVERIFY(rule.getIntfItemByType(2)->en);
    QVERIFY(!rule.getIntfItemByType(3)->en);
    popup.uHideFrame();
  }

  // Kind 4 would show all three groups, but the rule has no class 2 item. Its group has to stay
  // hidden, and a range change in another group must still be stored without a write for class 2.
  void MediumGroupWithoutItemIsHiddenAndNeverWritten() {
    RuleMedium rule;
    rule.Add(1, true);
    rule.Add(3, true);
    FakeCtrl ctrl;
    WDilgRuleMedium popup(4);
    popup.SetPlayCtrl(&ctrl);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    QVERIFY(popup.Item(1)->isHidden());
    QVERIFY(!popup.Item(0)->isHidden());
    popup.Item(0)->CmprRange()->NumberCombo()->setCurrentIndex(3);
    QCOMPARE(rule.getIntfItemByType(1)->cmpNum, 3);
    QCOMPARE(CallCount("iSetCmpNum(2)"), 0);
    popup.uHideFrame();
  }

  // ---- complex popup ----

  void ComplexDisablesTheImportantItemAtTheFirstWriteBack() {
    // The complex popup never shows group 0, yet leaves its item enabled during the show and
    // disables it at the hide. The medium popup differs: it disables its left out classes at the
    // show already.
    RuleCmplx rule;
    rule.Add(1, true);
    rule.Add(2, true);
    rule.Add(3, false);
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    QCOMPARE(popup.windowFlags(), UiBase::kToolFrameFlags);
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    QVERIFY(popup.Item(0)->isHidden());
    QVERIFY(rule.getIntfItemByType(1)->en);
    QCOMPARE(popup.Item(1)->Repeat()->ComboPlan()->currentText(), QString("Preset Listen"));
    popup.uHideFrame();
    QVERIFY(!rule.getIntfItemByType(1)->en);
    QCOMPARE(CallCount("iSetEn(1,0)"), 1);
    // Disabling the hidden group's item is not a choice of the user and so is not announced.
    QCOMPARE(ruleSpy.count(), 0);
    ShowPopupHere(&popup);
    popup.uHideFrame();
    QCOMPARE(CallCount("iSetEn(1,0)"), 1);  // a disabled hidden item is not written again
  }

  // Class 1 starts disabled, so the hide has nothing to disable on its own and the one
  // announcement can come only from the untick of class 3.
  void ComplexUntickAloneAnnouncesAChange() {
    RuleCmplx rule;
    rule.Add(1, false);
    rule.Add(2, true);
    rule.Add(3, true);
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    popup.Item(2)->GroupBox()->setChecked(false);
    QCOMPARE(popup.windowFlags(), UiBase::kToolFrameFlags);
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 1);
    QVERIFY(!rule.getIntfItemByType(3)->en);
  }

  void ComplexSchemeChoiceAndSummary() {
    RuleCmplx rule;
    rule.Add(1, false);
    rule.Add(2, true)->name = "Preset Speak";
    rule.Add(3, true);
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    popup.SetPlayCtrl(&ctrl);
    QSignalSpy ruleSpy(&popup, &NmCommon::WRuleBase::sigRuleChanged);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    // Group 1 belongs to the class 2 item, whose scheme is "Preset Speak".
    VDilgRuleComplexItemRepeat* rep = popup.Item(1)->Repeat();
    QCOMPARE(rep->ComboPlan()->count(), 3);
    QCOMPARE(rep->ComboPlan()->currentText(), QString("Preset Speak"));
    QCOMPARE(CallCount("iSetItemName(2,Preset Speak)"), 0);  // loading emits nothing

    rep->ComboPlan()->setCurrentIndex(rep->ComboPlan()->findText("Preset Listen"));
    QCOMPARE(rule.getIntfItemByType(2)->name, std::string("Preset Listen"));
    // One line for each step of the scheme: repeat times, pause, tempo. "Preset Listen" plays once
    // at 100 percent, then 3 times at 70 percent, each with a pause of 1 second; the tooltip
    // spells out the same steps.
    QCOMPARE(rep->LabelSummary()->text(), QString("#1: 1, 1S, 100% \n#2: 3, 1S, 70% \n"));
    QCOMPARE(rep->LabelSummary()->toolTip(),
             QString("#1: repeatCount 1 times, pause 1Seconds, tempo 100% \n"
                     "#2: repeatCount 3 times, pause 1Seconds, tempo 70% \n"));
    popup.uHideFrame();
    QCOMPARE(ruleSpy.count(), 1);
  }

  void SummaryPauseTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longText");
    // Type 0 ignores its value, here 5. Type 2 is a percentage of the dialogue length: 150 gives
    // 1.5 and 200 gives "2.0" with its decimal, while exactly 100 drops the factor.
    QTest::newRow("none") << 0 << 5 << "None" << "None";
    QTest::newRow("seconds") << 1 << 2 << "2S" << "2Seconds";
    QTest::newRow("dilg 100") << 2 << 100 << "Dilg" << "DilgLen";
    QTest::newRow("dilg 150") << 2 << 150 << "1.5Dilg" << "1.5*DilgLen";
    QTest::newRow("dilg 200") << 2 << 200 << "2.0Dilg" << "2.0*DilgLen";
    QTest::newRow("dilg 70") << 2 << 70 << "0.7Dilg" << "0.7*DilgLen";
    QTest::newRow("plus 2") << 3 << 2 << "Dilg+2S" << "DilgLen+2Sec";
    // Only a positive number of seconds gets a plus sign. Zero follows the word directly, and a
    // negative value brings its own minus.
    QTest::newRow("plus 0") << 3 << 0 << "Dilg0S" << "DilgLen0Sec";
    QTest::newRow("minus 3") << 3 << -3 << "Dilg-3S" << "DilgLen-3Sec";
    QTest::newRow("unknown") << 9 << 1 << "" << "";
  }
  void SummaryPauseTexts() {
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(QString, shortText);
    QFETCH(QString, longText);
    const SPlayPause p{type, value};
    QCOMPARE(PlanPauseShortText(p), shortText);
    QCOMPARE(PlanPauseLongText(p), longText);
  }

  // The popup finds a group's scheme by name, not by position. Both groups lose theirs between the
  // shows, one through the rename and one through the deletion, so both fall back to the first
  // entry and store it at the hide.
  void ComplexListsAreReadAgainAtEveryShow() {
    RuleCmplx rule;
    rule.Add(1, false);
    rule.Add(2, true)->name = "Preset Speak";
    rule.Add(3, true)->name = "Preset Simple";
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    popup.SetPlayCtrl(&ctrl);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    popup.uHideFrame();
    // Elsewhere, "Preset Speak" is renamed and the first scheme deleted.
    NmSetting::ISettingPlayRuleMgr* mgr = g_pSetting->GetPlayRuleMgr();
    // The name contains a character outside ASCII, so the list shows it correctly only if it reads
    // the bytes as UTF-8.
    mgr->FindRule("Preset Speak")->SetName("M\xc3\xaf" "ne");
    // The presets stand in the order Simple, Listen, Speak. Without the first, "Preset Listen"
    // moves to index 0 and the renamed scheme to index 1.
    mgr->DeleteRule(0);
    ShowPopupHere(&popup);
    QComboBox* combo1 = popup.Item(1)->Repeat()->ComboPlan();
    QComboBox* combo2 = popup.Item(2)->Repeat()->ComboPlan();
    QCOMPARE(combo1->count(), 2);
    QCOMPARE(combo1->itemText(1), QString::fromUtf8("M\xc3\xaf" "ne"));
    // Group 1's scheme is gone under its name: the first listed scheme is written back.
    QCOMPARE(combo1->currentIndex(), 0);
    QCOMPARE(combo2->currentIndex(), 0);
    popup.uHideFrame();
    QCOMPARE(rule.getIntfItemByType(2)->name, std::string("Preset Listen"));
    QCOMPARE(rule.getIntfItemByType(3)->name, std::string("Preset Listen"));
  }

  // The edit button opens the editor on the group's scheme; a save refills every group's list.
  void ComplexEditButtonOpensTheEditor_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("renamed and saved") << true;
    QTest::newRow("renamed and cancelled") << false;
  }
  void ComplexEditButtonOpensTheEditor() {
    QFETCH(bool, save);
    using NmLrnBase::NmRuleEdit::TRuleName;
    using NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor;
    RuleCmplx rule;
    rule.Add(1, false);
    rule.Add(2, true)->name = "Preset Speak";
    rule.Add(3, true)->name = "Preset Listen";
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    popup.SetPlayCtrl(&ctrl);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    // Stays at -1 unless the editor was found open. The timers capture these locals by reference,
    // so they have to run before the click on the edit button returns.
    int openedOn = -1;
    bool answered = false;
    // The click further down does not return while the modal editor is open, so the answer must be
    // queued beforehand; the timer then fires inside the editor's own event loop.
    QTimer::singleShot(0, [&] {
      auto* ed = qobject_cast<VPlayRepeatRuleEditor*>(QApplication::activeModalWidget());
      if (!ed) return;
      openedOn = ed->CurPlan();
      // The same pattern one level deeper: the rename click blocks on the name dialog, so its
      // answer is queued before that click.
      QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TRuleName*>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->NameEdit()->setText("Mine");
        dlg->accept();
        answered = true;
      });
      ed->BttnRename()->click();
      (save ? ed->BttnSaveExit() : ed->BttnCancel())->click();
    });
    QSignalSpy planSpy(popup.Item(1)->Repeat(), &VDilgRuleComplexItemRepeat::sigRulePlanChanged);
    popup.Item(1)->Repeat()->BttnEdit()->click();
    // If either window did not appear, its timer returned early and answered is still false, so
    // the test fails here and not on a confusing list comparison later.
    QVERIFY(answered);
    QCOMPARE(openedOn, 2);
    // Cancelling throws the rename away: no signal comes, both lists keep "Preset Speak", and
    // group 1 stays on index 2.
    QCOMPARE(planSpy.count(), save ? 1 : 0);
    QComboBox* combo1 = popup.Item(1)->Repeat()->ComboPlan();
    QComboBox* combo2 = popup.Item(2)->Repeat()->ComboPlan();
    QCOMPARE(combo1->itemText(2), QString(save ? "Mine" : "Preset Speak"));
    QCOMPARE(combo2->itemText(2), QString(save ? "Mine" : "Preset Speak"));
    // A renamed scheme is no longer the group's: the first one shows and is stored at the hide.
    QCOMPARE(combo1->currentIndex(), save ? 0 : 2);
    // Group 2's scheme kept its name, so its choice survives the refill in both rows.
    QCOMPARE(combo2->currentText(), QString("Preset Listen"));
    popup.uHideFrame();
    QCOMPARE(rule.getIntfItemByType(2)->name, std::string(save ? "Preset Simple" : "Preset Speak"));
  }

  void ComplexWithoutSchemesOrItems() {
    // With every scheme deleted the group's list is empty and has no current entry. The hide must
    // then leave the stored name "Gone" alone and not overwrite it with an empty one, while the
    // range is still stored.
    NmSetting::ISettingPlayRuleMgr* mgr = g_pSetting->GetPlayRuleMgr();
    while (mgr->GetRuleCount() > 0) mgr->DeleteRule(0);
    RuleCmplx rule;
    rule.Add(2, true)->name = "Gone";
    FakeCtrl ctrl;
    WDilgRuleCmplx popup;
    popup.SetPlayCtrl(&ctrl);
    popup.SetRule(&rule, 1);
    ShowPopupHere(&popup);
    VDilgRuleComplexItemRepeat* rep = popup.Item(1)->Repeat();
    QCOMPARE(rep->ComboPlan()->count(), 0);
    QVERIFY(rep->LabelSummary()->text().isEmpty());
    QVERIFY(popup.Item(2)->isHidden());
    popup.Item(1)->CmprRange()->NumberCombo()->setCurrentIndex(5);
    QCOMPARE(rule.getIntfItemByType(2)->cmpNum, 5);
    popup.uHideFrame();
    QCOMPARE(rule.getIntfItemByType(2)->name, std::string("Gone"));
    QCOMPARE(CallCount("iSetItemName(2,)"), 0);
  }

  // The range widgets offer as many levels as the difficulty colour table holds.
  void RangesFollowTheColourTable() {
    for (int levels : {4, 6}) {
      // Has to come before the shows below, as the number of range entries is settled when the
      // groups are made. Each round uses new popups for the same reason.
      InitDiffColorTable(levels);
      RuleMedium medium;
      MakeMedium(&medium);
      FakeCtrl ctrl;
      WDilgRuleMedium mpopup(4);
      mpopup.SetPlayCtrl(&ctrl);
      mpopup.SetRule(&medium, 1);
      ShowPopupHere(&mpopup);  // the groups are made at the first show
      QCOMPARE(mpopup.Item(1)->CmprRange()->NumberCombo()->count(), levels);
      mpopup.uHideFrame();
      RuleCmplx cmplx;
      cmplx.Add(1, true);
      cmplx.Add(2, true);
      cmplx.Add(3, true);
      WDilgRuleCmplx cpopup;
      cpopup.SetPlayCtrl(&ctrl);
      cpopup.SetRule(&cmplx, 1);
      ShowPopupHere(&cpopup);
      QCOMPARE(cpopup.Item(1)->CmprRange()->NumberCombo()->count(), levels);
      cpopup.uHideFrame();
    }
  }

  // Each popup and the editor as a learner sees them, written to $TELLIMOR_SCREENSHOTS.
  void Screenshots() {
    const QString dir = qEnvironmentVariable("TELLIMOR_SCREENSHOTS");
    // a screenshot maker, not a check: without a folder it has nothing to do
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // QVERIFY returns from the lambda only, so a failed picture marks the test as failed but the
    // remaining pictures are still made.
    auto keep = [&](QWidget* w, const char* name) {
      QCoreApplication::processEvents();
      const QPixmap pix = w->grab();
      // ShowPopupHere() asks for 10 by 10 pixels, so a popup whose layout did not enlarge it fails
      // here.
      QVERIFY(!pix.isNull() && pix.width() > 20 && pix.height() > 20);
      QVERIFY(pix.save(dir + "/" + name));
    };
    FakeCtrl ctrl;
    {
      RuleSmpl rule;
      WDilgRuleSimple popup;
      popup.SetRule(&rule, 1);
      ShowPopupHere(&popup);
      keep(&popup, "popup_simple.png");
    }
    {
      RuleMedium rule;
      MakeMedium(&rule);
      WDilgRuleMedium popup(4);
      popup.SetPlayCtrl(&ctrl);
      // Three paragraphs, so that the paragraph panel is in the picture too; with one it would be
      // hidden.
      popup.SetRule(&rule, 3);
      ShowPopupHere(&popup);
      keep(&popup, "popup_medium.png");
    }
    {
      RuleCmplx rule;
      rule.Add(1, true);
      rule.Add(2, true)->name = "Preset Speak";
      rule.Add(3, true)->name = "Preset Listen";
      WDilgRuleCmplx popup;
      popup.SetPlayCtrl(&ctrl);
      popup.SetRule(&rule, 3);
      ShowPopupHere(&popup);
      keep(&popup, "popup_complex.png");
    }
    {
      FakePlayExtnRule rule;
      rule.iSetPrgpMode(true);
      NsAbsTime::WAbsTimeRule popup;
      popup.SetRule(&rule, 3);
      ShowPopupHere(&popup);
      keep(&popup, "popup_abstime.png");
    }
    {
      NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor editor(nullptr, Qt::Dialog);
      // Index 2 is "Preset Speak" in the freshly loaded presets.
      editor.SetCurPlanIndx(2);
      editor.show();
      keep(&editor, "rule_editor.png");
    }
  }
};

// Supplies main() with the application object that the widgets need.
QTEST_MAIN(RulePopupsTest)
#include "RulePopupsTest.moc"
