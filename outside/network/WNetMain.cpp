/*
 * Builds the offline page and the status widget, both complete once constructed. Pressing the
 * page's button emits sigReturn; leaving the page is up to whoever listens.
 */
#include "outside/network/WNetMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace NmNetwork {

WNetMain::WNetMain(QWidget* parent) : IWNetMain(parent) {
  setObjectName("netMain");
  auto* text = new QLabel(tr("Online courseware exchange is not available."), this);
  text->setObjectName("labelNotAvailable");
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  auto* ret = new QPushButton(tr("Return"), this);
  ret->setObjectName("btnReturn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ret);
  auto* layout = new QVBoxLayout(this);
  // The text takes all spare height, which keeps the button row at the bottom.
  layout->addWidget(text, 1);
  layout->addLayout(buttons);
  connect(ret, &QPushButton::clicked, this, &WNetMain::sigReturn);
}

// Created without a parent by GetNetStatusBar, so whoever places it becomes its owner.
WNetStatusBar::WNetStatusBar(QWidget* parent) : IWNetStatusBar(parent) {
  setObjectName("netStatusBar");
  auto* label = new QLabel(tr("Offline"), this);
  label->setObjectName("netStatusText");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(label);
}

}  // namespace NmNetwork
