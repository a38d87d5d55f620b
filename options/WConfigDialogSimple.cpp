/*
 * Runs a small options dialog that gathers edits as pending changes and hands them to the frame on
 * Apply or OK. The constructor prepares the frame and its connections but adds no page, so the
 * caller uses AddLangPage before showing the dialog.
 */
#include "options/WConfigDialogSimple.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "base/TDispMsg.h"
#include "options/VOptionPages.h"

namespace NmOption {

WConfigDialogSimple::WConfigDialogSimple(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  m_Frame = BuildConfigDialogFrame(this);
  m_Frame.listGroups->setCurrentRow(0);
  connect(m_Frame.listGroups, &QListWidget::currentItemChanged, this,
          &WConfigDialogSimple::mListGroups_currentItemChanged);
  connect(m_Frame.bttnOk, &QPushButton::clicked, this, &WConfigDialogSimple::mBttnOk_clicked);
  connect(m_Frame.bttnApply, &QPushButton::clicked, this, &WConfigDialogSimple::mBttnApply_clicked);
}

// Each call adds another list entry and another page, so call it once per dialog.
int WConfigDialogSimple::AddLangPage() {
  AddGroupItem(m_Frame.listGroups, QT_TRANSLATE_NOOP("Config", "Language"), "option_lang.png");
  m_Frame.pageStack->addWidget(new VOptionLanguage(this));
  return 0;
}

int WConfigDialogSimple::iSetBool(std::string key, bool value) {
  m_Frame.SetPending(m_Pending, key, QVariant(value));
  return 0;
}

int WConfigDialogSimple::iSetText(std::string key, const char* text) {
  // Null is taken as empty text, and the characters are copied before the call returns.
  m_Frame.SetPending(m_Pending, key, QVariant(QString::fromUtf8(text ? text : "")));
  return 0;
}

void WConfigDialogSimple::mListGroups_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous) {
  m_Frame.ShowGroupPage(current, previous);
}

bool WConfigDialogSimple::aApply() { return m_Frame.Apply(m_Pending, "NmOption::WConfigDialogSimple::mBttnApply_clicked"); }

void WConfigDialogSimple::mBttnApply_clicked() { aApply(); }

void WConfigDialogSimple::mBttnOk_clicked() {
  // accept() ends a running exec() with Accepted; a failed apply leaves the dialog open instead.
  if (aApply()) accept();
}

}  // namespace NmOption
