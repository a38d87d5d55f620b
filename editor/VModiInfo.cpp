/*
 * Implements the two information dialogs, for the target and the native script, on top of a shared
 * base that owns the change tracking, the buttons and the dialog result. Each derived constructor
 * builds its own fields and the language picker, then calls uFinishLayout, which adds the
 * description and buttons and makes the signal mapper. An edit enables OK and Apply; applying
 * calls the derived uApply, which writes the fields into the courseware. Null courseware or a null
 * script leaves the text fields empty and makes uApply do nothing.
 */
#include "editor/VModiInfo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "base/LangTable.h"
#include "base/TPickLang.h"
#include "options/IOption.h"

using NmAppBase::NmLang::CLangCodeTable;
using NmAppBase::NmLang::CLangProfcyTable;

namespace NmModiFrame {

namespace {

QString Opt(const char* text) { return QCoreApplication::translate("Option", text); }

// Null becomes an empty string, so callers can pass the result of a getter straight on.
QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Gives an empty string when there are no options, the read fails or the value is null.
std::string OptionText(const char* key) {
  const char* v = nullptr;
  if (g_pOption && g_pOption->iGetText(key, &v) == 0 && v) return v;
  return std::string();
}

// Keeps the script's own language code only if the language table knows it; otherwise the
// learner's configured language stands in. The level is fetched just to test whether the code
// exists.
std::string KnownLang(const char* code, const char* key) {
  int level = 0;
  if (code && CLangCodeTable::GetLevel(code, &level) == 0) return code;
  return OptionText(key);
}

// The same fallback as KnownLang, with the name lookup as the test for a known code.
std::string KnownProfcy(const char* code, const char* key) {
  QString name;
  if (code && CLangProfcyTable::GetName(code, &name) == 0) return code;
  return OptionText(key);
}

// Without a focus policy, a click on the button leaves the keyboard focus in the field being
// edited.
QPushButton* NoFocusButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The closed language box is as wide as the longest name of the table needs: whatever the learner
// picks later shows whole, without the dialog having to grow.
void FitWidestLangName(QComboBox* combo) {
  // Both the advance and the bounding width are measured, since the glyphs of some names can reach
  // beyond their advance.
  const QFontMetrics fm = combo->fontMetrics();
  int widest = 0;
  QString name;
  for (int i = 0; i < CLangCodeTable::Count(CLangCodeTable::kLevelOther); ++i)
    if (CLangCodeTable::GetAt(CLangCodeTable::kLevelOther, i, nullptr, &name) == 0)
      widest = std::max({widest, fm.horizontalAdvance(name), fm.boundingRect(name).width()});
  // The style adds the frame and arrow around the bare text size, so the result suits the
  // platform's look.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  const QSize text(widest, fm.height());
  combo->setMinimumWidth(combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width());
}

}  // namespace

// Once something was applied, m_nResult is 2 and replaces whatever r the dialog is closed with.
// Apply followed by Cancel therefore still returns 2, which tells the caller that data changed;
// without an apply, m_nResult is -1 and r passes through.
void VModiInfoBase::done(int r) { QDialog::done(m_nResult < 1 ? r : m_nResult); }

void VModiInfoBase::mLang_sigLangIDChanged(const char*) {
  m_bChanged = true;
  // The label reads the language from the picker itself, so the signal's argument is not needed.
  uUpdateLangLabel();
  mBttnOk->setEnabled(true);
  mBttnApply->setEnabled(true);
}

void VModiInfoBase::mSignalMapper_mapped(const QString&) {
  m_bChanged = true;
  mBttnOk->setEnabled(true);
  mBttnApply->setEnabled(true);
}

// Stores the edits and keeps the dialog open. Both buttons stay disabled until the next edit,
// while Changed() goes on returning true.
void VModiInfoBase::mBttnApply_clicked() {
  if (!m_bChanged) return;
  uApply();
  mBttnOk->setEnabled(false);
  mBttnApply->setEnabled(false);
  m_nResult = 2;
}

void VModiInfoBase::mBttnOk_clicked() {
  // Applying comes first, so that m_nResult is already set when close() ends in done().
  mBttnApply_clicked();
  close();
}

void VModiInfoBase::uUpdateLangLabel() {
  QString name;
  const bool found = CLangCodeTable::GetName(0, mPickLang->GetLangID(), &name) == 0;
  if (m_bTarget)
    mLabelLang->setText(found ? Opt("in target language (%1)").arg(name) : Opt("in target language"));
  else
    mLabelLang->setText(found ? Opt("in native language (%1)").arg(name) : Opt("in native language"));
}

// Needs mPickLang and m_bTarget to be set already: the language label is filled from both, and the
// picker's signal is connected here. Derived fields can be connected to the mapper only after this
// call, because it creates the mapper.
void VModiInfoBase::uFinishLayout(QVBoxLayout* box, const QString& dscr) {
  mEditDscr = new QTextEdit(this);
  mEditDscr->setPlainText(dscr);
  mLabelLang = new QLabel(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(Opt("Description: "), this));
  head->addStretch();
  head->addWidget(mLabelLang);
  box->addLayout(head);
  auto* row = new QHBoxLayout;
  row->addSpacing(15);
  row->addWidget(mEditDscr);
  box->addLayout(row);
  box->addSpacing(12);
  mBttnOk = NoFocusButton(QCoreApplication::translate("AppBase", "OK"), this);
  mBttnCancel = NoFocusButton(QCoreApplication::translate("AppBase", "Cancel"), this);
  mBttnApply = NoFocusButton(QCoreApplication::translate("AppBase", "Apply"), this);
  mBttnOk->setDefault(true);
  mBttnOk->setEnabled(false);
  mBttnApply->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(mBttnOk);
  buttons->addWidget(mBttnCancel);
  buttons->addWidget(mBttnApply);
  box->addLayout(buttons);
  uUpdateLangLabel();

  // The connections come after the description is set, so filling it in does not count as an edit.
  mSignalMapper = new QSignalMapper(this);
  connect(mBttnCancel, &QPushButton::clicked, this, &QDialog::close);
  connect(mBttnOk, &QPushButton::clicked, this, &VModiInfoBase::mBttnOk_clicked);
  connect(mBttnApply, &QPushButton::clicked, this, &VModiInfoBase::mBttnApply_clicked);
  connect(mPickLang, &NmAppBase::NmLang::TPickLang::sigLangIDChanged, this, &VModiInfoBase::mLang_sigLangIDChanged);
  connect(mSignalMapper, &QSignalMapper::mappedString, this,
          &VModiInfoBase::mSignalMapper_mapped);
  connect(mEditDscr, &QTextEdit::textChanged, mSignalMapper, static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
  // The mapper emits nothing for a sender without a mapping, so each connected field needs one.
  // The string itself is ignored by the slot.
  mSignalMapper->setMapping(mEditDscr, "Edit");
}

VModiTrgtInfo::VModiTrgtInfo(NiCwIfo::ICwIfo* cw, QWidget* parent, Qt::WindowFlags flags)
    : VModiInfoBase(parent, flags), m_pCw(cw), m_pTrgt(cw ? cw->getIntfTrgt() : nullptr) {
  m_bTarget = true;
  setMinimumSize(500, 360);
  auto* box = new QVBoxLayout(this);
  mEditGroup = new QLineEdit(Utf8(m_pTrgt ? m_pTrgt->iGetGroupNm() : nullptr), this);
  mEditSubGroup = new QLineEdit(Utf8(m_pTrgt ? m_pTrgt->iGetSubGroupNm() : nullptr), this);
  mComboIdx = new QComboBox(this);
  mComboIdx->setEditable(true);
  mComboIdx->setFrame(true);
  mComboIdx->setToolTip(Opt("Set index of this courseware in group or sub group"));
  // Offers 0 to 23, so item positions and index values coincide.
  for (int i = 0; i < 24; ++i) mComboIdx->addItem(QString::number(i));
  const int idx = m_pTrgt ? m_pTrgt->iGetIdx() : -1;
  if (idx >= 0 && idx <= 23) {
    mComboIdx->setCurrentIndex(idx);
  } else {
    // An index outside the list gets its own entry at position 24: a stored 40, or -1 when there
    // is no script, is shown as it is instead of being changed to a listed value.
    mComboIdx->addItem(QString::number(idx));
    mComboIdx->setCurrentIndex(24);
  }
  auto addRow = [&](const QString& label, QWidget* field) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    row->addStretch();
    row->addWidget(field);
    box->addLayout(row);
  };
  addRow(Opt("Group Name: "), mEditGroup);
  addRow(Opt("SubGroup Name: "), mEditSubGroup);
  addRow(Opt("Index: "), mComboIdx);
  box->addSpacing(8);

  const std::string lang = KnownLang(m_pTrgt ? m_pTrgt->iGetLang() : nullptr, "Lang/Target Language");
  const std::string prof =
      KnownProfcy(m_pTrgt ? m_pTrgt->iGetLnPrfcy() : nullptr, "Lang/Target Language Proficiency");
  auto* group = new QGroupBox(Opt("Target Language"), this);
  group->setToolTip(Opt("Target Language"));
  group->setFocusPolicy(Qt::NoFocus);
  auto* gl = new QHBoxLayout(group);
  mPickLang = new NmAppBase::NmLang::TPickLang(group, lang.c_str());
  // No fixed widths: a box grows to show a long name whole.
  mPickLang->Combo()->setMinimumContentsLength(12);
  FitWidestLangName(mPickLang->Combo());
  mPickLang->setFocusPolicy(Qt::NoFocus);
  mPickProfcy = new NmAppBase::NmLang::TLangProfcy(group, prof.c_str());
  mPickProfcy->Combo()->setMinimumContentsLength(12);
  mPickProfcy->setFocusPolicy(Qt::NoFocus);
  gl->addSpacing(15);
  gl->addWidget(mPickLang);
  gl->addSpacing(15);
  gl->addWidget(new QLabel(Opt("Level"), group));
  gl->addWidget(mPickProfcy);
  gl->addStretch();
  box->addWidget(group);
  box->addSpacing(8);
  uFinishLayout(box, Utf8(m_pTrgt ? m_pTrgt->iGetDscr() : nullptr));

  // The cast picks the overload of map() without arguments, which finds the sender by itself.
  auto map = static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map);
  connect(mEditGroup, &QLineEdit::textChanged, mSignalMapper, map);
  mSignalMapper->setMapping(mEditGroup, "EditGroup");
  connect(mEditSubGroup, &QLineEdit::textChanged, mSignalMapper, map);
  mSignalMapper->setMapping(mEditSubGroup, "EditSubGroup");
  connect(mComboIdx, static_cast<void (QComboBox::*)(int)>(&QComboBox::currentIndexChanged), mSignalMapper, map);
  // The box is editable, so typed text must count as an edit as well as a picked entry.
  connect(mComboIdx, &QComboBox::editTextChanged, mSignalMapper, map);
  mSignalMapper->setMapping(mComboIdx, "EditIndx");
  connect(mPickProfcy, &NmAppBase::NmLang::TLangProfcy::sigLangProfcyChanged, mSignalMapper, map);
  mSignalMapper->setMapping(mPickProfcy, "Profcy");
}

