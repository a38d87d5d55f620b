/*
 * Builds the three editors when they are first shown, fills them from the listening rule set
 * before, and later turns their controls into the items of an export rule. Data goes one way:
 * listening item, controls, export item, with the export model's defaults filling the repeat
 * combos of the simple and medium editors when no listening rule was set. The built widgets double
 * as the mark that an editor has been filled, so later shows leave the user's changes alone. Each
 * WriteRule clears the rule it is given and fills it anew, so it can be called repeatedly on the
 * same rule.
 */
#include "export/RuleEditDilgKinds.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "export/RuleSchemeChooser.h"
#include "playback/TRuleLabels.h"
#include "shell/DiffColor.h"

namespace NmExptMp3 {
namespace NsRuleEdit {

using NmLrnBase::NmRule::TLabelComboPause;
using NmLrnBase::NmRule::TLabelComboTempo;
using NmLrnBase::NmRule::TLabelRepeatTimes;
using NmLrnBase::NmRule::VCmprRange;
namespace Cw = NiCwIfo::NiCwSetting;

namespace {

QString TrExport(const char* text) { return QCoreApplication::translate("UiExport", text); }

// Indexed by group number. The same number is used by GroupOfClass, the mItems arrays and the type
// written into export items, so the order here cannot change alone. The texts are looked up in the
// "UiPlay" context.
const char* const kGroupTitles[3] = {"Export Important Dialogues", "Export Difficult Dialogues",
                                     "Export Other Dialogues"};

// Listening item class 1, 2, 3 is export group 0, 1, 2; -1 for any other class.
int GroupOfClass(int dilgClass) { return dilgClass >= 1 && dilgClass <= 3 ? dilgClass - 1 : -1; }

// The listening repeat into the three combos.
void LoadRepeat(Cw::IPlayDilgRuleRepeat* rep, TLabelRepeatTimes* times, TLabelComboPause* pause,
                TLabelComboTempo* tempo) {
  // The pause travels as a pair, because the type decides how the value is read, for example as
  // seconds or as a percentage of the dialogue.
  SPlayPause p{};
  rep->iGetPause(&p);
  times->SetRepeatTimes(rep->iGetRptTms());
  pause->SetPause(p.type, p.value);
  tempo->SetTempo(rep->iGetTempo());
}

// The export model's default repeat into the three combos, for an editor without listening rule.
void LoadDefaultRepeat(TLabelRepeatTimes* times, TLabelComboPause* pause, TLabelComboTempo* tempo) {
  // A throwaway repeat supplies the values, so the defaults are kept in the export model and not
  // repeated here.
  NsRule::CIExptDilgRuleItemRepeat def;
  SPlayPause p{};
  def.iGetPause(&p);
  times->SetRepeatTimes(def.iGetRptTms());
  pause->SetPause(p.type, p.value);
  tempo->SetTempo(def.iGetTempo());
}

// One new repeat of the item from the three combos.
void WriteRepeat(NsRule::IExptDilgRuleItem* item, TLabelRepeatTimes* times, TLabelComboPause* pause,
                 TLabelComboTempo* tempo) {
  // Callers pass an item they have just inserted into a cleared rule, and the new repeat goes to
  // its front.
  NsRule::IExptDilgRuleItemRepeat* r = item->iInsertRepeat(0);
  SPlayPause p{};
  pause->GetPause(&p);
  r->iSetRptTms(times->GetRepeatTimes());
  r->iSetPause(p.type, p.value);
  r->iSetTempo(tempo->GetTempo());
}

// Creates the controls under parent, which owns them, and hands them back through the pointers;
// the caller still has to put them into a layout. The context is the translation context of the
// tooltips, so it differs per editor.
void MakeCombos(QWidget* parent, const char* context, TLabelRepeatTimes** times, TLabelComboPause** pause,
                TLabelComboTempo** tempo) {
  *times = new TLabelRepeatTimes(parent);
  *pause = new TLabelComboPause(parent);
  *tempo = new TLabelComboTempo(parent);
  (*times)->setFocusPolicy(Qt::NoFocus);
  (*pause)->setFocusPolicy(Qt::NoFocus);
  (*tempo)->setFocusPolicy(Qt::NoFocus);
  (*times)->setToolTip(QCoreApplication::translate(context, "Set repeat times"));
  (*pause)->setToolTip(QCoreApplication::translate(context, "Set the pause after play"));
}

}  // namespace

// The medium and complex items ask for this once, in their constructors, so the count that holds
// at an editor's first show is the one its ranges are created with.
int DifficultyLevelCount() {
  const int n = GetDiffColorCount();
  return n > 0 ? n : 3;
}

// ---- simple ----

VRuleEditDilgSimple::VRuleEditDilgSimple(QWidget* parent) : QWidget(parent) {}

void VRuleEditDilgSimple::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // aBuild sets mLabel, so a non-null label means the controls exist and may hold the user's
  // edits. A listening rule set after the first show no longer reaches them.
  if (mLabel) return;
  aBuild();
  if (m_pRule)
    LoadRepeat(m_pRule->getIntfRepeat(), mRepeat, mPause, mTempo);
  else
    LoadDefaultRepeat(mRepeat, mPause, mTempo);
}

void VRuleEditDilgSimple::aBuild() {
  mLabel = new QLabel(TrExport("Export all dialogues"), this);
  MakeCombos(this, "VRuleEditDilgSimple", &mRepeat, &mPause, &mTempo);
  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(15);
  row->addSpacing(10);
  row->addStretch();
  row->addWidget(mRepeat);
  row->addWidget(mPause);
  row->addWidget(mTempo);
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setSpacing(4);
  v->addSpacing(4);
  v->addWidget(mLabel);
  v->addLayout(row);
  // These widgets are created while the editor itself is already being shown, so they are not
  // shown along with it and each needs its own call.
  mLabel->show();
  mRepeat->show();
  mPause->show();
  mTempo->show();
}

// Writes exactly one item. Type 2 is the number of the group of other dialogues, the one that has
// no level range in the other editors, so no relation or number is set here.
int VRuleEditDilgSimple::WriteRule(NsRule::IExptDilgRules* rule) {
  rule->iClearItems();
  NsRule::IExptDilgRuleItem* item = rule->iInsertItem(0);
  item->iSetType(2);
  if (mRepeat) {
    WriteRepeat(item, mRepeat, mPause, mTempo);
  } else {
    // Before the first show there are no combos to read. The item still gets one repeat, which
    // keeps the values it is created with.
    item->iInsertRepeat(0);
  }
  return 0;
}

// ---- medium ----

URuleEditDilgMediumItem::URuleEditDilgMediumItem(int group, QWidget* parent)
    : QWidget(parent), m_nGroup(group) {
  mGroup = new QGroupBox(QCoreApplication::translate("UiPlay", kGroupTitles[group]), this);
  // Qt starts a checkable box as checked, so a group for which no listening item is loaded counts
  // as selected. Unchecking the box also disables the controls inside it, which is why they have
  // mGroup as their parent.
  mGroup->setCheckable(true);
  mGroup->setFocusPolicy(Qt::NoFocus);
  mRange = new VCmprRange(DifficultyLevelCount(), true, mGroup);
  MakeCombos(mGroup, "URuleEditDilgMediumItem", &mRepeat, &mPause, &mTempo);
  QHBoxLayout* row = new QHBoxLayout(mGroup);
  row->setSpacing(15);
  row->addSpacing(10);
  row->addStretch();
  row->addWidget(mRange);
  row->addWidget(mRepeat);
  row->addWidget(mPause);
  row->addWidget(mTempo);
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setContentsMargins(18, 5, 0, 5);
  v->setSpacing(15);
  v->addWidget(mGroup);
  // Group 2 takes the remaining dialogues and offers no level range. The control still exists, so
  // LoadStudyItem and WriteItem can use it without a special case.
  if (group == 2) mRange->hide();
}

void URuleEditDilgMediumItem::LoadStudyItem(Cw::IPlayDilgRuleItemMedium* item) {
  mRange->SetCmprRange(item->iGetCmpNt(), item->iGetCmpNum());
  mGroup->setChecked(item->iGetEn());
  LoadRepeat(item->getIntfRepeat(), mRepeat, mPause, mTempo);
}

// The checked state is not written: the editor calls this for checked groups only, and an
// unchecked group has no item in the rule.
void URuleEditDilgMediumItem::WriteItem(NsRule::IExptDilgRuleItem* item) {
  int relation = 0, number = 0;
  mRange->GetCmprRange(&relation, &number);
  item->iSetCmpRltn(relation);
  item->iSetCmpNum(number);
  WriteRepeat(item, mRepeat, mPause, mTempo);
}

VRuleEditDilgMedium::VRuleEditDilgMedium(int kind, QWidget* parent) : QWidget(parent), m_nKind(kind) {}

void VRuleEditDilgMedium::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // aBuild creates all three items together, so the first one stands for the whole set.
  if (mItems[0]) return;
  aBuild();
  if (!m_pRule) {
    // Only the repeat combos get defaults here; the ranges and check boxes stay as their
    // constructors left them.
    for (URuleEditDilgMediumItem* g : mItems) LoadDefaultRepeat(g->RepeatTimes(), g->Pause(), g->Tempo());
    return;
  }
  for (int i = 0; i < m_pRule->iGetItemCount(); ++i) {
    Cw::IPlayDilgRuleItemMedium* item = m_pRule->getIntfItem(i);
    if (!item) continue;
    // An item of class 2 fills group 1, for example, and an item of a class outside 1 to 3 is
    // skipped. If two items share a class, the later one overwrites the earlier. Groups hidden for
    // this kind are filled as well.
    const int group = GroupOfClass(item->iGetType());
    if (group >= 0) mItems[group]->LoadStudyItem(item);
  }
}

