/*
 * Each value element keeps its value, its label text and its menu ticks apart: the setter changes
 * the first two together, and the ticks are renewed only when the menu is about to open. A click
 * on the label runs the slot, which waits in the menu, hands a different choice to the setter and
 * then emits the change signal. Setters called from code emit nothing, so a table can be filled
 * without being told of its own changes. The button element holds no rule data; it reports which
 * button was clicked and the row number last given to it.
 */
#include "playback/TRuleEditorElems.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include "base/AppDirs.h"
#include "base/ImageIcon.h"
#include "base/TCommonWidgets.h"

namespace NmLrnBase {
namespace NmRuleEdit {

namespace {

// The order in this table and the two below is the order of the menu entries.
const int kRepeatChoices[] = {1, 2, 3, 5, 10, 20};
const int kTempoChoices[] = {100, 90, 80, 70, 60, 50, 110, 120, 140, 160, 180};
// The meaning of value depends on type: whole seconds, a percentage, or signed seconds added to a
// length. Entries therefore match only when both fields do.
const SPlayPause kPauseChoices[] = {
    {kPause_None, 0},       {kPause_Seconds, 1},    {kPause_Seconds, 3},    {kPause_Seconds, 5},
    {kPause_Seconds, 10},   {kPause_Seconds, 20},   {kPause_Seconds, 30},   {kPause_Seconds, 60},
    {kPause_DilgPercent, 100},  {kPause_DilgPercent, 150},  {kPause_DilgPercent, 70},   {kPause_DilgPercent, 200},
    {kPause_DilgPercent, 50},   {kPause_DilgPercent, 300},  {kPause_DilgPercent, 30},   {kPause_DilgPercent, 20},
    {kPause_DilgPlus, 1},   {kPause_DilgPlus, -1},  {kPause_DilgPlus, 3},   {kPause_DilgPlus, -3},
    {kPause_DilgPlus, 5},   {kPause_DilgPlus, -5},
};

bool SamePause(const SPlayPause& a, const SPlayPause& b) { return a.type == b.type && a.value == b.value; }

UIBase::TClickableLabel* MakeValueLabel(QWidget* elem, const QString& tip) {
  auto* label = new UIBase::TClickableLabel(elem);
  label->setAlignment(Qt::AlignCenter);
  label->setFocusPolicy(Qt::NoFocus);
  label->setToolTip(tip);
  auto* lay = new QHBoxLayout(elem);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(label);
  return label;
}

// The menu owns the action, so the pointers kept in m_Choices stay valid as long as the menu does.
QAction* AddChoice(QMenu* menu, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setCheckable(true);
  return a;
}

// Opens the menu below the element; the chosen action, or null.
QAction* RunMenu(QWidget* elem, QMenu* menu) {
  // The menu has not been laid out yet, so its size hint stands in for its width.
  const QPoint at = ElemMenuPos(elem->size(), menu->sizeHint().width());
  // exec blocks until the menu closes and returns null when it is dismissed without a choice.
  return menu->exec(elem->mapToGlobal(at));
}

}  // namespace

// Centres the menu under the element, or aligns it left when it is wider. An element of 80 by 24
// with a menu 50 wide gives (15, 24); a menu 120 wide gives -20, raised to 0.
QPoint ElemMenuPos(const QSize& elem, int menuWidth) {
  int x = (elem.width() - menuWidth) / 2;
  if (x < 0) x = 0;
  return QPoint(x, elem.height());
}

// ---- repeat times

TEditorElemRepeatTimes::TEditorElemRepeatTimes(QWidget* parent) : QWidget(parent) {
  mLabelValue = MakeValueLabel(this, QApplication::translate("UiExport", "Set repeat times"));
  mMenu = new QMenu(this);
  for (int v : kRepeatChoices) m_Choices.push_back({v, AddChoice(mMenu, QString::number(v))});
  connect(mLabelValue, &UIBase::TClickableLabel::sigClicked, this, &TEditorElemRepeatTimes::mLabelValue_clicked);
  // Gives the label its first text; no signal is sent.
  SetValue(1);
}

TEditorElemRepeatTimes::~TEditorElemRepeatTimes() = default;

// Takes a number outside the menu as well; the label shows it and the menu then opens with no
// entry ticked.
void TEditorElemRepeatTimes::SetValue(int times) {
  m_nValue = times;
  mLabelValue->setText(QString::number(times));
}

QString TEditorElemRepeatTimes::Text() const { return mLabelValue->text(); }

void TEditorElemRepeatTimes::mLabelValue_clicked() {
  // Choosing a checkable action toggles it, so picking the current value again would leave it
  // unticked. Renewing all ticks before each opening corrects that and picks up values set from
  // code.
  for (const SChoice& c : m_Choices) c.action->setChecked(false);
  for (const SChoice& c : m_Choices)
    if (c.value == m_nValue) c.action->setChecked(true);
  QAction* chosen = RunMenu(this, mMenu);
  for (const SChoice& c : m_Choices) {
    // A dismissed menu gives null, which matches no action, and the current value chosen again is
    // skipped, so neither sends a signal.
    if (c.action != chosen || c.value == m_nValue) continue;
    SetValue(c.value);
    // Emitted after the setter, so that a receiver calling GetValue already reads the new value.
    emit sigValChanged();
    return;
  }
}

// ---- pause

TEditorElemPause::TEditorElemPause(QWidget* parent) : QWidget(parent), m_Pause{kPause_None, 0} {
  mLabelValue = MakeValueLabel(this, QApplication::translate("UiExport", "Pause after"));
  mMenu = new QMenu(this);
  // Entries take their text from GetPauseText, as the label does, so a choice reads the same in
  // both places.
  for (const SPlayPause& p : kPauseChoices)
    m_Choices.push_back({p, AddChoice(mMenu, GetPauseText(p.type, p.value))});
  connect(mLabelValue, &UIBase::TClickableLabel::sigClicked, this, &TEditorElemPause::mLabelValue_clicked);
  SetPause(kPause_None, 0);
}

TEditorElemPause::~TEditorElemPause() = default;

void TEditorElemPause::SetPause(int type, int value) {
  m_Pause.type = type;
  m_Pause.value = value;
  mLabelValue->setText(GetPauseText(type, value));
}

QString TEditorElemPause::Text() const { return mLabelValue->text(); }

// Builds the text shown for a pause, both in the menu and on the label. An unknown type gives an
// empty string.
QString TEditorElemPause::GetPauseText(int type, int value) {
  const QString dl = QApplication::translate("UiPlay", "DilgLen");
  const QString sec = QApplication::translate("UiExport", "Sec");
  switch (type) {
    case 0:
      return QApplication::translate("UiExport", "None");
    case 1:
      return QString::number(value) + " " + sec;
    case 2:
      // Each factor is spelled out by hand. 100 has no case and shows the bare length text through
      // the default, so a percentage added to kPauseChoices needs its own case to be told apart
      // from it.
      switch (value) {
        case 150: return "1.5*" + dl;
        case 70: return "0.7*" + dl;
        case 200: return "2.0*" + dl;
        case 50: return "0.5*" + dl;
        case 300: return "3.0" + dl;
        case 30: return "0.3" + dl;
        case 20: return "0.2" + dl;
        default: return dl;
      }
    case 3:
      // Only positive values need a sign added: 3 gives "+3", while -3 brings its own minus.
      return dl + (value >= 1 ? "+" : "") + QString::number(value) + sec;
    default:
      return QString();
  }
}

void TEditorElemPause::mLabelValue_clicked() {
  for (const SChoice& c : m_Choices) c.action->setChecked(false);
  for (const SChoice& c : m_Choices)
    if (SamePause(c.value, m_Pause)) c.action->setChecked(true);
  QAction* chosen = RunMenu(this, mMenu);
  for (const SChoice& c : m_Choices) {
    // Compares type and value together, since 1 occurs both as plain seconds and as an addition to
    // the length.
    if (c.action != chosen || SamePause(c.value, m_Pause)) continue;
    SetPause(c.value.type, c.value.value);
    emit sigValChanged();
    return;
  }
}

// ---- tempo

TEditorElemTempo::TEditorElemTempo(QWidget* parent) : QWidget(parent) {
  mLabelValue = MakeValueLabel(this, QApplication::translate("UiBase", "Set tempo"));
  mMenu = new QMenu(this);
  for (int v : kTempoChoices) m_Choices.push_back({v, AddChoice(mMenu, GetTempoText(v))});
  connect(mLabelValue, &UIBase::TClickableLabel::sigClicked, this, &TEditorElemTempo::mLabelValue_clicked);
  SetValue(100);
}

TEditorElemTempo::~TEditorElemTempo() = default;

void TEditorElemTempo::SetValue(int percent) {
  m_nValue = percent;
  mLabelValue->setText(GetTempoText(percent));
}

QString TEditorElemTempo::Text() const { return mLabelValue->text(); }

QString TEditorElemTempo::GetTempoText(int percent) { return QString::number(percent) + "%"; }

void TEditorElemTempo::mLabelValue_clicked() {
  for (const SChoice& c : m_Choices) c.action->setChecked(false);
  for (const SChoice& c : m_Choices)
    if (c.value == m_nValue) c.action->setChecked(true);
  QAction* chosen = RunMenu(this, mMenu);
  for (const SChoice& c : m_Choices) {
    if (c.action != chosen || c.value == m_nValue) continue;
    SetValue(c.value);
    emit sigValChanged();
    return;
  }
}

// ---- row buttons

TEditorElemBttn::TEditorElemBttn(bool itemRow, QWidget* parent) : QWidget(parent) {
  struct SDef {
    const char* caption;
    const char* tip;
    const char* icon;
  };
  // The order must follow EnBttn, because the loop index is used both to store the button and to
  // name it when clicked.
  static const SDef kDefs[4] = {
      {"U", "Move this rule up", "common_up.png"},
      {"D", "Move this rule down", "common_down.png"},
      {"A", "Add one new rule", "common_add.png"},
      {"E", "Delete this rule", "common_del.png"},
  };
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setText(kDefs[i].caption);
    b->setToolTip(QApplication::translate("UiExport", kDefs[i].tip));
    b->setIcon(ImageIcon(kDefs[i].icon));
    b->setIconSize(QSize(18, 18));
    b->setMaximumSize(20, 20);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    lay->addWidget(b);
    connect(b, &QToolButton::clicked, this, &TEditorElemBttn::mBttns_clicked);
    mBttns[i] = b;
  }
  // All four buttons exist in both kinds of row and the unwanted ones are only hidden, so Bttn
  // returns a valid pointer for each EnBttn value.
  mBttns[kUp]->setVisible(itemRow);
  mBttns[kDown]->setVisible(itemRow);
  mBttns[kDel]->setVisible(itemRow);
  mBttns[kAdd]->setVisible(!itemRow);
}

// Finds the clicked button through sender(), which is set only while a signal is calling the slot;
// a direct call matches no button and emits nothing. The row is sent as stored, -1 until SetRow is
// called, so the owner must renew it when rows move.
void TEditorElemBttn::mBttns_clicked() {
  QObject* from = sender();
  for (int i = 0; i < 4; ++i)
    if (mBttns[i] == from) emit sigBttnClicked(static_cast<EnBttn>(i), m_nRow);
}

}  // namespace NmRuleEdit
}  // namespace NmLrnBase