void VModiTrgtInfo::uApply() {
  if (!m_pTrgt) return;
  m_pTrgt->iSetGroupNm(mEditGroup->text().toUtf8().constData());
  m_pTrgt->iSetSubGroupNm(mEditSubGroup->text().toUtf8().constData());
  bool ok = false;
  // Only unsigned whole numbers are accepted. Text such as "-1" or an empty box leaves the stored
  // index unchanged, while the other fields are still written.
  const uint idx = mComboIdx->currentText().toUInt(&ok, 10);
  if (ok) m_pTrgt->iSetIdx(static_cast<int>(idx));
  m_pTrgt->iSetLang(mPickLang->GetLangID());
  m_pTrgt->iSetLnPrfcy(mPickProfcy->GetProfcyID());
  m_pTrgt->iSetDscr(mEditDscr->toPlainText().toUtf8().constData());
}

VModiNatvInfo::VModiNatvInfo(NiCwIfo::ICwIfo* cw, QWidget* parent, Qt::WindowFlags flags)
    : VModiInfoBase(parent, flags), m_pCw(cw), m_pNatv(cw ? cw->getIntfNatv() : nullptr) {
  // Must be set before uFinishLayout, which words the language label by it; the base default is
  // true.
  m_bTarget = false;
  setMinimumSize(500, 360);
  auto* box = new QVBoxLayout(this);
  const std::string lang = KnownLang(m_pNatv ? m_pNatv->iGetLang() : nullptr, "Lang/Native Language");
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(Opt("Native Language: "), this);
  label->setFocusPolicy(Qt::NoFocus);
  mPickLang = new NmAppBase::NmLang::TPickLang(this, lang.c_str());
  mPickLang->Combo()->setMinimumContentsLength(12);
  FitWidestLangName(mPickLang->Combo());
  mPickLang->setFocusPolicy(Qt::NoFocus);
  row->addWidget(label);
  row->addWidget(mPickLang);
  row->addStretch();
  box->addLayout(row);
  box->addSpacing(8);
  uFinishLayout(box, Utf8(m_pNatv ? m_pNatv->iGetDscr() : nullptr));
}

// Writes both fields whichever of them was edited.
void VModiNatvInfo::uApply() {
  if (!m_pNatv) return;
  m_pNatv->iSetLang(mPickLang->GetLangID());
  m_pNatv->iSetDscr(mEditDscr->toPlainText().toUtf8().constData());
}

}  // namespace NmModiFrame
