/*
 * Shows the editor's plain options in a dialog and writes them back to the option store. The
 * constructor builds the fields, fills them from the store and only then connects their change
 * signals. An edit sets the changed flag and enables Apply, and applying writes all the settings
 * together and saves them to disk. Numbers are limited while typing by a range validator, and
 * unfinished numbers are skipped when saving.
 */
#include "editor/VSettingsPlain.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/IOption.h"

namespace NmModiFrame {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Modify", text); }

// Returns the given default when there is no option store or the read fails, ignoring anything a
// failed read may have put into v.
bool GetBool(const char* key, bool missing) {
  bool v = missing;
  if (!g_pOption || g_pOption->iGetBool(key, &v) != 0) return missing;
  return v;
}

int GetInt(const char* key, int missing) {
  int v = missing;
  if (!g_pOption || g_pOption->iGetInt(key, &v) != 0) return missing;
  return v;
}

// A field that holds no whole number leaves the stored value as it is.
void SetIntFromField(const char* key, const QLineEdit* edit) {
  // Uses g_pOption unchecked; mBttnApply_clicked tests it before calling.
  bool ok = false;
  const int v = edit->text().toInt(&ok, 10);
  if (ok) g_pOption->iSetInt(key, v);
}

// Takes only what is, or on the way to, a whole number of the range: an out-of-range digit is
// refused as it is typed.
class CRangeValidator : public QIntValidator {
 public:
  CRangeValidator(int bottom, int top, QObject* parent) : QIntValidator(bottom, top, parent) {}
  State validate(QString& input, int& pos) const override {
    // An empty field, or a lone minus where negatives are allowed, has to pass as unfinished, or
    // the learner could not clear the field or start a negative number.
    if (input.isEmpty() || (input == QLatin1String("-") && bottom() < 0)) return Intermediate;
    // What the base class calls unfinished is refused here, such as 5 in a field of -3000 to 0.
    // This works because the ranges used contain 0, so the beginnings of a valid number are valid
    // too: 4, 45, 450. In a range of 10 to 99 the first digit could not be typed.
    const State s = QIntValidator::validate(input, pos);
    return s == Acceptable ? Acceptable : Invalid;
  }
};

QLineEdit* NewField(int bottom, int top) {
  // The range end with more characters decides the width: "-3000" for -3000 to 0, "500" for 0 to
  // 500. The edit owns its validator, so the two are deleted together.
  QLineEdit* edit = new QLineEdit;
  // 50 pixels, or what the widest value of the range needs in the font at hand
  const QString widest = QString::number(bottom).size() > QString::number(top).size() ? QString::number(bottom)
                                                                                       : QString::number(top);
  edit->setMaximumWidth(std::max(50, edit->fontMetrics().horizontalAdvance(widest) + 16));
  edit->setValidator(new CRangeValidator(bottom, top, edit));
  return edit;
}

}  // namespace

VSettingsPlain::VSettingsPlain(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setWindowTitle(QCoreApplication::translate("Config", "Options"));

  // The widgets are made without a parent; they get one when their layouts are installed in the
  // dialog at the end.
  mChkClickPlay = new QCheckBox(Tr("Start playing when the waveform window is clicked. "));
  mChkClickPlay->setFocusPolicy(Qt::NoFocus);
  mChkContinuePlay = new QCheckBox(Tr("Continue playing when a dialogue is bound or created. "));
  mChkContinuePlay->setFocusPolicy(Qt::NoFocus);
  mEditPause = NewField(0, 5);
  mEditOverlap = NewField(0, 500);
  mEditOffsetBegin = NewField(-3000, 0);
  mEditOffsetEnd = NewField(-3000, 0);

  QVBoxLayout* content = new QVBoxLayout;
  content->setSpacing(0);
  content->addWidget(mChkClickPlay);
  content->addSpacing(20);
  content->addWidget(mChkContinuePlay);

  QHBoxLayout* rowPause = new QHBoxLayout;
  rowPause->addWidget(new QLabel(Tr("Pause ")));
  rowPause->addWidget(mEditPause);
  rowPause->addWidget(new QLabel(Tr(" seconds after a dialogue is added.")));
  rowPause->addStretch();
  content->addLayout(rowPause);
  QHBoxLayout* rowPauseRange = new QHBoxLayout;
  rowPauseRange->addStretch();
  rowPauseRange->addWidget(new QLabel(Tr("Range: 0 to 5 seconds. 0 means no pause.")));
  content->addLayout(rowPauseRange);
  content->addSpacing(20);

  mGrpOffset = new QGroupBox(Tr("Offset of new dialog when playing"));
  mGrpOffset->setCheckable(true);
  mGrpOffset->setFocusPolicy(Qt::NoFocus);
  mGrpOffset->setToolTip(Tr("Offset the begin and end time of the new dialog while playing"));
  QVBoxLayout* grpLayout = new QVBoxLayout(mGrpOffset);
  grpLayout->setSpacing(2);
  grpLayout->setContentsMargins(16, 2, 2, 2);
  QGridLayout* grid = new QGridLayout;
  grid->setSpacing(2);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setColumnStretch(0, 1);
  grid->addWidget(new QLabel(Tr("Offset of begin time: ")), 0, 0);
  grid->addWidget(mEditOffsetBegin, 0, 1);
  grid->addWidget(new QLabel(Tr(" milliseconds")), 0, 2);
  grid->addWidget(new QLabel(Tr("Offset of end time: ")), 1, 0);
  grid->addWidget(mEditOffsetEnd, 1, 1);
  grid->addWidget(new QLabel(Tr(" milliseconds")), 1, 2);
  grpLayout->addLayout(grid);
  QHBoxLayout* rowOffsetRange = new QHBoxLayout;
  rowOffsetRange->addStretch();
  rowOffsetRange->addWidget(new QLabel(Tr("Range: -3000 to 0 ms")));
  grpLayout->addLayout(rowOffsetRange);
  content->addWidget(mGrpOffset);
  content->addSpacing(20);

  QHBoxLayout* rowOverlap = new QHBoxLayout;
  rowOverlap->addWidget(new QLabel(Tr("Maximum overlap of two adjacent dialogues: ")));
  rowOverlap->addWidget(mEditOverlap);
  rowOverlap->addWidget(new QLabel(Tr(" milliseconds. (0:500)")));
  rowOverlap->addStretch();
  content->addLayout(rowOverlap);
  content->addSpacing(20);

  mBttnOk = new QPushButton(QCoreApplication::translate("AppBase", "OK"));
  mBttnCancel = new QPushButton(QCoreApplication::translate("AppBase", "Cancel"));
  mBttnApply = new QPushButton(QCoreApplication::translate("AppBase", "Apply"));
  mBttnOk->setDefault(true);
  // Only Apply starts disabled. OK stays usable and, with nothing changed, just closes the dialog.
  mBttnApply->setEnabled(false);
  QHBoxLayout* rowBttns = new QHBoxLayout;
  rowBttns->addStretch();
  rowBttns->addWidget(mBttnOk);
  rowBttns->addWidget(mBttnCancel);
  rowBttns->addWidget(mBttnApply);

  QVBoxLayout* main = new QVBoxLayout(this);
  main->addLayout(content);
  main->addSpacing(12);
  main->addLayout(rowBttns);

  connect(mBttnCancel, &QPushButton::clicked, this, &QDialog::close);
  connect(mBttnOk, &QPushButton::clicked, this, &VSettingsPlain::mBttnOk_clicked);
  connect(mBttnApply, &QPushButton::clicked, this, &VSettingsPlain::mBttnApply_clicked);

  // Filling must precede connecting: setting values sends change signals, which would otherwise
  // mark the fresh dialog as edited.
  aFill();
  aConnectChanges();
  // The box is hidden but still filled and written back on apply, so a stored value survives a
  // visit to this dialog.
  mChkContinuePlay->hide();
}

