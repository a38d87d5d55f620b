/*
 * Runs the full options window. It builds the frame, fills the group list and the page stack, and
 * gathers what the pages report through iSetBool and iSetText as pending changes. Apply and OK
 * hand these to the frame, and OK closes the window only when that succeeds.
 */
#include "options/WConfigDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "base/TDispMsg.h"
#include "options/VOptionPages.h"

namespace NmOption {

WConfigDialog::WConfigDialog(int pageFlags, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_nPageFlags(pageFlags) {
  m_Frame = BuildConfigDialogFrame(this);
  aAddGroupItems();
  // Selected before the connect below, so this first selection does not run the slot while the
  // stack still lacks its pages.
  m_Frame.listGroups->setCurrentRow(0);

  // The pages follow the order and the flag test of aAddGroupItems; change both together.
  m_Frame.pageStack->addWidget(new VOptionGeneral(this));
  m_Frame.pageStack->addWidget(new VOptionLanguage(this));
  m_Frame.pageStack->addWidget(new VOptionStudy(this));
  if (m_nPageFlags & kPageGoogle) m_Frame.pageStack->addWidget(new VOptionGoogle(this));

  connect(m_Frame.listGroups, &QListWidget::currentItemChanged, this, &WConfigDialog::mListGroups_currentItemChanged);
  connect(m_Frame.bttnOk, &QPushButton::clicked, this, &WConfigDialog::mBttnOk_clicked);
  connect(m_Frame.bttnApply, &QPushButton::clicked, this, &WConfigDialog::mBttnApply_clicked);
}

void WConfigDialog::aAddGroupItems() {
  AddGroupItem(m_Frame.listGroups, QT_TRANSLATE_NOOP("Config", "General"), "main_option.png");
  AddGroupItem(m_Frame.listGroups, QT_TRANSLATE_NOOP("Config", "Language"), "option_lang.png");
  AddGroupItem(m_Frame.listGroups, QT_TRANSLATE_NOOP("Config", "Play"), "option_play.png");
  if (m_nPageFlags & kPageGoogle)
    AddGroupItem(m_Frame.listGroups, QT_TRANSLATE_NOOP("Config", "Google"), "option_google.png");
}

int WConfigDialog::iSetBool(std::string key, bool value) {
  m_Frame.SetPending(m_Pending, key, QVariant(value));
  return 0;
}

int WConfigDialog::iSetText(std::string key, const char* text) {
  // A null text becomes an empty one. The characters are copied, so the caller's buffer may go
  // after the call.
  m_Frame.SetPending(m_Pending, key, QVariant(QString::fromUtf8(text ? text : "")));
  return 0;
}

void WConfigDialog::mListGroups_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous) {
  m_Frame.ShowGroupPage(current, previous);
}

bool WConfigDialog::aApply() { return m_Frame.Apply(m_Pending, "NmOption::WConfigDialog::mBttnApply_clicked"); }

void WConfigDialog::mBttnApply_clicked() { aApply(); }

void WConfigDialog::mBttnOk_clicked() {
  // After a failed apply the window stays open.
  if (aApply()) close();
}

WConfigDialog* CreateConfigDialog(int pageFlags, QWidget* parent) {
  return new WConfigDialog(pageFlags, parent, Qt::Window);
}

}  // namespace NmOption
