/*
 * Builds a checkable group box holding two language check boxes, and turns their state into a text
 * export rule when asked. The boxes hold the current choices; nothing is copied to the rule as the
 * user clicks. The one rule object is made in the constructor and refreshed by GetRule, so a
 * pointer kept from an earlier call shows the choices as of the latest call.
 */
#include "export/ExptTxtRuleEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>

namespace NmExptMp3 {
namespace NsExptTxt {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("UiExport", text); }
}  // namespace

VExptTxtRuleEdit::VExptTxtRuleEdit(QWidget* parent) : QWidget(parent) {
  mGroupLrc = new QGroupBox(Tr("Export Lrc"), this);
  mGroupLrc->setToolTip(Tr("Export text into lrc file"));
  mGroupLrc->setCheckable(true);
  mGroupLrc->setChecked(true);
  mGroupLrc->setFocusPolicy(Qt::NoFocus);
  mCheckTrgt = new QCheckBox(Tr("Target language"), mGroupLrc);
  mCheckTrgt->setToolTip(Tr("Export the target language text"));
  mCheckTrgt->setChecked(true);
  mCheckTrgt->setFocusPolicy(Qt::NoFocus);
  mCheckNatv = new QCheckBox(Tr("Native language"), mGroupLrc);
  mCheckNatv->setToolTip(Tr("Export the native language text"));
  mCheckNatv->setChecked(false);
  mCheckNatv->setFocusPolicy(Qt::NoFocus);

  QHBoxLayout* in = new QHBoxLayout(mGroupLrc);
  in->setContentsMargins(30, 5, 0, 5);
  in->addSpacing(10);
  in->addWidget(mCheckTrgt);
  in->addStretch();
  in->addWidget(mCheckNatv);
  in->addStretch();

  QHBoxLayout* row = new QHBoxLayout(this);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(mGroupLrc);

  m_pRule = new CIExptTxtRule(true, true, false, false);
}

VExptTxtRuleEdit::~VExptTxtRuleEdit() { delete m_pRule; }

// Unchecking the group disables the language boxes but keeps their check marks, so the language
// flags can be true while LRC export is off.
IExptTxtRule* VExptTxtRuleEdit::GetRule() {
  m_pRule->iSetExptLrc(mGroupLrc->isChecked());
  m_pRule->iSetTrgtTxt(mCheckTrgt->isChecked());
  m_pRule->iSetNatvTxt(mCheckNatv->isChecked());
  return m_pRule;
}

}  // namespace NsExptTxt
}  // namespace NmExptMp3