// The second arguments are the values shown when a setting cannot be read, for example a pause of
// 1 second and an overlap of 100 ms.
void VSettingsPlain::aFill() {
  mChkClickPlay->setChecked(GetBool("Plain/Start_Play_Click", true));
  mChkContinuePlay->setChecked(GetBool("Plain/Continue_Play", true));
  mEditPause->setText(QString::number(GetInt("Plain/Pause_Added", 1)));
  mGrpOffset->setChecked(GetBool("Plain/Offset", true));
  mEditOffsetBegin->setText(QString::number(GetInt("Plain/Offset_Begin", -1000)));
  mEditOffsetEnd->setText(QString::number(GetInt("Plain/Offset_End", -500)));
  mEditOverlap->setText(QString::number(GetInt("Plain/Overlap", 100)));
}

// Made after the fields are filled, so that filling is no edit.
void VSettingsPlain::aConnectChanges() {
  // Makes a slot without parameters, so signals with different arguments can share it. Only the
  // pointer to the name is captured, which suits string literals because they outlive the dialog.
  auto mapTo = [this](const char* name) { return [this, name] { mSignalMapper_mapped(QString::fromLatin1(name)); }; };
  connect(mChkClickPlay, &QCheckBox::stateChanged, this, mapTo("Click_Play"));
  connect(mChkContinuePlay, &QCheckBox::stateChanged, this, mapTo("Continue_Play"));
  connect(mEditPause, &QLineEdit::textChanged, this, mapTo("Pause"));
  // clicked reports only the user's own clicks on the group's check box, not changes made by
  // setChecked.
  connect(mGrpOffset, &QGroupBox::clicked, this, mapTo("Offset"));
  connect(mEditOffsetBegin, &QLineEdit::textChanged, this, mapTo("OffsetBegin"));
  connect(mEditOffsetEnd, &QLineEdit::textChanged, this, mapTo("OffsetEnd"));
  connect(mEditOverlap, &QLineEdit::textChanged, this, mapTo("Overlap"));
}

void VSettingsPlain::mSignalMapper_mapped(const QString&) {
  m_bChanged = true;
  mBttnOk->setEnabled(true);
  mBttnApply->setEnabled(true);
}

void VSettingsPlain::mBttnApply_clicked() {
  // Without an edit or an option store nothing is written, and the buttons keep their state.
  if (!m_bChanged || !g_pOption) return;
  g_pOption->iSetBool("Plain/Continue_Play", mChkContinuePlay->isChecked());
  g_pOption->iSetBool("Plain/Start_Play_Click", mChkClickPlay->isChecked());
  // If this field was left empty, the old pause stays stored while the other settings are still
  // updated.
  SetIntFromField("Plain/Pause_Added", mEditPause);
  g_pOption->iSetBool("Plain/Offset", mGrpOffset->isChecked());
  SetIntFromField("Plain/Offset_Begin", mEditOffsetBegin);
  SetIntFromField("Plain/Offset_End", mEditOffsetEnd);
  SetIntFromField("Plain/Overlap", mEditOverlap);
  // Saved once, after all values are set, so one write to disk covers the whole set.
  g_pOption->iSaveToDisk();
  mBttnOk->setEnabled(false);
  mBttnApply->setEnabled(false);
}

void VSettingsPlain::mBttnOk_clicked() {
  // Does nothing when there was no edit, and the dialog closes either way.
  mBttnApply_clicked();
  close();
}

}  // namespace NmModiFrame