void VRuleEditDilgMedium::aBuild() {
  QLabel* label = new QLabel(TrExport("Select at least one of the following groups"), this);
  for (int g = 0; g < 3; ++g) mItems[g] = new URuleEditDilgMediumItem(g, this);
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addSpacing(4);
  v->addWidget(label);
  // Kind 5 puts the difficult group above the important one. Only the place on screen changes:
  // mItems keeps its numbering, and WriteRule still goes through the groups as 0, 1, 2.
  if (m_nKind == 5) {
    v->addWidget(mItems[1]);
    v->addWidget(mItems[0]);
  } else {
    v->addWidget(mItems[0]);
    v->addWidget(mItems[1]);
  }
  v->addWidget(mItems[2]);
  // Rows are kinds, columns are groups, and true hides. Kind 1 leaves only group 0, kind 2 leaves
  // groups 0 and 2, kind 3 leaves groups 1 and 2, and kinds 4 and 5 show all three. Row 0 serves
  // any kind outside 1 to 5.
  const bool hidden[6][3] = {{false, false, false}, {false, true, true}, {false, true, false},
                             {true, false, false},  {false, false, false}, {false, false, false}};
  label->show();
  for (int g = 0; g < 3; ++g) mItems[g]->setVisible(!hidden[m_nKind >= 1 && m_nKind <= 5 ? m_nKind : 0][g]);
}

