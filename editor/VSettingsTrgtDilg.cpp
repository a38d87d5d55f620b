/*
 * Builds a dialog of three check boxes and a repeat count, fills it from g_pOption and writes the
 * values back on Apply or OK. The change signals are connected only after the fill, so
 * mSignalMapper_mapped hears edits and not the initial values. It sets m_bChanged, which the apply
 * step requires before it writes. OK is the apply step followed by a close, while Cancel closes
 * without writing.
 */
#include "editor/VSettingsTrgtDilg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/IOption.h"

namespace NmModiFrame {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Modify", text); }

// A key that cannot be read shows as ticked.
bool ReadsTrue(const char* key) {
  // iGetBool returns 0 when the read worked. A missing option object takes the same ticked default
  // as a failed read.
  bool v = true;
  if (!g_pOption || g_pOption->iGetBool(key, &v) != 0) return true;
  return v;
}

}  // namespace

VSettingsTrgtDilg::VSettingsTrgtDilg(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setWindowTitle(QCoreApplication::translate("Config", "Options"));

  mChkPopWindowAdd = new QCheckBox(Tr("Popup a windows when a new dialog is assigned. "));
  mChkAddAuto = new QCheckBox(Tr("Add the dialogue automatically when a new dialog is assigned. "));
  mChkRepeatContin = new QCheckBox(Tr("Repeat playing continuously. "));
  mChkRepeatContin->setFocusPolicy(Qt::NoFocus);
  mCmbRepeatCount = new QComboBox;
  mCmbRepeatCount->setMaximumWidth(50);
  // Index i holds the number i + 1, so loading subtracts one and applying adds it back.
  for (int i = 1; i <= 5; ++i) mCmbRepeatCount->addItem(QString::number(i));
  mBttnOk = new QPushButton(QCoreApplication::translate("AppBase", "OK"));
  mBttnCancel = new QPushButton(QCoreApplication::translate("AppBase", "Cancel"));
  mBttnApply = new QPushButton(QCoreApplication::translate("AppBase", "Apply"));
  mBttnOk->setDefault(true);
  mBttnApply->setEnabled(false);

  QVBoxLayout* inner = new QVBoxLayout;
  inner->setSpacing(0);
  inner->addWidget(mChkPopWindowAdd);
  inner->addSpacing(20);
  inner->addWidget(mChkAddAuto);
  inner->addSpacing(20);
  inner->addWidget(mChkRepeatContin);
  QHBoxLayout* rowCount = new QHBoxLayout;
  rowCount->addWidget(new QLabel(Tr("Repeat Count")));
  rowCount->addWidget(mCmbRepeatCount);
  rowCount->addStretch();
  inner->addLayout(rowCount);
  inner->addSpacing(20);

  QHBoxLayout* rowBttns = new QHBoxLayout;
  rowBttns->addStretch();
  rowBttns->addWidget(mBttnOk);
  rowBttns->addWidget(mBttnCancel);
  rowBttns->addWidget(mBttnApply);

  QVBoxLayout* main = new QVBoxLayout(this);
  main->addLayout(inner);
  main->addSpacing(12);
  main->addLayout(rowBttns);

  // The stored values; showing them is no change.
  mChkPopWindowAdd->setChecked(ReadsTrue("ModiTrgt/Pop_Window_Add"));
  mChkAddAuto->setChecked(ReadsTrue("ModiTrgt/Add_Auto"));
  mChkRepeatContin->setChecked(ReadsTrue("ModiTrgt/Repeat_Contin"));
  // A stored 3 selects index 2, shown as "3". A failed read, zero or a negative number selects
  // index 0, shown as "1".
  int count = 0;
  if (g_pOption && g_pOption->iGetInt("ModiTrgt/Repeat_Count", &count) == 0 && count > 0)
    mCmbRepeatCount->setCurrentIndex(count - 1);
  else
    mCmbRepeatCount->setCurrentIndex(0);

  connect(mBttnCancel, &QPushButton::clicked, this, &QDialog::close);
  connect(mBttnOk, &QPushButton::clicked, this, &VSettingsTrgtDilg::mBttnOk_clicked);
  connect(mBttnApply, &QPushButton::clicked, this, &VSettingsTrgtDilg::mBttnApply_clicked);
  // The lambda keeps only the pointer to the name, so pass string literals, which live as long as
  // the program.
  auto mapTo = [this](const char* name) { return [this, name] { mSignalMapper_mapped(QString::fromLatin1(name)); }; };
  connect(mChkPopWindowAdd, &QCheckBox::stateChanged, this, mapTo("Pop_Window_Add"));
  connect(mChkAddAuto, &QCheckBox::stateChanged, this, mapTo("Add_Auto"));
  connect(mChkRepeatContin, &QCheckBox::stateChanged, this, mapTo("Repeat_Contin"));
  connect(mCmbRepeatCount, qOverload<int>(&QComboBox::currentIndexChanged), this, mapTo("Repeat_Count"));
}

// Shared by all four controls, whose name is not used. Setting a control back to its old value
// still counts as a change.
void VSettingsTrgtDilg::mSignalMapper_mapped(const QString&) {
  m_bChanged = true;
  mBttnOk->setEnabled(true);
  mBttnApply->setEnabled(true);
}

void VSettingsTrgtDilg::mBttnApply_clicked() {
  // An untouched dialog writes nothing, so OK then only closes it.
  if (!m_bChanged || !g_pOption) return;
  g_pOption->iSetBool("ModiTrgt/Add_Auto", mChkAddAuto->isChecked());
  g_pOption->iSetBool("ModiTrgt/Pop_Window_Add", mChkPopWindowAdd->isChecked());
  g_pOption->iSetBool("ModiTrgt/Repeat_Contin", mChkRepeatContin->isChecked());
  // Index 2 is stored as 3, the reverse of the step in the constructor.
  g_pOption->iSetInt("ModiTrgt/Repeat_Count", mCmbRepeatCount->currentIndex() + 1);
  g_pOption->iSaveToDisk();
  // Both buttons stay off until the next edit turns them on again. m_bChanged is left true, so
  // IsChanged() still tells the caller that there was an edit.
  mBttnOk->setEnabled(false);
  mBttnApply->setEnabled(false);
}

void VSettingsTrgtDilg::mBttnOk_clicked() {
  mBttnApply_clicked();
  close();
}

}  // namespace NmModiFrame
