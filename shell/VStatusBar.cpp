#include "shell/VStatusBar.h"

namespace UIMain {

void TStatusIndicator::SetText(const QString& text) { setText(text); }

void TStatusIndicator::ClearText() { setText(QString()); }

VStatusBar::VStatusBar(QWidget* parent) : QStatusBar(parent), m_pIndicator(new TStatusIndicator(this)) {
  addWidget(m_pIndicator, 4);
}

void VStatusBar::aAddWidget(QWidget* widget, bool permanent) {
  if (!widget) return;
  if (permanent)
    // Permanent widgets sit after every normal one; their position counts among themselves.
    insertPermanentWidget(m_iNormalPos - 1 + m_iPermanentPos++, widget, 0);
  else
    insertWidget(m_iNormalPos++, widget, 0);
  widget->show();
  m_Added.append({widget, permanent});
}

void VStatusBar::aRemoveWidget(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  removeWidget(widget);
  for (int i = 0; i < m_Added.size(); ++i) {
    if (m_Added[i].widget != widget) continue;
    if (m_Added[i].permanent)
      --m_iPermanentPos;
    else
      --m_iNormalPos;
    m_Added.removeAt(i);
    break;
  }
}

IStatusIndicator* VStatusBar::GetStatusIndicator() { return m_pIndicator; }

}  // namespace UIMain