int VRuleEditDilgMedium::WriteRule(NsRule::IExptDilgRules* rule) {
  rule->iClearItems();
  int n = 0;
  for (int g = 0; g < 3; ++g) {
    URuleEditDilgMediumItem* group = mItems[g];
    // Qt reports a widget as visible only if its ancestors are visible too, so the rule has to be
    // written while this editor is on screen. With the editor hidden or not yet built, the cleared
    // rule stays empty.
    if (!group || !group->isVisible() || !group->GroupBox()->isChecked()) continue;
    // The position counts written items and the type names the group, so the two can differ: with
    // groups 0 and 2 checked, item 1 has type 2.
    NsRule::IExptDilgRuleItem* item = rule->iInsertItem(n++);
    item->iSetType(g);
    group->WriteItem(item);
  }
  return 0;
}

// ---- complex ----

URuleEditDilgComplexItem::URuleEditDilgComplexItem(int group, QWidget* parent)
    : QWidget(parent), m_nGroup(group) {
  mGroup = new QGroupBox(QCoreApplication::translate("UiPlay", kGroupTitles[group]), this);
  mGroup->setCheckable(true);
  mGroup->setFocusPolicy(Qt::NoFocus);
  QLabel* caption = new QLabel(QCoreApplication::translate("UiPlay", "Range:"), mGroup);
  mRange = new VCmprRange(DifficultyLevelCount(), false, mGroup);
  mScheme = new TRuleEditDilgComplexItemRepeat(mGroup);
  QVBoxLayout* in = new QVBoxLayout(mGroup);
  in->setSpacing(15);
  in->addSpacing(10);
  if (group == 2) {
    caption->hide();
    mRange->hide();
    // Stands in for the range row that the other groups have above the scheme chooser.
    in->addSpacing(34);
  } else {
    QHBoxLayout* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addSpacing(10);
    row->addWidget(mRange);
    row->addStretch();
    in->addLayout(row);
  }
  in->addWidget(mScheme);
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(mGroup);
  // A scheme edit travels from the chooser through this item to the editor, which then reloads the
  // choosers of all groups.
  connect(mScheme, &TRuleEditDilgComplexItemRepeat::sigRuleChanged, this,
          &URuleEditDilgComplexItem::sigRuleChanged);
}

