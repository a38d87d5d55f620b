/*
 * Shows in one label whether the dictionary look-up is on; the text starts as off and changes only
 * when ShowState is called, since the widget keeps no flag itself.
 */
#include "outside/dict/WDictStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace NmDict {

WDictStatusBar::WDictStatusBar(QWidget* parent) : IDictStatusBar(parent) {
  setObjectName("dictStatusBar");
  m_pLabel = new QLabel(this);
  m_pLabel->setObjectName("dictStatusText");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(m_pLabel);
  ShowState(false);
}

void WDictStatusBar::ShowState(bool enabled) {
  m_pLabel->setText(enabled ? tr("Dictionary: on") : tr("Dictionary: off"));
}

}  // namespace NmDict
