/*
 * Shows a question with OK and Cancel and a check box that can switch the question off for good.
 * The caller binds an option with aSetOptionKey and shows the box only if that returns 0. A toggle
 * of the check box is remembered in m_bChanged, and accept then writes the option, whereas Cancel
 * leaves it as it was.
 */
#include "shell/TMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "options/IOption.h"

namespace UIBase {

TMessageBox::TMessageBox(QWidget* parent) : QDialog(parent) {
  setMinimumHeight(140);

  m_pIcon = new QLabel(this);
  QPixmap icon(GetImagesDir() + "common_question.png");
  if (!icon.isNull()) m_pIcon->setPixmap(icon.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  // The fixed size keeps the text in the same place when the picture is missing.
  m_pIcon->setFixedSize(48, 48);
  m_pText = new QLabel(this);
  m_pText->setWordWrap(true);

  auto* column = new QVBoxLayout;
  column->addSpacing(15);
  column->addWidget(m_pText);
  column->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(m_pIcon, 0, Qt::AlignTop);
  top->addSpacing(14);
  top->addLayout(column, 1);

  m_pCheckHideDlg = new QCheckBox(QCoreApplication::translate("UiMain", "Never show this dialog"), this);
  m_pCheckHideDlg->setFocusPolicy(Qt::NoFocus);
  m_pCheckHideDlg->setChecked(false);
  auto* ok = new QPushButton(QCoreApplication::translate("QtAppBase", "OK"), this);
  auto* cancel = new QPushButton(QCoreApplication::translate("QtAppBase", "Cancel"), this);
  ok->setFocusPolicy(Qt::NoFocus);
  cancel->setFocusPolicy(Qt::NoFocus);
  ok->setObjectName("mBttnOk");
  cancel->setObjectName("mBttnCancel");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pCheckHideDlg);
  bottom->addStretch(1);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);

  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addLayout(bottom);

  connect(ok, &QPushButton::clicked, this, &TMessageBox::accept);
  connect(cancel, &QPushButton::clicked, this, &TMessageBox::reject);
}

// The option holds "ask" and the check box "never show", so the one is the negation of the other.
// A missing option store or an unreadable option leaves value at true, and the question is asked.
int TMessageBox::aSetOptionKey(const char* key) {
  m_sOptionKey = key ? key : "";
  bool value = true;
  if (g_pOption && g_pOption->iGetBool(m_sOptionKey.c_str(), &value) == 0) {
    m_pCheckHideDlg->setChecked(!value);
    if (!value) return 1;
  }
  // Connected after setChecked above, so showing the stored state does not count as a change by
  // the user. The unique connection keeps a second call with another key from connecting the slot
  // twice.
  connect(m_pCheckHideDlg, &QCheckBox::stateChanged, this, &TMessageBox::mCheckHideDlg_stateChanged,
          Qt::UniqueConnection);
  return 0;
}

void TMessageBox::aSetText(QString text) { m_pText->setText(text); }

void TMessageBox::mCheckHideDlg_stateChanged(int) { m_bChanged = true; }

void TMessageBox::accept() {
  // The flag stays set once the box was toggled, so ticking and unticking it still writes the
  // option, with the value it ends on.
  if (m_bChanged && g_pOption && !m_sOptionKey.empty()) {
    const bool ask = m_pCheckHideDlg->checkState() != Qt::Checked;
    // If setting the option fails, the save to disk is skipped. Either failure is just logged, and
    // the dialog closes as accepted, since the user's answer does not depend on it.
    if (g_pOption->iSetBool(m_sOptionKey.c_str(), ask) != 0 || g_pOption->iSaveToDisk() != 0)
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 0, "TMessageBox::accept", "cannot store option %s\n",
             m_sOptionKey.c_str());
  }
  QDialog::accept();
}

}  // namespace UIBase