void URuleEditDilgComplexItem::LoadStudyItem(Cw::IPlayDilgRuleItemCmplx* item) {
  mRange->SetCmprRange(item->iGetCmpNt(), item->iGetCmpNum());
  mGroup->setChecked(item->iGetEn());
  // The chooser takes the item for its name alone; the repeats come from the settings' scheme of
  // that name.
  mScheme->SetSchemeName(item);
}

void URuleEditDilgComplexItem::WriteItem(NsRule::IExptDilgRuleItem* item) {
  int relation = 0, number = 0;
  mRange->GetCmprRange(&relation, &number);
  item->iSetCmpRltn(relation);
  item->iSetCmpNum(number);
  mScheme->WriteRepeats(item);
}

VRuleEditDilgComplex::VRuleEditDilgComplex(QWidget* parent) : QWidget(parent) {}

void VRuleEditDilgComplex::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (mItems[0]) return;
  aBuild();
  // No defaults are loaded here, as each chooser has already listed the settings' schemes in its
  // constructor.
  if (!m_pRule) return;
  for (int i = 0; i < m_pRule->iGetItemCount(); ++i) {
    Cw::IPlayDilgRuleItemCmplx* item = m_pRule->getIntfItem(i);
    if (!item) continue;
    const int group = GroupOfClass(item->iGetType());
    if (group >= 0) mItems[group]->LoadStudyItem(item);
  }
}

void VRuleEditDilgComplex::aBuild() {
  QLabel* label = new QLabel(TrExport("Select at least one of the following groups"), this);
  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addSpacing(10);
  for (int g = 0; g < 3; ++g) {
    mItems[g] = new URuleEditDilgComplexItem(g, this);
    row->addWidget(mItems[g]);
    connect(mItems[g], &URuleEditDilgComplexItem::sigRuleChanged, this,
            &VRuleEditDilgComplex::mItem_sigRuleChange);
  }
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setSpacing(4);
  v->addWidget(label);
  v->addLayout(row);
  label->show();
  // The important group gets no place on screen but is built and loaded like the others, so its
  // listening settings stay available to WriteRule.
  mItems[0]->hide();
  mItems[1]->show();
  mItems[2]->show();
}

int VRuleEditDilgComplex::WriteRule(NsRule::IExptDilgRules* rule) {
  rule->iClearItems();
  int n = 0;
  for (int g = 0; g < 3; ++g) {
    URuleEditDilgComplexItem* group = mItems[g];
    // Unlike in the medium editor, visibility is not tested, so once built this editor can also be
    // written while it is hidden. Before the first show the items are null and the rule stays
    // empty.
    if (!group || !group->GroupBox()->isChecked()) continue;
    NsRule::IExptDilgRuleItem* item = rule->iInsertItem(n++);
    item->iSetType(g);
    group->WriteItem(item);
  }
  return 0;
}

// The schemes are shared settings, so an edit made in one group concerns every chooser, the sender
// included. ReloadSchemes does not emit sigRuleChanged, so this cannot loop.
void VRuleEditDilgComplex::mItem_sigRuleChange() {
  for (URuleEditDilgComplexItem* g : mItems)
    if (g) g->Scheme()->ReloadSchemes();
}

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
