/*
 * Builds the controls for paragraph mode and repeat count and converts between them and plain
 * values. The style decides which of the two mode controls is created; the other pointer stays
 * null, so reading and writing branch on the same style. The count is held only as the combo box
 * index, offset by the smallest count on offer.
 */
#include "export/ExptRulePrgp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace NmExptMp3 {
namespace NsRuleEdit {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("UiExport", text); }
constexpr int kFirstCount = 2;
constexpr int kLastCount = 6;
}  // namespace

VExptRulePrgp::VExptRulePrgp(int style, QWidget* parent) : QWidget(parent), m_nStyle(style) {
  mComboRepeat = new QComboBox(this);
  mComboRepeat->setFocusPolicy(Qt::NoFocus);
  mComboRepeat->setMinimumWidth(60);
  mComboRepeat->setFrame(true);
  mComboRepeat->setToolTip(Tr("Set paragraph repeat times"));
  for (int n = kFirstCount; n <= kLastCount; ++n) mComboRepeat->addItem(QString::number(n));
  QLabel* label = new QLabel(Tr("Repeat Times:"), this);
  label->setBuddy(mComboRepeat);

  QHBoxLayout* row = new QHBoxLayout(this);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  if (m_nStyle == 0) {
    mGroupPrgp = new QGroupBox(Tr("Paragraph Mode"), this);
    mGroupPrgp->setToolTip(Tr("Paragraph Mode"));
    mGroupPrgp->setFocusPolicy(Qt::NoFocus);
    // A checkable group box enables and disables its children with its check mark, so this style
    // needs no slot for the combo box.
    mGroupPrgp->setCheckable(true);
    label->setParent(mGroupPrgp);
    mComboRepeat->setParent(mGroupPrgp);
    QHBoxLayout* in = new QHBoxLayout(mGroupPrgp);
    in->setContentsMargins(30, 2, 10, 2);
    in->addSpacing(10);
    in->addWidget(label);
    in->addSpacing(8);
    in->addWidget(mComboRepeat);
    in->addStretch();
    row->addWidget(mGroupPrgp);
  } else {
    mCheckPrgp = new QCheckBox(Tr("Paragraph Mode"), this);
    mCheckPrgp->setToolTip(Tr("Paragraph Mode"));
    mCheckPrgp->setFocusPolicy(Qt::NoFocus);
    connect(mCheckPrgp, &QCheckBox::stateChanged, this, &VExptRulePrgp::mCheckPrgp_stateChanged);
    // Matches the check box's initial unchecked state, for which no stateChanged arrives.
    mComboRepeat->setEnabled(false);
    row->addWidget(mCheckPrgp);
    row->addSpacing(14);
    row->addWidget(label);
    row->addSpacing(4);
    row->addWidget(mComboRepeat);
    row->addStretch();
  }
}

int VExptRulePrgp::GetPrgp(bool* mode, int* count) const {
  // Also true while a parent is hidden, so values set before the window is shown read back only
  // once it is.
  if (!isVisible()) {
    *mode = false;
    *count = 1;
    return 0;
  }
  *mode = m_nStyle == 0 ? mGroupPrgp->isChecked() : mCheckPrgp->checkState() == Qt::Checked;
  *count = mComboRepeat->currentIndex() + kFirstCount;
  return 0;
}

int VExptRulePrgp::SetPrgp(bool mode, int count) {
  if (m_nStyle == 0) {
    mGroupPrgp->setChecked(mode);
  } else {
    mCheckPrgp->setChecked(mode);
    // setChecked emits nothing when the state is unchanged, so the combo box is set here as well.
    mComboRepeat->setEnabled(mCheckPrgp->isChecked());
  }
  // A stored count out of range takes the nearest one; 1 clears the selection, which reads back
  // as 1.
  count = std::max(kFirstCount - 1, std::min(kLastCount, count));
  // Count 4 selects index 2; 9 is cut to 6, index 4; 0 is raised to 1, index -1.
  mComboRepeat->setCurrentIndex(count - kFirstCount);
  return 0;
}

void VExptRulePrgp::mCheckPrgp_stateChanged(int state) { mComboRepeat->setEnabled(state == Qt::Checked); }

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
