// The creation page until it is built: a notice and a Return button.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "creation/IWCwCreate.h"
#include "creation/WCwCreatePlaceholder.h"

namespace NmCwCreate {

WCwCreatePlaceholder::WCwCreatePlaceholder(QWidget* parent) : IWCwCreate(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(tr("Not built yet."), this);
  label->setAlignment(Qt::AlignCenter);
  m_pReturn = new QPushButton(tr("Return"), this);
  layout->addWidget(label);
  layout->addWidget(m_pReturn, 0, Qt::AlignHCenter);
  connect(m_pReturn, &QPushButton::clicked, this, &IWCwCreate::sigReturn);
}

bool WCwCreatePlaceholder::iIsMtrlLibChanged() { return false; }

IWCwCreate* CreateMtrlCreateMain(QWidget* parent) { return new WCwCreatePlaceholder(parent); }

}  // namespace NmCwCreate
